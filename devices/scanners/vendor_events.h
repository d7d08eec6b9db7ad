// The driver's side of the events a vendor library signals (vendor_event.h):
// a small set of events the driver creates for one blocking read and waits
// on, for at most the read's time-out on the clock service, until any of
// them is signalled. The library may signal from any thread.
#pragma once

#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <vector>

#include "devices/scanners/vendor_event.h"

namespace wc {

class VendorEvents {
public:
    explicit VendorEvents(std::size_t count);
    VendorEvents(const VendorEvents&) = delete;
    VendorEvents& operator=(const VendorEvents&) = delete;

    // The event to hand the library.
    VendorEvent* Event(std::size_t index) { return &events_[index].vendor; }
    // The index of the first event signalled, waiting up to `milliseconds`;
    // -1 when none was by then. A signal is taken by the wait that sees it.
    int WaitAny(std::uint32_t milliseconds);

private:
    struct Slot {
        VendorEvent vendor;
        VendorEvents* owner = nullptr;
        bool set = false;
    };
    static void Signal(VendorEvent* event);
    int FirstSet();

    std::mutex mutex_;
    std::condition_variable signalled_;
    std::vector<Slot> events_;
};

}  // namespace wc
