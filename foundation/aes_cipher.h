// The AES object of the client: one key, one direction and one mode per
// object, whole buffers per call. The file cipher container enciphers its
// chunks with it; the security actions use ECB and CBC with padding.
//
// No data operation changes the object: every call starts a new chain from
// the IV given to Init, so two calls with the same input give the same output.
#pragma once

#include <array>
#include <cstdint>

struct evp_cipher_ctx_st;

namespace wc {

enum AesMode : int { AesEcb = 0, AesCbc = 1, AesCfb1 = 2 };
enum AesDirection : int { AesEncrypt = 0, AesDecrypt = 1 };
// Given to Init instead of a length: 16, 24 or 32 key bytes.
enum AesKeyLength : int { AesKey128 = 0, AesKey192 = 1, AesKey256 = 2 };

enum AesResult : int {
    AesOk = 0,
    AesUnsupportedMode = -1,
    AesUnsupportedDirection = -2,
    AesUnsupportedKeyLength = -3,
    AesNoKey = -4,
    AesNotInitialised = -5,
    AesWrongDirection = -6,
    AesCorruptData = -7,
};

class AesCipher {
public:
    AesCipher() = default;
    ~AesCipher();
    AesCipher(const AesCipher&) = delete;
    AesCipher& operator=(const AesCipher&) = delete;

    // Returns an AesResult. A null iv means sixteen zero bytes. A failed Init
    // leaves the object invalid, whatever it held before.
    int Init(int mode, int direction, const std::uint8_t* key, int keyLengthCode,
             const std::uint8_t* iv);

    // Pads (p bytes of value p, 1..16) and enciphers; returns the bytes
    // written, 16 * (inputBytes / 16 + 1), or a negative AesResult. The
    // output must hold that many bytes. ECB and CBC only.
    int PadEncrypt(const std::uint8_t* input, int inputBytes, std::uint8_t* output) const;
    // Deciphers whole 128-bit blocks (a remainder of bits is ignored), with
    // no padding check; returns the bits processed or a negative AesResult.
    int BlockDecrypt(const std::uint8_t* input, int inputBits, std::uint8_t* output) const;
    // Deciphers and removes the padding; returns the plaintext length or a
    // negative AesResult. The output must hold inputBytes - 1 bytes; on a
    // padding error the blocks before the last have already been written.
    int PadDecrypt(const std::uint8_t* input, int inputBytes, std::uint8_t* output) const;

    bool IsValid() const { return valid_; }

private:
    // Runs the prepared context over whole blocks, chained from the IV.
    bool Run(const std::uint8_t* input, int bytes, std::uint8_t* output) const;
    bool RunPieces(const std::uint8_t* first, int firstBytes, std::uint8_t* firstOut,
                   const std::uint8_t* second, int secondBytes, std::uint8_t* secondOut) const;
    void Reset();

    bool valid_ = false;
    int mode_ = AesEcb;
    int direction_ = AesEncrypt;
    std::array<std::uint8_t, 16> iv_{};
    // Holds the expanded key; created by Init, restarted from the IV per call.
    evp_cipher_ctx_st* context_ = nullptr;
};

}  // namespace wc
