// Every linear symbology drawn into pictures and read back by an outside
// decoder: quiet zones of ten modules, modules of two and three pixels.
#include <gtest/gtest.h>

#include <memory>

#include "barcode_oracle.h"
#include "printing/barcodes/codabar_symbol.h"
#include "printing/barcodes/code128_symbol.h"
#include "printing/barcodes/code39_symbol.h"
#include "printing/barcodes/code93_symbol.h"
#include "printing/barcodes/ean_symbol.h"
#include "printing/barcodes/interleaved2of5_symbol.h"

namespace wc {
namespace {

enum class Kind { Code128, Gs1Code128, Code39, Code93, Ean13, Itf, Codabar };

std::unique_ptr<BarcodeSymbol> MakeSymbol(Kind kind) {
    switch (kind) {
    case Kind::Code128: return std::make_unique<Code128Symbol>();
    case Kind::Gs1Code128: return std::make_unique<Code128Symbol>(true);
    case Kind::Code39: return std::make_unique<Code39Symbol>();
    case Kind::Code93: return std::make_unique<Code93Symbol>();
    case Kind::Ean13: return std::make_unique<EanSymbol>();
    case Kind::Itf: return std::make_unique<Interleaved2of5Symbol>();
    case Kind::Codabar: return std::make_unique<CodabarSymbol>();
    }
    return nullptr;
}

struct RoundTrip {
    const char* name;
    Kind kind;
    std::u16string text;
    const char* zbar;   // what zbarimg reads (nullptr: not asked)
    const char* zxing;  // ZXingReader format and what it reads (nullptr: not asked)
    const char* format = nullptr;
};

// Draws the symbol with a quiet zone of ten wide elements on each side.
std::filesystem::path DrawToFile(test::PictureFolder& folder, const RoundTrip& c, int module,
                                 ImageFormat format) {
    auto symbol = MakeSymbol(c.kind);
    BarcodeGeometry geometry;
    geometry.moduleWidth = module;
    geometry.ratio = 3.0;
    geometry.barHeight = 60;
    geometry.left = 10 * 3 * module;
    geometry.top = 20;
    if (!symbol->Setup(c.text, geometry))
        return {};
    Image image;
    if (!symbol->CreateImage(image))
        return {};
    ImageBarcodeSurface surface(image);
    symbol->Encode(surface);
    return folder.Save(image, std::string(c.name) + (format == ImageFormat::Png ? ".png" : ".bmp"),
                       format);
}

const RoundTrip kCases[] = {
    {"code128_digits", Kind::Code128, u"1234567890", "1234567890", "1234567890", "Code128"},
    {"code128_odd_digits", Kind::Code128, u"12345", "12345", "12345", "Code128"},
    {"code128_letters", Kind::Code128, u"ABC", "ABC", "ABC", "Code128"},
    {"code128_mixed", Kind::Code128, u"A12B", "A12B", "A12B", "Code128"},
    {"code128_lower", Kind::Code128, u"wclient-2026", "wclient-2026", "wclient-2026", "Code128"},
    {"code128_control", Kind::Code128, u"\tAB\x01" u"c", nullptr, "\tAB\x01" "c", "Code128"},
    {"code128_sets", Kind::Code128, u"ab\tCD12ef3", nullptr, "ab\tCD12ef3", "Code128"},
    {"code39_upper", Kind::Code39, u"CODE39", "CODE39", "CODE39", "Code39"},
    {"code39_full_ascii", Kind::Code39, u"a$", "+A/D", nullptr},
    {"code39_symbols", Kind::Code39, u"A-1. 2", "A-1. 2", "A-1. 2", "Code39"},
    {"code93_upper", Kind::Code93, u"TEST93", "TEST93", "TEST93", "Code93"},
    {"code93_full_ascii", Kind::Code93, u"Code 93+x!", nullptr, "Code 93+x!", "Code93"},
    {"ean13", Kind::Ean13, u"590123412345", "5901234123457", "5901234123457", "EAN-13"},
    {"ean13_zeros", Kind::Ean13, u"000000000000", "0000000000000", "0000000000000", "EAN-13"},
    {"itf_even", Kind::Itf, u"12345678", "12345678", "12345678", "ITF"},
    {"itf_odd", Kind::Itf, u"1234567", "01234567", "01234567", "ITF"},
    {"codabar_plain", Kind::Codabar, u"1234", "A1234B", nullptr},
    {"codabar_own_start", Kind::Codabar, u"C12.5$-D", "C12.5$-D", nullptr},
    {"codabar_symbols", Kind::Codabar, u"31:17/2+9", "A31:17/2+9B", nullptr},
};

class LinearRoundTrip : public ::testing::TestWithParam<RoundTrip> {};

TEST_P(LinearRoundTrip, DecodesToTheSameData) {
    const RoundTrip& c = GetParam();
    const bool zbar = c.zbar != nullptr && test::HaveTool("zbarimg");
    const bool zxing = c.zxing != nullptr && test::HaveTool("ZXingReader");
    if (!zbar && !zxing)
        GTEST_SKIP() << "zbarimg and ZXingReader are not installed";
    test::PictureFolder folder;
    for (int module : {2, 3}) {
        for (ImageFormat format : {ImageFormat::Png, ImageFormat::Bmp}) {
            const auto file = DrawToFile(folder, c, module, format);
            ASSERT_FALSE(file.empty());
            if (zbar) {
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

INSTANTIATE_TEST_SUITE_P(Symbols, LinearRoundTrip, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace wc
