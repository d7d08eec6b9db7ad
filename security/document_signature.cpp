// Document signing and verification through the cryptography library bound
// at run time.
#include "security/document_signature.h"

#include <array>
#include <string>
#include <vector>

#include "security/base64_texts.h"
#include "security/openssl_binding.h"
#include "security/openssl_contract.h"
#include "security/security_secrets.h"

namespace wc {

namespace {

// Row order fixes the index RsaRun::At uses: SHA1 is 6, the key reader 7, RSA_sign 8 and RSA_size
// 9. The codes are what MissingFunctionText reports.
constexpr OpenSslFunction kSigningFunctions[] = {
    {"RSA_new", 1},   {"RSA_free", 2}, {"BIO_new", 3},
    {"BIO_vfree", 4}, {"BIO_s_mem", 5}, {"BIO_puts", 6},
    {"SHA1", 7},      {"PEM_read_bio_RSAPrivateKey", 8}, {"RSA_sign", 9},
    {"RSA_size", 10},
};
// Its nine rows follow the signing table's order, so indices 0 to 8 mean the same in both. There
// is no RSA_size row, and the codes start at 21.
constexpr OpenSslFunction kVerificationFunctions[] = {
    {"RSA_new", 21},   {"RSA_free", 22},  {"BIO_new", 23},
    {"BIO_vfree", 24}, {"BIO_s_mem", 25}, {"BIO_puts", 26},
    {"SHA1", 27},      {"PEM_read_bio_RSA_PUBKEY", 28}, {"RSA_verify", 29},
};

constexpr char16_t kSigningTitle[] = u"Erro ao assinar documento!";
constexpr char16_t kVerificationTitle[] = u"Erro ao verificar assinatura do documento!";

// The signed bytes: the low byte of each unit, up to the first zero byte.
std::string SignedData(const Text& text) {
    std::string data;
    for (char16_t unit : text.view()) {
        char byte = static_cast<char>(unit & 0xFF);
        // Stops at the first unit whose low byte is zero, so a unit such as 0x0100 also ends the
        // data.
        if (byte == 0) break;
        data += byte;
    }
    return data;
}

// The entry points both operations share, bound from either table, and the
// objects one run obtains, released on every path.
struct RsaRun {
    // Ten slots fit the signing table; verification binds nine and leaves the last slot null.
    std::array<void*, 10> entries{};
    OpenSslLibraryHandle library;
    ossl::Rsa* rsa = nullptr;
    ossl::Bio* bio = nullptr;

    template <typename Entry>
    Entry At(int index) const { return reinterpret_cast<Entry>(entries[static_cast<std::size_t>(index)]); }

    // Loads and binds; false with the text in error.
    bool Bind(std::span<const OpenSslFunction> table, Text& error) {
        // Reset releases any library held before taking the new one.
        library.Reset(LoadOpenSslLibrary(kCryptoSoname));
        if (!library.Get()) {
            error = LibraryLoadFailureText(kCryptoLibraryName);
            return false;
        }
        int missing = 0;
        if (!BindOpenSslFunctions(library.Get(), table, entries, &missing)) {
            error = MissingFunctionText(missing, kCryptoLibraryName);
            // The library is released at once here, so only a fully bound run keeps it loaded.
            library.Reset();
            return false;
        }
        return true;
    }

    // Steps 1 to 4 of both: the digest, the RSA object, the stream with the
    // key text, the key read by `read`. 0, or the failing step's number.
    template <typename Read>
    int PrepareKey(const std::string& data, unsigned char (&digest)[20], const std::string& pem) {
        // Failures are numbered by where they stop: SHA1 is 1, RSA_new 2, BIO_new 3, BIO_puts 4
        // and the key reader 5.
        if (!At<ossl::SHA1>(6)(reinterpret_cast<const unsigned char*>(data.data()), data.size(), digest)) return 1;
        rsa = At<ossl::RSA_new>(0)();
        if (!rsa) return 2;
        bio = At<ossl::BIO_new>(2)(At<ossl::BIO_s_mem>(4)());
        if (!bio) return 3;
        if (At<ossl::BIO_puts>(5)(bio, pem.c_str()) <= 0) return 4;
        // The reader is given &rsa, and its result replaces rsa, which is then freed by the
        // destructor.
        ossl::Rsa* read = At<Read>(7)(bio, &rsa, nullptr, nullptr);
        if (!read) return 5;
        rsa = read;
        return 0;
    }

    // Members are destroyed after this body, so the library is still loaded while the stream and
    // then the RSA object are freed. Each is freed only if it was obtained.
    ~RsaRun() {
        if (bio) At<ossl::BIO_vfree>(3)(bio);
        if (rsa) At<ossl::RSA_free>(1)(rsa);
    }
};

}  // namespace

Text SignDocumentText(const Text& folder, const Text& text, Text& error) {
    Text signatureText;
    {
        RsaRun run;
        if (!run.Bind(kSigningFunctions, error)) return Text();
        unsigned char digest[20] = {};
        if (int step = run.PrepareKey<ossl::PEM_read_bio_RSAPrivateKey>(SignedData(text), digest,
                                                                        DocumentSigningKeyPem())) {
            error = StepFailureText(kSigningTitle, step);
            return Text();
        }
        // Size failure is step 6 and signing failure step 7, carrying on from PrepareKey's 1 to 5.
        int size = run.At<ossl::RSA_size>(9)(run.rsa);
        if (size <= 0) {
            error = StepFailureText(kSigningTitle, 6);
            return Text();
        }
        // The buffer is one byte larger than RSA_size, but only the length bytes written by
        // RSA_sign are encoded.
        std::vector<unsigned char> signature(static_cast<std::size_t>(size) + 1);
        unsigned int length = 0;
        if (!run.At<ossl::RSA_sign>(8)(ossl::kSha1Type, digest, 20, signature.data(), &length, run.rsa)) {
            error = StepFailureText(kSigningTitle, 7);
            return Text();
        }
        signatureText = Base64Text(signature.data(), length);
    }
    // The signing run's scope has closed, releasing its library before verification loads its own.
    Text checkError;
    // A new signature that fails its own check is withheld, and the check's error is returned
    // instead.
    if (!VerifyDocumentSignature(folder, text, signatureText, checkError)) {
        error = checkError;
        return Text();
    }
    return signatureText;
}

int VerifyDocumentSignature(const Text&, const Text& text, const Text& signature, Text& error) {
    // Line breaks are dropped before decoding, so a signature wrapped over lines still verifies.
    std::string decoded = Base64Bytes(signature, true);
    RsaRun run;
    if (!run.Bind(kVerificationFunctions, error)) return 0;
    unsigned char digest[20] = {};
    if (int step = run.PrepareKey<ossl::PEM_read_bio_RSA_PUBKEY>(SignedData(text), digest,
                                                                 DocumentVerificationKeyPem())) {
        error = StepFailureText(kVerificationTitle, step);
        return 0;
    }
    if (!run.At<ossl::RSA_verify>(8)(ossl::kSha1Type, digest, 20,
                                     reinterpret_cast<const unsigned char*>(decoded.data()),
                                     static_cast<unsigned int>(decoded.size()), run.rsa)) {
        // Step 6 here is the verification itself, which differs from step 6 in signing.
        error = StepFailureText(kVerificationTitle, 6);
        return 0;
    }
    return 1;
}

}  // namespace wc
