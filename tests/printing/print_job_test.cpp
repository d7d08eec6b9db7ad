// The shared operations of a print job: the output buffer, number scaling
// and the temporary folder that lives as long as the job.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <limits>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "foundation/numbers.h"
#include "printing/engine/print_job.h"
#include "support/temp_root.h"

namespace wc {
namespace {

// Each case gives the bytes already held, the bytes added and the capacity expected afterwards.
TEST(PrintJobOutput, CapacityDoublesUntilTheBytesAndTenMoreFit) {
    struct Case {
        const char* name;
        int held;
        int added;
        int capacity;
    };
    // Worked: 8000+182+10 = 8192 fits the starting 8192; 8182+1+10 = 8193 needs 16384; 0+20000+10
    // passes 16384 and needs 32768.
    const Case cases[] = {
        {"fits with its headroom", 8000, 182, 8192},
        {"one byte past the headroom", 8182, 1, 16384},
        {"a large block doubles twice", 0, 20000, 32768},
    };
    for (const Case& c : cases) {
        PrintJob job;
        const std::string held(static_cast<std::size_t>(c.held), 'a');
        job.AppendOutput(held.data(), c.held);
        const std::string added(static_cast<std::size_t>(c.added), 'b');
        job.AppendOutput(added.data(), c.added);
        EXPECT_EQ(job.outCapacity, c.capacity) << c.name;
        // Growth keeps every byte: the size is the sum of both appends, and the last byte comes
        // from the second append.
        EXPECT_EQ(job.outData.size(), static_cast<std::size_t>(c.held + c.added)) << c.name;
        EXPECT_EQ(job.outData.back(), c.added > 0 ? 'b' : 'a') << c.name;
    }
}

// Each case fills an earlier job and may keep it open, then checks that a new job starts empty at
// 8192 bytes.
TEST(PrintJobOutput, EveryJobStartsEmptyWhateverTheJobsBeforeItWrote) {
    struct Case {
        const char* name;
        std::size_t written;
        bool overlapping;  // the earlier job is still open
    };
    const Case cases[] = {
        {"after a small job", 100, false},
        {"after a large job", std::size_t(6) << 20, false},
        {"beside an open job", 50000, true},
        {"after a job that wrote nothing", 0, false},
    };
    for (const Case& c : cases) {
        auto earlier = std::make_unique<PrintJob>();
        const std::string bytes(c.written, 'x');
        earlier->AppendOutput(bytes.data(), static_cast<int>(bytes.size()));
        // Closing the earlier job first shows its bytes do not reach the new job; keeping it open
        // shows the two buffers stay apart.
        if (!c.overlapping) earlier.reset();
        PrintJob job;
        EXPECT_TRUE(job.outData.empty()) << c.name;
        EXPECT_EQ(job.outCapacity, 8192) << c.name;
        job.AppendText(u"AB");
        EXPECT_EQ(job.outData, "AB") << c.name;
        if (earlier) {
            // The open job's bytes are untouched by the new job's writes.
            EXPECT_EQ(earlier->outData, bytes) << c.name;
        }
    }
}

TEST(PrintJobOutput, TextsGoOutAsTheLowByteOfEachCharacter) {
    PrintJob job;
    // U+0141 goes out as 0x41 and é as 0xE9; a NUL character is kept as a zero byte, giving 4
    // bytes in all.
    job.AppendText(Text(u"A\u0141\u00e9"));
    job.AppendText(Text(std::u16string(1, u'\0')));
    EXPECT_EQ(job.outData, std::string("A\x41\xe9\0", 4));
    // A text longer than the conversion buffer goes out whole and in order.
    std::u16string longText;
    // 1000 characters starting at U+0100, whose low bytes run from 0 to 199 and then repeat.
    for (int i = 0; i < 1000; ++i) longText += static_cast<char16_t>(0x100 + i % 200);
    job.AppendText(Text(longText));
    ASSERT_EQ(job.outData.size(), 1004u);
    for (int i = 0; i < 1000; ++i) ASSERT_EQ(static_cast<unsigned char>(job.outData[4 + i]), i % 200) << i;
}

// Per the cases, the value in millimetres is multiplied by dotsPerUnit and written with at most
// three decimals, dropping trailing zeros.
TEST(PrintJobOutput, ScaledValuesAreDotsWithThreeDecimalsAtMost) {
    struct Case {
        float dotsPerUnit;
        const char16_t* millimetres;
        const char* dots;
    };
    // Worked: 12.5·8 = 100; 0.1234·8 = 0.9872, which becomes 0.987; 10·11.811 = 118.11; text that
    // is no number scales to 0; -2·8 = -16.
    const Case cases[] = {
        {8, u"12.5", "100"}, {8, u"0.1234", "0.987"}, {11.811f, u"10", "118.11"}, {8, u"abc", "0"}, {8, u"-2", "-16"},
    };
    for (const Case& c : cases) {
        PrintJob job;
        job.dotsPerUnit = c.dotsPerUnit;
        EXPECT_EQ(job.ScaleValue(c.millimetres).ToUtf8(), c.dots) << Text(c.millimetres).ToUtf8();
    }
}

// Whole numbers take a short way into the output; every number must come
// out as the general writer gives it, at every count of decimals used.
TEST(PrintJobOutput, NumbersAreWrittenAsTheGeneralWriterWritesThem) {
    // Edge values: signed zeros, halves, values just beside 240, a tiny normal and the smallest
    // subnormal double, twelve-digit bounds, infinities and NaN.
    std::vector<double> values = {0.0,     -0.0,          1.0,           -1.0,          0.5,
                                  -0.5,    2.5,           239.9999999,   240.0000001,   1234.5,
                                  1e-300,  4.9e-324,      999999999999.0, -999999999999.0, 1e12,
                                  -1e12,   1e15,          123456789012.4, 99999999999.5, 1e300,
                                  std::numeric_limits<double>::infinity(),
                                  -std::numeric_limits<double>::infinity(),
                                  std::numeric_limits<double>::quiet_NaN()};
    // A fixed seed keeps the drawn values the same on every run.
    std::mt19937_64 draw(29);
    for (int i = 0; i < 3000; ++i) {
        // Whole numbers within ±2e12, so some pass twelve digits; dividing them by 8 adds
        // fractions in steps of 0.125.
        const double whole = static_cast<double>(static_cast<long long>(draw() % 4000000000000ULL) - 2000000000000LL);
        values.push_back(whole);
        values.push_back(whole / 8);
        // Whole numbers multiplied by a float 8 and divided back, so they stay whole.
        values.push_back(static_cast<double>(static_cast<int>(draw() % 20001) - 10000) * 8.0f / 8);
    }
    for (double value : values) {
        for (int decimals : {0, 2, 3}) {
            // Both writers append to the same prefix, which checks that neither overwrites what is
            // already there.
            std::string expected = "x";
            AppendDoubleText(expected, value, 12, decimals, false);
            std::string written = "x";
            AppendPrintNumber(written, value, 12, decimals);
            EXPECT_EQ(written, expected) << value << " with " << decimals << " decimals";
        }
    }
}

TEST(PrintJobTempFolder, GoesWithTheJobAndOnlyItsOwn) {
    test::TempRoot root;
    const std::filesystem::path temp = root.path() / "WPrinter_Temp";
    // "\\" is the temp root itself, and "\\Work" is a folder below it.
    for (const char16_t* base : {u"\\", u"\\Work"}) {
        const std::filesystem::path folder = root.path() / (Text(base) == u"\\" ? "" : "Work") / "WPrinter_Temp";
        // A subfolder and a temp file check that the folder goes together with its contents.
        std::filesystem::create_directories(folder / "sub");
        std::ofstream(folder / "WPrinter_TempFile_0.bmp") << "x";
        std::ofstream(root.path() / "keep.txt") << "y";
        {
            auto job = std::make_unique<PrintJob>();
            job->baseFolder = base;
            // The job has failed before it ends, yet its folder still goes.
            job->ReportError(1, u"the run failed");
        }
        EXPECT_FALSE(std::filesystem::exists(folder)) << Text(base).ToUtf8();
        // Only the job's own folder is removed; a file beside it stays.
        EXPECT_TRUE(std::filesystem::exists(root.path() / "keep.txt"));
    }
    // By default the folder is the program folder's.
    std::filesystem::create_directories(temp);
    { PrintJob job; }
    EXPECT_FALSE(std::filesystem::exists(temp));
}

}  // namespace
}  // namespace wc
