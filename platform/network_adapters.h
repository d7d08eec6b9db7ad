// The machine's network adapters as the adapter actions see them: each
// adapter's name, hardware (MAC) address and first IPv4 address, read from
// the system's interface list; and the 802.11 signal strength of the
// wireless adapters, through a source that tests replace (the real one
// reads /proc/net/wireless).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace wc {

struct NetworkAdapter {
    std::string name;
    std::vector<std::uint8_t> hardwareAddress;   // empty when the adapter has none
    std::string ipv4;                            // "" without an IPv4 address
};

// The adapters in the system's order; nullopt when the system's interface
// list cannot be read (errno then says why).
std::optional<std::vector<NetworkAdapter>> ListNetworkAdapters();

class WirelessSignalSource {
public:
    virtual ~WirelessSignalSource() = default;
    // The wireless adapters' names, in order.
    virtual std::vector<std::string> AdapterNames() = 0;
    // The adapter's received signal strength in dBm, when it answers.
    virtual std::optional<int> SignalDbm(const std::string& adapter) = 0;
};

WirelessSignalSource& GetWirelessSignalSource();
// Installs a source (null restores the system's). The caller keeps it alive.
void SetWirelessSignalSource(WirelessSignalSource* source);

}  // namespace wc
