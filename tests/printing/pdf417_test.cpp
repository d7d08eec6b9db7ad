// The PDF417 encoder: segments, compaction, sizes, error correction and the
// row layout, without a decoder (matrix_round_trip_test.cpp reads symbols back).
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "printing/barcodes/pdf417_symbol.h"

namespace wc {
namespace {

// Renders each segment as its type followed by start-end, with end exclusive ("T0-3" covers three
// characters), and separates segments with single blanks. An empty text gives "".
std::string Segments(std::string_view text) {
    std::string out;
    for (const Pdf417Segment& s : Pdf417Symbol::SplitSegments(text)) {
        if (!out.empty())
            out += ' ';
        out += s.type + std::to_string(s.start) + "-" + std::to_string(s.end);
    }
    return out;
}

// Default options apart from the text, so the encoder picks the error level and shape. Paint fills
// codewords, the sizes, error and bitmap.
Pdf417Symbol Painted(std::string text) {
    Pdf417Symbol symbol;
    symbol.text = std::move(text);
    symbol.Paint();
    return symbol;
}

// codewords[0] is the length descriptor and counts itself, the data and the padding. These are the
// first codewords[0] entries, and the check codewords that follow are left out.
std::vector<int> DataCodewords(const Pdf417Symbol& symbol) {
    return {symbol.codewords.begin(), symbol.codewords.begin() + symbol.codewords[0]};
}

// The cases pin the run rules. Inside text, a digit run becomes numeric only from 13 digits on; a
// text of digits alone needs 8. A single byte between enough text stays inside the text segment.
// Byte runs absorb short text between them.
TEST(Pdf417Symbol, SplitsTextIntoCompactionRuns) {
    const struct {
        const char* name;
        std::string text;
        const char* segments;
    } cases[] = {
        {"plain text", "ABC", "T0-3"},
        {"twelve digits stay in text", "AB123456789012CD", "T0-16"},
        {"thirteen digits are numeric", "AB1234567890123CD", "T0-2 N2-15 T15-17"},
        {"digits only, eight", "12345678", "N0-8"},
        {"digits only, seven", "1234567", "T0-7"},
        {"one byte between text", "AB\x80" "C", "T0-4"},
        {"one byte, too little text", "A\x80" "B", "B0-3"},
        {"bytes only", "\x80\x81\x82", "B0-3"},
        {"long text takes a byte", "\x80" "ABCDEFG", "T0-8"},
        {"bytes take short text", "\x80\x81" "AB" "\x82\x83", "B0-6"},
        {"empty", "", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Segments(c.text), c.segments) << c.name;
}

// Text pairs are first × 30 + second: "ABC" gives 0 × 30 + 1 = 1, then C = 2 padded with 29 gives
// 89. "abc" first latches with 27. Six bytes take 924 and five base-900 codewords. Seven bytes
// take 901, five codewords for the first six and the last byte as itself. A byte inside text goes
// out after 913. Numeric data follows 902.
TEST(Pdf417Symbol, CompactsEachMode) {
    const struct {
        const char* name;
        std::string text;
        std::vector<int> data;  // length descriptor first
    } cases[] = {
        {"ABC pairs 0,1 and 2,ps", "ABC", {3, 1, 89}},
        {"abc latches to lower", "abc", {3, 27 * 30 + 0, 1 * 30 + 2}},
        {"six bytes", std::string("\x80\x81\x82\x83\x84\x85", 6), {7, 924, 0, 0, 0, 0, 0}},
        {"seven bytes", std::string("\x01\x02\x03\x04\x05\x06\x07", 7), {8, 901, 0, 0, 0, 0, 0, 7}},
        {"a byte in text goes out shifted", std::string("AB\x80" "C", 4), {5, 1, 913, 128, 2 * 30 + 29}},
        {"numeric", "1234567890123", {7, 902, 0, 0, 0, 0, 0}},
    };
    for (const auto& c : cases) {
        const Pdf417Symbol symbol = Painted(c.text);
        ASSERT_EQ(symbol.error, 0) << c.name;
        std::vector<int> data = DataCodewords(symbol);
        // Padding follows the data; compare what the text made.
        data.resize(std::min(data.size(), c.data.size()));
        // The zero placeholders in the table are filled below with the base-900 digits, computed
        // rather than written out.
        std::vector<int> expected = c.data;
        // The loop writes indices 6 down to 3 with the low digits, and the remaining quotient
        // becomes expected[2], the highest of the five codewords after 924.
        if (c.name == std::string("six bytes")) {
            // 0x808182838485 in base 900.
            std::uint64_t value = 0x808182838485ULL;
            for (int i = 5; i >= 2; --i, value /= 900)
                expected[std::size_t(i + 1)] = int(value % 900);
            expected[2] = int(value);
        } else if (c.name == std::string("seven bytes")) {
            // Only the first six bytes form the base-900 group; the seventh (7) stays at index 7
            // as listed in the table.
            std::uint64_t value = 0x010203040506ULL;
            // Indices 6 down to 2 take the five digits, lowest last, after the 901 at index 1.
            for (int i = 6; i >= 2; --i, value /= 900)
                expected[std::size_t(i)] = int(value % 900);
        } else if (c.name == std::string("numeric")) {
            // "1" + 13 digits = 11234567890123 in base 900: five codewords.
            std::uint64_t value = 11234567890123ULL;
            // The leading 1 marks where the digits start, so 11234567890123 splits into five
            // base-900 codewords at indices 2 to 6.
            for (int i = 6; i >= 2; --i, value /= 900)
                expected[std::size_t(i)] = int(value % 900);
        }
        // The descriptor also counts padding, so it is taken from the symbol; only the codewords
        // after it are compared.
        expected[0] = symbol.codewords[0];
        EXPECT_EQ(data, expected) << c.name;
    }
}

// Level 2 adds 2 << 2 = 8 check codewords. "ABC" has 3 + 8 = 11 codewords, one per row in one
// column. The empty text has 1 + 8 = 9. Twenty-two A's make 11 pairs plus the descriptor, which is
// 12, and 12 + 8 = 20.
TEST(Pdf417Symbol, SizesFollowTheCodewordCount) {
    // "ABC": three data codewords, level 2, one column of eleven rows.
    Pdf417Symbol abc = Painted("ABC");
    EXPECT_EQ(abc.errorLevel, 2);
    EXPECT_EQ(abc.columns, 1);
    EXPECT_EQ(abc.rows, 11);
    EXPECT_EQ(abc.codewordCount, 11);

    // Empty: the length descriptor alone, eight check codewords, nine rows.
    Pdf417Symbol empty = Painted("");
    EXPECT_EQ(empty.codewords[0], 1);
    EXPECT_EQ(empty.errorLevel, 2);
    EXPECT_EQ(empty.columns, 1);
    EXPECT_EQ(empty.rows, 9);

    // Twelve data codewords and eight check codewords: 20 in one column.
    Pdf417Symbol twenty = Painted(std::string(22, 'A'));
    EXPECT_EQ(twenty.codewords[0], 12);
    EXPECT_EQ(twenty.columns, 1);
    EXPECT_EQ(twenty.rows, 20);

    // A caller's level is kept when the symbol has no spare room.
    Pdf417Symbol fixed;
    fixed.text = "ABC";
    fixed.options = Pdf417Symbol::kUseErrorLevel;
    // Level 0 gives 2 << 0 = 2 checks, so 3 data plus 2 checks fill five one-column rows.
    fixed.errorLevel = 0;
    fixed.Paint();
    EXPECT_EQ(fixed.errorLevel, 0);
    EXPECT_EQ(fixed.columns, 1);
    EXPECT_EQ(fixed.rows, 5);
    EXPECT_EQ(fixed.codewordCount, 3 + 2);
}

// Every accepted length must fit within 30 columns and 3 to 90 rows, use every cell (columns ×
// rows, at most 928), and be filled exactly by the descriptor's count plus the 2 << level checks.
TEST(Pdf417Symbol, StaysWithinTheLimitsAndRefusesTooMuch) {
    for (int length : {1, 40, 200, 700, 1100, 1700, 1849}) {
        const Pdf417Symbol symbol = Painted(std::string(std::size_t(length), 'x'));
        ASSERT_EQ(symbol.error, 0) << length;
        EXPECT_LE(symbol.columns, 30) << length;
        EXPECT_GE(symbol.rows, 3) << length;
        EXPECT_LE(symbol.rows, 90) << length;
        EXPECT_EQ(symbol.codewordCount, symbol.columns * symbol.rows) << length;
        EXPECT_LE(symbol.codewordCount, 928) << length;
        // Data, padding and checks fill the symbol exactly.
        EXPECT_EQ(symbol.codewords[0] + (2 << symbol.errorLevel), symbol.codewordCount) << length;
    }
    // One oversized input per kind of content (upper-case text, lower-case text, bytes, digits);
    // each must be refused with error 1 and no bitmap.
    for (const std::string& text : {std::string(5421, 'A'), std::string(1900, 'x'),
                                    std::string(1200, '\x80'), std::string(2800, '7')}) {
        const Pdf417Symbol symbol = Painted(text);
        EXPECT_EQ(symbol.error, 1) << text.size();
        EXPECT_TRUE(symbol.bitmap.empty()) << text.size();
    }
}

TEST(Pdf417Symbol, OddShapesStillGiveASymbol) {
    // Zero, negative, NaN and huge values for the aspect ratio and row height must all still give
    // a symbol within the column and row limits.
    for (float ratio : {0.0f, -1.0f, std::nanf(""), 1e9f}) {
        for (float rowHeight : {3.0f, -5.0f, std::nanf(""), 1e9f}) {
            Pdf417Symbol symbol;
            symbol.text = std::string(300, 'W');
            symbol.aspectRatio = ratio;
            symbol.rowHeight = rowHeight;
            symbol.Paint();
            ASSERT_EQ(symbol.error, 0);
            EXPECT_GE(symbol.columns, 1);
            EXPECT_LE(symbol.columns, 30);
            EXPECT_LE(symbol.rows, 90);
            EXPECT_EQ(symbol.codewordCount, symbol.columns * symbol.rows);
        }
    }
}

// Every check polynomial has the powers 3^1 .. 3^k of GF(929) as roots.
TEST(Pdf417Symbol, CheckCodewordsMakeAReedSolomonCodeword) {
    // Starts with 5, the count of its own five codewords, as a length descriptor would.
    const std::vector<int> data = {5, 453, 178, 121, 239};
    for (int level = 0; level <= 8; ++level) {
        const std::vector<int> checks = Pdf417Symbol::ComputeErrorCorrection(data.data(), int(data.size()), level);
        ASSERT_EQ(checks.size(), std::size_t(2 << level));
        std::vector<int> word = data;
        word.insert(word.end(), checks.begin(), checks.end());
        int root = 1;
        // Each of the 2 << level check codewords adds one root, 3^1 up to 3^(2 << level), all
        // reduced mod 929.
        for (int i = 1; i <= (2 << level); ++i) {
            root = root * 3 % 929;
            long long value = 0;
            // Horner's rule evaluates data and checks, highest power first, as one polynomial at
            // the root; a correct code gives 0 at every root.
            for (int c : word)
                value = (value * root + c) % 929;
            EXPECT_EQ(value, 0) << "level " << level << " root 3^" << i;
        }
    }
}

TEST(Pdf417Symbol, RowsCarryStartAndStopPatterns) {
    const Pdf417Symbol symbol = Painted("PDF417 rows");
    // 69 = 17 (start) + 17 (left indicator) + 17 (right indicator) + 18 (stop), plus 17 modules
    // for each data column.
    EXPECT_EQ(symbol.bitColumns, 17 * symbol.columns + 69);
    EXPECT_EQ(symbol.bitmap.size(), std::size_t(symbol.BytesPerRow() * symbol.rows));
    for (int row = 0; row < symbol.rows; ++row) {
        std::string start;
        std::string stop;
        for (int i = 0; i < 17; ++i)
            start += symbol.Dark(row, i) ? '1' : '0';
        for (int i = symbol.bitColumns - 18; i < symbol.bitColumns; ++i)
            stop += symbol.Dark(row, i) ? '1' : '0';
        EXPECT_EQ(start, "11111111010101000") << row;
        EXPECT_EQ(stop, "111111101000101001") << row;
        // Bits past bitColumns up to the end of the last byte of each row must stay white.
        for (int i = symbol.bitColumns; i < symbol.BytesPerRow() * 8; ++i)
            EXPECT_FALSE(symbol.Dark(row, i)) << row;
    }
}

// Text with digits, bytes and plain words goes through all three compaction modes while stdout is
// captured.
TEST(Pdf417Symbol, WritesNothingToStandardOutput) {
    ::testing::internal::CaptureStdout();
    Painted("secret 4006381333931 \x80\x81 text");
    EXPECT_EQ(::testing::internal::GetCapturedStdout(), "");
}

}  // namespace
}  // namespace wc
