// The parameter pieces and the effect of the actions a designer writes most,
// for the designer's reference: one row per action number.
#pragma once

#include <span>
#include <string_view>

namespace wc {

struct ActionParameterNote {
    int number;
    std::u16string_view pieces;  // the ACTPAR pieces in order, "·" between two
    std::u16string_view effect;  // what the action does with them
};

// Every row, in ascending order of number.
std::span<const ActionParameterNote> ActionParameterNotes();
// The row of a number; null when the number has none.
const ActionParameterNote* FindActionParameterNote(int number);

}  // namespace wc
