// Base64 codec: encoding in groups of three bytes, lenient decoding in groups
// of four characters with the decoded length taken from the padding.
#include "foundation/base64.h"

#include <algorithm>
#include <array>
#include <cstring>

namespace wc {
namespace {

constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
constexpr std::uint8_t kInvalid = 254;
constexpr std::uint8_t kPad = 255;

// Character to 6-bit value. A byte from 0x80 up decodes like the same byte
// minus 128; "=" is the pad mark; everything else is invalid.
constexpr std::array<std::uint8_t, 256> MakeDecodeTable() {
    std::array<std::uint8_t, 256> table{};
    for (auto& entry : table) entry = kInvalid;
    for (int i = 0; i < 64; ++i) {
        auto c = static_cast<std::uint8_t>(kAlphabet[i]);
        table[c] = static_cast<std::uint8_t>(i);
        table[c + 128] = static_cast<std::uint8_t>(i);
    }
    table['='] = kPad;
    table['=' + 128] = kPad;
    return table;
}
constexpr std::array<std::uint8_t, 256> kDecodeTable = MakeDecodeTable();

// Grows to the next multiple of 4096 above n when smaller than n; always
// zero-fills, so the contents are followed by a zero byte.
void Reserve(std::vector<std::uint8_t>& buffer, std::size_t n) {
    if (buffer.size() < n) buffer.assign((n / 4096 + 1) * 4096, 0);
    else std::fill(buffer.begin(), buffer.end(), 0);
}

// What the accessors show before a buffer is first used.
constexpr std::uint8_t kNoBytes[1] = {0};

}  // namespace

const std::uint8_t* Base64Codec::DecodedData() const {
    return data_.empty() ? kNoBytes : data_.data();
}

const char* Base64Codec::EncodedData() const {
    return reinterpret_cast<const char*>(text_.empty() ? kNoBytes : text_.data());
}

void Base64Codec::ReserveTextBuffer(std::uint32_t n) {
    Reserve(text_, n);
    textLength_ = 0;
}

void Base64Codec::ReserveDataBuffer(std::uint32_t n) {
    Reserve(data_, n);
    dataLength_ = 0;
}

void Base64Codec::SetText(const char* text, std::uint32_t length, bool filter) {
    ReserveTextBuffer(length);
    for (std::uint32_t i = 0; i < length; ++i) {
        auto byte = static_cast<std::uint8_t>(text[i]);
        if (filter && IsInvalidCharacter(byte)) continue;
        text_[textLength_++] = byte;
    }
}

void Base64Codec::SetData(const void* data, std::uint32_t length) {
    ReserveDataBuffer(length);
    if (length > 0) std::memcpy(data_.data(), data, length);
    dataLength_ = length;
}

bool Base64Codec::IsInvalidCharacter(std::uint8_t byte) {
    if (byte >= 0x80) return true;
    return !((byte >= '0' && byte <= '9') || (byte >= 'A' && byte <= 'Z') ||
             (byte >= 'a' && byte <= 'z') || byte == '+' || byte == '/' || byte == '=');
}

void Base64Codec::EncodeGroup(const std::uint8_t bytes[3], int count, std::uint8_t out[4]) {
    std::uint8_t index[4] = {
        static_cast<std::uint8_t>(bytes[0] >> 2),
        static_cast<std::uint8_t>(((bytes[0] << 4) | (bytes[1] >> 4)) & 0x3F),
        static_cast<std::uint8_t>(((bytes[1] << 2) | (bytes[2] >> 6)) & 0x3F),
        static_cast<std::uint8_t>(bytes[2] & 0x3F),
    };
    for (int i = 0; i < 4; ++i) out[i] = static_cast<std::uint8_t>(kAlphabet[index[i]]);
    if (count == 1) out[2] = '=';
    if (count <= 2) out[3] = '=';
}

void Base64Codec::DecodeGroup(const std::uint8_t c[4], std::uint8_t out[3]) {
    out[0] = static_cast<std::uint8_t>((c[0] << 2) | ((c[1] & 0x30) >> 4));
    out[1] = static_cast<std::uint8_t>((c[1] << 4) | ((c[2] & 0x3C) >> 2));
    out[2] = static_cast<std::uint8_t>((c[2] << 6) | (c[3] & 0x3F));
}

void Base64Codec::EncodeText(const char* text) {
    if (text) Encode(text, static_cast<std::uint32_t>(std::strlen(text)));
}

void Base64Codec::Encode(const void* data, std::uint32_t length) {
    SetData(data, length);
    std::size_t needed = (static_cast<std::size_t>(length) + 2) / 3 * 4;
    Reserve(text_, std::max<std::size_t>(2 * static_cast<std::size_t>(length), needed));
    textLength_ = 0;
    std::uint32_t position = 0;
    for (; position + 3 <= length; position += 3) {
        EncodeGroup(&data_[position], 3, &text_[textLength_]);
        textLength_ += 4;
    }
    if (position < length) {
        std::uint8_t rest[3] = {0, 0, 0};
        int count = static_cast<int>(length - position);
        std::memcpy(rest, &data_[position], count);
        EncodeGroup(rest, count, &text_[textLength_]);
        textLength_ += 4;
    }
}

void Base64Codec::DecodeText(const char* text, bool filter) {
    if (text) Decode(text, static_cast<std::uint32_t>(std::strlen(text)), filter);
}

void Base64Codec::Decode(const char* text, std::uint32_t length, bool filter) {
    SetText(text, length, filter);
    ReserveDataBuffer(length);
    const std::uint32_t L = textLength_;
    std::uint32_t position = 0;
    for (; position + 4 <= L; position += 4) {
        std::uint8_t values[4];
        for (int i = 0; i < 4; ++i) values[i] = kDecodeTable[text_[position + i]];
        // A pad mark stands for zero bits only in the last two places.
        if (values[2] == kPad) values[2] = 0;
        if (values[3] == kPad) values[3] = 0;
        DecodeGroup(values, &data_[dataLength_]);
        dataLength_ += 3;
    }
    std::uint32_t written = dataLength_;
    if (position < L) {
        std::uint32_t remaining = L - position;
        std::uint8_t values[4] = {0, 0, 0, 0};
        for (std::uint32_t i = 0; i < remaining; ++i) {
            std::uint8_t v = kDecodeTable[text_[position + i]];
            values[i] = v == kPad ? 0 : v;
        }
        DecodeGroup(values, &data_[dataLength_]);
        written = dataLength_ + 3;
        decodedLength_ = dataLength_ + (remaining - 1);
    } else {
        decodedLength_ = dataLength_;
        if (L > 0 && text_[L - 1] == '=') {
            if (L >= 2 && text_[L - 2] == '=')
                decodedLength_ -= (L >= 3 && text_[L - 3] == '=') ? 2 : 1;
            if (decodedLength_ > 0 && data_[decodedLength_ - 1] == 0) --decodedLength_;
        }
    }
    // The bits of an incomplete or padded last group may leave bytes beyond
    // the decoded length; clear them so the data stays zero-terminated.
    if (written > decodedLength_)
        std::fill(data_.begin() + decodedLength_, data_.begin() + written, 0);
}

}  // namespace wc
