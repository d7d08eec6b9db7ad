// Key derivation and the two cipher modes of the encrypting database files,
// over OpenSSL's EVP interface. The contexts are keyed once; each call only
// sets the tweak or counter of the range it works on.
//
// The derivation (PBKDF2 and the labelled HMACs after it) hashes through
// OpenSSL's plain SHA-256 state instead (deprecated in OpenSSL 3, still part
// of it): a state is copied by assignment, where copying an EVP context
// allocates and frees on each of the 40,000 hashes of a project key, and it
// needs none of the set-up of OpenSSL's first EVP use, which the start makes
// beside the derivation.
#define OPENSSL_SUPPRESS_DEPRECATED
#include "data/page_cipher.h"

#include <openssl/evp.h>
#include <openssl/rand.h>
#include <openssl/sha.h>

#include <chrono>
#include <condition_variable>
#include <cstring>
#include <list>
#include <mutex>
#include <string>
#include <vector>

namespace wc::db {

namespace {

// Labels that split one derived secret into independent keys.
constexpr std::string_view kUnitKeyLabel1 = "wclient unit key 1";
constexpr std::string_view kUnitKeyLabel2 = "wclient unit key 2";
constexpr std::string_view kStreamKeyLabel = "wclient stream key";
constexpr std::string_view kCheckLabel = "wclient key check";

// The 16-byte little-endian tweak of XTS for a unit number.
void UnitTweak(std::uint64_t unit, unsigned char* tweak) {
    std::memset(tweak, 0, 16);
    for (int i = 0; i < 8; ++i) tweak[i] = static_cast<unsigned char>(unit >> (8 * i));
}

// nonce + block as a 128-bit big-endian sum.
void CounterBlock(const unsigned char* nonce, std::uint64_t block, unsigned char* out) {
    std::memcpy(out, nonce, 16);
    unsigned carry = 0;
    for (int i = 15; i >= 0; --i) {
        unsigned add = (15 - i) < 8 ? static_cast<unsigned>((block >> (8 * (15 - i))) & 0xFF) : 0;
        unsigned sum = out[i] + add + carry;
        out[i] = static_cast<unsigned char>(sum);
        carry = sum >> 8;
    }
}

// Owns an EVP digest context.
// HMAC-SHA256 under one key, its two pad states (the key, zero-filled to
// the block or hashed first when longer, XORed with each pad byte) made once
// and copied for each message.
class HmacKey {
public:
    HmacKey(const unsigned char* key, std::size_t size) {
        unsigned char block[SHA256_CBLOCK] = {};
        if (size > sizeof block) {
            SHA256_CTX hashed;
            ok_ = SHA256_Init(&hashed) == 1 && SHA256_Update(&hashed, key, size) == 1 &&
                  SHA256_Final(block, &hashed) == 1;
        } else if (size > 0) {
            std::memcpy(block, key, size);
        }
        ok_ = ok_ && StartPad(&inner_, block, 0x36) && StartPad(&outer_, block, 0x5c);
        OPENSSL_cleanse(block, sizeof block);
    }
    ~HmacKey() {
        OPENSSL_cleanse(&inner_, sizeof inner_);
        OPENSSL_cleanse(&outer_, sizeof outer_);
    }
    HmacKey(const HmacKey&) = delete;
    HmacKey& operator=(const HmacKey&) = delete;

    // The HMAC of `message` into `out32`, which may be the message itself.
    bool Mac(const unsigned char* message, std::size_t size, unsigned char* out32) const {
        if (!ok_) return false;
        SHA256_CTX work = inner_;
        bool ok = SHA256_Update(&work, message, size) == 1 && SHA256_Final(out32, &work) == 1;
        work = outer_;
        ok = ok && SHA256_Update(&work, out32, SHA256_DIGEST_LENGTH) == 1 && SHA256_Final(out32, &work) == 1;
        OPENSSL_cleanse(&work, sizeof work);
        return ok;
    }

private:
    static bool StartPad(SHA256_CTX* state, const unsigned char* block, unsigned char padByte) {
        unsigned char pad[SHA256_CBLOCK];
        for (int i = 0; i < SHA256_CBLOCK; ++i) pad[i] = static_cast<unsigned char>(block[i] ^ padByte);
        bool ok = SHA256_Init(state) == 1 && SHA256_Update(state, pad, sizeof pad) == 1;
        OPENSSL_cleanse(pad, sizeof pad);
        return ok;
    }

