// The RFID reader family: one adapter per reader that delivers to the form
// by message, each an RfidDriver of the form's driver registry. The form
// writes a fetched tag through the adapter's references (set by the
// reader's start action) and runs the reader's event. Each adapter lives in
// its own file, rfid/<vendor>.cpp, which defines its factory;
// rfid_readers.cpp lists the factories.
#pragma once

#include <mutex>
#include <optional>
#include <string>

#include "devices/driver_set.h"

namespace wc {

// The Baracoda Bluetooth reader: its library writes the bytes of a scan into
// the buffer (under the lock) and then posts message 1034 with their count.
// The data, one character per byte, goes through the data reference; the
// page's own Baracoda event runs when it has one, else the scan event. Its
// initialise action hands the library DeliverScan with the adapter and sets
// the reference.
class BaracodaReader final : public RfidDriver, public DriverAdapter {
public:
    // The most bytes of a scan the buffer keeps.
    static constexpr std::size_t kScanBufferBytes = 1024;
    // From the library's thread: keeps the scan's bytes (at most
    // kScanBufferBytes) and posts message 1034 with their count to the page
    // in front; 0 when posted.
    static int DeliverScan(void* reader, const char* bytes, int count);

    void Register(DeviceDriverRegistry& registry) override;
    MessageTake Take(const DriverMessage&) override { return MessageTake::Fetch; }
    std::optional<Tag> FetchTag(const DriverMessage& message) override;
    bool HasReaderEvent() const override { return true; }

    std::mutex lock;
    std::string buffer;
};

// A new set of every reader of the family.
DriverSet MakeRfidDrivers();
// The client's own set.
DriverSet& RfidReaders();
// Registers every reader of the set (the client's own by default).
void RegisterRfidDrivers(DeviceDriverRegistry& registry, DriverSet& readers = RfidReaders());

}  // namespace wc
