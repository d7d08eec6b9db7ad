// Reading a received data file byte by byte and applying its records.
#include "sync/sync_file_import.h"

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "data/query.h"
#include "foundation/system_services.h"
#include "foundation/text_file_reader.h"
#include "platform/device_fs.h"
#include "sync/received_rows.h"

namespace wc {

namespace {

// One savepoint covers the whole file, so a failure at any record rolls back every record applied
// before it.
constexpr char16_t kSavepoint[] = u"_ZW_LeFichSinc_WZ_";
constexpr std::uint8_t kRecordStart = 0x02;
constexpr std::uint8_t kFieldSeparator = 0x08;
constexpr std::uint8_t kRecordEnd = 0x03;
constexpr int kStatusPasses = 23;
constexpr char16_t kPrefix[] = u"Error reading synchronization file! ";

// The log is opened in append mode and closed on each call. An empty path or a failed open writes
// nothing and is not an error.
void AppendToLog(const Text& path, const Text& text) {
    if (path.IsEmpty()) return;
    std::FILE* file = std::fopen(ToHostPath(path).c_str(), "ab");
    if (!file) return;
    std::string bytes = text.ToTruncatedBytes();
    std::fwrite(bytes.data(), 1, bytes.size(), file);
    std::fclose(file);
}

class Importer {
public:
    explicit Importer(SyncImportRun& run) : run_(run), rows_(run.definition, run.data), savepoint_(run.data) {}
    bool Run();

private:

    // Reads up to a field separator or record end; false at the end of the file.
    bool ReadField(Text* out, std::uint8_t* terminator = nullptr) {
        // Bytes are gathered raw and decoded as UTF-8 only at the terminator, so a multi-byte
        // character is never split. The terminator tells the caller whether the record has ended.
        bytes_.clear();
        std::uint8_t byte;
        while (reader_.ReadByteChar(byte)) {
            if (byte == kFieldSeparator || byte == kRecordEnd) {
                if (terminator) *terminator = byte;
                *out = Text::FromUtf8(bytes_);
                return true;
            }
            bytes_ += static_cast<char>(byte);
        }
        return false;
    }
    void ShowCount() {
        if (!run_.silent && run_.showCount) run_.showCount(u"N\u00BA of records: " + IntText(run_.recordCounter));
    }
    bool Fail(const char16_t* id, int code, const Text& message) {
        // Fail shows the count, closes the reader, releases the rows and rolls back the savepoint,
        // so nothing of the file stays applied.
        ShowCount();
        reader_.Close();
        rows_.Release();
        savepoint_.RollbackTransaction(kSavepoint);
        run_.errorId = id;
        run_.errorCode = code;
        run_.errorMessage = kPrefix + message;
        return false;
    }
    bool Record(bool* finished, bool* searched);