    SHA256_CTX inner_{};
    SHA256_CTX outer_{};
    bool ok_ = true;
};

bool LabelledHmac(const unsigned char* secret, std::size_t secretSize, std::string_view label,
                  unsigned char* out32) {
    return HmacKey(secret, secretSize)
        .Mac(reinterpret_cast<const unsigned char*>(label.data()), label.size(), out32);
}

// One derivation made ahead: under way while `pending`, then `ok` tells
// whether `material` holds its result.
struct PreparedMaterial {
    std::string keyText;
    std::vector<unsigned char> salt;
    std::uint32_t iterations = 0;
    bool pending = true;
    bool ok = false;
    KeyMaterial material;

    PreparedMaterial(std::string_view key, const unsigned char* saltBytes, std::size_t saltSize, std::uint32_t count)
        : keyText(key), salt(saltBytes, saltBytes + saltSize), iterations(count) {}
    PreparedMaterial(const PreparedMaterial&) = delete;
    PreparedMaterial& operator=(const PreparedMaterial&) = delete;
    ~PreparedMaterial() {
        OPENSSL_cleanse(keyText.data(), keyText.size());
        OPENSSL_cleanse(&material, sizeof material);
    }
    bool Matches(std::string_view key, const unsigned char* saltBytes, std::size_t saltSize,
                 std::uint32_t count) const {
        return iterations == count && keyText == key && salt.size() == saltSize &&
               (saltSize == 0 || std::memcmp(salt.data(), saltBytes, saltSize) == 0);
    }
};

struct PreparedMaterials {
    // A start prepares one file's key; a few places leave room for a guess
    // that missed without letting material pile up.
    static constexpr std::size_t kPlaces = 4;
    // Far more than one derivation takes; a thread that never finishes
    // only costs the waiter this long before it derives itself.
    static constexpr std::chrono::seconds kLongestWait{10};

