// The encrypting VFS: the file methods SQLite calls, the opening of each kind
// of file, and the doors through which a connection gives or changes a key.
//
// Three kinds of file are enciphered, each in the way its access pattern
// allows:
// - database files: whole 512-byte units at fixed positions (XTS);
// - rollback journals: appended in small pieces at odd offsets (CTR under a
//   nonce that is new for every journal file);
// - temporary files: private to one connection and gone after a crash (XTS
//   under a random key, the logical size kept in memory).
// Everything else (super-journals, files of plain databases) passes through.
#include "data/crypt_vfs.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <mutex>
#include <string>
#include <unordered_map>
#include <vector>

#include <openssl/crypto.h>

#include "data/crypt_file.h"

namespace wc::db {

namespace {

constexpr char kVfsName[] = "wclient-crypt";

// The file control that answers a database file's write count (above the
// range SQLite keeps for its own).
constexpr int kFileControlWriteCount = 0x57430001;

// The key that database files opened by this thread take while an
// OpenKeyScope lives (see crypt_vfs.h); null when there is none.
thread_local const std::string* pendingOpenKey = nullptr;

struct CryptFile {
    sqlite3_file base;
    FileImpl* impl;
};

constexpr int kCryptFileSize = static_cast<int>((sizeof(CryptFile) + 7) & ~std::size_t{7});

sqlite3_vfs* RealVfs(sqlite3_vfs* vfs) { return static_cast<sqlite3_vfs*>(vfs->pAppData); }

FileImpl* Impl(sqlite3_file* file) { return reinterpret_cast<CryptFile*>(file)->impl; }

// --- Open database files, so a journal finds the key of its database.

std::mutex registryMutex;
std::vector<FileImpl*> openDatabases;

// The write counts by file name; an entry outlives its handles, so a file
// closed and opened again keeps counting upwards.
std::unordered_map<std::string, std::shared_ptr<std::atomic<std::uint64_t>>> writeCounts;

void Register(FileImpl* f) {
    std::lock_guard<std::mutex> lock(registryMutex);
    openDatabases.push_back(f);
    auto& count = writeCounts[f->name];
    if (!count) count = std::make_shared<std::atomic<std::uint64_t>>(0);
    f->writeCount = count;
}

void Unregister(FileImpl* f) {
    std::lock_guard<std::mutex> lock(registryMutex);
    openDatabases.erase(std::remove(openDatabases.begin(), openDatabases.end(), f),
                        openDatabases.end());
}

// The database whose pager passed this name; SQLite hands journal names out of
// the same allocation as the database name.
FileImpl* FindDatabase(const char* databaseName) {
    std::lock_guard<std::mutex> lock(registryMutex);
    for (FileImpl* f : openDatabases) {
        if (f->name == databaseName) return f;
    }
    return nullptr;
}

int xClose(sqlite3_file* file) {
    FileImpl* f = Impl(file);
    int rc = SQLITE_OK;
    if (f) {
        if (f->real->pMethods) rc = f->real->pMethods->xClose(f->real);
        if (f->kind == Kind::kDatabase) Unregister(f);
        delete f;
        reinterpret_cast<CryptFile*>(file)->impl = nullptr;
    }
    return rc;
}

int xRead(sqlite3_file* file, void* out, int amount, sqlite3_int64 offset) {
    FileImpl* f = Impl(file);
    switch (f->kind) {
        case Kind::kDatabase:
            return DatabaseRead(f, out, amount, offset);
        case Kind::kJournal:
            return JournalRead(f, out, amount, offset);
        case Kind::kTemp:
            return UnitRead(f, out, amount, offset, 0, f->logicalSize);
        case Kind::kPassThrough:
            break;
    }
    return RealRead(f, out, amount, offset);
}

int xWrite(sqlite3_file* file, const void* in, int amount, sqlite3_int64 offset) {
    FileImpl* f = Impl(file);
    if (int rc = Fault(FaultSite::kWrite, f->name); rc != SQLITE_OK) return rc;
    switch (f->kind) {
        case Kind::kDatabase:
            f->wroteSinceUnlock = true;
            return DatabaseWrite(f, in, amount, offset);
        case Kind::kJournal:
            return JournalWrite(f, in, amount, offset);
        case Kind::kTemp: {
            int rc = UnitWrite(f, in, amount, offset, 0);
            if (rc == SQLITE_OK) f->logicalSize = std::max(f->logicalSize, offset + amount);
            return rc;
        }
        case Kind::kPassThrough:
            break;
    }
    return RealWrite(f, in, amount, offset);
}

int xTruncate(sqlite3_file* file, sqlite3_int64 size) {
    FileImpl* f = Impl(file);
    switch (f->kind) {
        case Kind::kDatabase:
            f->wroteSinceUnlock = true;
            if (f->state == DbState::kPlain) break;
            if (f->state == DbState::kLocked) return SQLITE_NOTADB;
            if (f->state == DbState::kKeyedNew) {
                if (size == 0) return RealTruncate(f, 0);
                int rc = WriteHeader(f);
                if (rc != SQLITE_OK) return rc;
            }
            return RealTruncate(f, size + kHeaderSize);
        case Kind::kJournal:
            if (size == 0) {
                // The next journal in this file gets a fresh nonce.
                f->prefixOnDisk = false;
                return RealTruncate(f, 0);
            }
            if (!f->prefixOnDisk) {
                int rc = StartJournal(f);
                if (rc != SQLITE_OK) return rc;
            }
            return RealTruncate(f, size + kJournalPrefix);
        case Kind::kTemp:
            return TempTruncate(f, size);
        case Kind::kPassThrough:
            break;
    }
    return RealTruncate(f, size);
}

int xSync(sqlite3_file* file, int flags) {
    FileImpl* f = Impl(file);
    return f->real->pMethods->xSync(f->real, flags);
}

int xFileSize(sqlite3_file* file, sqlite3_int64* size) {
    FileImpl* f = Impl(file);
    if (f->kind == Kind::kTemp) {
        *size = f->logicalSize;
        return SQLITE_OK;
    }
    int rc = RealSize(f, size);
    if (rc != SQLITE_OK) return rc;
    if (f->kind == Kind::kDatabase && (f->state == DbState::kKeyed || f->state == DbState::kKeyedNew)) {
        *size = std::max<sqlite3_int64>(*size - kHeaderSize, 0);
    } else if (f->kind == Kind::kJournal) {
        *size = f->prefixOnDisk ? std::max<sqlite3_int64>(*size - kJournalPrefix, 0) : 0;
    }
    return SQLITE_OK;
}

// The first shared lock of a transaction re-reads the file's header: another
// connection may have created, keyed or rekeyed the file since.
int ValidateDatabase(FileImpl* f) {
    int rc = RollForwardRekey(f);
    if (rc == SQLITE_OK) rc = ProbeAndResolve(f);
    return rc;
}

int xLock(sqlite3_file* file, int level) {
    FileImpl* f = Impl(file);
    // A pager asks for the shared lock only to begin a read transaction;
    // counted even when refused.
    if (level == SQLITE_LOCK_SHARED) f->readLocks->fetch_add(1, std::memory_order_release);
    int rc = Fault(FaultSite::kLock, f->name);
    if (rc != SQLITE_OK) return rc;
    rc = f->real->pMethods->xLock(f->real, level);
    if (rc != SQLITE_OK) return rc;
    int previous = f->lockLevel;
    f->lockLevel = level;
    if (f->kind == Kind::kDatabase && previous == SQLITE_LOCK_NONE && level == SQLITE_LOCK_SHARED) {
        rc = ValidateDatabase(f);
        if (rc != SQLITE_OK) {
            f->real->pMethods->xUnlock(f->real, SQLITE_LOCK_NONE);
            f->lockLevel = SQLITE_LOCK_NONE;
        }
    }
    return rc;
}

int xUnlock(sqlite3_file* file, int level) {
    FileImpl* f = Impl(file);
    // The write transaction is over (committed or rolled back) before its
    // locks are given up; it is counted even when the unlock fails.
    if (f->wroteSinceUnlock && level <= SQLITE_LOCK_SHARED) {
        f->wroteSinceUnlock = false;
        if (f->writeCount) f->writeCount->fetch_add(1, std::memory_order_release);
    }
    int rc = f->real->pMethods->xUnlock(f->real, level);
    if (rc == SQLITE_OK) f->lockLevel = level;
    return rc;
}

int xCheckReservedLock(sqlite3_file* file, int* out) {
    FileImpl* f = Impl(file);
    return f->real->pMethods->xCheckReservedLock(f->real, out);
}

int xFileControl(sqlite3_file* file, int op, void* arg) {
    FileImpl* f = Impl(file);
    if (op == kFileControlWriteCount) {
        if (f->kind != Kind::kDatabase || !f->writeCount) return SQLITE_NOTFOUND;
        *static_cast<std::uint64_t*>(arg) = f->writeCount->load(std::memory_order_acquire);
        return SQLITE_OK;
    }
    if (op == SQLITE_FCNTL_SIZE_HINT && f->kind == Kind::kDatabase && f->state != DbState::kPlain) {
        sqlite3_int64 hint = *static_cast<sqlite3_int64*>(arg) + kHeaderSize;
        return f->real->pMethods->xFileControl(f->real, op, &hint);
    }
    if (op == SQLITE_FCNTL_SIZE_HINT && f->kind != Kind::kDatabase && f->kind != Kind::kPassThrough) {
        return SQLITE_OK;
    }
    return f->real->pMethods->xFileControl(f->real, op, arg);
}

int xSectorSize(sqlite3_file* file) {
    FileImpl* f = Impl(file);
    return f->real->pMethods->xSectorSize(f->real);
}

int xDeviceCharacteristics(sqlite3_file* file) {
    FileImpl* f = Impl(file);
    return f->real->pMethods->xDeviceCharacteristics(f->real);
}

// Pages are never mapped: a mapping would bypass the deciphering.
int xFetch(sqlite3_file*, sqlite3_int64, int, void** out) {
    *out = nullptr;
    return SQLITE_OK;
}

int xUnfetch(sqlite3_file*, sqlite3_int64, void*) { return SQLITE_OK; }

// No shared-memory methods: the client's databases keep a rollback journal,
// and SQLite offers no write-ahead log on a file without them.
const sqlite3_io_methods kMethods = {
    3,         xClose,      xRead,          xWrite,       xTruncate,
    xSync,     xFileSize,   xLock,          xUnlock,      xCheckReservedLock,
    xFileControl,           xSectorSize,    xDeviceCharacteristics,
    nullptr,   nullptr,     nullptr,        nullptr,      xFetch,
    xUnfetch,
};

Kind KindOf(const char* name, int flags) {
    if (!name || (flags & SQLITE_OPEN_DELETEONCLOSE) ||
        (flags & (SQLITE_OPEN_TEMP_DB | SQLITE_OPEN_TEMP_JOURNAL | SQLITE_OPEN_SUBJOURNAL |
                  SQLITE_OPEN_TRANSIENT_DB))) {
        return Kind::kTemp;
    }
    if (flags & SQLITE_OPEN_MAIN_DB) return Kind::kDatabase;
    if (flags & SQLITE_OPEN_MAIN_JOURNAL) return Kind::kJournal;
    return Kind::kPassThrough;
}

// A journal or log of a database that this VFS reads: its state decides
// whether the file is enciphered, passes through or may not be opened.
int ClassifyCompanion(const char* name, int flags, Kind* kind, FileImpl* companion) {
    FileImpl* database = FindDatabase(sqlite3_filename_database(name));
    if (!database || database->state == DbState::kPlain) {
        *kind = Kind::kPassThrough;
        return SQLITE_OK;
    }
    if (database->state == DbState::kLocked) return SQLITE_NOTADB;
    if (flags & SQLITE_OPEN_WAL) return SQLITE_CANTOPEN;  // keyed files keep a rollback journal
    companion->streamKey = database->material.streamKey;
    return SQLITE_OK;
}

int xOpen(sqlite3_vfs* vfs, sqlite3_filename name, sqlite3_file* file, int flags, int* outFlags) {
    auto* crypt = reinterpret_cast<CryptFile*>(file);
    crypt->base.pMethods = nullptr;
    crypt->impl = nullptr;
    auto* f = new FileImpl;
    f->real = reinterpret_cast<sqlite3_file*>(reinterpret_cast<char*>(file) + kCryptFileSize);
    f->name = name;
    f->kind = KindOf(name, flags);
    int rc = SQLITE_OK;
    if (f->kind == Kind::kJournal || (flags & SQLITE_OPEN_WAL)) {
        f->kind = Kind::kJournal;
        rc = ClassifyCompanion(name, flags, &f->kind, f);
    }
    if (rc == SQLITE_OK) rc = RealVfs(vfs)->xOpen(RealVfs(vfs), name, f->real, flags, outFlags);
    if (rc != SQLITE_OK) {
        delete f;
        return rc;
    }
    if (f->kind == Kind::kTemp) {
        std::array<unsigned char, 64> key;
        if (!RandomBytes(key.data(), key.size()) || !f->unit.SetKey(key.data())) rc = SQLITE_IOERR;
    } else if (f->kind == Kind::kJournal) {
        rc = OpenJournal(f);
    } else if (f->kind == Kind::kDatabase) {
        // Until the key is given, a keyed file reads as zeros; a file opened
        // inside an OpenKeyScope has its key from the start.
        if (pendingOpenKey) f->keyText = *pendingOpenKey;
        rc = ProbeAndResolve(f);
        f->snapshotValid = false;
    }
    if (rc != SQLITE_OK) {
        f->real->pMethods->xClose(f->real);
        delete f;
        return rc;
    }
    if (f->kind == Kind::kDatabase) Register(f);
    crypt->impl = f;
    crypt->base.pMethods = &kMethods;
    return SQLITE_OK;
}

int xDelete(sqlite3_vfs* vfs, const char* name, int syncDir) {
    return RealVfs(vfs)->xDelete(RealVfs(vfs), name, syncDir);
}

int xAccess(sqlite3_vfs* vfs, const char* name, int flags, int* out) {
    return RealVfs(vfs)->xAccess(RealVfs(vfs), name, flags, out);
}

int xFullPathname(sqlite3_vfs* vfs, const char* name, int size, char* out) {
    return RealVfs(vfs)->xFullPathname(RealVfs(vfs), name, size, out);
}

void* xDlOpen(sqlite3_vfs* vfs, const char* name) { return RealVfs(vfs)->xDlOpen(RealVfs(vfs), name); }

void xDlError(sqlite3_vfs* vfs, int size, char* out) { RealVfs(vfs)->xDlError(RealVfs(vfs), size, out); }

void (*xDlSym(sqlite3_vfs* vfs, void* handle, const char* symbol))(void) {
    return RealVfs(vfs)->xDlSym(RealVfs(vfs), handle, symbol);
}

void xDlClose(sqlite3_vfs* vfs, void* handle) { RealVfs(vfs)->xDlClose(RealVfs(vfs), handle); }

int xRandomness(sqlite3_vfs* vfs, int size, char* out) {
    return RealVfs(vfs)->xRandomness(RealVfs(vfs), size, out);
}

int xSleep(sqlite3_vfs* vfs, int micro) { return RealVfs(vfs)->xSleep(RealVfs(vfs), micro); }

int xCurrentTime(sqlite3_vfs* vfs, double* out) { return RealVfs(vfs)->xCurrentTime(RealVfs(vfs), out); }

int xGetLastError(sqlite3_vfs* vfs, int size, char* out) {
    return RealVfs(vfs)->xGetLastError(RealVfs(vfs), size, out);
}

int xCurrentTimeInt64(sqlite3_vfs* vfs, sqlite3_int64* out) {
    return RealVfs(vfs)->xCurrentTimeInt64(RealVfs(vfs), out);
}

sqlite3_vfs cryptVfs;

void RegisterVfs() {
    // No connection takes a block of twenty page slots at its first read,
    // laid out slot by slot: the slots come one at a time as pages are read,
    // so a small database or a connection that reads a few pages touches only
    // the memory it uses. Only possible before SQLite's set-up; a process
    // that set SQLite up already keeps its setting.
    sqlite3_config(SQLITE_CONFIG_PAGECACHE, nullptr, 0, 0);
    sqlite3_initialize();
    sqlite3_vfs* real = sqlite3_vfs_find(nullptr);
    cryptVfs.iVersion = 2;
    cryptVfs.szOsFile = kCryptFileSize + real->szOsFile;
    cryptVfs.mxPathname = real->mxPathname;
    cryptVfs.zName = kVfsName;
    cryptVfs.pAppData = real;
    cryptVfs.xOpen = xOpen;
    cryptVfs.xDelete = xDelete;
    cryptVfs.xAccess = xAccess;
    cryptVfs.xFullPathname = xFullPathname;
    cryptVfs.xDlOpen = xDlOpen;
    cryptVfs.xDlError = xDlError;
    cryptVfs.xDlSym = xDlSym;
    cryptVfs.xDlClose = xDlClose;
    cryptVfs.xRandomness = xRandomness;
    cryptVfs.xSleep = xSleep;
    cryptVfs.xCurrentTime = xCurrentTime;
    cryptVfs.xGetLastError = xGetLastError;
    cryptVfs.xCurrentTimeInt64 = real->iVersion >= 2 ? xCurrentTimeInt64 : nullptr;
    sqlite3_vfs_register(&cryptVfs, 0);
}

// The database file of a schema, when it is one of ours.
FileImpl* DatabaseFile(sqlite3* db, const char* schema) {
    sqlite3_file* file = nullptr;
    if (sqlite3_file_control(db, schema ? schema : "main", SQLITE_FCNTL_FILE_POINTER, &file) != SQLITE_OK ||
        !file || file->pMethods != &kMethods) {
        return nullptr;
    }
    return Impl(file);
}

// Holds a connection's mutex for the length of a key operation.
class ConnectionLock {
public:
    explicit ConnectionLock(sqlite3* db) : mutex_(sqlite3_db_mutex(db)) { sqlite3_mutex_enter(mutex_); }
    ~ConnectionLock() { sqlite3_mutex_leave(mutex_); }
    ConnectionLock(const ConnectionLock&) = delete;
    ConnectionLock& operator=(const ConnectionLock&) = delete;

private:
    sqlite3_mutex* mutex_;
};

std::string KeyBytes(const void* key, int keyBytes) {
    if (!key || keyBytes <= 0) return std::string();
    return std::string(static_cast<const char*>(key), static_cast<std::size_t>(keyBytes));
}

// One of the counters of a schema's database file; null where the schema
// is not a database file opened through this VFS.
std::shared_ptr<const std::atomic<std::uint64_t>> DatabaseCounter(
    sqlite3* db, const char* schema, std::shared_ptr<std::atomic<std::uint64_t>> FileImpl::*counter) {
    if (!db) return nullptr;
    ConnectionLock lock(db);
    FileImpl* f = DatabaseFile(db, schema);
    if (!f || f->kind != Kind::kDatabase) return nullptr;
    return f->*counter;
}

}  // namespace

const char* CryptVfsName() {
    static std::once_flag once;
    std::call_once(once, RegisterVfs);
    return kVfsName;
}

bool DatabaseWriteCount(sqlite3* db, const char* schema, std::uint64_t* count) {
    return sqlite3_file_control(db, schema ? schema : "main", kFileControlWriteCount, count) == SQLITE_OK;
}

std::shared_ptr<const std::atomic<std::uint64_t>> DatabaseWriteCounter(sqlite3* db, const char* schema) {
    return DatabaseCounter(db, schema, &FileImpl::writeCount);
}

std::shared_ptr<const std::atomic<std::uint64_t>> DatabaseReadLockCounter(sqlite3* db, const char* schema) {
    return DatabaseCounter(db, schema, &FileImpl::readLocks);
}

int KeyDatabase(sqlite3* db, const char* schema, const void* key, int keyBytes) {
    if (!db) return SQLITE_MISUSE;
    ConnectionLock lock(db);
    std::string keyText = KeyBytes(key, keyBytes);
    FileImpl* f = DatabaseFile(db, schema);
    if (!f || f->kind != Kind::kDatabase) return keyText.empty() ? SQLITE_OK : SQLITE_ERROR;
    f->keyText = std::move(keyText);
    f->snapshotValid = false;
    return ProbeAndResolve(f);
}

int RekeyDatabase(sqlite3* db, const char* schema, const void* key, int keyBytes) {
    if (!db) return SQLITE_MISUSE;
    ConnectionLock lock(db);
    FileImpl* f = DatabaseFile(db, schema);
    if (!f || f->kind != Kind::kDatabase) return SQLITE_ERROR;
    if (!sqlite3_get_autocommit(db)) return SQLITE_ERROR;
    if (f->state == DbState::kLocked) return SQLITE_NOTADB;
    int rc = sqlite3_exec(db, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK) return rc;
    // BEGIN EXCLUSIVE read the header page and took the exclusive lock; a
    // wrong key or a file locked elsewhere has failed by now.
    rc = f->state == DbState::kLocked ? SQLITE_NOTADB
         : f->lockLevel != SQLITE_LOCK_EXCLUSIVE ? SQLITE_BUSY
                                                  : RewriteFile(f, KeyBytes(key, keyBytes));
    sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
    return rc;
}

OpenKeyScope::OpenKeyScope(const void* key, int keyBytes)
    : key_(KeyBytes(key, keyBytes)), previous_(pendingOpenKey) {
    pendingOpenKey = &key_;
}

OpenKeyScope::~OpenKeyScope() {
    pendingOpenKey = previous_;
    OPENSSL_cleanse(key_.data(), key_.size());
}

}  // namespace wc::db
