// The refresh of data-bound controls.
#include "controls/refresh_controls.h"

#include <array>
#include <optional>

#include "data/data_source.h"
#include "data/sql_text.h"
#include "forms/control_collection.h"
#include "forms/form_dialog.h"
#include "foundation/action_records.h"
#include "foundation/date_time_patterns.h"
#include "foundation/numbers.h"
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

void Refill(ControlInterface& c, const char16_t* kind, int fillMode, Text& errors) {
    c.listCurrent = true;
    Text message;
    if (!c.RefillList(fillMode, message)) AppendFillError(errors, kind, c, message);
}

// A looked-up value converted by the control's data type.
Text ConvertByDataType(const ControlInterface& c, const Text& value) {
    switch (c.columnType) {
        case 4: return ParseDate(value, c.columnMask);
        case 5: return ParseTime(value, c.columnMask);
        case 6: return ParseDateTime(value, c.columnMask);
        default: return value;
    }
}

}  // namespace

void RefreshControls(CMyFormDlg& form, ActionError* error, int fillMode, int actionId, ControlCollection& controls) {
    Text errors;
    for (const ListKind& kind : kListKinds) {
        for (ControlInterface* c : controls.OfType(kind.type)) {
            if (!c->listCurrent) Refill(*c, kind.name, fillMode, errors);
        }
    }
    for (ControlInterface* looper : controls.OfType(kControlLooper)) {
        if (ControlCollection* row = looper->CurrentRowControls()) {
            RefreshControls(form, error, fillMode, actionId, *row);
        }
        if (!looper->listCurrent) Refill(*looper, u"Table", fillMode, errors);
    }
    for (ControlInterface* c : controls.All()) {
        if (c->valueSet || c->sourceTable.IsEmpty() || c->sourceField.IsEmpty()) continue;
        Text found = FillInputFromQuery(form, c->sourceTable, c->displayField, c->sourceField, c->valueExpression);
        c->SetValue(ConvertByDataType(*c, found));
        c->valueSet = true;
    }
    for (ControlInterface* c : controls.All()) {
        if (c->valueSet || c->valueExpression.IsEmpty() || !c->sourceTable.IsEmpty()) continue;
        c->SetValue(c->valueType == 2 ? EvaluateArithmetic(form, c->valueExpression.view(), nullptr)
                                      : EvaluateText(form, c->valueExpression.view(), nullptr));
        c->valueSet = true;
    }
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
    int type = 1;
    Text mask;
    form.GetColumnTypeAndMask(table, keyColumn, type, mask);
    if (type == 2 || type == 3) {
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

}  // namespace wc

namespace wc {

namespace {

// The pieces of an action's parameters (separated by U+0002); missing
// pieces are empty.
Text Piece(const Text& parameters, int index) {
    int start = 0;
    for (int i = 0; i < index; ++i) {
        int cut = parameters.Find(u'\x02', start);
        if (cut < 0) return Text();
        start = cut + 1;
    }
    int end = parameters.Find(u'\x02', start);
    return end < 0 ? parameters.Mid(start) : parameters.Mid(start, end - start);
}

int Arithmetic(CMyFormDlg& form, const ActionCall& call, int index) {
    return TextToInt(EvaluateArithmetic(form, Piece(call.parameters, index).view(), call.context));
}

// The part between "KEYWORD(" and ")", or nothing when the piece is not so framed.
std::optional<Text> Framed(const Text& piece, std::u16string_view keyword) {
    if (piece.Left(static_cast<int>(keyword.size())) != Text(keyword) || piece.Right(1) != u")") return std::nullopt;
    int inner = piece.GetLength() - static_cast<int>(keyword.size()) - 1;
    return piece.Mid(static_cast<int>(keyword.size()), inner < 0 ? 0 : inner);
}

void Walk(CMyFormDlg& form, const ActionCall& call, int fillMode) {
    if (ControlCollection* controls = form.Controls()) {
        RefreshControls(form, call.Error(), fillMode, call.actionId, *controls);
    }
}

int RefreshFormAction(FormHost& host, const ActionCall& call, const ActionArgs&) {
    CMyFormDlg* form = AsForm(host);
    if (!form) return 0;
    int listMode = Arithmetic(*form, call, 0);
    int refreshValue = Arithmetic(*form, call, 1) == 1;
    form->SetRefreshModeAll(refreshValue, listMode, 0, 0, form->Controls());
    Walk(*form, call, Arithmetic(*form, call, 2));
    return 0;
}

int RefreshPlaneAction(FormHost& host, const ActionCall& call, const ActionArgs&) {
    CMyFormDlg* form = AsForm(host);
    if (!form) return 0;
    Text piece = Piece(call.parameters, 0);
    int plane = 0;
    if (auto inner = Framed(piece, u"PLANE(")) {
        plane = TextToInt(EvaluateArithmetic(*form, inner->view(), call.context));
    } else if (piece.Left(6) != u"PLANE(") {
        plane = TextToInt(EvaluateArithmetic(*form, piece.view(), call.context));
    }
    int listMode = Arithmetic(*form, call, 1);
    int refreshValue = Arithmetic(*form, call, 2) == 1;
    form->SetRefreshModeOfPlane(plane, refreshValue, listMode, 0, 0, form->Controls());
    Walk(*form, call, Arithmetic(*form, call, 3));
    return 0;
}

int RefreshControlAction(FormHost& host, const ActionCall& call, const ActionArgs&) {
    CMyFormDlg* form = AsForm(host);
    if (!form) return 0;
    int listMode = Arithmetic(*form, call, 1);
    int refreshValue = Arithmetic(*form, call, 2) == 1;
    int option1 = Arithmetic(*form, call, 4);
    int option2 = Arithmetic(*form, call, 5);
    if (auto id = Framed(Piece(call.parameters, 0), u"CTRL(")) {
        if (ControlInterface* c = form->FindControl(TextToInt(*id))) {
            c->SetRefreshMode(refreshValue, listMode, option1, option2);
        }
    }
    Walk(*form, call, Arithmetic(*form, call, 3));
    return 0;
}

}  // namespace

void RegisterRefreshActions() {
    RegisterActionRoutine(21, RefreshFormAction);
    RegisterActionRoutine(43, RefreshPlaneAction);
    RegisterActionRoutine(24, RefreshControlAction);
}

}  // namespace wc
