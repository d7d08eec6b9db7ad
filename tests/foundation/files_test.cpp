/*
 * Tests the file helpers, mostly table-driven: existence checks with wildcards, sizes and
 * whole-file reads, deleting folder trees, chunked UTF-8 reads from a stream, byte search and
 * buffer growth. The Files fixture writes real files under a temporary root. The expectations show
 * that a path given to the helpers, such as u"\\Temp", names that same place under the root that
 * Write used.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "foundation/files.h"
#include "support/temp_root.h"

namespace wc {
namespace {

namespace fs = std::filesystem;

// Each test gets a fresh temporary root, so files written by one test never reach another.
class Files : public ::testing::Test {
protected:
    // Creates any missing parent folders first, so a nested path such as "Temp/Sub/a.bin" can be
    // written in one call.
    void Write(const fs::path& relative, const std::string& bytes) {
        fs::path p = root_.path() / relative;
        fs::create_directories(p.parent_path());
        std::ofstream(p, std::ios::binary) << bytes;
    }
    bool Exists(const fs::path& relative) { return fs::exists(root_.path() / relative); }

    test::TempRoot root_;
};

// Name matching ignores case ("\\temp\\NOTES.txt" finds notes.TXT), the * and ? patterns count as
// found when anything matches, a folder counts as existing, and an empty path answers 0.
TEST_F(Files, ExistenceOfFilesFoldersAndPatterns) {
    Write("Temp/notes.TXT", "x");
    Write("Temp/Sub/a.bin", "y");
    struct Case {
        const char16_t* path;
        int expected;
    } cases[] = {
        {u"\\Temp", 1},           {u"\\temp\\NOTES.txt", 1}, {u"\\Temp\\*.txt", 1},
        {u"\\Temp\\n?tes.*", 1},  {u"\\Temp\\*.*", 1},       {u"\\Temp\\*.doc", 0},
        {u"\\Temp\\missing", 0},  {u"\\Nowhere\\*.*", 0},    {u"", 0},
        {u"\\Temp\\Sub", 1},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(FileExists(c.path), c.expected) << Text(c.path).ToUtf8();
    }
}

TEST_F(Files, SizesAndWholeFiles) {
    Write("empty.txt", "");
    // The length is given so that the zero byte stays, which shows that sizes and reads are not
    // cut at a zero.
    Write("five.bin", std::string("ab\0cd", 5));
    EXPECT_EQ(GetFileSize(u"\\empty.txt"), 0u);
    EXPECT_EQ(GetFileSize(u"\\missing.txt"), 0u);
    EXPECT_EQ(GetFileSize(u"\\five.bin"), 5u);
    fs::create_directories(root_.path() / "Folder");
    // A folder reports size 0, the same as a missing file, so a size of 0 cannot tell the two
    // apart.
    EXPECT_EQ(GetFileSize(u"\\Folder"), 0u);
    EXPECT_FALSE(ReadWholeFile(u"\\Folder").has_value());
    EXPECT_FALSE(DeleteDeviceFile(u"\\Folder"));
    EXPECT_TRUE(Exists("Folder"));

    auto five = ReadWholeFile(u"\\five.bin");
    ASSERT_TRUE(five.has_value());
    EXPECT_EQ(std::string(five->begin(), five->end()), std::string("ab\0cd", 5));
    // An empty file yields an empty value and a missing one yields no value, so the caller can
    // tell "empty" from "absent".
    auto empty = ReadWholeFile(u"\\empty.txt");
    ASSERT_TRUE(empty.has_value());
    EXPECT_TRUE(empty->empty());
    EXPECT_FALSE(ReadWholeFile(u"\\missing.txt").has_value());
}

TEST_F(Files, DeletingATreeRemovesNestedFolders) {
    Write("Tree/a.txt", "a");
    Write("Tree/One/b.txt", "b");
    Write("Tree/One/Two/c.txt", "c");
    fs::create_directories(root_.path() / "Tree/Empty");
    // 1 means that everything went, including the nested empty folder.
    EXPECT_EQ(DeleteDirectoryTree(u"\\Tree", true), 1);
    EXPECT_FALSE(Exists("Tree"));
    // A folder that is not there is already deleted.
    EXPECT_EQ(DeleteDirectoryTree(u"\\Tree", true), 1);
}

TEST_F(Files, DeletingATreeAnswersFailureWhenSomethingStays) {
    // A read-only file stays, as on the device, and so does its folder.
    Write("Locked/keep.txt", "k");
    Write("Locked/gone.txt", "g");
    // Mode 0444 removes write permission. On POSIX, unlinking depends only on the folder's
    // permissions, so the helper itself must leave such a file in place for this to hold.
    chmod((root_.path() / "Locked/keep.txt").c_str(), 0444);
    EXPECT_EQ(DeleteDirectoryTree(u"\\Locked", true), 0);
    EXPECT_TRUE(Exists("Locked/keep.txt"));
    EXPECT_FALSE(Exists("Locked/gone.txt"));

    // Without recurse the files go, the subfolder and the folder stay.
    Write("Flat/a.txt", "a");
    Write("Flat/Sub/b.txt", "b");
    // Answers 0 because the subfolder and the folder stay behind.
    EXPECT_EQ(DeleteDirectoryTree(u"\\Flat", false), 0);
    EXPECT_FALSE(Exists("Flat/a.txt"));
    EXPECT_TRUE(Exists("Flat/Sub/b.txt"));

    // A link to a folder outside is removed as a link; what it points to stays.
    Write("Outside/precious.txt", "p");
    fs::create_directories(root_.path() / "Linked");
    fs::create_directory_symlink(root_.path() / "Outside", root_.path() / "Linked/link");
    // The link is deleted as a link and is not followed, so nothing outside the tree is removed.
    EXPECT_EQ(DeleteDirectoryTree(u"\\Linked", true), 1);
    EXPECT_TRUE(Exists("Outside/precious.txt"));
}

// Reads chunks of maxUnits from a stream over the given bytes.
struct ChunkRead {
    // 1 or 0 as returned by ReadUtf8FileChunk.
    int answer;
    // Starts at -7 so that a failing call that leaves the count untouched is visible.
    int count;
    Text text;
    // ftell after the call, so that it shows how many bytes the read consumed.
    long position;
};

ChunkRead ReadChunk(const std::string& bytes, int maxUnits) {
    // A real stream is needed because the helper reads a FILE*. The rewind makes the read start at
    // offset 0.
    std::FILE* f = std::tmpfile();
    std::fwrite(bytes.data(), 1, bytes.size(), f);
    std::rewind(f);
    ChunkRead r{0, -7, Text(), 0};
    r.answer = ReadUtf8FileChunk(f, r.text, maxUnits, r.count);
    r.position = std::ftell(f);
    std::fclose(f);
    return r;
}

// maxUnits counts UTF-16 units, not bytes, and a character that starts inside the limit is read
// whole. For "ab€cd" with 3 units, the bytes a, b and the three-byte € give 3 units and position
// 5, so "cd" stays unread. End of stream answers 1 with count 0. On failure the answer is 0 and
// the count stays -7.
TEST(Utf8Chunks, EndOnCharacterBoundaries) {
    struct Case {
        const char* name;
        std::string bytes;
        int maxUnits;
        int answer;
        int count;
        const char16_t* text;
        long position;
    } cases[] = {
        {"TwoByteCharacterWhole", "\xC3\xA9", 1, 1, 1, u"\u00E9", 2},
        {"AsciiThenTwoByte", "a\xC3\xA9", 2, 1, 2, u"a\u00E9", 3},
        {"EndOfStream", "", 5, 1, 0, u"", 0},
        {"ShortFile", "ab", 5, 1, 2, u"ab", 2},
        {"ThreeByteCompleted", "ab\xE2\x82\xAC" "cd", 3, 1, 3, u"ab\u20AC", 5},
        {"StopsAtCount", "abcdef", 4, 1, 4, u"abcd", 4},
        {"NothingAsked", "abc", 0, 1, 0, u"", 0},
        {"TruncatedCharacter", "ab\xE2\x82", 3, 0, -7, u"", 4},
        {"StrayContinuation", "\x80\x80", 2, 0, -7, u"", 2},
    };
    for (const Case& c : cases) {
        ChunkRead r = ReadChunk(c.bytes, c.maxUnits);
        EXPECT_EQ(r.answer, c.answer) << c.name;
        EXPECT_EQ(r.count, c.count) << c.name;
        if (c.answer == 1) {
            EXPECT_EQ(r.text, Text(c.text)) << c.name;
        }
        EXPECT_EQ(r.position, c.position) << c.name;
    }
}

// Buffer and pattern are passed with their lengths, so zero bytes inside either take part in
// matching. An empty pattern gives no match.
TEST(Buffers, FindBytes) {
    struct Case {
        const char* name;
        std::string buffer;
        std::string pattern;
        long expected;  // -1 for no match
    } cases[] = {
        {"BehindAZeroByte", std::string("A\0ABC", 5), "AB", 2},
        {"NoMatch", "AA", "AB", -1},
        {"AtStart", "ABAB", "AB", 0},
        {"AtEnd", "xxAB", "AB", 2},
        {"NeverSpansAZero", std::string("A\0B", 3), std::string("A\0B", 3), 0},
        {"PatternLongerThanBuffer", "AB", "ABC", -1},
        {"EmptyBuffer", "", "A", -1},
        {"EmptyPattern", "A", "", -1},
        {"RepeatedStart", "AAAB", "AAB", 1},
    };
    for (const Case& c : cases) {
        // Exactly-sized copies: the search must not need room behind either.
        std::vector<std::uint8_t> buffer(c.buffer.begin(), c.buffer.end());
        std::vector<std::uint8_t> pattern(c.pattern.begin(), c.pattern.end());
        const std::uint8_t* hit =
            FindBytes(buffer.data(), buffer.size(), pattern.data(), pattern.size());
        // Turns the returned pointer into an offset, with -1 standing for null.
        long at = hit ? static_cast<long>(hit - buffer.data()) : -1;
        EXPECT_EQ(at, c.expected) << c.name;
    }
}

TEST(Buffers, EnsureCapacityGrowsAndKeepsContent) {
    std::unique_ptr<char16_t[]> buffer(new char16_t[10]);
    for (int i = 0; i < 10; ++i) buffer[i] = static_cast<char16_t>(u'a' + i);
    int capacity = 10;
    const char16_t* before = buffer.get();
    // A need of 9 fits into 10 units, so neither the pointer nor the capacity changes.
    EnsureBufferCapacity(buffer, capacity, 9);
    EXPECT_EQ(buffer.get(), before);
    EXPECT_EQ(capacity, 10);
    // A need equal to the capacity leaves no spare unit, so the capacity doubles from 10 to 20 and
    // the first 10 units are kept.
    EnsureBufferCapacity(buffer, capacity, 10);
    EXPECT_EQ(capacity, 20);
    for (int i = 0; i < 10; ++i) EXPECT_EQ(buffer[i], static_cast<char16_t>(u'a' + i));
    buffer[20] = 0;  // the spare unit for a terminator
}

}  // namespace
}  // namespace wc
