// Placing received files by their function files, without a connection.
#include <gtest/gtest.h>

#include "sync_link_fixture.h"

namespace wc::link {
namespace {

// Uses the link fixture's folder root. Each test lays out data files with their function files in
// "ToPDA/Temp" and lets the link place them.
class FunctionFilesTest : public SyncLinkTest {
protected:
    // The function file is the data file's name plus ".FUN", and its content is the letter that
    // says how to place the data.
    void Pair(const std::string& name, const std::string& data, const std::string& letter) {
        MakeFolder("ToPDA/Temp");
        WriteFile("ToPDA/Temp/" + name, data);
        WriteFile("ToPDA/Temp/" + name + ".FUN", letter);
    }
    // Runs the placing over the "Temp" subfolder and returns the link's code, where 0 is success.
    // An empty target leaves each file's own name to decide the place.
    int Process(const Text& target = Text()) { return MakeLink()->ProcessFunctionFiles(u"Temp", target); }
};

// "A" appends the received data to the target and "R" replaces it. Both work when no target exists
// yet.
TEST_F(FunctionFilesTest, LettersPlaceTheirFiles) {
    struct Case {
        const char* name;
        std::string existing;  // "" = no target yet
        std::string letter;
        std::string data;
        std::string expected;
    } cases[] = {
        {"append", "old;", "A", "new;", "old;new;"},
        {"append to nothing", "", "A", "new;", "new;"},
        {"replace", "old;", "R", "new;", "new;"},
        {"replace nothing", "", "R", "new;", "new;"},
        // A UTF-16 text appended to another keeps one byte-order mark.
        {"byte-order mark", std::string("\xFF\xFE" "a\0", 4), "A", std::string("\xFF\xFE" "b\0", 4),
         std::string("\xFF\xFE" "a\0b\0", 6)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts without a target so one case's result cannot feed the next, and a case
        // with existing content writes it afresh.
        std::filesystem::remove(root_.path() / "ToPDA/D.TXT");
        if (!c.existing.empty()) WriteFile("ToPDA/D.TXT", c.existing);
        Pair("D.TXT", c.data, c.letter);
        EXPECT_EQ(Process(), 0);
        EXPECT_EQ(ReadFile("ToPDA/D.TXT"), c.expected);
        // After a successful placing, neither the data file nor its function file is left in the
        // temporary folder.
        EXPECT_FALSE(Exists("ToPDA/Temp/D.TXT"));
        EXPECT_FALSE(Exists("ToPDA/Temp/D.TXT.FUN"));
    }
}

// "C" keeps both files. D.TXT and D_1.TXT are taken, so the number tried next, 2, gives D_2.TXT,
// and the original is untouched.
TEST_F(FunctionFilesTest, KeepBothTakesTheFirstFreeNumber) {
    WriteFile("ToPDA/D.TXT", "0");
    WriteFile("ToPDA/D_1.TXT", "1");
    Pair("D.TXT", "2", "C");
    EXPECT_EQ(Process(), 0);
    EXPECT_EQ(ReadFile("ToPDA/D_2.TXT"), "2");
    EXPECT_EQ(ReadFile("ToPDA/D.TXT"), "0");
    // Without an extension the candidates end in ".".
    WriteFile("ToPDA/README", "0");
    Pair("README", "x", "C");
    EXPECT_EQ(Process(), 0);
    // README has no extension, so the first candidate is README_1 with a trailing dot.
    EXPECT_EQ(ReadFile("ToPDA/README_1."), "x");
}

// Only the file name has an extension: a dot in a folder of the program's
// path is no place to number the file at.
TEST_F(FunctionFilesTest, KeepBothNumbersTheFileNameInAFolderWithADot) {
    MakeFolder("W.Client/ToPDA/Temp");
    WriteFile("W.Client/ToPDA/DATA", "0");
    WriteFile("W.Client/ToPDA/D.TXT", "0");
    WriteFile("W.Client/ToPDA/Temp/DATA", "1");
    WriteFile("W.Client/ToPDA/Temp/DATA.FUN", "C");
    WriteFile("W.Client/ToPDA/Temp/D.TXT", "2");
    WriteFile("W.Client/ToPDA/Temp/D.TXT.FUN", "C");
    // The receive folder is given in the device's backslash form, rooted at the fixture root.
    settings_.receiveFolder = u"\\W.Client\\ToPDA";
    auto link = MakeLink();
    // LastError is printed only to explain a failing code.
    EXPECT_EQ(link->ProcessFunctionFiles(u"Temp", Text()), 0) << link->LastError().ToUtf8();
    EXPECT_EQ(ReadFile("W.Client/ToPDA/DATA_1."), "1");
    EXPECT_EQ(ReadFile("W.Client/ToPDA/D_1.TXT"), "2");
    EXPECT_EQ(ReadFile("W.Client/ToPDA/DATA"), "0");
}

// One call handles every pair in the folder.
TEST_F(FunctionFilesTest, ExplicitTargetAndSeveralPairs) {
    Pair("A.TXT", "a", "R");
    Pair("B.TXT", "b", "R");
    EXPECT_EQ(Process(), 0);
    EXPECT_EQ(ReadFile("ToPDA/A.TXT"), "a");
    EXPECT_EQ(ReadFile("ToPDA/B.TXT"), "b");
    Pair("C.TXT", "c", "R");
    MakeFolder("Elsewhere");
    // An explicit target names both the folder and the file, so C.TXT arrives as Named.txt in
    // Elsewhere.
    EXPECT_EQ(Process(u"\\Elsewhere\\Named.txt"), 0);
    EXPECT_EQ(ReadFile("Elsewhere/Named.txt"), "c");
}

// A letter no rule knows leaves its function file in place. The call still returns 0 and goes on
// to the other pair instead of meeting the same file again.
TEST_F(FunctionFilesTest, UnknownLetterIsLeftWithoutLooping) {
    Pair("ODD.TXT", "odd", "Z");
    Pair("PLAIN.TXT", "plain", "R");
    EXPECT_EQ(Process(), 0);
    EXPECT_TRUE(Exists("ToPDA/Temp/ODD.TXT.FUN"));
    EXPECT_EQ(ReadFile("ToPDA/PLAIN.TXT"), "plain");
}

// An empty function file stops the call with code 0, leaving its data file unplaced.
TEST_F(FunctionFilesTest, EmptyFunctionFileEndsTheCall) {
    Pair("E.TXT", "e", "");
    EXPECT_EQ(Process(), 0);
    EXPECT_TRUE(Exists("ToPDA/Temp/E.TXT"));
}

// A function file whose data file is gone fails with 21, and LastError starts with the renaming
// message.
TEST_F(FunctionFilesTest, MissingDataFileFailsWith21) {
    MakeFolder("ToPDA/Temp");
    WriteFile("ToPDA/Temp/GONE.TXT.FUN", "R");
    auto link = MakeLink();
    EXPECT_EQ(link->ProcessFunctionFiles(u"Temp", Text()), 21);
    EXPECT_TRUE(link->LastError().StartsWith(u"Error renaming temporary file to target file!\r\n"));
}

}  // namespace
}  // namespace wc::link
