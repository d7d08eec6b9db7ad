// Bluetooth devices for a project: a search of the devices in range that
// hands each one to the caller (who runs the page's event for it) until the
// search ends or a stop is asked for; a check that a device the stack knows
// is authenticated; an authenticated connection to a device's serial-port
// service, opened and closed again, which makes the stack pair with it.
#pragma once

#include <functional>

#include "comms/device_messaging/messaging_failure.h"
#include "shell/application_parts.h"

namespace wc {

class ApplicationState;

struct BluetoothSearchState : ApplicationPart {
    bool stop = false;  // a stop of the running search was asked for
};

BluetoothSearchState& BluetoothSearchOf(ApplicationState& app);

// The address text without "(" and ")", the name ("" when the stack has
// none) and whether the device is authenticated.
using BluetoothDeviceFound = std::function<void(const Text& address, const Text& name, bool authenticated)>;
// Clears the stop flag, then hands out the devices, reading the flag before
// each next one. A search that ends or is stopped succeeds.
MessagingOutcome SearchBluetoothDevices(BluetoothSearchState& state, const BluetoothDeviceFound& found);

// Clears the stop flag; whether the known device of that address (":" and
// "-" ignored, letter case ignored) is authenticated; false when unknown.
MessagingOutcome IsBluetoothDeviceAuthenticated(BluetoothSearchState& state, const Text& address,
                                                bool& authenticated);

MessagingOutcome AuthenticateBluetoothDevice(const Text& address);

}  // namespace wc
