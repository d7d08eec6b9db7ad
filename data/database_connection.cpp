// Opening, keying, closing and copying one SQLite database file. The file
// goes through the encrypting VFS (data/crypt_vfs.h); statements go through
// Query.
#include "data/database_connection.h"

#include <sqlite3.h>

#include <filesystem>
#include <system_error>

#include "data/bound_statement.h"
#include "data/crypt_vfs.h"
#include "data/query.h"
#include "data/sql_functions.h"
#include "data/statement_checks.h"
#include "platform/clock.h"
#include "platform/device_fs.h"
#include "platform/message_box.h"
#include "platform/power.h"

namespace wc {

namespace {

constexpr int kOpenFlags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_FULLMUTEX;

// A copy that the other side keeps busy or locked this long in a row gives
// up instead of waiting for ever.
constexpr std::uint32_t kCopyBusyLimitMs = 60000;
constexpr std::uint32_t kProgressCallbackAfterMs = 3600000;

// The host path of a device path; "" (a temporary database) and ":memory:"
// go to SQLite unchanged.
std::string HostPathOf(const Text& path) {
    if (path.IsEmpty() || path == u":memory:") return path.ToUtf8();
    return ToHostPath(path).string();
}

int OpenFile(const std::string& hostPath, sqlite3** handle, int flags = kOpenFlags) {
    int rc = sqlite3_open_v2(hostPath.c_str(), handle, flags, db::CryptVfsName());
    if (rc != SQLITE_OK) {
        sqlite3_close(*handle);
        *handle = nullptr;
    }
    return rc;
}

int KeyFile(sqlite3* handle, const Text& key) {
    std::string bytes = key.ToUtf8();
    return db::KeyDatabase(handle, nullptr, bytes.empty() ? nullptr : bytes.data(),
                           static_cast<int>(bytes.size()));
}

}  // namespace

DatabaseConnection::DatabaseConnection() = default;

DatabaseConnection::~DatabaseConnection() { Close(); }

BoundStatement* DatabaseConnection::KeptStatement(const Text& sql, Text* error) {
    return SharedKeptStatement(sql, error).get();
}

std::shared_ptr<BoundStatement> DatabaseConnection::SharedKeptStatement(const Text& sql, Text* error,
                                                                        SchemaChange onSchemaChange) {
    // A handful of statements per row action and table; past this many the
    // texts are not repeating and keeping them only holds memory.
    constexpr std::size_t kMostKept = 48;
    KeptStatements& kept = KeptOf(onSchemaChange);
    auto found = kept.find(sql.str());
    if (found != kept.end()) {
        // Kept while the guard was off, it still passes the guard now.
        if (!injectionGuard || !HasStatementSeparator(sql)) return found->second;
        if (error) *error = StatementRefusal(this, sql);
        return nullptr;
    }
    auto statement = std::make_shared<BoundStatement>(this, sql, onSchemaChange);
    if (!statement->IsReady()) {
        if (error) *error = statement->lastError;
        return nullptr;
    }
    if (kept.size() >= kMostKept) kept.clear();
    return kept.emplace(sql.str(), std::move(statement)).first->second;
}

void DatabaseConnection::ForgetStatement(const Text& sql, SchemaChange onSchemaChange) {
    KeptOf(onSchemaChange).erase(sql.str());
}

bool DatabaseConnection::Open(const Text& path, const Text& key, int busyTimeoutMs, bool holdExclusive) {
    if (open_) return true;
    path_ = path;
    key_ = key;
    busyTimeoutMs_ = busyTimeoutMs;
    lastOpenError_.clear();
    if (int rc = OpenFile(HostPathOf(path), &handle_); rc != SQLITE_OK) {
        lastOpenError_ = sqlite3_errstr(rc);
        return false;
    }
    if (int rc = KeyFile(handle_, key); rc != SQLITE_OK) {
        lastOpenError_ = sqlite3_errstr(rc);
        sqlite3_close(handle_);
        handle_ = nullptr;
        return false;
    }
    open_ = true;
    mainWrites_ = db::DatabaseWriteCounter(handle_, "main");
    mainReadLocks_ = db::DatabaseReadLockCounter(handle_, "main");
    static std::atomic<std::uint64_t> opens{0};
    openSerial_ = ++opens;
    holdExclusive_ = holdExclusive;
    // The time-out is set before the exclusive transaction is begun, so a
    // file another connection reads for a moment is waited for, not refused.
    sqlite3_busy_timeout(handle_, busyTimeoutMs);
    if (holdExclusive) {
        Query begin(this);
        if (!begin.BeginExclusiveTransaction()) {
            Close();
            return false;
        }
    }
    CheckNumberConversion();
    if (!RegisterSqlFunctions()) {
        Close();
        return false;
    }
    return true;
}

bool DatabaseConnection::AttachKeyed(const Text& attachSql, const Text& key, Text* error) {
    std::string bytes = key.ToUtf8();
    db::OpenKeyScope scope(bytes.data(), static_cast<int>(bytes.size()));
    Query attach(this);
    bool attached = attach.Execute(attachSql);
    if (!attached && error) *error = attach.lastError;
    return attached;
}

bool DatabaseConnection::Reopen() {
    if (!path_.IsEmpty()) open_ = Open(path_, key_, busyTimeoutMs_, holdExclusive_);
    return open_;
}

void DatabaseConnection::Close() {
    if (!open_) {
        keptStatements_.clear();
        pinnedStatements_.clear();
        return;
    }
    if (holdExclusive_) {
        Query commit(this);
        commit.CommitExclusiveTransaction();
    }
    // Kept statements go first. A statement someone else still holds (a
    // table's fill reading its rows) keeps the handle alive until it is
    // finalized; the handle then closes by itself instead of staying open
    // with its file for the rest of the run.
    keptStatements_.clear();
    pinnedStatements_.clear();
    sqlite3_close_v2(handle_);
    handle_ = nullptr;
    mainWrites_.reset();
    mainReadLocks_.reset();
    open_ = false;
}

bool DatabaseConnection::InTransaction() const { return open_ && sqlite3_get_autocommit(handle_) == 0; }

bool DatabaseConnection::ChangeKey(const Text& newKey) {
    if (!open_) return false;
    std::string bytes = newKey.ToUtf8();
    int rc = db::RekeyDatabase(handle_, nullptr, bytes.empty() ? nullptr : bytes.data(),
                               static_cast<int>(bytes.size()));
    if (rc != SQLITE_OK) return false;
    key_ = newKey;
    return true;
}

bool DatabaseConnection::Backup(const Text& schema, const Text& filePath, int slowSteps,
                                BackupCallback callback, void* callbackArgument, bool restore,
                                bool useGivenKey, const Text& givenKey) {
    backupCancelRequest = false;
    if (!open_) return false;
    std::string hostPath = HostPathOf(filePath);
    auto deleteFile = [&] {
        std::error_code ec;
        std::filesystem::remove(hostPath, ec);
    };
    sqlite3* other = nullptr;
    // A restore reads an existing file only: a missing one would otherwise
    // be created empty and copied over the schema.
    const int flags = restore ? kOpenFlags & ~SQLITE_OPEN_CREATE : kOpenFlags;
    if (OpenFile(hostPath, &other, flags) != SQLITE_OK) return false;
    if (KeyFile(other, useGivenKey ? givenKey : key_) != SQLITE_OK) {
        sqlite3_close(other);
        return false;
    }
    std::string schemaName = schema.IsEmpty() ? std::string("main") : schema.ToUtf8();
    sqlite3_backup* backup = restore ? sqlite3_backup_init(handle_, schemaName.c_str(), other, "main")
                                     : sqlite3_backup_init(other, "main", handle_, schemaName.c_str());
    if (!backup) {
        sqlite3_close(other);
        if (!restore) deleteFile();
        return false;
    }

    const int pagesPerStep = slowSteps != 0 ? 2 : 100;
    const std::uint32_t pauseMs = slowSteps != 0 ? 10 : 1;
    Clock& clock = GetClock();
    std::uint32_t start = callback ? clock.TickCount() : 0;
    bool callbackCalled = false;
    bool busyRun = false;
    std::uint32_t busySince = 0;

    int rc = sqlite3_backup_step(backup, pagesPerStep);
    while (rc == SQLITE_OK || rc == SQLITE_BUSY || rc == SQLITE_LOCKED) {
        if (!restore && backupCancelRequest) break;
        if (rc != SQLITE_OK) {
            std::uint32_t now = clock.TickCount();
            if (!busyRun) {
                busyRun = true;
                busySince = now;
            } else if (now - busySince > kCopyBusyLimitMs) {
                break;
            }
        } else {
            busyRun = false;
        }
        clock.Sleep(pauseMs);
        GetPowerService().ResetIdleTimer();  // the device must not suspend during the copy
        if (backupProgressWanted) {
            backupTotalPages = sqlite3_backup_pagecount(backup);
            backupRemainingPages = sqlite3_backup_remaining(backup);
        }
        if (callback && !callbackCalled) {
            std::uint32_t now = clock.TickCount();
            if (now < start) start = now;
            if (now - start > kProgressCallbackAfterMs) {
                callbackCalled = true;
                callback(callbackArgument);
            }
        }
        rc = sqlite3_backup_step(backup, pagesPerStep);
    }
    bool done = rc == SQLITE_DONE;
    int finished = sqlite3_backup_finish(backup);
    sqlite3_close(other);
    if (done && finished == SQLITE_OK) return true;
    if (!restore) deleteFile();
    return false;
}

bool DatabaseConnection::IsSchemaReadable() {
    if (!open_) return true;
    char** cells = nullptr;
    char* message = nullptr;
    int rows = 0;
    int columns = 0;
    int rc = sqlite3_get_table(handle_, "Select * From sqlite_master Limit 1", &cells, &rows, &columns, &message);
    if (rc == SQLITE_NOTADB) lastOpenError_ = message ? message : sqlite3_errstr(rc);
    sqlite3_free(message);
    sqlite3_free_table(cells);
    return rc != SQLITE_NOTADB;
}

bool DatabaseConnection::RegisterSqlFunctions() { return RegisterClientSqlFunctions(handle_); }

bool DatabaseConnection::CheckNumberConversion() {
    Query check(this);
    if (!check.Execute(u"Select 2.9") || !check.MoveFirst()) return true;
    if (check.GetFieldText(0) == u"2.9") return true;
    ShowMessageBox(u"The floating point to int conversion configuration is invalid!\r\n"
                   u"Please contact your software vendor.",
                   u"WClient", kMbOk | kMbIconError);
    return false;
}

}  // namespace wc
