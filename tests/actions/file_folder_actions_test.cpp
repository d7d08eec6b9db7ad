// Actions 40, 209, 115, 129, 55, 56 and 400 on a temporary device root.
#include <unistd.h>

#include "system_action_fixture.h"

namespace wc {
namespace {

// Separates the pieces of a whole parameter string given to DoWhole; Copy and the INI list cases
// put it between source, destination, overwrite flag or file and list.
constexpr char16_t kSep = u'\x0002';

// Every test starts from the same tree on the temporary root: two files in \Data, one in \Data\Sub
// and one in \Data\Sub\Inner, so the recursive cases have two levels to find.
class FileFolderActionsTest : public test::SystemActionTest {
protected:
    void SetUp() override {
        test::SystemActionTest::SetUp();
        WriteBytes(u"\\Data\\a.txt", "A");
        WriteBytes(u"\\Data\\b.log", "B");
        WriteBytes(u"\\Data\\Sub\\c.txt", "C");
        WriteBytes(u"\\Data\\Sub\\Inner\\d.txt", "D");
    }
    // Overwrite "0" refuses to replace an existing destination file and "1" replaces it, as the
    // copy test shows.
    void Copy(const Text& source, const Text& destination, const Text& overwrite) {
        DoWhole(40, source + kSep + destination + kSep + overwrite);
    }
    // Action 209 stores the list in VAR(1) and the count in VAR(2); only the list is returned, so
    // callers read VAR(2) themselves.
    Text List(const Text& path, const Text& type, const Text& separator = u"") {
        Do(209, {path, type, u"VAR(1)", u"VAR(2)", separator});
        return StoredText(u"VAR(1)");
    }
};

TEST_F(FileFolderActionsTest, CopiesFilesPatternsAndTrees) {
    // A destination ending in a backslash is a folder, and the file keeps its name inside it.
    Copy(u"\\Data\\a.txt", u"\\Out\\", u"0");
    ExpectSuccess();
    EXPECT_EQ(Bytes(u"\\Out\\a.txt"), "A");
    Copy(u"\\Data\\b.log", u"\\Out\\a.txt", u"0");
    ExpectError(-501, "1.121");
    Copy(u"\\Data\\b.log", u"\\Out\\a.txt", u"1");
    ExpectSuccess();
    EXPECT_EQ(Bytes(u"\\Out\\a.txt"), "B");

    // A tree copied into a folder inside itself does not copy that folder.
    Copy(u"\\Data\\", u"\\Data\\Backup", u"0");
    ExpectSuccess();
    EXPECT_EQ(Bytes(u"\\Data\\Backup\\Sub\\Inner\\d.txt"), "D");
    // \Data\Backup holds the copied tree but no Backup of its own, so the destination was left out
    // of what was copied.
    EXPECT_FALSE(std::filesystem::exists(Host(u"\\Data\\Backup\\Backup")));

    // Only files matching the pattern arrive; repeating the copy without overwrite fails with
    // 1.123, not the single file's 1.121.
    Copy(u"\\Data\\*.txt", u"\\Pat", u"0");
    ExpectSuccess();
    EXPECT_EQ(Bytes(u"\\Pat\\a.txt"), "A");
    EXPECT_FALSE(std::filesystem::exists(Host(u"\\Pat\\b.log")));
    Copy(u"\\Data\\*.txt", u"\\Pat", u"0");
    ExpectError(-501, "1.123");

    // A pattern that matches nothing still succeeds and creates the destination folder.
    Copy(u"\\Nothing\\*.txt", u"\\Made", u"0");
    ExpectSuccess();
    EXPECT_TRUE(std::filesystem::is_directory(Host(u"\\Made")));
}

TEST_F(FileFolderActionsTest, ListsFilesAndFoldersByType) {
    // Type 2 lists top-level files only, with a carriage return when no separator is given; types
    // 1 and 9 recurse with paths relative to the searched folder; type 4 lists top-level folders
    // and type 3 all of them; "<13><10>" becomes CR LF.
    struct Case {
        const char16_t* path;
        const char16_t* type;
        const char16_t* separator;
        const char16_t* list;
        const char16_t* count;
    } cases[] = {
        {u"\\Data\\", u"2", u"", u"a.txt\rb.log", u"2"},
        {u"\\Data\\*.txt", u"1", u";", u"a.txt;Sub\\c.txt;Sub\\Inner\\d.txt", u"3"},
        {u"\\Data\\*", u"4", u";", u"Sub", u"1"},
        {u"\\Data\\*", u"3", u";", u"Sub;Sub\\Inner", u"2"},
        {u"\\Data\\*.none", u"1", u";", u"", u"0"},
        {u"\\Data\\*.txt", u"9", u"<13><10>", u"a.txt\r\nSub\\c.txt\r\nSub\\Inner\\d.txt", u"3"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(List(c.path, c.type, c.separator), c.list) << Text(c.path).ToUtf8() << " " << Text(c.type).ToUtf8();
        EXPECT_EQ(StoredText(u"VAR(2)"), c.count);
        ExpectSuccess();
    }
}

TEST_F(FileFolderActionsTest, PathTestsAndFolderPaths) {
    // The error record and VAR(3) are preset so the checks can show that action 115 writes only
    // "1" or "0" and touches neither the error nor the flag.
    error_.code = -7;
    stored_[u"VAR(3)"] = {u"text", true};
    Do(115, {u"\\Data\\*.txt", u"VAR(3)"});
    // The answer leaves the target's type flag as it was.
    EXPECT_EQ(stored_[u"VAR(3)"], (test::Stored{u"1", true}));
    EXPECT_EQ(error_.code, -7);
    stored_[u"VAR(3)"] = {u"5", false};
    Do(115, {u"\\Data\\*.doc", u"VAR(3)"});
    EXPECT_EQ(stored_[u"VAR(3)"], (test::Stored{u"0", false}));
    // The lookup ignores case, and an existing folder counts as found like a file.
    Do(115, {u"\\data\\SUB", u"VAR(3)"});
    EXPECT_EQ(StoredText(u"VAR(3)"), u"1");
    Do(115, {u"\\Data\\*.doc", u"VAR(3)"});
    EXPECT_EQ(StoredText(u"VAR(3)"), u"0");

    // Only \A exists, so one call of action 129 creates both B and C; a second call on the now
    // existing folder fails with -515.
    std::filesystem::create_directories(Host(u"\\A"));
    DoWhole(129, u"\\A\\B\\C");
    ExpectSuccess();
    EXPECT_TRUE(std::filesystem::is_directory(Host(u"\\A\\B\\C")));
    DoWhole(129, u"\\A\\B\\C");
    ExpectError(-515, "1.446");
}

TEST_F(FileFolderActionsTest, IniValuesOneOrAList) {
    // Without UnicodeFlag the INI is single-byte text with CRLF line ends; reads ignore the case
    // of section and key, and a missing key yields the fifth parameter as default.
    state_.UnicodeFlag = false;
    Do(55, {u"\\cfg.ini", u"Main", u"Key", u"Value"});
    ExpectSuccess();
    EXPECT_EQ(Bytes(u"\\cfg.ini"), "[Main]\r\nKey=Value\r\n");
    Do(56, {u"\\cfg.ini", u"MAIN", u"key", u"VAR(1)", u"none"});
    EXPECT_EQ(StoredText(u"VAR(1)"), u"Value");
    Do(56, {u"\\cfg.ini", u"Main", u"Other", u"VAR(1)", u""});
    EXPECT_EQ(StoredText(u"VAR(1)"), u"");

    // The list form stops at its first empty item.
    Text list = Text(u"S\x0005K1\x0005V1") + u"\x0004\x0004" + u"S\x0005K3\x0005V3";
    // Items are split by \x0004 and fields by \x0005; the empty item between the two \x0004 units
    // means S/K3 is never written, so its read below returns its default.
    DoWhole(55, Text(u"\\list.ini") + kSep + list);
    ExpectSuccess();
    // Each read item is section, key, target and default; K1 exists, so its default "-" is not
    // used.
    Text reads = Text(u"S\x0005K1\x0005VAR(5)\x0005-") + u"\x0004" + u"S\x0005K3\x0005VAR(6)\x0005missing";
    DoWhole(56, Text(u"\\list.ini") + kSep + reads);
    EXPECT_EQ(StoredText(u"VAR(5)"), u"V1");
    EXPECT_EQ(StoredText(u"VAR(6)"), u"missing");

    state_.UnicodeFlag = true;
    Do(55, {u"\\wide.ini", u"S", u"K", u"V"});
    // With UnicodeFlag set the file starts with FF FE and the text follows as UTF-16LE, so "[" is
    // followed by a zero byte.
    EXPECT_EQ(Bytes(u"\\wide.ini").substr(0, 4), std::string("\xFF\xFE[\0", 4));
}

TEST_F(FileFolderActionsTest, ShellCommandsStartProgramsWithoutAShell) {
    // A missing program gives -4 rather than the -50x codes of the file actions.
    Do(400, {u"\\NoSuchProgram.exe", u"", u"open"});
    ExpectError(-4, "1.1442");
    // A program is found without its ".exe" and started without waiting.
    std::filesystem::copy_file("/bin/true", Host(u"\\tool"));
    // The quotes and $HOME would be interpreted by a shell; the check is only that the start
    // succeeds.
    Do(400, {u"\\tool.exe", u"\"a $HOME b\"", u""});
    ExpectSuccess();
}

}  // namespace
}  // namespace wc
