// The machine's network adapters and wireless signal; see network_adapters.h.
#include "platform/network_adapters.h"

#include <arpa/inet.h>
#include <ifaddrs.h>
#include <linux/if_packet.h>
#include <netinet/in.h>

#include <fstream>
#include <sstream>

namespace wc {

namespace {

// Builds the adapter list from getifaddrs, which yields one entry per interface and address
// family, and folds those entries into one NetworkAdapter per name. Wireless signal levels come
// through a replaceable source; the default one parses /proc/net/wireless on every call.
// AdapterNamed finds the adapter with a given name or appends an empty one. The reference it
// returns lasts only until the next append to the vector.
NetworkAdapter& AdapterNamed(std::vector<NetworkAdapter>& adapters, const std::string& name) {
    for (NetworkAdapter& a : adapters) {
        if (a.name == name) return a;
    }
    adapters.push_back(NetworkAdapter{name, {}, {}});
    return adapters.back();
}

// /proc/net/wireless: two header lines, then "name: status link level noise ...".
class ProcWirelessSource final : public WirelessSignalSource {
public:
    std::vector<std::string> AdapterNames() override {
        std::vector<std::string> names;
        for (const auto& [name, level] : Read()) names.push_back(name);
        return names;
    }
    // Each call rereads the file, so the names from AdapterNames and the levels here can differ.
    std::optional<int> SignalDbm(const std::string& adapter) override {
        for (const auto& [name, level] : Read()) {
            if (name == adapter) return level;
        }
        return std::nullopt;
    }

private:
    static std::vector<std::pair<std::string, int>> Read() {
        std::vector<std::pair<std::string, int>> rows;
        std::ifstream in("/proc/net/wireless");
        std::string line;
        for (int n = 0; std::getline(in, line); ++n) {
            std::size_t colon = line.find(':');
            if (n < 2 || colon == std::string::npos) continue;
            std::string name = line.substr(0, colon);
            // Leading spaces pad the name column and are cut off.
            name.erase(0, name.find_first_not_of(' '));
            std::istringstream fields(line.substr(colon + 1));
            std::string status, link, level;
            // For "  wlan0: 0000   70.  -40.  -256", level is "-40." and the row is ("wlan0",
            // -40). A level that stod cannot parse drops the row.
            fields >> status >> link >> level;
            try {
                rows.emplace_back(name, static_cast<int>(std::stod(level)));
            } catch (...) {
            }
        }
        return rows;
    }
};

ProcWirelessSource systemSource;
WirelessSignalSource* currentSource = &systemSource;

}  // namespace

std::optional<std::vector<NetworkAdapter>> ListNetworkAdapters() {
    std::vector<NetworkAdapter> adapters;
    ifaddrs* list = nullptr;
    if (::getifaddrs(&list) != 0) return std::nullopt;
    for (ifaddrs* entry = list; entry; entry = entry->ifa_next) {
        if (!entry->ifa_name) continue;
        // The adapter is made before the address check, so an interface with no address still
        // appears, with empty fields.
        NetworkAdapter& adapter = AdapterNamed(adapters, entry->ifa_name);
        if (!entry->ifa_addr) continue;
        if (entry->ifa_addr->sa_family == AF_PACKET) {
            auto* link = reinterpret_cast<sockaddr_ll*>(entry->ifa_addr);
            adapter.hardwareAddress.assign(link->sll_addr, link->sll_addr + link->sll_halen);
        } else if (entry->ifa_addr->sa_family == AF_INET && adapter.ipv4.empty()) {
            char text[INET_ADDRSTRLEN] = {};
            ::inet_ntop(AF_INET, &reinterpret_cast<sockaddr_in*>(entry->ifa_addr)->sin_addr, text, sizeof text);
            adapter.ipv4 = text;
        }
    }
    ::freeifaddrs(list);
    return adapters;
}

WirelessSignalSource& GetWirelessSignalSource() { return *currentSource; }

void SetWirelessSignalSource(WirelessSignalSource* source) { currentSource = source ? source : &systemSource; }

}  // namespace wc
