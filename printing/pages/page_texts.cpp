// Line ends of multi-line fields and picture fitting for the page outputs.
#include "printing/pages/page_texts.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

#include "foundation/numbers.h"
#include "platform/device_fs.h"

namespace wc {

Text ToCarriageReturns(const Text& text) {
    Text result = text;
    // CR LF is replaced first so that the pair becomes one CR and not two: "a\r\nb\nc" becomes
    // "a\rb\rc".
    result.Replace(u"\r\n", u"\r");
    result.Replace(u'\n', u'\r');
    return result;
}

Text TakeFittingLine(Text& rest, float width, const std::function<float(const Text&)>& measure) {
    if (rest.IsEmpty()) return Text();
    // Only the text up to the first CR is looked at; the rest waits for later calls.
    const int cr = rest.Find(u'\r');
    const Text segment = cr >= 0 ? rest.Left(cr) : rest;
    const Text after = cr >= 0 ? rest.Mid(cr + 1) : Text();
    // A whole segment that fits is taken and its CR is used up.
    if (cr >= 0 && measure(segment) <= width) {
        rest = after;
        return segment;
    }
    Text line;
    Text remaining;
    const int blank = segment.Find(u' ');
    // Words are wrapped only when the first word fits; otherwise the segment is cut inside.
    if (blank >= 0 && measure(segment.Left(blank)) <= width) {
        line = segment.Left(blank);
        remaining = segment.Mid(blank + 1);
        while (!remaining.IsEmpty()) {
            const int next = remaining.Find(u' ');
            const Text word = next < 0 ? remaining : remaining.Left(next);
            // Words are added until the first one that would make the line wider than the box.
            if (measure(line + u" " + word) > width) break;
            line += u" " + word;
            remaining = next < 0 ? Text() : remaining.Mid(next + 1);
        }
    } else {
        // Binary search for the longest prefix that fits: with eight characters and room for five,
        // low and high go 0/8, 4/8, 4/5, 5/5, and the line is the first five.
        int low = 0;
        int high = segment.GetLength();
        while (low < high) {
            const int middle = (low + high + 1) / 2;
            if (measure(segment.Left(middle)) <= width) {
                low = middle;
            } else {
                high = middle - 1;
            }
        }
        // At least one character is taken even when none fits, so the loop of the caller always
        // ends.
        line = segment.Left(std::max(low, 1));
        remaining = segment.Mid(line.GetLength());
        // When the cut falls just on the first blank, that blank is dropped so the next line does
        // not start with it.
        if (blank == line.GetLength()) remaining = remaining.Mid(1);
    }
    // When part of the segment is left, its CR is put back so the line break after it is kept;
    // otherwise the CR has been used up.
    rest = cr < 0 ? remaining : (remaining.IsEmpty() ? after : remaining + u"\r" + after);
    return line;
}

void ScaleToFit(double width, double height, double boxWidth, double boxHeight, double& newWidth,
                double& newHeight) {
    double factor = 0;
    // A width or height of 0 or less leaves the factor 0, so the result is 0 by 0.
    if (width > 0 && height > 0) {
        if (boxWidth == 0) {
            factor = boxHeight / height;
        } else if (boxHeight == 0) {
            factor = boxWidth / width;
        } else {
            factor = std::min(boxWidth / width, boxHeight / height);
        }
    }
    newWidth = width * factor;
    newHeight = height * factor;
}

namespace {
constexpr char16_t kListSeparator = u'\x0001';
}  // namespace

// Pushing 2 then 5 gives "2", separator, "5", separator.
void PushSlot(Text& list, int slot) { list += IntText(slot) + kListSeparator; }

int PopSlot(Text& list) {
    if (list.IsEmpty()) return 0;
    // The final separator is cut off, the one before it found, and the number after it read: for 2
    // and 5 the slot is 5 and the list keeps 2; with one slot the separator index is -1 and the
    // list becomes empty.
    Text body = list.Left(list.GetLength() - 1);
    const int separator = body.ReverseFind(kListSeparator);
    const int slot = TextToInt(body.Mid(separator + 1));
    list = list.Left(separator + 1);
    return slot;
}

void DropClosingCommand(Text& recorded) {
    // Everything from the last "<" on is cut; a text without "<" is emptied.
    const int open = recorded.ReverseFind(u'<');
    recorded = recorded.Left(std::max(open, 0));
}

ImageFormat ImageFormatOfEnding(const Text& path) {
    struct Ending {
        const char16_t* ending;
        ImageFormat format;
    };
    static constexpr Ending kEndings[] = {{u".BMP", ImageFormat::Bmp}, {u".PCX", ImageFormat::Pcx},
                                          {u".GIF", ImageFormat::Gif}, {u".JPG", ImageFormat::Jpeg},
                                          {u".JPEG", ImageFormat::Jpeg}, {u".PNG", ImageFormat::Png}};
    const Text upper = path.Upper();
    for (const Ending& entry : kEndings) {
        if (upper.EndsWith(entry.ending)) return entry.format;
    }
    return ImageFormat::Unknown;
}

Text NextTempImagePath(const Text& programFolder, int& counter) {
    Text folder = programFolder;
    if (!folder.EndsWith(u"\\")) folder += u"\\";
    folder += u"WPrinter_Temp";
    std::error_code error;
    // A failure to create the folder is kept in error and does not throw; the path is returned
    // either way, and the counter counts up after use.
    std::filesystem::create_directories(ToHostPath(folder), error);
    return folder + u"\\WPrinter_TempFile_" + IntText(counter++) + u".bmp";
}

}  // namespace wc
