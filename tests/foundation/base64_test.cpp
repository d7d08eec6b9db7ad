// Base64 codec: RFC 4648 vectors, lenient decoding, buffer reuse.
#include "foundation/base64.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "test_bytes.h"

namespace wc {
namespace {

// The length check shows that the encoded text is zero-terminated and contains no zero byte before
// its end.
std::string Encoded(const std::string& data) {
    Base64Codec codec;
    codec.Encode(data.data(), static_cast<std::uint32_t>(data.size()));
    EXPECT_EQ(codec.EncodedLength(), std::strlen(codec.EncodedData()));
    return codec.EncodedData();
}

std::string Decoded(const std::string& text, bool filter) {
    Base64Codec codec;
    codec.Decode(text.data(), static_cast<std::uint32_t>(text.size()), filter);
    // The decoded data is always followed by a zero byte.
    EXPECT_EQ(codec.DecodedData()[codec.DecodedLength()], 0);
    return std::string(reinterpret_cast<const char*>(codec.DecodedData()), codec.DecodedLength());
}

TEST(Base64, EncodesTheRfc4648Vectors) {
    const std::pair<const char*, const char*> cases[] = {
        {"", ""},         {"f", "Zg=="},         {"fo", "Zm8="},         {"foo", "Zm9v"},
        {"foob", "Zm9vYg=="}, {"fooba", "Zm9vYmE="}, {"foobar", "Zm9vYmFy"},
    };
    for (auto [plain, encoded] : cases) {
        EXPECT_EQ(Encoded(plain), encoded) << plain;
        EXPECT_EQ(Decoded(encoded, false), plain) << encoded;
    }
}

TEST(Base64, EncodesBinaryWithoutLineBreaks) {
    std::string data = test::FillerBytes(57);
    data[3] = '\0';
    std::string text = Encoded(data);
    // 57 bytes make 19 groups of 3, which encode to 76 characters with no CR or LF inserted.
    EXPECT_EQ(text.size(), 76u);
    EXPECT_EQ(text.find_first_of("\r\n"), std::string::npos);
    EXPECT_EQ(Decoded(text, false), data);
    std::string big = test::FillerBytes(10000);
    EXPECT_EQ(Decoded(Encoded(big), false), big);
}

// Missing padding is accepted. For example, "YWI" gives 2 bytes and "YQ" gives 1, while a lone "Y"
// holds only 6 bits and gives no byte.
TEST(Base64, DecodesMissingAndZeroPadding) {
    const struct {
        const char* text;
        std::string bytes;
    } cases[] = {
        {"YWI", "ab"},
        {"YQ", "a"},
        {"Y", ""},
        {"AAA=", std::string(2, '\0')},
        {"AA==", std::string(1, '\0')},
        {"AAAA", std::string(3, '\0')},
    };
    for (const auto& c : cases) EXPECT_EQ(Decoded(c.text, false), c.bytes) << c.text;
}

TEST(Base64, FilterDropsCharactersOutsideTheAlphabet) {
    EXPECT_EQ(Decoded("YW Jj", true), "abc");
    EXPECT_EQ(Decoded("Zm9v\r\nYmFy", true), "foobar");
    // The filter also drops the two UTF-8 bytes of the accented letter between the groups.
    EXPECT_EQ(Decoded("Zm9v\xC3\xA9YmFy", true), "foobar");
    // Without the filter the line break is decoded as data and spoils the bytes.
    EXPECT_NE(Decoded("Zm9v\r\nYmFy", false), "foobar");
}

TEST(Base64, InvalidInputNeverFailsAndStaysTerminated) {
    // Nothing is reported; the decoder only produces other bytes.
    for (const char* text : {"!!!!", "====", "A===", "Zm9v!", "\x80\x81\x82\x83", "YR"}) {
        Base64Codec codec;
        codec.DecodeText(text, false);
        EXPECT_EQ(codec.DecodedData()[codec.DecodedLength()], 0) << text;
        // Each input here is at most 5 characters, so no more than 3 bytes can come out.
        EXPECT_LE(codec.DecodedLength(), 3u) << text;
    }
    // A byte from 0x80 up decodes like the same byte minus 128.
    EXPECT_EQ(Decoded("\xDA\xED\xB9\xF6", false), "foo");
}

TEST(Base64, InvalidCharacterClass) {
    for (int b = 0; b < 256; ++b) {
        // The b < 0x80 test keeps out any letters that isalnum may accept above ASCII. The valid
        // set is the 64 alphabet characters plus '='.
        bool valid = std::isalnum(b) && b < 0x80;
        valid = valid || b == '+' || b == '/' || b == '=';
        EXPECT_EQ(Base64Codec::IsInvalidCharacter(static_cast<std::uint8_t>(b)), !valid) << b;
    }
}

// A fresh codec already returns terminated empty results for both forms.
TEST(Base64, ReuseLeavesNoTraceOfTheLongerInput) {
    Base64Codec fresh;
    EXPECT_STREQ(fresh.EncodedData(), "");
    EXPECT_EQ(fresh.DecodedData()[0], 0);
    Base64Codec codec;
    codec.EncodeText("a much longer input than the next one");
    // The shorter second input must not leave characters of the first one behind its own end.
    codec.EncodeText("ab");
    EXPECT_STREQ(codec.EncodedData(), "YWI=");
    // A null text leaves the previous encoded result in place.
    codec.EncodeText(nullptr);
    EXPECT_STREQ(codec.EncodedData(), "YWI=");
    codec.DecodeText("Zm9vYmFyYmF6", false);
    codec.DecodeText("YQ==", false);
    EXPECT_EQ(codec.DecodedLength(), 1u);
    EXPECT_STREQ(reinterpret_cast<const char*>(codec.DecodedData()), "a");
}

}  // namespace
}  // namespace wc
