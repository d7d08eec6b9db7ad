// Synchronisation by tables: a local data table exported row by row to the
// back office's database through the remote-database pool, or the server's
// table read and written into the local one.
//
// The export sends every row whose M_SYN is 'N' (an insert, or in update
// mode an update of the server row with the same key) and marks the local
// row 'Y' only after the server accepted its statement, so a run that stops
// leaves every unsent row 'N' for the next run. The server speaks SQL text:
// text values stand between apostrophes with their apostrophes doubled,
// numbers go bare only when they are plain numbers, and a date or time value
// must be digits (its stored form) before it is written through its mask.
// Server names go bare only when they are plain names.
//
// The import writes the server's rows inside one savepoint, with bound values
// and the definition's conversions, marked 'Y'; a local row changed and not
// yet sent keeps its change (it is neither replaced nor cleared) and the
// conflict is logged.
#pragma once

#include <functional>

#include "data/remote_database_pool.h"
#include "platform/text.h"

namespace wc {

class DatabaseConnection;
class FormHost;

// What a failed transfer leaves for the synchronisation run.
struct TransferErrorRecord {
    int code = 0;
    Text message;
    Text id;
};

// The progress dialog of the run as the transfer sees it.
class TableTransferDialog {
public:
    virtual ~TableTransferDialog() = default;
    // The record-count line, painted at once.
    virtual void ShowRecordCount(const Text& text) { (void)text; }
    // One line for the synchronisation log.
    virtual void Log(const Text& line) { (void)line; }

    TransferErrorRecord error;
    int recordCounter = 0;
    bool quiet = false;
    // The form that started the run: import filters are evaluated with it.
    FormHost* form = nullptr;
};

// How the server's database names its tables and what it reads with.
struct ServerTableNaming {
    bool quoteIdentifiers = false;
    bool noLockReads = false;
    Text prefix;  // "" or the profile's prefix followed by "."
};

struct TableTransfer {
    TableTransferDialog* dialog = nullptr;
    RemoteDatabasePool* pool = nullptr;
    DatabaseConnection* definition = nullptr;
    DatabaseConnection* data = nullptr;
    // "" or the alias (with its dot) of the attached project that defines
    // the table.
    Text definitionPrefix;
    RemoteDatabaseParameters server;
    ServerTableNaming naming;
};

// 1 when every unsent row reached the server (or there was nothing to
// send), 0 with the dialog's error record filled.
int ExportTableOnline(TableTransfer& transfer, const Text& table, bool updateMode);

// 1 when the server's rows are in the local table, 0 with the error record
// filled and the local table as it was. A filter of version "2.4" is SQL
// text with references, any other an expression.
int ImportTableOnline(TableTransfer& transfer, const Text& table, bool clearFirst, const Text& filterVersion,
                      const Text& filter);

// Runs one statement on a slot of the pool: "" when it ran, else the error
// text with the slot's last error.
Text ExecuteRemoteStatement(RemoteDatabasePool& pool, int slot, const Text& sql);

}  // namespace wc
