// Fuzzes the splitting of an action call's parameter text, as the action
// routines take it apart: pieces at U+0002, then each piece by the quoted
// tokenizer (SQL literals and FIELD(...) kept together) and by fields.
// Each byte is one unit, so the separators and quotes come up often.
#include <cstddef>
#include <cstdint>

#include "foundation/action_records.h"
#include "foundation/text_fields.h"
#include "foundation/tokenizers.h"

using namespace wc;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    ActionCall call;
    call.actionId = 1;
    for (std::size_t i = 0; i < size; ++i) call.parameters += static_cast<char16_t>(data[i] < 8 ? data[i] % 3 + 1 : data[i]);
    ActionCall copy = ActionCall::Copy(call);

    int pieces = 0;
    StringTokenizer tokens(copy.parameters, u'\u0002');
    while (tokens.HasMoreTokens()) {
        const Text piece = tokens.NextToken();
        if (++pieces > static_cast<int>(size) + 1) __builtin_trap();  // every token costs a unit
        QuotedTokenizer quoted(piece);
        quoted.openMarker = u"FIELD(";
        quoted.closeMarker = u")";
        quoted.SetSeparator(pieces % 2 ? u" " : u",");
        for (int i = 0; quoted.HasMoreTokens() && i <= 2 * piece.GetLength() + 2; ++i) quoted.NextToken();
        GetFieldByChar(piece, pieces % 4, u'\u0001');
        GetFieldByText(piece, pieces % 3, u"||");
    }
    StringTokenizer byText(copy.parameters, Text(u"\u0002\u0003"));
    while (byText.HasMoreTokens()) byText.NextToken();
    CountOccurrences(copy.parameters, u"''");
    SetSubstring(copy.parameters, 2, u"\u0002", u"x");
    return 0;
}
