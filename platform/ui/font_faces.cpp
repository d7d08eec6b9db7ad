// Faces matched through fontconfig and measured through harfbuzz, the way
// pango's fontconfig backend measures the fonts it loads.
#include "platform/ui/font_faces.h"

#include <fontconfig/fontconfig.h>
#include <pango/pango.h>

#include <limits>
#include <map>
#include <mutex>
#include <string_view>
#include <tuple>

#include "platform/text.h"
#include "platform/ui/font_setup.h"

namespace wc::ui {

namespace {

// The pattern pango builds for a description, less its size and drawing
// options, which do not choose among a scalable family's faces.
FcPattern* RequestPattern(const std::string& family, int weight, bool italic) {
    FcPattern* pattern = FcPatternCreate();
    FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(family.c_str()));
    FcPatternAddDouble(pattern, FC_WEIGHT, FcWeightFromOpenTypeDouble(weight));
    FcPatternAddInteger(pattern, FC_SLANT, italic ? FC_SLANT_ITALIC : FC_SLANT_ROMAN);
    FcPatternAddInteger(pattern, FC_WIDTH, FC_WIDTH_NORMAL);
    FcPatternAddString(pattern, FC_LANG,
                       reinterpret_cast<const FcChar8*>(pango_language_to_string(pango_language_get_default())));
    FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    return pattern;
}

bool IsTrue(const FcPattern* pattern, const char* property) {
    FcBool value = FcFalse;
    return FcPatternGetBool(pattern, property, 0, &value) == FcResultMatch && value;
}

// Pango measures its metrics' sample text with the fonts that draw it; the
// face alone stands for them only when it has every character.
bool CoversSampleText(const FcPattern* match) {
    FcCharSet* characters = nullptr;
    if (FcPatternGetCharSet(match, FC_CHARSET, 0, &characters) != FcResultMatch) return false;
    const char* sample = pango_language_get_sample_string(pango_language_get_default());
    for (const char* p = sample; *p; p = g_utf8_next_char(p)) {
        if (!FcCharSetHasChar(characters, g_utf8_get_char(p))) return false;
    }
    return true;
}

// Pango loads only TrueType and CFF faces; a face of another format could
// win fontconfig's match here and lose it in pango's.
bool IsOutlineFormat(const FcPattern* match) {
    FcChar8* format = nullptr;
    if (FcPatternGetString(match, FC_FONTFORMAT, 0, &format) != FcResultMatch) return false;
    std::string_view name(reinterpret_cast<const char*>(format));
    return name == "TrueType" || name == "CFF";
}

bool SameFamily(const FcPattern* match, const std::string& family) {
    FcChar8* found = nullptr;
    return FcPatternGetString(match, FC_FAMILY, 0, &found) == FcResultMatch &&
           Text::FromUtf8(reinterpret_cast<const char*>(found)).EqualsNoCase(Text::FromUtf8(family).view());
}

// The tables a face's extents, units and glyph count are read from. Pango
// keeps a mapping of the whole file for its own drawing; holding a second
// one here for the run would keep pages of it resident twice.
constexpr hb_tag_t kMeasuringTables[] = {
    HB_TAG('h', 'e', 'a', 'd'), HB_TAG('m', 'a', 'x', 'p'), HB_TAG('h', 'h', 'e', 'a'),
    HB_TAG('O', 'S', '/', '2'), HB_TAG('M', 'V', 'A', 'R'), HB_TAG('f', 'v', 'a', 'r'),
    HB_TAG('a', 'v', 'a', 'r'),
};

// A face of copies of the measuring tables of face index of a font file;
// the file's mapping can then go.
hb_face_t* CopyMeasuringTables(hb_blob_t* file, unsigned index) {
    hb_face_t* source = hb_face_create(file, index);
    hb_face_t* builder = hb_face_builder_create();
    for (hb_tag_t tag : kMeasuringTables) {
        hb_blob_t* table = hb_face_reference_table(source, tag);
        if (hb_blob_get_length(table) > 0) hb_face_builder_add_table(builder, tag, table);
        hb_blob_destroy(table);
    }
    hb_face_destroy(source);
    // The builder writes the tables out into a font of its own.
    hb_blob_t* tables = hb_face_reference_blob(builder);
    hb_face_destroy(builder);
    hb_face_t* face = hb_face_create(tables, 0);
    hb_blob_destroy(tables);
    return face;
}

MatchedFace OpenMatchedFace(const std::string& family, int weight, bool italic) {
    MatchedFace matched;
    if (!EnsureFontConfiguration()) return matched;
    FcPattern* pattern = RequestPattern(family, weight, italic);
    FcResult result = FcResultNoMatch;
    FcPattern* match = FcFontMatch(nullptr, pattern, &result);
    FcPatternDestroy(pattern);
    if (!match) return matched;
    FcMatrix* matrix = nullptr;
    FcChar8* file = nullptr;
    int index = 0;
    int slant = FC_SLANT_ROMAN;
    bool named = FcPatternGetString(match, FC_FILE, 0, &file) == FcResultMatch &&
                 FcPatternGetInteger(match, FC_INDEX, 0, &index) == FcResultMatch;
    if (named) {
        matched.file = reinterpret_cast<const char*>(file);
        matched.index = index;
    }
    bool sameFamily = SameFamily(match, family);
    bool plain = named && sameFamily && index >= 0 && index <= 0xFFFF && IsTrue(match, FC_SCALABLE) &&
                 !IsTrue(match, FC_VARIABLE) && FcPatternGetMatrix(match, FC_MATRIX, 0, &matrix) != FcResultMatch &&
                 IsOutlineFormat(match) && CoversSampleText(match);
    // A slant fontconfig makes up for a family without italics is oblique too.
    FcPatternGetInteger(match, FC_SLANT, 0, &slant);
    matched.oblique = sameFamily && italic && slant == FC_SLANT_OBLIQUE;
    if (plain) {
        hb_blob_t* blob = hb_blob_create_from_file_or_fail(reinterpret_cast<const char*>(file));
        if (blob) {
            hb_face_t* face = CopyMeasuringTables(blob, static_cast<unsigned>(index));
            hb_blob_destroy(blob);
            if (hb_face_get_upem(face) > 0 && hb_face_get_glyph_count(face) > 0) {
                hb_face_make_immutable(face);
                matched.face = face;
            } else {
                hb_face_destroy(face);
            }
        }
    }
    FcPatternDestroy(match);
    return matched;
}

}  // namespace

