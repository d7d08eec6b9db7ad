// The list source of the combo box and the list: the items (a display text
// and a key each) that come from the control's possible answers (MFPGR),
// from a table or an SQL statement, or from both; or, in a looper row whose
// refresh asks for it, from the same control of the previous row. It only
// reads; the control puts the items into its window.
#pragma once

#include <vector>

#include "platform/text.h"

namespace wc {

class CMyFormDlg;
class ControlInterface;
struct PageControlRow;

// The source columns of a list-like control's MFPGD row.
struct ListSourceSettings {
    int answersMode = 0;   // PGDOPT: 2 answers before the query rows, 3 after them
    int sourceKind = 0;    // PGDTOS: 2 a table, 3 an SQL statement
    Text sqlText;          // PGDSQA, an expression
    Text databaseProfile;  // PGDIDP
    Text databasePrefix;   // from PGDDBP
    Text formatVersion;    // PGDFVR
    Text filter;           // PGDFLT
    Text order;            // PGDORB
    Text keyColumn;        // PGDSFD
    Text textColumn = Text(u"''");  // PGDCCL; an empty SQL text when not given
    Text table;            // PGDCTB
    // The text before the data source's message when the rows cannot be read.
    Text fillFailedText = Text(u"Error filling a combo box!\r\n");
};

struct ListItems {
    std::vector<Text> texts;
    std::vector<Text> keys;
    int Count() const { return static_cast<int>(keys.size()); }
};

// A control whose lines come from a list source; the copy from the previous
// looper row reads the lines it shows now.
class ListSourceControl {
public:
    virtual ~ListSourceControl() = default;
    virtual ListItems CurrentItems() = 0;
};

// The table prefix of a list's SQL (PGDDBP): the form's prefix when empty, ""
// for the project's own name, else the name followed by ".".
Text ListTablePrefix(const CMyFormDlg& form, const PageControlRow& row);

// The texts a failed fill reports.
inline constexpr char16_t kAnswersReadFailed[] = u"Error reading possible answers from the Data Base!\r\n";

// Reads the items of a control. "" on success, else the failure's text, and
// then no item is given.
Text ReadListItems(ControlInterface& control, const ListSourceSettings& settings, ListItems& items);

// With the refresh's reuse option set and the control in a looper row after
// the first, the items of the same control in the previous row; false when
// there is no such control.
bool CopyItemsFromPreviousRow(ControlInterface& control, ListItems& items);

// The select of a table source without its filter and order: the text
// column and the key column (when given) from the table, names between
// double quotes when the database quotes identifiers, " (nolock)" when it
// asks for it.
Text TableSourceSelect(const ListSourceSettings& settings, const Text& tablePrefix, bool quote, bool noLock);

// Appends a filter and an order that are already expanded in the way of
// format "2.4": a filter that starts with ORDER BY or GROUP BY (as written,
// once or twice spaced) follows after a blank, any other after " Where ".
void AppendExpandedFilterAndOrder(Text& sql, Text filter, Text order);

}  // namespace wc
