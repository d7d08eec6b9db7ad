// Inside the encrypting VFS: the state of one open file and the operations
// that the VFS methods (crypt_vfs.cpp) and the key change (crypt_rekey.cpp)
// share. Not for use outside those files.
#pragma once

#include <sqlite3.h>

#include <openssl/crypto.h>

#include <array>
#include <atomic>
#include <memory>
#include <cstdint>
#include <string>
#include <vector>

#include "data/crypt_vfs.h"
#include "data/page_cipher.h"

namespace wc::db {

// Keyed database file: header, then the units of the logical file.
constexpr sqlite3_int64 kHeaderSize = 4096;
constexpr int kProbeSize = 72;  // magic .. end of the check value
constexpr int kSaltSize = 16;
constexpr std::uint32_t kIterations = 20000;

// Journal: magic and nonce, then the enciphered journal.
constexpr sqlite3_int64 kJournalPrefix = 32;

int Fault(FaultSite site, const char* name);

enum class Kind { kPassThrough, kDatabase, kJournal, kTemp };

// What a database file holds on disk, as far as its first bytes tell.
enum class DiskKind { kEmpty, kPlain, kKeyed };

// How this connection reads its database file.
enum class DbState {
    kPlain,     // no key, plain file: everything passes through
    kKeyed,     // the key opens the file's header
    kKeyedNew,  // a key for a file without pages: the header is written with the first page
    kLocked,    // the key does not open the file: reads give zeros, writes are refused
};

struct Probe {
    DiskKind kind = DiskKind::kEmpty;
    std::array<unsigned char, kProbeSize> header{};
};

struct FileImpl {
    Kind kind = Kind::kPassThrough;
    sqlite3_file* real = nullptr;
    const char* name = nullptr;
    int lockLevel = SQLITE_LOCK_NONE;
    std::vector<unsigned char> scratch;

    // Database files: the number of write transactions that ended on this
    // file through any connection of the process (shared by every handle
    // of one path), and whether this handle wrote since it last unlocked.
    std::shared_ptr<std::atomic<std::uint64_t>> writeCount;
    bool wroteSinceUnlock = false;
    // The number of times this handle was asked for the shared lock: the
    // beginnings of read transactions.
    std::shared_ptr<std::atomic<std::uint64_t>> readLocks = std::make_shared<std::atomic<std::uint64_t>>(0);

    // Database files.
    std::string keyText;
    DbState state = DbState::kPlain;
    bool snapshotValid = false;
    Probe snapshot;
    bool materialValid = false;
    std::string materialKey;
    std::array<unsigned char, kSaltSize> salt{};
    std::uint32_t iterations = kIterations;
    KeyMaterial material;
    UnitCipher unit;

    // Journals.
    std::array<unsigned char, 32> streamKey{};
    bool prefixOnDisk = false;
    StreamCipher stream;

    // Temporary files.
    sqlite3_int64 logicalSize = 0;

    FileImpl() = default;
    FileImpl(const FileImpl&) = delete;
    FileImpl& operator=(const FileImpl&) = delete;
    ~FileImpl() {
        OPENSSL_cleanse(keyText.data(), keyText.size());
        OPENSSL_cleanse(&material, sizeof material);
        OPENSSL_cleanse(streamKey.data(), streamKey.size());
    }
};

// --- Plain access to the underlying file.

inline int RealSize(FileImpl* f, sqlite3_int64* size) { return f->real->pMethods->xFileSize(f->real, size); }

inline int RealRead(FileImpl* f, void* buffer, int amount, sqlite3_int64 offset) {
    return f->real->pMethods->xRead(f->real, buffer, amount, offset);
}

inline int RealWrite(FileImpl* f, const void* buffer, int amount, sqlite3_int64 offset) {
    return f->real->pMethods->xWrite(f->real, buffer, amount, offset);
}

inline int RealTruncate(FileImpl* f, sqlite3_int64 size) {
    return f->real->pMethods->xTruncate(f->real, size);
}

inline sqlite3_int64 RoundUpToUnit(sqlite3_int64 n) { return (n + kCipherUnit - 1) / kCipherUnit * kCipherUnit; }

// Units of databases and temporary files.
int UnitRead(FileImpl* f, void* out, int amount, sqlite3_int64 offset, sqlite3_int64 base,
             sqlite3_int64 logicalEnd, sqlite3_int64 physical = -1);
int UnitWrite(FileImpl* f, const void* in, int amount, sqlite3_int64 offset, sqlite3_int64 base);
int TempTruncate(FileImpl* f, sqlite3_int64 size);

// Key state of database files.
bool NewMaterial(FileImpl* f);
// Re-reads what the file holds and decides how this connection reads it.
int ProbeAndResolve(FileImpl* f);
// The header of a keyed file under the file's current material.
void BuildHeader(const FileImpl* f, std::vector<unsigned char>* header);
int WriteHeader(FileImpl* f);
int DatabaseRead(FileImpl* f, void* out, int amount, sqlite3_int64 offset);
int DatabaseWrite(FileImpl* f, const void* in, int amount, sqlite3_int64 offset);

// Journals.
int OpenJournal(FileImpl* f);
int JournalRead(FileImpl* f, void* out, int amount, sqlite3_int64 offset);
int JournalWrite(FileImpl* f, const void* in, int amount, sqlite3_int64 offset);
int StartJournal(FileImpl* f);

// The key change (crypt_rekey.cpp).
// Finishes a key change that a crash interrupted; called with a shared lock.
int RollForwardRekey(FileImpl* f);
// Rewrites the whole file under a new key; the caller holds the exclusive lock.
int RewriteFile(FileImpl* f, const std::string& newKey);

}  // namespace wc::db
