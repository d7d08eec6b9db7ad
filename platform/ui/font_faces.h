// The face that draws a family in a weight and style, as fontconfig matches
// it, opened for harfbuzz. A font's cell height at any pixel size is read
// from that face without asking pango for a font of that size: pango 1.50
// matches every new size and style it is asked for on two threads of its own,
// so a size that is only measured, never drawn, costs two thread starts.
// Not responsible for drawing or for fonts pango alone can describe
// (synthetic slants, variable and bitmap faces): those are left to pango.
#pragma once

#include <hb.h>

#include <optional>
#include <string>

namespace wc::ui {

struct MatchedFace {
    // Null when the face cannot stand in for pango's font: not a plain
    // scalable face, slanted or varied by fontconfig, or missing a character
    // of the sample text pango measures.
    hb_face_t* face = nullptr;
    // The family's italic is oblique: its face slants obliquely, or
    // fontconfig slants an upright face. A font described as oblique then
    // matches the same face, and pango's own description of the font it
    // loads (which its metrics measure with) names the same font. Known
    // also where the face cannot stand in for pango's font.
    bool oblique = false;
    // The face's file and its index in the file, as fontconfig names them.
    std::string file;
    int index = 0;
};

// Matched once per family, weight and style; the faces live as long as the
// process.
const MatchedFace& MatchFace(const std::string& family, int weight, bool italic);

// Ascent plus descent, each rounded to whole pixels, of the face at a pixel
// size: what pango's metrics give for a font of it with metrics hinted, as
// the measuring context (MeasuringContext in font.h) has them. Empty when
// the face cannot stand in for pango's font.
std::optional<int> FaceCellHeight(const MatchedFace& matched, int pixelSize);

}  // namespace wc::ui
