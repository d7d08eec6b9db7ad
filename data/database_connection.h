// The client's handle on one SQLite database file: open with a key, the busy
// time-out, an optional exclusive transaction held for the whole open life,
// the client's SQL functions, the change of key and the online backup.
//
// Every statement runs through a Query made on a connection (data/query.h);
// nothing else in the client calls SQLite. Paths are device paths.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>

#include "data/bound_statement.h"
#include "platform/text.h"

struct sqlite3;

namespace wc {

class DatabaseConnection {
public:
    using BackupCallback = void (*)(void* argument);

    DatabaseConnection();
    virtual ~DatabaseConnection();
    DatabaseConnection(const DatabaseConnection&) = delete;
    DatabaseConnection& operator=(const DatabaseConnection&) = delete;

    // Opens the file (created when missing) with a key ("" = plain file).
    // Answers true at once when already open. A failure keeps the new path,
    // key and time-out, so Reopen tries them again.
    bool Open(const Text& path, const Text& key, int busyTimeoutMs, bool holdExclusive);
    // Opens again with the stored values; used by a Query that finds the
    // connection closed.
    bool Reopen();
    // Commits the held exclusive transaction, if any, and closes.
    void Close();
    bool IsOpen() const { return open_; }
    // A number that tells this open from every other open of any connection
    // of the process (a reopened connection may get its old handle back).
    std::uint64_t OpenSerial() const { return openSerial_; }
    // Queries keep the address of the handle, so a reopen is seen by them.
    sqlite3** HandleRef() { return &handle_; }
    // The write count of the main file (db::DatabaseWriteCounter), taken when
    // the connection opened; null while closed or when it cannot be had.
    const std::atomic<std::uint64_t>* MainWriteCounter() const { return mainWrites_.get(); }
    // The count of new read locks on the main file (db::DatabaseReadLockCounter),
    // taken with the write count.
    const std::atomic<std::uint64_t>* MainReadLockCounter() const { return mainReadLocks_.get(); }
    // Whether the connection was opened to hold an exclusive transaction,
    // and whether a transaction is open on it right now.
    bool HoldsExclusiveTransaction() const { return holdExclusive_; }
    bool InTransaction() const;

    // Changes the key of the open file in place ("" makes it plain). The
    // connection must not be inside a transaction of its own.
    bool ChangeKey(const Text& newKey);

    // Copies a schema ("" = "main") into a database file, or back from it with
    // restore. The file is keyed with the given key when useGivenKey is set,
    // else with this connection's key. A failed copy into a file deletes it;
    // a restore needs an existing file. Busy or locked steps are retried for
    // at most a minute in a row.
    bool Backup(const Text& schema, const Text& filePath, int slowSteps, BackupCallback callback,
                void* callbackArgument, bool restore, bool useGivenKey, const Text& givenKey);

    // Runs an ATTACH statement through a Query with the key given to the file
    // it attaches ("" for a plain file). False with the reason in *error.
    bool AttachKeyed(const Text& attachSql, const Text& key, Text* error);

    // False only when the schema cannot be read because the key is wrong.
    bool IsSchemaReadable();
    // SQLite's words for the last failure of Open or IsSchemaReadable.
    const std::string& LastOpenError() const { return lastOpenError_; }
    bool RegisterSqlFunctions();

    // A statement prepared once on this connection and kept for the next
    // caller with the same text; null when it cannot be prepared (*error
    // says why). Kept statements are dropped when the connection closes and
    // when more than a few dozen are kept. A caller that sees a kept
    // statement fail drops it with ForgetStatement, so the next one prepares
    // it again against the schema as it is then.
    BoundStatement* KeptStatement(const Text& sql, Text* error);
    // The same, shared with the caller, who may keep a weak reference to it
    // (KeptStatementRef); the connection stays its owner. Statements pinned
    // to their schema (SchemaChange::kFail) are kept apart from the others.
    std::shared_ptr<BoundStatement> SharedKeptStatement(const Text& sql, Text* error,
                                                        SchemaChange onSchemaChange = SchemaChange::kRecompile);
    void ForgetStatement(const Text& sql, SchemaChange onSchemaChange = SchemaChange::kRecompile);

    // UTF-8 form of a text, as SQLite takes it.
    static std::string ToUtf8(const Text& text) { return text.ToUtf8(); }

    // While on (from construction, never turned off by the client), every
    // Query on this connection refuses a second statement behind a ";".
    bool injectionGuard = true;

    // Read between the steps of a copy into a file: a true value ends it as failed.
    std::atomic<bool> backupCancelRequest{false};
    // While true, each copy step stores the two counters below.
    std::atomic<bool> backupProgressWanted{false};
    std::atomic<int> backupTotalPages{0};
    std::atomic<int> backupRemainingPages{0};

private:
    bool CheckNumberConversion();

    using KeptStatements = std::unordered_map<std::u16string, std::shared_ptr<BoundStatement>>;
    KeptStatements& KeptOf(SchemaChange onSchemaChange) {
        return onSchemaChange == SchemaChange::kFail ? pinnedStatements_ : keptStatements_;
    }

    KeptStatements keptStatements_;
    KeptStatements pinnedStatements_;

    sqlite3* handle_ = nullptr;
    bool holdExclusive_ = false;
    std::string lastOpenError_;
    bool open_ = false;
    std::uint64_t openSerial_ = 0;
    std::shared_ptr<const std::atomic<std::uint64_t>> mainWrites_;
    std::shared_ptr<const std::atomic<std::uint64_t>> mainReadLocks_;
    Text path_;
    Text key_;
    int busyTimeoutMs_ = 0;
};

}  // namespace wc
