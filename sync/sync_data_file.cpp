// The writer of outgoing synchronisation data files.
#include "sync/sync_data_file.h"

#include <unistd.h>

#include <cstdio>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "data/bound_statement.h"
#include "data/query.h"
#include "data/sql_text.h"
#include "data/statement_cursor.h"
#include "foundation/date_time_patterns.h"
#include "foundation/files.h"
#include "foundation/numbers.h"
#include "platform/device_fs.h"

namespace wc {

namespace {

// The outer savepoint spans the whole run and the inner one spans each batch of rows. Releasing
// the outer one keeps the inner batches already committed into it. Rolling it back undoes every
// mark of the run.
constexpr char16_t kOuterSavepoint[] = u"_ZW_CriaFichEnv_FILE_SIZE_WZ_";
constexpr char16_t kInnerSavepoint[] = u"_ZW_CriaFichEnv_WZ_";
// Each line is kRecordStart, an operation letter, fields each led by kFieldSeparator, then
// kRecordEnd and CR LF. kDescriptorSeparator splits the parts of one column's descriptor inside a
// header field.
constexpr char16_t kRecordStart = 0x02;
constexpr char16_t kFieldSeparator = 0x08;
constexpr char16_t kRecordEnd = 0x03;
constexpr char16_t kDescriptorSeparator = 0x04;
constexpr char16_t kLineEnd[] = u"\r\n";
// Rows are marked, written and committed a batch at a time, so a failure loses at most the open
// batch, whose rows stay 'N'.
constexpr int kBatchRows = 100;

// The stored number goes through an integer parse, so the header carries IntText's form of it
// rather than the stored text.
Text IntegerForm(const Text& stored) { return IntText(TextToInt(stored)); }

// This checks the formatted text, for the values that take the Text path in AppendWrittenValue.
bool HoldsLineCharacter(const Text& value) {
    for (char16_t unit : value.view()) {
        if (unit == kFieldSeparator || unit == kRecordEnd) return true;
    }
    return false;
}

class ExportFile {
public:
    explicit ExportFile(SyncExportRun& run) : run_(run) {}
    ~ExportFile() { Close(); }

    bool Open(const Text& path) {
        // "ab" appends, so the header and each batch go after whatever the file already held.
        file_ = std::fopen(ToHostPath(path).c_str(), "ab");
        return file_ != nullptr;
    }
    bool Write(const Text& text) { return Write(text.ToUtf8()); }
    // Counts the bytes, writes and flushes.
    bool Write(std::string_view bytes) {
        // The size is counted before the write is tried, so a short write still adds the full
        // size. Run compares the final file size with the initial size plus this total.
        run_.bytesWritten += static_cast<std::uint32_t>(bytes.size());
        bool written = std::fwrite(bytes.data(), 1, bytes.size(), file_) == bytes.size();
        // Flushing after each write puts a batch in the file before its inner savepoint is
        // committed.
        written = std::fflush(file_) == 0 && written;
        if (written && run_.appended) run_.appended();
        return written;
    }
    // The lines are on storage before any savepoint that marks their rows
    // is released into the database.
    bool Close() {
        if (!file_) return true;
        bool ok = std::fflush(file_) == 0;
        // Each step runs even when an earlier one failed, and the result is false if any of them
        // did.
        ok = fdatasync(fileno(file_)) == 0 && ok;
        ok = std::fclose(file_) == 0 && ok;
        // With the handle nulled, a second Close, such as the destructor's, returns true without
        // touching the file.
        file_ = nullptr;
        return ok;
    }

private:
    SyncExportRun& run_;
    std::FILE* file_ = nullptr;
};

class Exporter {
public:
    Exporter(SyncExportRun& run, const Text& table, const Text& sendOption)
        : run_(run), table_(table), sendOption_(sendOption), file_(run), savepoints_(run.data) {}

