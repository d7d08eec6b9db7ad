// Writing received rows: the column cache, the value conversions, the
// conflict test and the bound statements.
#include "sync/received_rows.h"

#include <string>

#include "data/bound_statement.h"
#include "data/sql_text.h"
#include "foundation/date_time_patterns.h"
#include "foundation/numbers.h"
#include "sync/transfer_context.h"

namespace wc {

// Example: the units 0x00C3 and 0x00A9 give the bytes C3 A9, which read as UTF-8 give "é"; any
// high byte of a unit is dropped.
Text DecodeReceivedField(const std::u16string& raw) {
    std::string bytes(raw.size(), '\0');
    for (std::size_t i = 0; i < raw.size(); ++i) bytes[i] = static_cast<char>(raw[i] & 0xFF);
    return Text::FromUtf8(bytes);
}

ReceivedRows::ReceivedRows(DatabaseConnection* definition, DatabaseConnection* data, const Text& definitionPrefix)
    : definition_(definition), data_(data), definitionPrefix_(definitionPrefix) {}

ReceivedRows::~ReceivedRows() = default;

void ReceivedRows::Release() {
    insert_.reset();
    unsentLocal_.reset();
}

Text ReceivedRows::ProjectTable(const Text& receivedTable) const {
    // The prefix and the MFTAB spelling both go into SQL text, so both must be plain identifiers;
    // the received name itself is only bound as a parameter.
    if (!IsSafeIdentifier(definitionPrefix_)) return Text();
    BoundStatement lookup(definition_,
                          u"Select TABTAB From " + definitionPrefix_ + u"MFTAB Where TABTAB = ? COLLATE NOCASE");
    auto rows = lookup.ReadRows({receivedTable});
    if (rows.empty() || !IsSafeIdentifier(rows[0][0])) return Text();
    return rows[0][0];
}

ReceivedRows::Load ReceivedRows::Prepare(const Text& receivedTable) {
    // The same table, in any case, keeps its columns and prepared statements, so a file of many
    // rows for one table reads the definition once.
    if (!table_.IsEmpty() && table_.EqualsNoCase(receivedTable.view())) return Load::Ok;
    // The statements belong to the previous table and are ended before its column lists are
    // cleared.
    Release();
    table_.Empty();
    columns_.clear();
    kinds_.clear();
    masks_.clear();
    keys_.clear();
    Text table = ProjectTable(receivedTable);
    if (table.IsEmpty()) return Load::UnknownTable;
    // Only columns with TBCTPD=1 are taken, in TBCORD order, so the position of a received value
    // matches its column.
    BoundStatement query(definition_, u"Select TBCTYP, TBCCOL, TBCKEY, TBCORD, TBCMSK From " + definitionPrefix_ +
                                          u"MFTBC, " + definitionPrefix_ +
                                          u"MFTAB Where TABTAB = ? And TBCIDO = TABIDO And TBCTPD=1 Order By "
                                          u"TBCORD Asc");
    bool failed = false;
    auto rows = query.ReadRows({table}, &failed);
    if (!query.IsReady() || failed) return Load::Failed;
    for (const auto& row : rows) {
        // Each column name is later pasted into SQL, so one unusable name fails the whole table.
        if (!IsSafeIdentifier(row[1])) return Load::Failed;
        // The key's index is taken before the column is pushed, so it is this column's position in
        // columns_.
        if (TextToInt(row[2]) == 1) keys_.push_back(static_cast<int>(columns_.size()));
        // Type codes 1, 4, 5 and 6 select text, date, time and date-time; any other code is
        // treated as a number.
        switch (TextToInt(row[0])) {
        case 1: kinds_.push_back(Kind::Text); break;
        case 4: kinds_.push_back(Kind::Date); break;
        case 5: kinds_.push_back(Kind::Time); break;
        case 6: kinds_.push_back(Kind::DateTime); break;
        default: kinds_.push_back(Kind::Number); break;
        }
        columns_.push_back(row[1]);
        masks_.push_back(row[4]);
    }
    // M_SYN is added to columns_ but not to kinds_, so ColumnCount excludes it while Columns
    // includes it.
    columns_.push_back(u"M_SYN");
    table_ = table;
    BoundStatement unsent(data_, u"Select 1 From " + QuotedIdentifier(table_) + u" Where M_SYN = 'N' Limit 1");
    bool unsentFailed = false;
    // A failed probe counts as unsent rows, so the per-row conflict test stays on rather than
    // overwriting rows.
    hasUnsentRows_ = unsent.HasRow(std::vector<Text>(), &unsentFailed) || unsentFailed;
    return Load::Ok;
}

ReceivedRows::Outcome ReceivedRows::Write(std::vector<Text> values, Text* detail) {
    const int count = ColumnCount();
    // Missing trailing values become empty and extra values are dropped.
    values.resize(count);
    for (int i = 0; i < count; ++i) {
        Text& value = values[i];
        switch (kinds_[i]) {
        case Kind::Text: break;
        case Kind::Date: value = ParseDate(value, masks_[i]); break;
        case Kind::Time: value = ParseTime(value, masks_[i]); break;
        case Kind::DateTime: value = ParseDateTime(value, masks_[i]); break;
        case Kind::Number:
            // An empty number becomes "0" and ".5" becomes "0.5".
            if (value.IsEmpty()) value = u"0";
            else if (value.GetAt(0) == u'.') value = u"0" + value;
            break;
        }
    }
    // Without key columns, or with no unsent rows when the table was prepared, every row is
    // written without a conflict test.
    if (!keys_.empty() && hasUnsentRows_) {
        // The lookup is built once per prepared table and is dropped by Release.
        if (!unsentLocal_) {
            Text where;
            for (int key : keys_) where += (where.IsEmpty() ? u" Where " : u" And ") + QuotedIdentifier(columns_[key]) + u" = ?";
            unsentLocal_ = std::make_unique<BoundStatement>(
                data_, u"Select 1 From " + QuotedIdentifier(table_) + where + u" And M_SYN = 'N'");
        }
        std::vector<Text> keyValues;
        for (int key : keys_) keyValues.push_back(values[key]);
        bool failed = false;
        if (unsentLocal_->HasRow(keyValues, &failed)) {
            detail->Empty();
            // The kept row's key values are joined, e.g. "12, A".
            for (const Text& keyValue : keyValues) *detail += (detail->IsEmpty() ? u"" : u", ") + keyValue;
            return Outcome::KeptLocalChange;
        }
        if (failed) {
            *detail = unsentLocal_->lastError;
            return Outcome::Failed;
        }
    }
    // The received row is marked 'Y' in M_SYN, the last column of the insert.
    values.push_back(u"Y");
    if (!insert_) insert_ = std::make_unique<BoundStatement>(data_, InsertOrReplaceSql(table_, columns_));
    if (!insert_->Run(values)) {
        *detail = insert_->lastError;
        return Outcome::Failed;
    }
    return Outcome::Applied;
}

int ReceivedRows::Clear(const Text& receivedTable, Text* error, std::vector<Text>* keptKeys) {
    Text table = ProjectTable(receivedTable);
    if (table.IsEmpty()) {
        *error = u"not a table of the project";
        return -1;
    }
    Release();
    Text keyColumns;
    // Prepare is used here only to learn the key columns; the Release after it ends the statements
    // again, though the table stays current.
    if (Prepare(table) == Load::Ok) {
        for (int key : keys_) keyColumns += (keyColumns.IsEmpty() ? u"" : u", ") + QuotedIdentifier(columns_[key]);
    }
    Release();
    const Text where = u" From " + QuotedIdentifier(table) + u" Where M_SYN = 'N'";
    // The rows marked 'N' are counted before the delete; they are the rows that survive it, and
    // the result reports them.
    BoundStatement count(data_, u"Select count(*)" + where);
    auto counted = count.ReadRows({});
    std::vector<std::vector<Text>> keptRows;
    if (keptKeys && !keyColumns.IsEmpty()) {
        BoundStatement keys(data_, u"Select " + keyColumns + where + u" Order By " + keyColumns);
        keptRows = keys.ReadRows({});
    }
    // IS NOT also matches a NULL M_SYN, so only rows marked exactly 'N' are kept.
    BoundStatement clear(data_, DeleteAllRowsSql(table) + u" Where M_SYN IS NOT 'N'");
    if (!clear.Run(std::vector<Text>())) {
        *error = clear.lastError;
        return -1;
    }
    if (keptKeys) {
        keptKeys->clear();
        for (const std::vector<Text>& row : keptRows) {
            Text key;
            for (const Text& value : row) key += (key.IsEmpty() ? u"" : u", ") + value;
            keptKeys->push_back(key);
        }
    }
    // A count query that returned no row reports 0.
    return counted.empty() ? 0 : TextToInt(counted[0][0]);
}

// Example: "ORDERS", 2 and {"1", "2"} give "Conflict in ORDERS: 2 local changes not yet sent kept
// when clearing the table: (1), (2)" followed by CR LF.
Text KeptOnClearLogLine(const Text& table, int kept, const std::vector<Text>& keys) {
    Text line = u"Conflict in " + table + u": " + IntText(kept) + u" local changes not yet sent kept when clearing the table";
    for (std::size_t i = 0; i < keys.size(); ++i) line += (i == 0 ? u": (" : u", (") + keys[i] + u")";
    return line + u"\r\n";
}

}  // namespace wc
