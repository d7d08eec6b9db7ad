// Base64 (RFC 4648 alphabet, "=" padding, no line breaks) for the mail
// client, the signature code and the BASE64 built-ins. The decoder never
// fails: it may drop characters outside the alphabet first, accepts missing
// padding, and derives the decoded length from the padding.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace wc {

class Base64Codec {
public:
    Base64Codec() = default;

    // Encodes the bytes up to the zero terminator; null does nothing.
    void EncodeText(const char* text);
    void Encode(const void* data, std::uint32_t length);
    // Decodes the text up to the zero terminator; null does nothing.
    void DecodeText(const char* text, bool filter);
    // With filter, bytes for which IsInvalidCharacter holds are dropped first.
    void Decode(const char* text, std::uint32_t length, bool filter);

    // Both buffers are followed by at least one zero byte.
    const std::uint8_t* DecodedData() const;
    std::uint32_t DecodedLength() const { return decodedLength_; }
    const char* EncodedData() const;
    std::uint32_t EncodedLength() const { return textLength_; }

    // Grows a buffer to the next multiple of 4096 above n when it is smaller
    // than n, then zero-fills it and resets its length.
    void ReserveTextBuffer(std::uint32_t n);
    void ReserveDataBuffer(std::uint32_t n);
    void SetText(const char* text, std::uint32_t length, bool filter);
    void SetData(const void* data, std::uint32_t length);

    // True unless the byte is a digit, an ASCII letter, "+", "/" or "=".
    static bool IsInvalidCharacter(std::uint8_t byte);

private:
    // Four alphabet characters from 1 to 3 bytes ("=" for the missing ones).
    static void EncodeGroup(const std::uint8_t bytes[3], int count, std::uint8_t out[4]);
    // Three bytes from four 6-bit values.
    static void DecodeGroup(const std::uint8_t values[4], std::uint8_t out[3]);

    // Empty until first used; then always larger than their contents.
    std::vector<std::uint8_t> data_;
    std::vector<std::uint8_t> text_;
    std::uint32_t dataLength_ = 0;
    std::uint32_t decodedLength_ = 0;
    std::uint32_t textLength_ = 0;
};

}  // namespace wc
