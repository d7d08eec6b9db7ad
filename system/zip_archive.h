// Zip archives as the zip actions use them: create one, add files under
// names of their own, carry the entries of an older archive over, read the
// entry names, find an entry by name, extract an entry to a file.
//
// Extraction never writes outside where it was asked to: an entry whose name
// holds a ".." component or is absolute is refused, a folder entry is made
// only inside the archive's base folder, and every extraction counts its
// bytes against a budget so that a small archive cannot fill the device.
// libzip does the format's work; it is loaded with the first archive.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>

#include "platform/text.h"

namespace wc {

class ZipArchive {
public:
    // A new, empty archive at the device path (an older file there is
    // replaced only when the archive is closed).
    static std::unique_ptr<ZipArchive> Create(const Text& path);
    // An existing archive; folder entries are made under the base folder.
    static std::unique_ptr<ZipArchive> Open(const Text& path, const Text& baseFolder);
    ~ZipArchive();
    ZipArchive(const ZipArchive&) = delete;
    ZipArchive& operator=(const ZipArchive&) = delete;

    // Adds the file at the device path as `name` (replacing an entry of that
    // name); its bytes are read when the archive is closed.
    bool AddFile(const Text& name, const Text& sourcePath);
    // Adds every entry of the other archive, which must stay open until
    // this one is closed.
    bool CopyEntriesFrom(ZipArchive& other);

    // The name of entry `index` (from 0); nothing past the last entry.
    std::optional<Text> EntryName(int index);
    // The index of the entry of that name, letter case ignored; -1 when none.
    int FindEntry(const Text& name);
    // A file entry is written to the device path `target` (its folder must
    // exist); a folder entry makes its folder under the base folder. The
    // bytes written are taken from `budget`; false when anything failed, and
    // then no partial file stays.
    bool ExtractEntry(int index, const Text& target, std::uint64_t& budget);

    // Writes the archive (Create) or lets it go (Open); false on failure.
    bool Close();

private:
    struct Handle;
    explicit ZipArchive(Handle* handle, const Text& baseFolder);
    Handle* handle_;
    Text baseFolder_;
};

// Whether an entry name would leave its folder: a ".." component, a leading
// separator or a drive letter.
bool EntryNameEscapes(const Text& name);

}  // namespace wc
