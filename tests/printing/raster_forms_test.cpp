// The raster conversions of one-bit page bitmaps: random pictures rebuilt
// exactly from every form's bytes (also wider than the one-byte counts
// allow), golden bytes of the coders, band layouts, and broken files.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <random>
#include <string>

#include "barcode_oracle.h"
#include "printing/barcodes/barcode_types.h"
#include "byte_dump.h"
#include "printing/engine/print_job.h"
#include "printing/raster/raster_forms.h"
#include "shell/application_state.h"
#include "support/temp_root.h"
#include "one_bit_pictures.h"

namespace wc {
namespace {

using test::Bytes;
using test::Hex;

using test::Decoded;
using test::Picture;

enum class Form { A, B1, B2, C, D };

struct FormTraits {
    Form form;
    const char* name;
    int printerType;
    bool topFirst;
    int firstCode;
};

constexpr FormTraits kForms[] = {
    {Form::A, "A", -24, false, 823},  {Form::B1, "B1", -29, true, 849}, {Form::B2, "B2", -25, false, 849},
    {Form::C, "C", -27, false, 885},  {Form::D, "D", -31, true, 991},
};

class RasterFormsTest : public ::testing::Test {
protected:
    void SetUp() override {
        state_.LoadDefaultPrintTexts();
        job_.appState = &state_;
    }

    // Converts the file \page.bmp with the form; the result of the call.
    int Convert(Form form) {
        const Text path = u"\\page.bmp";
        switch (form) {
        case Form::A: return AppendBmpAsEscBitImage(job_, path, 0);
        case Form::B1: job_.printerTypeCode = -29; return AppendBmpAsEscRaster(job_, path);
        case Form::B2: job_.printerTypeCode = -25; return AppendBmpAsEscRaster(job_, path);
        case Form::C: return AppendBmpAsPackBitsRaster(job_, path);
        case Form::D: return AppendBmpAsEscVRaster(job_, path);
        }
        return 0;
    }

    Decoded Decode(Form form, int h) const {
        switch (form) {
        case Form::A: return test::DecodeBitImage(job_.outData);
        case Form::B1: return test::DecodeCompressedBands(job_.outData);
        case Form::B2: return test::DecodeRasterBands(job_.outData);
        case Form::C: return test::DecodePackBitsLines(job_.outData);
        case Form::D: return test::DecodeEscVBands(job_.outData, h);
        }
        return {};
    }

    // The file as stored raw bytes: one row of data bytes per entry.
    void WriteRawRows(int width, const std::vector<std::string>& rows, bool blackIsZero = false) {
        std::string data;
        for (std::string row : rows) {
            row.resize(static_cast<std::size_t>(test::StrideOf(width)), '\x5A');
            data += row;
        }
        test::WriteFile(root_.path() / "page.bmp",
                        test::BmpHeader(width, static_cast<int>(rows.size()), blackIsZero,
                                        static_cast<std::uint32_t>(data.size())) + data);
    }

