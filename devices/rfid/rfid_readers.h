// The RFID reader family: one adapter per reader that delivers to the form
// by message, each an RfidDriver of the form's driver registry. The form
// writes a fetched tag through the adapter's references (set by the
// reader's start action) and runs the reader's event. Each adapter lives in
// its own file, rfid/<vendor>.cpp.
#pragma once

#include <mutex>
#include <optional>
#include <string>

#include "forms/device_driver_registry.h"

namespace wc {

// The Baracoda Bluetooth reader: its library writes the bytes of a scan into
// the buffer (under the lock) and then posts message 1034 with their count.
// The data, one character per byte, goes through the data reference; the
// page's own Baracoda event runs when it has one, else the scan event.
class BaracodaReader final : public RfidDriver {
public:
    void Register(DeviceDriverRegistry& registry);
    MessageTake Take(const DriverMessage&) override { return MessageTake::Fetch; }
    std::optional<Tag> FetchTag(const DriverMessage& message) override;
    bool HasReaderEvent() const override { return true; }

    std::mutex lock;
    std::string buffer;
};

// The family's readers for the whole run.
struct RfidReaders {
    BaracodaReader baracoda;
};

RfidReaders& Readers();
// Registers every reader of the set (the client's own by default).
void RegisterRfidDrivers(DeviceDriverRegistry& registry, RfidReaders& readers = Readers());

}  // namespace wc
