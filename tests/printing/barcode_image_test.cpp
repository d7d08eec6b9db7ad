// Barcode pictures of every type at given box sizes and rotations: their
// size and depth, and the data read back by an outside decoder after a
// quiet zone is put around them.
#include <gtest/gtest.h>

#include <cstdlib>

#include "barcode_oracle.h"
#include "platform/device_fs.h"
#include "printing/pages/barcode_image.h"

namespace wc {
namespace {

class BarcodeImageTest : public ::testing::Test {
protected:
    void SetUp() override {
        // mkdtemp rewrites the trailing six X characters in place, so the pattern must be a
        // writable string whose buffer is passed through data().
        std::string pattern = (std::filesystem::temp_directory_path() / "wc-barcode-images-XXXXXX").string();
        root_ = mkdtemp(pattern.data());
        // The root in force before the test is kept so that TearDown can put it back for later
        // tests.
        previousRoot_ = DeviceRoot();
        SetDeviceRoot(root_);
    }
    void TearDown() override {
        SetDeviceRoot(previousRoot_);
        // The error_code overload of remove_all keeps TearDown from throwing if the folder cannot
        // be removed.
        std::error_code ec;
        std::filesystem::remove_all(root_, ec);
    }

    // The picture with a white border of `border` pixels, saved as PNG for
    // the decoders.
    std::filesystem::path WithQuietZone(const Image& picture, int border) {
        // The new canvas is 2 * border larger in each direction: a 400 x 80 picture with a border
        // of 40 becomes 480 x 160.
        Image framed;
        framed.Create(picture.Width() + 2 * border, picture.Height() + 2 * border, 24);
        // The whole canvas is painted white first, and then the picture is copied over its middle.
        // Only the border keeps the white.
        for (int y = 0; y < framed.Height(); ++y) {
            for (int x = 0; x < framed.Width(); ++x) framed.SetPixel(x, y, Rgba{255, 255, 255, 255});
        }
        // Every source pixel lands border pixels right and down, so the symbol sits centred in the
        // frame.
        for (int y = 0; y < picture.Height(); ++y) {
            for (int x = 0; x < picture.Width(); ++x) framed.SetPixel(x + border, y + border, picture.GetPixel(x, y));
        }
        // Every call writes the same file name, so each case overwrites the framed picture of the
        // case before it.
        const std::filesystem::path file = root_ / "framed.png";
        framed.Save(file, ImageFormat::Png);
        return file;
    }

    // A request for a picture at module width 3 and ratio 3.
    static BarcodeImageRequest Request(const char16_t* path, const char16_t* data, int type, int boxWidth,
                                       int boxHeight, bool stretch, int rotation, int format) {
        // Only the module width of 3 and the ratio of 3.0 are fixed. Every other field comes
        // straight from the arguments.
        BarcodeImageRequest request;
        request.imagePath = path;
        request.data = data;
        request.barcodeType = type;
        request.boxWidth = boxWidth;
        request.boxHeight = boxHeight;
        request.stretch = stretch;
        request.moduleWidth = 3;
        request.ratio = 3.0;
        request.rotation = rotation;
        request.imageFormat = format;
        return request;
    }

