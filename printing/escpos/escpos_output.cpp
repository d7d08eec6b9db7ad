// ESC/POS output primitives. The byte values are the printer's; the rules
// for sizes, steps and offsets are what receipts printed so far were laid
// out by, so they are kept exactly (including single-precision arithmetic
// where the distances are summed).
#include "printing/escpos/escpos_output.h"

#include <climits>
#include <cmath>

#include "foundation/numbers.h"
#include "printing/engine/print_job.h"

namespace wc {

namespace {

constexpr char16_t kEsc = 0x1B;
constexpr char16_t kGs = 0x1D;
constexpr char16_t kLineFeed = 0x0A;
constexpr char16_t kCarriageReturn = 0x0D;
constexpr double kMaxFeedDots = 255.0;

struct EscFont {
    char16_t first;
    int modeBits;
    int lineCell;   // dots of a text line at size 1
};

// By the first character of the font name; anything else is font 00 with a
// 24-dot line.
constexpr EscFont kEscFonts[] = {
    {u'1', 0x01, 17}, {u'b', 0x01, 17}, {u'B', 0x01, 17}, {u'2', 0x02, 24}, {u'3', 0x03, 17},
};
constexpr EscFont kDefaultFont = {0, 0x00, 24};

// Line-height factor by font size 1 to 8 (size 3 has the factor 2).
constexpr int kLineFactors[9] = {0, 1, 2, 2, 3, 4, 5, 6, 7};

const EscFont& FontOf(const Text& name) {
    const char16_t first = name.IsEmpty() ? 0 : name.GetAt(0);
    for (const EscFont& font : kEscFonts) {
        if (font.first == first) return font;
    }
    return kDefaultFont;
}

// A size below 1 or above 8 is 1; the rest is rounded down. Stored back.
int NormaliseFontSize(PrintJob& job) {
    if (!(job.fontSize >= 1 && job.fontSize <= 8)) job.fontSize = 1;
    job.fontSize = std::floor(job.fontSize);
    return static_cast<int>(job.fontSize);
}

// Truncation toward zero; values beyond the int range (from absurd template
// positions) are held at its ends instead of being undefined.
int TruncatedDots(double value) {
    if (!(value > -2147483648.0)) return value != value ? 0 : INT_MIN;
    if (!(value < 2147483648.0)) return INT_MAX;
    return static_cast<int>(value);
}

Text Bytes(std::initializer_list<int> codes) {
    Text out;
    for (int code : codes) out += static_cast<char16_t>(code & 0xFF);
    return out;
}

}  // namespace

Text LowHighBytes(int n) {
    return Bytes({static_cast<int>(static_cast<unsigned char>(n % 256)),
                  static_cast<int>(static_cast<unsigned char>((n / 256) % 256))});
}

void FeedPaper(EscPosRun& run, float distance) {
    if (!(distance > 0)) return;
    const float scale = run.job.dotsPerUnit;
    float d = distance;
    do {
        float step = static_cast<float>(std::floor(kMaxFeedDots / scale));
        // A scale of zero or less gives no usable step: the rest goes at once.
        if (!(step > 0) || step >= d) step = d;
        run.job.AppendText(Bytes({kEsc, '3'}) + LowHighBytes(TruncatedDots(step * scale)) + Text(kLineFeed));
        const float rest = d - step;
        run.contentBottom += step;
        // A distance too large for its steps to change it stops here instead
        // of feeding for ever.
        if (!(rest < d)) break;
        d = rest;
    } while (d > 0);
    run.job.AppendText(Bytes({kEsc, '2'}));
}

void SelectEscFont(EscPosRun& run) {
    int mode = FontOf(run.job.fontName).modeBits;
    if (run.bold) mode += 0x08;
    if (run.underline) mode += 0x80;
    const int size = NormaliseFontSize(run.job);
    if (size == 2) mode += 0x30;
    run.job.AppendText(Bytes({kEsc, '!', mode}));
    if (size > 2) run.job.AppendText(Bytes({kGs, '!', (size - 1) * 0x11}));
}

float EscLineHeight(EscPosRun& run) {
    const int cell = FontOf(run.job.fontName).lineCell;
    const int size = NormaliseFontSize(run.job);
    const float dots = static_cast<float>(cell * kLineFactors[size]) / run.job.dotsPerUnit;
    return static_cast<float>(static_cast<double>(dots) + 1.0);
}

Text TakeEscLine(EscPosRun& run, Text& text, float width) {
    const PrintJob& job = run.job;
    if (text.IsEmpty()) return Text();
    const int cr = text.Find(kCarriageReturn);
    if (cr >= 0 && job.TextWidthEsc(text.Left(cr)) <= width) {
        Text line = text.Left(cr);
        text = text.Mid(cr + 1);
        return line;
    }
    const int blank = text.Find(u' ');
    if (blank < 0) return job.TakeFittingPart(text, width);
    Text line = text.Left(blank);
    if (job.TextWidthEsc(line) > width) {
        // The rest of a word wider than the line opens the next line.
        Text word = line;
        line = job.TakeFittingPart(word, width);
        text = word.IsEmpty() ? text.Mid(blank + 1) : word + text.Mid(blank);
        return line;
    }
    text = text.Mid(blank + 1);
    for (;;) {
        const int next = text.Find(u' ');
        const Text candidate = line + u" " + (next < 0 ? text : text.Left(next));
        if (job.TextWidthEsc(candidate) > width) return line;
        line = candidate;
        if (next < 0) {
            text.Empty();
            return line;
        }
        text = text.Mid(next + 1);
    }
}

bool PlaceEscText(EscPosRun& run, const Text& text, const Text& align, const Text& x, const Text& y, const Text& width) {
    PrintJob& job = run.job;
    const float scale = job.dotsPerUnit;
    Text aligned;
    float offset = 0;
    const bool right = align.EqualsNoCase(u"R");
    const bool centre = align.EqualsNoCase(u"C");
    if (right || centre) {
        const float field = static_cast<float>(TextToInt(width));
        aligned = right ? job.AlignRight(text, field) : job.AlignCenter(text, field);
        offset = (TextToFloat(width) - job.TextWidthEsc(aligned)) * scale;
        if (offset > 0 && TextToFloat(x) * scale + offset < 0) offset = 0;
        if (centre) offset /= 2;
    } else {
        aligned = job.AlignLeft(text, static_cast<float>(TextToInt(width)));
    }

    const int line = TextToInt(y);
    if (line >= 0) {
        FeedPaper(run, std::floor(TextToFloat(y) + run.pageOrigin - run.contentBottom));
    } else if (line != -1) {
        job.AppendText(Text(kLineFeed));
    }
    const int position = TruncatedDots((run.leftMargin + TextToDouble(x)) * scale + offset);
    job.AppendText(Bytes({kEsc, '$'}) + LowHighBytes(position));
    job.AppendText(aligned);
    return true;
}

}  // namespace wc
