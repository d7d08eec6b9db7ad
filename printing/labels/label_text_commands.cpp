// The text commands of the label generator (constant texts, record values,
// multi-line values, copy texts, date, time, page number and page total),
// the AP ... /AP capture that joins several of them into one field, the line
// break BR, and the CPCL barcode command BC.
#include <string_view>

#include "foundation/date_time_patterns.h"
#include "foundation/date_time_texts.h"
#include "foundation/numbers.h"
#include "printing/labels/label_run.h"

namespace wc {

namespace {

// Line ending written after each CPCL command and captured for BR.
constexpr char16_t kCrLf[] = u"\r\n";

// "\r\n" becomes "\r", then every other "\n" too.
Text ToCarriageReturns(const Text& text) {
    Text result = text;
    // The pair goes first: replacing lone line feeds first would turn each "\r\n" into "\r\r". For
    // example, "a\r\nb\nc" gives "a\rb\rc".
    result.Replace(u"\r\n", u"\r");
    result.Replace(u'\n', u'\r');
    return result;
}

}  // namespace

// While capturing, the text only grows captureText and is never placed, so no page check runs.
// Otherwise the result is 1, or 0 when EmitLabelText fails.
int LabelRun::PrintOrCapture(const Text& text, const TemplateCommand& command, int first) {
    if (capturing) {
        captureText += text;
        return 1;
    }
    return EmitLabelText(text, FieldOf(command, first)) ? 1 : 0;
}

int LabelRun::ConstantText(const TemplateCommand& command) {
    return PrintOrCapture(job.ApplyCharReplacements(command.body), command, 0);
}

int LabelRun::FieldText(const TemplateCommand& command) {
    const auto& p = command.parameters;
    // Parameters 0, 1, 2 and 7 format the record value. The field's alignment, x, y and width are
    // parameters 3 to 6.
    return PrintOrCapture(job.ApplyCharReplacements(job.FormatFieldValue(command.Int(0), p[1], p[2], command.Int(7))),
                          command, 3);
}

int LabelRun::CopyText(const TemplateCommand& command) {
    // Only the copy whose number equals copiesLeft prints. Other copies return 1, so the template
    // goes on.
    if (TextToInt(command.parameters[0]) != job.copiesLeft) return 1;
    return PrintOrCapture(job.ApplyCharReplacements(command.body), command, 1);
}

int LabelRun::DateText(const TemplateCommand& command) {
    Text date;
    Text time;
    CurrentDateTimeText(&date, &time);
    // Both parts are read; only the date is used here.
    return PrintOrCapture(FormatDate(date, job.dateMask), command, 0);
}

int LabelRun::TimeText(const TemplateCommand& command) {
    Text date;
    Text time;
    CurrentDateTimeText(&date, &time);
    return PrintOrCapture(FormatTime(time, job.timeMask), command, 0);
}

int LabelRun::PageNumberText(const TemplateCommand& command) {
    return PrintOrCapture(IntText(job.pageNumber), command, 0);
}

int LabelRun::PageTotalText(const TemplateCommand& command) {
    return PrintOrCapture(IntText(job.pageTotal), command, 0);
}

int LabelRun::StartCapture(const TemplateCommand&) {
    // Emptied at each AP, so a second AP before /AP drops what was collected.
    captureText.Empty();
    capturing = 1;
    return 1;
}

int LabelRun::EndCapture(const TemplateCommand& command) {
    // Cleared first, so PrintOrCapture below places the text instead of collecting it again.
    capturing = 0;
    // A copy: the text field refers to its text until written, and a page
    // break on the way replays a header that may capture again.
    const Text captured = captureText;
    return PrintOrCapture(captured, command, 0);
}

int LabelRun::MultiLineText(const TemplateCommand& command) {
    const auto& p = command.parameters;
    const Text value = job.ApplyCharReplacements(job.FormatFieldValue(p[0], p[1], p[2], p[7]));
    // Captured whole: no wrapping, and no maximum height applies.
    if (capturing) {
        captureText += value;
        return 1;
    }
    Text rest = ToCarriageReturns(value);
    const float width = TextToFloat(p[6]);
    const double maxHeight = TextToDouble(p[8]);
    // A negative maximum height prints every line.
    if (maxHeight < 0) {
        Text y = p[5];
        Text line = NextLabelLine(rest, width);
        if (!EmitLabelText(line, p[3], p[4], y, p[6])) return 0;
        while (!rest.IsEmpty()) {
            line = NextLabelLine(rest, width);
            // After the first line, y "-1" becomes "-2" so the next line goes below the last
            // element. An explicit y stays, and the page origin moves down by the last element's
            // height instead.
            if (y == u"-1") y = u"-2";
            pageOrigin += lastElementHeight;
            if (!EmitLabelText(line, p[3], p[4], y, p[6])) return 0;
        }
        return 1;
    }
    // The limit counts from contentBottom as it is now. For example, contentBottom 10 and
    // maxHeight 5 give 15; with lineHeight 6, 16 ≥ 15, so only an empty field is written.
    const double limit = double(contentBottom) + maxHeight;
    Text line = NextLabelLine(rest, width);
    if (line.IsEmpty() || double(contentBottom) + lineHeight >= limit) {
        return EmitLabelText(Text(), p[3], p[4], p[5], p[6]) ? 1 : 0;
    }
    Text y = p[5];
    while (!line.IsEmpty()) {
        if (double(contentBottom) + lineHeight >= limit) break;
        if (!EmitLabelText(line, p[3], p[4], y, p[6])) return 0;
        y = u"-2";
        line = NextLabelLine(rest, width);
    }
    return 1;
}

int LabelRun::LineBreak(const TemplateCommand& command) {
    // BR takes at most one parameter, the height.
    if (command.count > 1) return WrongCount(171, u"BR");
    if (capturing) {
        captureText += kCrLf;
        return 1;
    }
    // With no parameter, the step is the last element's height.
    const float height = command.count == 1 ? TextToFloat(command.parameters[0]) : lastElementHeight;
    // For example, pageHeight 100, bottomMargin 5, contentBottom 90 and height 5: 95 < 96, so the
    // page changes first. No footer is replayed.
    if (pageHeight != 0 && pageHeight - bottomMargin < height + contentBottom + 1) {
        if (PageTransition(false) == 0) return 0;
    }
    contentBottom += height;
    // A following "-2" item then steps by one line of the current font.
    lastElementHeight = lineHeight;
    return 1;
}

int LabelRun::CpclBarcode(const TemplateCommand& command) {
    const auto& p = command.parameters;
    const Text value = job.FormatFieldValue(p[0], p[1], u"N", u"-1");
    const double y = TextToDouble(p[4]);
    // A y of 0 or more is absolute from the page origin. A y of -1 keeps contentBottom. Other
    // negatives move down by the barcode height (parameter 7) plus 1.
    if (y >= 0) {
        contentBottom = static_cast<float>(pageOrigin + y);
    } else if (y != -1) {
        contentBottom += TextToFloat(p[7]) + 1;
    }
    const bool readable = p[8] == u"Y";
    // The human-readable line uses the current font at a whole size.
    if (readable) Append(u"BT " + job.fontName + u" " + Number(job.fontSize, 0) + u" 1" + kCrLf);
    Append(u"B " + p[2] + u" " + p[5] + u" " + p[6] + u" " + p[7] + u" " + ScaleValue(p[3]) + u" " +
           ScaleValue(contentBottom, 2) + u" " + CpclLine(value) + kCrLf);
    if (readable) Append(Text(u"BT OFF") + kCrLf);
    return 1;
}

}  // namespace wc
