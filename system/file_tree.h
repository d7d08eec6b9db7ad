// Copies and listings over the device's file system: one file, the entries
// that match a wildcard pattern, or a whole folder tree copied; the files or
// folders that match a path listed, in this folder or through all
// subfolders. Entries of a folder come in name order; "." and ".." never
// appear. Failures come back as the code, error id and message the calling
// action reports.
#pragma once

#include <optional>
#include <vector>

#include "platform/text.h"

namespace wc {

struct SystemFailure {
    int code = 0;
    Text errorId;
    Text message;
};

struct FoundEntry {
    Text name;
    bool folder = false;
};

// The entries that match the pattern's last component (wildcards "*" and
// "?", case ignored) in the folder before it. A missing folder finds
// nothing; false (errno set) when the folder cannot be read.
bool FindEntries(const Text& pattern, std::vector<FoundEntry>& entries);

// Copies one file; a destination ending in "\" is a folder that keeps the
// source's name, whose last level is made when missing. False with errno set.
bool CopySingleFile(const Text& source, const Text& destination, bool failIfExists);
// Copies a folder and everything below it, except the destination itself
// when it lies inside the source.
std::optional<SystemFailure> CopyFolderTree(const Text& sourceFolder, const Text& destinationFolder,
                                            bool failIfExists);
// Copies the files (and, whole, the folders) that match the pattern.
std::optional<SystemFailure> CopyMatchingFiles(const Text& pattern, const Text& destinationFolder,
                                               bool failIfExists);

// List types: 1 files through all subfolders, 2 files of this folder, 3
// folders through all subfolders, 4 folders of this folder; others as 1.
struct FileListing {
    int count = 0;
    Text list;
};
std::optional<SystemFailure> CollectFileNames(const Text& pattern, int listType, const Text& separator,
                                              FileListing& listing);

// The platform's text for the calling thread's last error (errno).
Text SystemErrorText();

}  // namespace wc
