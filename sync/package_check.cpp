// Reading every entry of a fetched package once, as libzip checks each
// entry's size and CRC-32 when it reaches the entry's end.
#include "sync/package_check.h"

#include <string>

#include "platform/device_fs.h"
#include "sync/zip_library.h"

namespace wc {

namespace {

// libzip's words for a failure, or ours when it has none to give (an entry
// that ends early without a failed check of its own reads "No error").
Text FailureText(const char* libzipText, const Text& ours) {
    // A null libzip text counts as empty, so both a missing message and libzip's "No error" fall
    // back to our own wording.
    const std::string text = libzipText ? libzipText : "";
    if (text.empty() || text == "No error") return ours;
    return Text::FromUtf8(text);
}

bool EntryReadsWhole(const ZipApi& libzip, zip_t* archive, zip_uint64_t index, Text* reason) {
    zip_stat_t declared;
    libzip.zip_stat_init(&declared);
    // Without a known declared size there is nothing to compare the read total with, so such an
    // entry fails at once.
    if (libzip.zip_stat_index(archive, index, 0, &declared) != 0 || !(declared.valid & ZIP_STAT_SIZE)) {
        *reason = u"Unreadable entry " + IntText(static_cast<long long>(index));
        return false;
    }
    const Text name = declared.name ? Text::FromUtf8(declared.name) : Text();
    zip_file_t* entry = libzip.zip_fopen_index(archive, index, 0);
    if (!entry) {
        *reason = u"Unreadable entry " + name + u": " + FailureText(libzip.zip_strerror(archive), u"cannot be opened");
        return false;
    }
    char buffer[65536];
    zip_int64_t read = 0;
    zip_uint64_t total = 0;
    while ((read = libzip.zip_fread(entry, buffer, sizeof buffer)) > 0) total += static_cast<zip_uint64_t>(read);
    // The entry is whole only when the last read returned 0 (its end, not a failure) and the bytes
    // read match the declared size. For a 100000-byte entry, the reads give 65536 and 34464 and
    // then 0. If instead a read returns -1 after the first chunk, the reason is libzip's text or
    // "65536 of its 100000 bytes read".
    const bool whole = read == 0 && total == declared.size;
    if (!whole) {
        const Text size = IntText(static_cast<long long>(total)) + u" of its " +
                          IntText(static_cast<long long>(declared.size)) + u" bytes read";
        *reason = u"Damaged entry " + name + u": " + (read < 0 ? FailureText(libzip.zip_file_strerror(entry), size) : size);
    }
    // The entry is closed on both outcomes.
    libzip.zip_fclose(entry);
    return whole;
}

}  // namespace

bool VerifyProjectPackage(const Text& path, Text* reason) {
    std::string failure;
    const ZipApi* bound = Libzip(&failure);
    if (!bound) {
        *reason = u"Not a whole archive: " + Text::FromUtf8(failure);
        return false;
    }
    const ZipApi& libzip = *bound;
    int error = 0;
    // ZIP_CHECKCONS makes libzip check the archive's consistency as it opens. A failed open is
    // reported through libzip's text for the error code.
    zip_t* archive = libzip.zip_open(ToHostPath(path).c_str(), ZIP_RDONLY | ZIP_CHECKCONS, &error);
    if (!archive) {
        zip_error_t details;
        libzip.zip_error_init_with_code(&details, error);
        *reason = u"Not a whole archive: " + Text::FromUtf8(libzip.zip_error_strerror(&details));
        libzip.zip_error_fini(&details);
        return false;
    }
    const zip_int64_t count = libzip.zip_get_num_entries(archive, 0);
    bool whole = count >= 0;
    if (!whole) *reason = u"Not a whole archive: " + FailureText(libzip.zip_strerror(archive), u"no entries to read");
    // Entries are checked in order, and the first failure stops the loop with its reason kept. An
    // archive with no entries counts as whole, and on success *reason is not touched.
    for (zip_int64_t i = 0; whole && i < count; ++i) whole = EntryReadsWhole(libzip, archive, static_cast<zip_uint64_t>(i), reason);
    // zip_discard closes the archive without writing anything back to it.
    libzip.zip_discard(archive);
    return whole;
}

}  // namespace wc
