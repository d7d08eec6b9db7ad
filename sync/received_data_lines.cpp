// The reader of received data lines: record start 0x02, the operation letter,
// 0x08, the table name, the values separated by 0x08, record end 0x03.
#include "sync/received_data_lines.h"

#include <memory>
#include <string>
#include <vector>

#include "data/bound_statement.h"
#include "data/query.h"
#include "data/sql_text.h"
#include "foundation/date_time_patterns.h"
#include "foundation/numbers.h"
#include "foundation/system_services.h"
#include "foundation/text_file_reader.h"
#include "platform/message_box.h"
#include "sync/transfer_context.h"

namespace wc {

namespace {

constexpr char16_t kSavepoint[] = u"_ZW_LeFichSinc2_WZ_";
constexpr char16_t kFieldSeparator = TransferContext::kFieldSeparator;
constexpr char16_t kRecordStart = TransferContext::kRecordStart;
constexpr char16_t kRecordEnd = TransferContext::kRecordEnd;

void Message(const Text& text) { ShowMessageBox(text, u"WClient", kMbOk); }

// Each character reduced to its low byte, the bytes read as UTF-8.
Text DecodeField(const std::u16string& raw) {
    std::string bytes(raw.size(), '\0');
    for (std::size_t i = 0; i < raw.size(); ++i) bytes[i] = static_cast<char>(raw[i] & 0xFF);
    return Text::FromUtf8(bytes);
}

enum class Kind { Text, Date, Time, DateTime, Number };

Kind KindOf(int type) {
    switch (type) {
    case 1: return Kind::Text;
    case 4: return Kind::Date;
    case 5: return Kind::Time;
    case 6: return Kind::DateTime;
    default: return Kind::Number;
    }
}

// The columns of the last insert line's table and its two statements.
struct ColumnCache {
    Text table;
    std::vector<Text> columns;  // M_SYN last
    std::vector<Kind> kinds;
    std::vector<Text> masks;
    std::vector<int> keys;      // positions of the primary-key columns
    std::unique_ptr<BoundStatement> insert;
    std::unique_ptr<BoundStatement> unsentLocal;
};

class Applier {
public:
    Applier(TransferContext& context, DatabaseConnection* definition, DatabaseConnection* data,
            const std::function<bool()>& exitPressed)
        : context_(context), definition_(definition), data_(data), exitPressed_(exitPressed) {}

    int Run();

private:
    enum class Step { Next, End, Fatal, Cancel };

    Step Record();
    Step InsertLine(const Text& table, char16_t terminator);
    void ClearLine(const Text& table, char16_t terminator);
    bool LoadColumns(const Text& table);
    // The MFTAB spelling of a received table name; "" when it is no table of
    // the project.
    Text ProjectTable(const Text& table);
    Step Fatal(const Text& text, const Text& logText) {
        fatalText_ = text;
        fatalLog_ = logText;
        return Step::Fatal;
    }
    Step Fatal(const Text& text) { return Fatal(text, text); }
    void Skipped(const Text& log, const Text& row) {
        context_.AppendToSyncLog(log);
        context_.ProgressRow(row);
        context_.errorFlag = 1;
    }

