// Loading and saving pictures in every format: depths and pixels survive a
// save and a load, hand-made files decode to the pixels they describe, the
// format is recognised by content, and damaged files give an error.
#include <gif_lib.h>
#include <sys/resource.h>
#include <gtest/gtest.h>
#include <tiffio.h>

#include <fstream>

#include "image_fixtures.h"
#include "platform/image/codecs.h"
#include "platform/image/image.h"
#include "support/temp_root.h"

namespace wc {
namespace {

using test::EncodeAs;
using test::PatternImage;
using test::SamePixels;

// One row of the round-trip table: the depth the picture is made at, the depth it must report
// after decoding (which can be lower, as when PCX drops alpha or GIF reduces 24 bits to 8), and
// the tolerance handed to SamePixels, zero where the format is expected to be lossless.
struct RoundTrip {
    const char* name;
    ImageFormat format;
    int depth;
    int expectedDepth;
    int tolerance;
};

class ImageRoundTrip : public ::testing::TestWithParam<RoundTrip> {};

// Checks each format twice. First it encodes in memory and decodes with the format named. Then it
// saves to a file and loads with Unknown, so the format has to be found from the bytes alone.
TEST_P(ImageRoundTrip, KeepsSizeDepthAndPixels) {
    const RoundTrip& c = GetParam();
    // A width of 13 fills neither whole bytes at one bit nor whole four-byte units at 24 bits (39
    // bytes), so rows need padding in most formats.
    Image original = PatternImage(13, 7, c.depth);
    // Quality 100 keeps the JPEG rows within their tolerances of 40 and 8.
    original.jpegQuality = 100;
    std::vector<std::uint8_t> bytes = EncodeAs(original, c.format);
    ASSERT_FALSE(bytes.empty());

    Image loaded;
    ASSERT_TRUE(loaded.Decode(bytes, c.format)) << loaded.LastError();
    EXPECT_EQ(loaded.Format(), c.format);
    EXPECT_EQ(loaded.Width(), 13);
    EXPECT_EQ(loaded.Height(), 7);
    EXPECT_EQ(loaded.BitsPerPixel(), c.expectedDepth);
    EXPECT_TRUE(SamePixels(original, loaded, c.tolerance));

    // The same through a file, recognised by its content.
    test::TempRoot root;
    // The extension says nothing about the format, so recognition in the Load below rests on
    // content.
    std::filesystem::path file = root.path() / "picture.out";
    ASSERT_TRUE(original.Save(file, c.format)) << original.LastError();
    Image fromFile;
    ASSERT_TRUE(fromFile.Load(file, ImageFormat::Unknown)) << fromFile.LastError();
    EXPECT_EQ(fromFile.Format(), c.format);
    EXPECT_EQ(fromFile.BitsPerPixel(), c.expectedDepth);
}

// The lambda turns each row's name into the test name suffix. The Gif24FewColours row expects 8
// bits back from a 24-bit picture, and Jpeg1AsGrey expects an 8-bit grey picture from a 1-bit one.
INSTANTIATE_TEST_SUITE_P(
    Formats, ImageRoundTrip,
    ::testing::Values(RoundTrip{"Bmp1", ImageFormat::Bmp, 1, 1, 0},
                      RoundTrip{"Bmp8", ImageFormat::Bmp, 8, 8, 0},
                      RoundTrip{"Bmp24", ImageFormat::Bmp, 24, 24, 0},
                      RoundTrip{"Bmp32", ImageFormat::Bmp, 32, 32, 0},
                      RoundTrip{"Pcx1", ImageFormat::Pcx, 1, 1, 0},
                      RoundTrip{"Pcx8", ImageFormat::Pcx, 8, 8, 0},
                      RoundTrip{"Pcx24", ImageFormat::Pcx, 24, 24, 0},
                      RoundTrip{"Pcx32DropsAlpha", ImageFormat::Pcx, 32, 24, 0},
                      RoundTrip{"Png1", ImageFormat::Png, 1, 1, 0},
                      RoundTrip{"Png8", ImageFormat::Png, 8, 8, 0},
                      RoundTrip{"Png24", ImageFormat::Png, 24, 24, 0},
                      RoundTrip{"Png32", ImageFormat::Png, 32, 32, 0},
                      RoundTrip{"Gif1", ImageFormat::Gif, 1, 1, 0},
                      RoundTrip{"Gif8", ImageFormat::Gif, 8, 8, 0},
                      RoundTrip{"Gif24FewColours", ImageFormat::Gif, 24, 8, 0},
                      RoundTrip{"Tiff1", ImageFormat::Tiff, 1, 1, 0},
                      RoundTrip{"Tiff8", ImageFormat::Tiff, 8, 8, 0},
                      RoundTrip{"Tiff24", ImageFormat::Tiff, 24, 24, 0},
                      RoundTrip{"Tiff32", ImageFormat::Tiff, 32, 32, 2},
                      RoundTrip{"Jpeg24", ImageFormat::Jpeg, 24, 24, 40},
                      RoundTrip{"Jpeg1AsGrey", ImageFormat::Jpeg, 1, 8, 8}),
    [](const auto& info) { return std::string(info.param.name); });

// A 24-bit picture turned grey must come back as an 8-bit grey picture in all three formats. Only
// JPEG may differ, by up to 6.
TEST(ImageCodec, GreyPicturesStayGreyInJpegPngAndTiff) {
    Image grey = PatternImage(13, 7, 24);
    ASSERT_TRUE(grey.GrayScale());
    grey.jpegQuality = 100;
    for (ImageFormat format : {ImageFormat::Jpeg, ImageFormat::Png, ImageFormat::Tiff}) {
        Image loaded;
        ASSERT_TRUE(loaded.Decode(EncodeAs(grey, format), format)) << loaded.LastError();
        EXPECT_EQ(loaded.BitsPerPixel(), 8) << int(format);
        EXPECT_TRUE(loaded.IsGrayScale()) << int(format);
        EXPECT_TRUE(SamePixels(grey, loaded, format == ImageFormat::Jpeg ? 6 : 0)) << int(format);
    }
}

// Horizontal and vertical resolutions differ (203 and 300), so a decoder that swapped them would
// fail; GIF is left out of the list.
TEST(ImageCodec, ResolutionSurvivesEveryFormatThatStoresIt) {
    for (ImageFormat format : {ImageFormat::Bmp, ImageFormat::Pcx, ImageFormat::Png,
                               ImageFormat::Jpeg, ImageFormat::Tiff}) {
        Image image = PatternImage(8, 8, 24);
        image.dpiX = 203;
        image.dpiY = 300;
        Image loaded;
        ASSERT_TRUE(loaded.Decode(EncodeAs(image, format), format)) << int(format);
        EXPECT_EQ(loaded.dpiX, 203) << int(format);
        EXPECT_EQ(loaded.dpiY, 300) << int(format);
    }
}

// A paletted picture keeps its transparent index through GIF and PNG, and that index resolves to
// the same palette entry. A 24-bit PNG keeps its depth and its transparent colour.
TEST(ImageCodec, TransparentColourSurvivesGifAndPng) {
    Image paletted = PatternImage(13, 7, 8);
    paletted.transparentIndex = 5;
    for (ImageFormat format : {ImageFormat::Gif, ImageFormat::Png}) {
        Image loaded;
        ASSERT_TRUE(loaded.Decode(EncodeAs(paletted, format), format)) << int(format);
        EXPECT_EQ(loaded.transparentIndex, 5) << int(format);
        EXPECT_EQ(loaded.TransparentColour(), paletted.Palette()[5]) << int(format);
    }

    Image rgb = PatternImage(13, 7, 24);
    rgb.transparentColour = Rgba{20, 30, 30, 255};
    Image loaded;
    ASSERT_TRUE(loaded.Decode(EncodeAs(rgb, ImageFormat::Png), ImageFormat::Png));
    EXPECT_EQ(loaded.BitsPerPixel(), 24);
    EXPECT_EQ(loaded.TransparentColour(), (Rgba{20, 30, 30, 255}));
}

// Each of the six formats must be found by DetectImageFormat and by Decode given Unknown. Bytes
// that match none give Unknown and the "unknown picture format" error.
TEST(ImageCodec, RecognisesFormatsByContent) {
    for (ImageFormat format : {ImageFormat::Bmp, ImageFormat::Gif, ImageFormat::Jpeg,
                               ImageFormat::Png, ImageFormat::Tiff, ImageFormat::Pcx}) {
        std::vector<std::uint8_t> bytes = EncodeAs(PatternImage(9, 9, 24), format);
        EXPECT_EQ(DetectImageFormat(bytes), format) << int(format);
        Image image;
        EXPECT_TRUE(image.Decode(bytes, ImageFormat::Unknown)) << int(format);
        EXPECT_EQ(image.Format(), format);
    }
    // The array also holds the string's terminating zero byte.
    const std::uint8_t text[] = "just some text, not a picture at all";
    EXPECT_EQ(DetectImageFormat(text), ImageFormat::Unknown);
    Image image;
    EXPECT_FALSE(image.Decode(text, ImageFormat::Unknown));
    EXPECT_EQ(image.LastError(), "unknown picture format");
}

// Load treats the format it is given as a hint and decodes what the content shows, whatever the
// extension says. Decode holds to the format given, fails with that codec's error and leaves the
// image invalid.
TEST(ImageCodec, AFileGuessIsOnlyAGuessButMemoryDecodingTakesTheFormatAsGiven) {
    test::TempRoot root;
    std::vector<std::uint8_t> png = EncodeAs(PatternImage(9, 4, 24), ImageFormat::Png);
    std::filesystem::path file = root.path() / "really-a-png.bmp";
    std::ofstream(file, std::ios::binary).write(reinterpret_cast<const char*>(png.data()),
                                                std::streamsize(png.size()));

    Image fromFile;
    ASSERT_TRUE(fromFile.Load(file, ImageFormat::Bmp)) << fromFile.LastError();
    EXPECT_EQ(fromFile.Format(), ImageFormat::Png);

    Image fromMemory;
    EXPECT_FALSE(fromMemory.Decode(png, ImageFormat::Bmp));
    EXPECT_FALSE(fromMemory.IsValid());
    EXPECT_EQ(fromMemory.LastError(), "BMP: not a bitmap file");

    Image missing;
    EXPECT_FALSE(missing.Load(root.path() / "none.png", ImageFormat::Png));
    // A missing file is reported with "cannot read" somewhere in the message.
    EXPECT_NE(missing.LastError().find("cannot read"), std::string::npos);
}

// Saving with Unknown still produces a readable file, detected afterwards as BMP. Saving into a
// folder that does not exist fails with "cannot create", and encoding a default-made Image fails.
TEST(ImageCodec, SavingToAnUnknownFormatWritesBmpAndAFailedSaveSaysWhy) {
    test::TempRoot root;
    Image image = PatternImage(5, 5, 24);
    ASSERT_TRUE(image.Save(root.path() / "x.img", ImageFormat::Unknown));
    Image loaded;
    ASSERT_TRUE(loaded.Load(root.path() / "x.img", ImageFormat::Unknown));
    EXPECT_EQ(loaded.Format(), ImageFormat::Bmp);

    EXPECT_FALSE(image.Save(root.path() / "no-such-folder" / "x.bmp", ImageFormat::Bmp));
    EXPECT_NE(image.LastError().find("cannot create"), std::string::npos);
    Image empty;
    std::vector<std::uint8_t> bytes;
    EXPECT_FALSE(empty.Encode(ImageFormat::Png, bytes));
}

// --- Hand-made files

std::vector<std::uint8_t> Bytes(std::initializer_list<int> values) {
    // Each value keeps only its low eight bits, so 0x1FF would be stored as 0xFF.
    std::vector<std::uint8_t> out;
    for (int v : values)
        out.push_back(std::uint8_t(v));
    return out;
}

void Append(std::vector<std::uint8_t>& out, const std::vector<std::uint8_t>& more) {
    out.insert(out.end(), more.begin(), more.end());
}

// Writes v little-endian over two bytes that must already exist: 0x1234 at offset 8 gives 34 at 8
// and 12 at 9.
void Put16(std::vector<std::uint8_t>& out, std::size_t at, int v) {
    out[at] = std::uint8_t(v);
    out[at + 1] = std::uint8_t(v >> 8);
}

// Little-endian over four existing bytes; a negative height cast to uint32, such as -1, becomes FF
// FF FF FF.
void Put32(std::vector<std::uint8_t>& out, std::size_t at, std::uint32_t v) {
    for (int i = 0; i < 4; ++i)
        out[at + std::size_t(i)] = std::uint8_t(v >> (8 * i));
}

// A .bmp with a 40-byte information header; the caller appends the palette
// and the pixels.
std::vector<std::uint8_t> BmpHeader(int width, int height, int bits, int compression,
                                    int colours = 0) {
    // 14 bytes of file header plus the 40-byte information header; the file size and image size
    // fields stay zero.
    std::vector<std::uint8_t> b(54, 0);
    b[0] = 'B';
    b[1] = 'M';
    // Pixel data starts after the headers and four bytes per palette entry, e.g. 54 + 4 * 16 = 118
    // for a 16-colour palette.
    Put32(b, 10, std::uint32_t(54 + 4 * colours));
    Put32(b, 14, 40);
    Put32(b, 18, std::uint32_t(width));
    // A negative height, stored in two's complement, marks rows stored top-down.
    Put32(b, 22, std::uint32_t(height));
    Put16(b, 26, 1);
    Put16(b, 28, bits);
    // Compression 0 is uncoded, 1 is 8-bit run length, 3 is bit masks.
    Put32(b, 30, std::uint32_t(compression));
    // Number of palette entries used, at offset 46.
    Put32(b, 46, std::uint32_t(colours));
    return b;
}

// A PCX header for one plane.
std::vector<std::uint8_t> PcxHeader(int width, int height, int bits, int bytesPerLine) {
    // Bytes not set here stay zero, including the left and top coordinates at offsets 4 and 6.
    std::vector<std::uint8_t> h(128, 0);
    h[0] = 0x0A;
    h[1] = 5;
    // Encoding 1 is run-length; one test overwrites this byte with 0 for uncoded lines.
    h[2] = 1;
    h[3] = std::uint8_t(bits);
    // The stored maximum coordinates are inclusive, so an 8-pixel width is written as 7.
    Put16(h, 8, width - 1);
    Put16(h, 10, height - 1);
    // Number of colour planes.
    h[65] = 1;
    // Bytes per line per plane, which may exceed what the width needs; the extra bytes are
    // padding.
    Put16(h, 66, bytesPerLine);
    return h;
}

// A hand-built file with the size and depth it must report after decoding. The pixels are colour
// references with red in the low byte, so red is 0x0000FF and blue 0xFF0000.
struct HandMade {
    const char* name;
    ImageFormat format;
    std::vector<std::uint8_t> bytes;
    int width;
    int height;
    int depth;
    // Expected colours, row by row, as colour references.
    std::vector<std::uint32_t> pixels;
};

std::vector<HandMade> HandMadeFiles() {
    std::vector<HandMade> files;
    constexpr std::uint32_t W = 0xFFFFFF;
    constexpr std::uint32_t K = 0x000000;

    {  // PCX, one bit: runs of equal bytes; 0xF0 needs a run code of its own.
        auto b = PcxHeader(8, 2, 1, 2);
        Append(b, Bytes({0xC1, 0xF0, 0xC1, 0xFF, 0x0F, 0xC1, 0xFF}));
        files.push_back({"PcxOneBitRuns", ImageFormat::Pcx, b, 8, 2, 1,
                         {W, W, W, W, K, K, K, K, K, K, K, K, W, W, W, W}});
    }
    {  // PCX, one bit: the longest run is 63 bytes (FF FF).
        // 504 pixels are 63 bytes: FF FF is a run of 0xFF & 0x3F = 63 white bytes, and C1 00 is
        // the single padding byte of the 64-byte line.
        auto b = PcxHeader(504, 1, 1, 64);
        Append(b, Bytes({0xFF, 0xFF, 0xC1, 0x00}));
        files.push_back({"PcxLongestRun", ImageFormat::Pcx, b, 504, 1, 1,
                         std::vector<std::uint32_t>(504, W)});
    }
    {  // PCX, 8 bits with the palette after the pixels.
        // Three index bytes plus one padding byte, all below 0xC0 so written without run codes.
        auto b = PcxHeader(3, 1, 8, 4);
        Append(b, Bytes({0x00, 0x01, 0x02, 0x00}));
        // Marker byte in front of the 768-byte palette at the end.
        b.push_back(0x0C);
        std::vector<std::uint8_t> palette(768, 0);
        palette[3] = 255;            // 1: red
        palette[6 + 2] = 255;        // 2: blue
        Append(b, palette);
        files.push_back({"PcxPalette", ImageFormat::Pcx, b, 3, 1, 8, {K, 0x0000FF, 0xFF0000}});
    }
    {  // BMP, 4 bits bottom-up with a 16-colour palette.
        // Decoded at 8 bits, not 4. Each two-byte row is padded to four, and the high nibble is
        // the left pixel.
        auto b = BmpHeader(3, 2, 4, 0, 16);
        std::vector<std::uint8_t> palette(64, 0);
        palette[4 * 1 + 2] = 255;  // 1: red (stored blue, green, red)
        palette[4 * 2 + 1] = 255;  // 2: green
        Append(b, palette);
        // The first row in the file is the bottom of the picture, so its colours appear second in
        // the expected list.
        Append(b, Bytes({0x12, 0x00, 0, 0}));  // bottom row: red, green, black
        Append(b, Bytes({0x21, 0x10, 0, 0}));  // top row: green, red, red
        files.push_back({"Bmp4BitBottomUp", ImageFormat::Bmp, b, 3, 2, 8,
                         {0x00FF00, 0x0000FF, 0x0000FF, 0x0000FF, 0x00FF00, K}});
    }
    {  // BMP, run-length coded 8 bits: a run, an end of line, literal pixels.
        // Decoding 3,5 gives three pixels of entry 5, and 1,7 gives one of entry 7. Then 0,0 ends
        // the line, 0,4 starts four literal pixels 7,7,5,5 (an even count, so no pad byte), and
        // 0,1 ends the picture. The rows come bottom first.
        auto b = BmpHeader(4, 2, 8, 1, 8);
        std::vector<std::uint8_t> palette(32, 0);
        palette[4 * 5 + 2] = 255;  // 5: red
        palette[4 * 7 + 0] = 255;  // 7: blue
        Append(b, palette);
        Append(b, Bytes({3, 5, 1, 7, 0, 0, 0, 4, 7, 7, 5, 5, 0, 1}));
        files.push_back({"BmpRle8", ImageFormat::Bmp, b, 4, 2, 8,
                         {0xFF0000, 0xFF0000, 0x0000FF, 0x0000FF, 0x0000FF, 0x0000FF, 0x0000FF,
                          0xFF0000}});
    }
    {  // BMP, 16 bits 5-6-5 through bit masks, top-down.
        // Height -1 makes the single row top-down; compression 3 means three masks follow the
        // header.
        auto b = BmpHeader(2, -1, 16, 3);
        // The 12 mask bytes sit between header and pixels, moving the data to offset 66.
        Put32(b, 10, 54 + 12);
        // Masks for red 0xF800, green 0x07E0 and blue 0x001F, little-endian.
        Append(b, Bytes({0x00, 0xF8, 0x00, 0x00, 0xE0, 0x07, 0x00, 0x00, 0x1F, 0x00, 0x00, 0x00}));
        Append(b, Bytes({0x00, 0xF8, 0xE0, 0x07}));  // red, green
        files.push_back({"Bmp565TopDown", ImageFormat::Bmp, b, 2, 1, 24, {0x0000FF, 0x00FF00}});
    }
    {  // BMP with the old 12-byte header and three-byte palette entries.
        // The 12-byte core header stores width, height, planes and bits as 16-bit fields.
        std::vector<std::uint8_t> b(14 + 12, 0);
        b[0] = 'B';
        b[1] = 'M';
        // Two three-byte palette entries come before the pixels, so the data begins at 32.
        Put32(b, 10, 14 + 12 + 6);
        Put32(b, 14, 12);
        Put16(b, 18, 2);
        Put16(b, 20, 1);
        Put16(b, 22, 1);
        Put16(b, 24, 1);
        Append(b, Bytes({0, 0, 255, 255, 255, 255}));  // red, white
        // Bits 01 select red then white; the row is padded to four bytes.
        Append(b, Bytes({0x40, 0, 0, 0}));
        files.push_back({"BmpCoreHeader", ImageFormat::Bmp, b, 2, 1, 1, {0x0000FF, W}});
    }
    {  // BMP, 32 bits without masks: the fourth byte is not alpha.
        // With compression 0 the fourth byte is ignored. Bytes are blue 0x10, green 0x20, red
        // 0x30, giving 0x102030, and the picture comes back at 24 bits.
        auto b = BmpHeader(1, 1, 32, 0);
        Append(b, Bytes({0x10, 0x20, 0x30, 0x00}));
        files.push_back({"Bmp32NoAlpha", ImageFormat::Bmp, b, 1, 1, 24, {0x102030}});
    }
    return files;
}

// Compares size, reported depth and every pixel; pixels are indexed y * width + x.
TEST(ImageCodec, HandMadeFilesDecodeToTheirPixels) {
    for (const HandMade& f : HandMadeFiles()) {
        SCOPED_TRACE(f.name);
        Image image;
        ASSERT_TRUE(image.Decode(f.bytes, f.format)) << image.LastError();
        EXPECT_EQ(image.Width(), f.width);
        EXPECT_EQ(image.Height(), f.height);
        EXPECT_EQ(image.BitsPerPixel(), f.depth);
        for (int y = 0; y < f.height; ++y)
            for (int x = 0; x < f.width; ++x)
                EXPECT_EQ(ToColorRef(image.GetPixel(x, y)),
                          f.pixels[std::size_t(y) * std::size_t(f.width) + std::size_t(x)])
                    << "at " << x << ", " << y;
    }
}

// Puts an APP1 Exif segment holding a one-entry TIFF directory right after the start marker of a
// plain JPEG, in both byte orders. The decoder must report the orientation, and TurnUpright must
// turn the picture and reset the value to 1. Orientations 6 and 8 are quarter turns that swap 4 x
// 2 to 2 x 4.
TEST(ImageCodec, JpegReportsItsExifOrientationInEitherByteOrder) {
    Image picture = PatternImage(4, 2, 24);
    std::vector<std::uint8_t> jpeg = EncodeAs(picture, ImageFormat::Jpeg);
    for (bool bigEndian : {false, true}) {
        for (int orientation : {1, 3, 6, 8}) {
            auto v16 = [&](int v) {
                return bigEndian ? Bytes({v >> 8, v & 0xFF}) : Bytes({v & 0xFF, v >> 8});
            };
            // The TIFF byte-order mark: II for little-endian, MM for big-endian.
            std::vector<std::uint8_t> tiff = bigEndian ? Bytes({'M', 'M'}) : Bytes({'I', 'I'});
            Append(tiff, v16(42));
            // The first directory starts at offset 8, right after this eight-byte header.
            Append(tiff, bigEndian ? Bytes({0, 0, 0, 8}) : Bytes({8, 0, 0, 0}));
            Append(tiff, v16(1));                        // one entry
            Append(tiff, v16(0x0112));                   // orientation
            Append(tiff, v16(3));                        // SHORT
            Append(tiff, bigEndian ? Bytes({0, 0, 0, 1}) : Bytes({1, 0, 0, 0}));
            // A SHORT value takes the first two bytes of the four-byte value field.
            Append(tiff, v16(orientation));
            Append(tiff, Bytes({0, 0, 0, 0, 0, 0}));     // padding, no next directory
            std::vector<std::uint8_t> app1 = Bytes({'E', 'x', 'i', 'f', 0, 0});
            Append(app1, tiff);
            // The segment length counts its own two bytes but not the marker: 6 + 26 + 2 = 34.
            std::size_t length = app1.size() + 2;
            std::vector<std::uint8_t> file = Bytes({0xFF, 0xD8, 0xFF, 0xE1, int(length >> 8),
                                                    int(length & 0xFF)});
            Append(file, app1);
            // The encoded JPEG's own start marker is skipped, since the file already begins with
            // FF D8.
            file.insert(file.end(), jpeg.begin() + 2, jpeg.end());

            Image image;
            ASSERT_TRUE(image.Decode(file, ImageFormat::Jpeg)) << image.LastError();
            EXPECT_EQ(image.exifOrientation, orientation) << bigEndian;
            ASSERT_TRUE(image.TurnUpright());
            bool quarter = orientation == 6 || orientation == 8;
            EXPECT_EQ(image.Width(), quarter ? 2 : 4);
            EXPECT_EQ(image.exifOrientation, 1);
        }
    }
    Image plain;
    ASSERT_TRUE(plain.Decode(jpeg, ImageFormat::Jpeg));
    // Zero means no orientation was found.
    EXPECT_EQ(plain.exifOrientation, 0);
}

std::vector<std::uint8_t> ReadAll(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    return std::vector<std::uint8_t>(std::istreambuf_iterator<char>(in), {});
}

TEST(ImageCodec, InterlacedGifFrameSitsOnItsLogicalScreen) {
    // A 3 x 10 interlaced frame at (1, 2) on a 5 x 14 screen whose
    // background is entry 2; row y of the frame holds entry y % 2.
    test::TempRoot root;
    std::string file = (root.path() / "i.gif").string();
    int error = 0;
    // Passing false lets the call overwrite a file that already exists.
    GifFileType* gif = EGifOpenFileName(file.c_str(), false, &error);
    ASSERT_TRUE(gif);
    GifColorType colours[4] = {{0, 0, 0}, {255, 255, 255}, {255, 0, 0}, {0, 0, 255}};
    ColorMapObject* map = GifMakeMapObject(4, colours);
    // Screen of 5 x 14 with background entry 2 of the four-colour map.
    ASSERT_EQ(EGifPutScreenDesc(gif, 5, 14, 2, 2, map), GIF_OK);
    // Frame of 3 x 10 at left 1, top 2, marked interlaced, using the global map.
    ASSERT_EQ(EGifPutImageDesc(gif, 1, 2, 3, 10, true, nullptr), GIF_OK);
    // Lines are handed over in interlace pass order: rows 0 and 8, then 4, then 2 and 6, then 1,
    // 3, 5, 7 and 9.
    constexpr int kStart[4] = {0, 4, 2, 1};
    constexpr int kStep[4] = {8, 8, 4, 2};
    for (int pass = 0; pass < 4; ++pass)
        for (int y = kStart[pass]; y < 10; y += kStep[pass]) {
            GifPixelType line[3] = {GifPixelType(y % 2), GifPixelType(y % 2), GifPixelType(y % 2)};
            ASSERT_EQ(EGifPutLine(gif, line, 3), GIF_OK);
        }
    EGifCloseFile(gif, &error);
    GifFreeMapObject(map);

    Image image;
    ASSERT_TRUE(image.Decode(ReadAll(file), ImageFormat::Gif)) << image.LastError();
    EXPECT_EQ(image.Width(), 5);
    EXPECT_EQ(image.Height(), 14);
    EXPECT_EQ(image.BitsPerPixel(), 8);
    for (int y = 0; y < 14; ++y)
        for (int x = 0; x < 5; ++x) {
            // The frame covers columns 1 to 3 and rows 2 to 11; everything else must show
            // background entry 2.
            bool inFrame = x >= 1 && x < 4 && y >= 2 && y < 12;
            EXPECT_EQ(image.GetPixelIndex(x, y), inFrame ? (y - 2) % 2 : 2) << x << "," << y;
        }
}

TEST(ImageCodec, APictureLargerThanItsDataFailsBeforeTakingItsRoom) {
    struct Case {
        const char* name;
        ImageFormat format;
        std::vector<std::uint8_t> bytes;
    };
    std::vector<Case> cases;
    // A GIF frame of 8192 x 8192 pixels (64 MB at a byte each) followed by a
    // few bytes of picture data: the decoding ends where the data does,
    // having taken room only for what it decoded.
    cases.push_back({"Gif", ImageFormat::Gif,
                     {'G', 'I', 'F', '8', '9', 'a', 1, 0, 1, 0, 0, 0, 0, 0x2C, 0, 0, 0, 0, 0x00, 0x20, 0x00,
                      0x20, 0, 8, 4, 0x00, 0x01, 0x02, 0x03, 0, 0x3B}});
    // An uncompressed 24-bit BMP of 8192 x 8192 pixels (192 MB) with a few
    // bytes of pixels: refused before the picture is made.
    cases.push_back({"Bmp", ImageFormat::Bmp, BmpHeader(8192, 8192, 24, 0)});
    // 48 bytes of pixels against 8192 * 8192 * 3 needed.
    cases.back().bytes.insert(cases.back().bytes.end(), 48, 0x64);
    // A run-length coded 8-bit BMP of 8192 x 8192 pixels (64 MB) whose runs
    // stop after a few pixels without an end: refused before the picture is
    // made, and without an index buffer of its size either.
    cases.push_back({"BmpRle8", ImageFormat::Bmp, BmpHeader(8192, 8192, 8, 1)});
    // 24 runs of 255 pixels of entry 7 give 6120 pixels, with no end-of-line or end-of-bitmap
    // code.
    for (int i = 0; i < 24; ++i) cases.back().bytes.insert(cases.back().bytes.end(), {0xFF, 0x07});
    for (const Case& c : cases) {
        // ru_maxrss is the peak resident size in kilobytes on Linux, so growth must stay under 16
        // MB, far below the 64 MB or 192 MB a full picture would take.
        rusage before{};
        getrusage(RUSAGE_SELF, &before);
        Image image;
        EXPECT_FALSE(image.Decode(c.bytes, c.format)) << c.name;
        rusage after{};
        getrusage(RUSAGE_SELF, &after);
        EXPECT_LT(after.ru_maxrss - before.ru_maxrss, 16 * 1024) << c.name << ": peak resident kilobytes grew";
    }
}

// Writes two-row, one-sample TIFFs with libtiff and checks the depth and colours the decoder gives
// back.
TEST(ImageCodec, TiffPagesOfOtherFormsComeBackAtTheirDepth) {
    test::TempRoot root;
    auto write = [&](const char* name, int bits, int photometric, const std::vector<std::uint8_t>& row,
                     int width, std::vector<std::uint16_t> map = {}) {
        std::string file = (root.path() / name).string();
        TIFF* tiff = TIFFOpen(file.c_str(), "w");
        TIFFSetField(tiff, TIFFTAG_IMAGEWIDTH, width);
        TIFFSetField(tiff, TIFFTAG_IMAGELENGTH, 2);
        TIFFSetField(tiff, TIFFTAG_BITSPERSAMPLE, bits);
        TIFFSetField(tiff, TIFFTAG_SAMPLESPERPIXEL, 1);
        TIFFSetField(tiff, TIFFTAG_PHOTOMETRIC, photometric);
        TIFFSetField(tiff, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
        if (!map.empty()) {
            std::size_t n = map.size() / 3;
            // The colour map is passed as three arrays of n entries, red, green and blue: 48 / 3 =
            // 16 entries for four bits.
            TIFFSetField(tiff, TIFFTAG_COLORMAP, map.data(), map.data() + n, map.data() + 2 * n);
        }
        // A fresh copy for each row keeps both rows equal to row even if the writer changes its
        // buffer.
        std::vector<std::uint8_t> copy = row;
        TIFFWriteScanline(tiff, copy.data(), 0, 0);
        copy = row;
        TIFFWriteScanline(tiff, copy.data(), 1, 0);
        TIFFClose(tiff);
        return ReadAll(file);
    };
    // Min-is-white bilevel: bits 1 are black.
    Image bilevel;
    // 0xA0 is 1010 0000: under min-is-white, pixels 0 and 2 are black and pixel 1 is white.
    ASSERT_TRUE(bilevel.Decode(write("w.tif", 1, PHOTOMETRIC_MINISWHITE, {0xA0}, 4), ImageFormat::Tiff))
        << bilevel.LastError();
    EXPECT_EQ(bilevel.BitsPerPixel(), 1);
    EXPECT_EQ(bilevel.GetPixel(0, 1), (Rgba{0, 0, 0, 255}));
    EXPECT_EQ(bilevel.GetPixel(1, 1), (Rgba{255, 255, 255, 255}));
    EXPECT_EQ(bilevel.GetPixel(2, 1), (Rgba{0, 0, 0, 255}));

    // Four-bit palette: entries 1 (red) and 2 (green).
    std::vector<std::uint16_t> map(48, 0);
    // The red array starts at 0 and the green array at 16.
    map[1] = 0xFFFF;       // red of entry 1
    map[16 + 2] = 0xFFFF;  // green of entry 2
    Image paletted;
    // 0x12 puts entry 1 in pixel 0 and entry 2 in pixel 1; the four-bit page comes back at 8 bits.
    ASSERT_TRUE(paletted.Decode(write("p.tif", 4, PHOTOMETRIC_PALETTE, {0x12}, 2, map),
                                ImageFormat::Tiff))
        << paletted.LastError();
    EXPECT_EQ(paletted.BitsPerPixel(), 8);
    EXPECT_EQ(paletted.GetPixel(0, 0), (Rgba{255, 0, 0, 255}));
    EXPECT_EQ(paletted.GetPixel(1, 0), (Rgba{0, 255, 0, 255}));
}

// --- Damaged files

struct Damage {
    const char* name;
    ImageFormat format;
    std::vector<std::uint8_t> bytes;
};

// Every format is cut to 0, 1 and 10 bytes, to half and to three quarters, and then come header
// fields out of range.
std::vector<Damage> DamagedFiles() {
    std::vector<Damage> damaged;
    // Every format cut short at several points.
    for (ImageFormat format : {ImageFormat::Bmp, ImageFormat::Gif, ImageFormat::Jpeg,
                               ImageFormat::Png, ImageFormat::Tiff, ImageFormat::Pcx}) {
        std::vector<std::uint8_t> whole = EncodeAs(PatternImage(40, 30, 24), format);
        for (std::size_t keep : {std::size_t(0), std::size_t(1), std::size_t(10), whole.size() / 2,
                                 whole.size() * 3 / 4}) {
            damaged.push_back({"truncated", format,
                               std::vector<std::uint8_t>(whole.begin(),
                                                         whole.begin() + std::ptrdiff_t(keep))});
        }
    }
    auto bmp = EncodeAs(PatternImage(4, 4, 8), ImageFormat::Bmp);
    auto hugeBmp = bmp;
    Put32(hugeBmp, 18, 0x7FFFFFFF);
    damaged.push_back({"BmpHugeWidth", ImageFormat::Bmp, hugeBmp});
    auto minHeight = bmp;
    // The lowest int, whose negation does not fit in an int.
    Put32(minHeight, 22, 0x80000000u);
    damaged.push_back({"BmpMinimumHeight", ImageFormat::Bmp, minHeight});
    auto oddDepth = bmp;
    // Seven is not a BMP depth.
    Put16(oddDepth, 28, 7);
    damaged.push_back({"BmpSevenBits", ImageFormat::Bmp, oddDepth});
    auto badHeader = bmp;
    Put32(badHeader, 14, 0xFFFFFFF0u);
    damaged.push_back({"BmpHeaderSize", ImageFormat::Bmp, badHeader});
    // A run-length BMP with a negative height, followed only by the end-of-bitmap code 0,1.
    auto rleTopDown = BmpHeader(2, -2, 8, 1);
    Append(rleTopDown, Bytes({0, 1}));
    damaged.push_back({"BmpRleTopDown", ImageFormat::Bmp, rleTopDown});
    auto rleShort = BmpHeader(2, 2, 8, 1);
    // 0,2 is the move escape, which needs two offset bytes.
    Append(rleShort, Bytes({0, 2, 200}));  // a move whose offsets are cut off
    damaged.push_back({"BmpRleCutMove", ImageFormat::Bmp, rleShort});

    // Base file: 8 x 1 at one bit, two bytes per line, filled by one run C2 FF.
    auto pcx = PcxHeader(8, 1, 1, 2);
    Append(pcx, Bytes({0xC2, 0xFF}));
    auto shortLine = pcx;
    Put16(shortLine, 66, 0);
    damaged.push_back({"PcxZeroLineLength", ImageFormat::Pcx, shortLine});
    auto longLine = pcx;
    // 65535 bytes per line together with a maximum Y of 65534 asks for 65535 lines.
    Put16(longLine, 66, 0xFFFF);
    Put16(longLine, 10, 0xFFFE);
    damaged.push_back({"PcxHugeLines", ImageFormat::Pcx, longLine});
    auto backwards = pcx;
    // Left coordinate 10 lies past the maximum X of 7.
    Put16(backwards, 4, 10);
    damaged.push_back({"PcxNegativeWidth", ImageFormat::Pcx, backwards});
    auto planes = pcx;
    planes[65] = 5;
    damaged.push_back({"PcxFivePlanes", ImageFormat::Pcx, planes});

    auto png = EncodeAs(PatternImage(4, 4, 24), ImageFormat::Png);
    auto badCrc = png;
    // Signature 8 + length 4 + type 4 + header data 13 puts byte 29 in the CRC.
    badCrc[29] ^= 0xFF;  // inside the header chunk's CRC
    damaged.push_back({"PngBadCrc", ImageFormat::Png, badCrc});
    auto gif = EncodeAs(PatternImage(4, 4, 8), ImageFormat::Gif);
    // Keeps 13 bytes of signature and screen descriptor plus 768, room for a 256-entry colour
    // table, then adds the trailer with no frame.
    auto noFrame = std::vector<std::uint8_t>(gif.begin(), gif.begin() + 13 + 3 * 256);
    noFrame.push_back(';');
    damaged.push_back({"GifWithoutFrame", ImageFormat::Gif, noFrame});
    auto tiff = EncodeAs(PatternImage(4, 4, 24), ImageFormat::Tiff);
    auto farDirectory = tiff;
    // Offset 4 holds the first directory's position, here far beyond the file.
    Put32(farDirectory, 4, 0x7FFFFFF0u);
    damaged.push_back({"TiffDirectoryOutside", ImageFormat::Tiff, farDirectory});
    // Start marker, then a frame header whose length of 2 leaves no room for its fields, then
    // stray bytes.
    auto jpeg = Bytes({0xFF, 0xD8, 0xFF, 0xC0, 0x00, 0x02, 0x12, 0x34});
    damaged.push_back({"JpegGarbageFrame", ImageFormat::Jpeg, jpeg});
    return damaged;
}

// A PCX header can ask for a picture of 65535 x 65535 pixels in a file of a
// few bytes: the decoder checks that the data can fill the picture before
// it makes any of it, so such a file leaves the target as it was.
TEST(ImageCodec, APcxHeaderAloneMakesNoPicture) {
    struct Case {
        const char* name;
        int width;
        int height;
        int bits;
        int bytesPerLine;
        int encoding;
        std::vector<std::uint8_t> data;
    };
    // Case one gives three full 64-byte lines (FF FF C1 00) and only FF FF, 63 bytes, of the
    // fourth. Case two has one 63-byte run for a 4000 x 4000 picture. Case three has no data at
    // all. Case four has 3999 raw bytes, one short of the first line.
    const Case cases[] = {
        {"runs of 63 bytes short of the last line", 504, 4, 1, 64, 1,
         Bytes({0xFF, 0xFF, 0xC1, 0x00, 0xFF, 0xFF, 0xC1, 0x00, 0xFF, 0xFF, 0xC1, 0x00, 0xFF, 0xFF})},
        {"a large picture from one run", 4000, 4000, 8, 4000, 1, Bytes({0xFF, 0x00})},
        {"the largest picture from nothing", 65535, 65535, 1, 8192, 1, {}},
        {"uncoded lines cut short", 4000, 4000, 8, 4000, 0, std::vector<std::uint8_t>(3999, 7)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::uint8_t> bytes = PcxHeader(c.width, c.height, c.bits, c.bytesPerLine);
        // Overrides the run-length encoding set by PcxHeader.
        bytes[2] = std::uint8_t(c.encoding);
        Append(bytes, c.data);
        // A 3 x 3 target whose size must be unchanged after the failure.
        Image image = PatternImage(3, 3, 24);
        std::string error;
        EXPECT_FALSE(codec::DecodePcx(bytes, image, error));
        EXPECT_NE(error.find("pixel data is truncated"), std::string::npos) << error;
        EXPECT_EQ(image.Width(), 3);
        EXPECT_EQ(image.Height(), 3);
    }
}

// Unlike the direct DecodePcx call above, a failed Decode leaves the Image invalid even though it
// held a picture before. Each failure must also leave an error message.
TEST(ImageCodec, DamagedFilesGiveAnErrorAndNoPicture) {
    for (const Damage& d : DamagedFiles()) {
        SCOPED_TRACE(std::string(d.name) + " format " + std::to_string(int(d.format)) + " size " +
                     std::to_string(d.bytes.size()));
        Image image = PatternImage(3, 3, 24);
        EXPECT_FALSE(image.Decode(d.bytes, d.format));
        EXPECT_FALSE(image.IsValid());
        EXPECT_FALSE(image.LastError().empty());
    }
}

}  // namespace
}  // namespace wc
