// Palette, fonts, units, orientation, device bitmaps and canvas captures.
#include "foundation/graphics.h"

#include <algorithm>
#include <array>
#include <vector>

#include "platform/ui/image_bitmap.h"
#include "platform/ui/system.h"

namespace wc {

namespace {

// Red goes in the low byte, so Colour(255, 128, 0) is 0x000080FF.
constexpr std::uint32_t Colour(int r, int g, int b) {
    return std::uint32_t(r) | (std::uint32_t(g) << 8) | (std::uint32_t(b) << 16);
}

constexpr std::array<std::uint32_t, 24> kChartPalette = {
    Colour(255, 0, 0),   Colour(0, 255, 0),   Colour(0, 0, 255),   Colour(255, 128, 0), Colour(255, 0, 128),
    Colour(128, 255, 0), Colour(0, 255, 128), Colour(128, 0, 255), Colour(0, 128, 255), Colour(255, 255, 0),
    Colour(255, 0, 255), Colour(0, 255, 255), Colour(255, 64, 0),  Colour(255, 0, 64),  Colour(64, 255, 0),
    Colour(0, 255, 64),  Colour(64, 0, 255),  Colour(0, 64, 255),  Colour(255, 192, 0), Colour(255, 0, 192),
    Colour(192, 255, 0), Colour(0, 255, 192), Colour(192, 0, 255), Colour(0, 192, 255),
};

struct StyleEntry {
    int code;
    FontStyle style;
};

// Code to weight, italic and underline: 0 plain, 1 bold, 2 underline, 3 italic, 4 bold italic, 5
// bold underline, 6 all three, 7 italic underline.
constexpr StyleEntry kFontStyles[] = {
    {0, {ui::FW_NORMAL, false, false}}, {1, {ui::FW_BOLD, false, false}}, {2, {ui::FW_NORMAL, false, true}},
    {3, {ui::FW_NORMAL, true, false}},  {4, {ui::FW_BOLD, true, false}},  {5, {ui::FW_BOLD, false, true}},
    {6, {ui::FW_BOLD, true, true}},     {7, {ui::FW_NORMAL, true, true}},
};

// The platform keeps a face name in 32 units with its terminator.
constexpr int kFaceNameLength = 31;

}  // namespace

std::uint32_t ChartColorByIndex(int index, std::uint32_t excluded) {
    std::vector<std::uint32_t> palette(kChartPalette.begin(), kChartPalette.end());
    auto hit = std::find(palette.begin(), palette.end(), excluded);
    // Only the first equal entry goes, so 23 colours remain when the excluded colour is in the
    // palette and 24 otherwise.
    if (hit != palette.end()) palette.erase(hit);
    int count = static_cast<int>(palette.size());
    // The double remainder also maps negative indexes: with 23 colours index -1 gives 22 and index
    // 25 gives 2.
    return palette[static_cast<std::size_t>(((index % count) + count) % count)];
}

int FontHeightFromPoints(int points, int dpi) {
    if (dpi == 0) dpi = ui::ScreenDpi();
    // Dividing by -72 makes the height negative and truncates toward zero: 12 points at 96 dpi
    // give -16, 10 points give -13.
    return points * dpi / -72;
}

double InchesToMillimetres(double value) { return value * 25.4; }

double MillimetresToInches(double value) { return value * 0.03937007874015748; }

FontStyle FontStyleOfCode(int code) {
    for (const StyleEntry& e : kFontStyles)
        if (e.code == code) return e.style;
    // A code outside the table gives the default, a plain normal-weight font.
    return {};
}

bool CreateStyledFont(const Text& faceName, int height, int styleCode, ui::FontRef* font) {
    if (!font) return false;
    // The old font is released first, so after a failed creation the caller holds no font rather
    // than the previous one.
    font->reset();
    FontStyle style = FontStyleOfCode(styleCode);
    ui::LogFont description;
    // Longer names are cut to the 31 units the platform stores before its terminator.
    description.faceName = faceName.Left(kFaceNameLength);
    description.height = height;
    description.weight = style.weight;
    description.italic = style.italic;
    description.underline = style.underline;
    *font = ui::Font::Create(description);
    return *font != nullptr;
}

bool CreateFontForDevice(const FontSizeSettings& settings, const Text& faceName, int size, int styleCode,
                         ui::FontRef* font) {
    int height = size;
    // Mode -1 is the point conversion with the stored resolution, or the screen's when none was
    // measured: size 9 at 120 dpi gives -15.
    if (settings.fontSizeMode == -1) height = size * (settings.dpi != 0 ? settings.dpi : ui::ScreenDpi()) / -72;
    else if (settings.fontSizeMode == -2) height = -size;
    return CreateStyledFont(faceName, height, styleCode, font);
}

bool ScreenOrientationDiffers(int designWidth, int designHeight) {
    bool designLandscape = designHeight < designWidth;
    bool screenLandscape = ui::GetSystemMetrics(ui::SM_CYSCREEN) < ui::GetSystemMetrics(ui::SM_CXSCREEN);
    return designLandscape != screenLandscape;
}

std::unique_ptr<ui::Bitmap> ImageToBitmap(Image& image, std::optional<std::uint32_t>* transparency, int request,
                                          int* width, int* height, bool blend, std::uint32_t blendColour) {
    if (transparency) {
        // The out is overwritten only when a colour is found for the request.
        if (std::optional<std::uint32_t> colour = RequestedTransparentColour(image, request)) *transparency = colour;
    }
    if (width) *width = image.Width();
    if (height) *height = image.Height();
    // Flattening changes the caller's picture, not a copy.
    if (blend && image.HasAlpha()) image.FlattenAlpha(FromColorRef(blendColour));
    ui::Bitmap bitmap = ui::BitmapFromImage(image);
    if (!bitmap.IsValid()) return nullptr;
    return std::make_unique<ui::Bitmap>(std::move(bitmap));
}

std::unique_ptr<ui::Bitmap> LoadImageToBitmap(const Text& name, const ResourceModule* library, int typeCode,
                                              std::optional<std::uint32_t>* transparency, int request, int* width,
                                              int* height, bool blend, std::uint32_t blendColour, bool orient) {
    Image image;
    // The picture is local, so any blend flattening touches only this loaded copy.
    if (!LoadImageByName(name, library, typeCode, image, orient)) return nullptr;
    return ImageToBitmap(image, transparency, request, width, height, blend, blendColour);
}

Text CaptureToBitmapFile(ui::Canvas& source, int width, int height, const Text& path, bool twoColour, int left,
                         int top, int right, int bottom, std::uint32_t background, int targetWidth, bool reverseRows) {
    // The area as a picture; a size the picture layer refuses leaves it
    // empty, and the writer reports the size.
    Image area;
    // The limits are checked before a bitmap is allocated; the product is taken in 64 bits so it
    // cannot overflow int.
    if (width > 0 && height > 0 && width <= kMaxImageSide && height <= kMaxImageSide &&
        std::int64_t(width) * height <= kMaxImagePixels) {
        ui::Bitmap pixels(width, height);
        {
            // The inner scope ends the copying canvas before the bitmap is turned into a picture.
            ui::Canvas copy(pixels);
            copy.BitBlt({0, 0, width, height}, source, {0, 0});
        }
        area = ui::ImageFromBitmap(pixels);
    }
    // Forwards to the picture overload; a refused size passes an empty picture with the requested
    // size, so that overload reports it.
    return CaptureToBitmapFile(area, width, height, path, twoColour, left, top, right, bottom, background, targetWidth,
                               reverseRows);
}

}  // namespace wc
