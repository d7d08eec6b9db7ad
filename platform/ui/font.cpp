// Fonts through pango and fontconfig: name mapping, pixel sizes and metrics.
#include "platform/ui/font.h"
#include "platform/ui/font_faces.h"
#include "platform/ui/font_setup.h"

#include <fontconfig/fontconfig.h>
#include <pango/pangocairo.h>

#include <atomic>
#include <cmath>
#include <map>
#include <mutex>
#include <optional>
#include <thread>

#include "platform/ui/system.h"

namespace wc::ui {

namespace {

constexpr const char* kFallbackFamily = "DejaVu Sans";

struct FaceEntry {
    std::u16string_view device;
    const char* installed;
};

// Device font names and the installed families that stand in for them.
constexpr FaceEntry kFaceMap[] = {
    {u"Tahoma", "DejaVu Sans"},
    {u"Arial", "DejaVu Sans"},
    {u"Verdana", "DejaVu Sans"},
    {u"MS Sans Serif", "DejaVu Sans"},
    {u"System", "DejaVu Sans"},
    {u"Courier New", "DejaVu Sans Mono"},
    {u"Courier", "DejaVu Sans Mono"},
    {u"Times New Roman", "DejaVu Serif"},
};

// Loads fontconfig's configuration and font list as fontconfig's own start
// does, minus one step: that start also parses each file of its folder of
// optional configuration files that is not in force (about twenty on Debian)
// only to describe it to tools that list them. The same files are in force,
// so the same fonts come out. Where the configuration cannot be read this way, or
// names no cache folder (its own start then adds default ones), fontconfig
// starts itself.
bool LoadFontConfiguration() {
    // Normalising a language name has fontconfig read FC_DEBUG first, as its
    // own start does, so that its trace covers the configuration read.
    FcStrFree(FcLangNormalize(reinterpret_cast<const FcChar8*>("C")));
    FcConfig* config = FcConfigCreate();
    bool loaded = config && FcConfigParseAndLoad(config, nullptr, FcTrue);
    if (loaded) {
        FcStrList* cacheFolders = FcConfigGetCacheDirs(config);
        loaded = cacheFolders && FcStrListNext(cacheFolders) != nullptr;
        if (cacheFolders) FcStrListDone(cacheFolders);
    }
    loaded = loaded && FcConfigBuildFonts(config) && FcConfigSetCurrent(config);
    if (config) FcConfigDestroy(config);   // the current configuration keeps its own reference
    return loaded || FcInit();
}

std::once_flag configurationOnce;
std::atomic<bool> configurationLoaded{false};

}  // namespace

bool EnsureFontConfiguration() {
    std::call_once(configurationOnce, [] { configurationLoaded = LoadFontConfiguration(); });
    return configurationLoaded;
}

namespace {

// Asks fontconfig whether a family is installed; its own name when it is.
std::string InstalledFamily(const std::string& family) {
    static std::mutex lock;
    static std::map<std::string, std::string> cache;
    std::lock_guard<std::mutex> guard(lock);
    auto hit = cache.find(family);
    if (hit != cache.end()) return hit->second;
    std::string result = kFallbackFamily;
    if (EnsureFontConfiguration()) {
        FcPattern* pattern = FcPatternCreate();
        FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(family.c_str()));
        FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
        FcDefaultSubstitute(pattern);
        FcResult res;
        FcPattern* match = FcFontMatch(nullptr, pattern, &res);
        if (match) {
            FcChar8* found = nullptr;
            if (FcPatternGetString(match, FC_FAMILY, 0, &found) == FcResultMatch && found &&
                Text::FromUtf8(reinterpret_cast<const char*>(found)).EqualsNoCase(Text::FromUtf8(family).view())) {
                result = reinterpret_cast<const char*>(found);
            }
            FcPatternDestroy(match);
        }
        FcPatternDestroy(pattern);
    }
    cache.emplace(family, result);
    return result;
}

PangoFontDescription* MakeDescription(const std::string& family, int pixelSize, int weight, PangoStyle style) {
    PangoFontDescription* d = pango_font_description_new();
    pango_font_description_set_family(d, family.c_str());
    pango_font_description_set_absolute_size(d, static_cast<double>(pixelSize) * PANGO_SCALE);
    pango_font_description_set_weight(d, static_cast<PangoWeight>(weight));
    pango_font_description_set_style(d, style);
    return d;
}

PangoStyle SlantOf(bool italic) { return italic ? PANGO_STYLE_ITALIC : PANGO_STYLE_NORMAL; }

// The cell height of a font at a pixel size. The matched face gives it
// without pango loading a font of a size that may never be drawn; pango
// measures the fonts that face cannot stand in for.
int CellHeight(const std::string& family, int pixelSize, int weight, bool italic) {
    if (std::optional<int> cell = FaceCellHeight(MatchFace(family, weight, italic), pixelSize)) return *cell;
    PangoFontDescription* d = MakeDescription(family, pixelSize, weight, SlantOf(italic));
    PangoFontMetrics* m = pango_context_get_metrics(MeasuringContext(), d, nullptr);
    int h = PANGO_PIXELS(pango_font_metrics_get_ascent(m)) + PANGO_PIXELS(pango_font_metrics_get_descent(m));
    pango_font_metrics_unref(m);
    pango_font_description_free(d);
    return h;
}

}  // namespace

