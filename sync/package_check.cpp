// Reading every entry of a fetched package once, as libzip checks each
// entry's size and CRC-32 when it reaches the entry's end.
#include "sync/package_check.h"

#include <zip.h>

#include "platform/device_fs.h"

namespace wc {

namespace {

bool EntryReadsWhole(zip_t* archive, zip_uint64_t index, Text* reason) {
    zip_stat_t declared;
    zip_stat_init(&declared);
    if (zip_stat_index(archive, index, 0, &declared) != 0 || !(declared.valid & ZIP_STAT_SIZE)) {
        *reason = u"Unreadable entry " + IntText(static_cast<long long>(index));
        return false;
    }
    const Text name = declared.name ? Text::FromUtf8(declared.name) : Text();
    zip_file_t* entry = zip_fopen_index(archive, index, 0);
    if (!entry) {
        *reason = u"Unreadable entry " + name + u": " + Text::FromUtf8(zip_strerror(archive));
        return false;
    }
    char buffer[65536];
    zip_int64_t read = 0;
    zip_uint64_t total = 0;
    while ((read = zip_fread(entry, buffer, sizeof buffer)) > 0) total += static_cast<zip_uint64_t>(read);
    const bool whole = read == 0 && total == declared.size;
    if (!whole) *reason = u"Damaged entry " + name + u": " + Text::FromUtf8(zip_file_strerror(entry));
    zip_fclose(entry);
    return whole;
}

}  // namespace

bool VerifyProjectPackage(const Text& path, Text* reason) {
    int error = 0;
    zip_t* archive = zip_open(ToHostPath(path).c_str(), ZIP_RDONLY | ZIP_CHECKCONS, &error);
    if (!archive) {
        zip_error_t details;
        zip_error_init_with_code(&details, error);
        *reason = u"Not a whole archive: " + Text::FromUtf8(zip_error_strerror(&details));
        zip_error_fini(&details);
        return false;
    }
    const zip_int64_t count = zip_get_num_entries(archive, 0);
    bool whole = count >= 0;
    for (zip_int64_t i = 0; whole && i < count; ++i) whole = EntryReadsWhole(archive, static_cast<zip_uint64_t>(i), reason);
    zip_discard(archive);
    return whole;
}

}  // namespace wc
