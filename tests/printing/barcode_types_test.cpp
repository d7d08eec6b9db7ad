// Barcode type numbers to symbols, and the picture surface's row copying.
#include <gtest/gtest.h>

#include "printing/barcodes/barcode_types.h"
#include "printing/barcodes/code128_symbol.h"

namespace wc {
namespace {

// Numbers 1 to 11 each choose one symbol. Numbers 0, 12 and -3 fall back to Code128. Exactly the
// matrix types get no linear symbol from MakeLinearSymbol.
TEST(BarcodeTypes, NumbersChooseTheSymbol) {
    const struct {
        int number;
        BarcodeType type;
        bool matrix;
    } cases[] = {
        {0, BarcodeType::Code128, false},      {1, BarcodeType::Code128, false},
        {2, BarcodeType::Code39, false},       {3, BarcodeType::Code93, false},
        {4, BarcodeType::Interleaved2of5, false}, {5, BarcodeType::Codabar, false},
        {6, BarcodeType::Pdf417, true},        {7, BarcodeType::DataMatrixSquare, true},
        {8, BarcodeType::QrCode, true},        {9, BarcodeType::Ean13, false},
        {10, BarcodeType::DataMatrix, true},   {11, BarcodeType::Gs1Code128, false},
        {12, BarcodeType::Code128, false},     {-3, BarcodeType::Code128, false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(BarcodeTypeOf(c.number), c.type) << c.number;
        EXPECT_EQ(IsMatrixType(c.type), c.matrix) << c.number;
        EXPECT_EQ(MakeLinearSymbol(c.type) == nullptr, c.matrix) << c.number;
    }
    // Code93 always gets a ratio of 3.0 whatever is asked for, while Code39 keeps the 2.0 it was
    // given.
    EXPECT_EQ(WideToNarrowRatio(BarcodeType::Code93, 2.0), 3.0);
    EXPECT_EQ(WideToNarrowRatio(BarcodeType::Code39, 2.0), 2.0);

    // The GS1 type turns the group separator into FNC1.
    auto gs1 = MakeLinearSymbol(BarcodeType::Gs1Code128);
    // The values expected are a leading 102, the digit pair "10" as the single value 10, and the
    // 0x1D group separator turned into 102.
    ASSERT_TRUE(gs1->Setup(u"10\x1d", BarcodeGeometry{}));
    EXPECT_EQ(static_cast<Code128Symbol&>(*gs1).Values(), (std::vector<int>{102, 10, 102}));
}

// Square data matrix grids are as wide as they are high. "HELLO" in QR gives a 21-module grid.
// PDF417 "ABC" has 11 rows by default and 5 when the last argument is 0. 6000 characters fail with
// the generic message, and a linear type such as Code39 is refused.
TEST(BarcodeTypes, MatrixTypesEncodeTheirGrids) {
    ModuleGrid grid;
    std::string failure;
    ASSERT_TRUE(EncodeMatrixSymbol(BarcodeType::DataMatrixSquare, "Hello world 1234", grid, failure));
    EXPECT_EQ(grid.width, grid.height);
    ASSERT_TRUE(EncodeMatrixSymbol(BarcodeType::QrCode, "HELLO", grid, failure));
    EXPECT_EQ(grid.width, 21);
    ASSERT_TRUE(EncodeMatrixSymbol(BarcodeType::Pdf417, "ABC", grid, failure));
    EXPECT_EQ(grid.height, 11);
    ASSERT_TRUE(EncodeMatrixSymbol(BarcodeType::Pdf417, "ABC", grid, failure, 0));
    EXPECT_EQ(grid.height, 5);
    EXPECT_FALSE(EncodeMatrixSymbol(BarcodeType::Pdf417, std::string(6000, 'A'), grid, failure));
    EXPECT_EQ(failure, "Error generating barcode!");
    EXPECT_FALSE(EncodeMatrixSymbol(BarcodeType::Code39, "A", grid, failure));
}

// Rectangles that do not touch are painted apart: the columns between them
// keep what the picture held.
TEST(ImageBarcodeSurface, CopiesRowsOnlyUnderTheBars) {
    // Every pixel gets its own colour from x and y, so any pixel a fill wrongly touches shows up
    // in the check.
    Image image;
    ASSERT_TRUE(image.Create(10, 4, 24));
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 10; ++x)
            image.SetPixel(x, y, Rgba{std::uint8_t(10 * x), std::uint8_t(50 * y), 7, 255});
    {
        // The surface lives in its own block, so it is destroyed before any pixel is read.
        ImageBarcodeSurface surface(image);
        // FillRect takes x, y, width, height and black. Rows 1 to 3 become black at x 0 to 1 and x
        // 6 to 7, and white at x 2. The rectangle starting at x -5 lies wholly left of the picture
        // and changes nothing.
        surface.FillRect(0, 1, 2, 3, true);
        surface.FillRect(2, 1, 1, 3, false);
        surface.FillRect(6, 1, 2, 3, true);
        surface.FillRect(-5, 0, 1, 9, true);
    }
    for (int y = 0; y < 4; ++y) {
        for (int x = 0; x < 10; ++x) {
            const Rgba original{std::uint8_t(10 * x), std::uint8_t(50 * y), 7, 255};
            Rgba expected = original;
            // Row 0 and columns 3 to 5 and 8 to 9 must keep their original colours.
            if (y >= 1 && (x < 2 || x == 6 || x == 7))
                expected = Rgba{0, 0, 0, 255};
            else if (y >= 1 && x == 2)
                expected = Rgba{255, 255, 255, 255};
            EXPECT_EQ(image.GetPixel(x, y), expected) << x << "," << y;
        }
    }
}

}  // namespace
}  // namespace wc
