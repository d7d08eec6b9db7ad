// Small file, folder and buffer services on device paths ("\Temp\a.txt"):
// existence tests (wildcards allowed), sizes, whole-file reads, deleting a
// folder tree, reading UTF-8 files in chunks that never split a character,
// searching byte buffers and growing 16-bit buffers.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/text.h"

namespace wc {

// 1 when the path names a file or folder, or when a pattern with "*" or "?"
// in its last component matches anything (case-insensitively), else 0.
int FileExists(const Text& path);
// The device's wildcard match: "*" any run, "?" any one character, letters
// compared without regard to case. "*.*" matches every name, also one
// without a dot.
bool WildcardMatch(std::u16string_view pattern, std::u16string_view name);
// The file's size in bytes (low 32 bits); 0 when it cannot be opened.
std::uint32_t GetFileSize(const Text& path);
// The whole file; nullopt when it cannot be read completely (also when it
// shrinks while being read).
std::optional<std::vector<std::uint8_t>> ReadWholeFile(const Text& path);
// The whole file into bytes through plain reads, which never throw (a C++
// stream throws when a read fails, as reading a folder does): 0 on success,
// else the errno of the failure. A folder counts as a file that cannot be
// opened (EISDIR); opened, when given, says whether the open succeeded.
int ReadFileBytes(const Text& path, std::string& bytes, bool* opened = nullptr);

// Deletes one file as the device did: a read-only file (no write permission)
// stays. True when the file is gone.
bool DeleteDeviceFile(const Text& path);
// Deletes the folder's files and, with recurse, its subfolders with their
// contents, then the folder itself. 1 when the folder is gone afterwards
// (also when it never existed), 0 when anything stayed.
int DeleteDirectoryTree(const Text& folder, bool recurse);

// Appends up to maxUnits UTF-16 units read from a UTF-8 stream to
// destination, reading whole characters only (a character outside the Basic
// Multilingual Plane may add one unit more). 1 with count set on success,
// also at the end of the stream (count 0); 0 on a read error or a broken
// character, count unchanged and what was converted kept.
int ReadUtf8FileChunk(std::FILE* stream, Text& destination, int maxUnits, int& count);

// The first occurrence of the pattern in the buffer, or null. Like the
// device's zero-terminated search: the pattern ends at its first zero byte
// and a match never spans a zero byte of the buffer. Nothing is written.
const std::uint8_t* FindBytes(const std::uint8_t* buffer, std::size_t length,
                              const std::uint8_t* pattern, std::size_t patternLength);

// Grows a 16-bit buffer so it holds at least needed units: nothing happens
// while needed is below capacity; otherwise the buffer is replaced by one of
// 2 x needed units (and one spare for a terminator) holding the old units.
void EnsureBufferCapacity(std::unique_ptr<char16_t[]>& buffer, int& capacity, int needed);

}  // namespace wc
