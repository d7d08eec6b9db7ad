// libzip, loaded with the first project package the client opens: starts
// that open no package never load it (platform/late_library.h).
#pragma once

#include <zip.h>

#include <string>

#include "platform/late_library.h"

namespace wc {

#define WC_ZIP_FUNCTIONS(X)                                                                                  \
    X(zip_close) X(zip_discard) X(zip_error_fini) X(zip_error_init_with_code) X(zip_error_strerror)        \
    X(zip_fclose) X(zip_file_strerror) X(zip_fopen_index) X(zip_fread) X(zip_get_name) X(zip_get_num_entries) \
    X(zip_open) X(zip_stat_index) X(zip_stat_init) X(zip_strerror) X(zip_file_add) X(zip_source_file)     \
    X(zip_source_free) X(zip_name_locate) X(zip_source_zip) X(zip_dir_add)
WC_LATE_BOUND_API(ZipApi, WC_ZIP_FUNCTIONS)

// libzip's entry points, or null with the loader's reason in *error.
const ZipApi* Libzip(std::string* error = nullptr);

}  // namespace wc
