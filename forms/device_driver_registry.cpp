// The table of registered device drivers; see device_driver_registry.h.
#include "forms/device_driver_registry.h"

#include <algorithm>

namespace wc {

// Each entry has at most one pointer set, by the overload that registered it; speech entries hold
// no DeviceDriver, so this gives null for them.
DeviceDriver* DeviceDriverRegistry::Entry::Driver() const {
    if (scan) return scan;
    return rfid;
}

ui::MessageId DeviceDriverRegistry::Entry::Number() const {
    // A fixed number is answered as given; kRunTimeMessage asks the driver each time, giving 0
    // when there is no driver, and Visit never matches 0.
    if (number != kRunTimeMessage) return number;
    const DeviceDriver* driver = Driver();
    return driver ? driver->RunTimeMessage() : 0;
}

void DeviceDriverRegistry::Register(ui::MessageId number, ScanDriver& driver, MessagePath path) {
    // Duplicates are kept: the same driver registered twice makes two entries, and Unregister
    // removes both.
    entries_.push_back(Entry{number, path, &driver, nullptr, nullptr});
}

void DeviceDriverRegistry::Register(ui::MessageId number, RfidDriver& driver, MessagePath path) {
    entries_.push_back(Entry{number, path, nullptr, &driver, nullptr});
}

void DeviceDriverRegistry::Register(ui::MessageId number, SpeechEngine& engine) {
    entries_.push_back(Entry{number, MessagePath::Handled, nullptr, nullptr, &engine});
}

void DeviceDriverRegistry::Unregister(const void* driver) {
    std::erase_if(entries_, [driver](const Entry& e) {
        return e.scan == driver || e.rfid == driver || e.speech == driver;
    });
}

SpeechEngine* DeviceDriverRegistry::SpeechEngineFor(ui::MessageId number) const {
    auto it = std::find_if(entries_.begin(), entries_.end(),
                           [number](const Entry& e) { return e.speech && e.number == number; });
    // The first speech entry registered under the number wins; it compares the stored number, not
    // Number().
    return it == entries_.end() ? nullptr : it->speech;
}

DeviceDriverRegistry& DeviceDrivers() {
    // Created on first use, with initialisation made thread-safe by the language, and kept until
    // the program ends.
    static DeviceDriverRegistry registry;
    return registry;
}

}  // namespace wc
