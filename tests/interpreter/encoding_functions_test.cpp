// The encoding functions of the expression language: character codes,
// Base64, URL, XML and JSON.
#include <gtest/gtest.h>

#include "function_cases.h"
#include "interpreter/functions/builtin_functions.h"

namespace wc::builtins {
namespace {

using test::ExpectAll;

using test::kNul;

// The cases pin down the bracketed decimal-code notation. ENCODE replaces "<", the double quote,
// CR and LF with their code in brackets, and keeps ">" and "é". For a wider character it writes
// only the low byte, so U+0100 becomes "<0>". DECODE turns back only a plain decimal from 0 to
// 255, with no leading zeros or blanks, and leaves all other text as it is. In "<6<54>>" the
// decoded "6" joins the digit before it to give code 66, "B". "<<54>>" stays "<6>".
TEST(EncodingFunctions, CharacterCodes) {
    ExpectAll({
        {"ENCODE <", Encode(u"a<b"), u"a<60>b"},
        {"ENCODE quote", Encode(u"say \"hi\""), u"say <34>hi<34>"},
        {"ENCODE CR LF", Encode(u"\r\n"), u"<13><10>"},
        {"ENCODE keeps e acute", Encode(u"\u00e9"), u"\u00e9"},
        {"ENCODE writes the low byte only", Encode(u"\u0100"), u"<0>"},
        {"ENCODE keeps >", Encode(u"a>b"), u"a>b"},
        {"FULLENCODE", FullEncode(u"AB"), u"<65><66>"},
        {"FULLENCODE of empty", FullEncode(u""), u""},
        {"DECODE CR LF", Decode(u"<13><10>"), u"\r\n"},
        {"DECODE letters", Decode(u"<65><66>"), u"AB"},
        {"DECODE zero", Decode(u"<0>"), kNul},
        {"DECODE out of range", Decode(u"<300>"), u"<300>"},
        {"DECODE leading zeros", Decode(u"<065>"), u"<065>"},
        {"DECODE blank", Decode(u"< 65>"), u"< 65>"},
        {"DECODE forms a higher code", Decode(u"<6<54>>"), u"B"},
        {"DECODE never a lower code", Decode(u"<<54>>"), u"<6>"},
        {"DECODE without notation", Decode(u"a>b<c"), u"a>b<c"},
    });
    // Every code from 0 to 255 in one text, so the two round trips below cover NUL, the bracket
    // characters and CR/LF together.
    Text all;
    for (char16_t c = 0; c < 0x100; ++c) all += c;
    // Both encoders must produce notation that Decode restores exactly. This holds even where an
    // encoded "<" sits next to digits that could join it into another code.
    EXPECT_EQ(Decode(Encode(all)), all);
    EXPECT_EQ(Decode(FullEncode(all)), all);
}

// Base64 works on the low byte of each character. U+00E9 encodes as the single byte 0xE9, giving
// "6Q==". U+0141 encodes like "A" because its low byte is 0x41. Decoding maps each byte back to
// the character of the same code. Line breaks inside the input are skipped. A one-byte input such
// as "a" gets two padding signs.
TEST(EncodingFunctions, Base64) {
    ExpectAll({
        {"encode", Base64Encode(u"abc"), u"YWJj"},
        {"encode with padding", Base64Encode(u"a"), u"YQ=="},
        {"encode of empty", Base64Encode(u""), u""},
        {"encode e acute as one byte", Base64Encode(u"\u00e9"), u"6Q=="},
        {"encode low bytes only", Base64Encode(u"\u0141"), Base64Encode(u"A")},
        {"encode keeps zero characters", Base64Encode(Text(u"a\0b", 3)), u"YQBi"},
        {"decode", Base64Decode(u"YWJj"), u"abc"},
        {"decode across a line break", Base64Decode(u"YW\r\nJj"), u"abc"},
        {"decode a zero byte", Base64Decode(u"AA=="), kNul},
        {"decode to high bytes", Base64Decode(u"6Q=="), u"\u00e9"},
        {"decode of empty", Base64Decode(u""), u""},
    });
    // Whatever arrives, decoding gives some bytes and never fails.
    for (const char16_t* odd : {u"Y", u"YW", u"YWJ", u"Y===", u"!!!!", u"YW Jj", u"\u4e2d\u6587"})
        Base64Decode(odd);
    // All 256 single-byte characters must survive encode then decode unchanged.
    Text bytes;
    for (char16_t c = 0; c < 0x100; ++c) bytes += c;
    EXPECT_EQ(Base64Decode(Base64Encode(bytes)), bytes);
}

// XmlEncode escapes the five markup characters but leaves a numeric reference such as "&#65;" as
// it is. XmlDecode resolves decimal and hex references and the five named entities, and leaves a
// lone "&" or an unknown entity untouched. JsonEncode escapes quote, backslash and controls, but
// not "/" or non-ASCII text. JsonDecode joins surrogate-pair escapes and returns a bare quote,
// lone backslash or escaped zero as given. Text that reads as several strings gives only the
// first.
TEST(EncodingFunctions, XmlAndJson) {
    ExpectAll({
        {"XML escape", XmlEncode(u"a<b & 'c'"), u"a&lt;b &amp; &apos;c&apos;"},
        {"XML quote and >", XmlEncode(u"\"x\">"), u"&quot;x&quot;&gt;"},
        {"XML numeric reference survives", XmlEncode(u"&#65;"), u"&#65;"},
        {"XML keeps other characters", XmlEncode(u"\u00e9\u20ac"), u"\u00e9\u20ac"},
        {"XML of empty", XmlEncode(u""), u""},
        {"XML decode references", XmlDecode(u"&#65;&#x42;&lt;"), u"AB<"},
        {"XML decode named", XmlDecode(u"&amp;&quot;&apos;&gt;"), u"&\"'>"},
        {"XML lone ampersand", XmlDecode(u"a & b"), u"a & b"},
        {"XML unknown entity", XmlDecode(u"&nbsp;x"), u"&nbsp;x"},
        {"XML non-ASCII reference", XmlDecode(u"&#233;&#x20AC;"), u"\u00e9\u20ac"},
        {"XML of empty", XmlDecode(u""), u""},
        {"JSON quote and line feed", JsonEncode(u"a\"b\nc"), u"a\\\"b\\nc"},
        {"JSON slash", JsonEncode(u"/"), u"/"},
        {"JSON other controls", JsonEncode(u"\x01\t"), u"\\u0001\\t"},
        {"JSON keeps non-ASCII", JsonEncode(u"\u00e9"), u"\u00e9"},
        {"JSON backslash", JsonEncode(u"a\\b"), u"a\\\\b"},
        {"JSON decode tab", JsonDecode(u"a\\tb"), u"a\tb"},
        {"JSON decode unicode escape", JsonDecode(u"\\u00e9"), u"\u00e9"},
        {"JSON decode surrogate pair", JsonDecode(u"\\ud83d\\ude00"), u"\U0001F600"},
        {"JSON raw line feed comes back", JsonDecode(u"a\nb"), u"a\nb"},
        {"JSON lone backslash comes back", JsonDecode(u"a\\"), u"a\\"},
        {"JSON bare quote comes back", JsonDecode(u"a\"b"), u"a\"b"},
        {"JSON escaped zero comes back", JsonDecode(u"a\\u0000"), u"a\\u0000"},
        {"JSON several strings give the first", JsonDecode(u"a\",\"b"), u"a"},
    });
    // The sample mixes CR LF, quotes, backslash, slash, a non-ASCII letter, a tab and a control,
    // so one round trip covers every kind of JSON escape.
    const Text sample(u"line1\r\n\"quoted\" \\ path/\u00e7\t\x02");
    EXPECT_EQ(JsonDecode(JsonEncode(sample)), sample);
    // The markup holds "&", "<" and apostrophes, so this round trip fails if XmlEncode ever leaves
    // one of them bare.
    EXPECT_EQ(XmlDecode(XmlEncode(u"<a href='x'>&</a>")), u"<a href='x'>&</a>");
}

// UrlEncode leaves ":", "/", "?", "&", "=" and "#" alone, so a whole URL keeps its shape. It
// percent-encodes "+", "%", space, controls and the listed unsafe characters, and writes non-ASCII
// as UTF-8 bytes: "é" becomes "%C3%A9". U+0000 ends the text. UrlDecode turns "+" into a space,
// accepts either hex case and keeps incomplete or non-hex escapes as text. An ill-formed UTF-8
// sequence becomes U+FFFD.
TEST(EncodingFunctions, Url) {
    ExpectAll({
        {"plus", UrlEncode(u"a+b"), u"a%2Bb"},
        {"percent", UrlEncode(u"50%"), u"50%25"},
        {"space", UrlEncode(u"a b"), u"a%20b"},
        {"UTF-8 bytes", UrlEncode(u"\u00e9"), u"%C3%A9"},
        {"controls", UrlEncode(u"a\r\n"), u"a%0D%0A"},
        {"unsafe characters", UrlEncode(u"<\"{|}\\^`[]>"), u"%3C%22%7B%7C%7D%5C%5E%60%5B%5D%3E"},
        {"a URL keeps its shape", UrlEncode(u"http://h/p?a=1&b=2#f"), u"http://h/p?a=1&b=2#f"},
        {"U+0000 ends the text", UrlEncode(Text(u"a\0b", 3)), u"a"},
        {"decode plus and escapes", UrlDecode(u"a+b%20c"), u"a b c"},
        {"decode zero byte", UrlDecode(u"x%00y"), Text(u"x\0y", 3)},
        {"decode UTF-8", UrlDecode(u"%C3%A9%e2%82%ac"), u"\u00e9\u20ac"},
        {"decode %2B", UrlDecode(u"a%2Bb"), u"a+b"},
        {"incomplete escape stays", UrlDecode(u"50%"), u"50%"},
        {"bad escape stays", UrlDecode(u"%G1%4"), u"%G1%4"},
        {"ill-formed UTF-8", UrlDecode(u"%C3"), u"\ufffd"},
        {"empty", UrlDecode(u""), u""},
    });
    // The sample holds "+", "%", "&", "<", spaces and "ü". The round trip therefore needs "+" sent
    // as %2B, since a bare "+" would decode to a space, and "ü" to come back from its two UTF-8
    // bytes.
    const Text sample(u"name=J\u00fcrgen & Co + 100% <ok>");
    EXPECT_EQ(UrlDecode(UrlEncode(sample)), sample);
}

}  // namespace
}  // namespace wc::builtins
