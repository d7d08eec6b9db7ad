// The parameter pieces of the actions that split their text with the
// quote-aware tokenizer: a piece that begins with an apostrophe runs on to
// its closing apostrophe, separators included, and every piece is trimmed.
#pragma once

#include <vector>

#include "platform/text.h"

namespace wc {

// At least `count` pieces; the missing ones are "".
std::vector<Text> QuotedPieces(const Text& parameters, std::size_t count);

}  // namespace wc
