// The token counter that every lot of parked objects draws from.
#include "forms/parked_objects.h"

namespace wc {

std::uintptr_t NextParkingToken() {
    static std::atomic<std::uintptr_t> next{1};
    return next++;
}

}  // namespace wc
