/*
 * Checks that IniFile reads values from UTF-16 files with a byte-order mark and from one-byte
 * files. It also checks that WriteValue rewrites a file in its own encoding and keeps untouched
 * lines and their line ends byte for byte. The fixture writes and reads raw bytes in its own
 * temporary root, and the backslash-led names given to IniFile resolve into that same folder. A
 * read after a write sees the new value.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "foundation/ini_file.h"
#include "support/temp_root.h"

namespace wc {
namespace {

namespace fs = std::filesystem;

// Little-endian UTF-16 after the FF FE mark, low byte first, so u"A" becomes FF FE 41 00.
std::string Utf16File(std::u16string_view text) {
    std::string bytes("\xFF\xFE", 2);
    for (char16_t u : text) {
        bytes += static_cast<char>(u & 0xFF);
        bytes += static_cast<char>(u >> 8);
    }
    return bytes;
}

class Ini : public ::testing::Test {
protected:
    void Store(const std::string& name, const std::string& bytes) {
        // Binary streams, so the bytes and every \r and \n land exactly as given.
        std::ofstream(root_.path() / fs::u8path(name), std::ios::binary) << bytes;
    }
    std::string Load(const std::string& name) {
        std::ifstream in(root_.path() / fs::u8path(name), std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    // Names in the root folder, so a test can see that no temporary file is left.
    std::vector<std::string> Names() {
        std::vector<std::string> names;
        for (const auto& e : fs::directory_iterator(root_.path())) names.push_back(e.path().filename().string());
        return names;
    }
    IniFile Open(const char16_t* name) {
        IniFile ini;
        ini.SetFileName(name);
        return ini;
    }

    test::TempRoot root_;
};

// Mixes CRLF, a lone LF after [Sinc] and lone CRs. [WConfig] appears twice, and the sample has
// spaces around one =, trailing spaces in a value and a ;-prefixed line.
constexpr char16_t kSample[] =
    u"; client settings\r\n"
    u"[WConfig]\r\n"
    u"Terminal = 12\r\n"
    u"Key=abc  \r\n"
    u";Hidden=1\r\n"
    u"\r\n"
    u"[Sinc]\n"
    u"Port=5000\r"
    u"Server=host\r"
    u"[WConfig]\r\n"
    u"Later=second section\r\n";

TEST_F(Ini, ReadsValuesFromBothEncodings) {
    Store("u.ini", Utf16File(kSample));
    // The sample is ASCII, so the one-byte file holds the same characters as the UTF-16 one.
    Store("a.ini", Text(kSample).ToTruncatedBytes());
    // The upper-case name must still find a.ini.
    for (const char16_t* name : {u"\\u.ini", u"\\A.INI"}) {
        IniFile ini = Open(name);
        struct Case {
            const char16_t* section;
            const char16_t* key;
            const char16_t* expected;
        } cases[] = {
            {u"wconfig", u"terminal", u"12"},
            {u"WConfig", u" Terminal", u"default"},
            {u"WConfig", u"Key", u"abc  "},
            {u"WConfig", u";Hidden", u"1"},
            {u"Sinc", u"Port", u"5000"},
            {u"Sinc", u"Server", u"host"},
            {u"WConfig", u"Later", u"second section"},
            {u"Missing", u"Terminal", u"default"},
            {u"Sinc", u"Terminal", u"default"},
        };
        // Sections and keys match without regard to case, and spaces around = are dropped. A key
        // with a leading space is not found, a value keeps its trailing spaces, a ;-prefixed line
        // is an ordinary key, and a key in the later [WConfig] block is still found.
        for (const Case& c : cases) {
            EXPECT_EQ(ini.ReadValue(c.section, c.key, u"default"), Text(c.expected))
                << Text(name).ToUtf8() << " " << Text(c.key).ToUtf8();
        }
        // readUnicode reports the encoding found when reading: true only for the UTF-16 file.
        EXPECT_EQ(ini.readUnicode, Text(name) == Text(u"\\u.ini"));
    }
    IniFile missing = Open(u"\\nothing.ini");
    EXPECT_EQ(missing.ReadValue(u"WConfig", u"Terminal", u"7"), Text(u"7"));
}

TEST_F(Ini, RewritesKeepEncodingCommentsOrderAndLineEnds) {
    struct Case {
        const char* name;
        const char16_t* section;
        const char16_t* key;
        const char16_t* value;
        std::u16string expected;
    } cases[] = {
        {"ReplacesInFirstSection", u"wconfig", u"TERMINAL", u"99",
         u"; client settings\r\n[WConfig]\r\nTERMINAL=99\r\nKey=abc  \r\n;Hidden=1\r\n\r\n"
         u"[Sinc]\nPort=5000\rServer=host\r[WConfig]\r\nLater=second section\r\n"},
        {"AddsAfterTheSectionsBlankLines", u"WConfig", u"New", u"v",
         u"; client settings\r\n[WConfig]\r\nTerminal = 12\r\nKey=abc  \r\n;Hidden=1\r\n\r\n"
         u"New=v\r\n[Sinc]\nPort=5000\rServer=host\r[WConfig]\r\nLater=second section\r\n"},
        {"AddsAtTheEndOfTheLastSection", u"Sinc", u"Type", u"3",
         u"; client settings\r\n[WConfig]\r\nTerminal = 12\r\nKey=abc  \r\n;Hidden=1\r\n\r\n"
         u"[Sinc]\nPort=5000\rServer=host\rType=3\r\n[WConfig]\r\nLater=second section\r\n"},
        {"AppendsAMissingSection", u"Extra", u"A", u"\u00E9t\u00E9",
         std::u16string(kSample) + u"\r\n[Extra]\r\nA=\u00E9t\u00E9\r\n"},
    };
    // Each case starts from a fresh copy of the sample. A replaced line takes the caller's key
    // spelling and no spaces around =. A new key goes after the section's last line, blank lines
    // included, and ends in CRLF even among lone CRs. A missing section is appended after a blank
    // line.
    for (bool unicode : {true, false}) {
        for (const Case& c : cases) {
            const std::string original =
                unicode ? Utf16File(kSample) : Text(kSample).ToTruncatedBytes();
            Store("w.ini", original);
            IniFile ini = Open(u"\\w.ini");
            ini.writeUnicode = !unicode;  // the file's own encoding wins
            ASSERT_TRUE(ini.WriteValue(c.section, c.key, c.value)) << c.name;
            const std::string expected =
                unicode ? Utf16File(c.expected) : Text(c.expected).ToTruncatedBytes();
            EXPECT_EQ(Load("w.ini"), expected) << c.name << (unicode ? " UTF-16" : " 8-bit");
            EXPECT_EQ(ini.ReadValue(c.section, c.key, u"?"), Text(c.value)) << c.name;
            // No temporary file is left beside w.ini after the rewrite.
            EXPECT_EQ(Names(), std::vector<std::string>{"w.ini"}) << c.name;
        }
    }
}

// Every matching line in the section changes, each written with the caller's spelling.
TEST_F(Ini, DuplicateKeysInTheTargetSectionAllChange) {
    Store("d.ini", "[S]\r\nk=1\r\nK=2\r\nother=3\r\n");
    IniFile ini = Open(u"\\d.ini");
    ASSERT_TRUE(ini.WriteValue(u"S", u"k", u"9"));
    EXPECT_EQ(Load("d.ini"), "[S]\r\nk=9\r\nk=9\r\nother=3\r\n");
}

// A CRLF is added after the unterminated "a=1" before "b=2", so the old value still reads as 1.
TEST_F(Ini, ANewEntryNeverJoinsALastLineWithoutLineEnd) {
    Store("n.ini", "[S]\r\na=1");
    IniFile ini = Open(u"\\n.ini");
    ASSERT_TRUE(ini.WriteValue(u"S", u"b", u"2"));
    EXPECT_EQ(Load("n.ini"), "[S]\r\na=1\r\nb=2\r\n");
    EXPECT_EQ(ini.ReadValue(u"S", u"a", u""), Text(u"1"));
}

// A UTF-16 file cut off after an odd byte: the stray byte is no character,
// so a value written after it must land on whole units and read back.
TEST_F(Ini, AStrayOddByteAtTheEndOfAUtf16FileIsDropped) {
    // Appends one byte after whole units; the rewritten file keeps no trace of it.
    Store("odd.ini", Utf16File(u"[S]\r\na=1") + std::string("\x41", 1));
    IniFile ini = Open(u"\\odd.ini");
    EXPECT_EQ(ini.ReadValue(u"S", u"a", u""), Text(u"1"));
    ASSERT_TRUE(ini.WriteValue(u"S", u"b", u"2"));
    EXPECT_EQ(Load("odd.ini"), Utf16File(u"[S]\r\na=1\r\nb=2\r\n"));
    EXPECT_EQ(ini.ReadValue(u"S", u"b", u""), Text(u"2"));
    EXPECT_EQ(ini.ReadValue(u"S", u"a", u""), Text(u"1"));
}

// One-byte files are read through the ANSI code page; lines the rewrite does
// not touch keep their bytes, and new values are written through the code
// page too, so they read back as written.
TEST_F(Ini, OneByteFilesKeepTheirCodePage) {
    // The 0x80 in the value reads as U+20AC, and the same byte comes back when that character is
    // written. The comment line's bytes stay as they were.
    Store("p.ini", "; pre\x80o \x81\r\n[S]\r\nprice=5\x80\r\n");
    IniFile ini = Open(u"\\p.ini");
    EXPECT_EQ(ini.ReadValue(u"S", u"price", u""), Text(u"5\u20AC"));
    ASSERT_TRUE(ini.WriteValue(u"S", u"name", u"caf\u00E9 \u20AC"));
    EXPECT_EQ(Load("p.ini"), "; pre\x80o \x81\r\n[S]\r\nprice=5\x80\r\nname=caf\xE9 \x80\r\n");
    EXPECT_EQ(ini.ReadValue(u"S", u"name", u""), Text(u"caf\u00E9 \u20AC"));
}

// A missing file is created with just the section header and the entry, each ending in CRLF.
// writeUnicode chooses UTF-16 with its mark; left unset, the file is one-byte.
TEST_F(Ini, CreatesMissingFilesInTheChosenEncoding) {
    IniFile wide = Open(u"\\new-u.ini");
    wide.writeUnicode = true;
    ASSERT_TRUE(wide.WriteValue(u"WConfig", u"Encoding", u"Unicode"));
    EXPECT_EQ(Load("new-u.ini"), Utf16File(u"[WConfig]\r\nEncoding=Unicode\r\n"));

    IniFile narrow = Open(u"\\new-a.ini");
    ASSERT_TRUE(narrow.WriteValue(u"WConfig", u"Encoding", u"ANSI"));
    EXPECT_EQ(Load("new-a.ini"), "[WConfig]\r\nEncoding=ANSI\r\n");
}

// Backslash-separated names with non-Latin folders and files reach the path the file system shows,
// and the key lookup still ignores case.
TEST_F(Ini, PathsWithNonLatinCharacters) {
    fs::create_directories(root_.path() / fs::u8path("Configuração"));
    IniFile ini = Open(u"\\Configuração\\\u65E5\u672C.ini");
    ini.writeUnicode = true;
    ASSERT_TRUE(ini.WriteValue(u"\u0421\u0435\u043A\u0446\u0438\u044F", u"Key", u"\u5024"));
    EXPECT_TRUE(fs::exists(root_.path() / fs::u8path("Configuração/日本.ini")));
    EXPECT_EQ(ini.ReadValue(u"\u0421\u0435\u043A\u0446\u0438\u044F", u"key", u""), Text(u"\u5024"));
}

TEST_F(Ini, FailuresChangeNothing) {
    // A folder where the file should be cannot be read, and is not replaced.
    fs::create_directories(root_.path() / "folder.ini");
    IniFile blocked = Open(u"\\folder.ini");
    EXPECT_FALSE(blocked.WriteValue(u"S", u"k", u"v"));
    EXPECT_TRUE(fs::is_directory(root_.path() / "folder.ini"));

    // A file in a folder that does not exist cannot be created.
    IniFile nowhere = Open(u"\\NoFolder\\x.ini");
    // Creating fails when the folder is missing, and reading the absent file then gives the
    // default.
    EXPECT_FALSE(nowhere.WriteValue(u"S", u"k", u"v"));
    EXPECT_EQ(nowhere.ReadValue(u"S", u"k", u"d"), Text(u"d"));
}

}  // namespace
}  // namespace wc
