// Reading the items of a combo box or list: possible answers, table or SQL
// rows, and the copy from the previous looper row.
#include "controls/list_source.h"

#include <array>
#include <memory>
#include <string_view>

#include "data/data_source.h"
#include "data/query.h"
#include "data/sql_text.h"
#include "forms/control_collection.h"
#include "forms/control_families.h"
#include "forms/form_dialog.h"
#include "forms/page_row.h"
#include "foundation/numbers.h"
#include "interpreter/actions.h"
#include "interpreter/expression.h"
#include "interpreter/sql_expansion.h"
#include "shell/application_state.h"

namespace wc {

namespace {

// Filters that begin with one of these are a clause of their own, not a
// condition.
constexpr std::array<std::u16string_view, 4> kClauseStarts = {u"ORDER BY", u"GROUP BY", u"ORDER  BY", u"GROUP  BY"};

Text AnswersStatement(const CMyFormDlg& form, int controlId) {
    return u"Select PGRRSP, PGRSCR, PGRPOS From " + form.TablePrefix() + u"MFPGR Where PGRIDJ = " + form.PageId() +
           u" And PGRIDC = " + IntText(controlId) + u" Order By PGRPOS";
}

// The answers of the control, in PGRPOS order.
Text ReadAnswers(CMyFormDlg& form, int controlId, ListItems& answers) {
    Query query(form.App().ProjectConnection.get());
    if (!query.Execute(AnswersStatement(form, controlId))) return kAnswersReadFailed + query.lastError;
    for (bool more = query.MoveFirst(); more && !query.IsEof(); more = query.MoveNext()) {
        answers.keys.push_back(query.GetFieldText(0));
        answers.texts.push_back(query.GetFieldText(1));
    }
    return Text();
}

// The statement of a table or SQL source on an opened data source. The
// expressions are evaluated in a context of the fill's own, under the form's
// table prefix, so VAR( on a sub-project's page reads that project's store.
Text SourceStatement(CMyFormDlg& form, const ListSourceSettings& settings, const DataSource& source) {
    std::unique_ptr<EventContext> context = MakeEventContext(form);
    if (settings.sourceKind == 3) return EvaluateText(form, settings.sqlText.view(), context.get());
    const DataSourceProfile& profile = source.profile;
    Text sql = TableSourceSelect(settings, profile.tablePrefix, profile.quoteIdentifiers, profile.noLock);
    if (settings.formatVersion == u"2.4") {
        Text order = ExpandSqlText(form, settings.order, &sql, profile.quoteIdentifiers, profile.noLock,
                                   profile.tablePrefix, context.get());
        Text filter = ExpandSqlText(form, settings.filter, &sql, profile.quoteIdentifiers, profile.noLock,
                                    profile.tablePrefix, context.get());
        AppendExpandedFilterAndOrder(sql, filter, order);
        return sql;
    }
    Text filter = EvaluateText(form, settings.filter.view(), context.get());
    if (!filter.IsEmpty()) sql += u" Where " + filter;
    Text order = EvaluateText(form, settings.order.view(), context.get());
    if (!order.IsEmpty()) sql += u" Order By " + order;
    return sql;
}

// The rows of a table or SQL source: the first column is the display text,
// the second the key when the statement names one.
Text ReadQueryRows(CMyFormDlg& form, const ListSourceSettings& settings, ListItems& rows) {
    DataSource source(form.App());
    bool opened = settings.sourceKind == 2
                      ? source.Open(form.TablePrefix(), Text(), settings.table, true)
                      : source.Open(settings.databasePrefix, settings.databaseProfile, Text(), true);
    if (!opened) return source.errorText;
    if (!source.Execute(SourceStatement(form, settings, source))) {
        Text error = settings.fillFailedText + source.errorText;
        source.Close();
        return error;
    }
    bool keyColumn = settings.sourceKind == 3 || !settings.keyColumn.IsEmpty();
    for (bool more = source.MoveFirst(); more && !source.IsEof(); more = source.MoveNext()) {
        Text display = source.GetFieldText(0);
        rows.keys.push_back(keyColumn ? source.GetFieldText(1) : display);
        rows.texts.push_back(std::move(display));
    }
    source.Close();
    return Text();
}

void Append(ListItems& to, ListItems& from) {
    for (std::size_t i = 0; i < from.keys.size(); ++i) {
        to.keys.push_back(std::move(from.keys[i]));
        to.texts.push_back(std::move(from.texts[i]));
    }
}

}  // namespace

Text TableSourceSelect(const ListSourceSettings& settings, const Text& tablePrefix, bool quote, bool noLock) {
    Text sql(u"Select ");
    sql += quote ? QuotedIdentifier(settings.textColumn) : settings.textColumn;
    if (!settings.keyColumn.IsEmpty()) sql += u", " + (quote ? QuotedIdentifier(settings.keyColumn) : settings.keyColumn);
    sql += u" From " + tablePrefix + (quote ? QuotedIdentifier(settings.table) : settings.table);
    if (noLock) sql += u" (nolock)";
    return sql;
}

void AppendExpandedFilterAndOrder(Text& sql, Text filter, Text order) {
    if (!filter.IsEmpty()) {
        filter.TrimLeft();
        bool clause = false;
        for (std::u16string_view start : kClauseStarts) {
            if (filter.view().substr(0, start.size()) == start) clause = true;
        }
        sql += (clause ? u" " : u" Where ") + filter;
    }
    if (!order.IsEmpty()) {
        order.TrimLeft();
        sql += u" Order By " + order;
    }
}

bool CopyItemsFromPreviousRow(ControlInterface& control, ListItems& items) {
    if (!control.refreshOptionB || !control.collection || !control.collection->looper) return false;
    auto* looper = control.collection->looper->As<LooperControl>();
    if (!looper) return false;
    int row = looper->CurrentRowIndex();
    if (row < 1) return false;
    ControlCollection* previous = looper->RowControls(row - 1);
    if (!previous) return false;
    for (ControlInterface* other : previous->OfType(control.controlType)) {
        if (other->id != control.id) continue;
        auto* source = dynamic_cast<ListSourceControl*>(other);
        if (!source) return false;
        items = source->CurrentItems();
        return true;
    }
    return false;
}

Text ListTablePrefix(const CMyFormDlg& form, const PageControlRow& row) {
    const Text& database = row.Get(PGDDBP);
    if (database.IsEmpty()) return form.TablePrefix();
    if (database == form.AppState().MainProjectName) return Text();
    return database + u".";
}

Text ReadListItems(ControlInterface& control, const ListSourceSettings& settings, ListItems& items) {
    items = {};
    if (CopyItemsFromPreviousRow(control, items)) return Text();
    if (!control.form) return Text();
    CMyFormDlg& form = *control.form;
    bool withAnswers = settings.answersMode == 2 || settings.answersMode == 3;
    ListItems answers;
    if (withAnswers) {
        Text error = ReadAnswers(form, control.id, answers);
        if (!error.IsEmpty()) return error;
    }
    // Answers that come first are in the list before the query runs: a
    // failing query leaves them there.
    if (settings.answersMode == 2) Append(items, answers);
    if (settings.sourceKind == 2 || settings.sourceKind == 3) {
        ListItems rows;
        Text error = ReadQueryRows(form, settings, rows);
        if (!error.IsEmpty()) return error;
        Append(items, rows);
    }
    if (settings.answersMode == 3) Append(items, answers);
    return Text();
}

}  // namespace wc
