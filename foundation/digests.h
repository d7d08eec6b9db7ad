// Message digests and checksums: MD5 with incremental input, SHA-256,
// HMAC-SHA-256, PBKDF2-HMAC-SHA-256 and CRC-32, plus helpers that apply one
// of them to bytes, a text or a whole file and give upper-case hex digits.
//
// Texts contribute one byte per character: the low 8 bits of each UTF-16
// unit. File paths are device paths.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdio>

#include "platform/text.h"

struct evp_md_ctx_st;

namespace wc {

using Md5Bytes = std::array<std::uint8_t, 16>;
using Sha256Bytes = std::array<std::uint8_t, 32>;

class Md5Digest {
public:
    Md5Digest();
    ~Md5Digest();
    Md5Digest(const Md5Digest&) = delete;
    Md5Digest& operator=(const Md5Digest&) = delete;

    // Does nothing once finalized.
    void Update(const void* bytes, std::size_t count);
    // Adds the rest of an open file, read in 1024-byte pieces, and closes it.
    void UpdateFromFile(std::FILE* file);
    // Pads, stores the digest and finalizes; does nothing a second time.
    void Final();

    bool IsFinalized() const { return finalized_; }
    const Md5Bytes& Digest() const { return digest_; }
    // 32 lower-case hex digits; empty before Final.
    Text HexDigest() const;

private:
    evp_md_ctx_st* context_ = nullptr;
    Md5Bytes digest_{};
    bool finalized_ = false;
};

Sha256Bytes Sha256Digest(const void* bytes, std::size_t length);
Sha256Bytes Sha256DigestOfText(const Text& text);
// HMAC-SHA-256 of the message's low bytes under the key's low bytes.
Sha256Bytes HmacSha256(const Text& message, const Text& key);
// The first 32-byte block of PBKDF2; an iteration count of 1 or less runs one.
Sha256Bytes Pbkdf2HmacSha256(const Text& password, const Text& salt, int iterations);
Text HmacSha256Hex(const Text& message, const Text& key);
Text Pbkdf2HmacSha256Hex(const Text& password, const Text& salt, int iterations);

// The helper family: upper-case hex digits (CRC-32 without leading zeros);
// the file helpers give "" when the file cannot be read.
Text Md5OfBytes(const void* bytes, std::size_t count);
Text Md5OfFile(const Text& path);
Text Sha256OfBytes(const void* bytes, std::size_t count);
Text Sha256OfFile(const Text& path);
Text Crc32OfBytes(const void* bytes, std::size_t count);
Text Crc32OfFile(const Text& path);
Text Crc32OfText(const Text& text);
Text HmacSha256OfBytes(const void* bytes, std::size_t count, const Text& key);
Text HmacSha256OfFile(const Text& path, const Text& key);
Text Pbkdf2OfBytes(const void* password, std::size_t count, const Text& salt, int iterations);
Text Pbkdf2OfFile(const Text& path, const Text& salt, int iterations);

}  // namespace wc