    std::mutex mutex;
    std::condition_variable derived;
    std::list<PreparedMaterial> entries;  // a list: a pending entry stays where it is
    std::uint64_t uses = 0;
};

PreparedMaterials& Prepared() {
    static PreparedMaterials prepared;
    return prepared;
}

bool DeriveFreshKeyMaterial(std::string_view keyText, const unsigned char* salt, std::size_t saltSize,
                            std::uint32_t iterations, KeyMaterial* out);

// Hands out the prepared material of exactly this derivation, waiting while
// it is under way; false when there is none (or it failed), and the caller
// derives itself.
bool TakePreparedKeyMaterial(std::string_view keyText, const unsigned char* salt, std::size_t saltSize,
                             std::uint32_t iterations, KeyMaterial* out) {
    PreparedMaterials& prepared = Prepared();
    std::unique_lock lock(prepared.mutex);
    if (prepared.entries.empty()) return false;
    const auto deadline = std::chrono::steady_clock::now() + PreparedMaterials::kLongestWait;
    for (;;) {
        auto entry = prepared.entries.begin();
        while (entry != prepared.entries.end() && !entry->Matches(keyText, salt, saltSize, iterations)) ++entry;
        if (entry == prepared.entries.end()) return false;
        if (!entry->pending) {
            bool ok = entry->ok;
            if (ok) {
                *out = entry->material;
                ++prepared.uses;
            }
            prepared.entries.erase(entry);
            return ok;
        }
        // Looked up again after the wait: another taker may have had it.
        if (prepared.derived.wait_until(lock, deadline) == std::cv_status::timeout) return false;
    }
}

}  // namespace

// The key's inner and outer hash states are made once and copied for each
// HMAC of the iterations, where the general routine starts both again every
// time: the derivation is on the way of every keyed file's first open.
bool Pbkdf2Sha256(std::string_view keyText, const unsigned char* salt, std::size_t saltSize, std::uint32_t iterations,
                  unsigned char* out32) {
    if (iterations == 0) return false;
    const HmacKey key(reinterpret_cast<const unsigned char*>(keyText.data()), keyText.size());
    // U1 = HMAC(salt || INT(1)), Ui = HMAC(Ui-1); the result is U1 ^ ... ^ Un.
    std::vector<unsigned char> first(salt, salt + saltSize);
    first.insert(first.end(), {0, 0, 0, 1});
    unsigned char u[SHA256_DIGEST_LENGTH];
    bool ok = key.Mac(first.data(), first.size(), u);
    if (ok) std::memcpy(out32, u, sizeof u);
    for (std::uint32_t i = 1; ok && i < iterations; ++i) {
        ok = key.Mac(u, sizeof u, u);
        for (std::size_t j = 0; ok && j < sizeof u; ++j) out32[j] ^= u[j];
    }
    OPENSSL_cleanse(u, sizeof u);
    if (!ok) OPENSSL_cleanse(out32, 32);
    return ok;
}

namespace {

bool DeriveFreshKeyMaterial(std::string_view keyText, const unsigned char* salt, std::size_t saltSize,
                            std::uint32_t iterations, KeyMaterial* out) {
    unsigned char secret[32];
    if (!Pbkdf2Sha256(keyText, salt, saltSize, iterations, secret)) return false;
    bool ok = LabelledHmac(secret, sizeof secret, kUnitKeyLabel1, out->unitKey.data()) &&
              LabelledHmac(secret, sizeof secret, kUnitKeyLabel2, out->unitKey.data() + 32) &&
              LabelledHmac(secret, sizeof secret, kStreamKeyLabel, out->streamKey.data()) &&
              LabelledHmac(secret, sizeof secret, kCheckLabel, out->check.data());
    OPENSSL_cleanse(secret, sizeof secret);
    return ok;
}

}  // namespace

bool DeriveKeyMaterial(std::string_view keyText, const unsigned char* salt, std::size_t saltSize,
                       std::uint32_t iterations, KeyMaterial* out) {
    return TakePreparedKeyMaterial(keyText, salt, saltSize, iterations, out) ||
           DeriveFreshKeyMaterial(keyText, salt, saltSize, iterations, out);
}

bool PrepareKeyMaterial(std::string_view keyText, const unsigned char* salt, std::size_t saltSize,
                        std::uint32_t iterations) {
    PreparedMaterials& prepared = Prepared();
    std::list<PreparedMaterial>::iterator entry;
    {
        std::lock_guard lock(prepared.mutex);
        if (prepared.entries.size() >= PreparedMaterials::kPlaces) return false;
        for (const PreparedMaterial& kept : prepared.entries) {
            if (kept.Matches(keyText, salt, saltSize, iterations)) return false;
        }
        entry = prepared.entries.emplace(prepared.entries.end(), keyText, salt, saltSize, iterations);
    }
    // Derived outside the lock; only the entry's owner writes it, and it is
    // neither handed out nor forgotten while pending.
    KeyMaterial material;
    bool ok = DeriveFreshKeyMaterial(keyText, salt, saltSize, iterations, &material);
    {
        std::lock_guard lock(prepared.mutex);
        entry->material = material;
        entry->ok = ok;
        entry->pending = false;
    }
    OPENSSL_cleanse(&material, sizeof material);
    prepared.derived.notify_all();
    return ok;
}

bool PrepareCipherMethods() {
    EVP_CIPHER* unitCipher = EVP_CIPHER_fetch(nullptr, "AES-256-XTS", nullptr);
    EVP_CIPHER_free(unitCipher);
    return unitCipher != nullptr;
}

void ForgetPreparedKeyMaterial() {
    PreparedMaterials& prepared = Prepared();
    std::lock_guard lock(prepared.mutex);
    prepared.entries.remove_if([](const PreparedMaterial& entry) { return !entry.pending; });
}

std::uint64_t PreparedKeyMaterialUses() {
    PreparedMaterials& prepared = Prepared();
    std::lock_guard lock(prepared.mutex);
    return prepared.uses;
}

bool RandomBytes(unsigned char* out, std::size_t size) {
    return RAND_bytes(out, static_cast<int>(size)) == 1;
}

UnitCipher::UnitCipher() : encrypt_(EVP_CIPHER_CTX_new()), decrypt_(EVP_CIPHER_CTX_new()) {}

UnitCipher::~UnitCipher() {
    EVP_CIPHER_CTX_free(encrypt_);
    EVP_CIPHER_CTX_free(decrypt_);
}

bool UnitCipher::SetKey(const unsigned char* key64) {
    keyed_ = encrypt_ && decrypt_ &&
             EVP_CipherInit_ex(encrypt_, EVP_aes_256_xts(), nullptr, key64, nullptr, 1) == 1 &&
             EVP_CipherInit_ex(decrypt_, EVP_aes_256_xts(), nullptr, key64, nullptr, 0) == 1;
    return keyed_;
}

bool UnitCipher::Run(EVP_CIPHER_CTX* ctx, std::uint64_t firstUnit, const unsigned char* in,
                     unsigned char* out, std::size_t size) {
    if (!keyed_ || size % kCipherUnit != 0) return false;
    unsigned char tweak[16];
    for (std::size_t done = 0; done < size; done += kCipherUnit) {
        UnitTweak(firstUnit + done / kCipherUnit, tweak);
        int written = 0;
        if (EVP_CipherInit_ex(ctx, nullptr, nullptr, nullptr, tweak, -1) != 1 ||
            EVP_CipherUpdate(ctx, out + done, &written, in + done, kCipherUnit) != 1 ||
            written != kCipherUnit) {
            return false;
        }
    }
    return true;
}

bool UnitCipher::Encrypt(std::uint64_t firstUnit, const unsigned char* in, unsigned char* out,
                         std::size_t size) {
    return Run(encrypt_, firstUnit, in, out, size);
}

bool UnitCipher::Decrypt(std::uint64_t firstUnit, const unsigned char* in, unsigned char* out,
                         std::size_t size) {
    return Run(decrypt_, firstUnit, in, out, size);
}

StreamCipher::StreamCipher() : ctx_(EVP_CIPHER_CTX_new()) {}

StreamCipher::~StreamCipher() {
    EVP_CIPHER_CTX_free(ctx_);
    OPENSSL_cleanse(key_.data(), key_.size());
}

bool StreamCipher::SetKey(const unsigned char* key32, const unsigned char* nonce16) {
    std::memcpy(key_.data(), key32, key_.size());
    std::memcpy(nonce_.data(), nonce16, nonce_.size());
    return ctx_ && EVP_EncryptInit_ex(ctx_, EVP_aes_256_ctr(), nullptr, key_.data(), nonce_.data()) == 1;
}

bool StreamCipher::Apply(std::uint64_t position, unsigned char* data, std::size_t size) {
    if (!ctx_) return false;
    unsigned char counter[16];
    CounterBlock(nonce_.data(), position / 16, counter);
    if (EVP_EncryptInit_ex(ctx_, nullptr, nullptr, nullptr, counter) != 1) return false;
    int written = 0;
    // Run the keystream up to the position inside its block.
    unsigned char skip[16] = {};
    int skipCount = static_cast<int>(position % 16);
    if (skipCount > 0 && EVP_EncryptUpdate(ctx_, skip, &written, skip, skipCount) != 1) return false;
    while (size > 0) {
        int chunk = size > (1u << 30) ? (1 << 30) : static_cast<int>(size);
        if (EVP_EncryptUpdate(ctx_, data, &written, data, chunk) != 1 || written != chunk) return false;
        data += chunk;
        size -= static_cast<std::size_t>(chunk);
    }
    return true;
}

}  // namespace wc::db
