// Bluetooth devices as the stack's name-space lookup gives them: a search
// of the devices in range, or the devices the stack already knows, handed
// out one at a time with their address, name and whether the stack holds a
// link key for them (authenticated).
//
// The BlueZ stack: a search is an inquiry of the first adapter through the
// kernel's HCI socket; the known devices, and the names and link keys of
// devices, come from BlueZ's storage (/var/lib/bluetooth/<adapter>/<device>/
// info, its cache folder for names). A machine without Bluetooth fails to
// begin a lookup, with the system's error number. Tests install a fake.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <vector>

#include "platform/text.h"

namespace wc {

struct BluetoothDeviceRecord {
    std::uint64_t address = 0;  // six bytes, the most significant in bits 40..47
    int addressCount = 1;       // records without exactly one address are of no use
    bool hasName = false;
    Text name;
    bool authenticated = false;
};

class BluetoothLookup {
public:
    virtual ~BluetoothLookup() = default;
    // The next device; false when there are no more.
    virtual bool Next(BluetoothDeviceRecord& record) = 0;
};

class BluetoothDiscovery {
public:
    virtual ~BluetoothDiscovery() = default;
    // Begins a lookup: a new search of the devices in range, or the devices
    // the stack knows. 0, or the error number of the failure.
    virtual int Begin(bool search, std::unique_ptr<BluetoothLookup>& lookup) = 0;
};

// A lookup that hands out the records of a list in order.
std::unique_ptr<BluetoothLookup> ListedBluetoothLookup(std::vector<BluetoothDeviceRecord> records);

// The text form of an address: "(XX:XX:XX:XX:XX:XX)", as the device's
// socket library writes it.
Text BluetoothAddressText(std::uint64_t address);

// The BlueZ stack with its storage in another folder.
std::unique_ptr<BluetoothDiscovery> MakeBlueZDiscovery(const std::filesystem::path& storage);

BluetoothDiscovery& GetBluetoothDiscovery();
// Installs a stack (null restores BlueZ). The caller keeps it alive.
void SetBluetoothDiscovery(BluetoothDiscovery* discovery);

}  // namespace wc
