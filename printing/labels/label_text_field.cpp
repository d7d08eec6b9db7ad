// One text field of a label: the text fitted to its field, the page check,
// and the CPCL TEXT command or the ZPL field that prints it with the
// printer's own justification. Also the word wrap of multi-line texts.
//
// Field data comes from records and users, so it must not be able to act as
// printer commands: on ZPL a text holding a caret or tilde goes out in the
// field-hex form (^FH, with "_" followed by two hexadecimal digits), and on
// CPCL, where every command is one line, line ends in a text become spaces.
#include <algorithm>
#include <string>
#include <string_view>

#include "foundation/numbers.h"
#include "printing/labels/label_run.h"

namespace wc {

namespace {

constexpr char kCrLf[] = "\r\n";

bool IsAlignment(const Text& alignment, const char16_t* letter) { return alignment.EqualsNoCase(letter); }

bool StartsCommand(char16_t c) { return c == u'^' || c == u'~'; }

// Writes the field data of a ZPL ^FD into a text or a byte buffer, prefixed
// by ^FH when it holds characters that would start a command.
void WriteZplFieldData(Text& out, std::u16string_view units) {
    const bool escaped = std::any_of(units.begin(), units.end(), StartsCommand);
    out += std::u16string_view(escaped ? u"^FH^FD" : u"^FD");
    for (char16_t c : units) {
        if (escaped && (c == u'^' || c == u'~' || c == u'_')) {
            static constexpr char16_t kHex[] = u"0123456789ABCDEF";
            out += u'_';
            out += kHex[(c >> 4) & 0xF];
            out += kHex[c & 0xF];
        } else {
            out += c;
        }
    }
}

// Bytes are the low byte of each character. Data with nothing to escape,
// the usual case, is written as one block.
void WriteZplFieldData(std::string& out, std::u16string_view units) {
    const std::size_t start = out.size();
    out.append("^FD");
    const std::size_t at = out.size();
    out.resize(at + units.size());
    char* bytes = out.data() + at;
    bool escape = false;
    for (char16_t c : units) {
        escape |= c == u'^' || c == u'~';
        *bytes++ = static_cast<char>(c & 0xFF);
    }
    if (!escape) return;
    out.resize(start);
    Text escaped;
    escaped.str().reserve(units.size() * 3 + 6);
    WriteZplFieldData(escaped, units);
    for (char16_t c : escaped.view()) out += static_cast<char>(c & 0xFF);
}

}  // namespace

Text ZplFieldData(const Text& text) {
    Text data;
    data.str().reserve(text.size() + 8);
    WriteZplFieldData(data, text.view());
    return data;
}

void AppendZplFieldData(Text& out, const Text& text) { WriteZplFieldData(out, text.view()); }

void AppendZplFieldData(std::string& out, const Text& text) { WriteZplFieldData(out, text.view()); }

void LabelRun::PutPiece(ZplDataPiece data) {
    job.ReserveOutput(static_cast<int>(data.text.size()) * 3 + 6);
    WriteZplFieldData(job.outData, data.text);
}

// A CPCL command argument on one line.
Text CpclLine(const Text& text) {
    if (text.FindOneOf(u"\r\n") < 0) return text;
    Text line = text;
    line.Replace(u'\r', u' ');
    line.Replace(u'\n', u' ');
    return line;
}

LabelRun::LabelField LabelRun::FieldOf(const TemplateCommand& command, int first) {
    return {command.parameters[static_cast<std::size_t>(first)], command.Number(first + 1), command.Number(first + 2),
            command.Number(first + 3)};
}

bool LabelRun::EmitLabelText(const Text& text, const Text& alignment, const Text& x, const Text& y,
                             const Text& width) {
    return EmitLabelText(text, {alignment,
                                {TextToDouble(x), TextToInt(x)},
                                {TextToDouble(y), TextToInt(y)},
                                {TextToDouble(width), TextToInt(width)}});
}

bool LabelRun::EmitLabelText(const Text& text, const LabelField& field) {
    const Text& alignment = field.alignment;
    // ZPL keeps the first characters of the text; CPCL pads or cuts it.
    std::u16string_view zplFitted;
    Text fitted;
    if (IsZpl()) {
        const int keep = ZplFitLength(text, static_cast<float>(field.width.value));
        zplFitted = text.view().substr(0, static_cast<std::size_t>(keep));
    } else {
        const float fieldWidth = static_cast<float>(field.width.whole);
        if (IsAlignment(alignment, u"R")) {
            fitted = job.AlignRight(text, fieldWidth);
        } else if (IsAlignment(alignment, u"C")) {
            fitted = job.AlignCenter(text, fieldWidth);
        } else {
            fitted = job.AlignLeft(text, fieldWidth);
        }
    }
    const int line = field.y.whole;
    if (!BreakLabelPageIfNeeded(static_cast<float>(field.y.value), lineHeight + 1)) return false;

    const bool justified = IsFullCpcl() && (IsAlignment(alignment, u"C") || IsAlignment(alignment, u"R"));
    if (justified) {
        const double fieldEnd = (double(leftMargin) + field.width.value + field.x.value) * job.dotsPerUnit;
        Put(IsAlignment(alignment, u"C") ? "CENTER " : "RIGHT ", NumberPiece{fieldEnd, 0}, kCrLf);
    }
    double position = 0;
    if (line >= 0) {
        position = double(pageOrigin) + field.y.value;
        contentBottom = static_cast<float>(position);
    } else if (line == -1) {
        position = contentBottom;
    } else {
        contentBottom += lastElementHeight;
        position = contentBottom;
    }
    if (IsZpl()) {
        Put("^FO", ScaledNumberPiece{field.x}, ",", NumberPiece{position * job.dotsPerUnit, 0}, "^FB",
            ScaledNumberPiece{field.width}, ",1,0,", alignment, ZplDataPiece{zplFitted}, "^FS");
    } else {
        Put("TEXT ", job.fontName, " ", NumberPiece{job.fontSize, 0}, " ", ScaledNumberPiece{field.x}, " ",
            ScaledPiece{Number(position, 3)}, " ", CpclLine(fitted), kCrLf);
    }
    if (justified) Put("LEFT", kCrLf);
    lastElementHeight = lineHeight;
    return true;
}

Text LabelRun::NextLabelLine(Text& text, float width) const {
    const auto measure = [this](const Text& piece) {
        return IsFullCpcl() ? job.LabelTextWidth(piece) : static_cast<float>(piece.GetLength());
    };
    if (text.IsEmpty()) return Text();
    const int carriageReturn = text.Find(u'\r');
    if (carriageReturn >= 0 && measure(text.Left(carriageReturn)) <= width) {
        Text line = text.Left(carriageReturn);
        text = text.Mid(carriageReturn + 1);
        return line;
    }
    int space = text.Find(u' ');
    if (space < 0) return job.TakeFittingPart(text, width);
    Text line = text.Left(space);
    if (measure(line) > width) {
        // The rest of a word wider than the line opens the next line.
        Text word = line;
        line = job.TakeFittingPart(word, width);
        text = word.IsEmpty() ? text.Mid(space + 1) : word + text.Mid(space);
        return line;
    }
    text = text.Mid(space + 1);
    for (;;) {
        space = text.Find(u' ');
        if (space < 0) {
            const Text joined = line + u" " + text;
            if (measure(joined) > width) return line;
            text.Empty();
            return joined;
        }
        const Text joined = line + u" " + text.Left(space);
        if (measure(joined) > width) return line;
        line = joined;
        text = text.Mid(space + 1);
    }
}

}  // namespace wc
