// Digests through OpenSSL's libcrypto and CRC-32 through zlib, with the hex
// forms the client shows and stores.
#include "foundation/digests.h"

#include <openssl/evp.h>
#include <openssl/hmac.h>
#include <zlib.h>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <optional>
#include <string>

#include "platform/device_fs.h"

namespace wc {
namespace {

// Each byte becomes two digits, high nibble first: 0x3A gives "3a" or "3A".
Text HexText(const std::uint8_t* bytes, std::size_t count, bool upperCase) {
    const char* digits = upperCase ? "0123456789ABCDEF" : "0123456789abcdef";
    std::u16string out;
    out.reserve(count * 2);
    for (std::size_t i = 0; i < count; ++i) {
        out += static_cast<char16_t>(digits[bytes[i] >> 4]);
        out += static_cast<char16_t>(digits[bytes[i] & 0x0F]);
    }
    return Text(std::move(out));
}

// Upper-case form used by the hex helpers of the family.
template <std::size_t N>
Text HexText(const std::array<std::uint8_t, N>& bytes) {
    return HexText(bytes.data(), N, true);
}

Text Crc32Text(std::uint32_t crc) {
    char buffer[9];
    // "%X" drops leading zeros, so 0x0000ABCD gives "ABCD"; eight digits plus the terminator fill
    // the buffer.
    std::snprintf(buffer, sizeof buffer, "%X", static_cast<unsigned>(crc));
    return Text::FromAscii(buffer);
}

std::uint32_t Crc32(const void* bytes, std::size_t count) {
    // With a null buffer, zlib returns the starting CRC. An empty input skips the update, so its
    // checksum is that starting value, and bytes may then be null.
    auto crc = crc32_z(0L, Z_NULL, 0);
    if (count > 0) crc = crc32_z(crc, static_cast<const Bytef*>(bytes), count);
    return static_cast<std::uint32_t>(crc);
}

// The whole file in one read of the size the file system reports; nullopt
// when it cannot be opened or the read comes back short.
std::optional<std::string> ReadWholeFile(const Text& path) {
    std::ifstream in(ToHostPath(path), std::ios::binary | std::ios::ate);
    if (!in) return std::nullopt;
    std::streamoff size = in.tellg();
    if (size < 0) return std::nullopt;
    std::string content(static_cast<std::size_t>(size), '\0');
    in.seekg(0);
    in.read(content.data(), size);
    if (in.gcount() != size) return std::nullopt;
    return content;
}

// Runs a callback over a file in 1024-byte pieces; false when it cannot be opened.
template <typename Piece>
bool ForEachPiece(const Text& path, Piece piece) {
    // Streams the file so the MD5 and CRC-32 file helpers need only the 1024-byte buffer, whereas
    // the SHA-256, HMAC and PBKDF2 file helpers hold the whole file in memory.
    std::FILE* file = std::fopen(ToHostPath(path).c_str(), "rb");
    if (!file) return false;
    char buffer[1024];
    std::size_t got;
    while ((got = std::fread(buffer, 1, sizeof buffer, file)) > 0) piece(buffer, got);
    std::fclose(file);
    return true;
}

Sha256Bytes Hmac(const void* key, std::size_t keyLength, const void* data, std::size_t length) {
    Sha256Bytes out{};
    unsigned int outLength = 0;
    // Points at this byte when the key or the message is empty, so OpenSSL receives a valid
    // pointer with length 0 even if the caller passed null.
    static const std::uint8_t kNoBytes = 0;
    HMAC(EVP_sha256(), keyLength ? key : &kNoBytes, static_cast<int>(keyLength),
         length ? static_cast<const unsigned char*>(data) : &kNoBytes, length, out.data(),
         &outLength);
    return out;
}

Sha256Bytes Pbkdf2(const void* password, std::size_t length, const std::string& salt,
                   int iterations) {
    Sha256Bytes out{};
    static const char kNoBytes = 0;
    // Iteration counts of 0 or below are raised to 1. Asking for 32 bytes, one SHA-256 output,
    // yields exactly the first block.
    PKCS5_PBKDF2_HMAC(length ? static_cast<const char*>(password) : &kNoBytes,
                      static_cast<int>(length),
                      reinterpret_cast<const unsigned char*>(salt.data()),
                      static_cast<int>(salt.size()), std::max(iterations, 1), EVP_sha256(),
                      static_cast<int>(out.size()), out.data());
    return out;
}

}  // namespace

Md5Digest::Md5Digest() : context_(EVP_MD_CTX_new()) {
    // If the context cannot be allocated, context_ stays null, Update and Final do nothing, and
    // the object stays unfinalized.
    if (context_) EVP_DigestInit_ex(context_, EVP_md5(), nullptr);
}

Md5Digest::~Md5Digest() { EVP_MD_CTX_free(context_); }

void Md5Digest::Update(const void* bytes, std::size_t count) {
    // Empty input returns before reaching OpenSSL, so a null pointer with count 0 is accepted.
    if (finalized_ || !context_ || count == 0) return;
    EVP_DigestUpdate(context_, bytes, count);
}

void Md5Digest::UpdateFromFile(std::FILE* file) {
    if (!file) return;
    char buffer[1024];
    std::size_t got;
    while ((got = std::fread(buffer, 1, sizeof buffer, file)) > 0) Update(buffer, got);
    // Takes ownership of the file: it is closed even when nothing was read.
    std::fclose(file);
}

void Md5Digest::Final() {
    if (finalized_ || !context_) return;
    unsigned int length = 0;
    // From here the flag turns further Update and Final calls into no-ops, so the stored digest
    // cannot change.
    EVP_DigestFinal_ex(context_, digest_.data(), &length);
    finalized_ = true;
}

Text Md5Digest::HexDigest() const {
    return finalized_ ? HexText(digest_.data(), digest_.size(), false) : Text();
}

Sha256Bytes Sha256Digest(const void* bytes, std::size_t length) {
    Sha256Bytes out{};
    unsigned int outLength = 0;
    static const std::uint8_t kNoBytes = 0;
    EVP_Digest(length ? bytes : &kNoBytes, length, out.data(), &outLength, EVP_sha256(), nullptr);
    return out;
}

Sha256Bytes Sha256DigestOfText(const Text& text) {
    // One byte per UTF-16 unit, its low 8 bits: U+00E9 contributes 0xE9, and U+4E2D contributes
    // only 0x2D.
    std::string bytes = text.ToTruncatedBytes();
    return Sha256Digest(bytes.data(), bytes.size());
}

Sha256Bytes HmacSha256(const Text& message, const Text& key) {
    std::string data = message.ToTruncatedBytes();
    std::string keyBytes = key.ToTruncatedBytes();
    return Hmac(keyBytes.data(), keyBytes.size(), data.data(), data.size());
}

Sha256Bytes Pbkdf2HmacSha256(const Text& password, const Text& salt, int iterations) {
    std::string bytes = password.ToTruncatedBytes();
    return Pbkdf2(bytes.data(), bytes.size(), salt.ToTruncatedBytes(), iterations);
}

Text HmacSha256Hex(const Text& message, const Text& key) {
    return HexText(HmacSha256(message, key));
}

Text Pbkdf2HmacSha256Hex(const Text& password, const Text& salt, int iterations) {
    return HexText(Pbkdf2HmacSha256(password, salt, iterations));
}

Text Md5OfBytes(const void* bytes, std::size_t count) {
    Md5Digest md5;
    md5.Update(bytes, count);
    md5.Final();
    // Upper-case hex, unlike Md5Digest::HexDigest, which writes the same digest in lower case.
    return HexText(md5.Digest());
}

Text Md5OfFile(const Text& path) {
    Md5Digest md5;
    // A file that cannot be opened gives "", while an empty file gives the digest of no bytes.
    if (!ForEachPiece(path, [&](const char* piece, std::size_t n) { md5.Update(piece, n); }))
        return Text();
    md5.Final();
    return HexText(md5.Digest());
}

Text Sha256OfBytes(const void* bytes, std::size_t count) {
    return HexText(Sha256Digest(bytes, count));
}

Text Sha256OfFile(const Text& path) {
    auto content = ReadWholeFile(path);
    // nullopt, from an unopened file or a short read, gives ""; an empty file still gives a
    // digest.
    return content ? Sha256OfBytes(content->data(), content->size()) : Text();
}

Text Crc32OfBytes(const void* bytes, std::size_t count) { return Crc32Text(Crc32(bytes, count)); }

Text Crc32OfFile(const Text& path) {
    // Chaining crc32_z over the pieces gives the same value as one call over the whole file; an
    // empty file yields "0".
    auto crc = crc32_z(0L, Z_NULL, 0);
    if (!ForEachPiece(path, [&](const char* piece, std::size_t n) {
            crc = crc32_z(crc, reinterpret_cast<const Bytef*>(piece), n);
        }))
        return Text();
    return Crc32Text(static_cast<std::uint32_t>(crc));
}

Text Crc32OfText(const Text& text) {
    std::string bytes = text.ToTruncatedBytes();
    return Crc32OfBytes(bytes.data(), bytes.size());
}

Text HmacSha256OfBytes(const void* bytes, std::size_t count, const Text& key) {
    std::string keyBytes = key.ToTruncatedBytes();
    return HexText(Hmac(keyBytes.data(), keyBytes.size(), bytes, count));
}

Text HmacSha256OfFile(const Text& path, const Text& key) {
    auto content = ReadWholeFile(path);
    // The key goes through the same low-byte conversion as texts, while the file bytes are hashed
    // as they are.
    return content ? HmacSha256OfBytes(content->data(), content->size(), key) : Text();
}

Text Pbkdf2OfBytes(const void* password, std::size_t count, const Text& salt, int iterations) {
    return HexText(Pbkdf2(password, count, salt.ToTruncatedBytes(), iterations));
}

Text Pbkdf2OfFile(const Text& path, const Text& salt, int iterations) {
    auto content = ReadWholeFile(path);
    // The file's content serves as the password; the salt is a text reduced to its low bytes.
    return content ? Pbkdf2OfBytes(content->data(), content->size(), salt, iterations) : Text();
}

}  // namespace wc
