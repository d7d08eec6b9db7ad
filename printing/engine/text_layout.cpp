// Fitting a text to its field for printers that take plain characters or
// positioned texts: cut a text that is too wide, pad one that is too narrow
// so that it stands left, centred or right, and break long texts into lines.
// The measure follows the printer type: characters for character-cell
// printers, resident font widths for the label printer, the character cell
// of the ESC/POS text printer, the PrinterCE engine's own measuring.
#include <algorithm>
#include <cmath>

#include "foundation/numbers.h"
#include "printing/engine/print_job.h"

namespace wc {

namespace {

enum class Measure { Characters, Label, Esc, None, Engine };

constexpr int kCharacterCellTypes[] = {-1, -2, -9, -19, -21, -22, -28};
constexpr int kLabelType = -3;
constexpr int kEscType = -30;
constexpr int kUnmeasuredType = -4;
constexpr char16_t kSpace = u' ';

Measure MeasureOf(int printerType) {
    if (std::find(std::begin(kCharacterCellTypes), std::end(kCharacterCellTypes), printerType) !=
        std::end(kCharacterCellTypes)) {
        return Measure::Characters;
    }
    if (printerType == kLabelType) return Measure::Label;
    if (printerType == kEscType) return Measure::Esc;
    if (printerType == kUnmeasuredType) return Measure::None;
    return Measure::Engine;
}

}  // namespace

int LayoutCount(const Text& figure) {
    const double value = TextToDouble(figure);
    if (std::isnan(value)) return 0;
    return static_cast<int>(std::clamp(value, -static_cast<double>(kMostLayoutUnits),
                                       static_cast<double>(kMostLayoutUnits)));
}

float PrintJob::MeasureText(const Text& text) const {
    switch (MeasureOf(printerTypeCode)) {
    case Measure::Characters: return static_cast<float>(text.GetLength());
    case Measure::Label: return LabelTextWidth(text);
    case Measure::Esc: return TextWidthEsc(text);
    case Measure::None: return 0;
    case Measure::Engine: return engineStringWidth ? engineStringWidth(text) : 0;
    }
    return 0;
}

Text PrintJob::AlignLeft(const Text& text, float width) const {
    width = std::max(width, 0.0f);
    const Measure measure = MeasureOf(printerTypeCode);
    if (measure == Measure::None) return text;
    Text result = text;
    float m = MeasureText(result);
    if (m > width && measure == Measure::Characters) {
        // As many characters as the width holds, in one cut: a long text
        // costs its length once.
        result = result.Left(static_cast<int>(width));
    } else if (m > width) {
        while (m > width && !result.IsEmpty()) {
            result = result.Left(result.GetLength() - 1);
            m = MeasureText(result);
        }
    } else if (m < width && measure == Measure::Characters) {
        while (result.GetLength() < width && result.GetLength() < kMostLayoutUnits) result += kSpace;
    }
    return result;
}

Text PrintJob::TakeFittingPart(Text& word, float width) const {
    Text line = AlignLeft(word, width);
    const int kept = std::min(line.GetLength(), word.GetLength());
    if (kept == 0) {
        line = word;
        word.Empty();
        return line;
    }
    word = word.Mid(kept);
    return line;
}

Text PrintJob::AlignCenter(const Text& text, float width) const {
    width = std::max(width, 0.0f);
    const Measure measure = MeasureOf(printerTypeCode);
    if (measure == Measure::Label || measure == Measure::Esc) return AlignLeft(text, width);
    if (measure == Measure::None) return text;
    float m = MeasureText(text);
    if (m > width) return AlignLeft(text, width);
    Text result = text;
    if (m < width) {
        // A measure that never grows (no engine) must not pad for ever.
        while (m < width && result.GetLength() < kMostLayoutUnits) {
            result = kSpace + result + kSpace;
            const float next = MeasureText(result);
            if (next <= m) break;
            m = next;
        }
        if (m > width) {
            result = result.Left(result.GetLength() - 1);
            m = MeasureText(result);
            if (m > width) result = result.Mid(1);
        }
    }
    return result;
}

Text PrintJob::AlignRight(const Text& text, float width) const {
    width = std::max(width, 0.0f);
    const Measure measure = MeasureOf(printerTypeCode);
    if (measure == Measure::Label || measure == Measure::Esc) return AlignLeft(text, width);
    if (measure == Measure::None) return text;
    float m = MeasureText(text);
    if (m > width) return AlignLeft(text, width);
    Text result = text;
    if (m < width) {
        while (m < width && result.GetLength() < kMostLayoutUnits) {
            result = kSpace + result;
            const float next = MeasureText(result);
            if (next <= m) break;
            m = next;
        }
        if (measure == Measure::Engine) result = result.Mid(1);
    }
    return result;
}

float PrintJob::TextWidthEsc(const Text& text) const {
    const char16_t first = fontName.GetAt(0);
    const double cell = first == u'1' || first == u'b' || first == u'B' ? 9.0 : 12.0;
    return static_cast<float>(text.GetLength() * cell / dotsPerUnit * fontSize);
}

float PrintJob::LabelTextWidth(const Text& text) const {
    if (!labelCharWidth) return 0;
    static constexpr std::u16string_view kFixedPitchFonts[] = {u"0", u"2", u"6", u"7"};
    const bool fixedPitch = std::find(std::begin(kFixedPitchFonts), std::end(kFixedPitchFonts),
                                      fontName.view()) != std::end(kFixedPitchFonts);
    if (fixedPitch) return text.GetLength() / dotsPerUnit * labelCharWidth(*this, kSpace);
    float sum = 0;
    for (char16_t c : text.view()) sum += labelCharWidth(*this, c);
    return sum / dotsPerUnit;
}

Text PrintJob::WrapText(const Text& text, int width) {
    // No line can be made narrower than one character: the text stays whole.
    if (width < 1) return text;
    // The rest is a view that moves on: a long text costs its length once.
    std::u16string_view rest = text.view();
    const std::size_t most = static_cast<std::size_t>(width);
    Text result;
    while (rest.size() > most) {
        const std::u16string_view head = rest.substr(0, most);
        const std::size_t blank = head.rfind(kSpace);
        const std::size_t taken = blank == std::u16string_view::npos ? most : blank;
        result += rest.substr(0, taken);
        result += u"\r\n";
        rest.remove_prefix(blank == std::u16string_view::npos ? most : blank + 1);
    }
    result += rest;
    return result;
}

}  // namespace wc
