// The label printers' own barcode commands: for a barcode kind of the
// template language, the CPCL "B" command or the ZPL field with its bar
// defaults and symbology command. A kind the language has no command for
// gives an empty text, and the caller prints the barcode as an image.
#include <cmath>
#include <initializer_list>
#include <string>
#include <string_view>

#include "printing/barcodes/code39_symbol.h"
#include "printing/barcodes/code93_symbol.h"
#include "printing/labels/label_run.h"

namespace wc {

namespace {

constexpr char16_t kCrLf[] = u"\r\n";
// Room for a ZPL barcode command without its data.
constexpr std::size_t kZplCommandRoom = 64;

enum Kind { kCode128 = 1, kCode39, kCode93, kInterleaved, kCodabar, kPdf417, kDataMatrixSquare, kQr, kEan13, kDataMatrix };

constexpr std::u16string_view kCpclNames[] = {u"",      u"128", u"F39",     u"93", u"I2OF5",
                                              u"CODABAR", u"PDF-417", u"", u"QR", u"EAN13"};

Text ZplRotation(int rotation) {
    switch (rotation) {
    case 90: return u"R";
    case 180: return u"I";
    case 270: return u"B";
    default: return u"N";
    }
}

Text QrLevel(int option) {
    static constexpr char16_t kLevels[] = u"LMQH";
    return Text(option >= 0 && option <= 3 ? kLevels[option] : u'M');
}

int Pdf417Security(int option) { return option < 0 ? 4 : (option > 8 ? 8 : option); }

Text CpclRatio(float ratio) {
    struct Exact {
        float ratio;
        const char16_t* code;
    };
    static constexpr Exact kExact[] = {{1.5f, u"0"}, {2.0f, u"1"}, {2.5f, u"2"}, {3.0f, u"3"}, {3.5f, u"4"}};
    for (const Exact& entry : kExact) {
        if (ratio == entry.ratio) return entry.code;
    }
    if (ratio >= 2.0f && ratio <= 3.0f) return IntText(static_cast<int>(double(ratio) * 10));
    return u"3";
}

bool IsCodabarGuard(char16_t c) { return c >= u'A' && c <= u'D'; }

}  // namespace

// The text in the full-ASCII form of the ZPL Code 39 (kind 2) and Code 93
// (kind 3) commands; other kinds unchanged.
Text ExpandFullAscii(int kind, const Text& text) {
    if (kind != kCode39 && kind != kCode93) return text;
    Text result;
    for (char16_t c : text.view()) {
        const int low = c & 0xFF;
        if (low > 127) {
            result += c;
            continue;
        }
        if (kind == kCode39) {
            const std::string_view form = Code39FullAscii(static_cast<char16_t>(low));
            if (form.empty()) {
                result += c;
            } else {
                for (char unit : form) result += static_cast<char16_t>(static_cast<unsigned char>(unit));
            }
        } else {
            const std::string form = Code93FullAsciiChars(static_cast<char16_t>(low));
            if (form.empty()) {
                result += c;
            } else {
                for (char unit : form) result += static_cast<char16_t>(static_cast<unsigned char>(unit));
            }
        }
    }
    return result;
}

Text LabelRun::NativeBarcodeCommand(int kind, const Text& text, int x, int y, int height, int module, float ratio,
                                    int rotation, bool checkDigit, int option) const {
    if (kind < kCode128 || kind > kDataMatrix) return Text();
    const float scale = job.dotsPerUnit;
    const Text xDots = IntText(static_cast<int>(x * scale));
    const Text yDots = IntText(static_cast<int>(y * scale));
    const Text h = IntText(static_cast<int>(height * scale));
    const Text m = IntText(module);
    const Text e = checkDigit ? u"Y" : u"N";

    if (IsZpl()) {
        const Text o = ZplRotation(rotation);
        // The command is gathered in one text, piece after piece.
        Text command;
        command.str().reserve(kZplCommandRoom + text.size() * 3);
        const auto add = [&command](std::initializer_list<std::u16string_view> pieces) {
            for (std::u16string_view piece : pieces) command += piece;
        };
        add({u"^FO", xDots, u",", yDots});
        if (kind != kQr) {
            const float limited = ratio < 2.0f ? 2.0f : (ratio > 3.0f ? 3.0f : ratio);
            add({u"^BY", m, u",", IntText(static_cast<int>(limited)), u",", h});
        }
        Text data = text;
        switch (kind) {
        case kCode128: add({u"^BC", o, u",", h, u",N,N,", e, u",A"}); break;
        case kCode39: add({u"^B3", o, u",", e, u",", h, u",N,N"}); data = ExpandFullAscii(kind, text); break;
        case kCode93: add({u"^BA", o, u",", h, u",N,N,", e}); data = ExpandFullAscii(kind, text); break;
        case kInterleaved: add({u"^B2", o, u",", h, u",N,N,", e}); break;
        case kCodabar: add({u"^BK", o, u",", e, u",", h, u",N,N"}); break;
        case kPdf417: add({u"^B7", o, u",,", IntText(Pdf417Security(option)), u",,,"}); break;
        case kDataMatrixSquare:
        case kDataMatrix: add({u"^BX", o, u",", m, u",200,,,,"}); break;
        case kQr: add({u"^BQ,2,", m}); data = QrLevel(option) + u"A," + text; break;
        case kEan13: add({u"^BE", o, u",", h, u",N,N"}); break;
        }
        add({ZplFieldData(data), u"^FS"});
        return command;
    }

    const Text value = CpclLine(text);
    Text command;
    if (kind == kPdf417) {
        command = u"B PDF-417 " + xDots + u" " + yDots + u" " + m + u" " + m + u" 3 " +
                  IntText(Pdf417Security(option)) + u" " + kCrLf + value + kCrLf + u"ENDPDF";
    } else if (kind == kQr) {
        command = u"B QR " + xDots + u" " + yDots + u" 2 " + m + u" " + kCrLf + QrLevel(option) + u"A," + value +
                  kCrLf + u"ENDQR";
    } else if (kind == kDataMatrixSquare || kind == kDataMatrix) {
        return Text();
    } else {
        Text name = Text(kCpclNames[kind]);
        if (checkDigit && (kind == kCode39 || kind == kCodabar)) name += kind == kCode39 ? u"C" : u"16";
        Text data = value;
        if (kind == kCodabar) {
            if (data.IsEmpty() || !IsCodabarGuard(data.GetAt(0))) data = u"A" + data;
            if (!IsCodabarGuard(data.GetAt(data.GetLength() - 1))) data += u'B';
        }
        command = u"B " + name + u" " + m + u" " + CpclRatio(ratio) + u" " + h + u" " + xDots + u" " + yDots + u" " +
                  data;
    }
    if (rotation == 90 || rotation == 270) command = u"V" + command;
    return command + kCrLf;
}

}  // namespace wc
