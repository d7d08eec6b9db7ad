// The reader of received data lines: record start 0x02, the operation letter,
// 0x08, the table name, the values separated by 0x08, record end 0x03.
#include "sync/received_data_lines.h"

#include <string>
#include <vector>

#include "data/query.h"
#include "foundation/system_services.h"
#include "foundation/text_file_reader.h"
#include "platform/message_box.h"
#include "sync/received_rows.h"
#include "sync/transfer_context.h"

namespace wc {

namespace {

// One savepoint name covers the whole file, so begin, rollback and commit must all use it.
constexpr char16_t kSavepoint[] = u"_ZW_LeFichSinc2_WZ_";
constexpr char16_t kFieldSeparator = TransferContext::kFieldSeparator;
constexpr char16_t kRecordStart = TransferContext::kRecordStart;
constexpr char16_t kRecordEnd = TransferContext::kRecordEnd;

void Message(const Text& text) { ShowMessageBox(text, u"WClient", kMbOk); }

// Reads the file one record at a time. Record parses the operation and table and hands off to
// InsertLine or ClearLine. Their Step tells Run whether to go on, and a fatal text is kept until
// Run shows it.
class Applier {
public:
    Applier(TransferContext& context, DatabaseConnection* definition, DatabaseConnection* data,
            const std::function<bool()>& exitPressed)
        : context_(context), definition_(definition), data_(data), exitPressed_(exitPressed) {}

    int Run();

private:
    // Next reads on; End means the input ran out; Fatal rolls everything back; Cancel commits the
    // rows applied so far.
    enum class Step { Next, End, Fatal, Cancel };

    Step Record();
    Step InsertLine(const Text& table, char16_t terminator);
    void ClearLine(const Text& table, char16_t terminator);
    Step Fatal(const Text& text, const Text& logText) {
        fatalText_ = text;
        fatalLog_ = logText;
        return Step::Fatal;
    }
    Step Fatal(const Text& text) { return Fatal(text, text); }
    // A non-fatal problem is logged, shown as a progress row and sets the error flag, and the file
    // goes on.
    void Skipped(const Text& log, const Text& row) {
        context_.AppendToSyncLog(log);
        context_.ProgressRow(row);
        context_.errorFlag = 1;
    }

    TransferContext& context_;
    DatabaseConnection* definition_;
    DatabaseConnection* data_;
    // Held by reference, so it is valid only while ApplySyncFileLines runs, which is the Applier's
    // whole life.
    const std::function<bool()>& exitPressed_;
    TextFileReader reader_{10000};
    // Built from definition_ and data_, which are declared above it and so are already set; moving
    // this member above them would hand over uninitialised pointers.
    ReceivedRows rows_{definition_, data_};
    int recordNumber_ = 0;
    int updates_ = 0;
    Text endText_;
    Text fatalText_;
    Text fatalLog_;
};

int Applier::Run() {
    // A missing file is not a failure: the function returns 1 without opening a savepoint.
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
        // As before the commit, the prepared statements end before the savepoint is rolled back.
        rows_.Release();
        transaction.RollbackTransaction(kSavepoint);
        return 0;
    }
    if (step == Step::Cancel) {
        Message(u"Data importation canceled!");
        // Records applied before the cancel stay and are committed below, with the same end text
        // as a normal finish.
        endText_ = u"File successfully integrated ";
    }
    reader_.Close();
    context_.ProgressRow(endText_);
    // The prepared statements end before the savepoint is released.
    rows_.Release();
    if (!transaction.CommitTransaction(kSavepoint)) {
        Message(u"Error in commit transaction!\r\n" + transaction.lastError);
        return 0;
    }
    return 1;
}

Applier::Step Applier::Record() {
    ++context_.linesSinceUpdate;
    ++recordNumber_;
    // The exit check runs on every 5th record, and the counter resets at 50. For example, it runs
    // at counts 5, 10, …, 50, and then at 5 again.
    if (context_.linesSinceUpdate % 5 == 0 && exitPressed_ && exitPressed_()) return Step::Cancel;
    // The idle timer is reset every 50 records, and every second reset adds a row, so rows read
    // "100 ...", "200 ...".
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
    // Anything between records is skipped until the next record start; running out here also ends
    // the file without error.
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
    // A wrong separator is not fatal. The next call skips the rest of this record while looking
    // for the next record start.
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
        // The terminator tells InsertLine and ClearLine whether values follow (separator) or the
        // record has ended.
        if (terminator == kFieldSeparator || terminator == kRecordEnd) break;
        raw += terminator;
    }
    const Text table = DecodeReceivedField(raw);
    switch (operation) {
    case u'A':
    case u'a': return InsertLine(table, terminator);
    case u'K':
    case u'k': ClearLine(table, terminator); return Step::Next;
    // Lines with any other operation letter are ignored; their remaining characters are skipped by
    // the next call.
    default: return Step::Next;
    }
}

