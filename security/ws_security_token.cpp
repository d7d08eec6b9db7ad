// The session key, the Nonce and the enciphered token values.
#include "security/ws_security_token.h"

#include <string>
#include <vector>

#include "foundation/aes_cipher.h"
#include "foundation/code_pages.h"
#include "foundation/date_arithmetic.h"
#include "foundation/date_time_texts.h"
#include "platform/shared_library.h"
#include "security/base64_texts.h"
#include "security/document_security_module.h"
#include "security/openssl_binding.h"
#include "security/openssl_contract.h"
#include "security/security_secrets.h"

namespace wc {

namespace {

// Pairs each cryptography library function this file calls with a number, and the pair is handed
// to BindOpenSslFunctions. TokenEntry below indexes run.entries in this table's order, so an entry
// added, removed or moved here must be matched there.
constexpr OpenSslFunction kTokenFunctions[] = {
    {"X509_new", 101},          {"X509_free", 102},         {"BIO_new", 103},
    {"BIO_vfree", 104},         {"BIO_s_mem", 105},         {"BIO_puts", 106},
    {"PEM_read_bio_X509", 107}, {"X509_get_pubkey", 108},   {"EVP_PKEY_get1_RSA", 109},
    {"EVP_PKEY_free", 110},     {"RSA_public_encrypt", 111}, {"RSA_size", 112},
    {"RAND_bytes", 113},
};
// Positions of the bound functions in NonceRun::entries, in the order of kTokenFunctions.
// kTokenEntries stays last: it counts the entries and sizes the array.
enum TokenEntry {
    kX509New, kX509Free, kBioNew, kBioVfree, kBioSMem, kBioPuts, kPemReadX509, kX509GetPubkey,
    kEvpPkeyGet1Rsa, kEvpPkeyFree, kRsaPublicEncrypt, kRsaSize, kRandBytes, kTokenEntries
};

// What one Nonce obtains from the library, released on every path. The RSA
// key EVP_PKEY_get1_RSA hands out holds a reference of its own; the table
// has no entry to free it, so RSA_free is looked up beside the table.
struct NonceRun {
    // Untyped function pointers filled by BindOpenSslFunctions; At casts one to its real signature
    // at the call.
    std::array<void*, kTokenEntries> entries{};
    // Stays null if the library has no RSA_free, and then the destructor leaves the RSA reference
    // unreleased.
    ossl::RSA_free rsaFree = nullptr;
    ossl::X509* certificate = nullptr;
    ossl::Bio* bio = nullptr;
    ossl::EvpPkey* publicKey = nullptr;
    ossl::Rsa* rsa = nullptr;

    // The caller picks the function type, and nothing checks that it matches the symbol at that
    // index.
    template <typename Entry>
    Entry At(TokenEntry index) const { return reinterpret_cast<Entry>(entries[index]); }

