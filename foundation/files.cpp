// File, folder and buffer services over the device file system.
#include "foundation/files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <system_error>

#include "platform/device_fs.h"

namespace wc {

namespace fs = std::filesystem;

namespace {

bool HasWildcard(const Text& name) { return name.FindOneOf(u"*?") >= 0; }

int LastSeparator(const Text& path) {
    // The later of the two separators wins, so "\Temp/a.txt" and "/Temp\a.txt" both split before
    // "a.txt".
    return std::max(path.ReverseFind(u'\\'), path.ReverseFind(u'/'));
}

bool IsReadOnly(const fs::path& file) {
    struct stat st {};
    // lstat examines a link itself, so a link is never read-only here and is removed whatever its
    // target allows; a path that cannot be examined is left to the removal to fail.
    if (lstat(file.c_str(), &st) != 0 || S_ISLNK(st.st_mode)) return false;
    // Only the write bits count: any owner, group or other write permission makes the file
    // deletable.
    return (st.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0;
}

bool RemoveHostFile(const fs::path& file) {
    if (IsReadOnly(file)) return false;
    std::error_code ec;
    fs::remove(file, ec);
    // Success means nothing remains at the path; symlink_status counts a dangling link left behind
    // as present.
    return !ec && !fs::exists(fs::symlink_status(file, ec));
}

bool DeleteHostTree(const fs::path& folder, bool recurse) {
    std::error_code ec;
    bool ok = true;
    fs::directory_iterator it(folder, ec);
    if (!ec) {
        for (const fs::directory_entry& entry : it) {
            std::error_code entryError;
            // A link to a folder is an entry of this folder, not a tree to walk.
            if (entry.is_directory(entryError) && !entry.is_symlink(entryError)) {
                // Without recurse a subfolder stays, so the folder's own removal fails and the
                // result is false.
                if (recurse && !DeleteHostTree(entry.path(), true)) ok = false;
            } else if (!RemoveHostFile(entry.path())) {
                ok = false;
            }
        }
    }
    fs::remove(folder, ec);
    return ok && !fs::exists(fs::symlink_status(folder, ec));
}

}  // namespace

bool WildcardMatch(std::u16string_view pattern, std::u16string_view name) {
    if (pattern == u"*.*") return true;
    // starP is the last "*" seen and starN the name position after what that star has taken; a
    // mismatch retries with the star taking one more character.
    std::size_t p = 0, n = 0, starP = std::u16string_view::npos, starN = 0;
    while (n < name.size()) {
        if (p < pattern.size() &&
            (pattern[p] == u'?' || ToLowerUnit(pattern[p]) == ToLowerUnit(name[n]))) {
            ++p;
            ++n;
        } else if (p < pattern.size() && pattern[p] == u'*') {
            starP = p++;
            starN = n;
        } else if (starP != std::u16string_view::npos) {
            // Example: "a*c" against "abbc": the star is recorded at 1, "c" fails against each "b"
            // and restarts after the star, until "c" meets "c" at the end of both.
            p = starP + 1;
            n = ++starN;
        } else {
            return false;
        }
    }
    while (p < pattern.size() && pattern[p] == u'*') ++p;
    return p == pattern.size();
}

int FileExists(const Text& path) {
    if (path.IsEmpty()) return 0;
    const int slash = LastSeparator(path);
    const Text name = path.Mid(slash + 1);
    std::error_code ec;
    if (!HasWildcard(name)) {
        return fs::exists(fs::symlink_status(ToHostPath(path), ec)) ? 1 : 0;
    }
    fs::path folder = ToHostPath(slash >= 0 ? path.Left(slash) : Text());
    fs::directory_iterator it(folder, ec);
    if (ec) return 0;
    for (const fs::directory_entry& entry : it) {
        // Only each entry's name is matched, case-insensitively; the first match ends the scan.
        if (WildcardMatch(name.view(), TextFromHostPath(entry.path().filename()).view())) return 1;
    }
    return 0;
}

std::uint32_t GetFileSize(const Text& path) {
    const fs::path host = ToHostPath(path);
    std::error_code ec;
    if (!fs::is_regular_file(host, ec)) return 0;  // a folder is no file to measure
    std::ifstream in(host, std::ios::binary | std::ios::ate);
    if (!in) return 0;
    std::streamoff size = in.tellg();
    if (size < 0) return 0;
    // Only the low 32 bits are kept, so a 5 GiB file reports 1 GiB.
    return static_cast<std::uint32_t>(static_cast<std::uint64_t>(size));
}

std::optional<std::vector<std::uint8_t>> ReadWholeFile(const Text& path) {
    const fs::path host = ToHostPath(path);
    std::error_code ec;
    if (!fs::is_regular_file(host, ec)) return std::nullopt;
    // The buffer is sized before opening, so a file that shrank leaves fread short and yields
    // nullopt.
    const std::uint32_t size = GetFileSize(path);
    std::vector<std::uint8_t> bytes(size);
    std::FILE* f = std::fopen(host.c_str(), "rb");
    if (!f) return std::nullopt;
    const std::size_t got = size ? std::fread(bytes.data(), 1, size, f) : 0;
    std::fclose(f);
    if (got != size) return std::nullopt;
    return bytes;
}

int ReadFileBytes(const Text& path, std::string& bytes, bool* opened) {
    bytes.clear();
    if (opened) *opened = false;
    int fd = ::open(ToHostPath(path).c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return errno;
    struct stat info {};
    if (::fstat(fd, &info) != 0 || S_ISDIR(info.st_mode)) {
        // errno is taken before close can change it; a folder reports EISDIR because fstat itself
        // succeeded.
        int error = S_ISDIR(info.st_mode) ? EISDIR : errno;
        ::close(fd);
        return error;
    }
    if (opened) *opened = true;
    // Space is reserved only for regular files; other kinds are read until read returns 0.
    if (S_ISREG(info.st_mode) && info.st_size > 0) bytes.reserve(static_cast<std::size_t>(info.st_size));
    char chunk[64 * 1024];
    for (;;) {
        ssize_t got = ::read(fd, chunk, sizeof chunk);
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) {
            int error = errno;
            ::close(fd);
            // The partial data is dropped so a failed read never looks like content.
            bytes.clear();
            return error;
        }
        if (got == 0) break;
        bytes.append(chunk, static_cast<std::size_t>(got));
    }
    ::close(fd);
    return 0;
}

bool DeleteDeviceFile(const Text& path) {
    const fs::path host = ToHostPath(path);
    std::error_code ec;
    // A link to a folder is deleted as a file, while a real folder is refused.
    if (fs::is_directory(fs::symlink_status(host, ec))) return false;
    return RemoveHostFile(host);
}

int DeleteDirectoryTree(const Text& folder, bool recurse) {
    fs::path host = ToHostPath(folder);
    std::error_code ec;
    if (!fs::exists(fs::symlink_status(host, ec))) return 1;
    // A file or link at the path is left alone and reported as failure.
    if (!fs::is_directory(fs::symlink_status(host, ec))) return 0;
    return DeleteHostTree(host, recurse) ? 1 : 0;
}

int ReadUtf8FileChunk(std::FILE* stream, Text& destination, int maxUnits, int& count) {
    if (maxUnits <= 0) {
        count = 0;
        return 1;
    }
    // The four spare bytes hold the up to three bytes fetched when a chunk ends inside a
    // character.
    std::vector<unsigned char> work(static_cast<std::size_t>(maxUnits) + 4);
    int want = maxUnits;
    int produced = 0;
    for (;;) {
        // A UTF-8 byte never yields more than one UTF-16 unit, so want bytes give at most want
        // units unless a split character's missing bytes are added.
        std::size_t got = std::fread(work.data(), 1, static_cast<std::size_t>(want), stream);
        if (got < static_cast<std::size_t>(want)) {
            // A short read before the end of the stream is an error; at the end the bytes that
            // arrived are converted and finish the call.
            if (!std::feof(stream)) return 0;
            Text tail = Text::FromUtf8(
                std::string_view(reinterpret_cast<const char*>(work.data()), got));
            destination += tail;
            count = produced + tail.GetLength();
            return 1;
        }
        if (work[got - 1] & 0x80) {
            // The chunk ends inside a character: find its lead byte and read
            // the bytes it still lacks.
            std::size_t lead = got - 1;
            while (lead > 0 && (work[lead] & 0xC0) == 0x80) --lead;
            const unsigned char b = work[lead];
            // 110xxxxx starts a 2-byte character, 1110xxxx a 3-byte and 11110xxx a 4-byte one; any
            // other lead is broken.
            std::size_t length = (b & 0xE0) == 0xC0 ? 2 : (b & 0xF0) == 0xE0 ? 3 : (b & 0xF8) == 0xF0 ? 4 : 0;
            if (length == 0) return 0;
            // Example: maxUnits 3 and bytes "a", E2, 82, AC: the first read ends at 82, the lead
            // E2 needs three bytes, one more is read and "a€" gives 2 units, leaving want 1.
            if (lead + length > got) {
                std::size_t missing = lead + length - got;
                if (std::fread(work.data() + got, 1, missing, stream) != missing) return 0;
                got += missing;
            }
        }
        Text part =
            Text::FromUtf8(std::string_view(reinterpret_cast<const char*>(work.data()), got));
        destination += part;
        want -= part.GetLength();
        produced += part.GetLength();
        if (want <= 0) {
            count = produced;
            return 1;
        }
    }
}

const std::uint8_t* FindBytes(const std::uint8_t* buffer, std::size_t length,
                              const std::uint8_t* pattern, std::size_t patternLength) {
    if (!buffer || !pattern || length == 0 || patternLength == 0) return nullptr;
    // The pattern ends at its first zero byte; an empty one matches at the
    // buffer's first zero byte, as the zero-terminated search did.
    const std::uint8_t* patternEnd = std::find(pattern, pattern + patternLength, 0);
    const std::size_t effective = static_cast<std::size_t>(patternEnd - pattern);
    if (effective == 0) {
        const std::uint8_t* zero = std::find(buffer, buffer + length, 0);
        return zero == buffer + length ? nullptr : zero;
    }
    // The pattern holds no zero byte, so no match can span one of the buffer.
    const std::uint8_t* hit = std::search(buffer, buffer + length, pattern, patternEnd);
    return hit == buffer + length ? nullptr : hit;
}

void EnsureBufferCapacity(std::unique_ptr<char16_t[]>& buffer, int& capacity, int needed) {
    if (needed < capacity) return;
    // Example: capacity 10 and needed 10 allocate 21 units and record 20; the unit beyond the
    // capacity is room for a terminator.
    auto grown = std::make_unique<char16_t[]>(static_cast<std::size_t>(needed) * 2 + 1);
    // Only the old capacity's units are copied; the rest starts zeroed.
    if (buffer && capacity > 0) std::copy(buffer.get(), buffer.get() + capacity, grown.get());
    buffer = std::move(grown);
    capacity = needed * 2;
}

}  // namespace wc
