// libharu, loaded with the first PDF a print job makes: starts that print no
// PDF never load it (platform/late_library.h).
#pragma once

#include <hpdf.h>

#include <string>

#include "platform/late_library.h"

namespace wc {

#define WC_HPDF_FUNCTIONS(X)                                                                                   \
    X(HPDF_AddPage) X(HPDF_Free) X(HPDF_GetFont) X(HPDF_Image_GetHeight) X(HPDF_Image_GetWidth)                \
    X(HPDF_LoadJpegImageFromFile) X(HPDF_LoadTTFontFromFile) X(HPDF_New) X(HPDF_Page_BeginText)               \
    X(HPDF_Page_Circle) X(HPDF_Page_DrawImage) X(HPDF_Page_EndText) X(HPDF_Page_LineTo) X(HPDF_Page_MoveTo)   \
    X(HPDF_Page_Rectangle) X(HPDF_Page_SetFontAndSize) X(HPDF_Page_SetHeight) X(HPDF_Page_SetLineWidth)       \
    X(HPDF_Page_SetRGBFill) X(HPDF_Page_SetRGBStroke) X(HPDF_Page_SetWidth) X(HPDF_Page_Stroke)               \
    X(HPDF_Page_TextOut) X(HPDF_Page_TextRect) X(HPDF_Page_TextWidth) X(HPDF_ResetError) X(HPDF_SaveToFile)   \
    X(HPDF_SetCompressionMode) X(HPDF_UseUTFEncodings) X(HPDF_Font_TextWidth) X(HPDF_Page_GetCurrentFont)      \
    X(HPDF_Page_GetCurrentFontSize) X(HPDF_Page_GetCharSpace) X(HPDF_Page_GetWordSpace)
WC_LATE_BOUND_API(HpdfApi, WC_HPDF_FUNCTIONS)

// libharu's entry points, or null with the loader's reason in *error.
const HpdfApi* Libharu(std::string* error = nullptr);

}  // namespace wc
