// The events a vendor library signals; see vendor_events.h.
#include "devices/scanners/vendor_events.h"

#include "platform/clock.h"

namespace wc {

VendorEvents::VendorEvents(std::size_t count) : events_(count) {
    for (Slot& slot : events_) {
        slot.vendor.signal = Signal;
        slot.owner = this;
    }
}

void VendorEvents::Signal(VendorEvent* event) {
    // The vendor part is the slot's first member.
    Slot* slot = reinterpret_cast<Slot*>(event);
    VendorEvents& owner = *slot->owner;
    // Woken with the lock held: a waiter that saw the event may let the
    // events go while the library is still returning from here.
    std::lock_guard<std::mutex> lock(owner.mutex_);
    slot->set = true;
    owner.signalled_.notify_all();
}

int VendorEvents::FirstSet() {
    for (std::size_t i = 0; i < events_.size(); ++i) {
        if (events_[i].set) return static_cast<int>(i);
    }
    return -1;
}

int VendorEvents::WaitAny(std::uint32_t milliseconds) {
    std::unique_lock<std::mutex> lock(mutex_);
    GetClock().WaitFor(signalled_, lock, milliseconds, [this] { return FirstSet() >= 0; });
    int index = FirstSet();
    if (index >= 0) events_[static_cast<std::size_t>(index)].set = false;
    return index;
}

}  // namespace wc
