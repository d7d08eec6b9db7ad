// Hexadecimal, binary and decimal-digit texts of numbers and bytes.
#include "foundation/hex_texts.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>

namespace wc {
namespace {

using namespace std::string_literals;

// Both readers act like the C library's: spaces are skipped, a sign is allowed, reading stops at a
// non-digit, and out-of-range values saturate, so FFFFFFFF gives 2147483647.
TEST(HexAndBinaryParsing, FollowTheCLibrary) {
    struct Case {
        const char16_t* text;
        int expected;
    };
    // Only each unit's low byte is read, so U+0131 U+0141 reads as "1A" and gives 26.
    const Case hex[] = {
        {u"1A", 26},          {u"0x1A", 26},   {u"-1A", -26},
        {u"FFFFFFFF", 2147483647},             {u"-FFFFFFFF", std::numeric_limits<int>::min()},
        {u"G1", 0},           {u"12G4", 18},   {u"  ff", 255},
        {u"0x", 0},           {u"", 0},        {u"\u0131\u0141", 0x1A},
    };
    for (const auto& c : hex) EXPECT_EQ(HexTextToInt(c.text), c.expected) << Text(c.text).ToUtf8();
    const Case binary[] = {
        {u"101", 5}, {u"102", 2}, {u"-11", -3}, {u"2", 0}, {u"0x1", 0},
        {u"11111111111111111111111111111111", 2147483647},
    };
    for (const auto& c : binary) EXPECT_EQ(BinaryTextToInt(c.text), c.expected) << Text(c.text).ToUtf8();
}

// The last eight digits form the low part and the rest the high part. More than 16 digits gives 0,
// and a part without digits counts as 0, so "ZZ00000001" gives 1.
TEST(HexTextToInt64, SplitsAtTheLastEightDigits) {
    EXPECT_EQ(HexTextToInt64(u"123456789"), 0x123456789u);
    EXPECT_EQ(HexTextToInt64(u"FFFFFFFFFFFFFFFF"), 0xFFFFFFFFFFFFFFFFu);
    EXPECT_EQ(HexTextToInt64(u"ABCDEF"), 0xABCDEFu);
    EXPECT_EQ(HexTextToInt64(u"12345678901234567"), 0u);  // 17 digits
    EXPECT_EQ(HexTextToInt64(u""), 0u);
    EXPECT_EQ(HexTextToInt64(u"ZZ00000001"), 1u);  // a part without digits gives 0
}

// HexTextAdd answers in lower case with at least two digits and wraps at 32 bits: "0009" plus 1 is
// "0a", and "0" minus 1 is "ffffffff".
TEST(HexAndBinaryWriting, PatternsWithoutSign) {
    EXPECT_EQ(IntToHexText(10), u"0A");
    EXPECT_EQ(IntToHexText(255), u"FF");
    EXPECT_EQ(IntToHexText(256), u"100");
    EXPECT_EQ(IntToHexText(0), u"00");
    EXPECT_EQ(IntToHexText(-1), u"FFFFFFFF");
    EXPECT_EQ(IntToBinaryText(5), u"101");
    EXPECT_EQ(IntToBinaryText(0), u"0");
    EXPECT_EQ(IntToBinaryText(-1), Text(32, u'1'));
    EXPECT_EQ(HexTextAdd(u"09", 1), u"0a");
    EXPECT_EQ(HexTextAdd(u"0009", 1), u"0a");
    EXPECT_EQ(HexTextAdd(u"F", 1), u"10");
    EXPECT_EQ(HexTextAdd(u"ff", 1), u"100");
    EXPECT_EQ(HexTextAdd(u"10", -1), u"0f");
    EXPECT_EQ(HexTextAdd(u"0", -1), u"ffffffff");
    EXPECT_EQ(HexTextAdd(u"7FFFFFFF", 1), u"80000000");
}

// Two upper-case digits per unit, taken from its low byte only, so U+0141 gives "41".
TEST(HexOfTextsAndBytes, TwoUpperCaseDigitsEach) {
    EXPECT_EQ(TextToHex(u"Az"), u"417A");
    EXPECT_EQ(TextToHex(u""), u"");
    EXPECT_EQ(TextToHex(u"\u0141"), u"41");
    EXPECT_EQ(TextToHex(Text(u"\0\u00FF", 2)), u"00FF");
    EXPECT_EQ(BytesToHex("\x00\x0F\xF0\xFF", 4), u"000FF0FF");
    EXPECT_EQ(BytesToHex("x", 0), u"");
}

// A lone last digit becomes its own byte, so "0A1" gives 0A 01. A pair like "G1" stops at its
// first non-digit and gives 0.
TEST(HexToBytesAndText, PairsFromTheStart) {
    EXPECT_EQ(HexToBytes(u"0A1"), "\x0A\x01"s);
    EXPECT_EQ(HexToBytes(u""), ""s);
    EXPECT_EQ(HexToBytes(u"00FFG1"), "\x00\xFF\x00"s);
    EXPECT_EQ(HexToBytes(u"1G"), "\x01"s);

    // HexToText pairs from the end instead, so "41420" splits as 4, 14, 20. With the flag, control
    // bytes, the quote and < are written as decimal codes in angle brackets, so 0x22 becomes <34>.
    EXPECT_EQ(HexToText(u"41420", false), u"\u0004\u0014 ");
    EXPECT_EQ(HexToText(u"41420", true), u"<4><20> ");
    EXPECT_EQ(HexToText(u"4100", true), u"A<0>");
    EXPECT_EQ(HexToText(u"4100", false), Text(u"A\0", 2));
    EXPECT_EQ(HexToText(u"4142", false), u"AB");
    EXPECT_EQ(HexToText(u"4142", true), u"AB");
    EXPECT_EQ(HexToText(u"223C0D", true), u"<34><60><13>");
    EXPECT_EQ(HexToText(u"E9", false), u"\u00E9");
}

// Nine digits give 40 bits: the leading 1 as 00000001, then 32 bits for the last eight digits,
// ending with 0x89 as 10001001.
TEST(HexAndBinaryDigits, ConvertBothWays) {
    EXPECT_EQ(HexToBinaryText(u"0F"), u"1111");
    EXPECT_EQ(HexToBinaryText(u"0000000F"), u"00000000000000000000000000001111");
    Text wide = HexToBinaryText(u"123456789");
    EXPECT_EQ(wide.GetLength(), 40);
    EXPECT_EQ(wide.Left(8), u"00000001");
    EXPECT_EQ(wide.Right(8), u"10001001");

    EXPECT_EQ(BinaryToHexText(u"1111"), u"0F");
    EXPECT_EQ(BinaryToHexText(u"1" + Text(32, u'0')), u"0100000000");
    EXPECT_EQ(BinaryToHexText(Text(32, u'1')), u"FFFFFFFF");
    EXPECT_EQ(BinaryToHexText(HexToBinaryText(u"DEADBEEF01")), u"DEADBEEF01");
}

// Reading back takes whole triplets and drops a trailing part. It keeps the low eight bits of
// values over 255, so 300 gives 44 (0x2C), and stops a triplet at a non-digit.
TEST(DecimalTriplets, ThreeDigitsPerByte) {
    EXPECT_EQ(BytesToDecimalTriplets("\x07\xC8", 2), "007200");
    EXPECT_EQ(BytesToDecimalTriplets("\x00\xFF", 2), "000255");
    EXPECT_EQ(BytesToDecimalTriplets("", 0), "");
    EXPECT_EQ(DecimalTripletsToBytes("007200", 6), "\x07\xC8"s);
    EXPECT_EQ(DecimalTripletsToBytes("0072", 4), "\x07"s);
    EXPECT_EQ(DecimalTripletsToBytes("300", 3), "\x2C"s);
    EXPECT_EQ(DecimalTripletsToBytes("12x", 3), "\x0C"s);
    std::string bytes = "\x00\x01\x7F\x80\xFE\xFF"s;
    std::string digits = BytesToDecimalTriplets(bytes.data(), static_cast<int>(bytes.size()));
    EXPECT_EQ(DecimalTripletsToBytes(digits.data(), static_cast<int>(digits.size())), bytes);
}

TEST(DottedText, DecimalBytesJoinedByFullStops) {
    EXPECT_EQ(BytesToDottedText("\x0A\x00\x00\x01", 4), u"10.0.0.1");
    EXPECT_EQ(BytesToDottedText("\xFF", 1), u"255");
    EXPECT_EQ(BytesToDottedText("", 0), u"");
}

}  // namespace
}  // namespace wc
