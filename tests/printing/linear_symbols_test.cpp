// The linear symbols: widths, symbol values and check characters, refused
// texts, the pattern tables and where the bars land in a picture.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <set>
#include <vector>

#include "barcode_oracle.h"
#include "printing/barcodes/codabar_symbol.h"
#include "printing/barcodes/code128_symbol.h"
#include "printing/barcodes/code39_symbol.h"
#include "printing/barcodes/code93_symbol.h"
#include "printing/barcodes/ean_symbol.h"
#include "printing/barcodes/interleaved2of5_symbol.h"

namespace wc {
namespace {

using MakeSymbol = std::function<std::unique_ptr<BarcodeSymbol>()>;

// Captures the constructor arguments by value and returns a factory, so every case builds a fresh
// symbol. For example, Make<Code128Symbol>(true) builds the GS1 form.
template <typename T, typename... Args>
MakeSymbol Make(Args... args) {
    return [=] { return std::make_unique<T>(args...); };
}

// The bar height is fixed at 20, which the drawing tests check as every rectangle's height. The
// left and top offsets keep their defaults.
BarcodeGeometry Geometry(double module, double ratio = 3.0) {
    BarcodeGeometry g;
    g.moduleWidth = module;
    g.ratio = ratio;
    g.barHeight = 20;
    return g;
}

struct WidthCase {
    const char* name;
    MakeSymbol make;
    std::u16string text;
    double module;
    double ratio;
    int width;
};

// Worked widths. Code 128 takes 11 modules per value plus 35: start 11, check 11 and stop 13. So
// "1234" is 11 * 2 + 35 = 57. Code 39 module 2.9 and ratio 2.5 give narrow 2 and wide 5, so each
// character of *CODE39* is 3 * 5 + 7 * 2 = 29. Code 93 "TEST93" is 10 characters of 9 modules
// (start, six data, two checks, stop) plus a final bar of 1, giving 91. ITF at module 2 and ratio
// 2.2 has wide 4, so each digit pair is 6 * 2 + 4 * 4 = 28.
TEST(BarcodeSymbol, WidthsFollowEachSymbology) {
    const WidthCase cases[] = {
        {"code128 1234: start C, 12, 34", Make<Code128Symbol>(), u"1234", 1, 3, 57},
        {"code128 ABC", Make<Code128Symbol>(), u"ABC", 1, 3, 68},
        {"code128 12345 ends in set A", Make<Code128Symbol>(), u"12345", 1, 3, 11 * 4 + 35},
        {"code128 A12B", Make<Code128Symbol>(), u"A12B", 2, 3, 2 * (11 * 5 + 35)},
        {"code128 empty", Make<Code128Symbol>(), u"", 1, 3, 35},
        {"code128 GS1 empty", Make<Code128Symbol>(true), u"", 1, 3, 46},
        {"code39 CODE39, 2.9 and 2.5 give 2 and 5", Make<Code39Symbol>(), u"CODE39", 2.9, 2.5,
         8 * (3 * 5 + 7 * 2)},
        {"code39 a$ is *+A/D*", Make<Code39Symbol>(), u"a$", 1, 3, 6 * (9 + 7)},
        {"code39 empty", Make<Code39Symbol>(), u"", 1, 3, 2 * (9 + 7)},
        {"code93 TEST93", Make<Code93Symbol>(), u"TEST93", 1, 3, 91},
        {"code93 empty", Make<Code93Symbol>(), u"", 1, 3, 37},
        {"code93 lower case takes two", Make<Code93Symbol>(), u"a", 1, 3, 9 * 6 + 1},
        {"ean13", Make<EanSymbol>(), u"590123412345", 3, 3, 95 * 3},
        {"itf empty", Make<Interleaved2of5Symbol>(), u"", 2, 3, 6 * 2 + 6},
        {"itf 123 becomes 0123", Make<Interleaved2of5Symbol>(), u"123", 2, 2.2, 4 * (3 * 2 + 2 * 4) + 12 + 4},
        {"itf ratio 2.2 of 3 is 6", Make<Interleaved2of5Symbol>(), u"12", 3, 2.2, 2 * (9 + 12) + 18 + 6},
        {"codabar empty is A", Make<CodabarSymbol>(), u"", 1, 3, 5 + 9},
        {"codabar 12.5", Make<CodabarSymbol>(), u"12.5", 1, 2, 2 * (5 + 6) + 3 * (6 + 4) + (5 + 6)},
    };
    // Each case gets its own geometry, so the module and ratio columns fully decide the width
    // checked through GetResult.
    for (const WidthCase& c : cases) {
        auto symbol = c.make();
        ASSERT_TRUE(symbol->Setup(c.text, Geometry(c.module, c.ratio))) << c.name;
        EXPECT_EQ(symbol->GetResult(), c.width) << c.name;
    }
}

// Setup stores a prepared text. Codabar gets start A and stop B when its own are missing, and an
// empty text becomes just "A". ITF pads an odd count of digits with a leading 0 so the digits pair
// up.
TEST(BarcodeSymbol, SetupMakesTheTextReady) {
    const struct {
        MakeSymbol make;
        std::u16string text;
        std::u16string ready;
    } cases[] = {
        {Make<CodabarSymbol>(), u"1234", u"A1234B"},
        {Make<CodabarSymbol>(), u"A1234", u"A1234B"},
        {Make<CodabarSymbol>(), u"C1234D", u"C1234D"},
        {Make<CodabarSymbol>(), u"", u"A"},
        {Make<Interleaved2of5Symbol>(), u"123", u"0123"},
        {Make<Interleaved2of5Symbol>(), u"1234", u"1234"},
    };
    for (const auto& c : cases) {
        auto symbol = c.make();
        ASSERT_TRUE(symbol->Setup(c.text, Geometry(1)));
        EXPECT_EQ(symbol->PreparedText(), c.ready);
    }
}

// Every refusal must do four things: make Setup return false, name the character in FailureText,
// leave the width at 0, and make CreateImage fail. The message is matched as a substring, and its
// positions count from 1. For example, U+00E9 in "café" is at position 4.
TEST(BarcodeSymbol, RefusesWhatTheSymbologyCannotCarry) {
    // The Code 128 cases just below and above the symbol values test U+00C2 and U+00CF. These lie
    // one step outside codes 195 to 206, which pass through as symbol values.
    const struct {
        const char* name;
        MakeSymbol make;
        std::u16string text;
        const char* failure;
    } cases[] = {
        {"code128 e acute", Make<Code128Symbol>(), u"caf\u00e9", "Code 128 cannot encode the character U+00E9 at position 4"},
        {"code128 DEL", Make<Code128Symbol>(), u"A\x7f", "Code 128 cannot encode the character U+007F at position 2"},
        {"code128 just below the symbol values", Make<Code128Symbol>(), u"A\u00c2", "U+00C2"},
        {"code128 just above the symbol values", Make<Code128Symbol>(), u"A\u00cf", "U+00CF"},
        {"code128 outside Latin-1", Make<Code128Symbol>(), u"\u20ac5", "U+20AC at position 1"},
        {"code39 beyond ASCII", Make<Code39Symbol>(), u"AB\u00c7", "Code 39 cannot encode the character U+00C7"},
        {"code93 beyond ASCII", Make<Code93Symbol>(), u"\u00ff", "Code 93 cannot encode"},
        {"ean13 short", Make<EanSymbol>(), u"12345", "EAN-13 needs 12 digits, not 5 characters"},
        {"ean13 thirteen", Make<EanSymbol>(), u"5901234123457", "EAN-13 needs 12 digits, not 13 characters"},
        {"ean13 letter", Make<EanSymbol>(), u"59012341234X", "EAN-13 cannot encode the character U+0058 at position 12"},
        {"itf letter", Make<Interleaved2of5Symbol>(), u"0A", "Interleaved 2 of 5 cannot encode the character U+0041"},
        {"codabar lower-case stop", Make<CodabarSymbol>(), u"a123b", "Codabar cannot encode the character U+0061"},
        {"codabar stop letter inside", Make<CodabarSymbol>(), u"12C34", "Codabar cannot encode the character U+0043"},
        {"codabar letter", Make<CodabarSymbol>(), u"12E", "Codabar cannot encode the character U+0045"},
    };
    for (const auto& c : cases) {
        auto symbol = c.make();
        EXPECT_FALSE(symbol->Setup(c.text, Geometry(2))) << c.name;
        EXPECT_NE(symbol->FailureText().find(c.failure), std::string::npos)
            << c.name << ": " << symbol->FailureText();
        // A failed Setup leaves the width at 0 even if the same symbol object had been set up
        // before.
        EXPECT_EQ(symbol->GetResult(), 0) << c.name;
        Image image;
        EXPECT_FALSE(symbol->CreateImage(image)) << c.name;
    }
}

// A module of 1e15 is refused with a message. A NaN module is accepted but measures 0 wide. A left
// offset of 2000000000 passes Setup, but CreateImage refuses to build a picture that large.
TEST(BarcodeSymbol, SizesStayWithinAPicture) {
    Code128Symbol symbol;
    // A module width beyond any picture, or none at all, is no undefined cast.
    EXPECT_FALSE(symbol.Setup(u"ABC", Geometry(1e15)));
    EXPECT_EQ(symbol.FailureText(), "The symbol would be wider than 65535 pixels");
    ASSERT_TRUE(symbol.Setup(u"ABC", Geometry(std::nan(""))));
    EXPECT_EQ(symbol.GetResult(), 0);
    // Offsets that would overflow the picture's size make no picture.
    BarcodeGeometry g = Geometry(1);
    g.left = 2000000000;
    ASSERT_TRUE(symbol.Setup(u"ABC", g));
    Image image;
    EXPECT_FALSE(symbol.CreateImage(image));
}

// Check values are the start value plus each value times its position, modulo 103. Start C is 105,
// so "1234" gives (105 + 12 + 2 * 34) % 103 = 82. Start B is 104, so "ABC" gives (104 + 33 + 68 +
// 105) % 103 = 1. For GS1 empty, start A (103) plus FNC1 (102) gives 205 % 103 = 102. A check of
// -1 skips that comparison.
TEST(Code128Symbol, ChoosesSetsAndCheckValues) {
    const struct {
        const char* name;
        std::u16string text;
        bool gs1;
        Code128Symbol::CodeSet start;
        std::vector<int> values;
        int check;
    } cases[] = {
        {"digits in set C", u"1234", false, Code128Symbol::kSetC, {12, 34}, 82},
        {"letters in set B", u"ABC", false, Code128Symbol::kSetB, {33, 34, 35}, 1},
        {"a last digit leaves C for A", u"12345", false, Code128Symbol::kSetC, {12, 34, 101, 21}, -1},
        {"one pair enters set C", u"A12B", false, Code128Symbol::kSetB, {33, 99, 12, 101, 34}, -1},
        {"a tab starts in set A", u"\tA", false, Code128Symbol::kSetA, {73, 33}, -1},
        {"a control in B goes to A and stays", u"ab\tCD", false, Code128Symbol::kSetB,
         {65, 66, 101, 73, 35, 36}, -1},
        {"lower case after A returns to B", u"\ta", false, Code128Symbol::kSetA, {73, 100, 65}, -1},
        {"empty", u"", false, Code128Symbol::kSetA, {}, 0},
        {"GS1 empty", u"", true, Code128Symbol::kSetA, {102}, 102},
        {"GS1 separator is FNC1 in set C", u"0112\x1d" u"10AB", true, Code128Symbol::kSetC,
         {102, 1, 12, 102, 10, 101, 33, 34}, -1},
        {"GS1 parentheses stay characters", u"(01)", true, Code128Symbol::kSetB, {102, 8, 99, 1, 101, 9}, -1},
        {"plain form keeps GS as a character", u"A\x1d", false, Code128Symbol::kSetB, {33, 101, 93}, -1},
        // Codes 195 to 206 pass through as the symbol values 95 to 106.
        {"code 202 is FNC1 in set B", u"A\u00ca", false, Code128Symbol::kSetB, {33, 102}, -1},
        {"code 195 starts in set B", u"\u00c3", false, Code128Symbol::kSetB, {95}, (104 + 95) % 103},
        {"code 206 from set C goes by set A", u"12\u00ce", false, Code128Symbol::kSetC, {12, 101, 106}, -1},
    };
    // A GS1 symbol is built per case because the form is chosen by the constructor, not by Setup.
    for (const auto& c : cases) {
        Code128Symbol symbol(c.gs1);
        ASSERT_TRUE(symbol.Setup(c.text, Geometry(1))) << c.name;
        EXPECT_EQ(symbol.StartSet(), c.start) << c.name;
        EXPECT_EQ(symbol.Values(), c.values) << c.name;
        if (c.check >= 0) {
            EXPECT_EQ(symbol.ComputeCheckValue(), c.check) << c.name;
        }
        // The width always follows the chosen values: 11 modules each, plus 35 for start, check
        // and stop. This holds whatever set switches the values contain.
        EXPECT_EQ(symbol.GetResult(), 11 * int(c.values.size()) + 35) << c.name;
    }
}

// "TEST93" has the first check 41 and the second 6.
TEST(Code93Symbol, CheckCharactersWeighFromTheRight) {
    Code93Symbol symbol;
    ASSERT_TRUE(symbol.Setup(u"TEST93", Geometry(1)));
    int first = -1;
    int second = -1;
    symbol.CheckValues(first, second);
    EXPECT_EQ(first, 41);
    EXPECT_EQ(second, 6);

    // "a" is (+)A: both values count, the capital with the lower weight.
    ASSERT_TRUE(symbol.Setup(u"a", Geometry(1)));
    // The (+) shift is value 46 and A is 10. Weights count from the right, so A weighs 1 and (+)
    // weighs 2. The second check adds the first check with weight 1.
    EXPECT_EQ(symbol.Values(), (std::vector<int>{46, 10}));
    symbol.CheckValues(first, second);
    EXPECT_EQ(first, (1 * 10 + 2 * 46) % 47);
    EXPECT_EQ(second, (1 * first + 2 * 10 + 3 * 46) % 47);
}

// The Code 39 full-ASCII map gives shifted pairs, plain characters map to themselves, and code 128
// gives an empty string.
TEST(FullAsciiTables, GiveTheShiftedForms) {
    EXPECT_EQ(Code39FullAscii(u'a'), "+A");
    EXPECT_EQ(Code39FullAscii(u'$'), "/D");
    EXPECT_EQ(Code39FullAscii(u'/'), "/O");
    EXPECT_EQ(Code39FullAscii(0), "%U");
    EXPECT_EQ(Code39FullAscii(127), "%T");
    EXPECT_EQ(Code39FullAscii(u'7'), "7");
    EXPECT_EQ(Code39FullAscii(128), "");
    // The count of 6 for "a$" covers the two star delimiters plus the four shifted characters
    // "+A/D".
    EXPECT_EQ(Code39Symbol::CountCharacters(u"a$"), 6);

    // Code 93 keeps '+' as itself and writes other characters with its shift characters.
    EXPECT_EQ(Code93FullAsciiChars(u'+'), "+");
    EXPECT_EQ(Code93FullAsciiChars(u'&'), "(F");
    EXPECT_EQ(Code93FullAsciiChars(0), "'U");
    EXPECT_EQ(Code93FullAsciiChars(u'a'), ")A");
    EXPECT_EQ(Code93FullAsciiChars(200), "");
    int first = -1;
    int second = -1;
    // '%' has a single symbol value 42, so the second value is set to -1.
    EXPECT_TRUE(Code93FullAsciiValues(u'%', first, second));
    EXPECT_EQ(first, 42);
    EXPECT_EQ(second, -1);
}

// The check digit comes from the twelve digits weighted 1, 3, 1, 3 and so on from the left. For
// 590123412345: 5+0+2+4+2+4 = 17, plus 3 * (9+1+3+1+3+5) = 66, totals 83. Then (10 - 83 % 10) % 10
// = 7. TwelveDigits left-pads with zeros and drops a thirteenth digit.
TEST(EanSymbol, CheckDigitAndTwelveDigits) {
    EXPECT_EQ(EanSymbol::ComputeCheckDigit(u"590123412345"), 7);
    EXPECT_EQ(EanSymbol::ComputeCheckDigit(u"000000000000"), 0);
    EXPECT_EQ(EanSymbol::ComputeCheckDigit(u"400638133393"), 1);
    EXPECT_EQ(EanSymbol::TwelveDigits(u"12345"), u"000000012345");
    EXPECT_EQ(EanSymbol::TwelveDigits(u"5901234123457"), u"590123412345");
    EXPECT_EQ(EanSymbol::TwelveDigits(u""), u"000000000000");
}

// Each table row is a valid element of its symbology: right width, right
// number of wide elements, no two alike.
TEST(PatternTables, HoldValidDistinctPatterns) {
    // ModuleWidths returns digit characters, one per bar or space. Values 0 to 105 sum to 11
    // modules, the stop (106) sums to 13, and 107 returns empty.
    std::set<std::string_view> seen;
    for (int value = 0; value < 107; ++value) {
        const std::string_view widths = Code128Symbol::ModuleWidths(value);
        int modules = 0;
        for (char w : widths)
            modules += w - '0';
        EXPECT_EQ(modules, value == 106 ? 13 : 11) << value;
        EXPECT_TRUE(seen.insert(widths).second) << value;
    }
    EXPECT_EQ(Code128Symbol::ModuleWidths(107), "");

    seen.clear();
    // All 47 Code 93 patterns must sum to 9 modules, and no two may be alike.
    for (int value = 0; value < 47; ++value) {
        int modules = 0;
        for (char w : Code93Symbol::ModuleWidths(value))
            modules += w - '0';
        EXPECT_EQ(modules, 9) << value;
        EXPECT_TRUE(seen.insert(Code93Symbol::ModuleWidths(value)).second) << value;
    }

    seen.clear();
    // Each Code 39 pattern, delimiter '*' included, has ten elements with exactly three wide. It
    // ends with a narrow gap that separates characters. Lower case has no pattern.
    for (char c : std::string_view("0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ-. $/+%*")) {
        const std::string_view pattern = Code39Symbol::ElementPattern(c);
        ASSERT_EQ(pattern.size(), 10u) << c;
        EXPECT_EQ(std::count(pattern.begin(), pattern.end(), 'w'), 3) << c;
        EXPECT_EQ(pattern.back(), 'n') << c;
        EXPECT_TRUE(seen.insert(pattern).second) << c;
    }
    EXPECT_EQ(Code39Symbol::ElementPattern('a'), "");

    // ITF patterns are looked up by the two-digit pair value, 0 to 99, and 100 returns empty.
    EXPECT_EQ(Interleaved2of5Symbol::PairPattern(0), "nnnnwwwwnn");
    EXPECT_EQ(Interleaved2of5Symbol::PairPattern(1), "nwnnwnwnnw");
    EXPECT_EQ(Interleaved2of5Symbol::PairPattern(100), "");
    // Each Codabar pattern has eight elements, and lower case has none.
    EXPECT_EQ(CodabarSymbol::ElementPattern(u'0'), "nnnnnwwn");
    EXPECT_EQ(CodabarSymbol::ElementPattern(u'A'), "nnwwnwnn");
    EXPECT_EQ(CodabarSymbol::ElementPattern(u'a'), "");
}

// Records what a symbol draws, as a control's canvas would receive it.
class RecordingSurface : public BarcodeSurface {
public:
    struct Rect {
        int x, y, width, height;
        bool dark;
    };
    // Records each rectangle as given, so the test can rebuild the pen's path. The dark flag is
    // kept but never checked.
    void FillRect(int x, int y, int width, int height, bool dark) override {
        rects.push_back({x, y, width, height, dark});
    }
    std::vector<Rect> rects;
};

// The text "123456789012" suits all six symbologies, including EAN-13's twelve digits. Each
// rectangle must start where the previous one ended, on row 5 and 20 high. So the rectangles tile
// the symbol from x = 7, and their total width equals GetResult.
TEST(BarcodeSymbol, DrawsFromThePenAcrossTheSymbolWidth) {
    const MakeSymbol makers[] = {Make<Code128Symbol>(), Make<Code39Symbol>(), Make<Code93Symbol>(),
                                 Make<EanSymbol>(), Make<Interleaved2of5Symbol>(), Make<CodabarSymbol>()};
    for (const MakeSymbol& make : makers) {
        auto symbol = make();
        BarcodeGeometry g = Geometry(2, 2.5);
        g.left = 7;
        g.top = 5;
        ASSERT_TRUE(symbol->Setup(u"123456789012", g));
        RecordingSurface surface;
        symbol->Encode(surface);
        ASSERT_FALSE(surface.rects.empty());
        EXPECT_EQ(surface.rects.front().x, 7);
        int x = 7;
        for (const auto& rect : surface.rects) {
            EXPECT_EQ(rect.x, x);
            EXPECT_EQ(rect.y, 5);
            EXPECT_EQ(rect.height, 20);
            x += rect.width;
        }
        EXPECT_EQ(x - 7, symbol->GetResult());
        // The pen is not reset: a second drawing continues to the right.
        symbol->Encode(surface);
        // The second drawing begins where the first ended, so it ends at 7 + 2 * width.
        EXPECT_EQ(surface.rects.back().x + surface.rects.back().width, 7 + 2 * symbol->GetResult());
    }
}

// The picture is the symbol plus the offsets on both sides: 136 + 2 * 4 = 144 wide and 20 + 2 * 3
// = 26 high. The first bar, two modules of 2 pixels, covers x 4 to 7 and y 3 to 22.
TEST(BarcodeSymbol, ImageKeepsTheMarginsAndMinimumSize) {
    Code128Symbol symbol;
    BarcodeGeometry g = Geometry(2);
    g.left = 4;
    g.top = 3;
    ASSERT_TRUE(symbol.Setup(u"ABC", g));
    Image image;
    ASSERT_TRUE(symbol.CreateImage(image));
    EXPECT_EQ(image.Width(), 68 * 2 + 8);
    EXPECT_EQ(image.Height(), 20 + 6);
    EXPECT_EQ(image.BitsPerPixel(), 24);
    ImageBarcodeSurface surface(image);
    symbol.Encode(surface);
    const Rgba black{0, 0, 0, 255};
    const Rgba white{255, 255, 255, 255};
    // Start B opens with a bar of two modules at the left offset.
    EXPECT_EQ(image.GetPixel(3, 10), white);
    EXPECT_EQ(image.GetPixel(4, 3), black);
    EXPECT_EQ(image.GetPixel(7, 22), black);
    EXPECT_EQ(image.GetPixel(4, 2), white);
    EXPECT_EQ(image.GetPixel(4, 23), white);
    // The stop's final bar ends the symbol; the right margin stays white.
    EXPECT_EQ(image.GetPixel(4 + 136 - 1, 10), black);
    EXPECT_EQ(image.GetPixel(4 + 136, 10), white);

    // The minimums enlarge the picture to 400 by 100 but leave the symbol at the origin. Row 20 is
    // below the 20-pixel bars, and x = 200 is past the 136-pixel symbol, so both stay white.
    g.minWidth = 400;
    g.minHeight = 100;
    g.left = 0;
    g.top = 0;
    ASSERT_TRUE(symbol.Setup(u"ABC", g));
    ASSERT_TRUE(symbol.CreateImage(image));
    EXPECT_EQ(image.Width(), 400);
    EXPECT_EQ(image.Height(), 100);
    ImageBarcodeSurface wide(image);
    symbol.Encode(wide);
    EXPECT_EQ(image.GetPixel(0, 0), black);
    EXPECT_EQ(image.GetPixel(0, 20), white);
    EXPECT_EQ(image.GetPixel(200, 5), white);

    // Offsets 0 and a minimum height of the bar height: exactly the symbol.
    g.minWidth = 0;
    g.minHeight = 20;
    ASSERT_TRUE(symbol.Setup(u"ABC", g));
    ASSERT_TRUE(symbol.CreateImage(image));
    EXPECT_EQ(image.Width(), symbol.GetResult());
    EXPECT_EQ(image.Height(), 20);
}

// In GS1 form, the group separator becomes FNC1. ZXing reports the symbology identifier "]C1" when
// the symbol opens with FNC1.
TEST(Code128Symbol, Gs1FormReadsAsGs1) {
    if (!test::HaveTool("ZXingReader"))
        GTEST_SKIP() << "ZXingReader is not installed";
    Code128Symbol symbol(true);
    BarcodeGeometry g = Geometry(2);
    g.barHeight = 60;
    g.left = g.top = 20;
    ASSERT_TRUE(symbol.Setup(u"0195012345678903\x1d" u"10ABC123", g));
    Image image;
    ASSERT_TRUE(symbol.CreateImage(image));
    ImageBarcodeSurface surface(image);
    symbol.Encode(surface);
    test::PictureFolder folder;
    const auto file = folder.Save(image, "gs1.png", ImageFormat::Png);
    // The report is searched by substring for both element strings, the ones on either side of the
    // separator.
    const auto report = test::ZxingReport(file, "Code128");
    ASSERT_TRUE(report.has_value());
    EXPECT_NE(report->find("]C1"), std::string::npos) << *report;
    EXPECT_NE(report->find("0195012345678903"), std::string::npos) << *report;
    EXPECT_NE(report->find("10ABC123"), std::string::npos) << *report;
}

}  // namespace
}  // namespace wc
