// Line ends of multi-line fields and picture fitting for the page outputs.
#include "printing/pages/page_texts.h"

#include <algorithm>

#include "foundation/numbers.h"

namespace wc {

Text ToCarriageReturns(const Text& text) {
    Text result = text;
    result.Replace(u"\r\n", u"\r");
    result.Replace(u'\n', u'\r');
    return result;
}

void ScaleToFit(double width, double height, double boxWidth, double boxHeight, double& newWidth,
                double& newHeight) {
    double factor = 0;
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

void PushSlot(Text& list, int slot) { list += IntText(slot) + kListSeparator; }

int PopSlot(Text& list) {
    if (list.IsEmpty()) return 0;
    Text body = list.Left(list.GetLength() - 1);
    const int separator = body.ReverseFind(kListSeparator);
    const int slot = TextToInt(body.Mid(separator + 1));
    list = list.Left(separator + 1);
    return slot;
}

void DropClosingCommand(Text& recorded) {
    const int open = recorded.ReverseFind(u'<');
    recorded = recorded.Left(std::max(open, 0));
}

}  // namespace wc