Applier::Step Applier::InsertLine(const Text& receivedTable, char16_t terminator) {
    ReceivedRows::Load load = rows_.Prepare(receivedTable);
    // Failing to read the fields is fatal, while an unknown table or one with no columns only
    // skips this line.
    if (load == ReceivedRows::Load::Failed) {
        const Text text = u"Error reading the fields from the table " + receivedTable;
        return Fatal(text, text + u"\r\n");
    }
    const int count = rows_.ColumnCount();
    if (load == ReceivedRows::Load::UnknownTable || count == 0) {
        // The rest of the line is passed over on the way to the next record.
        Skipped(u"Error inserting record in " + receivedTable + u": not a table of the project\r\n",
                u"Error inserting record in " + receivedTable);
        return Step::Next;
    }
    std::vector<Text> values;
    values.reserve(count + 1);
    std::u16string raw;
    // Starts at the table name's terminator. If the name ended the record, the first value is
    // already missing.
    char16_t c = terminator;
    for (int i = 0; i < count; ++i) {
        // Each value must follow a separator. For example, with 3 columns and a record end after
        // the second value, i = 2 meets kRecordEnd and the read turns fatal.
        if (c == kRecordEnd) return Fatal(u"Error reading file. Unable to read the values of the fields!");
        raw.clear();
        for (;;) {
            if (!reader_.ReadWideChar(c)) return Fatal(u"Error reading file. Unable to read the values of the fields!");
            // Values beyond the column count are not read here; Record passes over them while
            // seeking the next record start.
            if (c == kFieldSeparator || c == kRecordEnd) break;
            raw += c;
        }
        values.push_back(DecodeReceivedField(raw));
    }
    Text detail;
    switch (rows_.Write(values, &detail)) {
    case ReceivedRows::Outcome::Applied: break;
    case ReceivedRows::Outcome::KeptLocalChange:
        Skipped(u"Conflict in " + rows_.Table() + u": local change of (" + detail +
                    u") not yet sent, received record not applied\r\n",
                u"Conflict in " + rows_.Table());
        break;
    case ReceivedRows::Outcome::Failed: {
        Text valuesText;
        // For values {1, abc}, this builds "(1, abc", and the log line closes it as "(1, abc, Y)".
        for (const Text& value : values) valuesText += (valuesText.IsEmpty() ? u"(" : u", ") + value;
        Skipped(u"Error inserting record in " + rows_.Table() + u":" + valuesText + u", Y)\r\n",
                u"Error inserting record in " + rows_.Table());
        break;
    }
    }
    return Step::Next;
}

void Applier::ClearLine(const Text& receivedTable, char16_t terminator) {
    // A clear line must end right after the table name. Otherwise a message is shown and no rows
    // are deleted.
    if (terminator != kRecordEnd) {
        context_.ProgressRow(u"Error ...");
        Message(u"Unable to find the character of the end of the line.");
        return;
    }
    Text error;
    std::vector<Text> keys;
    // A negative result is an error; otherwise it is the number of rows kept, with their keys
    // filled in for the log.
    int kept = rows_.Clear(receivedTable, &error, &keys);
    if (kept < 0) {
        Skipped(u"Error deleting records of " + receivedTable + u": " + error + u"\r\n",
                u"Error deleting records of " + receivedTable);
    } else if (kept > 0) {
        Skipped(KeptOnClearLogLine(receivedTable, kept, keys), u"Conflict in " + receivedTable);
    }
}

}  // namespace

int ApplySyncFileLines(TransferContext& context, DatabaseConnection* definition, DatabaseConnection* data,
                       const std::function<bool()>& exitPressed) {
    Applier applier(context, definition, data, exitPressed);
    return applier.Run();
}

}  // namespace wc
