// Querying the table slots of a page. The slot's SELECT text names the bound
// columns in control order; the filter and order are the designer's: SQL
// texts with references under the marker "2.4", expressions otherwise. The
// expansion may join further tables to the FROM list of the working copy.
#include "forms/table_slots.h"

#include <string_view>

#include "data/attached_databases.h"
#include "data/data_source.h"
#include "data/query.h"
#include "data/remote_database_pool.h"
#include "data/result_table.h"
#include "forms/form_dialog.h"
#include "interpreter/expression.h"
#include "interpreter/sql_expansion.h"

namespace wc {

namespace {

// A filter that starts with ORDER BY or GROUP BY (one or two blanks between
// the words) would leave " Where " without a condition.
bool StartsWithOrderOrGroup(const Text& filter) {
    Text upper = filter;
    upper.TrimLeft();
    upper.MakeUpper();
    for (std::u16string_view head : {u"ORDER BY", u"GROUP BY", u"ORDER  BY", u"GROUP  BY"}) {
        if (upper.Left(static_cast<int>(head.size())) == Text(head)) return true;
    }
    return false;
}

void SetRecordCount(const ActionCall& call, int rows) {
    if (call.context && call.context->recordCount) *call.context->recordCount = rows;
}

void Fail(const ActionCall& call, int code, const Text& message, const char16_t* errorId) {
    ActionError::Set(call.Error(), code, message, Text(errorId), call.actionId);
}

// The working copy of the statement with the slot's filter and order.
Text BuildSlotStatement(CMyFormDlg& form, const ActionCall& call, TableSlot& slot) {
    Text statement = slot.selectText;
    if (slot.filterMarker == TableSlot::kSqlMarker) {
        slot.expandedFilter =
            ExpandSqlText(form, slot.filter, &statement, slot.quoteNames, slot.noLock, slot.prefix, call.context);
        slot.expandedOrder =
            ExpandSqlText(form, slot.order, &statement, slot.quoteNames, slot.noLock, slot.prefix, call.context);
        if (StartsWithOrderOrGroup(slot.expandedFilter)) slot.expandedFilter = u" 1=1 " + slot.expandedFilter;
    } else {
        SqlBuildContext filterSql{&statement, slot.quoteNames, slot.noLock, Text()};
        slot.expandedFilter = EvaluateText(form, slot.filter.view(), nullptr, 1, ExpressionKind::Text, filterSql);
        SqlBuildContext orderSql{nullptr, true, false, Text()};
        slot.expandedOrder = EvaluateText(form, slot.order.view(), nullptr, 1, ExpressionKind::Text, orderSql);
    }
    if (!slot.expandedFilter.IsEmpty()) statement += u" Where " + slot.expandedFilter;
    if (!slot.expandedOrder.IsEmpty()) statement += u" Order By " + slot.expandedOrder;
    return statement;
}

bool QueryLocal(CMyFormDlg& form, const ActionCall& call, TableSlot& slot, const Text& statement) {
    ApplicationState& app = form.App();
    const DataSourceProfile& profile = slot.profile;
    if (profile.profileType == 3 && !app.IsInList(profile.databaseName)) {
        Text error = AttachDatabase(app, profile.databaseName, profile.filePath, profile.password);
        if (!error.IsEmpty()) {
            Fail(call, -101, u"Error executing query on table! Unable to connect to SQLite database!\r\n" + error,
                 u"1.1177");
            return false;
        }
    }
    slot.result->Clear();
    slot.queried = false;
    Query query(app.DataConnection.get());
    if (!query.Execute(statement)) {
        Fail(call, -103, u"Error executing query on table!\r\n" + query.lastError + u"\r\n" + statement, u"1.1178");
        return false;
    }
    SetRecordCount(call, query.RowCount());
    slot.result->TakeLocal(query);
    slot.queried = true;
    return true;
}

bool QueryRemote(CMyFormDlg& form, const ActionCall& call, TableSlot& slot, const Text& statement) {
    ApplicationState& app = form.App();
    slot.result->Clear();
    slot.result->remoteRows = true;
    slot.queried = false;
    constexpr char16_t kUnreachable[] = u"Error executing query on table! Unable to connect to remote database!\r\n";
    if (!app.RemoteDatabasePool) {
        Fail(call, -201, kUnreachable + Text(u"The server link is not available!"), u"1.1179");
        return false;
    }
    RemoteDatabasePool& pool = *app.RemoteDatabasePool;
    int handle = -1;
    Text error;
    if (pool.OpenDatabase(&handle, RemoteParametersOf(slot.profile, app), &error) != 0) {
        Fail(call, -201, kUnreachable + error, u"1.1179");
        return false;
    }
    int answer = pool.ExecuteSql(handle, statement);
    if (answer != 0) {
        pool.GetLastError(handle, &error);
        pool.ReleaseSlot(handle);
        if (answer < 0) {
            Fail(call, -201, u"Error connecting to remote database!\r\n" + error + u"\r\n" + statement, u"1.1587");
        } else {
            Fail(call, -202,
                 u"Error executing query on table! Error executing an SQL query in a remote database!\r\n" + error +
                     u"\r\n" + statement,
                 u"1.1180");
        }
        return false;
    }
    SetRecordCount(call, pool.GetRowCount(handle));
    int columns = pool.GetFieldCount(handle);
    slot.result->TakeRemote(pool.TakeResultRows(handle), columns);
    slot.queried = true;
    pool.ReleaseSlot(handle);
    return true;
}

}  // namespace

Text TableNameOfSlotParameter(const Text& parameter) {
    // "TBL(" in any letter case; read on every row action, so without the
    // temporary texts of a general extraction.
    std::u16string_view text = parameter.view();
    auto lower = [](char16_t unit) { return unit >= u'A' && unit <= u'Z' ? static_cast<char16_t>(unit + 32) : unit; };
    if (text.size() < 5 || lower(text[0]) != u't' || lower(text[1]) != u'b' || lower(text[2]) != u'l' ||
        text[3] != u'(' || text.back() != u')') {
        return Text();
    }
    return Text(text.substr(4, text.size() - 5));
}

int FindTableSlot(CMyFormDlg& form, const Text& tableName) {
    if (tableName.IsEmpty()) return -1;
    std::vector<TableSlot>& slots = form.TableSlots();
    for (std::size_t i = 0; i < slots.size(); ++i) {
        if (slots[i].tableName.CompareNoCase(tableName) == 0) return static_cast<int>(i);
    }
    return -1;
}

bool QueryTable(CMyFormDlg& form, const ActionCall& call, int slotIndex) {
    TableSlot& slot = form.TableSlots().at(static_cast<std::size_t>(slotIndex));
    Text statement = BuildSlotStatement(form, call, slot);
    return slot.remote ? QueryRemote(form, call, slot, statement) : QueryLocal(form, call, slot, statement);
}

bool RequeryTableKeepingRow(CMyFormDlg& form, const ActionCall& call, const Text& tableName) {
    // Asked after every row write; most pages that write rows show none.
    if (form.TableSlots().empty()) return true;
    int index = FindTableSlot(form, tableName);
    if (index < 0) return true;
    ResultTable* result = form.TableSlots()[static_cast<std::size_t>(index)].result.get();
    int row = result->currentRow;
    if (!QueryTable(form, call, index)) return false;
    // The result table lives as long as the slot; QueryTable refills it.
    if (row < 0 || !ResultTable::MoveTo(result, row)) ResultTable::MoveFirst(result);
    return true;
}

}  // namespace wc
