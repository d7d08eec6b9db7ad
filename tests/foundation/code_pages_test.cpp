// Truncation, the ANSI, UTF-8 and UTF-7 conversions and the raw byte and
// unit forms of texts.
#include "foundation/code_pages.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>

namespace wc {
namespace {

using namespace std::string_literals;

TEST(Truncation, KeepsTheLowByteOfEveryUnit) {
    Text text(u"A\u00E9\u20AC\u0000Z", 5);
    EXPECT_EQ(NarrowCopy(text), "A\xE9\xAC\0Z"s);
    EXPECT_EQ(TextToAnsiBuffer(text, false), "A\xE9\xAC\0Z"s);
    EXPECT_EQ(NarrowCopy(Text()), "");
}

TEST(AnsiConversion, Windows1252BothWays) {
    Text text(u"A\u00E9\u20AC\u0000\u0152\u2014", 6);
    EXPECT_EQ(TextToAnsiBuffer(text, true), "A\xE9\x80\0\x8C\x97"s);
    // Characters without a byte in the code page become "?".
    EXPECT_EQ(TextToAnsiBuffer(u"\u0100\u4E2D\U0001F600x", true), "???x");
    // The decoded text ends at the first zero character.
    std::string bytes = "\x80\xE9\x9F\0B"s;
    EXPECT_EQ(AnsiToText(bytes.data(), static_cast<int>(bytes.size()), true), u"\u20AC\u00E9\u0178");
    // Bytes the code page leaves undefined keep their own code, and return.
    EXPECT_EQ(AnsiToText("\x81\x8D\x8F\x90\x9D", -1, true), u"\u0081\u008D\u008F\u0090\u009D");
    EXPECT_EQ(TextToAnsiBuffer(u"\u0081\u009D", true), "\x81\x9D");
    EXPECT_EQ(AnsiByteToChar(0x80), u'\u20AC');
    EXPECT_EQ(AnsiByteToChar(0x41), u'A');
}

TEST(AnsiConversion, CodePageIsConfigurable) {
    SetAnsiCodePage("ISO-8859-15");
    EXPECT_EQ(AnsiToText("\xA4", 1, true), u"\u20AC");
    EXPECT_EQ(TextToAnsiBuffer(u"\u20AC", true), "\xA4");
    EXPECT_EQ(AnsiByteToChar(0xA4), u'\u20AC');
    SetAnsiCodePage("NO-SUCH-CODE-PAGE");  // an unknown name reads bytes as their own codes
    EXPECT_EQ(AnsiToText("\x80", 1, true), u"\u0080");
    SetAnsiCodePage(kDefaultAnsiCodePage);
    EXPECT_EQ(AnsiToText("\xA4", 1, true), u"\u00A4");
}

// Each thread keeps its own byte table; a change made on another thread
// reaches it at its next look-up, and the whole table follows the byte-wise
// look-up.
TEST(AnsiConversion, ByteTablesFollowAChangeMadeOnAnotherThread) {
    ASSERT_EQ(AnsiByteToChar(0xA4), u'\u00A4');
    std::thread([] { SetAnsiCodePage("ISO-8859-15"); }).join();
    EXPECT_EQ(AnsiByteToChar(0xA4), u'\u20AC');
    EXPECT_EQ(AnsiByteChars()[0xA4], u'\u20AC');
    EXPECT_EQ(AnsiByteChars()[0x41], u'A');
    std::thread([] { SetAnsiCodePage(kDefaultAnsiCodePage); }).join();
    EXPECT_EQ(AnsiByteChars()[0xA4], u'\u00A4');
    EXPECT_EQ(AnsiByteChars()[0x80], u'\u20AC');
}

TEST(AnsiToText, WithoutConversionEveryByteCounts) {
    const char bytes[] = {'A', '\0', 'B'};
    EXPECT_EQ(AnsiToText(bytes, 3, false), Text(u"A\0B", 3));
    EXPECT_EQ(AnsiToText(bytes, 3, true), u"A");
    EXPECT_EQ(AnsiToText(nullptr, 3, false), u"");
}

TEST(Utf8, LengthAndFormsStopAtTheFirstZero) {
    EXPECT_EQ(Utf8Length(Text()), 0);
    EXPECT_EQ(ToUtf8(Text()).c_str()[0], '\0');
    Text withZero(u"\u00E9a\0b", 4);
    EXPECT_EQ(ToUtf8(withZero), "\xC3\xA9" "a");
    EXPECT_EQ(Utf8Length(withZero), 3);
    EXPECT_EQ(ToUtf8(u"\u20AC\U0001F600"), "\xE2\x82\xAC\xF0\x9F\x98\x80");
}

TEST(Utf8, DecodingCountsAndInvalidInput) {
    EXPECT_EQ(FromUtf8("\xC3\xA9", 0), u"");
    EXPECT_EQ(FromUtf8(nullptr, 5), u"");
    EXPECT_EQ(FromUtf8("\xC3\xA9x", -1), u"\u00E9x");
    std::string withZero = "a\0b"s;
    EXPECT_EQ(FromUtf8(withZero.data(), 3), Text(u"a\0b", 3));
    struct Case {
        const char* bytes;
        const char16_t* expected;
    };
    const Case invalid[] = {
        {"a\xFF" "b", u"a\uFFFDb"},            // a byte that never starts a sequence
        {"a\xC3", u"a\uFFFD"},                 // a sequence cut off at the end
        {"\xC0\xAF", u"\uFFFD"},               // an overlong form
        {"\xED\xA0\x80", u"\uFFFD"},           // an encoded surrogate
        {"\xF4\x90\x80\x80", u"\uFFFD"},       // beyond U+10FFFF
        {"\xE2\x82" "A", u"\uFFFDA"},          // a sequence broken by an ASCII byte
    };
    for (const auto& c : invalid) EXPECT_EQ(FromUtf8(c.bytes, -1), c.expected) << c.bytes;
}

TEST(Utf7, EncodesAndDecodes) {
    struct Case {
        const char16_t* text;
        const char* utf7;
    };
    const Case cases[] = {
        {u"A\u2262\u0391.", "A+ImIDkQ."},
        {u"Hi", "Hi"},
        {u"1+1", "1+-1"},
        {u"\u00E9", "+AOk-"},
        {u"", ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ToUtf7(c.text), c.utf7);
        EXPECT_EQ(FromUtf7(c.utf7, -1), c.text) << c.utf7;
    }
    Text alternating;
    for (int i = 0; i < 50; ++i) alternating += u"a\u00E9!";
    std::string encoded = ToUtf7(alternating);
    EXPECT_EQ(FromUtf7(encoded.data(), static_cast<int>(encoded.size())), alternating);
    // Stops at U+0000; an unpaired surrogate is written as U+FFFD.
    EXPECT_EQ(ToUtf7(Text(u"a\0b", 3)), "a");
    EXPECT_EQ(FromUtf7(ToUtf7(Text(u"\xD800x", 2)).c_str(), -1), u"\uFFFDx");
    // Decoding ends at the first zero character; bytes outside UTF-7 become U+FFFD.
    EXPECT_EQ(FromUtf7("ab\0cd", 5), u"ab");
    EXPECT_EQ(FromUtf7("a\xE9" "b", -1), u"a\uFFFDb");
}

TEST(CallerBuffers, AreAlwaysTerminatedAndNeverOverrun) {
    char narrow[4] = {'x', 'x', 'x', 'x'};
    EXPECT_EQ(NarrowCopyInto(u"\u0141bc", narrow), 3u);
    EXPECT_EQ(std::string(narrow), "Abc");
    EXPECT_EQ(NarrowCopyInto(u"abcdef", narrow), 3u);
    EXPECT_EQ(std::string(narrow), "abc");
    char16_t wide[3] = {u'x', u'x', u'x'};
    EXPECT_EQ(WideCopyInto(u"\u20AC", wide), 1u);
    EXPECT_EQ(std::u16string(wide), u"\u20AC");
    EXPECT_EQ(WideCopyInto(u"abcdef", wide), 2u);
    EXPECT_EQ(std::u16string(wide), u"ab");
    EXPECT_EQ(WideCopyInto(u"abc", std::span<char16_t>()), 0u);
}

TEST(RawForms, BytesUnitsAndPackedPairs) {
    EXPECT_EQ(BytesToTextZ("\xE9"), u"\u00E9");
    EXPECT_EQ(BytesToTextZ(nullptr), u"");
    const char16_t units[] = {u'a', u'\0', u'b'};
    EXPECT_EQ(WideCharsToText(units, 3), Text(u"a\0b", 3));
    EXPECT_EQ(WideCharsToText(units, 0), u"");
    EXPECT_EQ(WideCharsToText(units, -2), u"");
    EXPECT_EQ(PackBytesIntoText("\x41\0\0\0", 4), u"A");
    EXPECT_EQ(PackBytesIntoText("\x41\x42\x43", 3), u"\u4241\u0043");
    EXPECT_EQ(PackBytesIntoText("\0\x41", 2), u"\u4100");
    EXPECT_EQ(PackBytesIntoText("", 0), u"");
    EXPECT_EQ(CharToText(0), u"");
    EXPECT_EQ(CharToText(u'\u20AC'), u"\u20AC");
}

}  // namespace
}  // namespace wc
