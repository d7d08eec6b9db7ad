// The label printers' own barcode commands: for a barcode kind of the
// template language, the CPCL "B" command or the ZPL field with its bar
// defaults and symbology command. A kind the language has no command for
// gives an empty text, and the caller prints the barcode as an image.
#include <charconv>
#include <cmath>
#include <initializer_list>
#include <string>
#include <string_view>

#include "printing/barcodes/code39_symbol.h"
#include "printing/barcodes/code93_symbol.h"
#include "printing/labels/label_run.h"

namespace wc {

namespace {

// Line end of the CPCL commands; the PDF417 and QR forms also put their data on a line of its own
// with it.
constexpr char16_t kCrLf[] = u"\r\n";
// Room for a ZPL barcode command without its data.
constexpr std::size_t kZplCommandRoom = 64;

// Kinds as the template language numbers them, 1 to 10; the number indexes kCpclNames and bounds
// the range checks in NativeBarcodeCommand and PutNativeBarcode.
enum Kind { kCode128 = 1, kCode39, kCode93, kInterleaved, kCodabar, kPdf417, kDataMatrixSquare, kQr, kEan13, kDataMatrix };

// CPCL barcode names indexed by kind; index 0 is unused, and the Data Matrix kinds return before
// this table is read.
constexpr std::u16string_view kCpclNames[] = {u"",      u"128", u"F39",     u"93", u"I2OF5",
                                              u"CODABAR", u"PDF-417", u"", u"QR", u"EAN13"};

// Any rotation other than 90, 180 or 270, such as 0, -90 or 360, gives N.
std::string_view ZplRotation(int rotation) {
    switch (rotation) {
    case 90: return "R";
    case 180: return "I";
    case 270: return "B";
    default: return "N";
    }
}

// Options 0 to 3 pick L, M, Q or H; any other option, such as -1 or 7, falls back to M.
Text QrLevel(int option) {
    static constexpr char16_t kLevels[] = u"LMQH";
    return Text(option >= 0 && option <= 3 ? kLevels[option] : u'M');
}

// A negative option gives 4 and anything above 8 gives 8, so 12 gives 8 and 3 stays 3.
int Pdf417Security(int option) { return option < 0 ? 4 : (option > 8 ? 8 : option); }

// The five exact ratios 1.5 to 3.5 map to codes 0 to 4; another ratio from 2.0 to 3.0 becomes its
// tenths, so 2.2 gives 22; anything else, such as 1.0 or 4.0, gives 3.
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

// Only the upper-case letters A to D count as Codabar start and stop characters.
bool IsCodabarGuard(char16_t c) { return c >= u'A' && c <= u'D'; }

}  // namespace

// The text in the full-ASCII form of the ZPL Code 39 (kind 2) and Code 93
// (kind 3) commands; other kinds unchanged.
Text ExpandFullAscii(int kind, const Text& text) {
    // A character whose low byte is above 127 is kept as it is; any other is looked up by its low
    // byte, and where the table has no form the original character is kept, otherwise each byte of
    // the form becomes one character.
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

namespace {

// The pieces of a ZPL barcode command appended to a text or to the output
// bytes, so that the driver writes the command with no text built on the way.
void PutAscii(Text& out, std::string_view ascii) {
    for (char c : ascii) out += static_cast<char16_t>(c);
}
void PutAscii(std::string& out, std::string_view ascii) { out.append(ascii); }

template <typename Out>
void PutAscii(Out& out, std::initializer_list<std::string_view> pieces) {
    for (std::string_view piece : pieces) PutAscii(out, piece);
}

template <typename Out>
void PutInt(Out& out, int value) {
    // Sixteen chars hold any int with its sign, so to_chars cannot run out of room.
    char digits[16];
    const auto [end, ec] = std::to_chars(digits, digits + sizeof digits, value);
    PutAscii(out, std::string_view(digits, static_cast<std::size_t>(end - digits)));
}

// The ZPL command of a kind that has one (kCode128 .. kDataMatrix), with the
// position and height already in dots.
template <typename Out>
void WriteZplBarcode(Out& out, int kind, const Text& text, int xDots, int yDots, int heightDots, int module,
                     float ratio, int rotation, bool checkDigit, int option) {
    const std::string_view o = ZplRotation(rotation);
    const std::string_view e = checkDigit ? "Y" : "N";
    PutAscii(out, "^FO");
    PutInt(out, xDots);
    PutAscii(out, ",");
    PutInt(out, yDots);
    if (kind != kQr) {
        // QR gets no ^BY because its module size goes into ^BQ; for the others the ratio is
        // clamped to 2.0..3.0 and cut to a whole number, so 1.5 and 2.5 both print as 2 and 4.0 as
        // 3.
        const float limited = ratio < 2.0f ? 2.0f : (ratio > 3.0f ? 3.0f : ratio);
        PutAscii(out, "^BY");
        PutInt(out, module);
        PutAscii(out, ",");
        PutInt(out, static_cast<int>(limited));
        PutAscii(out, ",");
        PutInt(out, heightDots);
    }
    switch (kind) {
    case kCode128: PutAscii(out, {"^BC", o, ","}); PutInt(out, heightDots); PutAscii(out, {",N,N,", e, ",A"}); break;
    case kCode39: PutAscii(out, {"^B3", o, ",", e, ","}); PutInt(out, heightDots); PutAscii(out, ",N,N"); break;
    case kCode93: PutAscii(out, {"^BA", o, ","}); PutInt(out, heightDots); PutAscii(out, {",N,N,", e}); break;
    case kInterleaved: PutAscii(out, {"^B2", o, ","}); PutInt(out, heightDots); PutAscii(out, {",N,N,", e}); break;
    case kCodabar: PutAscii(out, {"^BK", o, ",", e, ","}); PutInt(out, heightDots); PutAscii(out, ",N,N"); break;
    case kPdf417: PutAscii(out, {"^B7", o, ",,"}); PutInt(out, Pdf417Security(option)); PutAscii(out, ",,,"); break;
    case kDataMatrixSquare:
    case kDataMatrix: PutAscii(out, {"^BX", o, ","}); PutInt(out, module); PutAscii(out, ",200,,,,"); break;
    case kQr: PutAscii(out, "^BQ,2,"); PutInt(out, module); break;
    case kEan13: PutAscii(out, {"^BE", o, ","}); PutInt(out, heightDots); PutAscii(out, ",N,N"); break;
    }
    // Code 39 and 93 data goes out in its full-ASCII form and QR data behind its level letter and
    // A; AppendZplFieldData switches any field holding a caret or tilde to the field-hex form.
    if (kind == kCode39 || kind == kCode93) {
        AppendZplFieldData(out, ExpandFullAscii(kind, text));
    } else if (kind == kQr) {
        AppendZplFieldData(out, QrLevel(option) + u"A," + text);
    } else {
        AppendZplFieldData(out, text);
    }
    PutAscii(out, "^FS");
}

}  // namespace

Text LabelRun::NativeBarcodeCommand(int kind, const Text& text, int x, int y, int height, int module, float ratio,
                                    int rotation, bool checkDigit, int option) const {
    // Kinds outside 1 to 10 give an empty text, meaning no native command.
    if (kind < kCode128 || kind > kDataMatrix) return Text();
    const float scale = job.dotsPerUnit;
    if (IsZpl()) {
        Text command;
        // Room for the command plus three characters per data character, the field-hex size.
        command.str().reserve(kZplCommandRoom + text.size() * 3);
        WriteZplBarcode(command, kind, text, static_cast<int>(x * scale), static_cast<int>(y * scale),
                        static_cast<int>(height * scale), module, ratio, rotation, checkDigit, option);
        return command;
    }
    // Positions and height are scaled to dots and truncated: x 3 at 8.5 dots per unit gives 25.
    const Text xDots = IntText(static_cast<int>(x * scale));
    const Text yDots = IntText(static_cast<int>(y * scale));
    const Text h = IntText(static_cast<int>(height * scale));
    const Text m = IntText(module);

    // Line ends in the data become spaces, so the data cannot begin a new CPCL command.
    const Text value = CpclLine(text);
    Text command;
    // PDF417 and QR are multi-line commands: the header line, then the data on its own line, then
    // ENDPDF or ENDQR.
    if (kind == kPdf417) {
        command = u"B PDF-417 " + xDots + u" " + yDots + u" " + m + u" " + m + u" 3 " +
                  IntText(Pdf417Security(option)) + u" " + kCrLf + value + kCrLf + u"ENDPDF";
    } else if (kind == kQr) {
        command = u"B QR " + xDots + u" " + yDots + u" 2 " + m + u" " + kCrLf + QrLevel(option) + u"A," + value +
                  kCrLf + u"ENDQR";
    } else if (kind == kDataMatrixSquare || kind == kDataMatrix) {
        // The Data Matrix kinds have no CPCL command here; the empty text sends the barcode to the
        // image form.
        return Text();
    } else {
        Text name = Text(kCpclNames[kind]);
        // The check digit turns F39 into F39C and CODABAR into CODABAR16; the other CPCL kinds
        // ignore checkDigit.
        if (checkDigit && (kind == kCode39 || kind == kCodabar)) name += kind == kCode39 ? u"C" : u"16";
        Text data = value;
        // Data that does not start with A to D gets start A, and data that does not end with one
        // gets stop B: 123 becomes A123B, and empty data becomes just A.
        if (kind == kCodabar) {
            if (data.IsEmpty() || !IsCodabarGuard(data.GetAt(0))) data = u"A" + data;
            if (!IsCodabarGuard(data.GetAt(data.GetLength() - 1))) data += u'B';
        }
        command = u"B " + name + u" " + m + u" " + CpclRatio(ratio) + u" " + h + u" " + xDots + u" " + yDots + u" " +
                  data;
    }
    // 90 and 270 add a leading V, the vertical form, also to the PDF417 and QR commands; 180
    // prints unturned on CPCL.
    if (rotation == 90 || rotation == 270) command = u"V" + command;
    return command + kCrLf;
}

bool LabelRun::PutNativeBarcode(int kind, const Text& text, int x, int y, int height, int module, float ratio,
                                int rotation, bool checkDigit, int option) {
    // Checked here as well because the ZPL path writes without going through NativeBarcodeCommand.
    if (kind < kCode128 || kind > kDataMatrix) return false;
    if (!IsZpl()) {
        const Text command =
            NativeBarcodeCommand(kind, text, x, y, height, module, ratio, rotation, checkDigit, option);
        // An empty command, as for Data Matrix, returns false so that the barcode can be printed
        // as an image.
        if (command.IsEmpty()) return false;
        Append(command);
        return true;
    }
    // Full-ASCII forms take two characters for one, the field-hex form three.
    job.ReserveOutput(static_cast<int>(kZplCommandRoom + text.size() * 6));
    const float scale = job.dotsPerUnit;
    // Written straight into the job's output bytes, with no intermediate text.
    WriteZplBarcode(job.outData, kind, text, static_cast<int>(x * scale), static_cast<int>(y * scale),
                    static_cast<int>(height * scale), module, ratio, rotation, checkDigit, option);
    return true;
}

}  // namespace wc
