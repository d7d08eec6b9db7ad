// Actions 99, 100, 102, 104, 444 and 445: the FILE(n) streams and whole
// files in the three encodings, on a temporary device root.
#include <algorithm>

#include "support/extreme_numbers.h"
#include "support/peak_resident.h"
#include "system_action_fixture.h"

namespace wc {
namespace {

// TearDown closes and clears every FILE(n) stream still open in the interpreter state, so no
// handle outlives the test even when an assertion fails halfway.
class FileStreamActionsTest : public test::SystemActionTest {
protected:
    void TearDown() override {
        for (std::FILE*& stream : state_.Files) {
            if (stream) std::fclose(stream);
            stream = nullptr;
        }
    }
    // As these tests use them, mode "1" reads, "2" writes, "3" appends and "4" is refused;
    // encoding "1" is UTF-16LE with FF FE, "2" and "7" single-byte and "3" UTF-8.
    void Open(const Text& slot, const Text& path, const Text& mode, const Text& encoding) {
        Do(99, {slot, path, mode, encoding});
    }
    // Every read takes FILE(1) into VAR(1); an empty count reads up to the delimiter, and escape
    // "1" stores control characters, quotes and "<" as <n> codes.
    void Read(const Text& count, const Text& delimiter, const Text& escape = u"0") {
        Do(100, {u"FILE(1)", u"VAR(1)", count, delimiter, escape});
    }
};

TEST_F(FileStreamActionsTest, SlotPiecesOutsideOneToTenAreRefused) {
    struct Case {
        const char16_t* slot;
        const char* id;
    } cases[] = {{u"FILE(0)", "1.391"}, {u"FILE(11)", "1.391"}, {u"3", "1.391"}, {u" FILE(3)", "1.391"}};
    for (const Case& c : cases) {
        Open(c.slot, u"\\a.txt", u"2", u"2");
        ExpectError(-510, c.id);
    }
    // Lowercase is accepted, and FILE(3) lands in Files[2] because the array is zero-based.
    Open(u"file(3)", u"\\a.txt", u"2", u"2");
    ExpectSuccess();
    EXPECT_NE(state_.Files[2], nullptr);
    DoWhole(104, u"FILE(3)");
    ExpectSuccess();
    // Closing an already closed slot fails with -511; a write names a bad slot with -510 and an
    // unopened one with -511, each with its own id.
    DoWhole(104, u"FILE(3)");
    ExpectError(-511, "1.404");
    Do(102, {u"FILE(12)", u"x", u""});
    ExpectError(-510, "1.399");
    Do(102, {u"FILE(2)", u"x", u""});
    ExpectError(-511, "1.400");
}

TEST_F(FileStreamActionsTest, WritesEachEncodingWithItsMarkAndSuffix) {
    struct Case {
        const char16_t* encoding;
        std::string bytes;
    } cases[] = {
        {u"1", std::string("\xFF\xFE" "x\0\r\0\n\0", 8)},
        {u"2", "x\r\n"},
        {u"7", "x\r\n"},
        {u"3", "x\r\n"},
    };
    // Mode "2" replaces the file each round; the "<13><10>" suffix becomes CR LF, two bytes per
    // unit in the UTF-16 case.
    for (const Case& c : cases) {
        Open(u"FILE(1)", u"\\Out\\w.txt", u"2", c.encoding);
        ExpectSuccess();
        Do(102, {u"FILE(1)", u"x", u"<13><10>"});
        ExpectSuccess();
        DoWhole(104, u"FILE(1)");
        EXPECT_EQ(Bytes(u"\\Out\\w.txt"), c.bytes) << Text(c.encoding).ToUtf8();
    }
    // Non-ASCII letters: kept in the path and, in UTF-8, in the data.
    Open(u"FILE(1)", u"\\Out\\ção.txt", u"2", u"3");
    // The fourth parameter "1" turns "<65>" into "A"; é goes out as its two UTF-8 bytes.
    Do(102, {u"FILE(1)", u"é<65>", u"", u"1"});
    DoWhole(104, u"FILE(1)");
    EXPECT_EQ(Bytes(u"\\Out\\ção.txt"), "\xC3\xA9" "A");
}

TEST_F(FileStreamActionsTest, ReadsUpToTheDelimiterAndReportsTheEnd) {
    // The last line has no delimiter; the third read at the end fails with 1.397 and empties
    // VAR(1).
    WriteBytes(u"\\d.txt", "a\r\nb");
    Open(u"FILE(1)", u"\\d.txt", u"1", u"2");
    Read(u"", u"<13><10>");
    ExpectSuccess();
    EXPECT_EQ(StoredText(u"VAR(1)"), u"a");
    Read(u"", u"<13><10>");
    ExpectSuccess();
    EXPECT_EQ(StoredText(u"VAR(1)"), u"b");
    Read(u"", u"<13><10>");
    ExpectError(-512, "1.397");
    EXPECT_EQ(StoredText(u"VAR(1)"), u"");

    // A file that ends with the delimiter: the next read finds nothing and
    // leaves the target as it was.
    WriteBytes(u"\\e.txt", "a;");
    Open(u"FILE(1)", u"\\e.txt", u"1", u"2");
    Read(u"", u";");
    EXPECT_EQ(StoredText(u"VAR(1)"), u"a");
    Read(u"", u";");
    ExpectError(-512, "1.398");
    EXPECT_EQ(StoredText(u"VAR(1)"), u"a");
}

TEST_F(FileStreamActionsTest, APartialDelimiterMatchStaysInTheText) {
    WriteBytes(u"\\p.txt", "x\r\ry\r\nz");
    Open(u"FILE(1)", u"\\p.txt", u"1", u"2");
    // Only the whole CR LF pair ends a read, so the two lone carriage returns before y stay in the
    // text.
    Read(u"", u"<13><10>", u"1");
    // The held-back carriage returns go in as they are, without escaping.
    EXPECT_EQ(StoredText(u"VAR(1)"), u"x\r\ry");
    Read(u"", u"<13><10>", u"1");
    EXPECT_EQ(StoredText(u"VAR(1)"), u"z");
}

TEST_F(FileStreamActionsTest, UnicodeFilesNeedTheirMark) {
    // After FF FE come a, tab, quote, "<" and é in UTF-16LE; the count 10 is more than the five
    // characters, so the whole rest is read.
    WriteBytes(u"\\u.txt", std::string("\xFF\xFE" "a\0\t\0\"\0<\0\xE9\0", 12));
    Open(u"FILE(1)", u"\\u.txt", u"1", u"1");
    ExpectSuccess();
    Read(u"10", u"", u"1");
    ExpectSuccess();
    EXPECT_EQ(StoredText(u"VAR(1)"), u"a<9><34><60>\u00e9");

    WriteBytes(u"\\n.txt", "ab");
    Open(u"FILE(1)", u"\\n.txt", u"1", u"1");
    // Encoding 1 on a file without FF FE fails and leaves the slot empty; an empty file opens, and
    // a count-0 read on it reports the end.
    ExpectError(-503, "1.393");
    EXPECT_EQ(state_.Files[0], nullptr);

    WriteBytes(u"\\empty.txt", "");
    Open(u"FILE(1)", u"\\empty.txt", u"1", u"1");
    ExpectSuccess();
    Read(u"0", u"");
    ExpectError(-512, "1.397");
}

TEST_F(FileStreamActionsTest, CountModeAndUtf8Mark) {
    // The UTF-8 mark is skipped, and counts are characters: "2" reads é and t, three bytes, and
    // "5" returns only the é that is left.
    WriteBytes(u"\\m.txt", "\xEF\xBB\xBF" "\xC3\xA9t\xC3\xA9");
    Open(u"FILE(1)", u"\\m.txt", u"1", u"3");
    // On a file with data left, a count of 0 succeeds with an empty text instead of reporting the
    // end.
    Read(u"0", u"");
    ExpectSuccess();
    EXPECT_EQ(StoredText(u"VAR(1)"), u"");
    Read(u"2", u"");
    EXPECT_EQ(StoredText(u"VAR(1)"), u"\u00e9t");
    Read(u"5", u"");
    EXPECT_EQ(StoredText(u"VAR(1)"), u"\u00e9");

    WriteBytes(u"\\plain.txt", "abc");
    // A UTF-8 file without the mark is read from its first byte.
    Open(u"FILE(1)", u"\\plain.txt", u"1", u"3");
    Read(u"3", u"");
    EXPECT_EQ(StoredText(u"VAR(1)"), u"abc");
}

// Counts a typo gives read what the file holds and take no buffer of their
// size; a long UTF-8 read comes in pieces that meet inside a character.
TEST_F(FileStreamActionsTest, CountsReadNoMoreThanTheFileHolds) {
    // é and a alternate, so the file holds 80000 characters in 120000 bytes after the mark.
    std::string utf8 = "\xEF\xBB\xBF";
    std::u16string text;
    for (int i = 0; i < 80000; ++i) {
        utf8 += i % 2 ? "a" : "\xC3\xA9";
        text += i % 2 ? u'a' : u'\u00e9';
    }
    WriteBytes(u"\\u8.txt", utf8);
    std::string ansi(70000, 'b');
    WriteBytes(u"\\ansi.txt", ansi);
    std::string utf16 = "\xFF\xFE";
    for (int i = 0; i < 70000; ++i) utf16 += std::string("c\0", 2);
    WriteBytes(u"\\u16.txt", utf16);
    struct File {
        const char16_t* path;
        const char16_t* encoding;
        Text whole;
    } files[] = {
        {u"\\u8.txt", u"3", Text(text)},
        {u"\\ansi.txt", u"2", Text(std::u16string(70000, u'b'))},
        {u"\\u16.txt", u"1", Text(std::u16string(70000, u'c'))},
    };
    for (const File& file : files) {
        for (const test::ExtremeNumber& number : test::ExtremeNumbers()) {
            Open(u"FILE(1)", file.path, u"1", file.encoding);
            test::PeakResidentRise rise;
            Read(Text::FromUtf8(number.text), u"");
            // Counts are clamped to 0..file length for the expected text: a negative count reads
            // nothing and a huge one reads the whole file.
            const long long count = std::clamp<long long>(number.value, 0, file.whole.GetLength());
            EXPECT_EQ(StoredText(u"VAR(1)"), file.whole.Left(static_cast<int>(count))) << number.text;
            // When the peak can be measured, the read must add under 64 MiB, so no buffer is sized
            // from the count itself.
            if (rise.Ready()) {
                EXPECT_LT(rise.Bytes(), 64u << 20) << number.text;
            }
        }
    }
    // A count that ends inside the pieces reads exactly that many characters.
    Open(u"FILE(1)", u"\\u8.txt", u"1", u"3");
    Read(u"65537", u"");
    EXPECT_EQ(StoredText(u"VAR(1)"), Text(text.substr(0, 65537)));
    // The next read goes on right after character 65537, so nothing is lost or repeated where the
    // pieces met.
    Read(u"10", u"");
    EXPECT_EQ(StoredText(u"VAR(1)"), Text(text.substr(65537, 10)));
}

TEST_F(FileStreamActionsTest, AppendMarksOnlyANewUnicodeFile) {
    // Appending to a missing file creates it with FF FE; appending to an existing empty file
    // writes the bare "a" without the mark.
    Open(u"FILE(1)", u"\\new.txt", u"3", u"1");
    Do(102, {u"FILE(1)", u"a", u""});
    DoWhole(104, u"FILE(1)");
    EXPECT_EQ(Bytes(u"\\new.txt"), std::string("\xFF\xFE" "a\0", 4));
    WriteBytes(u"\\old.txt", "");
    Open(u"FILE(1)", u"\\old.txt", u"3", u"1");
    Do(102, {u"FILE(1)", u"a", u""});
    DoWhole(104, u"FILE(1)");
    EXPECT_EQ(Bytes(u"\\old.txt"), std::string("a\0", 2));
}

TEST_F(FileStreamActionsTest, OpenCreatesOnlyTheLastFolderLevel) {
    // Only \Data exists, so Out is the one missing level and is created; \None\Out would need two
    // levels and fails.
    std::filesystem::create_directories(Host(u"\\Data"));
    Open(u"FILE(1)", u"\\Data\\Out\\log.txt", u"2", u"2");
    ExpectSuccess();
    EXPECT_TRUE(std::filesystem::is_directory(Host(u"\\Data\\Out")));
    Open(u"FILE(2)", u"\\None\\Out\\log.txt", u"2", u"2");
    ExpectError(-503, "1.392");
    Open(u"FILE(2)", u"\\x.txt", u"4", u"2");
    ExpectError(-503, "1.392");
    // A write to a stream opened for reading is a short write.
    Open(u"FILE(1)", u"\\Data\\Out\\log.txt", u"1", u"2");
    Do(102, {u"FILE(1)", u"x", u""});
    ExpectError(-508, "1.402");
}

TEST_F(FileStreamActionsTest, WholeFilesRoundTrip) {
    struct Case {
        const char16_t* encoding;
        std::string bytes;
    } cases[] = {
        {u"1", std::string("\xFF\xFE" "x\0\t\0", 6)},
        {u"2", "x\t"},
        {u"3", "x\t"},
    };
    for (const Case& c : cases) {
        // Action 445 writes a whole file, its last parameter "1" turning <9> into a tab, and
        // action 444 with "1" escapes it back; the one missing folder \W is created.
        Do(445, {u"\\W\\f.txt", u"x<9>", c.encoding, u"1"});
        ExpectSuccess();
        EXPECT_EQ(Bytes(u"\\W\\f.txt"), c.bytes);
        Do(444, {u"\\W\\f.txt", u"VAR(2)", c.encoding, u"1"});
        ExpectSuccess();
        EXPECT_EQ(StoredText(u"VAR(2)"), u"x<9>");
    }
    WriteBytes(u"\\W\\bom.txt", "\xEF\xBB\xBF" "\xC3\xA9");
    // A UTF-8 file with its mark reads as é, while reading it as encoding 1 fails; a missing file
    // and a path with two missing folders each get their own id.
    Do(444, {u"\\W\\bom.txt", u"VAR(2)", u"3", u"0"});
    EXPECT_EQ(StoredText(u"VAR(2)"), u"\u00e9");
    Do(444, {u"\\W\\bom.txt", u"VAR(2)", u"1", u"0"});
    ExpectError(-503, "1.1539");
    Do(444, {u"\\W\\missing.txt", u"VAR(2)", u"1", u"0"});
    ExpectError(-503, "1.1538");
    Do(445, {u"\\No\\Such\\f.txt", u"x", u"2", u"0"});
    ExpectError(-503, "1.1541");
}

}  // namespace
}  // namespace wc
