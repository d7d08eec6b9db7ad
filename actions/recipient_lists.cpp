// Reading the recipient lists of the message actions.
#include "actions/recipient_lists.h"

#include "foundation/text_fields.h"
#include "foundation/tokenizers.h"

namespace wc {

// Stops at the first empty line. For example, "a\r\rb" yields only "a", and an empty value yields
// no pieces.
std::vector<Text> LinePieces(const Text& value) {
    std::vector<Text> pieces;
    for (int i = 0;; ++i) {
        Text piece = GetFieldByChar(value, i, u'\r');
        if (piece.IsEmpty()) return pieces;
        pieces.push_back(piece);
    }
}

std::vector<Recipient> ReadRecipients(ActionCallReader& action, const Text& list) {
    std::vector<Recipient> recipients;
    StringTokenizer entries(list, kListEntrySeparator);
    while (entries.HasMoreTokens()) {
        Text entry = entries.NextToken();
        // An empty entry ends the whole list, even when more entries follow it.
        if (entry.IsEmpty()) break;
        StringTokenizer fields(entry, kListFieldSeparator);
        // The fields are read in order as kind, names and addresses, and each one is evaluated.
        int kind = action.EvaluateInt(fields.NextToken());
        Text names = action.EvaluateText(fields.NextToken());
        Text addresses = action.EvaluateText(fields.NextToken());
        // The address lines decide how many recipients an entry gives. Each recipient takes the
        // name line at its own index.
        std::vector<Text> pieces = LinePieces(addresses);
        for (std::size_t i = 0; i < pieces.size(); ++i) {
            recipients.push_back({kind, GetFieldByChar(names, static_cast<int>(i), u'\r'), pieces[i]});
        }
    }
    return recipients;
}

}  // namespace wc
