// Copies and listings on host folders under the device root.
#include "system/file_tree.h"

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>

#include "foundation/files.h"
#include "foundation/system_services.h"
#include "foundation/text_fields.h"
#include "platform/device_fs.h"

namespace wc {

namespace fs = std::filesystem;

namespace {

// Trailing backslashes are dropped and the names compared ignoring case, so "A\B\" and "a\b" match
// without touching the disk; otherwise the host paths are asked whether they are the same file,
// and any error counts as different.
bool SameFolder(const Text& a, const Text& b) {
    Text left = a, right = b;
    left.TrimRight(u'\\');
    right.TrimRight(u'\\');
    if (left.EqualsNoCase(right.view())) return true;
    std::error_code ec;
    return fs::equivalent(ToHostPath(left), ToHostPath(right), ec);
}

// Creates one level only and ignores the result: an existing folder is fine, and a missing parent
// leaves the later copy to fail.
void MakeFolderLevel(const Text& folder) { ::mkdir(ToHostPath(folder).c_str(), 0777); }

SystemFailure Failure(int code, const char16_t* id, const Text& message) { return {code, Text(id), message}; }

// Sets errno on failure so SystemErrorText can report it: a folder as source gives EISDIR, a
// missing one ENOENT, and a copy refused without an error code EEXIST.
bool CopyFile(const Text& source, const Text& target, bool failIfExists) {
    std::error_code ec;
    fs::path from = ToHostPath(source);
    if (!fs::is_regular_file(from, ec)) {
        errno = ec ? ec.value() : (fs::exists(from, ec) ? EISDIR : ENOENT);
        return false;
    }
    fs::copy_options options = failIfExists ? fs::copy_options::none : fs::copy_options::overwrite_existing;
    if (!fs::copy_file(from, ToHostPath(target), options, ec)) {
        errno = ec ? ec.value() : EEXIST;
        return false;
    }
    return true;
}

// Copies the entries found in a source folder: folders whole (except the
// destination itself, when it lies inside the source), files one by one; a
// file that cannot be copied fails with `fileFailureId`.
std::optional<SystemFailure> CopyEntries(const Text& source, const std::vector<FoundEntry>& entries,
                                         const Text& destination, bool failIfExists, const char16_t* fileFailureId) {
    // Stops at the first failure; skipping the destination keeps a copy of \A into \A\B from
    // copying B into itself level after level.
    for (const FoundEntry& entry : entries) {
        if (entry.folder) {
            if (SameFolder(source + entry.name, destination)) continue;
            if (auto failed = CopyFolderTree(source + entry.name + u"\\", destination + entry.name + u"\\",
                                             failIfExists)) {
                return failed;
            }
        } else if (!CopyFile(source + entry.name, destination + entry.name, failIfExists)) {
            return Failure(-501, fileFailureId, SystemErrorText());
        }
    }
    return std::nullopt;
}

}  // namespace

Text SystemErrorText() { return LastErrorText(false); }

bool FindEntries(const Text& pattern, std::vector<FoundEntry>& entries) {
    // The pattern splits at its last backslash: "\Data\*.txt" lists folder "\Data" with mask
    // "*.txt"; without a backslash the folder is empty text and the mask the whole pattern.
    entries.clear();
    int slash = pattern.ReverseFind(u'\\');
    Text mask = pattern.Mid(slash + 1);
    fs::path folder = ToHostPath(slash >= 0 ? pattern.Left(slash) : Text());
    std::error_code ec;
    // A folder that does not exist gives an empty list and success, not an error.
    if (!fs::is_directory(folder, ec)) return true;
    fs::directory_iterator it(folder, ec);
    if (ec) {
        errno = ec.value();
        return false;
    }
    for (; it != fs::directory_iterator(); it.increment(ec)) {
        Text name = TextFromHostPath(it->path().filename());
        if (WildcardMatch(mask.view(), name.view())) entries.push_back({name, it->is_directory(ec)});
    }
    if (ec) {
        errno = ec.value();
        return false;
    }
    // Entries come back sorted by name ignoring case, whatever order the directory gives.
    std::sort(entries.begin(), entries.end(),
              [](const FoundEntry& a, const FoundEntry& b) { return a.name.CompareNoCase(b.name.view()) < 0; });
    return true;
}

bool CopySingleFile(const Text& source, const Text& destination, bool failIfExists) {
    int slash = source.ReverseFind(u'\\');
    Text target = destination.EndsWith(u"\\") ? destination + source.Mid(slash + 1) : destination;
    int last = target.ReverseFind(u'\\');
    // Only the target's own folder is created, one level, and not for a target directly under the
    // root.
    if (last > 0) {
        std::error_code ec;
        if (!fs::exists(ToHostPath(target.Left(last)), ec)) MakeFolderLevel(target.Left(last));
    }
    return CopyFile(source, target, failIfExists);
}

std::optional<SystemFailure> CopyFolderTree(const Text& sourceFolder, const Text& destinationFolder,
                                            bool failIfExists) {
    Text source = AddTrailingBackslash(sourceFolder);
    Text destination = AddTrailingBackslash(destinationFolder);
    // The destination is made before listing, so an empty source still leaves an empty folder.
    MakeFolderLevel(destination);
    std::vector<FoundEntry> entries;
    if (!FindEntries(source + u"*.*", entries)) return Failure(-501, u"1.1390", SystemErrorText());
    return CopyEntries(source, entries, destination, failIfExists, u"1.120");
}

std::optional<SystemFailure> CopyMatchingFiles(const Text& pattern, const Text& destinationFolder,
                                               bool failIfExists) {
    Text sourceFolder = pattern.Left(pattern.ReverseFind(u'\\') + 1);
    Text destination = AddTrailingBackslash(destinationFolder);
    MakeFolderLevel(destination);
    std::vector<FoundEntry> entries;
    if (!FindEntries(pattern, entries)) {
        return Failure(-502, u"1.124", u"Error searching files!\r\n" + SystemErrorText());
    }
    return CopyEntries(sourceFolder, entries, destination, failIfExists, u"1.123");
}

namespace {

std::optional<SystemFailure> Collect(const Text& pattern, const Text& prefix, int listType, const Text& separator,
                                     FileListing& listing) {
    const SystemFailure listFailed{-1, Text(u"1.771"), Text()};
    std::vector<FoundEntry> entries;
    if (!FindEntries(pattern, entries)) {
        return Failure(listFailed.code, u"1.771", u"Error listing the files!\r\n" + SystemErrorText());
    }
    // Types 3 and 4 list folders and any other type files; types 2 and 4 stay in the given folder
    // while the rest walk every subfolder too.
    bool wantFolders = listType == 3 || listType == 4;
    for (const FoundEntry& entry : entries) {
        if (entry.folder != wantFolders) continue;
        // The separator goes between names only, judged by the shared count, so names from nested
        // calls continue the same list.
        if (listing.count > 0) listing.list += separator;
        listing.list += prefix + entry.name;
        ++listing.count;
    }
    if (listType == 2 || listType == 4) return std::nullopt;
    int slash = pattern.ReverseFind(u'\\');
    Text folder = slash >= 0 ? pattern.Left(slash) : Text();
    Text mask = pattern.Mid(slash + 1);
    std::vector<FoundEntry> subfolders;
    // Subfolders are listed with *.* on their own, since the mask may not match folder names; each
    // is searched with the same mask and its name joins the prefix, giving e.g. "Sub\x.txt".
    if (!FindEntries(folder + u"\\*.*", subfolders)) {
        return Failure(listFailed.code, u"1.771", u"Error listing the files!\r\n" + SystemErrorText());
    }
    for (const FoundEntry& sub : subfolders) {
        if (!sub.folder) continue;
        if (auto failed = Collect(folder + u"\\" + sub.name + u"\\" + mask, prefix + sub.name + u"\\", listType,
                                  separator, listing)) {
            return failed;
        }
    }
    return std::nullopt;
}

}  // namespace

std::optional<SystemFailure> CollectFileNames(const Text& pattern, int listType, const Text& separator,
                                              FileListing& listing) {
    // The empty prefix leaves top-level names bare.
    return Collect(pattern, Text(), listType, separator, listing);
}

}  // namespace wc
