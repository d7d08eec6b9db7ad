// The state of one file of the encrypting VFS: how a database file is read
// under its key (decided from the file's header), and the enciphered reads
// and writes of database units, journals and temporary files.
#include "data/crypt_file.h"

#include <sys/stat.h>

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <cstring>
#include <string>

namespace wc::db {

namespace {

// The mark at the start of a keyed database file's header; ReadProbe compares the file's first
// bytes with it, up to 16 of them.
constexpr unsigned char kDbMagic[16] = {'W', 'C', 'l', 'i', 'e', 'n', 't', 'C',
                                        'r', 'y', 'p', 't', 'D', 'B', '1', 0};
// Header layout after the 16-byte mark, as BuildHeader writes it: the unit size at 16, the
// big-endian iteration count at 20, kSaltSize bytes of salt at 24, and the key check at 40.
constexpr int kIterationsOffset = 20;
constexpr int kSaltOffset = 24;
constexpr int kCheckOffset = 40;
// A header from outside cannot make the key derivation run for hours.
constexpr std::uint32_t kMaxIterations = 2000000;

// The mark that begins each journal's prefix; StartJournal puts 16 random bytes after it, and they
// key the stream with streamKey.
constexpr unsigned char kJournalMagic[16] = {'W', 'C', 'l', 'i', 'e', 'n', 't', 'C',
                                             'r', 'y', 'p', 't', 'J', '1', 0, 0};

// The hook is atomic so that a test can set or clear it while files are in use; Fault loads it
// once for each call.
std::atomic<FaultHook> faultHook{nullptr};

// Reads the whole units that cover [firstByte, firstByte + span) into the
// scratch buffer, deciphered; units not (fully) on disk read as zeros. The
// caller passes the file's size when it knows it, else -1.
int LoadUnits(FileImpl* f, sqlite3_int64 base, sqlite3_int64 firstByte, sqlite3_int64 span,
              sqlite3_int64 physical = -1) {
    // The buffer is zeroed first, so any part of the span with no whole unit on disk reads as
    // zeros.
    f->scratch.assign(static_cast<std::size_t>(span), 0);
    if (physical < 0) {
        int rc = RealSize(f, &physical);
        if (rc != SQLITE_OK) return rc;
    }
    // Only whole units past base count. Say base is 64 and units are 1024 bytes: a physical size
    // of 2200 leaves 2136 bytes, which is two whole units, so wholeUnitsEnd is 2112 and the
    // partial unit after it reads as zeros.
    sqlite3_int64 wholeUnitsEnd = base + (std::max<sqlite3_int64>(physical - base, 0) / kCipherUnit) * kCipherUnit;
    // The part of the span that lies inside those whole units, clamped to [0, span].
    sqlite3_int64 available = std::clamp<sqlite3_int64>(wholeUnitsEnd - (base + firstByte), 0, span);
    if (available == 0) return SQLITE_OK;
    int rc = RealRead(f, f->scratch.data(), static_cast<int>(available), base + firstByte);
    // A short read is accepted, because the scratch bytes past what was read are already zero.
    if (rc != SQLITE_OK && rc != SQLITE_IOERR_SHORT_READ) return rc;
    // The first unit's index is passed, so each unit is deciphered under its own position; a
    // failed decipher becomes a read error.
    if (!f->unit.Decrypt(static_cast<std::uint64_t>(firstByte / kCipherUnit), f->scratch.data(),
                         f->scratch.data(), static_cast<std::size_t>(available))) {
        return SQLITE_IOERR_READ;
    }
    return SQLITE_OK;
}

int ReadProbe(FileImpl* f, Probe* probe) {
    sqlite3_int64 size = 0;
    int rc = RealSize(f, &size);
    if (rc != SQLITE_OK) return rc;
    probe->header.fill(0);
    // An empty file has no header yet, and Resolve then picks plain or new keyed according to
    // whether a key is set.
    if (size == 0) {
        probe->kind = DiskKind::kEmpty;
        return SQLITE_OK;
    }
    int amount = static_cast<int>(std::min<sqlite3_int64>(size, kProbeSize));
    rc = RealRead(f, probe->header.data(), amount, 0);
    if (rc != SQLITE_OK && rc != SQLITE_IOERR_SHORT_READ) return rc;
    // A file shorter than the mark is compared only over the bytes it has.
    bool magic = std::memcmp(probe->header.data(), kDbMagic, std::min(amount, 16)) == 0;
    // Only a full probe counts as keyed; a file that has the mark but not the whole probe is
    // treated as empty.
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

// When the kind and header are unchanged, ProbeAndResolve can skip Resolve, and with it the key
// derivation.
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
    // Cached material is reused only when the key text, salt and iteration count all match,
    // because any of them changes the derived keys.
    if (f->materialValid && f->materialKey == f->keyText && iterations == f->iterations &&
        std::memcmp(salt, f->salt.data(), kSaltSize) == 0) {
        return true;
    }
    // The cache is cleared before deriving, so a failure leaves no material marked valid for the
    // earlier salt.
    f->materialValid = false;
    if (!DeriveKeyMaterial(f->keyText, salt, kSaltSize, iterations, &f->material) ||
        !f->unit.SetKey(f->material.unitKey.data())) {
        return false;
    }
    // The salt, count and key are recorded only after both the derivation and SetKey succeed.
    std::memcpy(f->salt.data(), salt, kSaltSize);
    f->iterations = iterations;
    f->materialKey = f->keyText;
    f->materialValid = true;
    return true;
}

// Decides how this connection reads its file, from what is on disk.
int Resolve(FileImpl* f, const Probe& probe) {
    // Empty file: plain with no key, new keyed with one. Plain file: plain, or locked when a key
    // is set. Keyed file: keyed when the check matches, else locked.
    bool noKey = f->keyText.empty();
    switch (probe.kind) {
        case DiskKind::kEmpty:
            if (noKey) {
                f->state = DbState::kPlain;
            } else {
                // Material already drawn for a new keyed file under the same key is kept, so
                // probing an empty file again does not draw a new salt.
                bool reuse = f->state == DbState::kKeyedNew && f->materialValid && f->materialKey == f->keyText;
                if (!reuse && !NewMaterial(f)) return SQLITE_NOMEM;
                f->state = DbState::kKeyedNew;
                // A keyed file is for its owner only, whatever the umask:
                // its journals and rekey images take the file's mode.
                if (f->name) ::chmod(f->name, S_IRUSR | S_IWUSR);
            }
            break;
        case DiskKind::kPlain:
            f->state = noKey ? DbState::kPlain : DbState::kLocked;
            break;
        case DiskKind::kKeyed: {
            std::uint32_t iterations = ReadBigEndian32(probe.header.data() + kIterationsOffset);
            // The file is locked without any derivation when there is no key, or when the header's
            // count is zero or above kMaxIterations.
            if (noKey || iterations == 0 || iterations > kMaxIterations) {
                f->state = DbState::kLocked;
                break;
            }
            // A failed derivation is reported as SQLITE_NOMEM.
            if (!EnsureMaterial(f, probe.header.data() + kSaltOffset, iterations)) return SQLITE_NOMEM;
            // A check that does not match means a wrong key: the file is locked, and no error is
            // returned.
            bool match = std::memcmp(f->material.check.data(), probe.header.data() + kCheckOffset,
                                     f->material.check.size()) == 0;
            f->state = match ? DbState::kKeyed : DbState::kLocked;
            break;
        }
    }
    // The probe is kept so that ProbeAndResolve skips the next Resolve while the header is
    // unchanged.
    f->snapshot = probe;
    f->snapshotValid = true;
    return SQLITE_OK;
}

}  // namespace

int Fault(FaultSite site, const char* name) {
    FaultHook hook = faultHook.load();
    return hook ? hook(site, name) : SQLITE_OK;
}

void SetFaultHookForTesting(FaultHook hook) { faultHook.store(hook); }

// The file is opened read-only through the VFS that the crypt VFS wraps and its probe is read; for
// a keyed header with an allowed count, the salt and count go to PrepareKeyMaterial. It returns
// false for an empty key, a failed open or a file that is not keyed.
bool PrepareFileKeyMaterial(const std::string& hostPath, std::string_view keyText) {
    if (keyText.empty()) return false;
    auto* real = static_cast<sqlite3_vfs*>(sqlite3_vfs_find(CryptVfsName())->pAppData);
    // The storage is a whole number of max_align_t units covering szOsFile, so the real VFS's file
    // structure is aligned.
    std::vector<std::max_align_t> storage(static_cast<std::size_t>(real->szOsFile) / sizeof(std::max_align_t) + 1);
    auto* file = reinterpret_cast<sqlite3_file*>(storage.data());
    // SQLite hands a VFS names that end in two zero bytes.
    std::string name = hostPath;
    name.push_back('\0');
    int flags = 0;
    if (real->xOpen(real, name.c_str(), file, SQLITE_OPEN_READONLY | SQLITE_OPEN_MAIN_DB, &flags) != SQLITE_OK) {
        // After a failed open, the file is closed only if the VFS set pMethods.
        if (file->pMethods) file->pMethods->xClose(file);
        return false;
    }
    FileImpl reader;
    reader.real = file;
    Probe probe;
    bool keyed = ReadProbe(&reader, &probe) == SQLITE_OK && probe.kind == DiskKind::kKeyed;
    // The file is closed before the derivation, which needs only the header copied into probe.
    file->pMethods->xClose(file);
    if (!keyed) return false;
    std::uint32_t iterations = ReadBigEndian32(probe.header.data() + kIterationsOffset);
    if (iterations == 0 || iterations > kMaxIterations) return false;
    return PrepareKeyMaterial(keyText, probe.header.data() + kSaltOffset, kSaltSize, iterations);
}

int UnitRead(FileImpl* f, void* out, int amount, sqlite3_int64 offset, sqlite3_int64 base,
             sqlite3_int64 logicalEnd, sqlite3_int64 physical) {
    auto* bytes = static_cast<unsigned char*>(out);
    // A read at or past the logical end gives zeros and a short read, as SQLite expects from a
    // VFS.
    if (offset >= logicalEnd) {
        std::memset(bytes, 0, static_cast<std::size_t>(amount));
        return SQLITE_IOERR_SHORT_READ;
    }
    // Example with 1024-byte units: offset 1500 and amount 100 give firstByte 1024 and a span of
    // 1024, one unit.
    sqlite3_int64 firstByte = offset / kCipherUnit * kCipherUnit;
    sqlite3_int64 span = RoundUpToUnit(offset + amount) - firstByte;
    int rc = LoadUnits(f, base, firstByte, span, physical);
    if (rc != SQLITE_OK) return rc;
    std::memcpy(bytes, f->scratch.data() + (offset - firstByte), static_cast<std::size_t>(amount));
    // The part beyond the logical end is zeroed and reported as a short read.
    if (offset + amount > logicalEnd) {
        std::memset(bytes + (logicalEnd - offset), 0, static_cast<std::size_t>(offset + amount - logicalEnd));
        return SQLITE_IOERR_SHORT_READ;
    }
    return SQLITE_OK;
}

int UnitWrite(FileImpl* f, const void* in, int amount, sqlite3_int64 offset, sqlite3_int64 base) {
    sqlite3_int64 firstByte = offset / kCipherUnit * kCipherUnit;
    sqlite3_int64 span = RoundUpToUnit(offset + amount) - firstByte;
    // A write that covers whole units needs no read; any other write first loads and deciphers its
    // units, so the bytes around it survive being enciphered again.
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

int TempTruncate(FileImpl* f, sqlite3_int64 size) {
    // Example with 1024-byte units: truncating to 1500 zeros bytes 1500 to 2047, then the file is
    // cut to 2048.
    if (size < f->logicalSize && size % kCipherUnit != 0) {
        // Clear the rest of the last unit so a later extension reads zeros there.
        std::vector<unsigned char> zeros(static_cast<std::size_t>(kCipherUnit - size % kCipherUnit), 0);
        int rc = UnitWrite(f, zeros.data(), static_cast<int>(zeros.size()), size, 0);
        if (rc != SQLITE_OK) return rc;
    }
    // The file keeps whole units; logicalSize takes the requested size only once truncation
    // succeeds.
    int rc = RealTruncate(f, RoundUpToUnit(size));
    if (rc == SQLITE_OK) f->logicalSize = size;
    return rc;
}

// Fresh material for a file that gets a new header.
bool NewMaterial(FileImpl* f) {
    std::array<unsigned char, kSaltSize> salt;
    // A fresh random salt, with the iteration count kIterations.
    return RandomBytes(salt.data(), salt.size()) && EnsureMaterial(f, salt.data(), kIterations);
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
    // Once the header is on disk, the snapshot matches it, so the next probe sees no change.
    f->state = DbState::kKeyed;
    f->snapshot.kind = DiskKind::kKeyed;
    std::memcpy(f->snapshot.header.data(), header.data(), kProbeSize);
    f->snapshotValid = true;
    return SQLITE_OK;
}

int DatabaseRead(FileImpl* f, void* out, int amount, sqlite3_int64 offset) {
    // Plain files pass straight through and keyed files are deciphered; new keyed and locked files
    // read as empty (zeros, short read), so SQLite sees no pages.
    switch (f->state) {
        case DbState::kPlain:
            return RealRead(f, out, amount, offset);
        case DbState::kKeyed: {
            sqlite3_int64 size = 0;
            int rc = RealSize(f, &size);
            if (rc != SQLITE_OK) return rc;
            // Pages start after the header, so the logical end is the file size less kHeaderSize.
            return UnitRead(f, out, amount, offset, kHeaderSize, std::max<sqlite3_int64>(size - kHeaderSize, 0), size);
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
            // A locked file had no key or a key that did not match, so writes are refused.
            return SQLITE_NOTADB;
        case DbState::kKeyedNew: {
            // The first write to a new keyed file puts the header on disk first.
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
    // With no prefix on disk the journal has no logical bytes; otherwise its length is the size
    // less the prefix.
    sqlite3_int64 logicalEnd = f->prefixOnDisk ? std::max<sqlite3_int64>(size - kJournalPrefix, 0) : 0;
    if (offset >= logicalEnd) {
        std::memset(bytes, 0, static_cast<std::size_t>(amount));
        return SQLITE_IOERR_SHORT_READ;
    }
    rc = RealRead(f, bytes, amount, offset + kJournalPrefix);
    if (rc != SQLITE_OK && rc != SQLITE_IOERR_SHORT_READ) return rc;
    // The stream is applied by logical offset, the same way for reads and writes, so one Apply
    // undoes the other.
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
    // prefixOnDisk is set only after a successful write, so a failed start is tried again on the
    // next JournalWrite.
    if (rc == SQLITE_OK) f->prefixOnDisk = true;
    return rc;
}

int JournalWrite(FileImpl* f, const void* in, int amount, sqlite3_int64 offset) {
    if (!f->prefixOnDisk) {
        int rc = StartJournal(f);
        if (rc != SQLITE_OK) return rc;
    }
    // The bytes are copied to scratch, so the caller's buffer is never enciphered.
    f->scratch.assign(static_cast<const unsigned char*>(in), static_cast<const unsigned char*>(in) + amount);
    if (!f->stream.Apply(static_cast<std::uint64_t>(offset), f->scratch.data(), f->scratch.size())) {
        return SQLITE_IOERR_WRITE;
    }
    return RealWrite(f, f->scratch.data(), amount, offset + kJournalPrefix);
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
    // The stream is keyed from the prefix's random bytes, as StartJournal did, so reads decipher
    // what JournalWrite enciphered.
    if (!f->stream.SetKey(f->streamKey.data(), prefix + 16)) return SQLITE_CANTOPEN;
    f->prefixOnDisk = true;
    return SQLITE_OK;
}

}  // namespace wc::db