    TransferContext& context_;
    DatabaseConnection* definition_;
    DatabaseConnection* data_;
    const std::function<bool()>& exitPressed_;
    TextFileReader reader_{10000};
    ColumnCache cache_;
    int recordNumber_ = 0;
    int updates_ = 0;
    Text endText_;
    Text fatalText_;
    Text fatalLog_;
};

int Applier::Run() {
    if (!reader_.Open(context_.paths.receivedDataFile)) return 1;
    context_.ProgressRow(u"Integrating second synchronization file ...");
    Query transaction(data_);
    if (!transaction.BeginTransaction(kSavepoint)) {
        Message(u"Error in begin transaction!\r\n" + transaction.lastError);
        reader_.Close();
        return 0;
    }
    context_.linesSinceUpdate = 0;
    Step step;
    while ((step = Record()) == Step::Next) {
    }
    if (step == Step::Fatal) {
        Message(fatalText_);
        context_.AppendToSyncLog(fatalLog_);
        reader_.Close();
        context_.ProgressRow(fatalText_);
        cache_ = ColumnCache();
        transaction.RollbackTransaction(kSavepoint);
        return 0;
    }
    if (step == Step::Cancel) {
        Message(u"Data importation canceled!");
        endText_ = u"File successfully integrated ";
    }
    reader_.Close();
    context_.ProgressRow(endText_);
    // The prepared statements end before the savepoint is released.
    cache_ = ColumnCache();
    if (!transaction.CommitTransaction(kSavepoint)) {
        Message(u"Error in commit transaction!\r\n" + transaction.lastError);
        return 0;
    }
    return 1;
}

Applier::Step Applier::Record() {
    ++context_.linesSinceUpdate;
    ++recordNumber_;
    if (context_.linesSinceUpdate % 5 == 0 && exitPressed_ && exitPressed_()) return Step::Cancel;
    if (context_.linesSinceUpdate >= 50) {
        ResetIdleTimer();
        context_.linesSinceUpdate = 0;
        if (++updates_ % 2 == 0) context_.ProgressRow(IntText(recordNumber_) + u" ...");
    }
    char16_t c;
    if (!reader_.ReadWideChar(c)) {
        endText_ = u"File successfully integrated ";
        return Step::End;
    }
    while (c != kRecordStart) {
        if (!reader_.ReadWideChar(c)) {
            endText_ = u"File successfully read";
            return Step::End;
        }
    }
    char16_t operation;
    if (!reader_.ReadWideChar(operation)) return Fatal(u"Error reading file. Unable to read operation.");
    const Text badSeparator = u"Error reading file. Unable to read separator between the operation and the table name.";
    if (!reader_.ReadWideChar(c)) return Fatal(badSeparator);
    if (c != kFieldSeparator) {
        context_.AppendToSyncLog(badSeparator);
        context_.ProgressRow(badSeparator);
        context_.errorFlag = 1;
        return Step::Next;
    }
    std::u16string raw;
    if (!reader_.ReadWideChar(c)) return Fatal(u"Error reading file. Unable to read name of the table.");
    raw += c;
    char16_t terminator;
    for (;;) {
        if (!reader_.ReadWideChar(terminator)) {
            return Fatal(u"Error reading file. Unable to finish reading name of the table.");
        }
        if (terminator == kFieldSeparator || terminator == kRecordEnd) break;
        raw += terminator;
    }
    const Text table = DecodeField(raw);
    switch (operation) {
    case u'A':
    case u'a': return InsertLine(table, terminator);
    case u'K':
    case u'k': ClearLine(table, terminator); return Step::Next;
    default: return Step::Next;
    }
}

Text Applier::ProjectTable(const Text& table) {
    BoundStatement lookup(definition_, u"Select TABTAB From MFTAB Where TABTAB = ? COLLATE NOCASE");
    auto rows = lookup.ReadRows({table});
    if (rows.empty() || !IsSafeIdentifier(rows[0][0])) return Text();
    return rows[0][0];
}

bool Applier::LoadColumns(const Text& table) {
    cache_ = ColumnCache();
    BoundStatement query(definition_,
                         u"Select TBCTYP, TBCCOL, TBCKEY, TBCORD, TBCMSK From MFTBC, MFTAB Where TABTAB = ? COLLATE "
                         u"NOCASE And TBCIDO = TABIDO And TBCTPD=1 Order By TBCORD Asc");
    bool failed = false;
    auto rows = query.ReadRows({table}, &failed);
    if (!query.IsReady() || failed) return false;
    cache_.table = table;
    for (const auto& row : rows) {
        if (TextToInt(row[2]) == 1) cache_.keys.push_back(static_cast<int>(cache_.columns.size()));
        cache_.kinds.push_back(KindOf(TextToInt(row[0])));
        cache_.columns.push_back(row[1]);
        cache_.masks.push_back(row[4]);
    }
    cache_.columns.push_back(u"M_SYN");
    return true;
}

Applier::Step Applier::InsertLine(const Text& receivedTable, char16_t terminator) {
    if (!cache_.table.IsEmpty() && cache_.table.EqualsNoCase(receivedTable.view())) {
        // The columns of this table are cached.
    } else {
        Text table = ProjectTable(receivedTable);
        if (!table.IsEmpty() && !LoadColumns(table)) {
            const Text text = u"Error reading the fields from the table " + table;
            return Fatal(text, text + u"\r\n");
        }
        if (table.IsEmpty()) cache_ = ColumnCache();
    }
    const int count = static_cast<int>(cache_.kinds.size());
    if (cache_.table.IsEmpty() || count == 0) {
        // The rest of the line is passed over on the way to the next record.
        Skipped(u"Error inserting record in " + receivedTable + u": not a table of the project\r\n",
                u"Error inserting record in " + receivedTable);
        return Step::Next;
    }
    std::vector<Text> values;
    values.reserve(count + 1);
    std::u16string raw;
    char16_t c = terminator;
    for (int i = 0; i < count; ++i) {
        if (c == kRecordEnd) return Fatal(u"Error reading file. Unable to read the values of the fields!");
        raw.clear();
        for (;;) {
            if (!reader_.ReadWideChar(c)) return Fatal(u"Error reading file. Unable to read the values of the fields!");
            if (c == kFieldSeparator || c == kRecordEnd) break;
            raw += c;
        }
        values.push_back(DecodeField(raw));
    }
    for (int i = 0; i < count; ++i) {
        Text& value = values[i];
        switch (cache_.kinds[i]) {
        case Kind::Text: break;
        case Kind::Date: value = ParseDate(value, cache_.masks[i]); break;
        case Kind::Time: value = ParseTime(value, cache_.masks[i]); break;
        case Kind::DateTime: value = ParseDateTime(value, cache_.masks[i]); break;
        case Kind::Number:
            if (value.IsEmpty()) value = u"0";
            else if (value.GetAt(0) == u'.') value = u"0" + value;
            break;
        }
    }
    if (!cache_.keys.empty()) {
        if (!cache_.unsentLocal) {
            Text where;
            for (int key : cache_.keys) {
                where += (where.IsEmpty() ? u" Where " : u" And ") + QuotedIdentifier(cache_.columns[key]) + u" = ?";
            }
            cache_.unsentLocal = std::make_unique<BoundStatement>(
                data_, u"Select 1 From " + QuotedIdentifier(cache_.table) + where + u" And M_SYN = 'N'");
        }
        std::vector<Text> keyValues;
        for (int key : cache_.keys) keyValues.push_back(values[key]);
        if (cache_.unsentLocal->HasRow(keyValues)) {
            Text keyText;
            for (const Text& keyValue : keyValues) keyText += (keyText.IsEmpty() ? u"" : u", ") + keyValue;
            Skipped(u"Conflict in " + cache_.table + u": local change of (" + keyText +
                        u") not yet sent, received record not applied\r\n",
                    u"Conflict in " + cache_.table);
            return Step::Next;
        }
    }
    values.push_back(u"Y");
    if (!cache_.insert) {
        Text sql = InsertOrReplaceSql(cache_.table, cache_.columns);
        cache_.insert = std::make_unique<BoundStatement>(data_, sql.IsEmpty() ? Text(u"-") : sql);
    }
    if (!cache_.insert->Run(values)) {
        Text valuesText;
        for (const Text& value : values) valuesText += (valuesText.IsEmpty() ? u"(" : u", ") + value;
        Skipped(u"Error inserting record in " + cache_.table + u":" + valuesText + u")\r\n",
                u"Error inserting record in " + cache_.table);
    }
    return Step::Next;
}

void Applier::ClearLine(const Text& receivedTable, char16_t terminator) {
    if (terminator != kRecordEnd) {
        context_.ProgressRow(u"Error ...");
        Message(u"Unable to find the character of the end of the line.");
        return;
    }
    Text table = ProjectTable(receivedTable);
    if (table.IsEmpty()) {
        Skipped(u"Error deleting records of " + receivedTable + u": not a table of the project\r\n",
                u"Error deleting records of " + receivedTable);
        return;
    }
    cache_.unsentLocal.reset();
    cache_.insert.reset();
    BoundStatement kept(data_, u"Select count(*) From " + QuotedIdentifier(table) + u" Where M_SYN = 'N'");
    auto rows = kept.ReadRows({});
    int keptRows = rows.empty() ? 0 : TextToInt(rows[0][0]);
    BoundStatement clear(data_, u"Delete From " + QuotedIdentifier(table) + u" Where M_SYN IS NOT 'N'");
    clear.Run({});
    if (keptRows > 0) {
        Skipped(u"Conflict in " + table + u": " + IntText(keptRows) +
                    u" local changes not yet sent kept when clearing the table\r\n",
                u"Conflict in " + table);
    }
}

}  // namespace

int ApplySyncFileLines(TransferContext& context, DatabaseConnection* definition, DatabaseConnection* data,
                       const std::function<bool()>& exitPressed) {
    Applier applier(context, definition, data, exitPressed);
    return applier.Run();
}

}  // namespace wc
