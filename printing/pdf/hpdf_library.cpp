// The one binding of libharu.
#include "printing/pdf/hpdf_library.h"

namespace wc {

const HpdfApi* Libharu(std::string* error) {
    static LateLibrary<HpdfApi> library("libhpdf-2.3.0.so");
    return library.Get(error);
}

}  // namespace wc
