// Font sizes and metrics against pango's own metrics: the faces matched
// through fontconfig and measured through harfbuzz give the numbers
// pango_context_get_metrics gives, for every installed family, weight, style
// and pixel size a page uses.
#include <gtest/gtest.h>
#include <pango/pangofc-font.h>

#include <cmath>
#include <limits>
#include <string>

#include "platform/ui/font.h"
#include "platform/ui/font_faces.h"
#include "platform/ui/system.h"

namespace wc::ui {
namespace {

struct Style {
    const char* family;
    int weight;
    bool italic;
};

// DejaVu Sans and Sans Mono slant obliquely, DejaVu Serif has italic faces;
// WenQuanYi has neither bold nor italic faces, so fontconfig makes them up
// and pango alone can measure its italics.
constexpr Style kStyles[] = {
    {"DejaVu Sans", FW_NORMAL, false},      {"DejaVu Sans", FW_NORMAL, true},
    {"DejaVu Sans", FW_BOLD, false},        {"DejaVu Sans", FW_BOLD, true},
    {"DejaVu Sans Mono", FW_NORMAL, false}, {"DejaVu Sans Mono", FW_NORMAL, true},
    {"DejaVu Sans Mono", FW_BOLD, false},   {"DejaVu Sans Mono", FW_BOLD, true},
    {"DejaVu Serif", FW_NORMAL, false},     {"DejaVu Serif", FW_NORMAL, true},
    {"DejaVu Serif", FW_BOLD, false},       {"DejaVu Serif", FW_BOLD, true},
    {"WenQuanYi Micro Hei", FW_NORMAL, false}, {"WenQuanYi Micro Hei", FW_BOLD, true},
};

constexpr int kLargestPixelSize = 72;

std::string Name(const Style& s, int pixelSize) {
    return std::string(s.family) + (s.weight == FW_BOLD ? " bold" : "") + (s.italic ? " italic " : " ") +
           std::to_string(pixelSize) + "px";
}

// What pango reports for the description fonts were made from before faces
// were matched: the reference every number here is held to.
struct PangoMetrics {
    int ascent = 0;
    int descent = 0;
    int aveCharWidth = 0;
    int widthOfW = 0;
};

PangoFontDescription* Describe(const Style& s, int pixelSize) {
    PangoFontDescription* d = pango_font_description_new();
    pango_font_description_set_family(d, s.family);
    pango_font_description_set_absolute_size(d, static_cast<double>(pixelSize) * PANGO_SCALE);
    pango_font_description_set_weight(d, static_cast<PangoWeight>(s.weight));
    pango_font_description_set_style(d, s.italic ? PANGO_STYLE_ITALIC : PANGO_STYLE_NORMAL);
    return d;
}

PangoMetrics MeasureWithPango(const Style& s, int pixelSize) {
    PangoFontDescription* d = Describe(s, pixelSize);
    PangoFontMetrics* m = pango_context_get_metrics(MeasuringContext(), d, nullptr);
    PangoMetrics result;
    result.ascent = PANGO_PIXELS(pango_font_metrics_get_ascent(m));
    result.descent = PANGO_PIXELS(pango_font_metrics_get_descent(m));
    result.aveCharWidth = std::max(1, PANGO_PIXELS(pango_font_metrics_get_approximate_char_width(m)));
    pango_font_metrics_unref(m);
    PangoLayout* layout = pango_layout_new(MeasuringContext());
    pango_layout_set_font_description(layout, d);
    pango_layout_set_text(layout, "W", -1);
    pango_layout_get_pixel_size(layout, &result.widthOfW, nullptr);
    g_object_unref(layout);
    pango_font_description_free(d);
    return result;
}

// The face file that draws a description, and the slant pango gives the font
// when it describes it (its metrics measure text with that description).
struct LoadedFont {
    std::string file;
    int index = -1;
    PangoStyle describedSlant = PANGO_STYLE_NORMAL;
};

LoadedFont Load(const PangoFontDescription* d) {
    LoadedFont loaded;
    PangoFont* font = pango_context_load_font(MeasuringContext(), d);
    if (!font) return loaded;
    FcPattern* pattern = pango_fc_font_get_pattern(PANGO_FC_FONT(font));
    FcChar8* file = nullptr;
    if (FcPatternGetString(pattern, FC_FILE, 0, &file) == FcResultMatch) loaded.file = reinterpret_cast<const char*>(file);
    FcPatternGetInteger(pattern, FC_INDEX, 0, &loaded.index);
    PangoFontDescription* described = pango_font_describe(font);
    loaded.describedSlant = pango_font_description_get_style(described);
    pango_font_description_free(described);
    g_object_unref(font);
    return loaded;
}

// Whether fontconfig lists a slanted face of its own for a family, so the
// family's italics are not the upright face slanted by fontconfig.
bool HasSlantedFace(const char* family) {
    FcPattern* pattern = FcPatternCreate();
    FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(family));
    FcObjectSet* objects = FcObjectSetBuild(FC_SLANT, nullptr);
    FcFontSet* faces = FcFontList(nullptr, pattern, objects);
    bool slanted = false;
    for (int i = 0; faces && i < faces->nfont; ++i) {
        int slant = FC_SLANT_ROMAN;
        if (FcPatternGetInteger(faces->fonts[i], FC_SLANT, 0, &slant) == FcResultMatch && slant != FC_SLANT_ROMAN)
            slanted = true;
    }
    if (faces) FcFontSetDestroy(faces);
    FcObjectSetDestroy(objects);
    FcPatternDestroy(pattern);
    return slanted;
}

TEST(FontMetrics, MatchedFacesGiveCellHeightsAsPangoDoes) {
    // The DejaVu families' oblique and italic faces come in Debian's
    // fonts-dejavu-extra (scripts/install-deps installs it); without them
    // fontconfig slants the upright face and nothing below holds.
    for (const char* family : {"DejaVu Sans", "DejaVu Sans Mono", "DejaVu Serif"})
        ASSERT_TRUE(HasSlantedFace(family)) << family << " has no slanted face: install fonts-dejavu-extra";
    for (const Style& s : kStyles) {
        const MatchedFace& matched = MatchFace(s.family, s.weight, s.italic);
        bool madeUp = std::string(s.family) == "WenQuanYi Micro Hei" && s.italic;
        // Every face the pages use stands in for pango's font, so the
        // comparison below is made on the face and not on pango again.
        ASSERT_EQ(matched.face == nullptr, madeUp) << Name(s, 0);
        for (int size = 1; size <= kLargestPixelSize; ++size) {
            PangoMetrics reference = MeasureWithPango(s, size);
            std::optional<int> cell = FaceCellHeight(matched, size);
            if (madeUp) {
                EXPECT_FALSE(cell) << Name(s, size);
                continue;
            }
            ASSERT_TRUE(cell) << Name(s, size);
            // The faces of a family share their heights, so the face itself
            // is held to the one pango draws the size with.
            PangoFontDescription* d = Describe(s, size);
            LoadedFont loaded = Load(d);
            pango_font_description_free(d);
            EXPECT_EQ(matched.file, loaded.file) << Name(s, size);
            EXPECT_EQ(matched.index, loaded.index) << Name(s, size);
            EXPECT_EQ(*cell, reference.ascent + reference.descent) << Name(s, size);
        }
        // Sizes harfbuzz cannot scale to are left to pango.
        EXPECT_FALSE(FaceCellHeight(matched, 0)) << Name(s, 0);
        EXPECT_FALSE(FaceCellHeight(matched, std::numeric_limits<int>::max())) << Name(s, 0);
    }
}

// Fonts made from cell heights and from character heights: the size chosen
// and every metric are the ones pango's metrics give.
TEST(FontMetrics, FontsMeasureAsPangoMeasuresThem) {
    SetScreenDpi(96);
    for (const Style& s : kStyles) {
        for (int height = -kLargestPixelSize; height <= kLargestPixelSize; ++height) {
            if (height == 0) continue;
            LogFont lf;
            lf.faceName = Text::FromUtf8(s.family);
            lf.height = height;
            lf.weight = s.weight;
            lf.italic = s.italic;
            FontRef font = Font::Create(lf);
            int pixelSize = -height;
            if (height > 0) {
                PangoMetrics probe = MeasureWithPango(s, height);
                int cell = probe.ascent + probe.descent;
                pixelSize = std::max(1, static_cast<int>(std::lround(static_cast<double>(height) * height / cell)));
            }
            std::string name = Name(s, pixelSize) + " from height " + std::to_string(height);
            ASSERT_EQ(font->PixelSize(), pixelSize) << name;
            // The font draws with the face the plain description draws with,
            // and pango describes it as it was asked for, so measuring it
            // matches no second font.
            PangoFontDescription* plain = Describe(s, pixelSize);
            LoadedFont asked = Load(plain);
            pango_font_description_free(plain);
            LoadedFont drawn = Load(font->PangoDescription());
            ASSERT_FALSE(drawn.file.empty()) << name;
            EXPECT_EQ(drawn.file, asked.file) << name;
            EXPECT_EQ(drawn.index, asked.index) << name;
            EXPECT_EQ(drawn.describedSlant, pango_font_description_get_style(font->PangoDescription())) << name;

            PangoMetrics reference = MeasureWithPango(s, pixelSize);
            const TextMetrics& metrics = font->Metrics();
            EXPECT_EQ(metrics.ascent, reference.ascent) << name;
            EXPECT_EQ(metrics.descent, reference.descent) << name;
            EXPECT_EQ(metrics.height, reference.ascent + reference.descent) << name;
            EXPECT_EQ(metrics.aveCharWidth, reference.aveCharWidth) << name;
            EXPECT_EQ(metrics.maxCharWidth, std::max(reference.widthOfW, reference.aveCharWidth)) << name;
        }
    }
}

}  // namespace
}  // namespace wc::ui
