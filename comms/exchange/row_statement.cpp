// The INSERT of one imported row, as text and, on a local database, with
// bound values.
#include "comms/exchange/row_statement.h"

#include "comms/exchange/structure_definition.h"
#include "data/data_source.h"
#include "data/sql_text.h"
#include "foundation/date_time_patterns.h"
#include "interpreter/action_call_reader.h"

namespace wc {

namespace {

// Quoting codes 2 and 3 write the value bare; every other code, 0 included, puts it between
// apostrophes.
bool Unquoted(int quoting) { return quoting == 2 || quoting == 3; }

}  // namespace

Text ParseByType(int type, const Text& value, const Text& pattern) {
    // Without a pattern even a date, time or date-and-time value passes through as the file wrote
    // it.
    if (pattern.IsEmpty()) return value;
    switch (type) {
        case 3: return ParseDate(value, pattern);
        case 4: return ParseTime(value, pattern);
        case 5: return ParseDateTime(value, pattern);
        default: return value;
    }
}

// Numbers return early and unknown types return unchanged, so only text and the date types reach
// the maxLength cut. For example, text " abcd " with trim on and maxLength 2 becomes "ab".
Text ConvertRowValue(const Text& value, const ColumnSettings& settings, bool trim, const Text& decimalSeparator) {
    Text converted = value;
    switch (settings.valueType) {
        case 1:
            if (trim) converted.Trim();
            break;
        case 2:
            // An empty number is written as 0, so an unquoted column still gets a value between
            // its commas.
            if (converted.IsEmpty()) return Text(u"0");
            // Every separator becomes ".", so with separator "," the text "12,5" becomes "12.5".
            if (!decimalSeparator.IsEmpty()) converted.Replace(decimalSeparator.view(), u".");
            return converted;
        case 3:
        case 4:
        case 5:
            converted = ParseByType(settings.valueType, converted, settings.pattern);
            break;
        default:
            return converted;
    }
    if (settings.maxLength > 0) converted = converted.Left(settings.maxLength);
    return converted;
}

RowStatement::RowStatement(DataSource& source, RowSettings settings, Text stopId, Text logId)
    : source_(source), settings_(std::move(settings)), stopId_(std::move(stopId)), logId_(std::move(logId)) {
    local_ = source_.profile.local;
    // Local databases with any profile type but 3 get the extra M_SYN column, filled with 'N' in
    // both the text and the bound form.
    syncColumn_ = local_ && source_.profile.profileType != 3;
}

void RowStatement::Begin() {
    // Clearing the lists also drops the last row's refusal, so Begin must come before each row's
    // Add calls.
    row_ = RowLists{};
    // A table-less record keeps empty lists, so its Add calls collect bare "name," and "value,"
    // pieces for Finish to hand to the parent.
    if (settings_.table.IsEmpty()) return;
    Text head = local_ && settings_.insertOrReplace ? Text(u"Insert Or Replace Into ") : Text(u"Insert Into ");
    head += source_.profile.tablePrefix;
    head += settings_.quoteIdentifiers ? u"\"" + settings_.table + u"\"" : settings_.table;
    row_.columns = head + (syncColumn_ ? u"(M_SYN," : u"(");
    row_.values = syncColumn_ ? Text(u"Values('N',") : Text(u"Values(");
    // The refusal is stored rather than returned, so Add calls still collect; Run reports it in
    // place of executing.
    if (!IsUsableName(settings_.table)) row_.refusal = u"Invalid table name: " + settings_.table;
}

void RowStatement::Add(const Text& column, const Text& value, const ColumnSettings& settings) {
    Text converted = ConvertRowValue(value, settings, settings_.trim, settings_.decimalSeparator);
    Text written = DoubleApostrophes(converted);
    // Only the first refusal is kept, so the report names the first bad name or value.
    if (!IsUsableName(column) && row_.refusal.IsEmpty()) row_.refusal = u"Invalid column name: " + column;
    row_.columns += settings_.quoteIdentifiers ? u"\"" + column + u"\"," : column + u",";
    if (Unquoted(settings.quoting)) {
        bool number = IsSqlNumber(converted);
        // Written without apostrophes a value is SQL; a remote database gets
        // it only when it is a number.
        if (!number && !local_ && row_.refusal.IsEmpty()) row_.refusal = u"Value is not a number: " + converted;
        row_.values += written + u",";
        // The bound value carries the number flag, so a bare value that is not a number is bound
        // as text.
        row_.bound.push_back(BoundValue{converted, number});
    } else {
        row_.values += u"'" + written + u"',";
        row_.bound.push_back(BoundValue{converted, false});
    }
}

bool RowStatement::Run(Text& failure) {
    if (!row_.refusal.IsEmpty()) {
        failure = row_.refusal;
        return false;
    }
    bool ran = false;
    if (local_) {
        Text values = syncColumn_ ? Text(u"Values('N',") : Text(u"Values(");
        for (std::size_t i = 0; i < row_.bound.size(); ++i) values += u"?,";
        // Only the columns are reused; each dropped last comma is replaced by ")". Example:
        // columns "Insert Into T(M_SYN,A," and one bound value give "Insert Into T(M_SYN,A)
        // Values('N',?)".
        Text sql = row_.columns.Left(row_.columns.GetLength() - 1) + u") " + values.Left(values.GetLength() - 1) + u")";
        ran = source_.ExecuteBound(sql, row_.bound);
    } else {
        // Finish sets lastStatement_ before calling Run, so the remote form runs the text built
        // for this row.
        ran = source_.Execute(lastStatement_);
    }
    if (!ran) failure = source_.errorText;
    return ran;
}

bool RowStatement::Finish(ActionCallReader& action, RowLists* parent) {
    if (settings_.table.IsEmpty()) {
        if (parent) {
            parent->columns += row_.columns;
            parent->values += row_.values;
            parent->bound.insert(parent->bound.end(), row_.bound.begin(), row_.bound.end());
            // The parent's own refusal, when it has one, wins over this row's.
            if (parent->refusal.IsEmpty()) parent->refusal = row_.refusal;
        }
        return true;
    }
    lastStatement_ = row_.columns.Left(row_.columns.GetLength() - 1) + u") " +
                     row_.values.Left(row_.values.GetLength() - 1) + u")";
    Text failure;
    if (Run(failure)) return true;
    Text message = u"Error inserting record into database!\r\n" + failure + u"\r\n" + lastStatement_;
    if (settings_.stopAtFailure) {
        action.Fail(-103, message, stopId_);
        return false;
    }
    // The failure is only logged, and true keeps the import going; EndRun reports the whole log
    // under logId_.
    log_ += message + u"\r\n\r\n";
    return true;
}

bool RowStatement::EndRun(ActionCallReader& action) const {
    if (!log_.IsEmpty()) {
        action.Fail(-103, log_, logId_);
        return false;
    }
    action.Succeed();
    return true;
}

}  // namespace wc
