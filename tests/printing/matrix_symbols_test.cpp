// Painting grids of modules, and the sizes the 2-D encoders choose.
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "platform/late_library.h"
#include "printing/barcodes/barcode_matrix.h"
#include "printing/barcodes/pdf417_symbol.h"

namespace wc {
namespace {

// Builds a row-major grid that starts dark at the top-left and alternates. Any two neighbouring
// modules differ, so a pixel placed one module off shows up as a wrong colour.
ModuleGrid Checkerboard(int width, int height) {
    ModuleGrid grid;
    grid.width = width;
    grid.height = height;
    for (int row = 0; row < height; ++row)
        for (int column = 0; column < width; ++column)
            grid.modules.push_back((row + column) % 2 == 0 ? 1 : 0);
    return grid;
}

// Widths are truncated to whole pixels with a floor of one: 2.5 gives 2 and 0.5 gives 1. Zero,
// negative and absurdly large widths (1e12) all give 1 as well.
TEST(ModuleGrid, ModuleWidthsAreWholePixels) {
    EXPECT_EQ(MatrixModulePixels(3.0), 3);
    EXPECT_EQ(MatrixModulePixels(2.5), 2);
    EXPECT_EQ(MatrixModulePixels(0.5), 1);
    EXPECT_EQ(MatrixModulePixels(0.0), 1);
    EXPECT_EQ(MatrixModulePixels(-4.0), 1);
    EXPECT_EQ(MatrixModulePixels(1e12), 1);
}

// A fractional module width on a rectangular grid paints exactly the grid:
// every pixel inside belongs to one module and nothing lands outside.
TEST(ModuleGrid, PaintsRectangularGridsWithinTheirSize) {
    const ModuleGrid grid = Checkerboard(5, 3);
    MatrixPlacement placement;
    // 2.7 becomes 2 pixels per module, so the 5×3 grid covers 10×6 pixels.
    placement.moduleWidth = 2.7;
    placement.left = 3;
    placement.top = 1;
    Image image;
    ASSERT_TRUE(CreateMatrixImage(grid, placement, image));
    // The left margin is applied on both sides: 5 × 2 + 2 × 3 = 16 wide. Likewise the top margin:
    // 3 × 2 + 2 × 1 = 8 high.
    EXPECT_EQ(image.Width(), 5 * 2 + 6);
    EXPECT_EQ(image.Height(), 3 * 2 + 2);
    ImageBarcodeSurface surface(image);
    PaintModuleGrid(grid, placement, surface);
    for (int y = 0; y < image.Height(); ++y) {
        for (int x = 0; x < image.Width(); ++x) {
            // The symbol spans x 3..12 and y 1..6. Pixel (x,y) belongs to module row (y−1)/2 and
            // column (x−3)/2; for example, pixel (4,1) is module (0,0), which is dark.
            const bool inside = x >= 3 && x < 13 && y >= 1 && y < 7;
            const bool dark = inside && grid.Dark((y - 1) / 2, (x - 3) / 2);
            EXPECT_EQ(image.GetPixel(x, y).red, dark ? 0 : 255) << x << "," << y;
        }
    }
    // The symbol width leaves out the margins: 5 modules × 2 pixels = 10.
    EXPECT_EQ(MatrixSymbolWidth(grid, placement), 10);

    // Minimums larger than the natural 16×8 make the picture exactly 40×30.
    placement.minWidth = 40;
    placement.minHeight = 30;
    ASSERT_TRUE(CreateMatrixImage(grid, placement, image));
    EXPECT_EQ(image.Width(), 40);
    EXPECT_EQ(image.Height(), 30);

    // Sizes beyond what a picture may hold are refused, not wrapped round.
    placement.moduleWidth = 60000;
    EXPECT_FALSE(CreateMatrixImage(grid, placement, image));
    placement.moduleWidth = 1;
    placement.left = 2000000000;
    EXPECT_FALSE(CreateMatrixImage(grid, placement, image));
}

TEST(ModuleGrid, Pdf417RowsAreOneModuleHigh) {
    Pdf417Symbol symbol;
    symbol.text = "ROW HEIGHT";
    symbol.Paint();
    const ModuleGrid grid = Pdf417Grid(symbol);
    // Each PDF417 row byte holds 8 modules, and each symbol row is one grid row.
    EXPECT_EQ(grid.width, 8 * symbol.BytesPerRow());
    EXPECT_EQ(grid.height, symbol.rows);
    MatrixPlacement placement;
    placement.moduleWidth = 2;
    // At 2 pixels per module, the width becomes 16 × BytesPerRow and the height 2 × rows. Rows are
    // scaled exactly like columns, one module high.
    EXPECT_EQ(MatrixSymbolWidth(grid, placement), 16 * symbol.BytesPerRow());
    Image image;
    ASSERT_TRUE(CreateMatrixImage(grid, placement, image));
    EXPECT_EQ(image.Height(), 2 * symbol.rows);
}

TEST(DataMatrix, SquareWhenAskedAndRectangularWhenAllowed) {
    ModuleGrid grid;
    std::string failure;
    // With false, the encoder may choose a rectangle, and for this text it does.
    ASSERT_TRUE(EncodeDataMatrix("Hello world 1234", false, grid, failure)) << failure;
    EXPECT_NE(grid.width, grid.height);
    ASSERT_TRUE(EncodeDataMatrix("Hello world 1234", true, grid, failure)) << failure;
    EXPECT_EQ(grid.width, grid.height);
    EXPECT_EQ(grid.modules.size(), std::size_t(grid.width * grid.height));
    // The finder: solid left column and bottom row.
    for (int i = 0; i < grid.height; ++i)
        EXPECT_TRUE(grid.Dark(i, 0)) << i;
    for (int i = 0; i < grid.width; ++i)
        EXPECT_TRUE(grid.Dark(grid.height - 1, i)) << i;

    // 4000 bytes fits no Data Matrix size, so the encoder reports its generic failure text.
    EXPECT_FALSE(EncodeDataMatrix(std::string(4000, 'x'), true, grid, failure));
    EXPECT_EQ(failure, "Error generating barcode!");
}

// The size search asks the library for sizes that may be too small, and a
// text may be too long for any: the library's complaints stay off the
// client's standard error.
TEST(DataMatrix, TheSizeSearchKeepsTheLibraryQuiet) {
    ModuleGrid grid;
    std::string failure;
    // Both calls run while stderr is captured, so any library message would show up in written.
    testing::internal::CaptureStderr();
    // Succeeds for a short text even though the search may try sizes that are too small first.
    const bool rectangle = EncodeDataMatrixShape("abc", DataMatrixShape::Rectangle, grid, failure);
    const bool tooLong = EncodeDataMatrix(std::string(3000, 'x'), true, grid, failure);
    const std::string written = testing::internal::GetCapturedStderr();
    EXPECT_TRUE(rectangle) << failure;
    EXPECT_FALSE(tooLong);
    EXPECT_EQ(written, "");
}

TEST(QrCode, SizeGrowsWithTheLevelAndLongTextsFail) {
    ModuleGrid low;
    ModuleGrid high;
    std::string failure;
    ASSERT_TRUE(EncodeQrCode(std::string(60, 'q'), QrLevel::L, low, failure));
    ASSERT_TRUE(EncodeQrCode(std::string(60, 'q'), QrLevel::H, high, failure));
    EXPECT_EQ(low.width, low.height);
    EXPECT_GT(high.width, low.width);
    // QR sides are 17 + 4 × version modules, so width − 17 is a multiple of 4. Version 1, for
    // example, is 21 modules.
    EXPECT_EQ((low.width - 17) % 4, 0);
    // 8000 bytes exceeds QR capacity at level M, and the failure text names the cause.
    EXPECT_FALSE(EncodeQrCode(std::string(8000, 'q'), QrLevel::M, low, failure));
    EXPECT_EQ(failure, "Error generating code! The text is too long for a QR code.");
}

// The symbol libraries are loaded with the first symbol; without one, the
// symbol fails with the encoder's own message and nothing is drawn.
TEST(MatrixSymbols, WithoutTheirLibraryTheSymbolsFailAsUnencodable) {
    // Pairs each shared-library name with a call that needs it and the message expected when it is
    // absent.
    struct Case {
        const char* library;
        std::function<bool(ModuleGrid&, std::string&)> encode;
        const char* failure;
    };
    const Case cases[] = {
        {"libqrencode.so.4", [](ModuleGrid& g, std::string& f) { return EncodeQrCode("abc", QrLevel::M, g, f); },
         "Error generating code!"},
        {"libiec16022.so.0", [](ModuleGrid& g, std::string& f) { return EncodeDataMatrix("abc", false, g, f); },
         "Error generating barcode!"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.library);
        ModuleGrid grid;
        std::string failure;
        {
            // While missing is in scope, loads of that library are redirected to a name that does
            // not exist. The encoder fails and leaves the grid untouched.
            RedirectLateLibrary missing(c.library, "libwc-no-such-library.so.1");
            EXPECT_FALSE(c.encode(grid, failure));
            EXPECT_EQ(failure, c.failure);
            EXPECT_TRUE(grid.modules.empty());
        }
        // After the redirect's scope ends, the same call succeeds. This shows the earlier failed
        // load is not remembered.
        EXPECT_TRUE(c.encode(grid, failure)) << "bound again once the library is back: " << failure;
        EXPECT_FALSE(grid.modules.empty());
    }
}

TEST(NarrowBarcodeBytes, RefusesCharactersAboveOneByte) {
    std::string bytes;
    std::string failure;
    // The explicit length 6 keeps the embedded U+0000 in the view. Characters up to U+00FF narrow
    // to one byte each: ã becomes 0xE3 and ÿ becomes 0xFF.
    EXPECT_TRUE(NarrowBarcodeBytes(std::u16string_view(u"Jo\u00e3o\u0000\u00ff", 6), bytes, failure));
    EXPECT_EQ(bytes, std::string("Jo\xe3o\0\xff", 6));
    // "price " is six characters, so the euro sign is reported at position 7. Positions in the
    // message count from 1.
    EXPECT_FALSE(NarrowBarcodeBytes(u"price \u20ac", bytes, failure));
    EXPECT_EQ(failure, "The barcode cannot carry the character U+20AC at position 7");
}

}  // namespace
}  // namespace wc
