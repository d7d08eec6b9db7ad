// Text-file reader: encodings by byte-order mark, UTF-8 characters split at
// chunk boundaries, end-of-file state, descrambling and byte reads.
#include "foundation/text_file_reader.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "support/temp_root.h"

namespace wc {
namespace {

class TextFileReaderTest : public ::testing::Test {
protected:
    // Writes the bytes unchanged, in binary, into the temp root, which the reader reaches as "\\"
    // followed by the name.
    void Write(const std::string& content, const char* name = "f.txt") {
        std::ofstream(root_.path() / name, std::ios::binary) << content;
    }
    // Every character the reader delivers with wide reads.
    std::u16string ReadAllWide(int chunkSize, const Text& key = Text()) {
        TextFileReader reader(chunkSize);
        // Descrambling is turned on only when a key is given, and before the file is opened.
        if (!key.IsEmpty()) {
            reader.SetDescramble(true);
            reader.SetKey(key);
        }
        EXPECT_TRUE(reader.Open(u"\\f.txt"));
        std::u16string out;
        char16_t c;
        while (reader.ReadWideChar(c)) out += c;
        // The loop ends on the first failed read, and that failure must be end of file rather than
        // some other error.
        EXPECT_TRUE(reader.IsEof());
        return out;
    }
    test::TempRoot root_;
};

TEST_F(TextFileReaderTest, EncodingFromTheByteOrderMark) {
    const struct {
        std::string bytes;
        TextFileEncoding encoding;
        std::u16string chars;
    } cases[] = {
        {std::string("\xFF\xFE" "A\0\xE9\0\x3D\xD8\x00\xDE", 10), TextFileUtf16Le, u"A\u00e9\U0001F600"},
        {"\xEF\xBB\xBF" "a\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80", TextFileUtf8, u"a\u00e9\u20ac\U0001F600"},
        {"\xFE\xFF" "ab", TextFileAnsi, u"\u00fe\u00ffab"},
        {"caf\xE9", TextFileAnsi, u"caf\u00e9"},
        {"\xEF\xBB" "x", TextFileAnsi, u"\u00ef\u00bbx"},
        {std::string("\xFF\xFE" "A\0B", 5), TextFileUtf16Le, u"A"},  // odd length: last byte dropped
    };
    // Each case is checked twice: the encoding and mark flag just after Open, and the characters
    // through a second, fresh reader. Only the UTF-16 LE mark FF FE and the UTF-8 mark EF BB BF
    // are recognised; without one, each byte becomes the unit of the same value.
    for (const auto& c : cases) {
        Write(c.bytes);
        TextFileReader reader(500);
        ASSERT_TRUE(reader.Open(u"\\f.txt"));
        EXPECT_EQ(reader.Encoding(), c.encoding);
        EXPECT_EQ(reader.HasBom(), c.encoding != TextFileAnsi);
        EXPECT_EQ(ReadAllWide(500), c.chars);
    }
}

TEST_F(TextFileReaderTest, Utf8CharactersSplitAtAnyChunkBoundary) {
    // Two-byte characters with lead bytes D0 to DF, three- and four-byte ones.
    const std::string text = "a\xD0\x96\xDF\xBF" "b\xE2\x82\xAC\xF0\x9F\x98\x80" "c\xC3\xA9\xED\x9F\xBF\xF4\x8F\xBF\xBF";
    const std::u16string expected = u"a\u0416\u07ffb\u20ac\U0001F600c\u00e9\ud7ff\U0010FFFF";
    Write("\xEF\xBB\xBF" + text + text);
    // Every chunk size from 1 to 12 must give the same characters. This covers every split of a
    // two-, three- or four-byte sequence across chunks, with the mark taking the first bytes.
    for (int chunk = 1; chunk <= 12; ++chunk) EXPECT_EQ(ReadAllWide(chunk), expected + expected) << chunk;
}

TEST_F(TextFileReaderTest, BadUtf8AtAChunkEndDoesNotEndTheFile) {
    // A stray continuation byte and a cut-off lead byte at the chunk's end
    // become U+FFFD; the rest of the file is still delivered.
    Write("\xEF\xBB\xBF" "ab\x80" "cdef");
    EXPECT_EQ(ReadAllWide(3), u"ab\uFFFDcdef");
    Write("\xEF\xBB\xBF" "abc\xE2");
    std::u16string tail = ReadAllWide(4);
    EXPECT_EQ(tail.substr(0, 3), u"abc");
    EXPECT_EQ(tail.size(), 4u);
}

TEST_F(TextFileReaderTest, EndOfFileState) {
    Write("");
    TextFileReader empty(10);
    ASSERT_TRUE(empty.Open(u"\\f.txt"));
    EXPECT_EQ(empty.Encoding(), TextFileAnsi);
    // An empty file opens as ANSI and is not at end of file until a read has failed; further reads
    // keep failing.
    EXPECT_FALSE(empty.IsEof());
    char16_t c;
    EXPECT_FALSE(empty.ReadWideChar(c));
    EXPECT_TRUE(empty.IsEof());
    EXPECT_FALSE(empty.ReadWideChar(c));

    Write("abcdef");
    TextFileReader reader(4);
    ASSERT_TRUE(reader.Open(u"\\f.txt"));
    ASSERT_TRUE(reader.ReadWideChar(c));
    EXPECT_FALSE(reader.IsEof());  // a full chunk of 4
    for (int i = 0; i < 4; ++i) ASSERT_TRUE(reader.ReadWideChar(c));
    EXPECT_TRUE(reader.IsEof());  // the short second chunk reached the end
    // IsEof already holds while the last byte is still unread, so callers must keep reading until
    // ReadWideChar fails.
    ASSERT_TRUE(reader.ReadWideChar(c));
    EXPECT_EQ(c, u'f');
    EXPECT_FALSE(reader.ReadWideChar(c));
    EXPECT_TRUE(reader.Close());
    // Close succeeds once. Afterwards the reader is neither at end of file nor readable, and a
    // second Close fails.
    EXPECT_FALSE(reader.IsEof());
    EXPECT_FALSE(reader.Close());
    EXPECT_FALSE(reader.ReadWideChar(c));
}

TEST_F(TextFileReaderTest, Descrambling) {
    // Key "\x01\x02": odd characters lose 1, even ones 2, wrapping around.
    Write(std::string("\x42\x44\x00\x01\x43", 5));
    Text key(u"\x01\x02");
    // Wide reads wrap at 16 bits: 0x00 less 1 and 0x01 less 2 both give 0xFFFF. The key restarts
    // after two characters, so the fifth byte loses 1.
    EXPECT_EQ(ReadAllWide(2, key), std::u16string(u"\x41\x42\xFFFF\xFFFF\x42"));

    TextFileReader bytes(2);
    bytes.SetDescramble(true);
    bytes.SetKey(Text(u"\x0101\x0102"));  // only the low bytes count
    ASSERT_TRUE(bytes.Open(u"\\f.txt"));
    std::string out;
    std::uint8_t b;
    while (bytes.ReadByteChar(b)) out += static_cast<char>(b);
    // Byte reads wrap at 8 bits, so the same two bytes give 0xFF.
    EXPECT_EQ(out, std::string("\x41\x42\xFF\xFF\x42", 5));

    // The key position runs on across both read operations.
    TextFileReader mixed(500);
    mixed.SetDescramble(true);
    mixed.SetKey(key);
    ASSERT_TRUE(mixed.Open(u"\\f.txt"));
    char16_t c;
    ASSERT_TRUE(mixed.ReadByteChar(b));
    ASSERT_TRUE(mixed.ReadWideChar(c));
    // The byte read uses key unit 1 and the wide read uses key unit 2, so 0x44 less 2 gives 0x42.
    EXPECT_EQ(b, 0x41);
    EXPECT_EQ(c, u'\x42');
}

TEST_F(TextFileReaderTest, ByteReads) {
    Write(std::string("\xEF\xBB\xBF" "a\0b", 6));
    TextFileReader reader(2);
    // OpenAnsi reads the file as ANSI whatever its first bytes, so the UTF-8 mark comes through as
    // three characters.
    ASSERT_TRUE(reader.OpenAnsi(u"\\f.txt"));
    EXPECT_EQ(reader.Encoding(), TextFileAnsi);
    Text out(u"stale");
    // When zero characters are requested, the output is emptied rather than left with its old
    // content, and 0 is returned.
    EXPECT_EQ(reader.ReadChars(0, out), 0);
    EXPECT_TRUE(out.IsEmpty());
    EXPECT_EQ(reader.ReadChars(4, out), 4);
    EXPECT_EQ(out, Text(u"\u00ef\u00bb\u00bf" "a"));
    // Near the end, fewer characters than asked for are returned, an embedded zero byte included;
    // at the end, 0 is returned.
    EXPECT_EQ(reader.ReadChars(10, out), 2);
    EXPECT_EQ(out, Text(u"\0b", 2));
    EXPECT_EQ(reader.ReadChars(10, out), 0);
}

TEST_F(TextFileReaderTest, OpeningFailsAndReopeningStartsAfresh) {
    TextFileReader reader(4);
    // A failed Open leaves nothing to read.
    EXPECT_FALSE(reader.Open(u"\\missing.txt"));
    char16_t c;
    EXPECT_FALSE(reader.ReadWideChar(c));
    Write("first", "one.txt");
    Write("xy", "two.txt");
    ASSERT_TRUE(reader.Open(u"\\one.txt"));
    ASSERT_TRUE(reader.ReadWideChar(c));
    // Opening while another file is open drops that file and its buffered chunk, so only the
    // second file's characters follow.
    ASSERT_TRUE(reader.Open(u"\\two.txt"));
    std::u16string rest;
    while (reader.ReadWideChar(c)) rest += c;
    EXPECT_EQ(rest, u"xy");
}

}  // namespace
}  // namespace wc
