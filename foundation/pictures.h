// The client's picture services: loading a picture by its name (a file, or
// "RESOURCEID<n>" in the project's image library), the image library's
// numbering of its pictures, the transparent colour a caller asks for, and
// writing a drawn area into a .bmp file with margins.
//
// Turning a picture into a device bitmap for the screen belongs to the
// windowing layer; everything here works on pictures alone.
#pragma once

#include <cstdint>
#include <optional>

#include "platform/image/image.h"
#include "platform/image/resource_module.h"
#include "platform/text.h"

namespace wc {

// Type codes the callers of the loaders give.
enum PictureType : int {
    PictureByExtension = 0,
    PictureBmp = 1,
    PictureJpg = 2,
    PictureGif = 3,
    PicturePcx = 4,
    PicturePng = 5,  // honoured for files only
};

// Format by the end of a name, without regard to case: the last three
// characters "JPG", the last four "JPEG", then "GIF", "PCX", "BMP" and, when
// allowed, "PNG"; Unknown when none matches.
ImageFormat ImageFormatByName(const Text& name, bool pngAllowed);

// Loads a picture file (a device path) with a format as first guess; false
// when it cannot be loaded or is not a valid picture.
bool LoadImageFromFile(Image& image, const Text& path, ImageFormat format);

// Loads a picture by name: "RESOURCEID<n>" at the end of the name takes
// picture n of the library; any other name is a file whose format comes
// from the type code or, for code 0, from its extension. With orient set
// the picture is turned upright by its EXIF orientation.
bool LoadImageByName(const Text& name, const ResourceModule* library, int typeCode, Image& image,
                     bool orient);

// Loads picture n of an image library: resource n * 10 + 1 of type RCDATA
// holds the file's bytes, n * 10 + 2 its file name (zero-terminated UTF-16).
bool LoadLibraryImage(const ResourceModule* library, int pictureNumber, int typeCode,
                      Image& image, bool orient);

// The transparent colour a request asks for, as a colour reference
// (0x00BBGGRR): 2 the colour of the top-left pixel, 3 the picture's own
// transparent colour when it has one; nothing for other requests.
std::optional<std::uint32_t> RequestedTransparentColour(const Image& image, int request);

// Writes the area (0, 0, width, height) of a drawn picture into a .bmp file
// (a device path) of 1 or 24 bits per pixel, inside margins filled with the
// background colour (a colour reference). A target width other than 0
// stretches the area to fit it between the side margins. With reverseRows a
// two-colour file gets its rows top-down (the picture mirrored top to
// bottom). Returns "" on success, else the error text.
Text CaptureToBitmapFile(const Image& source, int width, int height, const Text& path,
                         bool twoColour, int left, int top, int right, int bottom,
                         std::uint32_t background, int targetWidth, bool reverseRows);

}  // namespace wc
