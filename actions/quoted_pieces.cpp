// Splitting an action's parameter text with the quote-aware tokenizer.
#include "actions/quoted_pieces.h"

#include "foundation/tokenizers.h"

namespace wc {

std::vector<Text> QuotedPieces(const Text& parameters, std::size_t count) {
    std::vector<Text> pieces;
    QuotedTokenizer tokens(parameters);
    tokens.SetSeparator(Text(u"\x0002"));
    while (tokens.HasMoreTokens()) pieces.push_back(tokens.NextToken());
    if (pieces.size() < count) pieces.resize(count);
    return pieces;
}

}  // namespace wc
