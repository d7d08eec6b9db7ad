// The import of the data file the server sent for the open project
// (\ToPDA\{project}.WDF) at the end of a synchronisation run by files: 'A'
// records insert or replace rows marked as synchronised, 'K' records clear
// tables. The whole file is applied in one savepoint: every record or none.
//
// Received data never becomes SQL text (see sync/received_rows.h), and rows
// changed on the device and not yet sent are kept; each such conflict goes to
// the synchronisation log.
#pragma once

#include <functional>

#include "platform/text.h"

namespace wc {

class DatabaseConnection;

struct SyncImportRun {
    DatabaseConnection* definition = nullptr;
    DatabaseConnection* data = nullptr;
    Text programFolder;        // device folder holding \ToPDA ("" = the root)
    Text projectName;
    Text syncLog;              // LogSinc.txt ("" = no log)
    bool silent = false;
    std::function<void(const Text&)> showPhase;  // status control 1044
    std::function<void(const Text&)> showCount;  // status control 1045

    Text receivedDataPath;     // set by the import
    Text receivedPackagePath;  // cleared by the import
    int recordCounter = 0;
    int conflicts = 0;
    int errorCode = 0;
    Text errorMessage;
    Text errorId;
};

// True when the file was applied completely or there is none; false with
// the error record set and nothing of the file applied.
bool ImportSyncFile(SyncImportRun& run);

}  // namespace wc
