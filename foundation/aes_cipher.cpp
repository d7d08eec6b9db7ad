// AES over OpenSSL's EVP interface. Init expands the key once into a cipher
// context; every data operation restarts that context from the stored IV and
// runs it over whole blocks with OpenSSL's own padding turned off, since the
// padding rules here are the object's own.
#include "foundation/aes_cipher.h"

#include <openssl/crypto.h>
#include <openssl/evp.h>

#include <cstring>

namespace wc {
namespace {

// The table is indexed without a bound check; Init rejects out-of-range mode and key length codes
// before it calls this.
const EVP_CIPHER* CipherFor(int mode, int keyLengthCode) {
    static const EVP_CIPHER* (*const table[3][3])() = {
        {EVP_aes_128_ecb, EVP_aes_192_ecb, EVP_aes_256_ecb},
        {EVP_aes_128_cbc, EVP_aes_192_cbc, EVP_aes_256_cbc},
        {EVP_aes_128_cfb1, EVP_aes_192_cfb1, EVP_aes_256_cfb1},
    };
    return table[mode][keyLengthCode]();
}

}  // namespace

AesCipher::~AesCipher() { Reset(); }

void AesCipher::Reset() {
    valid_ = false;
    if (context_) EVP_CIPHER_CTX_free(context_);
    context_ = nullptr;
}

int AesCipher::Init(int mode, int direction, const std::uint8_t* key, int keyLengthCode,
                    const std::uint8_t* iv) {
    // Freeing any earlier context first means every early return below leaves valid_ false and no
    // context behind.
    Reset();
    if (mode < AesEcb || mode > AesCfb1) return AesUnsupportedMode;
    mode_ = mode;
    if (direction < AesEncrypt || direction > AesDecrypt) return AesUnsupportedDirection;
    direction_ = direction;
    if (iv) std::memcpy(iv_.data(), iv, iv_.size());
    else iv_.fill(0);
    if (keyLengthCode < AesKey128 || keyLengthCode > AesKey256) return AesUnsupportedKeyLength;
    if (!key) return AesNoKey;

    context_ = EVP_CIPHER_CTX_new();
    if (!context_) return AesNotInitialised;
    // Cipher feedback deciphers with the forward cipher; only BlockDecrypt
    // works in that mode, so its context always deciphers.
    int enc = (mode == AesCfb1 || direction == AesDecrypt) ? 0 : 1;
    if (EVP_CipherInit_ex(context_, CipherFor(mode, keyLengthCode), nullptr, key, iv_.data(),
                          enc) != 1) {
        Reset();
        return AesNotInitialised;
    }
    // OpenSSL padding is off because PadEncrypt and PadDecrypt build and check the padding
    // themselves, and every run hands over whole blocks.
    EVP_CIPHER_CTX_set_padding(context_, 0);
    valid_ = true;
    return AesOk;
}

bool AesCipher::RunPieces(const std::uint8_t* first, int firstBytes, std::uint8_t* firstOut,
                          const std::uint8_t* second, int secondBytes,
                          std::uint8_t* secondOut) const {
    // A null cipher and key with enc -1 keep the expanded key and direction and only reload the
    // IV, so each call starts a fresh chain. That is why these const methods give the same output
    // for the same input.
    if (EVP_CipherInit_ex(context_, nullptr, nullptr, nullptr, iv_.data(), -1) != 1) return false;
    EVP_CIPHER_CTX_set_padding(context_, 0);
    // The written count is not checked; both pieces are whole blocks, so with padding off each
    // update writes back what it reads.
    int written = 0;
    if (firstBytes > 0 && EVP_CipherUpdate(context_, firstOut, &written, first, firstBytes) != 1)
        return false;
    if (secondBytes > 0 &&
        EVP_CipherUpdate(context_, secondOut, &written, second, secondBytes) != 1)
        return false;
    return true;
}

bool AesCipher::Run(const std::uint8_t* input, int bytes, std::uint8_t* output) const {
    return RunPieces(input, bytes, output, nullptr, 0, nullptr);
}

int AesCipher::PadEncrypt(const std::uint8_t* input, int inputBytes, std::uint8_t* output) const {
    if (!valid_ || direction_ == AesDecrypt) return AesNotInitialised;
    if (!input || inputBytes <= 0) return AesOk;
    if (mode_ == AesCfb1) return AesUnsupportedMode;
    // With inputBytes 20: whole 16, remainder 4, pad 12, so the last block is four input bytes and
    // twelve bytes of 12, and the output is 32 bytes. With inputBytes 32 the remainder is 0 and a
    // full block of sixteen 16s follows, giving 48.
    int whole = inputBytes / 16 * 16;
    int remainder = inputBytes - whole;
    auto pad = static_cast<std::uint8_t>(16 - remainder);
    std::uint8_t last[16];
    std::memcpy(last, input + whole, remainder);
    std::memset(last + remainder, pad, pad);
    bool ok = RunPieces(input, whole, output, last, 16, output + whole);
    // Wipes the stack copy of the last plaintext bytes.
    OPENSSL_cleanse(last, sizeof last);
    return ok ? whole + 16 : AesCorruptData;
}

int AesCipher::BlockDecrypt(const std::uint8_t* input, int inputBits, std::uint8_t* output) const {
    if (!valid_) return AesNotInitialised;
    // A CFB1 context always deciphers (see Init), so the direction is not checked in that mode.
    if (mode_ != AesCfb1 && direction_ == AesEncrypt) return AesWrongDirection;
    if (!input || inputBits <= 0) return AesOk;
    // Example: 300 bits gives 2 blocks, 32 bytes deciphered and a return of 256. Below 128 bits it
    // returns 0 without touching the output.
    int blocks = inputBits / 128;
    if (blocks == 0) return 0;
    if (!Run(input, blocks * 16, output)) return AesCorruptData;
    return blocks * 128;
}

int AesCipher::PadDecrypt(const std::uint8_t* input, int inputBytes, std::uint8_t* output) const {
    if (!valid_) return AesNotInitialised;
    if (direction_ == AesEncrypt) return AesWrongDirection;
    if (!input || inputBytes <= 0) return AesOk;
    if (inputBytes % 16 != 0) return AesCorruptData;
    if (mode_ == AesCfb1) return AesUnsupportedMode;
    int front = inputBytes - 16;
    std::uint8_t last[16];
    // The front blocks go straight to the output, while the last block is deciphered into a local
    // buffer so its padding is checked before any of it is copied out.
    if (!RunPieces(input, front, output, input + front, 16, last)) return AesCorruptData;
    int pad = last[15];
    bool padOk = pad >= 1 && pad <= 16;
    // Every one of the last pad bytes must equal pad. For example, a last byte of 3 needs bytes 13
    // to 15 all to be 3 and returns inputBytes - 3. A pad of 0 or above 16 fails before the loop
    // runs.
    for (int i = 16 - (padOk ? pad : 0); padOk && i < 16; ++i) padOk = last[i] == pad;
    if (padOk) std::memcpy(output + front, last, 16 - pad);
    OPENSSL_cleanse(last, sizeof last);
    return padOk ? inputBytes - pad : AesCorruptData;
}

}  // namespace wc
