// The ciphers under the encrypting database files: the derivation of key
// material from a key text, AES-256-XTS over fixed 512-byte units (the
// database pages and the temporary files) and AES-256-CTR at byte positions
// (the rollback journals). Nothing here knows about SQLite; crypt_vfs.cpp
// decides which file gets which cipher.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

typedef struct evp_cipher_ctx_st EVP_CIPHER_CTX;

namespace wc::db {

// Every database page size is a multiple of this, so page reads and writes
// always cover whole units.
constexpr int kCipherUnit = 512;

struct KeyMaterial {
    std::array<unsigned char, 64> unitKey{};    // the two AES-256 keys of XTS
    std::array<unsigned char, 32> streamKey{};  // AES-256-CTR for journals
    std::array<unsigned char, 32> check{};      // stored in the file header to detect a wrong key
};

// The first 32 bytes of PBKDF2-HMAC-SHA256 (RFC 8018), as OpenSSL's
// PKCS5_PBKDF2_HMAC gives them. False when OpenSSL fails or `iterations` is 0.
bool Pbkdf2Sha256(std::string_view keyText, const unsigned char* salt, std::size_t saltSize, std::uint32_t iterations,
                  unsigned char* out32);

// PBKDF2-HMAC-SHA256 of the key text with the file's salt, expanded into the
// three parts by HMAC with fixed labels. False only when OpenSSL fails.
bool DeriveKeyMaterial(std::string_view keyText, const unsigned char* salt, std::size_t saltSize,
                       std::uint32_t iterations, KeyMaterial* out);

// Key material derived before it is asked for: a start derives the key of
// the project it is about to open while it sets up everything else.
// DeriveKeyMaterial hands such material out only on an exact match of key
// text, salt and iteration count, once (the entry is wiped as it is handed
// out), and waits for a match that is still being derived. The material
// stays in memory and is wiped like the material it stands for; it is never
// written or logged. False when the same derivation is already kept or
// under way, or the few places are taken.
bool PrepareKeyMaterial(std::string_view keyText, const unsigned char* salt, std::size_t saltSize,
                        std::uint32_t iterations);
// Wipes every prepared material that nobody took.
void ForgetPreparedKeyMaterial();
// How many derivations prepared material has answered so far.
std::uint64_t PreparedKeyMaterialUses();

// Has OpenSSL make its cipher methods now: the first use of any cipher makes
// them all, which a start does on its thread ahead instead of in the first
// keyed file's open. False when OpenSSL has no AES-256-XTS.
bool PrepareCipherMethods();

// Fills a buffer from OpenSSL's random source; false when it fails.
bool RandomBytes(unsigned char* out, std::size_t size);

// AES-256-XTS with the unit number as tweak: each 512-byte unit is enciphered
// on its own, so any run of whole units can be read or written alone.
class UnitCipher {
public:
    UnitCipher();
    ~UnitCipher();
    UnitCipher(const UnitCipher&) = delete;
    UnitCipher& operator=(const UnitCipher&) = delete;

    bool SetKey(const unsigned char* key64);
    bool HasKey() const { return keyed_; }
    // size must be a multiple of kCipherUnit; in and out may be the same buffer.
    bool Encrypt(std::uint64_t firstUnit, const unsigned char* in, unsigned char* out,
                 std::size_t size);
    bool Decrypt(std::uint64_t firstUnit, const unsigned char* in, unsigned char* out,
                 std::size_t size);

private:
    bool Run(EVP_CIPHER_CTX* ctx, std::uint64_t firstUnit, const unsigned char* in,
             unsigned char* out, std::size_t size);

    EVP_CIPHER_CTX* encrypt_ = nullptr;
    EVP_CIPHER_CTX* decrypt_ = nullptr;
    bool keyed_ = false;
};

// AES-256-CTR whose counter starts at nonce + position / 16, so a byte range
// can be enciphered or deciphered at any offset. The same call does both.
class StreamCipher {
public:
    StreamCipher();
    ~StreamCipher();
    StreamCipher(const StreamCipher&) = delete;
    StreamCipher& operator=(const StreamCipher&) = delete;

    bool SetKey(const unsigned char* key32, const unsigned char* nonce16);
    bool Apply(std::uint64_t position, unsigned char* data, std::size_t size);

private:
    EVP_CIPHER_CTX* ctx_ = nullptr;
    std::array<unsigned char, 32> key_{};
    std::array<unsigned char, 16> nonce_{};
};

}  // namespace wc::db
