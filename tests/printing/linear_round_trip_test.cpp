// Every linear symbology drawn into pictures and read back by an outside
// decoder: quiet zones of ten modules, modules of two and three pixels.
#include <gtest/gtest.h>

#include "barcode_oracle.h"
#include "printing/barcodes/barcode_types.h"

namespace wc {
namespace {

// One round-trip case: the text handed to the symbol, then what each decoder must print for it. A
// nullptr expectation leaves that decoder out of the case. `format` is passed to ZxingDecode and
// stays nullptr in the cases that give no ZXing expectation.
struct RoundTrip {
    const char* name;
    BarcodeType type;
    std::u16string text;
    const char* zbar;   // what zbarimg reads (nullptr: not asked)
    const char* zxing;  // ZXingReader format and what it reads (nullptr: not asked)
    const char* format = nullptr;
};

// Draws the symbol with a quiet zone of ten wide elements on each side.
std::filesystem::path DrawToFile(test::PictureFolder& folder, const RoundTrip& c, int module,
                                 ImageFormat format) {
    auto symbol = MakeLinearSymbol(c.type);
    BarcodeGeometry geometry;
    geometry.moduleWidth = module;
    geometry.ratio = 3.0;
    geometry.barHeight = 60;
    // Ten wide elements at ratio 3 make the left quiet zone. With module 2 that is 10 * 3 * 2 = 60
    // pixels, and with module 3 it is 90 pixels.
    geometry.left = 10 * 3 * module;
    geometry.top = 20;
    // A refused text or a failed image gives an empty path, which the test's
    // ASSERT_FALSE(file.empty()) reports as a failure.
    if (!symbol->Setup(c.text, geometry))
        return {};
    Image image;
    if (!symbol->CreateImage(image))
        return {};
    ImageBarcodeSurface surface(image);
    // CreateImage runs first because it sizes the picture. Encode then draws the bars into it
    // through the surface.
    symbol->Encode(surface);
    return folder.Save(image, std::string(c.name) + (format == ImageFormat::Png ? ".png" : ".bmp"),
                       format);
}

// Expectations give the decoded form, not the input. EAN-13 gains its check digit (590123412345
// reads as ...7). Odd ITF gains a leading 0. Plain Codabar is wrapped in A...B. zbarimg reads the
// Code 39 full-ASCII text "a$" in its shifted form "+A/D".
const RoundTrip kCases[] = {
    {"code128_digits", BarcodeType::Code128, u"1234567890", "1234567890", "1234567890", "Code128"},
    {"code128_odd_digits", BarcodeType::Code128, u"12345", "12345", "12345", "Code128"},
    {"code128_letters", BarcodeType::Code128, u"ABC", "ABC", "ABC", "Code128"},
    {"code128_mixed", BarcodeType::Code128, u"A12B", "A12B", "A12B", "Code128"},
    {"code128_lower", BarcodeType::Code128, u"wclient-2026", "wclient-2026", "wclient-2026", "Code128"},
    {"code128_control", BarcodeType::Code128, u"\tAB\x01" u"c", nullptr, "\tAB\x01" "c", "Code128"},
    {"code128_sets", BarcodeType::Code128, u"ab\tCD12ef3", nullptr, "ab\tCD12ef3", "Code128"},
    {"code39_upper", BarcodeType::Code39, u"CODE39", "CODE39", "CODE39", "Code39"},
    {"code39_full_ascii", BarcodeType::Code39, u"a$", "+A/D", nullptr},
    {"code39_symbols", BarcodeType::Code39, u"A-1. 2", "A-1. 2", "A-1. 2", "Code39"},
    {"code93_upper", BarcodeType::Code93, u"TEST93", "TEST93", "TEST93", "Code93"},
    {"code93_full_ascii", BarcodeType::Code93, u"Code 93+x!", nullptr, "Code 93+x!", "Code93"},
    {"ean13", BarcodeType::Ean13, u"590123412345", "5901234123457", "5901234123457", "EAN-13"},
    {"ean13_zeros", BarcodeType::Ean13, u"000000000000", "0000000000000", "0000000000000", "EAN-13"},
    {"itf_even", BarcodeType::Interleaved2of5, u"12345678", "12345678", "12345678", "ITF"},
    {"itf_odd", BarcodeType::Interleaved2of5, u"1234567", "01234567", "01234567", "ITF"},
    {"codabar_plain", BarcodeType::Codabar, u"1234", "A1234B", nullptr},
    {"codabar_own_start", BarcodeType::Codabar, u"C12.5$-D", "C12.5$-D", nullptr},
    {"codabar_symbols", BarcodeType::Codabar, u"31:17/2+9", "A31:17/2+9B", nullptr},
};

class LinearRoundTrip : public ::testing::TestWithParam<RoundTrip> {};

TEST_P(LinearRoundTrip, DecodesToTheSameData) {
    const RoundTrip& c = GetParam();
    // A decoder is used only when the case names an expectation for it and the tool is installed.
    // The case is skipped only when neither decoder can run.
    const bool zbar = c.zbar != nullptr && test::HaveTool("zbarimg");
    const bool zxing = c.zxing != nullptr && test::HaveTool("ZXingReader");
    if (!zbar && !zxing)
        GTEST_SKIP() << "zbarimg and ZXingReader are not installed";
    test::PictureFolder folder;
    // Each case is drawn four times, at modules 2 and 3, each as PNG and BMP. The file name
    // depends only on the case name and extension, so the module 3 drawing reuses the module 2
    // file name.
    for (int module : {2, 3}) {
        for (ImageFormat format : {ImageFormat::Png, ImageFormat::Bmp}) {
            const auto file = DrawToFile(folder, c, module, format);
            ASSERT_FALSE(file.empty());
            if (zbar) {
                // Wrapping the expected text in std::optional lets it compare directly with the
                // decoder's result.
                EXPECT_EQ(test::ZbarDecode(file), std::optional<std::string>(c.zbar))
                    << file << " module " << module;
            }
            if (zxing) {
                EXPECT_EQ(test::ZxingDecode(file, c.format), std::optional<std::string>(c.zxing))
                    << file << " module " << module;
            }
        }
    }
}

// The case name becomes the test-name suffix, so each name must be unique and made only of
// letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Symbols, LinearRoundTrip, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace wc
