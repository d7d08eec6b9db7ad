// PDF417, QR codes and Data Matrix drawn into pictures and read back by
// ZXingReader: text, long numbers, raw bytes and mixed content.
#include <gtest/gtest.h>

#include "barcode_oracle.h"
#include "printing/barcodes/barcode_matrix.h"
#include "printing/barcodes/pdf417_symbol.h"

namespace wc {
namespace {

// Selects which encoder Draw calls. Each of the three test bodies passes one kind together with
// the format name that ZXingReader is told to read.
enum class Kind { Pdf417, QrCode, DataMatrix };

// Several hundred bytes of every kind: many columns and a high check level.
std::string LongMixed() {
    std::string text;
    // Twelve lines, each with a tab, a run of sixteen digits and one byte above 0x7F (0x80 to
    // 0x8B), so text, digits and raw bytes alternate throughout one long input.
    for (int i = 0; i < 12; ++i)
        text += "Line " + std::to_string(i) + ": 9780201379624123 qty\t" + char(0x80 + i) + "ok; ";
    return text;
}

std::string AllBytes() {
    std::string bytes;
    // Covers all 256 byte values in order, including NUL, so the round trip must carry bytes that
    // are not text.
    for (int i = 0; i < 256; ++i)
        bytes.push_back(char(i));
    return bytes;
}

struct MatrixCase {
    const char* name;
    std::string data;
};

// Every case runs through all three symbologies and both picture formats. Its name becomes both
// the test-name suffix and the saved file's name. For QR codes, the empty case is checked as a
// refusal rather than a round trip.
const MatrixCase kCases[] = {
    {"text", "WClient for Linux"},
    {"lower_and_punctuation", "abc; x@y.z <tag> {1,2} ~end?"},
    {"long_number", "1234567890123456789012345678901234567890123456789"},
    {"thirteen_digits_in_text", "Order 4006381333931 shipped"},
    {"eight_digits", "12345678"},
    {"bytes", AllBytes()},
    {"six_bytes", std::string("\x80\x81\x82\x83\x84\x85", 6)},
    {"mixed", std::string("Name:\tJo\xe3o\r\nTotal 000012345678901 EUR\x01\x02\x03 ok", 44)},
    {"single_byte_in_text", std::string("ABC\x7f" "DEF", 7)},
    {"long_mixed", LongMixed()},
    {"empty", ""},
};

// Returns an empty path on any failure: the encoder refusing the data, a nonzero PDF417 error, or
// CreateMatrixImage refusing the size. Check asserts on that empty path.
std::filesystem::path Draw(test::PictureFolder& folder, Kind kind, const MatrixCase& c,
                           ImageFormat format) {
    ModuleGrid grid;
    std::string failure;
    MatrixPlacement placement;
    // Three pixels per module. The quiet zone below is counted in the same unit.
    placement.moduleWidth = 3;
    if (kind == Kind::Pdf417) {
        Pdf417Symbol symbol;
        symbol.text = c.data;
        symbol.Paint();
        if (symbol.error != 0)
            return {};
        grid = Pdf417Grid(symbol);
    } else if (kind == Kind::QrCode) {
        if (!EncodeQrCode(c.data, QrLevel::M, grid, failure))
            return {};
    } else {
        // Passing true asks for a square symbol, as
        // DataMatrix.SquareWhenAskedAndRectangularWhenAllowed shows.
        if (!EncodeDataMatrix(c.data, true, grid, failure))
            return {};
    }
    // A quiet zone of ten modules all round.
    placement.left = placement.top = 10 * 3;
    Image image;
    if (!CreateMatrixImage(grid, placement, image))
        return {};
    ImageBarcodeSurface surface(image);
    // Only dark modules are painted. Every other pixel stays white, as the module-grid test checks
    // pixel by pixel.
    PaintModuleGrid(grid, placement, surface);
    // The extension follows the format, so the PNG and BMP of one case sit side by side in the
    // same folder.
    return folder.Save(image, c.name + std::string(format == ImageFormat::Png ? ".png" : ".bmp"), format);
}

class MatrixRoundTrip : public ::testing::TestWithParam<MatrixCase> {
protected:
    void Check(Kind kind, const char* format) {
        // Skips rather than fails when the reader tool is absent.
        if (!test::HaveTool("ZXingReader"))
            GTEST_SKIP() << "ZXingReader is not installed";
        const MatrixCase& c = GetParam();
        // An empty QR case checks only the refusal and its exact message, then returns without
        // drawing anything.
        if (kind == Kind::QrCode && c.data.empty()) {
            // libqrencode makes no symbol without data: a failure to report.
            ModuleGrid grid;
            std::string failure;
            EXPECT_FALSE(EncodeQrCode(c.data, QrLevel::M, grid, failure));
            EXPECT_EQ(failure, "Error generating code!");
            return;
        }
        test::PictureFolder folder;
        // Each case is drawn and decoded once per file format. The decoded text must equal the
        // input byte for byte, and a nullopt from ZxingDecode counts as a mismatch.
        for (ImageFormat picture : {ImageFormat::Png, ImageFormat::Bmp}) {
            const auto file = Draw(folder, kind, c, picture);
            // Stops this test at the first encode or drawing failure, before trying to decode an
            // empty path.
            ASSERT_FALSE(file.empty());
            EXPECT_EQ(test::ZxingDecode(file, format), std::optional<std::string>(c.data)) << file;
        }
    }
};

TEST_P(MatrixRoundTrip, Pdf417) { Check(Kind::Pdf417, "PDF417"); }
TEST_P(MatrixRoundTrip, QrCode) { Check(Kind::QrCode, "QRCode"); }
TEST_P(MatrixRoundTrip, DataMatrix) { Check(Kind::DataMatrix, "DataMatrix"); }

// Names the instances after the cases, for example Data/MatrixRoundTrip.QrCode/bytes.
INSTANTIATE_TEST_SUITE_P(Data, MatrixRoundTrip, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace wc
