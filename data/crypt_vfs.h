// The database encryption of the client: an SQLite VFS that sits over the
// system's default VFS and enciphers what reaches the disk.
//
// A keyed database file starts with a 4096-byte header (a magic text, the
// key-derivation salt and a check value of the key) followed by the pages,
// each 512-byte unit enciphered with AES-256-XTS under its unit number. A file
// keyed with "" is a plain SQLite file that any SQLite reads. A wrong key
// leaves every page unreadable, so the first schema read answers
// SQLITE_NOTADB, and such a connection never writes. Rollback journals of a
// keyed file are enciphered with AES-256-CTR under a fresh nonce per journal,
// temporary files under a random key of their own; a keyed file never gets a
// write-ahead log and is never memory-mapped.
//
// Changing the key rewrites the file in place under an exclusive lock. The
// new image is first written completely to "<file>-wcrekey" and synced; a
// crash while it is copied back is finished by the next connection that
// locks the file, so a key change either happens entirely or not at all.
#pragma once

#include <sqlite3.h>

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

namespace wc::db {

// The name of the VFS; registers it on first use. Every database of the
// client is opened with it.
const char* CryptVfsName();

// Gives the key of a schema's file ("main" when schema is null) of a freshly
// opened connection, before anything is read. A null key or keyBytes 0 means
// a plain file. A wrong key is not an error here: it shows as SQLITE_NOTADB
// when the schema is first read. Answers an SQLite result code.
int KeyDatabase(sqlite3* db, const char* schema, const void* key, int keyBytes);

// Changes the key of an open file in place: plain to keyed, keyed to keyed,
// keyed to plain. The connection must be outside a transaction (it would
// otherwise hold uncommitted pages); the rekey takes an exclusive lock for
// its duration. Answers an SQLite result code; on failure the old key stays.
int RekeyDatabase(sqlite3* db, const char* schema, const void* key, int keyBytes);

// The number of write transactions that ended on a schema's file ("main"
// when schema is null) through any connection of this process, however the
// file is keyed. It only grows while the process runs, so a reader that kept
// the count sees whether the file may have changed since, without a lock or
// a read. Changes made by another process are not counted. False when the
// schema is not a file opened through this VFS.
bool DatabaseWriteCount(sqlite3* db, const char* schema, std::uint64_t* count);
// The counter that DatabaseWriteCount reads, for a reader that asks on every
// row: loading it costs no call into SQLite. It belongs to the file's name,
// so it stays right for as long as that schema names the same file (for
// "main", as long as the connection stays open). Null where
// DatabaseWriteCount answers false.
std::shared_ptr<const std::atomic<std::uint64_t>> DatabaseWriteCounter(sqlite3* db, const char* schema);
// The number of times the connection's handle of a schema's file was asked
// for the shared lock, which its pager takes to begin a read transaction:
// the only moments it reads whether another connection changed the file.
// Null where DatabaseWriteCounter is.
std::shared_ptr<const std::atomic<std::uint64_t>> DatabaseReadLockCounter(sqlite3* db, const char* schema);

// Derives ahead (PrepareKeyMaterial) the material that opening the keyed
// database file at hostPath under this key will need, from the salt and
// iteration count in the file's header. The header is read through the
// system's VFS, which keeps the locks that connections of this process hold
// on the file (a plain open and close of the file would drop them). False
// when the key is "" or the file is missing, plain or has no usable header.
bool PrepareFileKeyMaterial(const std::string& hostPath, std::string_view keyText);

// While a scope lives, every database file that the current thread opens
// starts with the scope's key. An ATTACH reads the new file's schema as it
// opens it, before KeyDatabase could reach the file, so a keyed file is
// attached inside such a scope.
class OpenKeyScope {
public:
    OpenKeyScope(const void* key, int keyBytes);
    ~OpenKeyScope();
    OpenKeyScope(const OpenKeyScope&) = delete;
    OpenKeyScope& operator=(const OpenKeyScope&) = delete;

private:
    std::string key_;
    const std::string* previous_;
};

// Test seam: where a hook may inject a failure (an SQLite result code other
// than SQLITE_OK) or stop the process.
enum class FaultSite {
    kLock,        // before a lock is taken on a file
    kWrite,       // before a write to a file
    kRekeyCopy,   // after each chunk of a rekeyed image is copied back
};
using FaultHook = int (*)(FaultSite site, const char* fileName);
void SetFaultHookForTesting(FaultHook hook);

}  // namespace wc::db
