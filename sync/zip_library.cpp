// The one binding of libzip.
#include "sync/zip_library.h"

namespace wc {

const ZipApi* Libzip(std::string* error) {
    static LateLibrary<ZipApi> library("libzip.so.4");
    return library.Get(error);
}

}  // namespace wc
