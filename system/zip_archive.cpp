// Zip archives over libzip, bound late through the synchronisation layer's
// binding.
#include "system/zip_archive.h"

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/device_fs.h"
#include "sync/zip_library.h"

namespace wc {

namespace fs = std::filesystem;

// libzip's types stay in this file; the header only declares Handle. An empty createdFile tells
// Close that the archive came from Open.
struct ZipArchive::Handle {
    zip_t* archive = nullptr;
    std::filesystem::path createdFile;   // the file of an archive made by Create
};

namespace {

// Create and Open check for a null api. The other members use it unchecked, since a ZipArchive
// exists only after one of them got a non-null api.
const ZipApi* Api() { return Libzip(); }

// Both separators mark a folder entry, because names may carry backslashes.
bool IsFolderEntry(const Text& name) { return name.EndsWith(u"/") || name.EndsWith(u"\\"); }

}  // namespace

bool EntryNameEscapes(const Text& name) {
    // A leading separator is absolute. A colon as second character is a drive letter, as in "C:x".
    if (name.StartsWith(u"/") || name.StartsWith(u"\\")) return true;
    if (name.GetLength() >= 2 && name[1] == u':') return true;
    Text normal = name;
    normal.Replace(u'\\', u'/');
    int start = 0;
    // The `<=` also checks the empty component after a final separator. "a/../b" splits into "a",
    // "..", "b" and is refused, while "a..b" is a single component and passes.
    while (start <= normal.GetLength()) {
        int end = normal.Find(u'/', start);
        if (end < 0) end = normal.GetLength();
        if (normal.Mid(start, end - start) == u"..") return true;
        start = end + 1;
    }
    return false;
}

ZipArchive::ZipArchive(Handle* handle, const Text& baseFolder) : handle_(handle), baseFolder_(baseFolder) {}

ZipArchive::~ZipArchive() {
    // Still open means Close was never called, so discarding writes nothing. Close sets the
    // pointer to null beforehand.
    if (handle_->archive) Api()->zip_discard(handle_->archive);
    delete handle_;
}

std::unique_ptr<ZipArchive> ZipArchive::Create(const Text& path) {
    const ZipApi* api = Api();
    if (!api) return nullptr;
    int error = 0;
    // libzip's error code is not passed on; a failure is just a null result.
    zip_t* archive = api->zip_open(ToHostPath(path).c_str(), ZIP_CREATE | ZIP_TRUNCATE, &error);
    if (!archive) return nullptr;
    // The host path is kept so Close can write an empty archive when libzip leaves no file.
    // Created archives get no base folder.
    return std::unique_ptr<ZipArchive>(new ZipArchive(new Handle{archive, ToHostPath(path)}, Text()));
}

std::unique_ptr<ZipArchive> ZipArchive::Open(const Text& path, const Text& baseFolder) {
    const ZipApi* api = Api();
    if (!api) return nullptr;
    int error = 0;
    zip_t* archive = api->zip_open(ToHostPath(path).c_str(), ZIP_RDONLY, &error);
    if (!archive) return nullptr;
    return std::unique_ptr<ZipArchive>(new ZipArchive(new Handle{archive, {}}, baseFolder));
}

bool ZipArchive::AddFile(const Text& name, const Text& sourcePath) {
    const ZipApi* api = Api();
    fs::path source = ToHostPath(sourcePath);
    std::error_code ec;
    // An empty name, or a source that is missing or a folder, is refused before libzip sees it.
    // The error_code keeps is_regular_file from throwing.
    if (name.IsEmpty() || !fs::is_regular_file(source, ec)) return false;
    // Offset 0 and length -1 take the whole file.
    zip_source_t* data = api->zip_source_file(handle_->archive, source.c_str(), 0, -1);
    if (!data) return false;
    // A file of a name the archive holds already replaces that entry.
    if (api->zip_file_add(handle_->archive, name.ToUtf8().c_str(), data, ZIP_FL_ENC_UTF_8 | ZIP_FL_OVERWRITE) < 0) {
        // libzip owns the source only after zip_file_add succeeds, so on failure it is freed here.
        api->zip_source_free(data);
        return false;
    }
    return true;
}

bool ZipArchive::CopyEntriesFrom(ZipArchive& other) {
    const ZipApi* api = Api();
    // The loop ends when EntryName finds no entry at this index. The first failure returns false
    // and keeps the entries already added.
    for (int index = 0;; ++index) {
        std::optional<Text> name = other.EntryName(index);
        if (!name) return true;
        std::string utf8 = name->ToUtf8();
        // Folder entries are made anew as folders rather than copied as data.
        if (IsFolderEntry(*name)) {
            if (api->zip_dir_add(handle_->archive, utf8.c_str(), ZIP_FL_ENC_UTF_8) < 0) return false;
            continue;
        }
        // The source reads from the other archive's handle, which is why that archive must stay
        // open until this one is closed.
        zip_source_t* data =
            api->zip_source_zip(handle_->archive, other.handle_->archive, static_cast<zip_uint64_t>(index), 0, 0, 0);
        if (!data) return false;
        if (api->zip_file_add(handle_->archive, utf8.c_str(), data, ZIP_FL_ENC_UTF_8) < 0) {
            api->zip_source_free(data);
            return false;
        }
    }
}

std::optional<Text> ZipArchive::EntryName(int index) {
    const ZipApi* api = Api();
    if (index < 0 || index >= api->zip_get_num_entries(handle_->archive, 0)) return std::nullopt;
    const char* name = api->zip_get_name(handle_->archive, static_cast<zip_uint64_t>(index), 0);
    if (!name) return std::nullopt;
    return Text::FromUtf8(name);
}

int ZipArchive::FindEntry(const Text& name) {
    // ZIP_FL_NOCASE ignores letter case. Any negative result becomes -1.
    zip_int64_t found = Api()->zip_name_locate(handle_->archive, name.ToUtf8().c_str(), ZIP_FL_NOCASE);
    return found < 0 ? -1 : static_cast<int>(found);
}

bool ZipArchive::ExtractEntry(int index, const Text& target, std::uint64_t& budget) {
    const ZipApi* api = Api();
    std::optional<Text> name = EntryName(index);
    // Escaping names are refused for file entries too, before anything is written.
    if (!name || EntryNameEscapes(*name)) return false;
    if (IsFolderEntry(*name)) {
        std::optional<fs::path> folder = JoinInside(ToHostPath(baseFolder_), SafeRelativeName(*name));
        std::error_code ec;
        // create_directories returns false for a folder that already exists, so is_directory
        // accepts that case.
        return folder && (fs::create_directories(*folder, ec) || fs::is_directory(*folder, ec));
    }
    zip_stat_t info;
    api->zip_stat_init(&info);
    if (api->zip_stat_index(handle_->archive, static_cast<zip_uint64_t>(index), 0, &info) != 0) return false;
    // A known size above the remaining budget is refused before opening. The loop below still
    // counts the bytes actually read.
    if ((info.valid & ZIP_STAT_SIZE) && info.size > budget) return false;
    zip_file_t* entry = api->zip_fopen_index(handle_->archive, static_cast<zip_uint64_t>(index), 0);
    if (!entry) return false;
    fs::path host = ToHostPath(target);
    std::FILE* out = std::fopen(host.c_str(), "wb");
    // A failed open skips the loop, and the entry is still closed below.
    bool whole = out != nullptr;
    std::vector<char> buffer(64 * 1024);
    while (whole) {
        zip_int64_t got = api->zip_fread(entry, buffer.data(), buffer.size());
        if (got == 0) break;
        // A chunk larger than what is left fails. With a budget of 100000 and 64 KiB chunks, the
        // first chunk leaves 34464 and a second full chunk fails.
        if (got < 0 || static_cast<std::uint64_t>(got) > budget) {
            whole = false;
            break;
        }
        budget -= static_cast<std::uint64_t>(got);
        whole = std::fwrite(buffer.data(), 1, static_cast<std::size_t>(got), out) == static_cast<std::size_t>(got);
    }
    api->zip_fclose(entry);
    if (out && std::fclose(out) != 0) whole = false;
    // The partial file is removed. Bytes already taken from the budget stay taken.
    if (!whole && out) {
        std::error_code ec;
        fs::remove(host, ec);
    }
    return whole;
}

bool ZipArchive::Close() {
    zip_t* archive = handle_->archive;
    // Nulled first, so the destructor never discards this archive again, whether zip_close
    // succeeds or not.
    handle_->archive = nullptr;
    if (Api()->zip_close(archive) != 0) {
        // A failed zip_close leaves the archive open, so it is discarded to release it.
        Api()->zip_discard(archive);
        return false;
    }
    // libzip writes no file for an archive without entries; an empty archive
    // is its end record alone.
    std::error_code ec;
    // Opened archives, and created ones whose file libzip wrote, are done.
    if (handle_->createdFile.empty() || fs::exists(handle_->createdFile, ec)) return true;
    // The end record's signature followed by zeros: no entries, no central directory, no comment.
    static constexpr char kEmptyArchive[22] = {'P', 'K', 5, 6};
    std::FILE* file = std::fopen(handle_->createdFile.c_str(), "wb");
    if (!file) return false;
    bool written = std::fwrite(kEmptyArchive, 1, sizeof kEmptyArchive, file) == sizeof kEmptyArchive;
    return std::fclose(file) == 0 && written;
}

}  // namespace wc
