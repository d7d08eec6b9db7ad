// Line ends of multi-line fields and picture fitting for the page outputs.
#include "printing/pages/page_texts.h"

#include <algorithm>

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

}  // namespace wc
