// The data layer's part of the application state: the terminal settings read
// at start-up, the database connections (terminal, project definition,
// project data, remote links), the names of the open project and its
// attached databases, and the link with the QVX program.
//
// The part exists only as a base of the whole state (shell/application_state.h);
// functions of the data layer take it, or the narrower piece they need, so
// that this layer never sees what the layers above keep.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>

#include "data/database_connection.h"
#include "data/remote_database_pool.h"
#include "data/table_definition_cache.h"
#include "platform/named_event.h"
#include "platform/text.h"

namespace wc {

// The most a received file may take, in compressed bytes, and the most a
// project package install may write: far above any real project, low enough
// that a broken or hostile server cannot fill the device.
inline constexpr std::uint64_t kDefaultReceivedSizeLimit = std::uint64_t{2048} << 20;
// How long one script of the run-script action may run, in seconds, when
// WClient.ini does not say: long enough for any computation a page makes,
// short enough that a script that never ends gives the page back.
inline constexpr int kDefaultScriptTimeLimitSeconds = 60;

class DataState {
public:
    DataState(const DataState&) = delete;
    DataState& operator=(const DataState&) = delete;

    // --- Start-up, terminal and synchronisation settings
    Text ProgramFolder;            // the folder holding the terminal database
    Text TerminalNumber;           // the terminal code: [WConfig] Terminal, else MFTER COD
    bool UnicodeFlag = true;
    Text CbdCode;
    int SyncMode = 2;
    // [WConfig] ReceivedSizeLimitMB, in bytes: the bound of one received
    // file and of what one package install writes.
    std::uint64_t ReceivedSizeLimit = kDefaultReceivedSizeLimit;
    // [WConfig] ScriptTimeLimitSeconds: how long one script may run.
    int ScriptTimeLimitSeconds = kDefaultScriptTimeLimitSeconds;
    Text ClientVersionText;
    // The synchronisation files, beside the terminal database.
    struct SyncFiles {
        Text toPdaTransfer;        // \ToPDA\TRD_A_B.txt
        Text toPdaTemporary;       // \ToPDA\TRF_A_B.tmp
        Text toPcTransfer;         // \ToPC\TRF_B_A.txt
        Text log;                  // LogSinc.txt
        Text status;               // SincStatus.txt
    } SyncFilePaths;

    // --- Databases: the terminal configuration database, open for the whole
    // run with its exclusive transaction held; the open project's definition
    // and data databases; the server links of remote databases.
    DatabaseConnection TerminalConnection;
    std::unique_ptr<DatabaseConnection> ProjectConnection;
    std::unique_ptr<DatabaseConnection> DataConnection;
    std::unique_ptr<wc::RemoteDatabasePool> RemoteDatabasePool;
    // What the row writes keep of the project definition between runs.
    TableDefinitionCache TableDefinitions;

    // --- The open project's names
    Text MainProjectName;
    Text SubProjectAliases;        // aliases of linked sub-projects, ";"-separated
    // The attached databases: U+0002 + name + U+0003 per database, in the
    // order of attaching.
    Text AttachedDatabaseList;
    bool SqlInjectionFlag = false;  // MFTER SQL_INJECTION_ON = 1: guard handed to remote databases
    Text ProfileChangeStamp;

    // True when the name is an attached database (exact, case-sensitive).
    bool IsInList(const Text& name) const;

    // --- The link with the QVX program on the device: the two named events
    // (the client waits on the first, QVX on the second), the connection to
    // the QVX database and its file. Made by the first wait for a request and
    // kept for the rest of the run.
    std::unique_ptr<NamedEvent> ClientWaitEvent;
    std::unique_ptr<NamedEvent> QvxWaitEvent;
    std::unique_ptr<DatabaseConnection> QvxConnection;
    Text QvxDatabasePath;
    // Set when a wait for QVX ended by its time-out while a request of the
    // client was out: a late answer or an unread request may still be
    // signalled, and the next request clears them first.
    bool QvxExchangeAbandoned = false;
    // Any thread may set this to end every wait for QVX (the client closing).
    std::atomic<bool> QvxWaitCancel{false};

protected:
    // Only the whole state makes one, so that a layer above may go from this
    // part to the whole.
    DataState();
    ~DataState();
};

}  // namespace wc