PangoContext* MeasuringContext() {
    thread_local struct Holder {
        PangoContext* context = nullptr;
        ~Holder() {
            if (context) g_object_unref(context);
        }
    } holder;
    if (!holder.context) {
        EnsureFontConfiguration();
        holder.context = pango_font_map_create_context(pango_cairo_font_map_get_default());
        cairo_font_options_t* options = cairo_font_options_create();
        cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_ON);
        cairo_font_options_set_antialias(options, CAIRO_ANTIALIAS_GRAY);
        pango_cairo_context_set_font_options(holder.context, options);
        cairo_font_options_destroy(options);
    }
    return holder.context;
}

void StartFontSetUp() {
    std::thread([] { EnsureFontConfiguration(); }).detach();
}

std::string MapFontFace(std::u16string_view faceName) {
    Text name(faceName);
    name.Trim();
    if (name.IsEmpty()) return kFallbackFamily;
    for (const FaceEntry& e : kFaceMap) {
        if (name.EqualsNoCase(e.device)) return e.installed;
    }
    return InstalledFamily(name.ToUtf8());
}

int PixelHeightFromPoints(int points) {
    return -static_cast<int>(std::lround(static_cast<double>(points) * ScreenDpi() / 72.0));
}

namespace {

// Fonts are immutable once made, so one font serves every caller that asks
// for the same face, height, weight, style and resolution: pages of many
// controls then make and measure each font once.
struct FontKey {
    std::u16string face;
    int height;
    int weight;
    bool italic;
    bool underline;
    bool strikeOut;
    int dpi;
    auto operator<=>(const FontKey&) const = default;
};

// Enough for every font a project uses; past it the cache starts over, so
// fonts made from computed sizes cannot grow it without bound.
constexpr std::size_t kMaxCachedFonts = 512;

}  // namespace

FontRef Font::Create(const LogFont& description) {
    static std::mutex lock;
    static std::map<FontKey, FontRef> cache;
    FontKey key{std::u16string(description.faceName.view()), description.height, description.weight,
                description.italic, description.underline, description.strikeOut, ScreenDpi()};
    {
        std::lock_guard<std::mutex> guard(lock);
        auto hit = cache.find(key);
        if (hit != cache.end()) return hit->second;
    }
    FontRef font = Make(description);
    std::lock_guard<std::mutex> guard(lock);
    if (cache.size() >= kMaxCachedFonts) cache.clear();
    return cache.emplace(std::move(key), std::move(font)).first->second;
}

FontRef Font::Make(const LogFont& description) {
    std::shared_ptr<Font> font(new Font());
    font->description_ = description;
    font->family_ = MapFontFace(description.faceName);
    int weight = description.weight <= 0 ? FW_NORMAL : description.weight;
    int height = description.height == 0 ? PixelHeightFromPoints(8) : description.height;
    if (height < 0) {
        font->pixelSize_ = -height;
    } else {
        // A cell height: find the character height whose cell comes closest.
        int cell = CellHeight(font->family_, height, weight, description.italic);
        font->pixelSize_ = cell > 0 ? std::max(1, static_cast<int>(std::lround(static_cast<double>(height) * height / cell))) : height;
    }
    // An italic drawn by an oblique face is described as oblique: pango
    // measures a font's metrics with its own description of the font, which
    // names the face's slant, and a description that says italic would be a
    // second font for pango to match, drawn by the same face.
    PangoStyle style = SlantOf(description.italic);
    if (description.italic && MatchFace(font->family_, weight, true).oblique) style = PANGO_STYLE_OBLIQUE;
    font->pango_ = MakeDescription(font->family_, font->pixelSize_, weight, style);
    return font;
}

Font::~Font() {
    if (pango_) pango_font_description_free(pango_);
}

const TextMetrics& Font::Metrics() const {
    std::call_once(metricsOnce_, [this] {
        PangoFontMetrics* m = pango_context_get_metrics(MeasuringContext(), pango_, nullptr);
        metrics_.ascent = PANGO_PIXELS(pango_font_metrics_get_ascent(m));
        metrics_.descent = PANGO_PIXELS(pango_font_metrics_get_descent(m));
        metrics_.height = metrics_.ascent + metrics_.descent;
        metrics_.internalLeading = std::max(0, metrics_.height - pixelSize_);
        metrics_.externalLeading = 0;
        metrics_.aveCharWidth = std::max(1, PANGO_PIXELS(pango_font_metrics_get_approximate_char_width(m)));
        pango_font_metrics_unref(m);
        // The widest common glyph stands in for the widest of all.
        PangoLayout* layout = pango_layout_new(MeasuringContext());
        pango_layout_set_font_description(layout, pango_);
        pango_layout_set_text(layout, "W", -1);
        int w = 0;
        int h = 0;
        pango_layout_get_pixel_size(layout, &w, &h);
        g_object_unref(layout);
        metrics_.maxCharWidth = std::max(w, metrics_.aveCharWidth);
        metrics_.weight = description_.weight;
        metrics_.italic = description_.italic;
    });
    return metrics_;
}

FontRef SystemFont() {
    static std::mutex lock;
    static FontRef font;
    static int fontDpi = 0;
    std::lock_guard<std::mutex> guard(lock);
    if (!font || fontDpi != ScreenDpi()) {
        LogFont lf;
        lf.faceName = u"Tahoma";
        lf.height = PixelHeightFromPoints(8);
        font = Font::Create(lf);
        fontDpi = ScreenDpi();
    }
    return font;
}

}  // namespace wc::ui
