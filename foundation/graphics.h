// The client's graphics services on the window layer: the chart palette,
// fonts made from a face, a size and a style code, unit conversions, the
// test of the screen's orientation against the project's design, pictures
// turned into device bitmaps, and what a canvas shows written into a .bmp
// file. The picture loaders themselves are in foundation/pictures.h.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>

#include "foundation/pictures.h"
#include "platform/text.h"
#include "platform/ui/bitmap.h"
#include "platform/ui/canvas.h"
#include "platform/ui/font.h"

namespace wc {

// The colour (0x00BBGGRR) of a chart series: the palette of 24 colours less
// the first one equal to `excluded`, taken round by the index.
std::uint32_t ChartColorByIndex(int index, std::uint32_t excluded);

// A font height in device units for a point size: negative (a character
// height), truncated toward zero; dpi 0 takes the screen's.
int FontHeightFromPoints(int points, int dpi);
double InchesToMillimetres(double value);
double MillimetresToInches(double value);

// The weight, italic and underline of a font style code (0 to 7; any other
// code is plain).
struct FontStyle {
    int weight = ui::FW_NORMAL;
    bool italic = false;
    bool underline = false;
};
FontStyle FontStyleOfCode(int code);

// What the application state says about font sizes: the size mode (-1
// points at the stored resolution, -2 a character height in pixels, other
// values the height as given) and the resolution measured at start (0: the
// screen's).
struct FontSizeSettings {
    int fontSizeMode = 0;
    int dpi = 0;
};

// Makes a font from a face name (cut to the platform's 31 characters), a
// height in device units and a style code into *font, dropping the font it
// held. False when there is no font object to fill.
bool CreateStyledFont(const Text& faceName, int height, int styleCode, ui::FontRef* font);
// The same with the height a size gives under the font-size settings.
bool CreateFontForDevice(const FontSizeSettings& settings, const Text& faceName, int size, int styleCode,
                         ui::FontRef* font);

// Whether the screen's orientation differs from the design's: each is
// landscape when its height is less than its width (a square is portrait).
bool ScreenOrientationDiffers(int designWidth, int designHeight);

// A picture as a device bitmap. With a transparency out, request 2 stores
// the colour of the picture's top-left pixel and request 3 its own
// transparent colour when it has one; otherwise the out keeps its value.
// With blend set, a picture with an alpha channel is first flattened onto
// the blend colour (the picture itself changes). Null for an invalid picture.
std::unique_ptr<ui::Bitmap> ImageToBitmap(Image& image, std::optional<std::uint32_t>* transparency, int request,
                                          int* width, int* height, bool blend, std::uint32_t blendColour);
// Loads a picture by name (as LoadImageByName) and makes it a device
// bitmap; null when it cannot be loaded.
std::unique_ptr<ui::Bitmap> LoadImageToBitmap(const Text& name, const ResourceModule* library, int typeCode,
                                              std::optional<std::uint32_t>* transparency, int request, int* width,
                                              int* height, bool blend, std::uint32_t blendColour, bool orient);

// Writes what a canvas shows at (0, 0) with the given size into a .bmp
// file with margins, as the picture form of CaptureToBitmapFile does.
Text CaptureToBitmapFile(ui::Canvas& source, int width, int height, const Text& path, bool twoColour, int left,
                         int top, int right, int bottom, std::uint32_t background, int targetWidth, bool reverseRows);

}  // namespace wc
