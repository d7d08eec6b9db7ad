// Picture services: the format by name and type code, loading by name and
// from the project image library, the requested transparent colour, and the
// byte layout of the captured .bmp files.
#include <gtest/gtest.h>

#include <fstream>

#include "foundation/pictures.h"
#include "platform/image_fixtures.h"
#include "support/temp_root.h"
#include "support/wim_builder.h"

namespace wc {
namespace {

constexpr auto Picture = test::FilledImage;

constexpr auto Encode = test::EncodeAs;

// The ofstream is a temporary, so it is closed and flushed at the end of this statement, before
// the code under test opens the file.
void WriteFile(const std::filesystem::path& file, const std::vector<std::uint8_t>& bytes) {
    std::ofstream(file, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                                std::streamsize(bytes.size()));
}

// Reads the whole file into memory; a file that cannot be opened gives an empty vector.
std::vector<std::uint8_t> ReadFile(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    return std::vector<std::uint8_t>(std::istreambuf_iterator<char>(in), {});
}

// Reads a little-endian 32-bit value starting at byte `at`; for example, bytes 3E 00 00 00 give
// 62. The caller must keep at + 3 inside the vector.
std::uint32_t U32(const std::vector<std::uint8_t>& b, std::size_t at) {
    return std::uint32_t(b[at]) | (std::uint32_t(b[at + 1]) << 8) |
           (std::uint32_t(b[at + 2]) << 16) | (std::uint32_t(b[at + 3]) << 24);
}

// Reads a little-endian 16-bit value; both bytes are promoted to int before the shift, so the high
// byte is not lost.
std::uint16_t U16(const std::vector<std::uint8_t>& b, std::size_t at) {
    return std::uint16_t(b[at] | (b[at + 1] << 8));
}

// The cases show that the match ignores letter case and looks only at the ending ("xjpg" has no
// dot and is still JPEG). PNG is recognised only when pngAllowed is set, and both TIFF and the
// empty name come back Unknown.
TEST(Pictures, FormatByName) {
    struct Case {
        const char16_t* name;
        bool pngAllowed;
        ImageFormat format;
    };
    const Case cases[] = {
        {u"photo.jpg", true, ImageFormat::Jpeg},   {u"PHOTO.JPEG", true, ImageFormat::Jpeg},
        {u"xjpg", true, ImageFormat::Jpeg},        {u"a.Gif", true, ImageFormat::Gif},
        {u"a.PCX", true, ImageFormat::Pcx},        {u"a.bmp", true, ImageFormat::Bmp},
        {u"A.PNG", true, ImageFormat::Png},        {u"a.png", false, ImageFormat::Unknown},
        {u"a.tif", true, ImageFormat::Unknown},    {u"", true, ImageFormat::Unknown},
    };
    // Streaming the name identifies the case when an expectation fails.
    for (const Case& c : cases)
        EXPECT_EQ(ImageFormatByName(Text(c.name), c.pngAllowed), c.format)
            << Text(c.name).ToUtf8();
}

TEST(Pictures, LoadImageByNameReadsFilesByTypeOrExtensionAndTurnsThemOnRequest) {
    test::TempRoot root;
    // The picture is wider than it is tall, so a quarter turn would make the width 2; the check
    // after the orientation load expects it to stay 6.
    Image wide = Picture(6, 2, Rgba{10, 20, 30, 255});
    WriteFile(root.path() / "A.PNG", Encode(wide, ImageFormat::Png));
    WriteFile(root.path() / "b.tif", Encode(wide, ImageFormat::Tiff));
    // The .dat extension names no format, so only the type code or the content can identify this
    // GIF.
    WriteFile(root.path() / "c.dat", Encode(wide, ImageFormat::Gif));

    Image image;
    // A leading backslash makes the name reach the files written under root.path(); plain files
    // need no resource module, so nullptr is passed.
    EXPECT_TRUE(LoadImageByName(u"\\A.PNG", nullptr, PictureByExtension, image, false));
    EXPECT_EQ(image.Format(), ImageFormat::Png);
    EXPECT_EQ(image.Width(), 6);
    EXPECT_TRUE(LoadImageByName(u"\\b.tif", nullptr, PictureByExtension, image, false));
    EXPECT_EQ(image.Format(), ImageFormat::Tiff) << "an unknown extension is read by content";
    EXPECT_TRUE(LoadImageByName(u"\\c.dat", nullptr, PictureGif, image, false));
    EXPECT_EQ(image.Format(), ImageFormat::Gif);
    EXPECT_TRUE(LoadImageByName(u"\\c.dat", nullptr, PictureBmp, image, false))
        << "a wrong type code is only a first guess for files";
    // The last load succeeded, yet a failed load must still leave the output invalid, which shows
    // that the image is reset rather than kept.
    EXPECT_FALSE(LoadImageByName(u"\\missing.png", nullptr, PictureByExtension, image, false));
    EXPECT_FALSE(image.IsValid());

    // The orientation flag applies the EXIF turn; without one nothing turns.
    EXPECT_TRUE(LoadImageByName(u"\\A.PNG", nullptr, PictureByExtension, image, true));
    EXPECT_EQ(image.Width(), 6);
}

// Picture n keeps its data in resource 10n+1 and its optional file name in 10n+2: picture 7 uses
// 71 and 72, picture 0 uses 1 and 2, and picture 5 has data only.
TEST(Pictures, LibraryPicturesAreNumberedByTens) {
    Image seven = Picture(7, 3, Rgba{255, 0, 0, 255});
    Image zero = Picture(2, 9, Rgba{0, 0, 255, 255});
    Image png = Picture(5, 5, Rgba{0, 255, 0, 255});
    // The module is built inside an immediately called lambda, so the error string stays local and
    // module can be const.
    auto module = [&] {
        std::string error;
        return ResourceModule::FromBytes(
            test::BuildResourceModule({
                {kResourceRcData, 71, Encode(seven, ImageFormat::Gif)},
                {kResourceRcData, 72, test::Utf16Resource(u"seven.gif")},
                {kResourceRcData, 1, Encode(zero, ImageFormat::Bmp)},
                {kResourceRcData, 2, test::Utf16Resource(u"zero.bmp")},
                {kResourceRcData, 31, Encode(png, ImageFormat::Png)},
                {kResourceRcData, 32, test::Utf16Resource(u"three.png")},
                {kResourceRcData, 41, Encode(zero, ImageFormat::Bmp)},
                {kResourceRcData, 42, test::Utf16Resource(u"four.jpg")},
                {kResourceRcData, 51, Encode(png, ImageFormat::Png)},
            }),
            error);
    }();
    ASSERT_TRUE(module);

    struct Case {
        const char16_t* name;
        int type;
        bool loaded;
        int width;
    };
    // The widths tell which picture was loaded: 7 is picture 7, 2 is picture 0 (the BMP, also
    // stored as picture 4), and 5 is a PNG (picture 3 or 5).
    const Case cases[] = {
        {u"RESOURCEID<7>", 0, true, 7},
        {u"pictures\\RESOURCEID<7>", 0, true, 7},
        {u"RESOURCEID<7>.jpg", 0, true, 2},   // not ending in ">": picture 0
        {u"RESOURCEID<>", 0, true, 2},        // empty number: picture 0
        {u"RESOURCEID<3>", 0, true, 5},       // a PNG is read by its content
        {u"RESOURCEID<3>", 5, true, 5},       // type 5 is not honoured here either
        {u"RESOURCEID<4>", 0, false, 0},      // named .jpg, so only JPEG is tried
        {u"RESOURCEID<4>", 1, true, 2},       // the type code wins over the name
        {u"RESOURCEID<5>", 0, true, 5},       // no name resource: by content
        {u"RESOURCEID<9>", 0, false, 0},      // no data resource
        {u"RESOURCEID<-1>", 0, false, 0},
        {u"RESOURCEID<99999>", 0, false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(Text(c.name).ToUtf8() + " type " + std::to_string(c.type));
        Image image;
        EXPECT_EQ(LoadImageByName(Text(c.name), module.get(), c.type, image, false), c.loaded);
        if (c.loaded) {
            EXPECT_EQ(image.Width(), c.width);
        }
    }
    Image image;
    // Without a module, a RESOURCEID name cannot reach the library and loads nothing.
    EXPECT_FALSE(LoadImageByName(u"RESOURCEID<7>", nullptr, 0, image, false));
    // LoadLibraryImage takes the picture number directly, with no RESOURCEID name to parse.
    EXPECT_TRUE(LoadLibraryImage(module.get(), 7, PictureGif, image, false));
    EXPECT_EQ(image.Format(), ImageFormat::Gif);
}

// Mode 2 takes the top-left pixel, packed as 0x00BBGGRR: (10, 20, 30) gives 0x1E140A. Mode 3 takes
// image.transparentColour and is empty until that is set. Mode 1 and an empty image give nothing.
TEST(Pictures, RequestedTransparentColour) {
    Image image = Picture(4, 4, Rgba{1, 2, 3, 255});
    image.SetPixel(0, 0, Rgba{10, 20, 30, 255});
    EXPECT_EQ(RequestedTransparentColour(image, 2), 0x1E140Au);
    EXPECT_EQ(RequestedTransparentColour(image, 3), std::nullopt);
    image.transparentColour = Rgba{1, 2, 3, 255};
    EXPECT_EQ(RequestedTransparentColour(image, 3), 0x030201u);
    EXPECT_EQ(RequestedTransparentColour(image, 1), std::nullopt);
    EXPECT_EQ(RequestedTransparentColour(Image(), 2), std::nullopt);
}

// --- Capture to a .bmp file

struct Capture {
    // The whole file; the header fields and the pixel rows are read from it by offset.
    std::vector<std::uint8_t> bytes;
    // Bytes per pixel row, padded to a multiple of 4.
    std::size_t stride = 0;
    // Byte offset at which the pixel rows start, read from header offset 10.
    std::size_t pixels = 0;
    int width = 0;
    int height = 0;

    // Colour (two-colour: 0 or 1; 24-bit: 0x00BBGGRR) of picture pixel x, y
    // for a file with rows bottom-up.
    std::uint32_t At(int x, int y, bool twoColour, bool topDown = false) const {
        // In bottom-up files picture row y is file row height - 1 - y; with topDown set, file rows
        // follow picture rows.
        std::size_t row = pixels + std::size_t(topDown ? y : height - 1 - y) * stride;
        if (twoColour)
            return (bytes[row + std::size_t(x) / 8] >> (7 - x % 8)) & 1;
        const std::uint8_t* p = &bytes[row + 3 * std::size_t(x)];
        // BMP stores each pixel as blue, green, red; reversing the three bytes gives 0x00BBGGRR,
        // the same packing the tests write their colours in.
        return std::uint32_t(p[2]) | (std::uint32_t(p[1]) << 8) | (std::uint32_t(p[0]) << 16);
    }
};

// Uses the standard BMP header fields: pixel data offset at 10, width at 18, height at 22, bits
// per pixel at 28. The height is assumed positive.
Capture ReadCapture(const std::filesystem::path& file) {
    Capture c;
    c.bytes = ReadFile(file);
    c.pixels = U32(c.bytes, 10);
    c.width = int(U32(c.bytes, 18));
    c.height = int(U32(c.bytes, 22));
    int bits = U16(c.bytes, 28);
    // Rows round up to whole 32-bit words: width 33 at 1 bit gives (33 + 31) / 32 * 4 = 8 bytes,
    // and width 3 at 24 bits gives (72 + 31) / 32 * 4 = 12.
    c.stride = (std::size_t(c.width) * std::size_t(bits) + 31) / 32 * 4;
    return c;
}

TEST(Pictures, CaptureHeadersFollowTheFixedLayout) {
    test::TempRoot root;
    Image source = Picture(33, 2, Rgba{255, 255, 255, 255});
    // An empty result means success. The arguments after the name are: two-colour, the left, top,
    // right and bottom margins, the background, the target width, and reverse rows.
    ASSERT_EQ(CaptureToBitmapFile(source, 33, 2, u"\\two.bmp", true, 0, 0, 0, 0, 0, 0, false), u"");
    ASSERT_EQ(CaptureToBitmapFile(source, 3, 2, u"\\rgb.bmp", false, 0, 0, 0, 0, 0, 0, false), u"");

    // Offset, two-colour value, 24-bit value.
    const std::uint32_t header[][3] = {
        {2, 62 + 8 * 2, 0}, {6, 0, 0},   {10, 62, 54}, {14, 40, 40}, {18, 33, 3}, {22, 2, 2},
        {30, 0, 0},         {34, 0, 0},  {38, 0, 0},   {42, 0, 0},   {46, 0, 0},  {50, 0, 0},
    };
    std::vector<std::uint8_t> two = ReadFile(root.path() / "two.bmp");
    std::vector<std::uint8_t> rgb = ReadFile(root.path() / "rgb.bmp");
    ASSERT_EQ(two.size(), 62u + 8 * 2) << "rows of 8 bytes for width 33";
    ASSERT_EQ(rgb.size(), 54u + 12 * 2) << "rows of 12 bytes for width 3";
    EXPECT_EQ(two[0], 'B');
    EXPECT_EQ(two[1], 'M');
    EXPECT_EQ(rgb[0], 'B');
    for (const auto& h : header) {
        EXPECT_EQ(U32(two, h[0]), h[1]) << "two-colour offset " << h[0];
        EXPECT_EQ(U32(rgb, h[0]), h[2]) << "24-bit offset " << h[0];
    }
    EXPECT_EQ(U16(two, 26), 1);
    EXPECT_EQ(U16(two, 28), 1);
    EXPECT_EQ(U16(rgb, 26), 1);
    EXPECT_EQ(U16(rgb, 28), 24);
    // Palette entry 0 is black and entry 1 is white, so a set bit means white in every two-colour
    // check below.
    EXPECT_EQ(U32(two, 54), 0x00000000u);
    EXPECT_EQ(U32(two, 58), 0x00FFFFFFu);
}

// With left 2, top 1, right 3 and bottom 4, the file is 9 × 8. Picture pixel (0, 0) lands at (2,
// 1), and picture pixel (3, 2) at (5, 3).
TEST(Pictures, CaptureCopiesTheAreaInsideMargins) {
    test::TempRoot root;
    Image source = Picture(4, 3, Rgba{255, 0, 0, 255});
    source.SetPixel(0, 0, Rgba{0, 0, 255, 255});  // top-left blue
    const std::uint32_t green = 0x00FF00;
    ASSERT_EQ(CaptureToBitmapFile(source, 4, 3, u"\\m.bmp", false, 2, 1, 3, 4, green, 0, false), u"");
    Capture c = ReadCapture(root.path() / "m.bmp");
    EXPECT_EQ(c.width, 2 + 4 + 3);
    EXPECT_EQ(c.height, 1 + 3 + 4);
    EXPECT_EQ(c.At(0, 0, false), green);
    // 0xFF0000 in 0x00BBGGRR packing is blue.
    EXPECT_EQ(c.At(2, 1, false), 0xFF0000u) << "the picture's top-left, blue";
    EXPECT_EQ(c.At(3, 1, false), 0x0000FFu);
    EXPECT_EQ(c.At(5, 3, false), 0x0000FFu);
    // One step right of the last picture column is the right margin, filled with the background.
    EXPECT_EQ(c.At(6, 3, false), green);
    EXPECT_EQ(c.At(5, 4, false), green);

    // No margins: no background either; the area is copied as it is.
    ASSERT_EQ(CaptureToBitmapFile(source, 4, 3, u"\\n.bmp", false, 0, 0, 0, 0, green, 0, false), u"");
    Capture plain = ReadCapture(root.path() / "n.bmp");
    EXPECT_EQ(plain.width, 4);
    // The file's top-left is the picture's blue top-left, so the rows are still written bottom-up.
    EXPECT_EQ(plain.At(0, 0, false), 0xFF0000u);
    EXPECT_EQ(plain.At(3, 2, false), 0x0000FFu);
}

// With a target width of 10 and margins of 1 each, 8 columns remain for 4 source pixels, so each
// one is drawn twice. The black last pixel becomes columns 7 and 8, and the white background
// becomes bit 1 in columns 0 and 9.
TEST(Pictures, CaptureStretchesToATargetWidth) {
    test::TempRoot root;
    Image source = Picture(4, 1, Rgba{255, 255, 255, 255});
    source.SetPixel(3, 0, Rgba{0, 0, 0, 255});
    ASSERT_EQ(CaptureToBitmapFile(source, 4, 1, u"\\s.bmp", true, 1, 0, 1, 0, 0xFFFFFF, 10, false),
              u"");
    Capture c = ReadCapture(root.path() / "s.bmp");
    EXPECT_EQ(c.width, 10);
    // Eight pixels between the margins, two per source pixel.
    const std::uint32_t expected[] = {1, 1, 1, 1, 1, 1, 1, 0, 0, 1};
    for (int x = 0; x < 10; ++x)
        EXPECT_EQ(c.At(x, 0, true), expected[x]) << x;
}

// Dark grey (40) maps to black, a light yellow maps to white, and pure red maps to black. The
// untouched white pixels read 1.
TEST(Pictures, CaptureInTwoColoursMapsToTheNearerOfBlackAndWhiteAndCanReverseRows) {
    test::TempRoot root;
    Image source = Picture(3, 2, Rgba{255, 255, 255, 255});
    source.SetPixel(0, 0, Rgba{40, 40, 40, 255});    // dark: black
    source.SetPixel(1, 0, Rgba{200, 180, 90, 255});  // light: white
    source.SetPixel(2, 1, Rgba{255, 0, 0, 255});     // red is nearer black
    for (bool reverse : {false, true}) {
        // The same file name is rewritten on each pass, so the second pass reads only its own
        // output.
        ASSERT_EQ(CaptureToBitmapFile(source, 3, 2, u"\\r.bmp", true, 0, 0, 0, 0, 0, 0, reverse), u"");
        Capture c = ReadCapture(root.path() / "r.bmp");
        // Passing reverse as topDown reads the file in the row order that was asked for.
        EXPECT_EQ(c.At(0, 0, true, reverse), 0u) << reverse;
        EXPECT_EQ(c.At(1, 0, true, reverse), 1u) << reverse;
        EXPECT_EQ(c.At(2, 0, true, reverse), 1u) << reverse;
        EXPECT_EQ(c.At(2, 1, true, reverse), 0u) << reverse;
        EXPECT_EQ(c.At(0, 1, true, reverse), 1u) << reverse;
    }
    // reverseRows has no effect on 24-bit files.
    ASSERT_EQ(CaptureToBitmapFile(source, 3, 2, u"\\c.bmp", false, 0, 0, 0, 0, 0, 0, true), u"");
    Capture c = ReadCapture(root.path() / "c.bmp");
    // Reading bottom-up finds the dark grey 0x282828 at the top-left, so the 24-bit file kept
    // bottom-up rows despite reverseRows.
    EXPECT_EQ(c.At(0, 0, false), 0x282828u);
}

// The two modes report different first lines for the same missing folder, and both messages end
// with "(2)". A zero-sized capture fails and leaves no file behind.
TEST(Pictures, CaptureFailuresSayWhatFailed) {
    test::TempRoot root;
    Image source = Picture(3, 2, Rgba{255, 255, 255, 255});
    Text two = CaptureToBitmapFile(source, 3, 2, u"\\no\\such\\folder\\x.bmp", true, 0, 0, 0, 0, 0,
                                   0, false);
    EXPECT_TRUE(two.StartsWith(u"Error opening file!\r\n")) << two.ToUtf8();
    EXPECT_TRUE(two.EndsWith(u"(2)")) << two.ToUtf8();
    Text rgb = CaptureToBitmapFile(source, 3, 2, u"\\no\\such\\folder\\x.bmp", false, 0, 0, 0, 0,
                                   0, 0, false);
    EXPECT_TRUE(rgb.StartsWith(u"Error creating temporary image file!\r\n")) << rgb.ToUtf8();
    Text empty = CaptureToBitmapFile(source, 0, 0, u"\\e.bmp", false, 0, 0, 0, 0, 0, 0, false);
    EXPECT_TRUE(empty.StartsWith(u"Error creating temporary image file!\r\n"));
    EXPECT_FALSE(std::filesystem::exists(root.path() / "e.bmp"));
}

}  // namespace
}  // namespace wc
