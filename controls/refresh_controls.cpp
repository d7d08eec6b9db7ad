// The refresh of data-bound controls. The walk runs in a fixed order: the
// items of lists, radio groups, tables, charts and loopers first, then the
// values (table-slot columns, looked-up values, input defaults,
// expressions), each only for controls whose mark says so.
#include "controls/refresh_controls.h"

#include <array>

#include "data/data_source.h"
#include "data/result_table.h"
#include "data/sql_text.h"
#include "forms/control_collection.h"
#include "forms/control_families.h"
#include "forms/form_commands.h"
#include "forms/form_dialog.h"
#include "forms/form_tables.h"
#include "foundation/action_records.h"
#include "foundation/date_time_patterns.h"
#include "foundation/numbers.h"
#include "foundation/text_fields.h"
#include "interpreter/action_call_reader.h"
#include "interpreter/actions.h"
#include "interpreter/expression.h"
#include "platform/message_box.h"

namespace wc {

namespace {

// The list-like classes in the order the walk fills them, with the name its
// error texts give them.
struct ListKind {
    int type;
    const char16_t* name;
};
constexpr std::array<ListKind, 5> kListKinds = {{
    {kControlComboBox, u"ComboBox"},
    {kControlList, u"ListBox"},
    {kControlRadioGroup, u"RadioGroup"},
    {kControlTable, u"Table"},
    {kControlChart, u"Chart"},
}};

void AppendFillError(Text& errors, const char16_t* kind, const ControlInterface& c, const Text& message) {
    Text indented = message;
    indented.Replace(u"\r\n", u"\r\n\t");
    errors += Text(u"\r\nError refreshing ") + kind + u"(" + c.name + u")!\r\n\t" + indented;
}

// A failed fill counts as filled too: the next walk does not try it again
// unless an action marks it.
void Refill(ControlInterface& c, const char16_t* kind, int fillMode, Text& errors) {
    c.listCurrent = true;
    Text message;
    auto* list = c.As<ListLikeControl>();
    if (list && !list->RefillList(fillMode, message)) AppendFillError(errors, kind, c, message);
}

// A value read from a table converted by the control's data type.
Text ConvertByDataType(const ControlInterface& c, const Text& value) {
    switch (c.columnType) {
        case 4: return ParseDate(value, c.columnMask);
        case 5: return ParseTime(value, c.columnMask);
        case 6: return ParseDateTime(value, c.columnMask);
        default: return value;
    }
}

void RefillLists(ControlCollection& controls, int fillMode, Text& errors) {
    for (const ListKind& kind : kListKinds) {
        for (ControlInterface* c : controls.OfType(kind.type)) {
            if (!c->listCurrent) Refill(*c, kind.name, fillMode, errors);
        }
    }
}

// The controls bound to a slot take the columns of its current row in
// control order: the slot's statement names their columns in that order, so
// every bound control counts, refreshed or not.
void SetTableSlotValues(CMyFormDlg& form, ControlCollection& controls) {
    for (const TableSlot& slot : form.TableSlots()) {
        // A slot left without a name (its profile could not be read) is bound
        // to nothing; matching it would blank every unbound control.
        if (slot.tableName.IsEmpty()) continue;
        int column = 0;
        for (ControlInterface* c : controls.All()) {
            if (c->sourceTable != slot.tableName || !c->sourceField.IsEmpty()) continue;
            int index = column++;
            if (c->valueSet) continue;
            c->SetValue(slot.queried ? ConvertByDataType(*c, ResultTable::CellText(slot.result.get(), index, -1))
                                     : Text());
            c->valueSet = true;
        }
    }
}

void SetLookedUpValues(CMyFormDlg& form, ControlCollection& controls) {
    for (ControlInterface* c : controls.All()) {
        if (c->valueSet || c->sourceTable.IsEmpty() || c->sourceField.IsEmpty()) continue;
        Text found = FillInputFromQuery(form, c->sourceTable, c->displayField, c->sourceField, c->valueExpression);
        c->SetValue(ConvertByDataType(*c, found));
        c->valueSet = true;
    }
}

// Inputs that take the current moment or a generated code make it anew;
// other inputs stay unmarked.
void RefreshInputDefaults(ControlCollection& controls) {
    for (ControlInterface* c : controls.OfType(kControlInput)) {
        auto* input = c->As<DefaultValueControl>();
        if (!c->valueSet && input && input->RefreshDefaultValue()) c->valueSet = true;
    }
}

void SetExpressionValues(CMyFormDlg& form, ControlCollection& controls) {
    for (ControlInterface* c : controls.All()) {
        if (c->valueSet || c->valueExpression.IsEmpty() || !c->sourceTable.IsEmpty()) continue;
        c->SetValue(c->valueType == 2 ? EvaluateArithmetic(form, c->valueExpression.view(), nullptr)
                                      : EvaluateText(form, c->valueExpression.view(), nullptr));
        c->valueSet = true;
    }
}

}  // namespace

void RefreshControls(CMyFormDlg& form, ActionError* error, int fillMode, int actionId, ControlCollection& controls) {
    Text errors;
    RefillLists(controls, fillMode, errors);
    for (ControlInterface* looper : controls.OfType(kControlLooper)) {
        if (ControlCollection* row = CurrentRowControlsOf(*looper)) {
            RefreshControls(form, error, fillMode, actionId, *row);
        }
        if (!looper->listCurrent) Refill(*looper, u"Table", fillMode, errors);
    }
    SetTableSlotValues(form, controls);
    SetLookedUpValues(form, controls);
    RefreshInputDefaults(controls);
    SetExpressionValues(form, controls);
    if (errors.IsEmpty()) {
        ActionError::Clear(error);
    } else {
        ActionError::Set(error, -2, u"Error refreshing controls!" + errors, Text(u"1.1"), actionId);
    }
}

Text FillInputFromQuery(CMyFormDlg& form, const Text& table, const Text& displayColumn, const Text& keyColumn,
                        const Text& keyExpression) {
    // Names from the page's rows go into the statement as they are: only
    // plain identifiers are taken.
    if (!IsSafeIdentifier(table) || !IsSafeIdentifier(displayColumn) || !IsSafeIdentifier(keyColumn)) {
        ShowMessageBox(u"Error filling an input box!\r\nInvalid name: " + table + u"." + displayColumn, Text(), 0);
        return Text();
    }
    ApplicationState& app = form.App();
    Text database = FindTableDatabase(app, table);
    DataSource source(app);
    if (!source.Open(form.TablePrefix(), Text(), table, true)) {
        ShowMessageBox(source.errorText, Text(), 0);
        return Text();
    }
    bool quoted = source.profile.quoteIdentifiers;
    Text sql = quoted ? u"Select \"" + displayColumn + u"\" From " + database + u"\"" + table + u"\""
                      : u"Select " + displayColumn + u" From " + database + table;
    if (source.profile.noLock) sql += u"(nolock)";
    sql += quoted ? u" Where \"" + keyColumn + u"\" = " : u" Where " + keyColumn + u" = ";
    // The declared type of the key column decides how the key is written; a
    // column the project does not describe has been reported and is quoted.
    int type = GetTableColumnType(form, table, keyColumn, database);
    if (type == 2 || type == 3) {
        // An arithmetic value is always a number text.
        sql += EvaluateArithmetic(form, keyExpression.view(), nullptr);
    } else {
        // The key is a value, not SQL: its apostrophes are doubled.
        sql += u"'" + DoubleApostrophes(EvaluateText(form, keyExpression.view(), nullptr)) + u"'";
    }
    Text result;
    if (!source.Execute(sql)) {
        ShowMessageBox(u"Error filling an input box!\r\n" + source.errorText, Text(), 0);
    } else if (source.MoveFirst() && !source.IsEof()) {
        result = source.GetFieldText(0);
    }
    source.Close();
    return result;
}

namespace {

struct RefreshCommand {
    int action;
    int command;
};
constexpr std::array<RefreshCommand, 3> kRefreshCommands = {{
    {kRefreshFormAction, kCmdRefreshForm},
    {kRefreshPlaneAction, kCmdRefreshPlane},
    {kRefreshControlAction, kCmdRefreshControl},
}};

}  // namespace

int RefreshCommandOf(int actionNumber) {
    for (const RefreshCommand& entry : kRefreshCommands) {
        if (entry.action == actionNumber) return entry.command;
    }
    return 0;
}

void RegisterRefreshCommands() {
    for (const RefreshCommand& entry : kRefreshCommands) {
        SetFormCommandRoutine(entry.command, [action = entry.action](CMyFormDlg& form, const ActionCall& call) {
            if (ActionRoutine routine = RoutineOf(action)) RunActionRoutine(routine, form, call);
        });
    }
}

}  // namespace wc
