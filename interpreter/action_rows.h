// The designer's row of each action: its label (the one name of the action,
// which log lines and the designer's reference use), the ACTPAR pieces it
// reads, what it writes and how it fails. A routine's row sits beside the
// routine in its family's table (actions/<family>_actions.cpp) and is
// registered with it; the steps the interpreter carries out itself (IF,
// WHILE, FOR EACH ...) and the numbers without a routine have their rows in
// action_rows.cpp. Rows are read for log lines and documents only, never
// while an action runs.
#pragma once

#include <span>
#include <string_view>
#include <vector>

#include "platform/text.h"

namespace wc {

struct ActionRow {
    // What the action does, as a short imperative phrase ("Insert the page's
    // record into a table"); never a routine's name.
    std::u16string_view label;
    // The ACTPAR pieces in order, " · " between two, each with how it is
    // read and, where they are few, the values it takes; "(none)" when the
    // action reads no parameter.
    std::u16string_view pieces;
    // What it stores (variables, references, ERRORCODE/ERRORMSG,
    // RECORDCOUNT, tables, files) and the events it raises.
    std::u16string_view writes;
    // Its failures as the client reports them: `code "message" id`, several
    // separated by ";", a case in parentheses after the id where it helps;
    // "none" when it reports none.
    std::u16string_view failures;
    // True while only the label is written (LabelOnly): the row's other
    // fields are still to be filled from the action's definition.
    bool labelOnly = false;
};

// The row of an action whose pieces, writes and failures are not written
// yet, while it is being written: the reference lists such actions by label
// only, and the document check refuses them.
constexpr ActionRow LabelOnly(std::u16string_view label) { return ActionRow{label, {}, {}, {}, true}; }

// A row by number, for families whose routines are made from shared shapes
// rather than listed in an ActionRoutineEntry table (the scanner families).
struct NumberedActionRow {
    int number;
    ActionRow row;
};

// Keeps the row's address as the row of the number (the row must outlive
// the run: a constexpr table of the family). A later registration replaces
// an earlier one; numbers outside 1 to 622 are ignored.
void RegisterActionRow(int number, const ActionRow& row);
void RegisterActionRows(std::span<const NumberedActionRow> rows);

// The row of a number: its family's registered row for a routine, the
// interpreter's own for a control-flow step or a number without a routine;
// null when none is known.
const ActionRow* FindActionRow(int number);
// The label of a number; empty when it has no row.
std::u16string_view ActionLabel(int number);
// " (label)" for log lines and messages that name an action; empty when the
// number has no label.
Text LabelInParentheses(int number);

// The items of a failures text: "; " between two, except inside a quoted
// message (an error id such as "1.136;1.138" keeps its semicolon).
std::vector<std::u16string_view> ActionRowFailureItems(std::u16string_view failures);
// The faults of a row for the document check, none when it is sound: a blank
// label, a routine's name as label, a row still label-only, a whole row with
// a field empty or of blanks, a failure not `code "message" id` (or "none").
std::vector<Text> ActionRowFaults(const ActionRow& row);

}  // namespace wc
