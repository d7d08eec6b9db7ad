// The actions on the Table and Looper controls of the running page: column
// titles, widths, visibility and order; inserting and deleting lines (of
// tables and loopers alike, through their lines' family); reading,
// writing and searching cells; selecting and editing a cell; the cells'
// own colours. Each routine resolves its
// pieces first, then finds the table by CTRL(n), then checks the line and
// column, and reports failures in the run's error record.
#include <optional>

#include "actions/action_families.h"
#include "controls/table_control.h"
#include "forms/form_dialog.h"
#include "foundation/colour_texts.h"
#include "foundation/numbers.h"
#include "foundation/text_fields.h"
#include "foundation/tokenizers.h"
#include "foundation/variable_store.h"
#include "interpreter/action_call_reader.h"

namespace wc {

namespace {

// Separates one cell item from the next in the cells piece of the insert-line actions.
constexpr char16_t kItemSeparator = u'\x0004';
// Splits one cell item into its COL_IND(...) column and the expression that gives its text.
constexpr char16_t kFieldSeparator = u'\x0005';

// One failure report: Fail passes code and errorId to the run's error record and builds the
// message from before, the number and after.
struct TableFailure {
    int code;
    const char16_t* errorId;
    const char16_t* before;  // the message, or its part before the number
    const char16_t* after;   // the part after the number; null when none
};

// 217, 539
constexpr TableFailure kDeleteNoSelection = {-1701, u"1.778",
                                             u"Trying to delete selected line, but there is no selected line!", nullptr};
constexpr TableFailure kDeleteNoLine = {-1702, u"1.779", u"Trying to delete line ", u", but this line does not exist!"};
// 232
constexpr TableFailure kEditNoCellMode = {-1704, u"1.780",
                                          u"This table control does not have cell selection mode activated!", nullptr};
constexpr TableFailure kEditNoDirectEdit = {-1705, u"1.781",
                                            u"This table control does not have direct edit mode activated!", nullptr};
constexpr TableFailure kEditNoLine = {-1701, u"1.782", u"Trying to edit selected line, but there is no selected line!",
                                      nullptr};
// The no-selected-column failures reuse code -1701 of the no-selected-line ones, so only their
// errorId and message tell them apart.
constexpr TableFailure kEditNoColumn = {-1701, u"1.783",
                                        u"Trying to edit selected column, but there is no selected column!", nullptr};
// 257
constexpr TableFailure kSelectNoCellMode = {-1704, u"1.785",
                                            u"This table control does not have cell selection mode activated!", nullptr};
// 218
constexpr TableFailure kGetNoSelection = {
    -1701, u"1.786", u"Trying to get value from selected line, but there is no selected line!", nullptr};
constexpr TableFailure kGetNoLine = {-1702, u"1.787", u"Trying to get value from line ",
                                     u", but this line does not exist!"};
constexpr TableFailure kGetNoColumn = {-1703, u"1.788", u"Trying to get value from column ",
                                       u", but this column does not exist!"};
// 219
constexpr TableFailure kSetNoSelection = {-1701, u"1.789",
                                          u"Trying to set value in selected line, but there is no selected line!", nullptr};
constexpr TableFailure kSetNoLine = {-1702, u"1.790", u"Trying to set value in line ", u", but this line does not exist!"};
constexpr TableFailure kSetNoColumn = {-1703, u"1.791", u"Trying to set value in column ",
                                       u", but this column does not exist!"};

// 370
constexpr TableFailure kSetColorNotAdvanced = {
    -1706, u"1.1365", u"Trying to set color in table control, but the advanced style is not active!", nullptr};
constexpr TableFailure kSetColorNoLine = {-1701, u"1.1366",
                                          u"Trying to set color in selected line, but there is no selected line!", nullptr};
constexpr TableFailure kSetColorLineMissing = {-1702, u"1.1367", u"Trying to set color in line ",
                                               u", but this line does not exist!"};
constexpr TableFailure kSetColorNoColumn = {
    -1701, u"1.1368", u"Trying to set color in selected column, but there is no selected column!", nullptr};
constexpr TableFailure kSetColorColumnMissing = {-1703, u"1.1369", u"Trying to set color in column ",
                                                 u", but this column does not exist!"};
// 373
constexpr TableFailure kGetColorNotAdvanced = {
    -1706, u"1.1370", u"Trying to get color in table control, but the advanced style is not active!", nullptr};
constexpr TableFailure kGetColorNoLine = {-1701, u"1.1371",
                                          u"Trying to get color in selected line, but there is no selected line!", nullptr};
constexpr TableFailure kGetColorLineMissing = {-1702, u"1.1373", u"Trying to get color in line ",
                                               u", but this line does not exist!"};
constexpr TableFailure kGetColorNoColumn = {
    -1701, u"1.1374", u"Trying to get color in selected column, but there is no selected column!", nullptr};
constexpr TableFailure kGetColorColumnMissing = {-1703, u"1.1376", u"Trying to get color in column ",
                                                 u", but this column does not exist!"};
// Reported only when the table cannot give the colours of a cell that passed every check.
constexpr TableFailure kGetColorFailed = {-1, u"1.1377", u"Error retrieving color!", nullptr};

// The failures of one colour action, in the order of its checks.
struct ColorFailures {
    // Each member binds to one of the namespace-level constants above, so a ColorFailures never
    // outlives what it refers to.
    const TableFailure& notAdvanced;
    const TableFailure& noLine;
    const TableFailure& lineMissing;
    const TableFailure& noColumn;
    const TableFailure& columnMissing;
};

// The number is joined in only when after is set; kGetNoColumn with 7 gives "Trying to get value
// from column 7, but this column does not exist!". Failures without an after part ignore number,
// so the default of 0 never shows.
void Fail(ActionCallReader& action, const TableFailure& failure, int number = 0) {
    Text message(failure.before);
    if (failure.after) message += IntToText(number) + failure.after;
    action.Fail(failure.code, message, Text(failure.errorId));
}

// CTRL(n) written out; any other form names no control.
int ControlIdOf(const Text& piece) { return TextToInt(ExtractBetween(u"CTRL(", piece, u")", true)); }

// COL_IND(expression) evaluated; any other form is column 0.
int ColumnOf(ActionCallReader& action, const Text& piece) {
    // The prefix test ignores letter case and the piece must end with ")"; "col_ind(2)" is
    // accepted and its inside goes to EvaluateInt. "COL_IND(2) " with a trailing space gives
    // column 0.
    if (!piece.Left(8).EqualsNoCase(u"COL_IND(") || !piece.EndsWith(u")")) return 0;
    return action.EvaluateInt(ExtractBetween(u"COL_IND(", piece, u")", true));
}

// Yields null with no form, for id 0, for an unknown id or for a control of another type. The type
// is checked before the dynamic_cast, so a looper with the same id is never taken for a table.
CMyListCtrl* FindTable(ActionCallReader& action, int id) {
    CMyFormDlg* form = AsForm(action.Form());
    if (!form || id == 0) return nullptr;
    ControlInterface* control = form->FindControl(id);
    if (!control || control->controlType != kControlTable) return nullptr;
    return dynamic_cast<CMyListCtrl*>(control);
}

// The line and column of a colour action: 0 is the selection (the selected
// column's display position + 1 taken as a column number), a negative
// number every line or column. Only the upper bounds are checked.
bool ResolveColorCell(ActionCallReader& action, CMyListCtrl& table, int& line, int& column,
                      const ColorFailures& failures) {
    // The style is checked first, so a table without it reports only this failure, whatever the
    // line and column.
    if (!table.Options().advanced) {
        Fail(action, failures.notAdvanced);
        return false;
    }
    if (line == 0) {
        int mark = table.GetSelectionMark();
        if (mark < 0) {
            Fail(action, failures.noLine);
            return false;
        }
        line = mark + 1;
    }
    // Every negative line and column stands for all of them.
    line = std::max(line, -1);
    if (line - 1 >= table.RowCount() && line - 1 >= table.GetRowCount()) {
        Fail(action, failures.lineMissing, line);
        return false;
    }
    if (column == 0) {
        // SelectedColumn counts from 0 and is negative when no column is selected.
        if (table.SelectedColumn() < 0) {
            Fail(action, failures.noColumn);
            return false;
        }
        column = table.SelectedColumn() + 1;
    }
    column = std::max(column, -1);
    // As with lines, only the upper bound is checked; column 4 fails on a three-column table, -1
    // passes.
    if (column - 1 >= table.ColumnCount()) {
        Fail(action, failures.columnMissing, column);
        return false;
    }
    return true;
}

// An empty colour piece leaves that colour as it is.
std::optional<ui::ColorRef> ColorPiece(const Text& text) {
    // An empty piece gives nullopt, which SetCellColors takes as "keep this colour". Any other
    // text goes to ParseColorText.
    if (text.IsEmpty()) return std::nullopt;
    return ParseColorText(text);
}

// 103: the header title of column c.
int SetTableColumnTitleAction(ActionCallReader& action) {
    // No success or failure is recorded; a missing table or an out-of-range column changes
    // nothing. Columns count from 1 here and from 0 in the table.
    int id = ControlIdOf(action.NextPiece());
    int column = ColumnOf(action, action.NextPiece());
    Text title = action.NextText();
    CMyListCtrl* table = FindTable(action, id);
    if (table && column >= 1 && column <= table->ColumnCount()) table->SetColumnCaption(column - 1, title);
    return 0;
}

// 214: the width of column c (0: every column), in design units or sized to
// the content (kind 1) or to the content and the header.
int SetTableColumnWidthAction(ActionCallReader& action) {
    // All five pieces are read before the table is looked up, so the reader moves past them even
    // when nothing is changed.
    int id = ControlIdOf(action.NextPiece());
    int column = ColumnOf(action, action.NextPiece());
    int kind = action.NextInt();
    Text widthPiece = action.NextPiece();
    int wait = action.NextInt();
    // The width expression is evaluated only when given; an empty piece means auto-size.
    int width = widthPiece.IsEmpty() ? 0 : action.EvaluateInt(widthPiece);
    CMyListCtrl* table = FindTable(action, id);
    // Column 0 is accepted here and means every column; a negative column or one past the last
    // does nothing.
    if (!table || column < 0 || column > table->ColumnCount()) return 0;
    if (widthPiece.IsEmpty()) {
        // Waiting comes before auto-sizing so that the measured content includes the lines: -1
        // waits for the fill to end, n > 0 for n loaded lines, 0 does not wait.
        if (wait == -1) table->WaitFillDone();
        if (wait > 0) table->WaitForLines(wait);
        // Kind 1 sizes to the content only; any other kind, 0 included, also takes the header into
        // account.
        width = kind == 1 ? ui::LVSCW_AUTOSIZE : ui::LVSCW_AUTOSIZE_USEHEADER;
    }
    if (column > 0) {
        table->SetColumnWidth(column - 1, width);
        return 0;
    }
    // ColumnOrder lists column indices in display order, so each column receives the same width.
    for (int c : table->ColumnOrder()) table->SetColumnWidth(c, width);
    return 0;
}

// A looper only among the page's own loopers (not inside looper rows).
ControlInterface* FindLooper(ActionCallReader& action, int id) {
    // A missing control list counts as no looper. Only controls of the looper type are searched,
    // and the first with the id is taken.
    CMyFormDlg* form = AsForm(action.Form());
    if (!form || id == 0 || !form->Controls()) return nullptr;
    for (ControlInterface* control : form->Controls()->OfType(kControlLooper)) {
        if (control->id == id) return control;
    }
    return nullptr;
}

LineEditingControl* LinesOf(ControlInterface* control) {
    // Passes null through, so callers test a single pointer for "no control" and for "no line
    // editing".
    return control ? control->As<LineEditingControl>() : nullptr;
}

// Line 0 is the selected line or current row; false (and the failure) when
// there is none or the line is not one of the control's lines once the fill
// has ended.
bool ResolveLine(ActionCallReader& action, LineEditingControl& lines, int& line, const TableFailure& noSelection,
                 const TableFailure& noLine) {
    if (line == 0) {
        int mark = lines.SelectedLine();
        if (mark < 0) {
            Fail(action, noSelection);
            return false;
        }
        line = mark + 1;
    }
    if (line >= 1 && line - 1 < lines.LoadedLineCount()) return true;
    if (line >= 1 && line - 1 < lines.FinalLineCount()) return true;
    // Negative lines below -1 end here too, reported with the number as given.
    Fail(action, noLine, line);
    return false;
}

// 216 and 538: a line inserted before line p (0 or outside the lines:
// appended), its listed cells filled.
int InsertLine(ActionCallReader& action, bool looper) {
    // The cells piece is read but not evaluated yet; each cell's expression is evaluated one item
    // at a time below.
    int id = ControlIdOf(action.NextPiece());
    int position = action.NextInt();
    Text cells = action.NextPiece();
    LineEditingControl* lines = looper ? LinesOf(FindLooper(action, id)) : LinesOf(FindTable(action, id));
    if (!lines) return 0;
    int row = lines->InsertLine(position < 1 ? -1 : position - 1);
    if (row < 0) return 0;
    // For example the item COL_IND(2), the field separator, then an expression: column 2 of the
    // new line gets that expression's text.
    for (StringTokenizer items(cells, kItemSeparator); items.HasMoreTokens();) {
        Text item = items.NextToken();
        int cut = item.Find(kFieldSeparator);
        // An item without a field separator is skipped without a failure.
        if (cut < 0) continue;
        int column = ColumnOf(action, item.Left(cut));
        Text value = action.EvaluateText(item.Mid(cut + 1));
        // Columns outside 1..LineFieldCount are dropped silently; the value has already been
        // evaluated by then.
        if (column >= 1 && column <= lines->LineFieldCount()) lines->SetLineField(row, column - 1, value);
    }
    // Called once after all cells are set, even when the cells piece is empty.
    lines->LinesFilled();
    return 0;
}

// 217 and 539: deletes line n, the selected line or current row (0) or
// every line (-1).
int DeleteLine(ActionCallReader& action, bool looper) {
    int id = ControlIdOf(action.NextPiece());
    int line = action.NextInt();
    LineEditingControl* lines = looper ? LinesOf(FindLooper(action, id)) : LinesOf(FindTable(action, id));
    // A missing control and a line below -1 both end as success without deleting anything.
    if (!lines || line < -1) {
        action.Succeed();
        return 0;
    }
    // -1 bypasses ResolveLine because it stands for every line, not one to find.
    if (line != -1 && !ResolveLine(action, *lines, line, kDeleteNoSelection, kDeleteNoLine)) return 0;
    // -1 goes through unchanged as "every line"; any resolved line is turned into its 0-based
    // index.
    lines->DeleteLine(line == -1 ? -1 : line - 1);
    action.Succeed();
    return 0;
}

// These four entry points differ only in which control family InsertLine and DeleteLine look up.
int InsertTableLineAction(ActionCallReader& action) { return InsertLine(action, false); }
int DeleteTableLineAction(ActionCallReader& action) { return DeleteLine(action, false); }
int InsertLooperLineAction(ActionCallReader& action) { return InsertLine(action, true); }
int DeleteLooperLineAction(ActionCallReader& action) { return DeleteLine(action, true); }

// 218: a cell's text as the table keeps it for its variables; a number
// column's text is stored as a number.
int GetTableValueAction(ActionCallReader& action) {
    int id = ControlIdOf(action.NextPiece());
    int line = action.NextInt();
    int column = ColumnOf(action, action.NextPiece());
    Text target = action.NextPiece();
    CMyListCtrl* table = FindTable(action, id);
    // A missing table counts as success and leaves the reference unassigned.
    if (!table) {
        action.Succeed();
        return 0;
    }
    // The line is checked before the column, so a call with a bad line and a bad column reports
    // only the line.
    if (!ResolveLine(action, *table, line, kGetNoSelection, kGetNoLine)) return 0;
    if (column < 1 || column > table->ColumnCount()) {
        Fail(action, kGetNoColumn, column);
        return 0;
    }
    Text value = table->GetCellText(line - 1, column - 1);
    // An inputType of 2 marks a number column, whose text is stored as a numeric variable; other
    // columns give a text variable.
    bool number = table->Column(column - 1).inputType == 2;
    action.Assign(target, value, number ? VariableStore::kNumeric : VariableStore::kText);
    action.Succeed();
    return 0;
}

// 219: a cell's text; the line is redrawn and the selection applied again.
int SetTableValueAction(ActionCallReader& action) {
    int id = ControlIdOf(action.NextPiece());
    int line = action.NextInt();
    int column = ColumnOf(action, action.NextPiece());
    Text value = action.NextText();
    CMyListCtrl* table = FindTable(action, id);
    // Unlike the read action, a column below 1 here ends as success with no failure; only a column
    // past the last fails.
    if (!table || column < 1) {
        action.Succeed();
        return 0;
    }
    if (!ResolveLine(action, *table, line, kSetNoSelection, kSetNoLine)) return 0;
    if (column > table->ColumnCount()) {
        Fail(action, kSetNoColumn, column);
        return 0;
    }
    table->SetCellText(line - 1, column - 1, value, true, true);
    action.Succeed();
    return 0;
}

// 232: selects the cell at a line and a displayed column and opens the
// in-place editor on it.
int EditTableCellAction(ActionCallReader& action) {
    int id = ControlIdOf(action.NextPiece());
    int line = action.NextInt();
    int column = ColumnOf(action, action.NextPiece());
    CMyListCtrl* table = FindTable(action, id);
    if (!table) {
        action.Succeed();
        return 0;
    }
    // The checks run as cell mode (selection mode 3), direct edit, line and then column, and the
    // first failing one is reported. The comma expression records the failure and then returns 0.
    if (table->Options().selectionMode != 3) return Fail(action, kEditNoCellMode), 0;
    if (!table->Options().directEdit) return Fail(action, kEditNoDirectEdit), 0;
    if (line == 0) {
        int mark = table->GetSelectionMark();
        if (mark < 0) return Fail(action, kEditNoLine), 0;
        line = mark + 1;
    }
    if (column == 0) {
        if (table->SelectedColumn() < 0) return Fail(action, kEditNoColumn), 0;
        column = table->SelectedColumn() + 1;
    }
    // A negative line or column passes the checks above but selects nothing, and still ends as
    // success.
    if (line >= 1 && column >= 1) {
        // Row and column are selected before EditCell opens the editor on that cell.
        table->SelectRow(line - 1);
        table->SelectColumn(column - 1);
        table->EditCell(line - 1, column - 1);
    }
    action.Succeed();
    return 0;
}

// 237: the first line from the start line whose cell in column c equals the
// value (mode 3 as numbers, 2 exactly, others without regard to case).
int FindTableValueAction(ActionCallReader& action) {
    int id = ControlIdOf(action.NextPiece());
    int column = ColumnOf(action, action.NextPiece());
    int mode = action.NextInt();
    Text valuePiece = action.NextPiece();
    // The value is evaluated before the start line is read, keeping to the order of the pieces.
    // Mode 3 evaluates arithmetic and converts it with TextToDouble below.
    Text value = mode == 3 ? action.EvaluateArithmetic(valuePiece) : action.EvaluateText(valuePiece);
    int start = action.NextInt();
    Text target = action.NextPiece();
    CMyListCtrl* table = FindTable(action, id);
    int found = -1;
    if (table && column >= 1 && column <= table->ColumnCount()) {
        // A start below 1 searches from the first row; start 5 begins at row index 4.
        int startRow = start < 1 ? 0 : start - 1;
        found = mode == 3 ? table->FindNumber(startRow, column - 1, TextToDouble(value))
                          : table->FindText(startRow, column - 1, mode == 2, value);
    }
    // The reference is always assigned, as a number: found index 6 gives "7", and no table, a bad
    // column or no match gives "-1". No success or failure is recorded.
    action.Assign(target, found < 0 ? Text(u"-1") : IntToText(found + 1), VariableStore::kNumeric);
    return 0;
}

// 257: selects a line (0 keeps the selection) and a displayed column.
int SelectTableCellAction(ActionCallReader& action) {
    int id = ControlIdOf(action.NextPiece());
    int line = action.NextInt();
    int column = ColumnOf(action, action.NextPiece());
    CMyListCtrl* table = FindTable(action, id);
    if (!table) {
        action.Succeed();
        return 0;
    }
    // A table without cell mode fails even when the line is negative.
    if (table->Options().selectionMode != 3) return Fail(action, kSelectNoCellMode), 0;
    // A negative line ends as success without any change.
    if (line < 0) {
        action.Succeed();
        return 0;
    }
    table->SelectRow(line == 0 ? table->GetSelectionMark() : line - 1);
    // Column 0 leaves the column selection alone; any negative column is passed as -1.
    if (column != 0) table->SelectColumn(column < 0 ? -1 : column - 1);
    action.Succeed();
    return 0;
}

// 370: the background and text colours of a cell, a line, a column or
// every cell.
int SetTableColorAction(ActionCallReader& action) {
    int id = ControlIdOf(action.NextPiece());
    int line = action.NextInt();
    int column = ColumnOf(action, action.NextPiece());
    // Both colour texts are parsed before the table is looked up.
    std::optional<ui::ColorRef> back = ColorPiece(action.NextText());
    std::optional<ui::ColorRef> text = ColorPiece(action.NextText());
    CMyListCtrl* table = FindTable(action, id);
    if (!table) {
        action.Succeed();
        return 0;
    }
    // The set is built once on first use from the constants above.
    static const ColorFailures failures{kSetColorNotAdvanced, kSetColorNoLine, kSetColorLineMissing,
                                        kSetColorNoColumn, kSetColorColumnMissing};
    if (!ResolveColorCell(action, *table, line, column, failures)) return 0;
    // A negative line or column reaches SetCellColors as a negative index after the shift to
    // 0-based; a nullopt colour is left as it is.
    table->SetCellColors(line - 1, column - 1, back, text, true);
    action.Succeed();
    return 0;
}

// 373: the colours a cell is drawn with, as colour texts.
int GetTableColorAction(ActionCallReader& action) {
    int id = ControlIdOf(action.NextPiece());
    int line = action.NextInt();
    int column = ColumnOf(action, action.NextPiece());
    Text backTarget = action.NextPiece();
    Text textTarget = action.NextPiece();
    CMyListCtrl* table = FindTable(action, id);
    if (!table) {
        action.Succeed();
        return 0;
    }
    static const ColorFailures failures{kGetColorNotAdvanced, kGetColorNoLine, kGetColorLineMissing,
                                        kGetColorNoColumn, kGetColorColumnMissing};
    if (!ResolveColorCell(action, *table, line, column, failures)) return 0;
    // Both colours start at 0 and are used only when GetCellColors reports success.
    ui::ColorRef back = 0;
    ui::ColorRef text = 0;
    if (!table->GetCellColors(line - 1, column - 1, &back, &text)) {
        Fail(action, kGetColorFailed);
        return 0;
    }
    // An empty reference piece skips that colour, so a caller can ask for just one of the two.
    if (!backTarget.IsEmpty()) action.Assign(backTarget, ColorToText(back), VariableStore::kText);
    if (!textTarget.IsEmpty()) action.Assign(textTarget, ColorToText(text), VariableStore::kText);
    action.Succeed();
    return 0;
}

// 469: the width of column c in design units of the form's layout.
int GetTableColumnWidthAction(ActionCallReader& action) {
    int id = ControlIdOf(action.NextPiece());
    int column = ColumnOf(action, action.NextPiece());
    Text target = action.NextPiece();
    CMyListCtrl* table = FindTable(action, id);
    // The width is read from the table and converted back to design units for the form's current
    // layout.
    CMyFormDlg* form = AsForm(action.Form());
    int width = 0;
    if (table && form && column >= 1 && column <= table->ColumnCount()) {
        width = form->UnscaleForLayout(table->GetColumnWidth(column - 1), 1, form->Layout());
    }
    // 0 is assigned for a missing table, a missing form or a column outside 1..ColumnCount; no
    // success or failure is recorded.
    action.Assign(target, IntToText(width), VariableStore::kNumeric);
    return 0;
}

// 537: mode 1 shows (1) or hides a column; mode 2 moves it to a display
// position.
int ArrangeTableColumnAction(ActionCallReader& action) {
    int id = ControlIdOf(action.NextPiece());
    int column = ColumnOf(action, action.NextPiece());
    int mode = action.NextInt();
    Text valuePiece = action.NextPiece();
    // The value is an integer only for modes 1 and 2.
    int value = mode == 1 || mode == 2 ? action.EvaluateInt(valuePiece) : 0;
    // Any other mode still evaluates the piece as text, and the result is discarded.
    if (mode != 1 && mode != 2) action.EvaluateText(valuePiece);
    CMyListCtrl* table = FindTable(action, id);
    if (!table || column < 1 || column > table->ColumnCount()) return 0;
    if (mode == 1) {
        // Value 1 shows the column; any other value hides it.
        table->SetColumnVisible(column - 1, value == 1);
        return 0;
    }
    // The target is a display position counted from 1 and may not be past the last column.
    if (mode != 2 || value < 1 || value > table->ColumnCount()) return 0;
    std::vector<int> order = table->ColumnOrder();
    int from = 0;
    while (from < static_cast<int>(order.size()) && order[static_cast<std::size_t>(from)] != column - 1) ++from;
    int to = value - 1;
    // Nothing changes when the column is already there or its index is not in the order.
    if (from == to || from >= static_cast<int>(order.size())) return 0;
    // With order [0,1,2,3], column 2 (index 1) moved to position 4 gives from 1 and to 3. Erasing
    // gives [0,2,3], and inserting at 3 gives [0,2,3,1].
    order.erase(order.begin() + from);
    order.insert(order.begin() + to, column - 1);
    table->SetColumnOrderArray(order);
    // The rows are redrawn once the new order is set.
    table->RedrawRows(false);
    return 0;
}

// Each entry ties an action number to its routine and to four describing texts: the title, the
// pieces, the effect and the failures it can report.
constexpr ActionRoutineEntry kTableControlActions[] = {
    {103, SetTableColumnTitleAction,
     {u"Set a table control's column title",
      u"CTRL(id) of a table (as written) · COL_IND(column) (number, from 1) · title (text)",
      u"the column's header title; a column outside the table changes nothing",
      u"none"}},
    {214, SetTableColumnWidthAction,
     {u"Set a table control's column width",
      u"CTRL(id) of a table (as written) · COL_IND(column) (number; 0 every column) · auto-size kind "
      u"(number: 1 to the content, else to the content and header; used when the width is empty) · width "
      u"(number, design units; empty sizes the column itself) · wait for the fill before auto-sizing "
      u"(number: -1 until it ends, n until n lines are loaded, 0 not)",
      u"the column's width",
      u"none"}},
    {216, InsertTableLineAction,
     {u"Insert a line into a table control",
      u"CTRL(id) of a table (as written) · position (number: 0 appends, n inserts before line n) · cells "
      u"(items separated by U+0004, each COL_IND(column) and a text, separated by U+0005)",
      u"a new line with the cells given (waits for the fill to end first)",
      u"none"}},
    {217, DeleteTableLineAction,
     {u"Delete lines of a table control",
      u"CTRL(id) of a table (as written) · line (number: 0 the selected line, -1 every line)",
      u"deletes the line or every line",
      u"-1701 \"Trying to delete selected line, but there is no selected line!\" 1.778; -1702 \"Trying to "
      u"delete line <line>, but this line does not exist!\" 1.779"}},
    {218, GetTableValueAction,
     {u"Read a table control cell's text",
      u"CTRL(id) of a table (as written) · line (number: 0 the selected line) · COL_IND(column) · reference",
      u"the cell's text as the table shows it (a number for a numeric column) into the reference",
      u"-1701 \"Trying to get value from selected line, but there is no selected line!\" 1.786; -1702 "
      u"\"Trying to get value from line <line>, but this line does not exist!\" 1.787; -1703 \"Trying to "
      u"get value from column <column>, but this column does not exist!\" 1.788"}},
    {219, SetTableValueAction,
     {u"Write a table control cell's text",
      u"CTRL(id) of a table (as written) · line (number: 0 the selected line) · COL_IND(column) · value "
      u"(text)",
      u"the cell's text; the line is redrawn",
      u"-1701 \"Trying to set value in selected line, but there is no selected line!\" 1.789; -1702 "
      u"\"Trying to set value in line <line>, but this line does not exist!\" 1.790; -1703 \"Trying to set "
      u"value in column <column>, but this column does not exist!\" 1.791"}},
    {232, EditTableCellAction,
     {u"Edit a table control cell",
      u"CTRL(id) of a table (as written) · line (number: 0 the selected line) · COL_IND(column) (counted as "
      u"displayed; 0 the selected column)",
      u"selects the cell and opens the in-place editor on it",
      u"-1704 \"This table control does not have cell selection mode activated!\" 1.780; -1705 \"This table "
      u"control does not have direct edit mode activated!\" 1.781; -1701 \"Trying to edit selected line, "
      u"but there is no selected line!\" 1.782; -1701 \"Trying to edit selected column, but there is no "
      u"selected column!\" 1.783"}},
    {237, FindTableValueAction,
     {u"Find a value in a table control column",
      u"CTRL(id) of a table (as written) · COL_IND(column) · comparison (number: 2 exact text, 3 number, "
      u"else text without letter case) · value (number for 3, else text) · start line (number) · reference",
      u"the first matching line from the start line down (-1 none) into the reference (waits for the fill "
      u"to end)",
      u"none"}},
    {257, SelectTableCellAction,
     {u"Select a table control cell",
      u"CTRL(id) of a table (as written) · line (number: 0 keeps the selection) · COL_IND(column) (counted "
      u"as displayed; 0 keeps the selected column)",
      u"selects the line and the column",
      u"-1704 \"This table control does not have cell selection mode activated!\" 1.785"}},
    {370, SetTableColorAction,
     {u"Set a table control's cell colours",
      u"CTRL(id) of a table (as written) · line (number: 0 the selected line, negative every line) · "
      u"COL_IND(column) (0 the selected column, negative every column) · back colour (text, nine digits; "
      u"empty keeps it) · text colour (text; empty keeps it)",
      u"the colours of the cells (the table's advanced style must be on)",
      u"-1706 \"Trying to set color in table control, but the advanced style is not active!\" 1.1365; -1701 "
      u"\"Trying to set color in selected line, but there is no selected line!\" 1.1366; -1702 \"Trying to "
      u"set color in line <line>, but this line does not exist!\" 1.1367; -1701 \"Trying to set color in "
      u"selected column, but there is no selected column!\" 1.1368; -1703 \"Trying to set color in column "
      u"<column>, but this column does not exist!\" 1.1369"}},
    {373, GetTableColorAction,
     {u"Read a table control cell's colours",
      u"CTRL(id) of a table (as written) · line (number: 0 the selected line) · COL_IND(column) (0 the "
      u"selected column) · reference for the back colour · reference for the text colour",
      u"the colours the cell is drawn with, as nine-digit texts, into the references",
      u"-1706 \"Trying to get color in table control, but the advanced style is not active!\" 1.1370; -1701 "
      u"\"Trying to get color in selected line, but there is no selected line!\" 1.1371; -1702 \"Trying to "
      u"get color in line <line>, but this line does not exist!\" 1.1373; -1701 \"Trying to get color in "
      u"selected column, but there is no selected column!\" 1.1374; -1703 \"Trying to get color in column "
      u"<column>, but this column does not exist!\" 1.1376; -1 \"Error retrieving color!\" 1.1377"}},
    {469, GetTableColumnWidthAction,
     {u"Read a table control's column width",
      u"CTRL(id) of a table (as written) · COL_IND(column) · reference",
      u"the column's width in design units (0 for no such table or column) into the reference",
      u"none"}},
    {537, ArrangeTableColumnAction,
     {u"Show, hide or move a table control column",
      u"CTRL(id) of a table (as written) · COL_IND(column) · mode (number: 1 show or hide, 2 move) · value "
      u"(number: mode 1, 1 shows and else hides; mode 2, the display position from 1)",
      u"shows, hides or moves the column",
      u"none"}},
    {538, InsertLooperLineAction,
     {u"Insert a row into a looper",
      u"CTRL(id) of a looper (as written) · position (number: 0 appends, n inserts before row n) · cells "
      u"(items separated by U+0004, each COL_IND(column) and a text, separated by U+0005)",
      u"a new row of the looper with the fields given",
      u"none"}},
    {539, DeleteLooperLineAction,
     {u"Delete rows of a looper",
      u"CTRL(id) of a looper (as written) · row (number: 0 the current row, -1 every row)",
      u"deletes the row or every row",
      u"-1701 \"Trying to delete selected line, but there is no selected line!\" 1.778; -1702 \"Trying to "
      u"delete line <line>, but this line does not exist!\" 1.779"}},
};

}  // namespace

// Hands the whole table to RegisterActionFamily in one call.
void RegisterTableControlActions() { RegisterActionFamily(kTableControlActions); }

}  // namespace wc
