// The list texts of the symbology actions; the routine shapes themselves
// are templates in scanner_family_shapes.h.
#include "actions/scanner_family_shapes.h"

#include "devices/scanners/scanner_driver.h"
#include "foundation/char_codes.h"
#include "foundation/numbers.h"

namespace wc {

std::vector<SymbologyCode> SymbologyCodesOfList(const Text& list, bool lowEightBits) {
    std::vector<SymbologyCode> codes;
    int start = 0;
    while (start <= list.GetLength() && codes.size() < kMaxSymbologyCodes) {
        int end = list.Find(u'\r', start);
        if (end < 0) end = list.GetLength();
        if (end > start) {
            SymbologyCode code = TextToInt(list.Mid(start, end - start));
            codes.push_back(lowEightBits ? (code & 0xFF) : code);
        }
        start = end + 1;
    }
    return codes;
}

Text SymbologyListText(std::span<const SymbologyCode> codes, const Text& separator, int& count) {
    Text list;
    count = 0;
    for (SymbologyCode code : codes) {
        if (code == kNoSymbology) continue;
        if (count > 0) list += separator;
        list += IntToText(code);
        ++count;
    }
    return list;
}

Text SymbologyListSeparator(ActionCallReader& action, const Text& piece) {
    Text separator = DecodeCharCodes(action.EvaluateText(piece));
    return separator.IsEmpty() ? Text(u"\r") : separator;
}

}  // namespace wc
