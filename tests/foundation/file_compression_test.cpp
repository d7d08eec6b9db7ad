// LZMA file compression: round trips, the header's size field, interop with
// the xz tool in both directions, failures that leave targets alone, and
// the compression of a file while it grows.
#include "foundation/file_compression.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>

#include "foundation/system_services.h"
#include "platform/late_library.h"
#include "support/temp_root.h"
#include "test_bytes.h"

namespace wc {
namespace {

namespace fs = std::filesystem;

std::string ReadFile(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

void WriteFile(const fs::path& p, const std::string& content) {
    std::ofstream(p, std::ios::binary) << content;
}

bool HaveXz() { return std::system("command -v xz >/dev/null 2>&1") == 0; }

std::string Sample(std::size_t length) {
    // Half repetitive text, half noise, so the encoder has work of both kinds.
    std::string text;
    while (text.size() < length / 2) text += "order line 42;qty=7;price=3.50\r\n";
    text.resize(length / 2);
    return text + test::FillerBytes(length - length / 2);
}

std::size_t EntriesIn(const fs::path& folder) {
    return static_cast<std::size_t>(std::distance(fs::directory_iterator(folder), fs::directory_iterator()));
}

TEST(FileCompression, RoundTripsAndWritesTheRealSize) {
    test::TempRoot root;
    for (std::size_t length : {0u, 1u, 1000u, 300000u}) {
        std::string content = Sample(length);
        WriteFile(root.path() / "src.bin", content);
        ASSERT_EQ(CompressFile(u"\\src.bin", u"\\src.LZM"), u"") << length;
        std::string packed = ReadFile(root.path() / "src.LZM");
        ASSERT_GE(packed.size(), 13u);
        EXPECT_EQ(static_cast<unsigned char>(packed[0]), 0x5D);  // lc 3, lp 0, pb 2
        std::uint64_t size = 0;
        for (int i = 0; i < 8; ++i) size |= std::uint64_t(static_cast<unsigned char>(packed[5 + i])) << (8 * i);
        EXPECT_EQ(size, length);
        ASSERT_EQ(DecompressFile(u"\\src.LZM", u"\\back.bin"), u"") << length;
        EXPECT_TRUE(ReadFile(root.path() / "back.bin") == content) << length;
    }
    EXPECT_EQ(EntriesIn(root.path()), 3u);  // no temporary files remain
}

TEST(FileCompression, InteroperatesWithXz) {
    if (!HaveXz()) GTEST_SKIP() << "no xz";
    test::TempRoot root;
    const std::string dir = root.path().string();
    std::string content = Sample(200000);
    WriteFile(root.path() / "src.bin", content);

    ASSERT_EQ(CompressFile(u"\\src.bin", u"\\ours.LZM"), u"");
    ASSERT_EQ(std::system(("xz --format=lzma -d -c '" + dir + "/ours.LZM' > '" + dir + "/xz-out.bin'").c_str()), 0);
    EXPECT_TRUE(ReadFile(root.path() / "xz-out.bin") == content);

    ASSERT_EQ(std::system(("xz --format=lzma -c '" + dir + "/src.bin' > '" + dir + "/theirs.LZM'").c_str()), 0);
    ASSERT_EQ(DecompressFile(u"\\theirs.LZM", u"\\from-xz.bin"), u"");
    EXPECT_TRUE(ReadFile(root.path() / "from-xz.bin") == content);

    // An empty file both ways.
    WriteFile(root.path() / "empty.bin", "");
    ASSERT_EQ(CompressFile(u"\\empty.bin", u"\\empty.LZM"), u"");
    ASSERT_EQ(std::system(("xz --format=lzma -d -c '" + dir + "/empty.LZM' > '" + dir + "/e.out'").c_str()), 0);
    EXPECT_EQ(ReadFile(root.path() / "e.out"), "");
}

TEST(FileCompression, FailuresReportAndLeaveTargetsAlone) {
    test::TempRoot root;
    WriteFile(root.path() / "src.bin", Sample(50000));
    ASSERT_EQ(CompressFile(u"\\src.bin", u"\\good.LZM"), u"");
    std::string packed = ReadFile(root.path() / "good.LZM");
    WriteFile(root.path() / "truncated.LZM", packed.substr(0, packed.size() / 2));
    WriteFile(root.path() / "short.LZM", packed.substr(0, 9));
    WriteFile(root.path() / "text.LZM", "this is not compressed at all, only text");
    WriteFile(root.path() / "old.bin", "previous contents");

    const Text dataError = u"Error uncompressing file!\r\n\nError: Data error\n";
    EXPECT_EQ(DecompressFile(u"\\truncated.LZM", u"\\old.bin"), dataError);
    EXPECT_EQ(DecompressFile(u"\\short.LZM", u"\\old.bin"), dataError);
    EXPECT_EQ(DecompressFile(u"\\text.LZM", u"\\new.bin"), dataError);
    EXPECT_EQ(ReadFile(root.path() / "old.bin"), "previous contents");
    EXPECT_FALSE(fs::exists(root.path() / "new.bin"));

    EXPECT_EQ(CompressFile(u"\\missing.bin", u"\\x.LZM"),
              u"Error compressing file!\r\n\nError: Can not open input file\n");
    EXPECT_FALSE(fs::exists(root.path() / "x.LZM"));
    EXPECT_EQ(CompressFile(u"\\src.bin", u"\\no\\such\\x.LZM"),
              u"Error compressing file!\r\n\nError: Can not open output file\n");

    fs::create_directory(root.path() / "dir.LZM");
    WriteFile(root.path() / "dir.LZM" / "inside", "x");
    // The reason is the system services' text of the failed replacement.
    EXPECT_EQ(CompressFile(u"\\src.bin", u"\\dir.LZM"),
              u"Error deleting existing target file!\r\n" + ErrorCodeText(EISDIR));

    // Nothing but the files made above remains: no temporary leftovers.
    EXPECT_EQ(EntriesIn(root.path()), 7u);
}

// liblzma is loaded with the first file: without it both directions fail as
// a run the library refused, leave nothing behind, and work once it is back.
TEST(FileCompression, WithoutLiblzmaTheRunFailsAndWritesNothing) {
    test::TempRoot root;
    WriteFile(root.path() / "src.bin", Sample(5000));
    ASSERT_EQ(CompressFile(u"\\src.bin", u"\\good.LZM"), u"");
    {
        RedirectLateLibrary missing("liblzma.so.5", "libwc-no-such-library.so.1");
        EXPECT_EQ(CompressFile(u"\\src.bin", u"\\x.LZM"), u"Error compressing file!\r\n\nError code: b\n");
        EXPECT_EQ(DecompressFile(u"\\good.LZM", u"\\x.bin"), u"Error uncompressing file!\r\n\nError code: b\n");
        EXPECT_EQ(EntriesIn(root.path()), 2u) << "no target and no temporary file";
    }
    EXPECT_EQ(DecompressFile(u"\\good.LZM", u"\\x.bin"), u"");
    EXPECT_EQ(ReadFile(root.path() / "x.bin"), ReadFile(root.path() / "src.bin"));
}

void Put(std::string& bytes, std::size_t offset, std::uint64_t value, int count) {
    for (int i = 0; i < count; ++i) bytes[offset + i] = static_cast<char>(value >> (8 * i));
}

// A small file may declare a dictionary or a size far beyond what it holds;
// the reader stops at its limits before it takes the memory or the disk.
TEST(FileCompression, DecompressionStaysInsideItsLimits) {
    test::TempRoot root;
    // More than one output buffer, so that a write is due before the end.
    const std::string content = Sample(200000);
    WriteFile(root.path() / "src.bin", content);
    ASSERT_EQ(CompressFile(u"\\src.bin", u"\\good.LZM"), u"");
    const std::string packed = ReadFile(root.path() / "good.LZM");

    std::string hugeDictionary = packed;
    Put(hugeDictionary, 1, 0x60000000, 4);  // 1.5 GiB
    WriteFile(root.path() / "dictionary.LZM", hugeDictionary);
    std::string hugeSize = packed;
    Put(hugeSize, 5, std::uint64_t{1} << 40, 8);
    WriteFile(root.path() / "size.LZM", hugeSize);
    WriteFile(root.path() / "old.bin", "previous contents");

    // A file past a limit says which limit, not that memory ran out.
    const Text title = u"Error uncompressing file!\r\n\nError: ";
    const Text memory = title + u"The file needs more memory than the limit of ";
    const Text output = title + u"The file uncompresses to more than the limit of ";
    struct Case { const char* name; const char16_t* source; DecompressionLimits limits; Text error; };
    const Case cases[] = {
        {"huge dictionary, default limits", u"\\dictionary.LZM", {}, memory + u"256 MiB allows\n"},
        {"huge declared size, default limits", u"\\size.LZM", {}, output + u"1024 MiB allows\n"},
        {"size at the output limit", u"\\good.LZM", {.outputBytes = content.size()}, u""},
        {"size one past the output limit", u"\\good.LZM", {.outputBytes = content.size() - 1},
         output + u"199999 bytes allows\n"},
        {"dictionary past the memory limit", u"\\good.LZM", {.memoryBytes = 1 << 20}, memory + u"1 MiB allows\n"},
        {"dictionary under the memory limit", u"\\good.LZM", {.memoryBytes = 8 << 20}, u""},
    };
    for (const Case& c : cases) {
        const bool fits = c.error.IsEmpty();
        Text result = DecompressFile(c.source, u"\\old.bin", c.limits);
        EXPECT_EQ(result, c.error) << c.name;
        EXPECT_EQ(ReadFile(root.path() / "old.bin") == content, fits) << c.name;
        WriteFile(root.path() / "old.bin", "previous contents");
    }
    EXPECT_EQ(EntriesIn(root.path()), 5u);  // no temporary leftovers
}

// Files written by xz do not declare their size: the output is counted.
TEST(FileCompression, AnUndeclaredSizeIsCountedWhileWriting) {
    if (!HaveXz()) GTEST_SKIP() << "no xz";
    test::TempRoot root;
    const std::string dir = root.path().string();
    ASSERT_EQ(std::system(("head -c 3000000 /dev/zero | xz --format=lzma -c > '" + dir + "/zeros.LZM'").c_str()), 0);
    std::string packed = ReadFile(root.path() / "zeros.LZM");
    ASSERT_GE(packed.size(), 13u);
    EXPECT_EQ(packed.substr(5, 8), std::string(8, '\xFF'));

    EXPECT_EQ(DecompressFile(u"\\zeros.LZM", u"\\zeros.bin", {.outputBytes = 1 << 20}),
              u"Error uncompressing file!\r\n\nError: The file uncompresses to more than the limit of 1 MiB allows\n");
    EXPECT_FALSE(fs::exists(root.path() / "zeros.bin"));
    EXPECT_EQ(EntriesIn(root.path()), 1u);
    ASSERT_EQ(DecompressFile(u"\\zeros.LZM", u"\\zeros.bin", {.outputBytes = 3000000}), u"");
    EXPECT_EQ(fs::file_size(root.path() / "zeros.bin"), 3000000u);
}

TEST(FileCompression, ReplacesAnExistingTarget) {
    test::TempRoot root;
    WriteFile(root.path() / "src.bin", "new contents");
    WriteFile(root.path() / "out.bin", std::string(100000, 'o'));
    ASSERT_EQ(CompressFile(u"\\src.bin", u"\\out.LZM"), u"");
    ASSERT_EQ(DecompressFile(u"\\out.LZM", u"\\out.bin"), u"");
    EXPECT_EQ(ReadFile(root.path() / "out.bin"), "new contents");
}

void Append(const fs::path& p, const std::string& bytes) {
    std::ofstream(p, std::ios::binary | std::ios::app) << bytes;
}

// The compression made while a file grows is, byte for byte, the one
// CompressFile makes of the finished file: also with bytes the file held
// before, appends of any length, appends nobody announced, and a file
// that only appears after the compression started.
TEST(GrowingFileCompression, PlacesWhatCompressFileMakesOfTheFinishedFile) {
    test::TempRoot root;
    const std::string content = Sample(300000);
    for (bool heldBefore : {true, false}) {
        SCOPED_TRACE(heldBefore ? "file held bytes before" : "file made after the start");
        fs::remove(root.path() / "data.WDF");
        std::size_t at = 0;
        if (heldBefore) {
            WriteFile(root.path() / "data.WDF", content.substr(0, 1000));
            at = 1000;
        }
        GrowingFileCompression compression(u"\\data.WDF", u"\\work");
        const std::size_t lengths[] = {1, 4500, 70000, 13, 65536, 100};
        for (int i = 0; at < content.size(); ++i) {
            std::size_t length = std::min(lengths[i % 6], content.size() - at);
            Append(root.path() / "data.WDF", content.substr(at, length));
            at += length;
            if (i % 3 != 2) compression.Appended();
        }
        ASSERT_TRUE(compression.Finish());
        ASSERT_TRUE(compression.Place(u"\\data.WDF", u"\\placed.LZM"));
        ASSERT_EQ(CompressFile(u"\\data.WDF", u"\\direct.LZM"), u"");
        EXPECT_EQ(ReadFile(root.path() / "placed.LZM"), ReadFile(root.path() / "direct.LZM"));
        EXPECT_EQ(EntriesIn(root.path() / "work"), 0u);
    }
}

// Whenever the compression is not that of the file as it stands, nothing is
// placed and nothing stays behind; the caller compresses the file itself.
TEST(GrowingFileCompression, PlacesNothingUnlessTheFileIsWhatItCompressed) {
    test::TempRoot root;
    const fs::path data = root.path() / "data.WDF";
    struct Case {
        const char* name;
        std::function<void()> afterWriting;
        bool finished;
        bool placed;
    };
    const Case cases[] = {
        {"unchanged", [] {}, true, true},
        {"appended after the finish", [&] { Append(data, "x"); }, true, false},
        {"one byte changed in place", [&] {
             std::fstream file(data, std::ios::binary | std::ios::in | std::ios::out);
             file.seekp(10);
             file.put('#');
         }, true, false},
        {"cut back", [&] { fs::resize_file(data, 100); }, true, false},
        {"deleted", [&] { fs::remove(data); }, true, false},
        {"never finished", [] {}, false, false},
    };
    for (const Case& c : cases) {
        fs::remove_all(root.path() / "work");
        WriteFile(data, "");
        {
            GrowingFileCompression compression(u"\\data.WDF", u"\\work");
            Append(data, Sample(20000));
            compression.Appended();
            if (c.finished) {
                EXPECT_TRUE(compression.Finish()) << c.name;
            }
            c.afterWriting();
            EXPECT_FALSE(compression.Place(u"\\other.WDF", u"\\other.LZM")) << c.name << ": another file";
            EXPECT_EQ(compression.Place(u"\\data.WDF", u"\\placed.LZM"), c.placed) << c.name;
            EXPECT_EQ(fs::exists(root.path() / "placed.LZM"), c.placed) << c.name;
            EXPECT_FALSE(compression.Place(u"\\data.WDF", u"\\again.LZM")) << c.name << ": placed once";
        }
        EXPECT_EQ(EntriesIn(root.path() / "work"), 0u) << c.name;
        fs::remove(root.path() / "placed.LZM");
    }

    // A file that never appears, and a run without liblzma, have nothing to place.
    fs::remove(data);
    {
        GrowingFileCompression compression(u"\\data.WDF", u"\\work");
        EXPECT_FALSE(compression.Finish());
    }
    WriteFile(data, Sample(5000));
    {
        RedirectLateLibrary missing("liblzma.so.5", "libwc-no-such-library.so.1");
        GrowingFileCompression compression(u"\\data.WDF", u"\\work");
        EXPECT_FALSE(compression.Finish());
        EXPECT_FALSE(compression.Place(u"\\data.WDF", u"\\placed.LZM"));
    }
    EXPECT_EQ(EntriesIn(root.path() / "work"), 0u);
    EXPECT_FALSE(fs::exists(root.path() / "placed.LZM"));
}

}  // namespace
}  // namespace wc