    SyncImportRun& run_;
    ReceivedRows rows_;
    Query savepoint_;
    TextFileReader reader_{10000};
    std::string bytes_;
};

bool Importer::Record(bool* finished, bool* searched) {
    std::uint8_t byte;
    // End of file between records ends the import normally.
    if (!reader_.ReadByteChar(byte)) {
        *finished = true;
        return true;
    }
    // Bytes before a record start are skipped. Reaching the end while skipping still ends
    // normally, and searched then picks the error id if the final commit fails.
    if (byte != kRecordStart) {
        do {
            if (!reader_.ReadByteChar(byte)) {
                *finished = true;
                *searched = true;
                return true;
            }
        } while (byte != kRecordStart);
    }
    std::uint8_t operation;
    if (!reader_.ReadByteChar(operation)) return Fail(u"3.27", -507, u"Unable to read record operation!");
    if (!reader_.ReadByteChar(byte)) {
        return Fail(u"3.28", -507, u"Unable to read separator between the operation and the table name.");
    }
    // An operation not followed by the field separator is ignored; the next call scans on to the
    // following record start.
    if (byte != kFieldSeparator) return true;
    Text table;
    std::uint8_t terminator = 0;
    if (!ReadField(&table, &terminator)) return Fail(u"3.29", -507, u"Unable to read name of the table.");
    if (operation == 'K' || operation == 'k') {
        Text error;
        std::vector<Text> keys;
        // Clear returns a negative value on failure and otherwise the number of rows it kept; any
        // kept rows count as one conflict and go to the log.
        int kept = rows_.Clear(table, &error, &keys);
        if (kept < 0) {
            return Fail(u"3.33", -103, u"Error delleting all records from table " + table + u"\r\n" + error);
        }
        if (kept > 0) {
            ++run_.conflicts;
            AppendToLog(run_.syncLog, KeptOnClearLogLine(table, kept, keys));
        }
        ++run_.recordCounter;
        return true;
    }
    // Other operation letters are ignored, and their bytes are skipped by the next record's scan.
    if (operation != 'A' && operation != 'a') return true;
    // The phase text is shown only when the table differs from the previous 'A' record's table.
    bool changed = !rows_.Table().EqualsNoCase(table.view());
    if (changed && !run_.silent && run_.showPhase) run_.showPhase(u"Importing " + table);
    if (rows_.Prepare(table) != ReceivedRows::Load::Ok) {
        return Fail(u"3.30", -408, u"Error reading the fields from the table " + table);
    }
    const int count = rows_.ColumnCount();
    std::vector<Text> values(count);
    // Each value needs the previous field to have ended with the field separator, so a record end
    // before all the values is an error. For three columns, T 0x08 v1 0x08 v2 0x08 v3 0x03 reads
    // cleanly. Extra fields are skipped by the next scan.
    for (int i = 0; i < count; ++i) {
        if (terminator == kRecordEnd || !ReadField(&values[i], &terminator)) {
            return Fail(u"3.31", -507, u"Unable to read the values of the fields.");
        }
    }
    Text detail;
    switch (rows_.Write(values, &detail)) {
    case ReceivedRows::Outcome::Applied: break;
    // A kept local change is logged as a conflict and is still counted as a record.
    case ReceivedRows::Outcome::KeptLocalChange:
        ++run_.conflicts;
        AppendToLog(run_.syncLog, u"Conflict in " + rows_.Table() + u": local change of (" + detail +
                                      u") not yet sent, received record not applied\r\n");
        break;
    case ReceivedRows::Outcome::Failed:
        return Fail(u"3.32", -103, u"Error inserting new record in database\r\n" + detail);
    }
    ++run_.recordCounter;
    return true;
}

bool Importer::Run() {
    run_.recordCounter = 0;
    Text folder = run_.programFolder;
    if (!folder.IsEmpty() && !folder.EndsWith(u"\\")) folder += u'\\';
    run_.receivedDataPath = folder + u"ToPDA\\" + run_.projectName + u".WDF";
    run_.receivedPackagePath.Empty();
    // With no received file the import succeeds, applies nothing and begins no savepoint.
    if (!reader_.Open(run_.receivedDataPath)) return true;
    if (!savepoint_.BeginTransaction(kSavepoint)) {
        reader_.Close();
        run_.errorId = u"3.25";
        run_.errorCode = -105;
        run_.errorMessage = kPrefix + Text(u"Error in begin transaction!\r\n") + savepoint_.lastError;
        return false;
    }
    int passes = 0;
    bool finished = false;
    bool searched = false;
    while (!finished) {
        // Every 23rd record resets the idle timer and refreshes the count.
        if (++passes == kStatusPasses) {
            ResetIdleTimer();
            ShowCount();
            passes = 0;
        }
        if (!Record(&finished, &searched)) return false;
    }
    ShowCount();
    reader_.Close();
    rows_.Release();
    // The reader and rows are released before the commit, which makes every record of the file
    // permanent.
    if (!savepoint_.CommitTransaction(kSavepoint)) {
        run_.errorId = searched ? u"3.26" : u"3.34";
        run_.errorCode = -106;
        run_.errorMessage = kPrefix + Text(u"Error in commit transaction!\r\n") + savepoint_.lastError;
        return false;
    }
    return true;
}

}  // namespace

bool ImportSyncFile(SyncImportRun& run) {
    Importer importer(run);
    return importer.Run();
}

}  // namespace wc