    bool Run();

private:
    // This only records the error in the run and returns false; it touches neither the file nor
    // the savepoints.
    bool Fail(const char16_t* id, int code, const Text& message) {
        run_.errorId = id;
        run_.errorCode = code;
        run_.errorMessage = u"Error creating export file! " + message;
        return false;
    }
    Text DatabaseError() const { return u"\r\n" + savepoints_.lastError; }
    // Failures after the file was opened: close it and release the outer
    // savepoint, which keeps the batches written before.
    bool FailReleasing(const char16_t* id, int code, const Text& message, bool rollBackInner) {
        // The cleanup calls below may overwrite lastError, so it is saved and restored to hold the
        // error of the step that failed.
        Text error = savepoints_.lastError;
        rows_.Close();
        file_.Close();
        // rollBackInner is true only where an inner savepoint is open. Rolling it back unmarks the
        // rows of the unfinished batch.
        if (rollBackInner) savepoints_.RollbackTransaction(kInnerSavepoint);
        // The outer savepoint is committed, not rolled back, so the marks of every batch already
        // committed and written are kept.
        savepoints_.CommitTransaction(kOuterSavepoint);
        savepoints_.lastError = error;
        return Fail(id, code, message);
    }
    bool FailRollingBack(const char16_t* id, int code, const Text& message) {
        // This is used once the inner savepoints are all committed: rolling back the outer one
        // returns every row of this run to 'N'.
        savepoints_.RollbackTransaction(kOuterSavepoint);
        return Fail(id, code, message);
    }
    Text WrittenValue(int column, Text stored) const;
    bool AppendWrittenValue(std::string& line, int column, const char* stored) const;

