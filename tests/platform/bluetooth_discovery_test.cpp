// The BlueZ lookup of the devices the stack knows, from a storage tree laid
// out as BlueZ keeps it: names from a device's info file or the adapter's
// cache, authenticated when a link key is stored.
#include "platform/bluetooth_discovery.h"

#include <gtest/gtest.h>

#include "support/temp_root.h"

namespace wc {
namespace {

TEST(BlueZDiscovery, KnownDevicesComeFromTheStorage) {
    test::TempRoot storage;
    storage.WriteFile("00:1A:7D:DA:71:13/00:11:22:33:44:AA/info",
                      "[General]\nName=Printer\nTrusted=true\n\n[LinkKey]\nKey=0123456789ABCDEF0123456789ABCDEF\n");
    storage.WriteFile("00:1A:7D:DA:71:13/A0:B0:C0:D0:E0:F0/info", "[General]\nTrusted=false\n");
    storage.WriteFile("00:1A:7D:DA:71:13/cache/A0:B0:C0:D0:E0:F0", "[General]\nName=Scanner\n");
    storage.WriteFile("00:1A:7D:DA:71:13/settings", "[General]\nDiscoverable=false\n");
    storage.WriteFile("not-an-adapter/00:00:00:00:00:01/info", "[General]\nName=Stray\n");

    std::unique_ptr<BluetoothDiscovery> bluez = MakeBlueZDiscovery(storage.path());
    std::unique_ptr<BluetoothLookup> lookup;
    ASSERT_EQ(bluez->Begin(false, lookup), 0);
    std::vector<std::string> seen;
    BluetoothDeviceRecord record;
    while (lookup->Next(record)) {
        seen.push_back(BluetoothAddressText(record.address).ToUtf8() + " " + record.name.ToUtf8() + " " +
                       (record.authenticated ? "1" : "0"));
    }
    EXPECT_EQ(seen, (std::vector<std::string>{"(00:11:22:33:44:AA) Printer 1", "(A0:B0:C0:D0:E0:F0) Scanner 0"}));

    // No storage: no known devices, and that is no failure.
    bluez = MakeBlueZDiscovery(storage.path() / "none");
    ASSERT_EQ(bluez->Begin(false, lookup), 0);
    EXPECT_FALSE(lookup->Next(record));
}

}  // namespace
}  // namespace wc
