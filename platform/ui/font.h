// Fonts: a face, a pixel height, a weight, italic and underline, drawn through
// pango with the fonts fontconfig finds. The device's font names map to fonts
// installed here (Tahoma and Arial to DejaVu Sans, Courier New to DejaVu Sans
// Mono); other names are looked up as they are, falling back to DejaVu Sans.
#pragma once

#include <pango/pango.h>

#include <memory>
#include <mutex>
#include <string>
#include <string_view>

#include "platform/text.h"

namespace wc::ui {

constexpr int FW_NORMAL = 400;
constexpr int FW_BOLD = 700;

// What a caller asks for, in the platform's terms: a negative height is the
// character height in pixels, a positive one the cell height (character plus
// internal leading), 0 the default height.
struct LogFont {
    Text faceName;
    int height = 0;
    int weight = FW_NORMAL;
    bool italic = false;
    bool underline = false;
    bool strikeOut = false;
};

struct TextMetrics {
    int height = 0;  // ascent + descent
    int ascent = 0;
    int descent = 0;
    int internalLeading = 0;
    int externalLeading = 0;
    int aveCharWidth = 0;
    int maxCharWidth = 0;
    int weight = FW_NORMAL;
    bool italic = false;
};

class Font;
using FontRef = std::shared_ptr<const Font>;

class Font {
public:
    // Equal descriptions at the same screen resolution share one font.
    static FontRef Create(const LogFont& description);
    ~Font();
    Font(const Font&) = delete;
    Font& operator=(const Font&) = delete;

    const LogFont& Description() const { return description_; }
    // The installed family that draws this font.
    const std::string& Family() const { return family_; }
    // The character (em) height in pixels.
    int PixelSize() const { return pixelSize_; }
    const TextMetrics& Metrics() const;
    const PangoFontDescription* PangoDescription() const { return pango_; }

private:
    Font() = default;
    static FontRef Make(const LogFont& description);

    LogFont description_;
    std::string family_;
    int pixelSize_ = 0;
    PangoFontDescription* pango_ = nullptr;
    mutable std::once_flag metricsOnce_;
    mutable TextMetrics metrics_;
};

// The installed family used for a face name.
std::string MapFontFace(std::u16string_view faceName);
// A font height for a size in points at the configured resolution, as a
// negative (character) height.
int PixelHeightFromPoints(int points);
// The font windows use until they are given one (8 points, DejaVu Sans).
FontRef SystemFont();
// The pango context text is measured with as the canvas draws it (metrics
// hinted), one per thread like pango's font map.
PangoContext* MeasuringContext();

}  // namespace wc::ui