    std::filesystem::path root_;
    std::filesystem::path previousRoot_;
};

// Each case draws one picture through MakeBarcodeImage and checks its size against the box and its
// bits per pixel. Where decoded text is given, the case then reads the picture back through
// zbarimg or ZXingReader.
TEST_F(BarcodeImageTest, EveryTypeDecodesAtItsSizeAndTurn) {
    // The cases use both decoders, so the whole test is skipped if either one is absent.
    if (!test::HaveTool("zbarimg") || !test::HaveTool("ZXingReader")) GTEST_SKIP() << "decoders missing";
    struct Case {
        const char* label;
        int type;
        const char16_t* data;
        int boxWidth;
        int boxHeight;
        bool stretch;
        int rotation;
        int format;
        // A pinned size must match exactly. An unpinned size is still held to the box by the
        // checks further down.
        int width;   // expected picture size; -1: not pinned
        int height;
        const char* zxingFormat;  // nullptr: zbarimg reads it
        const char* decoded;
    };
    // The "turned 90 into a flat box" row has no decoded text, so only its size is checked. The
    // EAN-13 rows expect short data padded with leading zeros and 13 digits cut to 12. The decoder
    // reads back its own final digit, so 5901234123459 comes back ending in 7.
    const Case cases[] = {
        {"code 128 stretched", 1, u"WC-128", 400, 80, true, 0, 1, 400, 80, nullptr, "WC-128"},
        {"code 39 natural width", 2, u"CODE39", 400, 60, false, 0, 1, -1, 60, nullptr, "CODE39"},
        {"code 93 turned 90", 3, u"TEST93", 80, 300, true, 90, 1, 80, 300, nullptr, "TEST93"},
        {"turned 90 into a flat box", 1, u"FLAT", 300, 80, true, 90, 1, 300, 80, nullptr, nullptr},
        {"2 of 5 turned 180", 4, u"12345678", 300, 60, true, 180, 3, 300, 60, nullptr, "12345678"},
        {"codabar turned 270", 5, u"A1234B", 60, 300, true, 270, 1, 60, 300, nullptr, "A1234B"},
        {"pdf417 keeps its width", 6, u"PDF417 data", 600, 120, false, 0, 1, -1, 120, "PDF417", "PDF417 data"},
        {"data matrix square", 7, u"DM square", 200, 200, false, 0, 1, -1, -1, "DataMatrix", "DM square"},
        {"qr code fits the short side", 8, u"https://example.test/qr", 200, 100, false, 0, 1, -1, -1, nullptr,
         "https://example.test/qr"},
        {"qr code turned keeps square", 8, u"QR90", 200, 100, false, 90, 3, -1, -1, nullptr, "QR90"},
        {"ean-13 pads short data", 9, u"12345", 400, 80, true, 0, 1, 400, 80, nullptr, "0000000123457"},
        {"ean-13 drops the 13th digit", 9, u"5901234123459", 400, 80, true, 0, 1, 400, 80, nullptr,
         "5901234123457"},
        {"data matrix rectangle", 10, u"DM rect", 300, 100, false, 0, 1, -1, -1, "DataMatrix", "DM rect"},
        {"gs1-128", 11, u"0101234567890128", 500, 80, true, 0, 1, 500, 80, "Code128", "0101234567890128"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        // Format 3 is saved under a .jpg name and every other format under .bmp. This matches the
        // 8-bit versus 1-bit depth checked below.
        const BarcodeImageRequest request = Request(c.format == 3 ? u"\\b.jpg" : u"\\b.bmp", c.data, c.type,
                                                    c.boxWidth, c.boxHeight, c.stretch, c.rotation, c.format);
        // An empty message means success. Any other text is the failure MakeBarcodeImage reports.
        ASSERT_EQ(MakeBarcodeImage(request).ToUtf8(), "");
        Image picture;
        ASSERT_TRUE(picture.Load(ToHostPath(request.imagePath), ImageFormat::Unknown));
        if (c.width >= 0) {
            EXPECT_EQ(picture.Width(), c.width);
        }
        if (c.height >= 0) {
            EXPECT_EQ(picture.Height(), c.height);
        }
        // Every picture must fit inside its box, whether or not its size is pinned.
        EXPECT_LE(picture.Width(), c.boxWidth);
        EXPECT_LE(picture.Height(), c.boxHeight);
        // Types 7 and 8 must come out square. Type 10, the data matrix rectangle, must not.
        if (c.type == 7 || c.type == 8) {
            EXPECT_EQ(picture.Width(), picture.Height()) << "square symbols stay square";
        }
        if (c.type == 10) {
            EXPECT_NE(picture.Width(), picture.Height());
        }
        // Format 3 pictures are 8 bits per pixel, and all others are 1 bit per pixel.
        EXPECT_EQ(picture.BitsPerPixel(), c.format == 3 ? 8 : 1);
        // Rows with no expected text stop after the size and depth checks.
        if (c.decoded == nullptr) continue;
        // The 40-pixel white border gives the decoders a quiet zone that the drawn picture itself
        // may not have.
        const std::filesystem::path framed = WithQuietZone(picture, 40);
        const auto decoded = c.zxingFormat ? test::ZxingDecode(framed, c.zxingFormat) : test::ZbarDecode(framed);
        ASSERT_TRUE(decoded.has_value());
        std::string text = *decoded;
        while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.pop_back();
        // For GS1-128 the data only has to appear somewhere within what ZXingReader prints, not
        // make up the whole text.
        if (c.type == 11) {
            EXPECT_NE(text.find("0101234567890128"), std::string::npos) << text;
        } else {
            EXPECT_EQ(text, c.decoded);
        }
    }
}

// A box height of 0 draws a linear symbol at its own height (15 percent of
// its length), stretched along its length when asked; the picture reads.
TEST_F(BarcodeImageTest, LinearSymbolsWithoutABoxHeightTakeTheirOwnHeight) {
    // These cases are read only by zbarimg.
    if (!test::HaveTool("zbarimg")) GTEST_SKIP() << "decoder missing";
    struct Case {
        const char* label;
        int type;
        int boxWidth;
        int boxHeight;
        bool stretch;
        int rotation;
        int width;  // expected picture width; -1: the symbol's own
    };
    // Every row has a box height of 0. Two rows also have a box width of 0, so nothing constrains
    // the symbol's length.
    const Case cases[] = {
        {"code 128 at its own size", 1, 0, 0, false, 0, -1},
        {"code 39 stretched, own height", 2, 600, 0, true, 0, 600},
        {"code 128 turned, box without width", 1, 0, 0, false, 90, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        // All rows draw the same data into a 1-bit .bmp, so only the type, box, stretch and
        // rotation vary.
        const BarcodeImageRequest request =
            Request(u"\\own.bmp", u"OWN42", c.type, c.boxWidth, c.boxHeight, c.stretch, c.rotation, 1);
        ASSERT_EQ(MakeBarcodeImage(request).ToUtf8(), "");
        Image picture;
        ASSERT_TRUE(picture.Load(ToHostPath(request.imagePath), ImageFormat::Unknown));
        // The turned picture is rotated back, so its width runs along the bars' length and the 15
        // percent rule below applies as for an unturned symbol.
        if (c.rotation == 90) picture.RotateLeft();
        if (c.width >= 0) {
            EXPECT_EQ(picture.Width(), c.width);
        }
        EXPECT_GT(picture.Height(), 0);
        if (c.width < 0) {
            // Integer arithmetic: a symbol 300 pixels long must be 300 * 15 / 100 = 45 pixels
            // high.
            EXPECT_EQ(picture.Height(), picture.Width() * 15 / 100);
        }
        const auto decoded = test::ZbarDecode(WithQuietZone(picture, 40));
        ASSERT_TRUE(decoded.has_value());
        // Only the first five characters are compared, which tolerates anything zbarimg prints
        // after the data.
        EXPECT_EQ(decoded->substr(0, 5), "OWN42");
    }
}

// Each failing request must return its exact message and leave no file behind at the requested
// path.
TEST_F(BarcodeImageTest, FailuresLeaveNoPicture) {
    struct Case {
        const char* label;
        int type;
        const char16_t* path;
        const char16_t* data;
        const char* failure;
    };
    // Types 0, 12 and -1 are refused here even though BarcodeTypeOf maps them to Code128 in
    // barcode_types_test. A missing folder fails only at the save.
    const Case cases[] = {
        {"type 0", 0, u"\\f.bmp", u"123", "Invalid barcode type or barcode type not supported in current printer engine!"},
        {"type 12", 12, u"\\f.bmp", u"123", "Invalid barcode type or barcode type not supported in current printer engine!"},
        {"type -1", -1, u"\\f.bmp", u"123", "Invalid barcode type or barcode type not supported in current printer engine!"},
        {"missing folder", 1, u"\\nowhere\\f.bmp", u"123", "Error saving image to temporary file!"},
        {"data matrix too long", 7, u"\\f.bmp", nullptr, "Error generating barcode!"},
    };
    // A null data entry in the table selects this 4000-character string, which is too long for a
    // data matrix.
    const std::u16string tooLong(4000, u'x');
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        BarcodeImageRequest request;
        request.imagePath = c.path;
        request.data = c.data ? Text(c.data) : Text(tooLong);
        request.barcodeType = c.type;
        // The box is fixed at 200 x 80, and every field not set here keeps its default.
        request.boxWidth = 200;
        request.boxHeight = 80;
        EXPECT_EQ(MakeBarcodeImage(request).ToUtf8(), c.failure);
        // No picture may exist afterwards, not even for the case that fails only while saving.
        EXPECT_FALSE(std::filesystem::exists(ToHostPath(c.path)));
    }
}

}  // namespace
}  // namespace wc
