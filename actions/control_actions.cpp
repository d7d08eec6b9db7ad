// The small action routines on the controls of the running form: a control's
// name read and changed by reference (402, 403), its text, selected item and
// item count read into a variable (531, 127, 128), the device identifier
// (133), the reset of every data control (2), repaints (158), the selection
// of characters in an input (135), the selected cell of a table (178) and
// the order of a table's columns (215); 559 only evaluates its expression.
#include <vector>

#include "actions/action_families.h"
#include "actions/control_targets.h"
#include "controls/input_control.h"
#include "controls/table_control.h"
#include "forms/form_dialog.h"
#include "foundation/numbers.h"
#include "foundation/terminal_identifier.h"
#include "foundation/text_fields.h"
#include "foundation/tokenizers.h"
#include "interpreter/action_call_reader.h"

namespace wc {

namespace {

// Failure code that both not-found failures of 402 and 403 share; only the error id tells them
// apart.
constexpr int kControlNotFoundCode = -17;

// The name or reference goes between quotes, and the text goes straight on with "not found!", so a
// DYN_CTRL failure reads Control "ok"not found!.
Text NotFoundMessage(const Text& what) { return u"Control \"" + what + u"\"not found!"; }

// The top-level control a reference of 402 and 403 names, or null after the
// failure is written with the error id of a name that no control has.
ControlInterface* NamedControl(ActionCallReader& action, const Text& reference, const Text& unknownNameId) {
    // With no form or no control collection this returns null and writes no failure, so 402 and
    // 403 end without calling Succeed or Fail.
    CMyFormDlg* form = AsForm(action.Form());
    if (!form || !form->Controls()) return nullptr;
    Text name;
    // CURRENTCTRL and DYN_CTRL(...) come back rewritten as CTRL(id), and other references come
    // back unchanged. For DYN_CTRL, name receives the evaluated name, and the empty result below
    // carries that name into the message.
    std::optional<Text> resolved = ResolveControlReference(action, reference, name);
    if (!resolved) {
        action.Fail(kControlNotFoundCode, NotFoundMessage(name), unknownNameId);
        return nullptr;
    }
    // An id that nothing resolved to still gets searched. It matches only when some control
    // carries the same number.
    int id = ControlIdOfReference(*resolved);
    for (ControlInterface* c : form->Controls()->All()) {
        if (c->id == id) return c;
    }
    // A reference resolved but matched by no control id, for example CTRL(99) on a form without
    // it, fails with the resolved text, not the DYN_CTRL name.
    action.Fail(kControlNotFoundCode, NotFoundMessage(*resolved), Text(u"1.1446"));
    return nullptr;
}

int GetControlNameAction(ActionCallReader& action) {
    // Two pieces as written: the control reference, then the reference that receives the name.
    std::vector<Text> pieces = action.Pieces(2);
    ControlInterface* c = NamedControl(action, pieces[0], Text(u"1.1885"));
    if (!c) return 0;
    action.Assign(pieces[1], c->name, VariableStore::kText);
    action.Succeed();
    return 0;
}

int SetControlNameAction(ActionCallReader& action) {
    std::vector<Text> pieces = action.Pieces(2);
    ControlInterface* c = NamedControl(action, pieces[0], Text(u"1.1884"));
    if (!c) return 0;
    // The new name is the evaluated second piece. Later DYN_CTRL lookups by name find the control
    // under it.
    c->name = action.EvaluateText(pieces[1]);
    action.Succeed();
    return 0;
}

// Calls neither Succeed nor Fail, so the error record stays as the previous action left it.
int GetControlTextAction(ActionCallReader& action) {
    CMyFormDlg* form = AsForm(action.Form());
    if (!form || !form->Controls()) return 0;
    std::vector<Text> pieces = action.Pieces(2);
    int id = ControlIdOfReference(pieces[0]);
    ControlInterface* c = nullptr;
    // Labels are searched first, so a label wins over another control that FindControl would
    // return for the same id.
    for (ControlInterface* label : form->Controls()->OfType(kControlLabel)) {
        if (label->id == id) {
            c = label;
            break;
        }
    }
    if (!c) c = form->Controls()->FindControl(id);
    // An unknown id assigns nothing, and the reference keeps its old value.
    if (c) action.Assign(pieces[1], c->GetText(), VariableStore::kText);
    return 0;
}

int GetSelectedIndexAction(ActionCallReader& action) {
    CMyFormDlg* form = AsForm(action.Form());
    if (!form) return 0;
    std::vector<Text> pieces = action.Pieces(2);
    // GetSelectedIndex looks the id up in the form's own collection. The table below gives its
    // results: position from 1, 0 for none, -1 for no such control.
    int index = form->GetSelectedIndex(ControlIdOfReference(pieces[0]), form->Controls());
    action.Assign(pieces[1], IntToText(index), VariableStore::kNumeric);
    return 0;
}

int GetItemCountAction(ActionCallReader& action) {
    CMyFormDlg* form = AsForm(action.Form());
    if (!form) return 0;
    std::vector<Text> pieces = action.Pieces(2);
    int count = form->GetItemCount(ControlIdOfReference(pieces[0]), form->Controls());
    action.Assign(pieces[1], IntToText(count), VariableStore::kNumeric);
    return 0;
}

// Unlike most actions here, the target reference comes first and the version text second.
int GetDeviceIdAction(ActionCallReader& action) {
    Text target = action.NextPiece();
    Text version = action.NextText();
    // When no identifier is available, the reference receives empty text rather than staying
    // unchanged.
    action.Assign(target, GetDeviceIdentifier(version).value_or(Text()), VariableStore::kText);
    return 0;
}

int ResetControlValuesAction(ActionCallReader& action) {
    // No plane is given, so ResetControlValues resets the controls of every plane.
    if (CMyFormDlg* form = AsForm(action.Form())) ResetControlValues(*form, std::nullopt);
    return 0;
}

int RepaintAction(ActionCallReader& action) {
    CMyFormDlg* form = AsForm(action.Form());
    if (!form || !form->Controls()) return 0;
    const Text& parameter = action.Parameters();
    // Only the first four characters are compared, without regard to case, so FORM1 or form also
    // repaint the whole page.
    if (parameter.IsEmpty() || parameter.Left(4).EqualsNoCase(u"FORM")) {
        // The window calls run only once the form has been created. The collection redraw below
        // runs either way.
        if (form->IsCreated()) {
            form->Invalidate(true);
            form->UpdateWindow();
        }
        form->Controls()->RedrawModified(0, true);
        return 0;
    }
    // Any other parameter is read as CTRL(id), and only that control is redrawn.
    form->Controls()->RedrawModified(ControlIdOfReference(parameter), false);
    return 0;
}

int SelectTextRangeAction(ActionCallReader& action) {
    CMyFormDlg* form = AsForm(action.Form());
    if (!form || !form->Controls()) return 0;
    int id = ControlIdOfReference(action.NextPiece());
    int start = action.NextInt();
    int end = action.NextInt();
    // Only a control of input type with that id is found. Other types, or an unknown id, end the
    // action silently.
    auto* input = dynamic_cast<CMyEdit*>(form->Controls()->FindControlOfType(id, kControlInput));
    if (!input) return 0;
    // The input gets the focus before the range is set, so the selection shows in the focused
    // input.
    if (ui::Window* window = input->GetWindow()) window->SetFocus();
    input->SelectRange(start, end, false);
    return 0;
}

// The Table with the id: the form's tables first, then any control of the
// form or its loopers' current rows that is a Table.
CMyListCtrl* FindTable(CMyFormDlg& form, int id) {
    ControlCollection* controls = form.Controls();
    if (!controls) return nullptr;
    for (ControlInterface* c : controls->OfType(kControlTable)) {
        if (c->id == id) return dynamic_cast<CMyListCtrl*>(c);
    }
    ControlInterface* c = controls->FindControl(id);
    // Looper rows and other controls come through FindControl, but only one whose type is table is
    // returned.
    return c && c->controlType == kControlTable ? dynamic_cast<CMyListCtrl*>(c) : nullptr;
}

int GetTableCellSelectionAction(ActionCallReader& action) {
    CMyFormDlg* form = AsForm(action.Form());
    std::vector<Text> pieces = action.Pieces(3);
    CMyListCtrl* table = form ? FindTable(*form, ControlIdOfReference(pieces[0])) : nullptr;
    // A table whose selection mode is not 3, the cell selection mode, fails. A missing table skips
    // this check.
    if (table && table->Options().selectionMode != 3) {
        action.Fail(-1704, Text(u"This table control does not have cell selection mode activated!"), Text(u"1.784"));
        return 0;
    }
    // With no table found nothing is assigned, yet the action still succeeds.
    if (table) {
        action.Assign(pieces[1], IntToText(table->GetSelectionMark() + 1), VariableStore::kNumeric);
        action.Assign(pieces[2], IntToText(table->SelectedColumn() + 1), VariableStore::kNumeric);
    }
    action.Succeed();
    return 0;
}

// The display order of a table's columns from COL_IND(c) references (c from
// 1); the positions after the last reference show the first column. An order
// that names a column outside the table or one column twice is refused.
int SetTableColumnOrderAction(ActionCallReader& action) {
    CMyFormDlg* form = AsForm(action.Form());
    std::vector<Text> pieces = action.Pieces(2);
    CMyListCtrl* table = form ? FindTable(*form, ControlIdOfReference(pieces[0])) : nullptr;
    if (!table) return 0;
    int n = table->ColumnCount();
    // A table without columns is left alone, and no order is built.
    if (n < 1) return 0;
    // Zero-filled, so positions after the last reference keep column 0. For three columns and the
    // single reference COL_IND(2), order becomes {1, 0, 0}.
    std::vector<int> order(static_cast<std::size_t>(n), 0);
    std::vector<bool> named(static_cast<std::size_t>(n), false);
    StringTokenizer references(pieces[1], u'\x0004');
    // At most n references are read; any after the n-th are ignored.
    for (int i = 0; i < n && references.HasMoreTokens(); ++i) {
        // COL_IND(3) gives column 2. Text without a number gives -1 and is refused below.
        int column = TextToInt(ExtractBetween(u"COL_IND(", references.NextToken(), u")", true)) - 1;
        // Refusal returns before SetColumnOrderArray, so the table's order stays as it was. For
        // three columns, COL_IND(4) gives 3 and is refused, and so is COL_IND(1) written twice.
        if (column < 0 || column >= n || named[static_cast<std::size_t>(column)]) return 0;
        named[static_cast<std::size_t>(column)] = true;
        order[static_cast<std::size_t>(i)] = column;
    }
    table->SetColumnOrderArray(order);
    // Rows are redrawn so that cells follow the new column order.
    table->RedrawRows(false);
    return 0;
}

// Evaluates its expression (for what the functions it calls do) and changes
// nothing else.
int ControlExpressionAction(ActionCallReader& action) {
    // The control reference is consumed without being resolved, so an unknown control is not an
    // error.
    action.NextPiece();
    // Evaluating the expression is the whole effect. Its value is discarded and the third piece is
    // never read.
    action.NextText();
    return 0;
}

// Each entry holds the action number, its routine and four texts: the title, the parameters, the
// result and the failures with their codes and error ids.
constexpr ActionRoutineEntry kControlActions[] = {
    {2, ResetControlValuesAction,
     {u"Reset the page's control values",
      u"(none)",
      u"resets the value of every control of the page",
      u"none"}},
    {127, GetSelectedIndexAction,
     {u"Read the index of a control's selected item",
      u"CTRL(id) (as written) · reference",
      u"the selected item's position from 1 (0 none, -1 no such control) into the reference",
      u"none"}},
    {128, GetItemCountAction,
     {u"Read the number of a control's items",
      u"CTRL(id) (as written) · reference",
      u"the number of items or rows (-1 no such control) into the reference",
      u"none"}},
    {133, GetDeviceIdAction,
     {u"Read the device identifier",
      u"reference · version (text: the kind of identifier)",
      u"the device identifier into the reference",
      u"none"}},
    {135, SelectTextRangeAction,
     {u"Select a text range of an input control",
      u"CTRL(id) of an input (as written) · start (number) · end (number)",
      u"gives the input the focus and selects the characters from start to end",
      u"none"}},
    {158, RepaintAction,
     {u"Repaint the page's changed controls",
      u"empty or FORM for the page, or CTRL(id): the whole parameter, as written",
      u"repaints the page and its controls, or one control",
      u"none"}},
    {178, GetTableCellSelectionAction,
     {u"Read a table control's selected cell",
      u"CTRL(id) of a table (as written) · reference for the line · reference for the column",
      u"the selected cell's line and column, from 1",
      u"-1704 \"This table control does not have cell selection mode activated!\" 1.784"}},
    {215, SetTableColumnOrderAction,
     {u"Set a table control's column order",
      u"CTRL(id) of a table (as written) · columns in display order (as written: COL_IND(c) references from "
      u"1, separated by U+0004)",
      u"the display order of the table's columns; an order that names a column twice or outside the table "
      u"is refused and changes nothing",
      u"none"}},
    {402, GetControlNameAction,
     {u"Read a control's name",
      u"control (as written: CTRL(id), CURRENTCTRL or DYN_CTRL(name expression)) · reference",
      u"the control's name into the reference",
      u"-17 \"Control \"<name>\"not found!\" 1.1885 (no control has the DYN_CTRL name); -17 \"Control "
      u"\"<reference>\"not found!\" 1.1446"}},
    {403, SetControlNameAction,
     {u"Rename a control",
      u"control (as written: CTRL(id), CURRENTCTRL or DYN_CTRL(name expression)) · new name (text)",
      u"the control's name (DYN_CTRL references find it by the new one)",
      u"-17 \"Control \"<name>\"not found!\" 1.1884 (no control has the DYN_CTRL name); -17 \"Control "
      u"\"<reference>\"not found!\" 1.1446"}},
    {531, GetControlTextAction,
     {u"Read a control's text",
      u"CTRL(id) (as written) · reference",
      u"the control's text into the reference; nothing for an unknown id",
      u"none"}},
    {559, ControlExpressionAction,
     {u"Evaluate an expression for its effects only",
      u"CTRL(id) (as written) · expression (text) · not used",
      u"nothing but what the expression's functions do",
      u"none"}},
};

}  // namespace

// Hands the whole table to RegisterActionFamily; the routines are reached only by number through
// it.
void RegisterControlActions() { RegisterActionFamily(kControlActions); }

}  // namespace wc
