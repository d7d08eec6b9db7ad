// The ZPL font set-up and text fitting, the CPCL line height, and the two
// operations on the output that the page frame and raw-byte commands use.
#include <algorithm>
#include <cmath>
#include <string>

#include "foundation/numbers.h"
#include "printing/labels/label_fonts.h"
#include "printing/labels/label_run.h"

namespace wc {

namespace {
constexpr int kNumberDigits = 12;
// Room reserved for one number in the output; a longer one grows the buffer
// by itself.
constexpr int kNumberRoom = 32;
}  // namespace

Text LabelRun::Number(double value, int decimals) { return DoubleToText(value, kNumberDigits, decimals, false); }

void LabelRun::AppendNumber(std::string& out, double value, int decimals) {
    AppendPrintNumber(out, value, kNumberDigits, decimals);
}

void LabelRun::PutPiece(NumberPiece number) {
    job.ReserveOutput(kNumberRoom);
    AppendNumber(job.outData, number.value, number.decimals);
}

void LabelRun::ApplyZplFont() {
    const float scale = job.dotsPerUnit;
    const double requested = double(job.fontSize) * scale;
    const ZplFontShape shape = ZplFontShapeOf(job.fontName);
    double dots = std::floor(requested / shape.baseWidth) * shape.baseWidth;
    if (dots == 0) dots = shape.baseWidth;
    lineHeight = static_cast<float>(shape.heightRatio * dots / scale * 1.1);
    job.fontSize = static_cast<float>(dots / scale);
    Append(u"^CF" + job.fontName + u",," + Number(dots, 0));
}

Text LabelRun::FitZplText(const Text& text, float width) const {
    const int keep = ZplFitLength(text, width);
    return keep < text.GetLength() ? text.Left(keep) : text;
}

int LabelRun::ZplFitLength(const Text& text, float width) const {
    const float scale = job.dotsPerUnit;
    const ZplFontCell cell = ZplFontCellOf(job.fontName);
    const double cellUnits =
        job.fontSize == 0 ? double(cell.defaultCell) / scale : (double(job.fontSize) * scale + cell.gap) / scale;
    const double cells = std::floor(width / cellUnits);
    // A field of n cells holds n - 1 characters.
    const int keep = cells - 1 < 1 ? 0 : static_cast<int>(std::min(cells - 1, 1e9));
    return text.GetLength() > keep ? keep : text.GetLength();
}

float LabelRun::LabelFontLineHeight() const {
    if (IsZpl()) return -1.0f;
    return LabelFontLineDots(job.fontName, job.fontSize, job.dotsPerUnit) / job.dotsPerUnit;
}

void LabelRun::ReplaceInOutput(const Text& find, const Text& replacement) {
    if (find.IsEmpty()) return;
    const std::string pattern = find.ToTruncatedBytes();
    const std::string bytes = replacement.ToTruncatedBytes();
    std::string& out = job.outData;
    // The search goes on behind each replacement, so a replacement that holds
    // the marker itself is written once and never searched again.
    std::size_t at = out.find(pattern);
    while (at != std::string::npos) {
        out.replace(at, pattern.size(), bytes);
        at = out.find(pattern, at + bytes.size());
    }
}

void LabelRun::AppendPageMarker() {
    pendingMarkers_.push_back(job.outData.size());
    Append(kPageMarker);
}

void LabelRun::ResolvePageMarkers() {
    static const std::string marker = Text(kPageMarker).ToTruncatedBytes();
    WritePageHeader(pageHeader_);
    std::string& out = job.outData;
    // From the last to the first, so that earlier offsets stay valid; an
    // offset whose marker is gone (the output was emptied) is passed over.
    for (auto at = pendingMarkers_.rbegin(); at != pendingMarkers_.rend(); ++at) {
        if (*at + marker.size() <= out.size() && out.compare(*at, marker.size(), marker) == 0) {
            out.replace(*at, marker.size(), pageHeader_);
        }
    }
    pendingMarkers_.clear();
}

void LabelRun::AppendHexBytes(const Text& digits) {
    const std::u16string_view all = digits.view();
    for (std::size_t i = 0; i < all.size(); i += 2) {
        const std::u16string_view piece = all.substr(i, 2);
        std::size_t k = 0;
        while (k < piece.size() && IsSpaceUnit(piece[k])) ++k;
        bool negative = false;
        if (k < piece.size() && (piece[k] == u'-' || piece[k] == u'+')) negative = piece[k++] == u'-';
        int value = 0;
        for (; k < piece.size(); ++k) {
            const char16_t c = static_cast<char16_t>(piece[k] & 0xFF);
            int digit = -1;
            if (c >= u'0' && c <= u'9') digit = c - u'0';
            if (c >= u'a' && c <= u'f') digit = c - u'a' + 10;
            if (c >= u'A' && c <= u'F') digit = c - u'A' + 10;
            if (digit < 0) break;
            value = value * 16 + digit;
        }
        job.outData.push_back(static_cast<char>((negative ? -value : value) & 0xFF));
    }
}

}  // namespace wc
