// The conversion functions of the expression language on evaluated
// arguments: character codes, number bases, bits and byte encodings.
#include <gtest/gtest.h>

#include "function_cases.h"
#include "interpreter/functions/builtin_functions.h"

namespace wc::builtins {
namespace {

using test::ExpectAll;

using test::kNul;

// CHARACT( uses the integer part of its argument. Codes from 0 to 255 map straight to the
// character of that code, and 256, negative or empty codes give the NUL character. ASCII( keeps
// only the low byte of the first character: U+0141 gives 0x41, which is 65.
TEST(ConversionFunctions, CharactersAndCodes) {
    ExpectAll({
        {"CHARACT 65", CharCode(u"65"), u"A"},
        {"CHARACT reads the integer part", CharCode(u"65.9"), u"A"},
        {"CHARACT 233 takes no code page", CharCode(u"233"), u"\u00e9"},
        {"CHARACT 256", CharCode(u"256"), kNul},
        {"CHARACT -1", CharCode(u"-1"), kNul},
        {"CHARACT empty", CharCode(u""), kNul},
        {"ASCII of empty", Ascii(u""), u"0"},
        {"ASCII of the first character", Ascii(u"AB"), u"65"},
        {"ASCII low byte", Ascii(u"\u00e9"), u"233"},
        {"ASCII low byte only", Ascii(u"\u0141"), u"65"},
    });
}

// Ones and Zeros build the long runs of digits used by the binary cases.
Text Ones(int count) { return Text(static_cast<std::size_t>(count), u'1'); }
Text Zeros(int count) { return Text(static_cast<std::size_t>(count), u'0'); }

TEST(ConversionFunctions, HexadecimalAndBinary) {
    ExpectAll({
        {"HEXTOSTRING odd length", HexToString(u"414"), Text(u"\u0004\u0014")},
        {"HEXTOSTRING pairs", HexToString(u"4142"), u"AB"},
        {"HEXTOSTRING of empty", HexToString(u""), u""},
        {"HEXTOSTRING keeps zero characters", HexToString(u"410042"), Text(u"A\0B", 3)},
        {"HEXTOSTRING stops a pair at a non-digit", HexToString(u"4G"), Text(u"\u0004")},
        {"HEXTOSTRING pair without digits", HexToString(u"ZZ"), kNul},
        {"STRINGTOHEX", StringToHex(u"Az"), u"417A"},
        {"STRINGTOHEX of CR LF", StringToHex(u"\r\n"), u"0D0A"},
        {"STRINGTOHEX low bytes", StringToHex(u"\u0141"), u"41"},
        {"STRINGTOHEX of empty", StringToHex(u""), u""},
        {"HEXTODECIMAL", HexToDecimal(u"ff"), u"255"},
        {"HEXTODECIMAL stops at a non-digit", HexToDecimal(u"1G"), u"1"},
        {"HEXTODECIMAL 0x", HexToDecimal(u"0x10"), u"16"},
        {"HEXTODECIMAL of empty", HexToDecimal(u""), u"0"},
        {"DECIMALTOHEX", DecimalToHex(u"10"), u"0A"},
        {"DECIMALTOHEX negative", DecimalToHex(u"-2"), u"FFFFFFFE"},
        {"DECIMALTOHEX -1", DecimalToHex(u"-1"), u"FFFFFFFF"},
        {"DECIMALTOHEX 256", DecimalToHex(u"256"), u"100"},
        {"DECIMALTOHEX of empty", DecimalToHex(u""), u"00"},
        {"BINTODECIMAL", BinToDecimal(u"101"), u"5"},
        {"BINTODECIMAL stops at 2", BinToDecimal(u"12"), u"1"},
        {"BINTODECIMAL of empty", BinToDecimal(u""), u"0"},
        {"DECIMALTOBIN", DecimalToBin(u"5"), u"101"},
        {"DECIMALTOBIN 0", DecimalToBin(u"0"), u"0"},
        {"DECIMALTOBIN negative", DecimalToBin(u"-1"), Ones(32)},
        {"BINTOHEX short", BinToHex(u"1"), u"01"},
        {"BINTOHEX nine ones", BinToHex(Ones(9)), u"1FF"},
        {"BINTOHEX 31 ones", BinToHex(Ones(31)), u"7FFFFFFF"},
        {"BINTOHEX 32 ones in groups", BinToHex(Ones(32)), u"FFFFFFFF"},
        {"BINTOHEX 33 ones", BinToHex(Ones(33)), u"01FFFFFFFF"},
        {"BINTOHEX 64 digits", BinToHex(Ones(40) + Zeros(24)), u"FFFFFFFFFF000000"},
        {"BINTOHEX of empty", BinToHex(u""), u"00"},
        {"HEXTOBIN 7", HexToBin(u"7"), u"111"},
        {"HEXTOBIN 0F", HexToBin(u"0F"), u"1111"},
        {"HEXTOBIN 100", HexToBin(u"100"), u"100000000"},
        {"HEXTOBIN eight digits", HexToBin(u"0000000F"), Zeros(24) + u"00001111"},
        {"HEXTOBIN FFFFFFFF", HexToBin(u"FFFFFFFF"), Ones(32)},
        {"HEXTOBIN nine digits", HexToBin(u"1FFFFFFFF"), u"00000001" + Ones(32)},
        {"HEXTOBIN of empty", HexToBin(u""), u"0"},
    });
}

// The operands are 32-bit signed integers, and an empty argument reads as 0.
TEST(ConversionFunctions, Bits) {
    ExpectAll({
        {"AND", BitAnd(u"12", u"10"), u"8"},
        {"OR", BitOr(u"12", u"10"), u"14"},
        {"XOR", BitXor(u"12", u"10"), u"6"},
        {"OR of -1", BitOr(u"-1", u"0"), u"-1"},
        {"AND with a missing argument", BitAnd(u"6", u""), u"0"},
        {"XOR sets the sign bit", BitXor(u"2147483647", u"-1"), u"-2147483648"},
        {"both missing", BitOr(u"", u""), u"0"},
    });
}

TEST(ConversionFunctions, ByteEncodings) {
    // The three UTF-8 bytes of the euro sign, one byte per character.
    const Text euroUtf8(u"\u00e2\u0082\u00ac");
    ExpectAll({
        {"STRINGTOUTF8 e acute", StringToUtf8(u"\u00e9"), u"\u00c3\u00a9"},
        {"STRINGTOUTF8 euro", StringToUtf8(u"\u20ac"), euroUtf8},
        {"STRINGTOUTF8 stops at U+0000", StringToUtf8(Text(u"a\0b", 3)), u"a"},
        {"STRINGTOUTF8 of a pair", StringToUtf8(u"\U0001F600"), u"\u00f0\u009f\u0098\u0080"},
        {"UTF8TOSTRING euro", Utf8ToString(euroUtf8), u"\u20ac"},
        {"UTF8TOSTRING stops at a zero byte", Utf8ToString(u"ab\u0100cd"), u"ab"},
        {"UTF8TOSTRING of ASCII", Utf8ToString(u"plain"), u"plain"},
        {"UTF8TOSTRING ill-formed", Utf8ToString(u"a\u00c3"), u"a\ufffd"},
        {"STRINGTOUTF7", StringToUtf7(u"A\u00e9"), u"A+AOk-"},
        {"UTF7TOSTRING", Utf7ToString(u"A+AOk-"), u"A\u00e9"},
        {"STRINGTOANSI euro", StringToAnsi(u"\u20ac"), u"\u0080"},
        {"STRINGTOANSI character the code page lacks", StringToAnsi(u"\u0141"), u"?"},
        {"ANSITOSTRING euro", AnsiToString(u"\u0080"), u"\u20ac"},
        {"ANSITOSTRING of e acute", AnsiToString(u"\u00e9"), u"\u00e9"},
        {"ANSITOSTRING of empty", AnsiToString(u""), u""},
        {"STRINGTOUTF8 of empty", StringToUtf8(u""), u""},
    });
    // Each decoder undoes its encoder.
    const Text sample(u"Ol\u00e1 \u20ac \u00e7 <\"'> \U0001F600 end");
    EXPECT_EQ(Utf8ToString(StringToUtf8(sample)), sample);
    EXPECT_EQ(Utf7ToString(StringToUtf7(sample)), sample);
    // Holds only characters the code page has, since any other character would come back as "?"
    // and break the round trip.
    const Text ansiSample(u"Ol\u00e1 \u20ac \u00e7 <\"'>");
    EXPECT_EQ(AnsiToString(StringToAnsi(ansiSample)), ansiSample);
}

}  // namespace
}  // namespace wc::builtins