    test::TempRoot root_;
    ApplicationState state_;
    PrintJob job_;
};

// Every form, at widths on both sides of the 1,024 and 2,040 dot limits of
// the one-byte counts and at heights across band boundaries, gives back
// exactly the picture: no dot lost, none added from padding or pad bits.
TEST_F(RasterFormsTest, RandomPicturesComeBackExactlyFromEveryForm) {
    struct Size {
        int width;
        int height;
    };
    constexpr Size kSizes[] = {{1, 1}, {30, 25}, {100, 49}, {577, 24}, {1024, 3}, {1031, 30}, {2040, 2},
                               {2041, 260}, {2300, 7}, {64, 500}};
    std::mt19937 rng(20261214);
    for (const FormTraits& traits : kForms) {
        for (const Size& size : kSizes) {
            for (bool blackIsZero : {true, false}) {
                SCOPED_TRACE(std::string(traits.name) + " " + std::to_string(size.width) + "x" +
                             std::to_string(size.height) + (blackIsZero ? " black first" : " white first"));
                const Picture picture = test::RandomPicture(size.width, size.height, rng);
                test::WriteBmp(root_.path() / "page.bmp", picture, traits.topFirst, blackIsZero, rng);
                job_.outData.clear();
                ASSERT_EQ(Convert(traits.form), 1) << job_.errorText.ToUtf8();
                Decoded decoded = Decode(traits.form, size.height);
                ASSERT_TRUE(decoded.ok);
                if (traits.form == Form::C) std::reverse(decoded.rows.begin(), decoded.rows.end());
                // Form A's bands hold whole multiples of 24 rows; the rows
                // above the picture are white.
                const int extra = static_cast<int>(decoded.rows.size()) - size.height;
                ASSERT_GE(extra, 0);
                ASSERT_LT(extra, 24);
                for (int y = 0; y < extra; ++y) {
                    EXPECT_EQ(test::DotsOf(decoded.rows[y], size.width), std::vector<bool>(size.width)) << "row " << y;
                }
                for (int y = 0; y < size.height; ++y) {
                    ASSERT_EQ(test::DotsOf(decoded.rows[static_cast<std::size_t>(extra + y)], size.width),
                              picture.rows[static_cast<std::size_t>(y)])
                        << "row " << y;
                }
            }
        }
    }
}

// Golden bytes of the coders and frames: each row is a picture given as
// stored data bytes (white first in the colour table, so stored bytes are
// sent bytes), the form, and the whole output.
TEST_F(RasterFormsTest, CodersAndFramesGiveTheirBytes) {
    struct Case {
        const char* name;
        Form form;
        int width;
        std::vector<std::string> rows;
        std::string expected;
    };
    const std::string zeros48(48, '\0');
    const std::string sevens70(70, '\x77');
    const std::string fives130(130, '\x55');
    const Case cases[] = {
        {"A one black band", Form::A, 16, std::vector<std::string>(24, "\xFF\xFF"),
         Bytes({0x1B, 0x24, 0, 0, 0x1B, 0x2A, 0x21, 0x10, 0}) + std::string(48, '\xFF') + Bytes({0x1B, 0x4A, 0})},
        {"B1 zero row is one run", Form::B1, 384, {zeros48}, Bytes({0x1B, 0x58, 0x33, 48, 1, 0xF0, 0, 0x1B, 0x58, 0x32, 1, 0x0D})},
        {"B1 70 equal bytes", Form::B1, 560, {sevens70},
         Bytes({0x1B, 0x58, 0x33, 70, 1, 0xFE, 0x77, 0xC8, 0x77, 0x1B, 0x58, 0x32, 1, 0x0D})},
        {"B1 literal", Form::B1, 32, {"\x01\x02\x03\x04"},
         Bytes({0x1B, 0x58, 0x33, 4, 1, 0x84, 1, 2, 3, 4, 0x1B, 0x58, 0x32, 1, 0x0D})},
        {"B1 two equal bytes stay literal", Form::B1, 16, {"\x05\x05"},
         Bytes({0x1B, 0x58, 0x33, 2, 1, 0x82, 5, 5, 0x1B, 0x58, 0x32, 1, 0x0D})},
        {"B1 literal then run", Form::B1, 56, {std::string("\x01\x02\x09\x09\x09\x09\x03", 7)},
         Bytes({0x1B, 0x58, 0x33, 7, 1, 0x82, 1, 2, 0xC4, 9, 0x81, 3, 0x1B, 0x58, 0x32, 1, 0x0D})},
        {"B1 pad bits cleared", Form::B1, 30, {"\xFF\xFF\xFF\xFF"},
         Bytes({0x1B, 0x58, 0x33, 4, 1, 0xC3, 0xFF, 0x81, 0xFC, 0x1B, 0x58, 0x32, 1, 0x0D})},
        {"B2 pad bits cleared", Form::B2, 30, {"\xFF\xFF\xFF\xFF"},
         Bytes({0x1D, 0x76, 0x30, 0, 4, 0, 1, 0, 0xFF, 0xFF, 0xFF, 0xFC, 0x0D})},
        {"B2 bottom row stored first", Form::B2, 8, {"\x01", "\x02"}, Bytes({0x1D, 0x76, 0x30, 0, 1, 0, 2, 0, 2, 1, 0x0D})},
        {"C zero row", Form::C, 384, {zeros48},
         Bytes({0x1B, 0x69, 0x7A, 0x86, 0x0A, 0x66, 0, 1, 0, 0, 0, 0, 0, 0x1B, 0x69, 0x64, 0, 0, 0x4D, 2, 0x67, 0, 2, 0xD1, 0})},
        {"C literal row", Form::C, 24, {"\x01\x02\x03"},
         Bytes({0x1B, 0x69, 0x7A, 0x86, 0x0A, 0x66, 0, 1, 0, 0, 0, 0, 0, 0x1B, 0x69, 0x64, 0, 0, 0x4D, 2, 0x67, 0, 4, 2, 1, 2, 3})},
        {"C pad bits sent", Form::C, 30, {"\xFF\xFF\xFF\xFF"},
         Bytes({0x1B, 0x69, 0x7A, 0x86, 0x0A, 0x66, 0, 1, 0, 0, 0, 0, 0, 0x1B, 0x69, 0x64, 0, 0, 0x4D, 2, 0x67, 0, 2, 0xFD, 0xFF})},
        {"D run across rows", Form::D, 384, {zeros48, zeros48}, Bytes({0x1B, 0x76, 2, 48, 0xA1, 0})},
        {"D longest run then a literal", Form::D, 1040, {fives130}, Bytes({0x1B, 0x76, 1, 130, 0x80, 0x55, 0, 0x55})},
        {"D pad bits sent", Form::D, 30, {"\xFF\xFF\xFF\xFF"}, Bytes({0x1B, 0x76, 1, 4, 0xFD, 0xFF})},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WriteRawRows(c.width, c.rows);
        job_.outData.clear();
        ASSERT_EQ(Convert(c.form), 1) << job_.errorText.ToUtf8();
        EXPECT_EQ(Hex(job_.outData), Hex(c.expected));
    }
}

// Colour 0 black: stored bytes are inverted before they are sent.
TEST_F(RasterFormsTest, BlackFirstColourTableInvertsTheStoredBytes) {
    WriteRawRows(24, {std::string("\x00\xF0\x0F", 3)}, true);
    ASSERT_EQ(Convert(Form::D), 1);
    EXPECT_EQ(Hex(job_.outData), Hex(Bytes({0x1B, 0x76, 1, 3, 2, 0xFF, 0x0F, 0xF0})));
}

// Band heights in output order: B1 at 248 rows, D at 255, B2 by the
// profile's budget (the short band is the top one, bands filling from the
// page's bottom); a budget below one row still moves one row a band.
TEST_F(RasterFormsTest, BandsSplitWhereEachFormSaysInOutputOrder) {
    struct Case {
        const char* name;
        Form form;
        int rasterOption;
        int width;
        int height;
        std::vector<int> bands;
    };
    const Case cases[] = {
        {"B1 500 rows", Form::B1, 0, 16, 500, {248, 248, 4}},
        {"B1 248 rows", Form::B1, 0, 16, 248, {248}},
        {"D 300 rows", Form::D, 0, 16, 300, {255, 45}},
        {"B2 no budget", Form::B2, 0, 384, 700, {700}},
        {"B2 small budget", Form::B2, 50, 384, 30, {9, 21}},
        {"B2 budget 4800", Form::B2, 4900, 384, 250, {50, 100, 100}},
        {"B2 budget below a row", Form::B2, 101, 384, 3, {1, 1, 1}},
        {"A 48 rows", Form::A, 0, 8, 48, {24, 24}},
    };
    std::mt19937 rng(7);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        state_.CurrentPrinter.rasterOption = c.rasterOption;
        const FormTraits& traits = kForms[static_cast<int>(c.form)];
        test::WriteBmp(root_.path() / "page.bmp", test::RandomPicture(c.width, c.height, rng), traits.topFirst, true, rng);
        job_.outData.clear();
        ASSERT_EQ(Convert(c.form), 1);
        const Decoded decoded = Decode(c.form, c.height);
        ASSERT_TRUE(decoded.ok);
        EXPECT_EQ(decoded.bandRows, c.bands);
    }
}

// A broken file fails at its first bad header step with the form's code
// and leaves the output as it was; a file without all its rows is refused
// by the forms that reserve room for every row.
TEST_F(RasterFormsTest, BrokenBitmapsFailWithTheirStepCode) {
    std::mt19937 rng(3);
    const Picture picture = test::RandomPicture(16, 4, rng);
    const std::string rows = test::BmpRows(picture, false, true, rng);
    const std::string whole = test::BmpHeader(16, 4, true, static_cast<std::uint32_t>(rows.size())) + rows;
    auto patched = [&](std::size_t at, std::string bytes) {
        std::string file = whole;
        file.replace(at, bytes.size(), bytes);
        return file;
    };
    struct Case {
        const char* name;
        std::string file;   // empty: no file
        int step;           // code offset from the form's first code
        bool rowsAreChecked;  // only forms A and B2 fail on it
    };
    const Case cases[] = {
        {"missing file", "", 0, false},
        {"one byte", "B", 1, false},
        {"signature BA", patched(0, "BA"), 2, false},
        {"sizes cut", whole.substr(0, 9), 3, false},
        {"data offset cut", whole.substr(0, 12), 4, false},
        {"header size cut", whole.substr(0, 16), 5, false},
        {"width cut", whole.substr(0, 20), 6, false},
        {"height cut", whole.substr(0, 24), 7, false},
        {"planes cut", whole.substr(0, 27), 8, false},
        {"bits per pixel cut", whole.substr(0, 29), 9, false},
        {"eight bits per pixel", patched(28, std::string("\x08\x00", 2)), 9, false},
        {"header size 12", patched(14, std::string("\x0C\x00\x00\x00", 4)), 10, false},
        {"information header cut", whole.substr(0, 40), 10, false},
        {"colour table missing", whole.substr(0, 54), 11, false},
        {"data offset beyond the file", patched(10, std::string("\x00\x10\x00\x00", 4)).substr(0, 62), 12, false},
        {"rows missing", whole.substr(0, whole.size() - 4), 12, true},
    };
    for (const FormTraits& traits : kForms) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(traits.name) + " " + c.name);
            std::filesystem::remove(root_.path() / "page.bmp");
            if (!c.file.empty()) test::WriteFile(root_.path() / "page.bmp", c.file);
            job_.outData = "before";
            job_.errorText.Empty();
            const bool fails = !c.rowsAreChecked || traits.form == Form::A || traits.form == Form::B2;
            EXPECT_EQ(Convert(traits.form), fails ? 0 : 1);
            if (!fails) continue;
            EXPECT_EQ(job_.outData, "before");
            const char* text = c.step == 0 ? "Error opening temporary image file for printing!" : "Invalid BMP file format!";
            EXPECT_EQ(job_.errorText.ToUtf8(), std::to_string(traits.firstCode + c.step) + ":" + text);
        }
    }
}

