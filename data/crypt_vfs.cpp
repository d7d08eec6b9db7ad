// The encrypting VFS: the file methods that encipher database pages, journals
// and temporary files, the key state of each database file, and the in-place
// key change with its roll-forward after a crash.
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

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cstring>
#include <filesystem>
#include <mutex>
#include <string>
#include <vector>

#include <openssl/crypto.h>

#include "data/page_cipher.h"

namespace wc::db {

namespace {

constexpr char kVfsName[] = "wclient-crypt";

// Keyed database file: header, then the units of the logical file.
constexpr sqlite3_int64 kHeaderSize = 4096;
constexpr unsigned char kDbMagic[16] = {'W', 'C', 'l', 'i', 'e', 'n', 't', 'C',
                                        'r', 'y', 'p', 't', 'D', 'B', '1', 0};
constexpr int kSaltOffset = 24;
constexpr int kSaltSize = 16;
constexpr int kIterationsOffset = 20;
constexpr int kCheckOffset = 40;
constexpr int kProbeSize = 72;  // magic .. end of the check value
constexpr std::uint32_t kIterations = 20000;
// A header from outside cannot make the key derivation run for hours.
constexpr std::uint32_t kMaxIterations = 2000000;

// Journal: magic and nonce, then the enciphered journal.
constexpr sqlite3_int64 kJournalPrefix = 32;
constexpr unsigned char kJournalMagic[16] = {'W', 'C', 'l', 'i', 'e', 'n', 't', 'C',
                                             'r', 'y', 'p', 't', 'J', '1', 0, 0};

// Rekey image: a 512-byte header (magic and image size) written after the
// image itself has reached the disk; without it the image is incomplete.
constexpr char kRekeySuffix[] = "-wcrekey";
constexpr sqlite3_int64 kRekeyHeaderSize = 512;
constexpr unsigned char kRekeyMagic[16] = {'W', 'C', 'l', 'i', 'e', 'n', 't', 'R',
                                           'e', 'k', 'e', 'y', '0', '1', 0, 0};
constexpr std::size_t kCopyChunk = 64 * 1024;

std::atomic<FaultHook> faultHook{nullptr};

// The key that database files opened by this thread take while an
// OpenKeyScope lives (see crypt_vfs.h); null when there is none.
thread_local const std::string* pendingOpenKey = nullptr;

int Fault(FaultSite site, const char* name) {
    FaultHook hook = faultHook.load();
    return hook ? hook(site, name) : SQLITE_OK;
}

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

void Register(FileImpl* f) {
    std::lock_guard<std::mutex> lock(registryMutex);
    openDatabases.push_back(f);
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

// --- Plain access to the underlying file.

int RealSize(FileImpl* f, sqlite3_int64* size) { return f->real->pMethods->xFileSize(f->real, size); }

int RealRead(FileImpl* f, void* buffer, int amount, sqlite3_int64 offset) {
    return f->real->pMethods->xRead(f->real, buffer, amount, offset);
}

int RealWrite(FileImpl* f, const void* buffer, int amount, sqlite3_int64 offset) {
    return f->real->pMethods->xWrite(f->real, buffer, amount, offset);
}

int RealTruncate(FileImpl* f, sqlite3_int64 size) {
    return f->real->pMethods->xTruncate(f->real, size);
}

sqlite3_int64 RoundUpToUnit(sqlite3_int64 n) { return (n + kCipherUnit - 1) / kCipherUnit * kCipherUnit; }

// --- Unit-enciphered files (databases and temporary files).

// Reads the whole units that cover [offset, offset + amount) into the scratch
// buffer, deciphered; units not (fully) on disk read as zeros.
int LoadUnits(FileImpl* f, sqlite3_int64 base, sqlite3_int64 firstByte, sqlite3_int64 span) {
    f->scratch.assign(static_cast<std::size_t>(span), 0);
    sqlite3_int64 physical = 0;
    int rc = RealSize(f, &physical);
    if (rc != SQLITE_OK) return rc;
    sqlite3_int64 wholeUnitsEnd = base + (std::max<sqlite3_int64>(physical - base, 0) / kCipherUnit) * kCipherUnit;
    sqlite3_int64 available = std::clamp<sqlite3_int64>(wholeUnitsEnd - (base + firstByte), 0, span);
    if (available == 0) return SQLITE_OK;
    rc = RealRead(f, f->scratch.data(), static_cast<int>(available), base + firstByte);
    if (rc != SQLITE_OK && rc != SQLITE_IOERR_SHORT_READ) return rc;
    if (!f->unit.Decrypt(static_cast<std::uint64_t>(firstByte / kCipherUnit), f->scratch.data(),
                         f->scratch.data(), static_cast<std::size_t>(available))) {
        return SQLITE_IOERR_READ;
    }
    return SQLITE_OK;
}

int UnitRead(FileImpl* f, void* out, int amount, sqlite3_int64 offset, sqlite3_int64 base,
             sqlite3_int64 logicalEnd) {
    auto* bytes = static_cast<unsigned char*>(out);
    if (offset >= logicalEnd) {
        std::memset(bytes, 0, static_cast<std::size_t>(amount));
        return SQLITE_IOERR_SHORT_READ;
    }
    sqlite3_int64 firstByte = offset / kCipherUnit * kCipherUnit;
    sqlite3_int64 span = RoundUpToUnit(offset + amount) - firstByte;
    int rc = LoadUnits(f, base, firstByte, span);
    if (rc != SQLITE_OK) return rc;
    std::memcpy(bytes, f->scratch.data() + (offset - firstByte), static_cast<std::size_t>(amount));
    if (offset + amount > logicalEnd) {
        std::memset(bytes + (logicalEnd - offset), 0, static_cast<std::size_t>(offset + amount - logicalEnd));
        return SQLITE_IOERR_SHORT_READ;
    }
    return SQLITE_OK;
}

int UnitWrite(FileImpl* f, const void* in, int amount, sqlite3_int64 offset, sqlite3_int64 base) {
    sqlite3_int64 firstByte = offset / kCipherUnit * kCipherUnit;
    sqlite3_int64 span = RoundUpToUnit(offset + amount) - firstByte;
    if (firstByte == offset && span == amount) {
        f->scratch.assign(static_cast<const unsigned char*>(in),
                          static_cast<const unsigned char*>(in) + amount);
    } else {
        int rc = LoadUnits(f, base, firstByte, span);
        if (rc != SQLITE_OK) return rc;
        std::memcpy(f->scratch.data() + (offset - firstByte), in, static_cast<std::size_t>(amount));
    }
    if (!f->unit.Encrypt(static_cast<std::uint64_t>(firstByte / kCipherUnit), f->scratch.data(),
                         f->scratch.data(), static_cast<std::size_t>(span))) {
        return SQLITE_IOERR_WRITE;
    }
    return RealWrite(f, f->scratch.data(), static_cast<int>(span), base + firstByte);
}

// --- Key state of database files.

int ReadProbe(FileImpl* f, Probe* probe) {
    sqlite3_int64 size = 0;
    int rc = RealSize(f, &size);
    if (rc != SQLITE_OK) return rc;
    probe->header.fill(0);
    if (size == 0) {
        probe->kind = DiskKind::kEmpty;
        return SQLITE_OK;
    }
    int amount = static_cast<int>(std::min<sqlite3_int64>(size, kProbeSize));
    rc = RealRead(f, probe->header.data(), amount, 0);
    if (rc != SQLITE_OK && rc != SQLITE_IOERR_SHORT_READ) return rc;
    bool magic = std::memcmp(probe->header.data(), kDbMagic, std::min(amount, 16)) == 0;
    if (magic && amount == kProbeSize) {
        probe->kind = DiskKind::kKeyed;
    } else if (magic) {
        // A header cut short by a crash before any page was written.
        probe->kind = DiskKind::kEmpty;
        probe->header.fill(0);
    } else {
        probe->kind = DiskKind::kPlain;
        probe->header.fill(0);  // a plain header changes with every commit
    }
    return SQLITE_OK;
}

bool SameProbe(const Probe& a, const Probe& b) { return a.kind == b.kind && a.header == b.header; }

std::uint32_t ReadBigEndian32(const unsigned char* p) {
    return (std::uint32_t{p[0]} << 24) | (std::uint32_t{p[1]} << 16) | (std::uint32_t{p[2]} << 8) | p[3];
}

void WriteBigEndian32(unsigned char* p, std::uint32_t v) {
    p[0] = static_cast<unsigned char>(v >> 24);
    p[1] = static_cast<unsigned char>(v >> 16);
    p[2] = static_cast<unsigned char>(v >> 8);
    p[3] = static_cast<unsigned char>(v);
}

// Derives the material of the connection's key for a salt, unless it is at hand.
bool EnsureMaterial(FileImpl* f, const unsigned char* salt, std::uint32_t iterations) {
    if (f->materialValid && f->materialKey == f->keyText && iterations == f->iterations &&
        std::memcmp(salt, f->salt.data(), kSaltSize) == 0) {
        return true;
    }
    f->materialValid = false;
    if (!DeriveKeyMaterial(f->keyText, salt, kSaltSize, iterations, &f->material) ||
        !f->unit.SetKey(f->material.unitKey.data())) {
        return false;
    }
    std::memcpy(f->salt.data(), salt, kSaltSize);
    f->iterations = iterations;
    f->materialKey = f->keyText;
    f->materialValid = true;
    return true;
}

// Fresh material for a file that gets a new header.
bool NewMaterial(FileImpl* f) {
    std::array<unsigned char, kSaltSize> salt;
    return RandomBytes(salt.data(), salt.size()) && EnsureMaterial(f, salt.data(), kIterations);
}

// Decides how this connection reads its file, from what is on disk.
int Resolve(FileImpl* f, const Probe& probe) {
    bool noKey = f->keyText.empty();
    switch (probe.kind) {
        case DiskKind::kEmpty:
            if (noKey) {
                f->state = DbState::kPlain;
            } else {
                bool reuse = f->state == DbState::kKeyedNew && f->materialValid && f->materialKey == f->keyText;
                if (!reuse && !NewMaterial(f)) return SQLITE_NOMEM;
                f->state = DbState::kKeyedNew;
            }
            break;
        case DiskKind::kPlain:
            f->state = noKey ? DbState::kPlain : DbState::kLocked;
            break;
        case DiskKind::kKeyed: {
            std::uint32_t iterations = ReadBigEndian32(probe.header.data() + kIterationsOffset);
            if (noKey || iterations == 0 || iterations > kMaxIterations) {
                f->state = DbState::kLocked;
                break;
            }
            if (!EnsureMaterial(f, probe.header.data() + kSaltOffset, iterations)) return SQLITE_NOMEM;
            bool match = std::memcmp(f->material.check.data(), probe.header.data() + kCheckOffset,
                                     f->material.check.size()) == 0;
            f->state = match ? DbState::kKeyed : DbState::kLocked;
            break;
        }
    }
    f->snapshot = probe;
    f->snapshotValid = true;
    return SQLITE_OK;
}

int ProbeAndResolve(FileImpl* f) {
    Probe probe;
    int rc = ReadProbe(f, &probe);
    if (rc != SQLITE_OK) return rc;
    if (f->snapshotValid && SameProbe(probe, f->snapshot)) return SQLITE_OK;
    return Resolve(f, probe);
}

void BuildHeader(const FileImpl* f, std::vector<unsigned char>* header) {
    header->assign(kHeaderSize, 0);
    std::memcpy(header->data(), kDbMagic, sizeof kDbMagic);
    WriteBigEndian32(header->data() + 16, kCipherUnit);
    WriteBigEndian32(header->data() + kIterationsOffset, f->iterations);
    std::memcpy(header->data() + kSaltOffset, f->salt.data(), kSaltSize);
    std::memcpy(header->data() + kCheckOffset, f->material.check.data(), f->material.check.size());
}

// Puts the header of a new keyed file on disk before its first page.
int WriteHeader(FileImpl* f) {
    std::vector<unsigned char> header;
    BuildHeader(f, &header);
    int rc = RealWrite(f, header.data(), static_cast<int>(header.size()), 0);
    if (rc != SQLITE_OK) return rc;
    f->state = DbState::kKeyed;
    f->snapshot.kind = DiskKind::kKeyed;
    std::memcpy(f->snapshot.header.data(), header.data(), kProbeSize);
    f->snapshotValid = true;
    return SQLITE_OK;
}

// --- The key change and its roll-forward.

std::string RekeyPath(const FileImpl* f) { return std::string(f->name) + kRekeySuffix; }

void SyncFolderOf(const std::string& path) {
    std::string folder = std::filesystem::path(path).parent_path().string();
    int fd = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

bool WriteAll(int fd, const unsigned char* data, std::size_t size, off_t offset) {
    while (size > 0) {
        ssize_t n = ::pwrite(fd, data, size, offset);
        if (n <= 0) return false;
        data += n;
        size -= static_cast<std::size_t>(n);
        offset += n;
    }
    return true;
}

bool ReadAll(int fd, unsigned char* data, std::size_t size, off_t offset) {
    while (size > 0) {
        ssize_t n = ::pread(fd, data, size, offset);
        if (n <= 0) return false;
        data += n;
        size -= static_cast<std::size_t>(n);
        offset += n;
    }
    return true;
}

// Copies a complete rekey image over the database file and syncs it.
int CopyImageBack(FileImpl* f, int fd, sqlite3_int64 imageSize) {
    std::vector<unsigned char> chunk(kCopyChunk);
    for (sqlite3_int64 done = 0; done < imageSize;) {
        std::size_t n = static_cast<std::size_t>(std::min<sqlite3_int64>(kCopyChunk, imageSize - done));
        if (!ReadAll(fd, chunk.data(), n, static_cast<off_t>(kRekeyHeaderSize + done))) return SQLITE_IOERR_READ;
        int rc = RealWrite(f, chunk.data(), static_cast<int>(n), done);
        if (rc == SQLITE_OK) rc = Fault(FaultSite::kRekeyCopy, f->name);
        if (rc != SQLITE_OK) return rc;
        done += static_cast<sqlite3_int64>(n);
    }
    int rc = RealTruncate(f, imageSize);
    if (rc == SQLITE_OK) rc = f->real->pMethods->xSync(f->real, SQLITE_SYNC_FULL);
    return rc;
}

// Finishes a key change that a crash interrupted. Called with a shared lock;
// takes the exclusive lock for the copy and returns to the shared lock.
int RollForwardRekey(FileImpl* f) {
    std::string path = RekeyPath(f);
    if (::access(path.c_str(), F_OK) != 0) return SQLITE_OK;
    int rc = f->real->pMethods->xLock(f->real, SQLITE_LOCK_RESERVED);
    if (rc == SQLITE_OK) rc = f->real->pMethods->xLock(f->real, SQLITE_LOCK_EXCLUSIVE);
    if (rc == SQLITE_OK) {
        int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
        if (fd >= 0) {
            unsigned char header[kRekeyHeaderSize];
            struct stat info {};
            bool complete = ReadAll(fd, header, sizeof header, 0) &&
                            std::memcmp(header, kRekeyMagic, sizeof kRekeyMagic) == 0 && ::fstat(fd, &info) == 0;
            sqlite3_int64 imageSize = 0;
            for (int i = 0; i < 8; ++i) imageSize = (imageSize << 8) | header[16 + i];
            complete = complete && imageSize >= 0 && info.st_size >= kRekeyHeaderSize + imageSize;
            if (complete) rc = CopyImageBack(f, fd, imageSize);
            ::close(fd);
        }
        if (rc == SQLITE_OK) {
            ::unlink(path.c_str());
            SyncFolderOf(path);
        }
        f->snapshotValid = false;
    }
    f->real->pMethods->xUnlock(f->real, SQLITE_LOCK_SHARED);
    return rc;
}

int DatabaseRead(FileImpl* f, void* out, int amount, sqlite3_int64 offset);

// Rewrites the whole file under a new key. The caller holds the exclusive lock
// and has no uncommitted pages.
int RewriteFile(FileImpl* f, const std::string& newKey) {
    sqlite3_int64 logicalSize = 0;
    if (f->state == DbState::kPlain) {
        int rc = RealSize(f, &logicalSize);
        if (rc != SQLITE_OK) return rc;
    } else if (f->state == DbState::kKeyed) {
        int rc = RealSize(f, &logicalSize);
        if (rc != SQLITE_OK) return rc;
        logicalSize = std::max<sqlite3_int64>(logicalSize - kHeaderSize, 0);
    }
    if (logicalSize % kCipherUnit != 0) return SQLITE_CORRUPT;

    // The old key reads, the new one writes: keep the old unit cipher apart.
    FileImpl next;
    next.keyText = newKey;
    bool newKeyed = !newKey.empty();
    if (newKeyed && !NewMaterial(&next)) return SQLITE_NOMEM;

    if (logicalSize == 0) {
        int rc = RealTruncate(f, 0);
        if (rc != SQLITE_OK) return rc;
    } else {
        std::string path = RekeyPath(f);
        struct stat info {};
        mode_t mode = ::stat(f->name, &info) == 0 ? (info.st_mode & 0777) : 0644;
        int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC, mode);
        if (fd < 0) return SQLITE_CANTOPEN;
        bool ok = true;
        sqlite3_int64 imageSize = logicalSize;
        off_t position = kRekeyHeaderSize;
        if (newKeyed) {
            std::vector<unsigned char> header;
            BuildHeader(&next, &header);
            ok = WriteAll(fd, header.data(), header.size(), position);
            position += kHeaderSize;
            imageSize += kHeaderSize;
        }
        std::vector<unsigned char> chunk(kCopyChunk);
        for (sqlite3_int64 done = 0; ok && done < logicalSize;) {
            std::size_t n = static_cast<std::size_t>(std::min<sqlite3_int64>(kCopyChunk, logicalSize - done));
            ok = DatabaseRead(f, chunk.data(), static_cast<int>(n), done) == SQLITE_OK &&
                 (!newKeyed || next.unit.Encrypt(static_cast<std::uint64_t>(done / kCipherUnit),
                                                 chunk.data(), chunk.data(), n)) &&
                 WriteAll(fd, chunk.data(), n, position + done);
            done += static_cast<sqlite3_int64>(n);
        }
        unsigned char header[kRekeyHeaderSize] = {};
        std::memcpy(header, kRekeyMagic, sizeof kRekeyMagic);
        for (int i = 0; i < 8; ++i) header[16 + i] = static_cast<unsigned char>(imageSize >> (8 * (7 - i)));
        ok = ok && ::fsync(fd) == 0 && WriteAll(fd, header, sizeof header, 0) && ::fsync(fd) == 0;
        if (!ok) {
            ::close(fd);
            ::unlink(path.c_str());
            return SQLITE_IOERR_WRITE;
        }
        SyncFolderOf(path);
        // From here the image is the file's truth: a failure leaves it for the
        // roll-forward, and this connection re-reads the file under the new key.
        int rc = CopyImageBack(f, fd, imageSize);
        ::close(fd);
        if (rc != SQLITE_OK) {
            f->keyText = newKey;
            f->state = DbState::kLocked;
            f->snapshotValid = false;
            return rc;
        }
        ::unlink(path.c_str());
        SyncFolderOf(path);
    }

    f->keyText = newKey;
    if (newKeyed) {
        f->material = next.material;
        f->salt = next.salt;
        f->iterations = next.iterations;
        f->materialKey = newKey;
        f->materialValid = f->unit.SetKey(f->material.unitKey.data());
        if (!f->materialValid) return SQLITE_NOMEM;
        f->state = logicalSize == 0 ? DbState::kKeyedNew : DbState::kKeyed;
    } else {
        f->state = DbState::kPlain;
    }
    f->snapshotValid = false;
    return ProbeAndResolve(f);
}

// --- File methods.

int DatabaseRead(FileImpl* f, void* out, int amount, sqlite3_int64 offset) {
    switch (f->state) {
        case DbState::kPlain:
            return RealRead(f, out, amount, offset);
        case DbState::kKeyed: {
            sqlite3_int64 size = 0;
            int rc = RealSize(f, &size);
            if (rc != SQLITE_OK) return rc;
            return UnitRead(f, out, amount, offset, kHeaderSize, std::max<sqlite3_int64>(size - kHeaderSize, 0));
        }
        case DbState::kKeyedNew:
        case DbState::kLocked:
            break;
    }
    std::memset(out, 0, static_cast<std::size_t>(amount));
    return SQLITE_IOERR_SHORT_READ;
}

int DatabaseWrite(FileImpl* f, const void* in, int amount, sqlite3_int64 offset) {
    switch (f->state) {
        case DbState::kPlain:
            return RealWrite(f, in, amount, offset);
        case DbState::kLocked:
            return SQLITE_NOTADB;
        case DbState::kKeyedNew: {
            int rc = WriteHeader(f);
            if (rc != SQLITE_OK) return rc;
            break;
        }
        case DbState::kKeyed:
            break;
    }
    // Page 1 asking for a write-ahead log (file format bytes 18 and 19 = 2),
    // which a keyed file cannot have: refused, so the file stays openable.
    const auto* bytes = static_cast<const unsigned char*>(in);
    if (offset == 0 && amount > 19 && (bytes[18] == 2 || bytes[19] == 2)) return SQLITE_READONLY;
    return UnitWrite(f, in, amount, offset, kHeaderSize);
}

// Journal bytes are enciphered in place in the scratch buffer.
int JournalRead(FileImpl* f, void* out, int amount, sqlite3_int64 offset) {
    auto* bytes = static_cast<unsigned char*>(out);
    sqlite3_int64 size = 0;
    int rc = RealSize(f, &size);
    if (rc != SQLITE_OK) return rc;
    sqlite3_int64 logicalEnd = f->prefixOnDisk ? std::max<sqlite3_int64>(size - kJournalPrefix, 0) : 0;
    if (offset >= logicalEnd) {
        std::memset(bytes, 0, static_cast<std::size_t>(amount));
        return SQLITE_IOERR_SHORT_READ;
    }
    rc = RealRead(f, bytes, amount, offset + kJournalPrefix);
    if (rc != SQLITE_OK && rc != SQLITE_IOERR_SHORT_READ) return rc;
    if (!f->stream.Apply(static_cast<std::uint64_t>(offset), bytes, static_cast<std::size_t>(amount))) {
        return SQLITE_IOERR_READ;
    }
    if (offset + amount > logicalEnd) {
        std::memset(bytes + (logicalEnd - offset), 0, static_cast<std::size_t>(offset + amount - logicalEnd));
        return SQLITE_IOERR_SHORT_READ;
    }
    return SQLITE_OK;
}

int StartJournal(FileImpl* f) {
    unsigned char prefix[kJournalPrefix];
    std::memcpy(prefix, kJournalMagic, sizeof kJournalMagic);
    if (!RandomBytes(prefix + 16, 16) || !f->stream.SetKey(f->streamKey.data(), prefix + 16)) {
        return SQLITE_IOERR_WRITE;
    }
    int rc = RealWrite(f, prefix, sizeof prefix, 0);
    if (rc == SQLITE_OK) f->prefixOnDisk = true;
    return rc;
}

int JournalWrite(FileImpl* f, const void* in, int amount, sqlite3_int64 offset) {
    if (!f->prefixOnDisk) {
        int rc = StartJournal(f);
        if (rc != SQLITE_OK) return rc;
    }
    f->scratch.assign(static_cast<const unsigned char*>(in), static_cast<const unsigned char*>(in) + amount);
    if (!f->stream.Apply(static_cast<std::uint64_t>(offset), f->scratch.data(), f->scratch.size())) {
        return SQLITE_IOERR_WRITE;
    }
    return RealWrite(f, f->scratch.data(), amount, offset + kJournalPrefix);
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

int TempTruncate(FileImpl* f, sqlite3_int64 size) {
    if (size < f->logicalSize && size % kCipherUnit != 0) {
        // Clear the rest of the last unit so a later extension reads zeros there.
        std::vector<unsigned char> zeros(static_cast<std::size_t>(kCipherUnit - size % kCipherUnit), 0);
        int rc = UnitWrite(f, zeros.data(), static_cast<int>(zeros.size()), size, 0);
        if (rc != SQLITE_OK) return rc;
    }
    int rc = RealTruncate(f, RoundUpToUnit(size));
    if (rc == SQLITE_OK) f->logicalSize = size;
    return rc;
}

int xTruncate(sqlite3_file* file, sqlite3_int64 size) {
    FileImpl* f = Impl(file);
    switch (f->kind) {
        case Kind::kDatabase:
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

int OpenJournal(FileImpl* f) {
    sqlite3_int64 size = 0;
    int rc = RealSize(f, &size);
    if (rc != SQLITE_OK) return rc;
    if (size < kJournalPrefix) return SQLITE_OK;  // nothing written yet, or cut short before any record
    unsigned char prefix[kJournalPrefix];
    rc = RealRead(f, prefix, sizeof prefix, 0);
    if (rc != SQLITE_OK) return rc;
    // A journal this cipher did not write cannot be played back safely.
    if (std::memcmp(prefix, kJournalMagic, sizeof kJournalMagic) != 0) return SQLITE_CANTOPEN;
    if (!f->stream.SetKey(f->streamKey.data(), prefix + 16)) return SQLITE_CANTOPEN;
    f->prefixOnDisk = true;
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

}  // namespace

const char* CryptVfsName() {
    static std::once_flag once;
    std::call_once(once, RegisterVfs);
    return kVfsName;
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

OpenKeyScope::OpenKeyScope(const void* key, int keyBytes) : key_(KeyBytes(key, keyBytes)), previous_(pendingOpenKey) {
    pendingOpenKey = &key_;
}

OpenKeyScope::~OpenKeyScope() {
    pendingOpenKey = previous_;
    OPENSSL_cleanse(key_.data(), key_.size());
}

void SetFaultHookForTesting(FaultHook hook) { faultHook.store(hook); }

}  // namespace wc::db
