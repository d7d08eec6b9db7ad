// The recipient lists of the message actions (mail, mailto links, the
// device's message store): entries separated by U+0004, each of three fields
// separated by U+0005 (kind, display names, addresses), names and addresses
// one per line.
#pragma once

#include <vector>

#include "interpreter/action_call_reader.h"
#include "platform/text.h"

namespace wc {

inline constexpr char16_t kListEntrySeparator = u'\x0004';
inline constexpr char16_t kListFieldSeparator = u'\x0005';

// The pieces of a value split at carriage returns, up to the first empty one.
std::vector<Text> LinePieces(const Text& value);

// One address of a recipient list, with its entry's kind and the name the
// entry gives it.
struct Recipient {
    int kind = 0;
    Text name;
    Text address;
};

// The addresses of a recipient list in order: entries up to the first empty
// one, each with its kind, names and addresses (one per line) evaluated.
std::vector<Recipient> ReadRecipients(ActionCallReader& action, const Text& list);

}  // namespace wc