// The forms that stream send the rows the file holds and stop there.
TEST_F(RasterFormsTest, StreamingFormsStopAtTheEndOfAShortFile) {
    WriteRawRows(16, {"\x11\x11", "\x22\x22", "\x33\x33"});
    std::string file;
    {
        std::ifstream in(root_.path() / "page.bmp", std::ios::binary);
        file.assign(std::istreambuf_iterator<char>(in), {});
    }
    // The last row keeps one of its data bytes.
    test::WriteFile(root_.path() / "page.bmp", file.substr(0, file.size() - 3));
    ASSERT_EQ(Convert(Form::D), 1);
    EXPECT_EQ(Hex(job_.outData), Hex(Bytes({0x1B, 0x76, 3, 2, 0xFF, 0x11, 0xFF, 0x22, 0x00, 0x33})));
    job_.outData.clear();
    ASSERT_EQ(Convert(Form::C), 1);
    EXPECT_EQ(Hex(job_.outData.substr(20)),
              Hex(Bytes({0x67, 0, 2, 0xFF, 0x11, 0x67, 0, 2, 0xFF, 0x22, 0x67, 0, 2, 0, 0x33})));
    job_.outData.clear();
    ASSERT_EQ(Convert(Form::B1), 1);
    EXPECT_EQ(Hex(job_.outData),
              Hex(Bytes({0x1B, 0x58, 0x33, 2, 3, 0x82, 0x11, 0x11, 0x82, 0x22, 0x22, 0x1B, 0x58, 0x32, 3, 0x0D})));
}

