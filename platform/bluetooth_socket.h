// Connected Bluetooth RFCOMM sockets to a device's serial-port service, made
// by one factory that tests replace (they hand out loopback sockets). The
// real factory speaks BlueZ. Every user of Bluetooth printers and links goes
// through it.
#pragma once

#include <cstdint>

namespace wc {

// The step of an authenticated connection that failed.
enum class BluetoothConnectStep { Socket, Authentication, Connection };

class BluetoothSocketFactory {
public:
    virtual ~BluetoothSocketFactory() = default;
    // A connected stream socket, or -1 with errno set. The address holds the
    // device's six bytes, the most significant in bits 40..47.
    virtual int Connect(std::uint64_t deviceAddress) = 0;
    // The same over a link that must be authenticated (paired); on failure
    // -1 with errno set and the step that failed. A factory without link
    // modes (the tests' loopback ones) connects as Connect does.
    virtual int ConnectAuthenticated(std::uint64_t deviceAddress, BluetoothConnectStep& failedStep) {
        failedStep = BluetoothConnectStep::Connection;
        return Connect(deviceAddress);
    }
};
BluetoothSocketFactory& GetBluetoothSocketFactory();
// Installs a factory (null restores BlueZ). The caller keeps it alive.
void SetBluetoothSocketFactory(BluetoothSocketFactory* factory);
// Whether the errno of a failed Connect says that no socket could be made at
// all (a machine without Bluetooth, or out of descriptors), rather than
// that the device did not answer.
bool IsBluetoothSocketUnavailable(int error);

}  // namespace wc
