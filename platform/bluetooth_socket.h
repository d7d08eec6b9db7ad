// Connected Bluetooth RFCOMM sockets to a device's serial-port service, made
// by one factory that tests replace (they hand out loopback sockets). The
// real factory speaks BlueZ. Every user of Bluetooth printers and links goes
// through it.
#pragma once

#include <cstdint>

namespace wc {

class BluetoothSocketFactory {
public:
    virtual ~BluetoothSocketFactory() = default;
    // A connected stream socket, or -1 with errno set. The address holds the
    // device's six bytes, the most significant in bits 40..47.
    virtual int Connect(std::uint64_t deviceAddress) = 0;
};
BluetoothSocketFactory& GetBluetoothSocketFactory();
// Installs a factory (null restores BlueZ). The caller keeps it alive.
void SetBluetoothSocketFactory(BluetoothSocketFactory* factory);
// Whether the errno of a failed Connect says that no socket could be made at
// all (a machine without Bluetooth, or out of descriptors), rather than
// that the device did not answer.
bool IsBluetoothSocketUnavailable(int error);

}  // namespace wc
