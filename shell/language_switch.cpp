// The language switch: the labels of one language are copied from MFLBL
// into the definition tables of the main project and of every linked
// sub-project, all in one savepoint, and the language becomes DEF_LANG.
#include <array>
#include <string_view>

#include "data/query.h"
#include "data/sql_text.h"
#include "data/terminal_parameters.h"
#include "foundation/numbers.h"
#include "foundation/text_fields.h"
#include "shell/application_state.h"
#include "shell/language_switch.h"

namespace wc {

namespace {

constexpr char16_t kSavepoint[] = u"_ZW_SetLanguage_WZ_";

// One kind of label: which MFLBL rows, and the target row of each.
struct LabelKind {
    std::u16string_view selectList;      // columns after LBLVAL, LBLFLD
    std::u16string_view condition;       // after "LBLIDL=" + language
    std::u16string_view table;
    // The WHERE of the update: column names, each followed by the select
    // column (from 2) that gives its value.
    std::array<std::pair<std::u16string_view, int>, 3> keys;
    std::u16string_view readErrorId;
    std::u16string_view updateErrorId;
    std::u16string_view updateMessage;
};

constexpr LabelKind kLabelKinds[] = {
    {u"LBLIDJ", u" And LBLIDJ>0 And LBLIDC<=0 And LBLPLN<0", u"MFPAG",
     {{{u"PAGIDJ", 2}, {u"", 0}, {u"", 0}}}, u"1.919", u"1.920", u"Error updating form labels!\r\n"},
    {u"LBLIDJ, LBLIDC", u" And LBLIDJ>0 And LBLIDC>0 And LBLPTD<=0 And LBLPGR<=0", u"MFPGD",
     {{{u"PGDIDJ", 2}, {u"PGDIDC", 3}, {u"", 0}}}, u"1.921", u"1.922", u"Error updating control labels!\r\n"},
    {u"LBLIDJ, LBLIDC, LBLPTD", u" And LBLIDJ>0 And LBLIDC>0 And LBLPTD>0 And LBLPGR<=0", u"MFPTD",
     {{{u"PTDIDC", 3}, {u"PTDORD", 4}, {u"", 0}}}, u"1.923", u"1.924", u"Error updating table columns labels!\r\n"},
    {u"LBLIDJ, LBLIDC, LBLPGR", u" And LBLIDJ>0 And LBLIDC>0 And LBLPTD<=0 And LBLPGR>0", u"MFPGR",
     {{{u"PGRIDJ", 2}, {u"PGRIDC", 3}, {u"PGRPOS", 4}}}, u"1.925", u"1.926",
     u"Error updating control fixed values labels!\r\n"},
    {u"LBLIDJ, LBLPLN", u" And LBLIDJ>0 And LBLPLN>=0", u"MFPLN",
     {{{u"PLNIDJ", 2}, {u"PLNIDV", 3}, {u"", 0}}}, u"1.2108", u"1.2109", u"Error updating planes titles!\r\n"},
};

// The update of one label row. The column it names comes from the project's
// data, so it must be a plain name; the text is framed with its apostrophes
// doubled.
bool UpdateLabel(Query& update, const LabelKind& kind, const Text& prefix, Query& select, Text& error) {
    Text column = select.GetFieldText(1);
    if (column.IsEmpty() || !IsSafeIdentifier(column)) {
        error = u"Invalid column name: " + column;
        return false;
    }
    Text sql = u"Update " + prefix + Text(kind.table) + u" Set " + column + u"='" +
               DoubleApostrophes(select.GetFieldText(0)) + u"' Where ";
    bool first = true;
    for (const auto& [key, selectColumn] : kind.keys) {
        if (key.empty()) continue;
        // The keys are the label row's numbers; anything else goes in framed.
        if (!first) sql += u" And ";
        sql += Text(key) + u"=" + SqlNumberOrText(select.GetFieldText(selectColumn));
        first = false;
    }
    if (update.Execute(sql)) return true;
    error = update.lastError;
    return false;
}

// Copies every label of the language into one project's tables.
bool CopyLabels(Query& select, Query& update, const Text& prefix, const Text& language, LanguageSwitchFailure& failure) {
    for (const LabelKind& kind : kLabelKinds) {
        Text sql = u"Select LBLVAL, LBLFLD, " + Text(kind.selectList) + u" From " + prefix + u"MFLBL Where LBLIDL=" +
                   language + Text(kind.condition);
        if (!select.Execute(sql)) {
            failure = {-415, u"Error reading database language labels!\r\n" + select.lastError, Text(kind.readErrorId)};
            return false;
        }
        for (bool row = select.MoveFirst(); row && !select.IsEof(); row = select.MoveNext()) {
            Text error;
            if (!UpdateLabel(update, kind, prefix, select, error)) {
                failure = {-103, Text(kind.updateMessage) + error, Text(kind.updateErrorId)};
                return false;
            }
        }
    }
    return true;
}

}  // namespace

bool SwitchLanguage(ApplicationState& app, int number, LanguageSwitchFailure& failure) {
    Text language = IntText(number);

    Query select(app.ProjectConnection.get());
    Query update(app.ProjectConnection.get());
    if (!select.BeginTransaction(kSavepoint)) {
        failure = {-105, u"Error initializing transaction!\r\n" + select.lastError, u"1.918"};
        return false;
    }
    bool copied = CopyLabels(select, update, Text(), language, failure);
    int start = 0;
    while (copied) {
        int end = app.SubProjectAliases.Find(u';', start);
        Text alias = end < 0 ? app.SubProjectAliases.Mid(start) : app.SubProjectAliases.Mid(start, end - start);
        if (alias.IsEmpty()) break;
        if (!IsSafeIdentifier(alias)) {
            failure = {-415, u"Error reading database language labels!\r\nInvalid project alias: " + alias, u"1.919"};
            copied = false;
            break;
        }
        copied = CopyLabels(select, update, alias + u".", language, failure);
        if (end < 0) break;
        start = end + 1;
    }
    if (copied && !WriteTerminalParameter(update, u"DEF_LANG", language, false)) {
        failure = {-103, u"Error updating default language ID!\r\n" + update.lastError, u"1.927"};
        copied = false;
    }
    if (!copied) {
        select.RollbackTransaction(kSavepoint);
        return false;
    }
    if (!select.CommitTransaction(kSavepoint)) {
        failure = {-106, u"Error commiting transaction!\r\n" + select.lastError, u"1.928"};
        return false;
    }
    if (!select.CommitExclusiveTransaction()) {
        failure = {-106, u"Error commiting transaction!\r\n" + select.lastError, u"1.929"};
        return false;
    }
    if (!select.BeginExclusiveTransaction()) {
        failure = {-105, u"Error initializing exclusive transaction on project database!\r\n" + select.lastError,
                   u"1.930"};
        return false;
    }
    app.DefaultLanguage = number;
    return true;
}

}  // namespace wc
