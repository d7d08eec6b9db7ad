// Picture loading by name and from the project's image library, the
// transparent colour of a request, and the capture of a drawn area into a
// .bmp file in the fixed layout the print engine and the save actions rely
// on (the two-colour form has its file size, the 24-bit form 0 there).
#include "foundation/pictures.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <vector>

#include "foundation/numbers.h"
#include "foundation/system_services.h"
#include "foundation/text_fields.h"
#include "platform/device_fs.h"

namespace wc {

namespace {

// Searched anywhere in a name, not only at its start; the picture number follows it and a ">"
// closes it.
constexpr std::u16string_view kResourcePrefix = u"RESOURCEID<";

// An explicit type code wins. A PNG code counts only when pngAllowed; otherwise, as for code 0 or
// any unknown code, the format comes from the end of the name. Library loads pass false, so their
// PNG code falls back to the stored name.
ImageFormat FormatForType(int typeCode, const Text& name, bool pngAllowed) {
    switch (typeCode) {
    case PictureBmp: return ImageFormat::Bmp;
    case PictureJpg: return ImageFormat::Jpeg;
    case PictureGif: return ImageFormat::Gif;
    case PicturePcx: return ImageFormat::Pcx;
    case PicturePng:
        if (pngAllowed)
            return ImageFormat::Png;
        break;
    default: break;
    }
    return ImageFormatByName(name, pngAllowed);
}

// Shared tail of both loaders. A load that reports success but leaves no valid image still fails,
// and turning upright happens only after a valid load.
bool FinishLoad(bool loaded, Image& image, bool orient) {
    if (!loaded || !image.IsValid())
        return false;
    if (orient)
        image.TurnUpright(0);
    return true;
}

// A zero-terminated UTF-16 text stored little-endian in a resource.
Text ResourceText(std::span<const std::uint8_t> bytes) {
    // Pairs of bytes are read low byte first. An odd last byte is dropped, and a text with no
    // terminator takes every complete pair.
    std::u16string text;
    for (std::size_t i = 0; i + 1 < bytes.size(); i += 2) {
        char16_t unit = char16_t(bytes[i] | (bytes[i + 1] << 8));
        if (unit == 0)
            break;
        text.push_back(unit);
    }
    return Text(std::move(text));
}

// Writes all bytes; false with errno set when the file refuses them.
bool WriteAll(int fd, const std::vector<std::uint8_t>& bytes) {
    std::size_t done = 0;
    // A short write is not an error: the loop resumes from the first unwritten byte, and an
    // interrupted call is retried.
    while (done < bytes.size()) {
        ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        done += std::size_t(n);
    }
    return true;
}

// Little-endian, as the .bmp headers store their fields; only the low 16 bits of v are kept.
void Put16(std::vector<std::uint8_t>& out, std::uint32_t v) {
    out.push_back(std::uint8_t(v));
    out.push_back(std::uint8_t(v >> 8));
}

void Put32(std::vector<std::uint8_t>& out, std::uint32_t v) {
    Put16(out, v & 0xFFFF);
    Put16(out, v >> 16);
}

}  // namespace

ImageFormat ImageFormatByName(const Text& name, bool pngAllowed) {
    // "photo.jpeg" fails the three-character test but matches the four-character one, so both
    // spellings give Jpeg.
    if (name.Right(3).EqualsNoCase(u"JPG") || name.Right(4).EqualsNoCase(u"JPEG"))
        return ImageFormat::Jpeg;
    if (name.Right(3).EqualsNoCase(u"GIF"))
        return ImageFormat::Gif;
    if (name.Right(3).EqualsNoCase(u"PCX"))
        return ImageFormat::Pcx;
    if (name.Right(3).EqualsNoCase(u"BMP"))
        return ImageFormat::Bmp;
    if (pngAllowed && name.Right(3).EqualsNoCase(u"PNG"))
        return ImageFormat::Png;
    return ImageFormat::Unknown;
}

bool LoadImageFromFile(Image& image, const Text& path, ImageFormat format) {
    // Both the loader's result and the image's validity must hold.
    return image.Load(ToHostPath(path), format) && image.IsValid();
}

bool LoadImageByName(const Text& name, const ResourceModule* library, int typeCode, Image& image,
                     bool orient) {
    // Example: "RESOURCEID<7>" yields the text "7", picture 7, and so resources 71 and 72. Mid(at)
    // hands over the name from the marker onward.
    int at = name.Find(kResourcePrefix);
    if (at >= 0) {
        // The number counts only when the rest of the name ends with ">";
        // otherwise it reads as picture 0.
        Text number = ExtractBetween(Text(kResourcePrefix), name.Mid(at), u">", true);
        return LoadLibraryImage(library, TextToInt(number), typeCode, image, orient);
    }
    ImageFormat format = FormatForType(typeCode, name, true);
    return FinishLoad(image.Load(ToHostPath(name), format), image, orient);
}

bool LoadLibraryImage(const ResourceModule* library, int pictureNumber, int typeCode,
                      Image& image, bool orient) {
    if (!library)
        return false;
    // Computed in 64 bits so a large picture number cannot overflow. A negative number is refused.
    // The name resource must fit 16 bits, so pictures 0 to 6553 can load, for example 6553 gives
    // 65531 and 65532.
    std::int64_t dataId = std::int64_t(pictureNumber) * 10 + 1;
    std::int64_t nameId = dataId + 1;
    if (dataId < 0 || nameId > 0xFFFF)
        return false;
    // The name is optional. Without it the format comes from the type code alone, and code 0 gives
    // Unknown.
    Text name;
    if (auto nameBytes = library->Find(kResourceRcData, std::uint16_t(nameId)))
        name = ResourceText(*nameBytes);
    auto data = library->Find(kResourceRcData, std::uint16_t(dataId));
    if (!data)
        return false;
    ImageFormat format = FormatForType(typeCode, name, false);
    return FinishLoad(image.Decode(*data, format), image, orient);
}

// Request 3 for a picture without its own transparent colour also gives nothing, as does an
// invalid picture for any request.
std::optional<std::uint32_t> RequestedTransparentColour(const Image& image, int request) {
    if (!image.IsValid())
        return std::nullopt;
    if (request == 2)
        return ToColorRef(image.GetPixel(0, 0));
    if (request == 3) {
        if (auto colour = image.TransparentColour())
            return ToColorRef(*colour);
    }
    return std::nullopt;
}

Text CaptureToBitmapFile(const Image& source, int width, int height, const Text& path,
                         bool twoColour, int left, int top, int right, int bottom,
                         std::uint32_t background, int targetWidth, bool reverseRows) {
    const Text openError = twoColour ? Text(u"Error opening file!\r\n")
                                     : Text(u"Error creating temporary image file!\r\n");
    // Example: width 100 with side margins 10 and 10 gives 120. A target width of 200 keeps 200,
    // and the area then spans 180. The sizes are checked in 64 bits against the limits before
    // anything is allocated.
    std::int64_t fullWidth = targetWidth != 0 ? targetWidth : std::int64_t(width) + left + right;
    std::int64_t fullHeight = std::int64_t(height) + top + bottom;
    if (fullWidth <= 0 || fullHeight <= 0 || fullWidth > kMaxImageSide ||
        fullHeight > kMaxImageSide || fullWidth * fullHeight > kMaxImagePixels)
        return openError + ErrorCodeText(EINVAL);
    int W = int(fullWidth);
    int H = int(fullHeight);

    // The drawing, top row first, as colour references: zero (black) like a
    // fresh bitmap, the background when there is any margin, then the area
    // copied one to one or stretched between the side margins.
    std::vector<std::uint32_t> pixels(std::size_t(W) * std::size_t(H), 0);
    if (left > 0 || top > 0 || right > 0 || bottom > 0)
        std::fill(pixels.begin(), pixels.end(), background & 0xFFFFFF);
    // Example from above: 200 - 10 - 10 = 180, so each target column x reads source column x * 100
    // / 180.
    std::int64_t drawWidth = W == std::int64_t(width) + left + right ? width : std::int64_t(W) - left - right;
    // Rows are never stretched. Rows and columns that fall outside the bitmap, as negative margins
    // can cause, are skipped.
    for (int y = 0; y < height; ++y) {
        std::int64_t ty = std::int64_t(top) + y;
        if (ty < 0 || ty >= H)
            continue;
        for (std::int64_t x = 0; x < drawWidth; ++x) {
            std::int64_t tx = std::int64_t(left) + x;
            if (tx < 0 || tx >= W)
                continue;
            // Nearest column by integer division. Since x < drawWidth, sx stays below width. With
            // drawWidth of 0 or less the loop does not run.
            std::int64_t sx = drawWidth == width ? x : x * width / drawWidth;
            Rgba c = source.GetPixel(int(sx), y);
            pixels[std::size_t(ty) * std::size_t(W) + std::size_t(tx)] = ToColorRef(c);
        }
    }

    // Each row is padded to a multiple of 4 bytes. For W = 120 the two-colour row is (120 + 31) /
    // 32 * 4 = 16 bytes, and the 24-bit row is (2880 + 31) / 32 * 4 = 360 bytes.
    std::size_t stride = twoColour ? std::size_t((W + 31) / 32) * 4
                                   : (std::size_t(W) * 24 + 31) / 32 * 4;
    auto packRow = [&](int y) {
        std::vector<std::uint8_t> row(stride, 0);
        const std::uint32_t* src = pixels.data() + std::size_t(y) * std::size_t(W);
        for (int x = 0; x < W; ++x) {
            Rgba c = FromColorRef(src[x]);
            if (twoColour) {
                // Each colour becomes the nearer of black and white.
                int toBlack = c.red * c.red + c.green * c.green + c.blue * c.blue;
                int toWhite = (255 - c.red) * (255 - c.red) + (255 - c.green) * (255 - c.green) +
                              (255 - c.blue) * (255 - c.blue);
                if (toWhite <= toBlack)
                    row[std::size_t(x) / 8] |= std::uint8_t(0x80 >> (x % 8));
            } else {
                // Blue, green, red: the byte order of a 24-bit bitmap.
                row[3 * std::size_t(x)] = c.blue;
                row[3 * std::size_t(x) + 1] = c.green;
                row[3 * std::size_t(x) + 2] = c.red;
            }
        }
        return row;
    };

    std::vector<std::uint8_t> header;
    header.push_back('B');
    header.push_back('M');
    Put32(header, twoColour ? std::uint32_t(62 + stride * std::size_t(H)) : 0);
    Put16(header, 0);
    Put16(header, 0);
    // The pixel data starts after the 14-byte file header and the 40-byte info header (54). The
    // two-colour form adds an 8-byte two-entry palette (62).
    Put32(header, twoColour ? 62 : 54);
    Put32(header, 40);
    Put32(header, std::uint32_t(W));
    Put32(header, std::uint32_t(H));
    Put16(header, 1);
    Put16(header, twoColour ? 1 : 24);
    for (int i = 0; i < 6; ++i)  // compression, image size, resolutions, colour counts
        Put32(header, 0);
    if (twoColour) {
        Put32(header, 0x00000000);  // black
        Put32(header, 0x00FFFFFF);  // white
    }

    std::string hostPath = ToHostPath(path).string();
    // An existing file is truncated and replaced.
    int fd = ::open(hostPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0)
        return openError + LastErrorText(false);
    // If the header fails, the loop below packs no rows, and no body is written.
    bool ok = WriteAll(fd, header);
    // Rows bottom-up as a bitmap stores them; reversed, the top row first.
    bool topDown = twoColour && reverseRows;
    std::vector<std::uint8_t> body;
    body.reserve(stride * std::size_t(H));
    for (int i = 0; ok && i < H; ++i) {
        std::vector<std::uint8_t> row = packRow(topDown ? i : H - 1 - i);
        body.insert(body.end(), row.begin(), row.end());
    }
    ok = ok && WriteAll(fd, body);
    // Taken before close, which could change errno, so the text reports the write's own error.
    int writeError = errno;
    ::close(fd);
    if (!ok)
        return Text(u"Error writing to file!\r\n") + ErrorCodeText(writeError);
    // The empty text is the success signal.
    return Text();
}

}  // namespace wc
