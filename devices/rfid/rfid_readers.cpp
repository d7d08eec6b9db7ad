// The RFID reader family's registration.
#include "devices/rfid/rfid_readers.h"

namespace wc {

RfidReaders& Readers() {
    static RfidReaders readers;
    return readers;
}

void RegisterRfidDrivers(DeviceDriverRegistry& registry, RfidReaders& readers) {
    readers.baracoda.Register(registry);
}

}  // namespace wc
