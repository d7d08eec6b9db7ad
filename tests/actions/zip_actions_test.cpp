// Actions 267, 268 and 269: archives built, listed and extracted on a
// temporary device root, checked by `unzip -t`; entries that would leave
// their folder are refused.
#include <zip.h>

#include <cstdlib>
#include <cstring>

#include "system_action_fixture.h"

namespace wc {
namespace {

// Each test starts from three input files under \In: two with mixed-case names and one binary
// file.
class ZipActionsTest : public test::SystemActionTest {
protected:
    void SetUp() override {
        test::SystemActionTest::SetUp();
        WriteBytes(u"\\In\\one.txt", "first");
        WriteBytes(u"\\In\\Two.TXT", "second");
        // The explicit length 3 keeps the NUL bytes, which a plain string literal would stop at.
        WriteBytes(u"\\In\\three.bin", std::string("\0\1\2", 3));
    }
    bool UnzipTest(const Text& archive) {
        // unzip -tqq checks every entry's CRC quietly, and its output is thrown away. The quotes
        // keep the host path whole, and a zero status means the archive tested clean.
        std::string command = "unzip -tqq '" + Host(archive).string() + "' >/dev/null 2>&1";
        return std::system(command.c_str()) == 0;
    }
    // An archive written by libzip itself, with entries of any name.
    void MakeArchive(const Text& devicePath, std::initializer_list<std::pair<const char*, const char*>> entries) {
        int error = 0;
        zip_t* archive = zip_open(Host(devicePath).c_str(), ZIP_CREATE | ZIP_TRUNCATE, &error);
        ASSERT_NE(archive, nullptr);
        for (const auto& [name, data] : entries) {
            // A name ending in '/' becomes a folder entry. Names must be non-empty, since the last
            // character is read at strlen - 1.
            if (name[std::strlen(name) - 1] == '/') {
                zip_dir_add(archive, name, 0);
            } else {
                // With freep 0, libzip reads the data only when the archive is closed, so each
                // entry's data must live until zip_close; string literals do.
                zip_source_t* source = zip_source_buffer(archive, data, std::strlen(data), 0);
                zip_file_add(archive, name, source, 0);
            }
        }
        // zip_close writes the archive, and the ASSERT leaves only this helper on failure.
        ASSERT_EQ(zip_close(archive), 0);
    }
};

TEST_F(ZipActionsTest, AddListAndExtractRoundTrip) {
    // The paths to add are separated by carriage returns.
    Do(267, {u"\\a.zip", u"\\In\\one.txt\r\\In\\Two.TXT"});
    ExpectSuccess();
    EXPECT_TRUE(UnzipTest(u"\\a.zip"));
    // Adding to an existing archive keeps its entries.
    Do(267, {u"\\a.zip", u"\\In\\three.bin\r"});
    ExpectSuccess();
    EXPECT_TRUE(UnzipTest(u"\\a.zip"));
    EXPECT_FALSE(std::filesystem::exists(Host(u"\\a.zip.TMP")));

    // The entry names go to VAR(1), joined by the separator given as the fourth argument, and the
    // entry count goes to VAR(2).
    Do(269, {u"\\a.zip", u"VAR(1)", u"VAR(2)", u"<59>"});
    ExpectSuccess();
    EXPECT_EQ(StoredText(u"VAR(1)"), u"one.txt;Two.TXT;three.bin");
    EXPECT_EQ(StoredText(u"VAR(2)"), u"3");

    // An empty name with a number picks an entry by position: 2 is Two.TXT here.
    Do(268, {u"\\a.zip", u"2", u"", u"\\second.txt"});
    ExpectSuccess();
    EXPECT_EQ(Bytes(u"\\second.txt"), "second");
    // Mode 0 with a name matches it regardless of case.
    Do(268, {u"\\a.zip", u"0", u"ONE.TXT", u"\\first.txt"});
    ExpectSuccess();
    EXPECT_EQ(Bytes(u"\\first.txt"), "first");
    Do(268, {u"\\a.zip", u"0", u"none.txt", u"\\x.txt"});
    ExpectError(-509, "1.1117");
    // Extracting into a folder that does not exist fails with -507.
    Do(268, {u"\\a.zip", u"1", u"", u"\\NoFolder\\x.txt"});
    ExpectError(-507, "1.1118");
    std::filesystem::create_directories(Host(u"\\All"));
    // Mode 0 with an empty name extracts every entry into the folder.
    Do(268, {u"\\a.zip", u"0", u"", u"\\All"});
    ExpectSuccess();
    EXPECT_EQ(Bytes(u"\\All\\three.bin"), std::string("\0\1\2", 3));

    // A file added again replaces its entry instead of adding a second one.
    WriteBytes(u"\\In\\one.txt", "changed");
    Do(267, {u"\\a.zip", u"\\In\\one.txt"});
    ExpectSuccess();
    Do(269, {u"\\a.zip", u"VAR(1)", u"VAR(2)", u";"});
    // The count stays 3, so the re-added one.txt replaced its entry.
    EXPECT_EQ(StoredText(u"VAR(2)"), u"3");
    Do(268, {u"\\a.zip", u"0", u"one.txt", u"\\first.txt"});
    EXPECT_EQ(Bytes(u"\\first.txt"), "changed");
}

TEST_F(ZipActionsTest, FailuresLeaveTheArchiveWhole) {
    // An empty path list still makes an archive, one with zero entries.
    Do(267, {u"\\b.zip", u""});
    ExpectSuccess();
    Do(269, {u"\\b.zip", u"VAR(1)", u"VAR(2)", u""});
    EXPECT_EQ(StoredText(u"VAR(2)"), u"0");
    Do(267, {u"\\b.zip", u"\\In\\one.txt"});
    // Snapshot of the archive, to prove the failing add below leaves it byte for byte the same.
    std::string before = Bytes(u"\\b.zip");
    // A line feed after each carriage return makes the next path unknown.
    Do(267, {u"\\b.zip", u"\\In\\Two.TXT\r\n\\In\\three.bin"});
    ExpectError(-508, "1.1113");
    EXPECT_EQ(Bytes(u"\\b.zip"), before);
    EXPECT_FALSE(std::filesystem::exists(Host(u"\\b.zip.TMP")));
    // A missing archive gives -503, with a different message code for listing and for extracting.
    Do(269, {u"\\missing.zip", u"VAR(1)", u"VAR(2)", u""});
    ExpectError(-503, "1.1119");
    Do(268, {u"\\missing.zip", u"1", u"", u"\\x"});
    ExpectError(-503, "1.1116");
}

TEST_F(ZipActionsTest, FolderEntriesAreKeptWhenFilesAreAdded) {
    // The archive is built directly so that it holds a folder entry.
    MakeArchive(u"\\d.zip", {{"docs/", ""}, {"docs/readme.txt", "hello"}});
    Do(267, {u"\\d.zip", u"\\In\\one.txt"});
    ExpectSuccess();
    EXPECT_TRUE(UnzipTest(u"\\d.zip"));
    Do(269, {u"\\d.zip", u"VAR(1)", u"VAR(2)", u";"});
    EXPECT_EQ(StoredText(u"VAR(1)"), u"docs/;docs/readme.txt;one.txt");
    // Every file lands in the target folder itself; the folder entry is
    // made under the program folder.
    std::filesystem::create_directories(Host(u"\\Flat"));
    Do(268, {u"\\d.zip", u"0", u"", u"\\Flat\\"});
    ExpectSuccess();
    EXPECT_EQ(Bytes(u"\\Flat\\readme.txt"), "hello");
    EXPECT_TRUE(std::filesystem::is_directory(Host(u"\\docs")));
}

TEST_F(ZipActionsTest, EntriesThatWouldLeaveTheirFolderAreRefused) {
    // The names escape in different ways: a parent step, an absolute path, nested parents, a
    // backslash parent, and a parent folder entry.
    const char* names[] = {"../x", "/abs/x", "a/../../x", "..\\x", "../up/"};
    std::filesystem::create_directories(Host(u"\\Inside\\Target"));
    for (const char* name : names) {
        // ZIP_TRUNCATE rebuilds the archive with only the current name.
        MakeArchive(u"\\evil.zip", {{name, "bad"}});
        Do(268, {u"\\evil.zip", u"0", u"", u"\\Inside\\Target"});
        ExpectError(-507, "1.1118");
        // Extracting to a named file is refused the same way as extracting to a folder.
        Do(268, {u"\\evil.zip", u"1", u"", u"\\Inside\\Target\\one"});
        ExpectError(-507, "1.1118");
    }
    std::size_t files = 0;
    // No regular file may appear anywhere under \Inside, whatever folder an escape aimed at.
    for (auto& entry : std::filesystem::recursive_directory_iterator(Host(u"\\Inside"))) {
        files += entry.is_regular_file() ? 1 : 0;
    }
    EXPECT_EQ(files, 0u);
    EXPECT_FALSE(std::filesystem::exists(Host(u"\\x")));
    EXPECT_FALSE(std::filesystem::exists(Host(u"\\Inside\\x")));
    EXPECT_FALSE(std::filesystem::exists(Host(u"\\up")));
}

TEST_F(ZipActionsTest, ExtractionStopsAtTheSizeLimit) {
    MakeArchive(u"\\big.zip", {{"big.txt", "0123456789"}});
    // The 4-byte limit is below the 10-byte entry, so extraction is refused with -507 and no
    // partial file is left.
    state_.ReceivedSizeLimit = 4;
    Do(268, {u"\\big.zip", u"1", u"", u"\\big.txt"});
    ExpectError(-507, "1.1118");
    EXPECT_FALSE(std::filesystem::exists(Host(u"\\big.txt")));
}

}  // namespace
}  // namespace wc