const MatchedFace& MatchFace(const std::string& family, int weight, bool italic) {
    static std::mutex lock;
    static std::map<std::tuple<std::string, int, bool>, MatchedFace> faces;
    std::lock_guard<std::mutex> guard(lock);
    auto key = std::make_tuple(family, weight, italic);
    auto hit = faces.find(key);
    if (hit != faces.end()) return hit->second;
    return faces.emplace(std::move(key), OpenMatchedFace(family, weight, italic)).first->second;
}

std::optional<int> FaceCellHeight(const MatchedFace& matched, int pixelSize) {
    // Harfbuzz scales in whole pango units: sizes past its integers stay
    // with pango.
    constexpr int kLargestScaledSize = std::numeric_limits<int>::max() / PANGO_SCALE;
    if (!matched.face || pixelSize < 1 || pixelSize > kLargestScaledSize) return std::nullopt;
    // Pango scales its harfbuzz font to the pixel size in its own units and
    // takes ascent and descent from the face's extents; with metrics hinted,
    // as the measuring context has them, each is rounded up to whole pixels.
    hb_font_t* font = hb_font_create(matched.face);
    hb_font_set_scale(font, pixelSize * PANGO_SCALE, pixelSize * PANGO_SCALE);
    hb_font_extents_t extents{};
    hb_font_get_extents_for_direction(font, HB_DIRECTION_LTR, &extents);
    hb_font_destroy(font);
    return PANGO_PIXELS(PANGO_UNITS_CEIL(extents.ascender)) + PANGO_PIXELS(PANGO_UNITS_CEIL(-extents.descender));
}

}  // namespace wc::ui
