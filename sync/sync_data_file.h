// The synchronisation data file (.WDF): one record per line, record start
// 0x02, an operation letter ('T' table header, 'A' insert or replace, 'K'
// clear the table), 0x08 before the table name and before each field, record
// end 0x03, CR LF; texts in UTF-8 without a byte-order mark and without
// escaping. The writer here appends one table's header and its changed rows
// (M_SYN = 'N') to the outgoing file \ToPC\{project}.WDF and marks each row
// 'Y' as its line goes into the file.
//
// Since the format has no escaping, a value holding 0x08 or 0x03 would write
// a record that every reader splits wrongly: the writer refuses it with an
// error instead, and the rows of the unwritten batch stay 'N'.
#pragma once

#include <cstdint>
#include <functional>

#include "platform/text.h"

namespace wc {

class DatabaseConnection;

// What the progress dialog keeps for the writer: counters, the silent flag,
// the status line and the run's error record.
struct SyncExportRun {
    DatabaseConnection* definition = nullptr;
    DatabaseConnection* data = nullptr;
    Text programFolder;        // device folder holding \ToPC ("" = the root)
    Text projectName;
    Text tablePrefix;          // "" or a linked project's alias followed by "."
    bool silent = false;
    std::function<void(const Text&)> showCount;  // status control 1045
    std::function<void()> appended;              // after each write that reached the file

    Text outgoingPath;         // set by the writer
    std::uint32_t bytesWritten = 0;
    int recordCounter = 0;
    int errorCode = 0;
    Text errorMessage;
    Text errorId;
};

// Appends the 'T' record and the 'A' records of one table; true on success
// (also when nothing was written), false with the error record set.
bool WriteSyncExportFile(SyncExportRun& run, const Text& table, const Text& sendOption);

}  // namespace wc