    SyncExportRun& run_;
    Text table_;
    Text sendOption_;
    ExportFile file_;
    Query savepoints_;
    StatementCursor rows_;
    std::vector<int> types_;
    std::vector<Text> patterns_;
};

// Empty values of types 2 and 3 become "0". Types 4, 5 and 6 are formatted with the column's
// pattern as a date, a time or a date-time. Any other type is written as stored.
Text Exporter::WrittenValue(int column, Text stored) const {
    switch (types_[column]) {
    case 2:
    case 3: return stored.IsEmpty() ? Text(u"0") : std::move(stored);
    case 4: return FormatDate(stored, patterns_[column]);
    case 5: return FormatTime(stored, patterns_[column]);
    case 6: return FormatDateTime(stored, patterns_[column]);
    default: return stored;
    }
}

// Appends the value as it goes into the file, in UTF-8; false when it holds
// a line character. A plain ASCII value goes in as SQLite hands it over;
// dates, times and other texts take the way through Text.
bool Exporter::AppendWrittenValue(std::string& line, int column, const char* stored) const {
    // A null cell is written as an empty value, or as "0" for types 2 and 3.
    std::string_view value = stored ? stored : "";
    const int type = types_[column];
    bool ascii = true;
    bool lineCharacter = false;
    // One pass finds whether every byte is ASCII and whether a raw 0x08 or 0x03 byte is present.
    // Both are single bytes in UTF-8, so the byte check is exact for ASCII values.
    for (char c : value) {
        ascii = ascii && (c & 0x80) == 0;
        lineCharacter = lineCharacter || c == static_cast<char>(kFieldSeparator) || c == static_cast<char>(kRecordEnd);
    }
    // Non-ASCII values and the date types are decoded and formatted. The check is then made on the
    // formatted text, since formatting can change the characters.
    if (!ascii || type == 4 || type == 5 || type == 6) {
        Text written = WrittenValue(column, Text::FromUtf8(value));
        if (HoldsLineCharacter(written)) return false;
        line += written.ToUtf8();
        return true;
    }
    if (lineCharacter) return false;
    // This is the same empty-number rule as WrittenValue, applied without building a Text.
    if ((type == 2 || type == 3) && value.empty()) value = "0";
    line += value;
    return true;
}

bool Exporter::Run() {
    // The outer savepoint is begun before the file opens, so every failure after this point must
    // release it or roll it back.
    if (!savepoints_.BeginTransaction(kOuterSavepoint)) {
        return Fail(u"3.93", -105, u"Error in begin transaction!" + DatabaseError());
    }
    Text folder = run_.programFolder;
    // For example, folder "\Storage" becomes "\Storage\", giving "\Storage\ToPC\{project}.WDF"; an
    // empty folder gives "ToPC\{project}.WDF".
    if (!folder.IsEmpty() && !folder.EndsWith(u"\\")) folder += u'\\';
    run_.outgoingPath = folder + u"ToPC\\" + run_.projectName + u".WDF";
    // The size is taken before anything is appended, for the size check at the end.
    const std::uint32_t initialSize = GetFileSize(run_.outgoingPath);
    run_.bytesWritten = 0;
    if (!file_.Open(run_.outgoingPath)) {
        // Nothing has been marked yet, so the outer savepoint is simply released.
        savepoints_.CommitTransaction(kOuterSavepoint);
        return Fail(u"3.10", -503, u"Error opening file!");
    }
    const Text readColumnsFailed = u"Error reading the columns from the table " + table_;
    // The table name and the prefix are spliced into SQL text below, so they are checked first.
    if (!IsSafeIdentifier(table_) || !IsSafeIdentifier(run_.tablePrefix)) {
        return FailReleasing(u"3.11", -409, readColumnsFailed, false);
    }
    const Text& p = run_.tablePrefix;
    BoundStatement definition(
        run_.definition,
        u"Select ODBTYP, ODBODB, ODBDBN, ODBOUS, ODBOPW, ODBOLP, ODBPRT, ODBCST, ODBNUM, ODBLTM, ODBRTM, ODBUAQ, "
        u"ODBNLO, ODBPRF, ODBPTH, TBCTYP, TBCORD, TBCCOL, TBCKEY, TBCIMK, TBCTPC From " +
            p + u"MFTBC, " + p + u"MFTAB, " + p + u"MFODB Where TABTAB = ? And TBCIDO = TABIDO And (TBCTPC=1 Or "
            u"TBCKEY=1) And TABIDP=ODBIDP Order By TBCORD Asc");
    bool failed = false;
    auto columns = definition.ReadRows({table_}, &failed);
    if (!definition.IsReady() || failed) return FailReleasing(u"3.11", -409, readColumnsFailed, false);
    // A table with no columns to send ends the run with success and writes nothing, not even the
    // header.
    if (columns.empty()) {
        if (!file_.Close()) return FailReleasing(u"3.12", -504, u"Error closing file!", false);
        savepoints_.CommitTransaction(kOuterSavepoint);
        return true;
    }
    // The profile fields come from the first row, and their indices follow the Select list:
    // profile[0] is ODBTYP, profile[5] is ODBOLP.
    const auto& profile = columns[0];
    const Text sep(kFieldSeparator);
    Text header = kRecordStart + Text(u"T") + sep + table_ + sep + sendOption_ + sep + IntegerForm(profile[0]);
    // ODBTYP 2 writes eight connection fields in this order; any other value writes four.
    if (TextToInt(profile[0]) == 2) {
        header += sep + IntegerForm(profile[5]) + sep + profile[1] + sep + IntegerForm(profile[6]) + sep + profile[2] +
                  sep + profile[3] + sep + profile[4] + sep + profile[7];
    } else {
        header += sep + profile[1] + sep + profile[2] + sep + profile[3] + sep + profile[4];
    }
    // The header continues with ODBUAQ, ODBPRF, ODBNLO and the column count. Then comes one
    // descriptor per column: TBCCOL, TBCTYP, TBCKEY and TBCTPC, joined by kDescriptorSeparator.
    header += sep + profile[11] + sep + profile[13] + sep + profile[12] + sep + IntText(columns.size());
    Text rowQuery = u"Select _ROWID_";
    for (const auto& column : columns) {
        // Each column name goes into the row query, so each is checked as the table name was.
        if (!IsSafeIdentifier(column[17])) return FailReleasing(u"3.11", -409, readColumnsFailed, false);
        rowQuery += u", " + QuotedIdentifier(column[17]);
        // types_ and patterns_ are indexed by column position; the row cursor's cell for column c
        // is c + 1, because cell 0 holds the row id.
        types_.push_back(TextToInt(column[15]));
        patterns_.push_back(column[19]);
        header += sep + column[17] + kDescriptorSeparator + column[15] + kDescriptorSeparator + column[18] +
                  kDescriptorSeparator + column[20];
    }
    header += kRecordEnd + Text(kLineEnd);
    const Text writeFailed = u"Error writing data to file :" + run_.outgoingPath;
    if (!file_.Write(header)) return FailReleasing(u"3.13", -508, writeFailed, false);

    // The rows are stepped, not read into memory first, so that lines reach
    // the file from the first batch on. The total is counted only for the
    // status text.
    const Text readFailed = u"Error reading the records from the table " + table_;
    // Both the count and the row query take only rows with M_SYN = 'N', the ones not yet sent.
    const Text unsent = u" From " + QuotedIdentifier(table_) + u" Where M_SYN = 'N'";
    const bool showing = !run_.silent && run_.showCount;
    Query counter(run_.data);
    // The count query runs only when the count is shown; otherwise total stays 0.
    if (showing && (!counter.Execute(u"Select Count(*)" + unsent) || !counter.MoveFirst())) {
        return FailReleasing(u"3.14", -103, readFailed, false);
    }
    const int total = showing ? TextToInt(counter.GetFieldText(0)) : 0;
    // The cells are the row id, then the columns in TBCORD order, then M_SYN, which is never
    // written.
    if (!rows_.Open(run_.data, rowQuery + u", M_SYN" + unsent + u" Order By _ROWID_")) {
        return FailReleasing(u"3.14", -103, readFailed, false);
    }
    run_.recordCounter = 0;
    // This is the first inner savepoint; each later one is begun right after the previous batch is
    // committed.
    if (!savepoints_.BeginTransaction(kInnerSavepoint)) {
        return FailReleasing(u"3.15", -105, u"Error in begin transaction!" + DatabaseError(), false);
    }
    // The rows of a batch are marked by one statement before its lines are
    // written: one update per row cost more than the rest of the export.
    // The rows come in the order of their row ids, all of the table's rows
    // still to send, so the batch is every such row from its first id to
    // its last.
    BoundStatement mark(run_.data, u"Update " + QuotedIdentifier(table_) +
                                       u" Set M_SYN = 'Y' Where _ROWID_ Between ? And ? And M_SYN = 'N'");
    std::string firstRow;
    std::string lastRow;
    int batchRows = 0;
    // This marks every 'N' row between the batch's first and last row id and requires exactly
    // batchRows changed rows. For example, row ids 5, 9 and 12 give Between 5 And 12 and three
    // changed rows. batchRows is cleared either way.
    auto markBatch = [&] {
        bool marked = mark.Run(std::vector<BoundValue>{{Text::FromUtf8(firstRow), true},
                                                       {Text::FromUtf8(lastRow), true}}) &&
                      mark.ChangedRows() == batchRows;
        // The update's error is moved to where FailReleasing reads it.
        if (!marked) savepoints_.lastError = mark.lastError;
        batchRows = 0;
        return marked;
    };
    const Text markFailed = u"Error updating a record from the table " + table_;
    const int count = static_cast<int>(columns.size());
    // The line prefix and line end are built once in UTF-8, and each row line is composed in
    // bytes.
    const std::string linePrefix = (kRecordStart + Text(u"A") + sep + table_).ToUtf8();
    const std::string lineEnd = (kRecordEnd + Text(kLineEnd)).ToUtf8();
    std::string buffer;
    int batch = 0;
    while (rows_.Step()) {
        buffer += linePrefix;
        for (int c = 0; c < count; ++c) {
            buffer += static_cast<char>(kFieldSeparator);
            // A refused value rolls the open batch back, so its rows stay 'N' and none of its
            // lines reach the file.
            if (!AppendWrittenValue(buffer, c, rows_.CellUtf8(c + 1))) {
                return FailReleasing(u"3.96", -509,
                                     u"A value of the table " + table_ + u" holds a line character!", true);
            }
        }
        buffer += lineEnd;
        const char* rowid = rows_.CellUtf8(0);
        lastRow = rowid ? rowid : "";
        // The first row after a mark starts the next row-id range.
        if (batchRows++ == 0) firstRow = lastRow;
        ++run_.recordCounter;
        if (!run_.silent && run_.showCount) {
            run_.showCount(u"N\u00BA of records: " + IntText(run_.recordCounter) + u" / " + IntText(total));
        }
        // The batch is marked, then written, then committed, in that order, so a failed write is
        // undone together with the marks by the inner rollback.
        if (++batch == kBatchRows) {
            if (!markBatch()) return FailReleasing(u"3.16", -103, markFailed, true);
            if (!file_.Write(buffer)) return FailReleasing(u"3.17", -508, writeFailed, true);
            buffer.clear();
            batch = 0;
            if (!savepoints_.CommitTransaction(kInnerSavepoint)) {
                return FailReleasing(u"3.18", -106, u"Error in commit transaction!" + DatabaseError(), true);
            }
            if (!savepoints_.BeginTransaction(kInnerSavepoint)) {
                // After a commit no inner savepoint is open, so there is nothing to roll back.
                return FailReleasing(u"3.19", -105, u"Error in begin transaction!" + DatabaseError(), false);
            }
        }
    }
    // Step returning false also ends the loop on an error, and Failed tells the two cases apart.
    if (rows_.Failed()) return FailReleasing(u"3.14", -103, readFailed, true);
    rows_.Close();
    // The last partial batch follows the same mark, write and commit order; with no rows, the
    // commit closes an empty inner savepoint.
    if (batchRows > 0 && !markBatch()) return FailReleasing(u"3.16", -103, markFailed, true);
    if (!buffer.empty() && !file_.Write(buffer)) return FailReleasing(u"3.20", -508, writeFailed, true);
    if (!savepoints_.CommitTransaction(kInnerSavepoint)) {
        return FailReleasing(u"3.21", -106, u"Error in commit transaction!" + DatabaseError(), false);
    }
    // Close syncs the file to storage before the outer savepoint is released; a failure here rolls
    // back every mark of the run.
    if (!file_.Close()) return FailRollingBack(u"3.22", -504, u"Error closing file!");
    const std::uint32_t finalSize = GetFileSize(run_.outgoingPath);
    // For example, a file of 1000 bytes before the run with 4200 bytes written must now be 5200
    // bytes; any other size rolls back every mark.
    if (finalSize != initialSize + run_.bytesWritten) {
        return FailRollingBack(u"3.94", -508,
                               u"Error validating size after write operation on file: " + run_.outgoingPath +
                                   u"\r\nInitial size: " + IntText(initialSize) + u"\r\nNumber of bytes written: " +
                                   IntText(run_.bytesWritten) + u"\r\nFinal Size: " + IntText(finalSize));
    }
    if (!savepoints_.CommitTransaction(kOuterSavepoint)) {
        // The error is read before the rollback, which could replace lastError.
        Text error = DatabaseError();
        return FailRollingBack(u"3.95", -106, u"Error in commit transaction!" + error);
    }
    return true;
}

}  // namespace

bool WriteSyncExportFile(SyncExportRun& run, const Text& table, const Text& sendOption) {
    Exporter exporter(run, table, sendOption);
    return exporter.Run();
}

}  // namespace wc
