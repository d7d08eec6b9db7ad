// The in-place key change of a database file and its roll-forward. The new
// image is written to "<file>-wcrekey" and synced, then a header marks it
// complete, then it is copied over the file. A crash before the mark leaves
// the file as it was (the stray image is discarded); a crash after it is
// finished by the next connection that locks the file.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <filesystem>

#include "data/crypt_file.h"

namespace wc::db {

namespace {

constexpr char kRekeySuffix[] = "-wcrekey";
constexpr sqlite3_int64 kRekeyHeaderSize = 512;
constexpr unsigned char kRekeyMagic[16] = {'W', 'C', 'l', 'i', 'e', 'n', 't', 'R',
                                           'e', 'k', 'e', 'y', '0', '1', 0, 0};
constexpr std::size_t kCopyChunk = 64 * 1024;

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

}  // namespace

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
        // A keyed file is its owner's alone, as a new one is: a plain file
        // that gets a key loses the others' permissions before a keyed page
        // is written into it.
        if (newKeyed && (mode & (S_IRWXG | S_IRWXO)) != 0) {
            mode &= S_IRWXU;
            if (::chmod(f->name, mode) != 0) return SQLITE_IOERR;
        }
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

}  // namespace wc::db
