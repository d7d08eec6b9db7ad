// The RFID reader family's list of readers. A new reader is its file,
// rfid/<vendor>.cpp, and one line in the list below.
#include "devices/rfid/rfid_readers.h"

namespace wc {

// Defined each in its reader's file.
std::unique_ptr<DriverAdapter> MakeBaracodaReader();

namespace {

constexpr DriverFactory kRfidDrivers[] = {
    MakeBaracodaReader,
};

}  // namespace

DriverSet MakeRfidDrivers() { return MakeDriverSet(kRfidDrivers); }

DriverSet& RfidReaders() {
    static DriverSet readers = MakeRfidDrivers();
    return readers;
}

void RegisterRfidDrivers(DeviceDriverRegistry& registry, DriverSet& readers) { RegisterDriverSet(registry, readers); }

}  // namespace wc
