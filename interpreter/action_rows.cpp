// The rows of the actions (action_rows.h): the registry that the families
// fill with their tables' rows, and the interpreter's own rows: the
// control-flow steps it carries out itself and the numbers without a
// routine.
#include "interpreter/action_rows.h"

#include <array>
#include <atomic>

#include "interpreter/actions.h"

namespace wc {

namespace {

// The steps the interpreter carries out itself (execute.cpp, block_jumps.cpp
// and the record loops).
constexpr NumberedActionRow kFlowRows[] = {
    {25,
     {u"ELSE",
      u"(none)",
      u"nothing: the entries up to END IF run when no branch of the IF has run",
      u"none"}},
    {31,
     {u"IF",
      u"condition: the whole parameter, evaluated as a condition",
      u"nothing: the entries up to its ELSE, ELSE IF or END IF run when the condition holds",
      u"none"}},
    {32, {u"END IF", u"(none)", u"nothing: ends the innermost IF; an END IF with no IF open does nothing", u"none"}},
    {38, {u"EXIT", u"(none)", u"nothing: the entries after it are passed over", u"none"}},
    {70,
     {u"FOR EACH",
      u"syntax marker (as written: 2.4 for the current condition syntax of kind 3) \xB7 source kind (number: 1 rows "
      u"of a table control, 2 a stored procedure, 3 a query of tables, 4 SQL on a database profile, 5 the pieces of "
      u"a text, 6 XML elements, 7 a counter, 8 a JSON array) \xB7 the source's pieces. 1: CTRL(id) \xB7 reference "
      u"for the row number. 2: SPRC(profile) \xB7 not used \xB7 input list \xB7 output list (type, pattern, "
      u"reference; fields separated by U+0005, items by U+0004) \xB7 flag patterns off \xB7 flag double apostrophes "
      u"\xB7 not used \xB7 PRJ(alias). 3: table list (entries separated by U+0004, each TBL(table), COL(column) "
      u"list, type codes, patterns, SQL functions, references; fields separated by U+0005) \xB7 condition: the "
      u"query's WHERE clause, SQL in which FIELD(table,column) names a column (its table joins the query); with "
      u"syntax marker 2.4 it is SQL as written, not an expression: its words are separated by blanks, VAR(n), "
      u"LVAR(n), TVAR(n) and CTRL(id) stand for their values as SQL literals, U+0005 for an apostrophe, and one "
      u"variable alone for the condition it holds; with another marker it is first evaluated as a text "
      u"expression, whose FIELD( terms give the column names \xB7 flag patterns off. 4: DBPRF(profile) \xB7 SQL (text) \xB7 references separated by U+0004 \xB7 not "
      u"used \xB7 PRJ(alias). 5: text \xB7 separator (text) \xB7 reference. 6: XML (text) \xB7 element name (text) "
      u"\xB7 flag ignore namespace prefixes \xB7 reference for the element's text \xB7 attribute list. 7: mode (1 "
      u"text, else number) \xB7 counter reference \xB7 start value \xB7 condition \xB7 step expression. 8: JSON "
      u"(text) \xB7 reference for the value \xB7 reference for the type code (1 string, 2 number, 3 object, 4 "
      u"array, 5 true or false, 6 null)",
      u"each row's values into the references, then the entries up to NEXT run once per row; RECORDCOUNT is the "
      u"number of rows of kinds 3 and 4; a source that cannot be opened runs no pass and leaves its failure",
      u"<the data source's code> \"<its text>\" 1.299 (kind 2: the profile cannot be read); -203 \"<the data "
      u"source's text>\" 1.302 (kind 2: the call fails); <the data source's code> \"<its text>\" 1.303 (kind 3: "
      u"the first table cannot be opened); <the data source's code> \"Error executing an SQL query!\\r\\n<its "
      u"text>\" 1.307 (kind 3); -103 \"Error executing an SQL query!\\r\\n<why the statement was refused>\" "
      u"1.307 (kind 3: a name that is not a plain table or column name); <the data source's code> \"<its "
      u"text>\" 1.310 (kind 4: the profile cannot be opened); -103 \"Error executing an SQL "
      u"query!\\r\\n<the data source's text>\" 1.314 (kind 4); -1002 \"Error loading root element from XML "
      u"structure!\" 1.318; -2001 \"Error loading JSON!\\r\\n<where and why>\" 1.2041; -2003 \"JSON is not an array!\" 1.2042"}},
    {71,
     {u"NEXT",
      u"(none)",
      u"clears ERRORCODE and ERRORMSG (unless the loop's source failed to open), then the loop's next row runs",
      u"none"}},
    {72,
     {u"BREAK",
      u"(none)",
      u"nothing: the run goes on after the loop's END WHILE or NEXT; leaving a FOR EACH clears ERRORCODE",
      u"none"}},
    {73,
     {u"CONTINUE",
      u"(none)",
      u"nothing: the run goes on at the loop's END WHILE or NEXT",
      u"none"}},
    {74,
     {u"EXIT with cancel",
      u"(none)",
      u"the run's cancel flag (the event that ran the list is cancelled, such as a page's close); the entries "
      u"after it are passed over",
      u"none"}},
    {75,
     {u"WHILE",
      u"condition: the whole parameter, evaluated as a condition before every pass",
      u"nothing: the entries up to END WHILE run while the condition holds",
      u"none"}},
    {76, {u"END WHILE", u"(none)", u"nothing: ends the innermost WHILE", u"none"}},
    {235,
     {u"ELSE IF",
      u"condition: the whole parameter, evaluated as a condition",
      u"nothing: the entries up to the next ELSE, ELSE IF or END IF run when no branch has run and the condition "
      u"holds",
      u"none"}},
    {368,
     {u"IF ERROR",
      u"(none)",
      u"nothing: the entries up to its ELSE or END IF run when ERRORCODE is not 0",
      u"none"}},
    {369, {u"END IF (IF ERROR)", u"(none)", u"nothing: the same as END IF", u"none"}},
};

// What the numbers without a routine of their own do.
constexpr ActionRow kPassedOverRow{u"(no action: passed over)", u"(none)", u"nothing", u"none"};
// Returned for numbers of ActionClass::Empty, so a log line reads "does nothing" rather than the
// "passed over" of kPassedOverRow, which serves ActionClass::NoRoutine.
constexpr ActionRow kEmptyRow{u"(no action: does nothing)", u"(none)", u"nothing", u"none"};
// Returned for ActionClass::Unavailable numbers below 613; it sets ERRORCODE and ERRORMSG, and its
// message differs from kUnavailableLateRow's only in wording.
constexpr ActionRow kUnavailableRow{
    u"(not available on this client)", u"(none)", u"ERRORCODE and ERRORMSG",
    u"-10 \"Action not available for this Wendrel Client!\" <the number's id>"};
// Returned for ActionClass::Unavailable numbers from 613 up, so 612 gets kUnavailableRow and 613
// gets this one.
constexpr ActionRow kUnavailableLateRow{
    u"(not available on this client)", u"(none)", u"ERRORCODE and ERRORMSG",
    u"-10 \"Action not available in this Wendrel client!\" <the number's id>"};

// The registered rows by number; read for log lines and documents only.
constinit std::array<std::atomic<const ActionRow*>, kActionNumberCount + 1> registeredRows{};

// Searches kFlowRows in order and stops at the first match; a number with no row there gives
// nullptr, so a ControlFlow number missing from the table has no label.
const ActionRow* FlowRow(int number) {
    for (const NumberedActionRow& flow : kFlowRows) {
        if (flow.number == number) return &flow.row;
    }
    return nullptr;
}

}  // namespace

// Numbers outside 1..kActionNumberCount are dropped without notice; the array has one extra slot
// so a number indexes it directly and slot 0 stays unused. Only the row's address is kept, so the
// row must live as long as lookups can happen. A second registration of the same number replaces
// the first. The release store pairs with the acquire load in FindActionRow, so a reader that sees
// the pointer also sees the row's contents.
void RegisterActionRow(int number, const ActionRow& row) {
    if (number < 1 || number > kActionNumberCount) return;
    registeredRows[static_cast<std::size_t>(number)].store(&row, std::memory_order_release);
}

void RegisterActionRows(std::span<const NumberedActionRow> rows) {
    // Rows register in span order, so a duplicate number later in the span wins.
    for (const NumberedActionRow& entry : rows) RegisterActionRow(entry.number, entry.row);
}

// The number's class, not the registry, decides the row: an unknown number gives nullptr, and only
// Routine numbers read registeredRows, so a row registered for a number of another class is never
// returned.
const ActionRow* FindActionRow(int number) {
    const ActionNumberInfo* info = FindActionNumber(number);
    if (!info) return nullptr;
    switch (info->actionClass) {
        case ActionClass::ControlFlow: return FlowRow(number);
        case ActionClass::NoRoutine: return &kPassedOverRow;
        case ActionClass::Empty: return &kEmptyRow;
        case ActionClass::Unavailable: return number >= 613 ? &kUnavailableLateRow : &kUnavailableRow;
        case ActionClass::Routine: break;
    }
    // Slots start as nullptr (value-initialised), so a Routine number no family has registered yet
    // gives nullptr.
    return registeredRows[static_cast<std::size_t>(number)].load(std::memory_order_acquire);
}

// The view points into the row itself; when there is no row, it is empty.
std::u16string_view ActionLabel(int number) {
    const ActionRow* row = FindActionRow(number);
    return row ? row->label : std::u16string_view();
}

// For a number whose label is "IF" this gives " (IF)"; with no row or an empty label it gives
// empty Text, so callers can append it without checking.
Text LabelInParentheses(int number) {
    std::u16string_view label = ActionLabel(number);
    return label.empty() ? Text() : u" (" + Text(label) + u")";
}

namespace {

// An item reads `code "message" id`: something before the first quote,
// something after the last.
bool IsFailureItem(std::u16string_view item) {
    // The first and last quotes bound the message, so quotes inside the message are allowed, but
    // an item needs at least two quotes. For example, `-10 "x" 1.2` passes, while `"x" 1.2` fails
    // because nothing but spaces stands before the first quote. Only spaces count as blank here,
    // not tabs.
    std::size_t first = item.find(u'"');
    std::size_t last = item.rfind(u'"');
    if (first == std::u16string_view::npos || last == first) return false;
    std::u16string_view code = item.substr(0, first);
    std::u16string_view rest = item.substr(last + 1);
    return code.find_first_not_of(u' ') != std::u16string_view::npos &&
           rest.find_first_not_of(u' ') != std::u16string_view::npos;
}

// A label names what the action does; a word such as "TablePrintAction" or
// "Form::Close" is a routine's name.
bool NamesARoutine(std::u16string_view label) {
    // Any "::" counts. Otherwise each space-separated word is checked, and runs of spaces only
    // yield empty words, which never match.
    if (label.find(u"::") != std::u16string_view::npos) return true;
    std::size_t start = 0;
    while (start < label.size()) {
        std::size_t end = label.find(u' ', start);
        if (end == std::u16string_view::npos) end = label.size();
        std::u16string_view word = label.substr(start, end - start);
        // The length test keeps the bare word "Action" (six letters) from counting;
        // "TablePrintAction" has 16 and does count.
        if (word.size() > 6 && word.ends_with(u"Action")) return true;
        start = end + 1;
    }
    return false;
}

// A field with nothing but blanks (spaces, tabs, line breaks) says nothing.
bool IsBlank(std::u16string_view field) { return field.find_first_not_of(u" \t\r\n") == std::u16string_view::npos; }

}  // namespace

// The list is split at a semicolon only outside quotes and only when a space or the end follows
// it. So `-10 "a; b" 1; -11 "c" 2` gives two items, and a semicolon inside a message never splits.
// The views point into failures, which must outlive the result.
std::vector<std::u16string_view> ActionRowFailureItems(std::u16string_view failures) {
    std::vector<std::u16string_view> items;
    bool quoted = false;
    std::size_t start = 0;
    // The extra pass at i == size flushes the last item. An unbalanced quote keeps quoted set, so
    // everything after it stays in one item.
    for (std::size_t i = 0; i <= failures.size(); ++i) {
        if (i < failures.size() && failures[i] == u'"') quoted = !quoted;
        bool cut = i < failures.size() && failures[i] == u';' && !quoted &&
                   (i + 1 == failures.size() || failures[i + 1] == u' ');
        if (i == failures.size() || cut) {
            std::u16string_view item = failures.substr(start, i - start);
            while (!item.empty() && item.front() == u' ') item.remove_prefix(1);
            while (!item.empty() && item.back() == u' ') item.remove_suffix(1);
            // Outer spaces are trimmed and empty pieces, such as those from "a; ; b", are dropped.
            if (!item.empty()) items.push_back(item);
            start = i + 1;
        }
    }
    return items;
}

// The label checks run for every row. A labelOnly row then stops, because its other fields are not
// expected yet. Every other row also needs non-blank pieces, writes and failures, and well-formed
// failure items.
std::vector<Text> ActionRowFaults(const ActionRow& row) {
    std::vector<Text> faults;
    if (IsBlank(row.label)) faults.push_back(Text(u"no label"));
    if (NamesARoutine(row.label)) faults.push_back(u"the label names a routine: " + Text(row.label));
    if (row.labelOnly) {
        faults.push_back(Text(u"the row has its label only: its pieces, writes and failures are still to write"));
        return faults;
    }
    if (IsBlank(row.pieces)) {
        faults.push_back(Text(u"the row leaves its pieces empty or blank (\"(none)\" when it reads none)"));
    }
    if (IsBlank(row.writes)) faults.push_back(Text(u"the row leaves what it writes empty or blank (\"nothing\" when so)"));
    if (IsBlank(row.failures)) faults.push_back(Text(u"the row leaves its failures empty or blank (\"none\" when so)"));
    // A blank failures field yields no items, so it gets only the blank-field fault above.
    std::vector<std::u16string_view> items = ActionRowFailureItems(row.failures);
    // A single item starting with "none", such as the flow rows' "none", means there are no
    // failures to check; "none (whatever)" passes the same way.
    if (items.size() == 1 && items[0].starts_with(u"none")) return faults;
    for (std::u16string_view item : items) {
        // Each item that lacks text before its first quote or after its last gets its own fault,
        // which quotes the item.
        if (!IsFailureItem(item)) faults.push_back(u"a failure is not `code \"message\" id`: " + Text(item));
    }
    return faults;
}

}  // namespace wc