    // Releases in the reverse order of acquisition (RSA reference, public key, memory BIO,
    // certificate), skipping whatever was never obtained. It runs on every return path of
    // MakeSessionKeyNonce.
    ~NonceRun() {
        if (rsa && rsaFree) rsaFree(rsa);
        if (publicKey) At<ossl::EVP_PKEY_free>(kEvpPkeyFree)(publicKey);
        if (bio) At<ossl::BIO_vfree>(kBioVfree)(bio);
        if (certificate) At<ossl::X509_free>(kX509Free)(certificate);
    }
};

// Every failure after binding reports the same message with a distinct step number (101 to 109),
// so a log shows which call failed.
Text TokenStep(int number) { return StepFailureText(u"Erro ao assinar documento!", number); }

}  // namespace

// The key is filled with random bytes, then enciphered with the RSA public key of the service
// certificate. Its Base64 form becomes the nonce. On any failure it returns 0 with error set, and
// key may already hold random bytes.
int MakeSessionKeyNonce(DocumentSecurityModule& module, SessionKey& key, Text& nonce, Text& error) {
    if (!module.HoldCryptoLibrary()) {
        error = LibraryLoadFailureText(module.cryptoLibraryPath);
        return 0;
    }
    NonceRun run;
    int missing = 0;
    if (!BindOpenSslFunctions(module.cryptoLibrary, kTokenFunctions, run.entries, &missing)) {
        error = MissingFunctionText(missing, module.cryptoLibraryPath);
        // The entries are cleared before the library is released, so no pointer into unloaded code
        // remains for the destructor or a later look at run.
        run.entries.fill(nullptr);
        module.ReleaseCryptoLibrary();
        return 0;
    }
    // An empty certificate object that PEM_read_bio_X509 fills in place through &run.certificate.
    run.certificate = run.At<ossl::X509_new>(kX509New)();
    if (!run.certificate) return error = TokenStep(101), 0;
    run.bio = run.At<ossl::BIO_new>(kBioNew)(run.At<ossl::BIO_s_mem>(kBioSMem)());
    if (!run.bio) return error = TokenStep(102), 0;
    std::string pem = TextToAnsiBuffer(Text::FromUtf8(TransportServiceCertificatePem()), true);
    if (run.At<ossl::BIO_puts>(kBioPuts)(run.bio, pem.c_str()) <= 0) return error = TokenStep(103), 0;
    // Given a non-null *x, OpenSSL reads into that object and returns it. Run keeps the returned
    // pointer so that the destructor frees exactly one certificate.
    ossl::X509* read = run.At<ossl::PEM_read_bio_X509>(kPemReadX509)(run.bio, &run.certificate, nullptr, nullptr);
    if (!read) return error = TokenStep(104), 0;
    run.certificate = read;
    // X509_get_pubkey hands out a new reference, which the destructor frees with EVP_PKEY_free.
    run.publicKey = run.At<ossl::X509_get_pubkey>(kX509GetPubkey)(run.certificate);
    if (!run.publicKey) return error = TokenStep(105), 0;
    run.rsaFree = reinterpret_cast<ossl::RSA_free>(FindLibrarySymbol(module.cryptoLibrary, "RSA_free"));
    // get1 raises the RSA key's reference count, hence the separate rsaFree.
    run.rsa = run.At<ossl::EVP_PKEY_get1_RSA>(kEvpPkeyGet1Rsa)(run.publicKey);
    ossl::Rsa* rsa = run.rsa;
    if (!rsa) return error = TokenStep(106), 0;
    // The modulus length in bytes, for example 256 for a 2048-bit key. With PKCS #1 padding, the
    // cipher text is exactly this long.
    int size = run.At<ossl::RSA_size>(kRsaSize)(rsa);
    if (size <= 0) return error = TokenStep(107), 0;
    // Room for the whole cipher text plus one spare byte, which is never written or encoded.
    std::vector<unsigned char> out(static_cast<std::size_t>(size) + 1);
    // RAND_bytes returns 1 only on success, so any other value fails step 108.
    if (run.At<ossl::RAND_bytes>(kRandBytes)(key.data(), static_cast<int>(key.size())) != 1) {
        return error = TokenStep(108), 0;
    }
    int written = run.At<ossl::RSA_public_encrypt>(kRsaPublicEncrypt)(static_cast<int>(key.size()), key.data(),
                                                                       out.data(), rsa, ossl::kPkcs1Padding);
    // A short or failed write (-1) is rejected, so the nonce is always a full block. For example,
    // 256 bytes encode to 344 Base64 characters.
    if (written != size) return error = TokenStep(109), 0;
    nonce = Base64Text(out.data(), static_cast<std::size_t>(size));
    return 1;
}

Text EncryptWithSessionKey(DocumentSecurityModule&, const Text& plain, const SessionKey& key, Text& error) {
    std::string bytes = TextToAnsiBuffer(plain, true);
    AesCipher aes;
    // The whole text is enciphered, whatever its length.
    std::vector<std::uint8_t> out((bytes.size() / 16 + 1) * 16);
    // Starts negative so that an empty text or a failed Init reaches the error branch without
    // calling PadEncrypt.
    int written = -1;
    // AES-128 in ECB mode needs no initialisation vector, hence the nullptr.
    if (!bytes.empty() && aes.Init(AesEcb, AesEncrypt, key.data(), AesKey128, nullptr) == AesOk) {
        written = aes.PadEncrypt(reinterpret_cast<const std::uint8_t*>(bytes.data()), static_cast<int>(bytes.size()),
                                 out.data());
    }
    // The error text names the password, even when the caller enciphers the Created time.
    if (written <= 0) {
        error = u"Error encrypting password!";
        return Text();
    }
    // Only the written bytes are encoded. With padding always added, 5 plain bytes become 16 and
    // 16 become 32, which is the buffer size computed above.
    return Base64Text(out.data(), static_cast<std::size_t>(written));
}

// The fractional part is fixed at ".00" and the Z marks UTC, so the inputs must already be UTC.
Text TokenCreatedText(const Text& utcDate, const Text& utcTime) {
    return DateToIsoText(utcDate) + u"T" + TimeToColonText(utcTime) + u".00Z";
}

bool BuildUsernameToken(DocumentSecurityModule& module, const Text& servicePassword, UsernameTokenValues& values,
                        Text& error) {
    Text date, time, utcDate, utcTime;
    CurrentDateTimeText(&date, &time);
    utcDate = date;
    // The UTC copies start as the local reading before LocalToUtcDateTime converts them.
    utcTime = time;
    LocalToUtcDateTime(date, time, utcDate, utcTime);
    SessionKey key{};
    // One session key serves all three values, so the nonce must be made first. The server can
    // recover the key only from that nonce.
    if (!MakeSessionKeyNonce(module, key, values.nonce, error)) return false;
    values.password = EncryptWithSessionKey(module, servicePassword, key, error);
    if (values.password.IsEmpty()) return false;
    // Uses the same key as the password, so both decrypt with the key carried in the nonce.
    values.created = EncryptWithSessionKey(module, TokenCreatedText(utcDate, utcTime), key, error);
    // Clears the key once both enciphered values exist. A failure of the Created step still
    // returns with it cleared.
    key.fill(0);
    return !values.created.IsEmpty();
}

}  // namespace wc
