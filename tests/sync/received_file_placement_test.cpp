// Placing received files by their names or by the project's rules, and the
// names from the server that must not choose where a file lands.
#include "sync/received_file_placement.h"

#include <gtest/gtest.h>

#include "sync_context_fixture.h"

namespace wc::test {
namespace {

// Place builds a fresh context from the fixture and returns MoveReceivedFiles' result. That result
// is false when any file could not be placed, even though the other files are still moved.
class ReceivedFilePlacementTest : public SyncContextTest {
protected:
    bool Place() {
        auto context = MakeContext();
        return MoveReceivedFiles(*context);
    }
};

TEST_F(ReceivedFilePlacementTest, NamesChooseTheProgramFolderOrOneOfItsFolders) {
    // "#01" sends a file to the program folder and "#Name#" sends it to that folder. Only the
    // first such prefix is taken, and a third "#" cuts off the rest of the name. A folder inside
    // ToPDA is passed over. Names with ".." and library names ending ".so" or ".so.1" are refused
    // and stay where they are.
    struct Case {
        const char* name;
        std::vector<std::string> received;  // under ToPDA
        std::vector<std::string> folders;   // made under the root first
        bool placed;
        std::vector<std::pair<std::string, std::string>> expected;  // path, content
        std::vector<std::string> stays;  // still under ToPDA
        std::string message;  // the start of the one message shown
    } cases[] = {
        {"program folder, replacing", {"#01Setup.cab"}, {}, true, {{"Setup.cab", "#01Setup.cab"}}, {}, ""},
        {"sub-folder", {"#Images#logo.bmp"}, {"Images"}, true, {{"Images/logo.bmp", "#Images#logo.bmp"}}, {}, ""},
        {"sub-folder missing", {"#Images#logo.bmp"}, {}, false, {}, {"#Images#logo.bmp"},
         "Error renaming file \"\\ToPDA\\#Images#logo.bmp\" to \"\\Images\\logo.bmp\"!"},
        {"first pass only", {"#01#X#y.txt"}, {"X"}, true, {{"#X#y.txt", "#01#X#y.txt"}}, {}, ""},
        {"third field cut", {"#Images#a.txt#b"}, {"Images"}, true, {{"Images/a.txt", "#Images#a.txt#b"}}, {}, ""},
        {"a folder is passed over", {}, {"ToPDA/#01dir.d"}, true, {}, {"#01dir.d"}, ""},
        {"parent folder refused", {"#..#evil.txt"}, {}, false, {}, {"#..#evil.txt"}, "Error renaming file"},
        {"library refused", {"#01libwcsound.so"}, {}, false, {}, {"#01libwcsound.so"}, "Error renaming file"},
        {"versioned library refused", {"#01libz.so.1"}, {}, false, {}, {"#01libz.so.1"}, "Error renaming file"},
        // A refused name stays and is named; the files after it are placed.
        {"a refused name holds back nothing", {"#01libwcsound.so", "#01Setup.cab"}, {}, false,
         {{"Setup.cab", "#01Setup.cab"}}, {"#01libwcsound.so"}, "Error renaming file \"\\ToPDA\\#01libwcsound.so\""},
        {"a refused folder holds back nothing", {"#..#evil.txt", "#Images#logo.bmp"}, {"Images"}, false,
         {{"Images/logo.bmp", "#Images#logo.bmp"}}, {"#..#evil.txt"}, "Error renaming file"},
        {"nothing received", {}, {}, true, {}, {}, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Every case starts from an empty ToPDA, no messages and a Setup.cab holding "old", so a
        // replaced Setup.cab shows by its content.
        std::filesystem::remove_all(root_.path() / "ToPDA");
        std::filesystem::create_directories(root_.path() / "ToPDA");
        messages.clear();
        WriteFile("Setup.cab", "old");
        for (const std::string& folder : c.folders) std::filesystem::create_directories(root_.path() / folder);
        // Each received file holds its own name, so the content read back tells which file landed
        // where.
        for (const std::string& name : c.received) WriteFile("ToPDA/" + name, name);

        EXPECT_EQ(Place(), c.placed);
        for (const auto& [path, content] : c.expected) EXPECT_EQ(ReadFile(path), content) << path;
        for (const std::string& name : c.stays) EXPECT_TRUE(Exists("ToPDA/" + name)) << name;
        if (c.message.empty()) {
            EXPECT_TRUE(messages.empty()) << ::testing::PrintToString(messages);
        } else {
            ASSERT_EQ(messages.size(), 1u);
            // Only the start of the one message shown is compared.
            EXPECT_EQ(messages[0].substr(0, c.message.size()), c.message);
        }
        // The folders are removed so they do not carry into the next case.
        for (const std::string& folder : c.folders) std::filesystem::remove_all(root_.path() / folder);
    }
}

TEST_F(ReceivedFilePlacementTest, ALinkedFolderDoesNotLeadOutOfTheProgramFolder) {
    // Images becomes a link to a folder beside the root. Placing through that link is refused,
    // nothing appears outside, and the file stays in ToPDA.
    std::filesystem::path outside = root_.path().parent_path() / (root_.path().filename().string() + "-outside");
    std::filesystem::create_directories(outside);
    std::filesystem::create_directory_symlink(outside, root_.path() / "Images");
    WriteFile("ToPDA/#Images#logo.bmp", "x");

    EXPECT_FALSE(Place());
    EXPECT_FALSE(std::filesystem::exists(outside / "logo.bmp"));
    EXPECT_TRUE(Exists("ToPDA/#Images#logo.bmp"));
    // The outside folder lies beside the root rather than in it, so it is removed here.
    std::filesystem::remove_all(outside);
}

TEST_F(ReceivedFilePlacementTest, RulesReplaceTheBuiltInNames) {
    std::filesystem::create_directories(root_.path() / "My Documents");
    // A rule maps a name prefix to a folder, and the prefix is cut off the name. img_2.jpg follows
    // the IMG_ rule, so case is ignored. With rules set, "#01Setup.cab" is no longer moved.
    app.ReceivedFiles.Set(u"IMG_", u"\\My Documents");
    app.ReceivedFiles.Set(u"DOC_", u"\\Docs\\");  // the folder does not exist
    WriteFile("ToPDA/IMG_1.jpg", "one");
    WriteFile("ToPDA/img_2.jpg", "two");
    WriteFile("ToPDA/#01Setup.cab", "stays");

    EXPECT_TRUE(Place());
    EXPECT_EQ(ReadFile("My Documents/1.jpg"), "one");
    EXPECT_EQ(ReadFile("My Documents/2.jpg"), "two");
    EXPECT_TRUE(Exists("ToPDA/#01Setup.cab"));

    // This run sees only DOC_a.txt, whose rule leads to a folder that does not exist. It fails
    // with one message naming "\Docs\a.txt".
    WriteFile("ToPDA/DOC_a.txt", "a");
    EXPECT_FALSE(Place());
    ASSERT_EQ(messages.size(), 1u);
    const std::string expected = "Error renaming file \"\\ToPDA\\DOC_a.txt\" to \"\\Docs\\a.txt\"!";
    EXPECT_EQ(messages[0].substr(0, expected.size()), expected);
}

}  // namespace
}  // namespace wc::test