// A barcode drawn into a page bitmap, sent in each form and rebuilt from the
// printer bytes, still reads as the same data.
TEST_F(RasterFormsTest, BarcodeSentAsRasterBytesStillReads) {
    if (!test::HaveTool("zbarimg")) GTEST_SKIP() << "zbarimg is not installed";
    auto symbol = MakeLinearSymbol(BarcodeType::Code128);
    BarcodeGeometry geometry;
    geometry.moduleWidth = 2;
    geometry.ratio = 3.0;
    geometry.barHeight = 60;
    geometry.left = 40;
    geometry.top = 20;
    ASSERT_TRUE(symbol->Setup(u"WCLIENT-30", geometry));
    Image image;
    ASSERT_TRUE(symbol->CreateImage(image));
    ImageBarcodeSurface surface(image);
    symbol->Encode(surface);
    Picture page{image.Width(), image.Height() + 20, {}};
    for (int y = 0; y < page.height; ++y) {
        std::vector<bool> row(static_cast<std::size_t>(page.width));
        for (int x = 0; x < page.width && y < image.Height(); ++x) row[static_cast<std::size_t>(x)] = image.GetPixel(x, y).red < 128;
        page.rows.push_back(std::move(row));
    }
    std::mt19937 rng(11);
    test::PictureFolder folder;
    for (const FormTraits& traits : kForms) {
        SCOPED_TRACE(traits.name);
        test::WriteBmp(root_.path() / "page.bmp", page, traits.topFirst, true, rng);
        job_.outData.clear();
        ASSERT_EQ(Convert(traits.form), 1);
        Decoded decoded = Decode(traits.form, page.height);
        ASSERT_TRUE(decoded.ok);
        if (traits.form == Form::C) std::reverse(decoded.rows.begin(), decoded.rows.end());
        const std::filesystem::path file = root_.path() / (std::string(traits.name) + ".pbm");
        test::WriteFile(file, test::PbmOf(decoded.rows, page.width, 16));
        EXPECT_EQ(test::ZbarDecode(file).value_or("(nothing)"), "WCLIENT-30");
    }
}

}  // namespace
}  // namespace wc
