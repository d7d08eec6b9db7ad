// The host stand-in of the Connection Manager and the dial-up service, and
// the connection steps of the server links built on them.
#include "platform/network_connection.h"

#include <ifaddrs.h>
#include <net/if.h>

#include <algorithm>
#include <fstream>

#include "platform/device_fs.h"
#include "platform/message_box.h"

namespace wc {

namespace {

constexpr char kNetworkFileName[] = "wclient-network.ini";
// Thirty seconds, passed as the wait of each Connection Manager request.
constexpr int kConnectionManagerWaitMs = 30000;

struct StatusSentence {
    unsigned status;
    const char16_t* text;
};

// Looked up by exact status. kNetworkStatusConnected has no row, so it adds no sentence.
constexpr StatusSentence kStatusSentences[] = {
    {0x00, u"\nThe status is unknown."},
    {0x20, u"\nThe connection has been disconnected."},
    {0x21, u"\nThe connection failed and cannot be reestablished."},
    {0x22, u"\nThe user aborted the connection."},
    {0x23, u"\nThe connection can be made, but the connection itself is disabled. This value is only returned to "
           u"clients that set the bDisabled value in the CONNMGR_CONNECTIONINFO structure."},
    {0x24, u"\nNo path to the destination could be found."},
    {0x25, u"\nA path to the destination exists but is not presently available (for example, the device is out of "
           u"radio range or is not plugged into its cradle)."},
    {0x26, u"\nA voice call is in progress and is using resources that this connection requires."},
    {0x40, u"\nThe device is attempting to connect."},
    {0x41, u"\nAnother client is using resources that this connection requires."},
    {0x42, u"\nThe device is waiting for a task with a higher priority to connect to the network before connecting "
           u"to the same network. This status value is only returned to clients that specified a priority of "
           u"CONNMGR_PRIORITY_LOWBKGND when requesting a connection."},
    {0x80, u"\nThe connection is being brought down."},
    {0x81, u"\nThe device is aborting the connection attempt."},
};

// The destination texts the Connection Manager handles, with the network and
// the name shown for them.
struct StandardDestination {
    const char16_t* text;
    const char16_t* network;
    const char16_t* shownName;
    const char16_t* description;
};

// shownName is what progress rows and messages show. description is the entry name a network file
// uses to map the standard network to an interface.
constexpr StandardDestination kStandardDestinations[] = {
    {u"IID_DestNetInternet", kDestinationNetworkInternet, u"_Internet_", u"Internet"},
    {u"IID_DestNetCorp", kDestinationNetworkWork, u"_Work_", u"Work"},
};

// Matches the IID_ texts in any case; the network identifiers are not matched here.
const StandardDestination* FindStandardDestination(const Text& destination) {
    for (const StandardDestination& standard : kStandardDestinations)
        if (destination.EqualsNoCase(standard.text)) return &standard;
    return nullptr;
}

// Trims space, tab, CR and LF at both ends: "  a = b\r" gives "a = b", and an all-blank line gives
// "".
std::string TrimmedBytes(const std::string& text) {
    std::size_t first = text.find_first_not_of(" \t\r\n");
    if (first == std::string::npos) return {};
    std::size_t last = text.find_last_not_of(" \t\r\n");
    return text.substr(first, last - first + 1);
}

// Null means the host service is in force.
NetworkConnections* installedService = nullptr;

}  // namespace

std::vector<MachineInterface> ListMachineInterfaces() {
    std::vector<MachineInterface> result;
    ifaddrs* list = nullptr;
    if (::getifaddrs(&list) != 0) return result;
    // getifaddrs gives one item per address of an interface, so only the first item of each name
    // sets the flags. On failure the list is empty.
    for (ifaddrs* item = list; item; item = item->ifa_next) {
        if (!item->ifa_name) continue;
        auto known = std::find_if(result.begin(), result.end(),
                                  [&](const MachineInterface& row) { return row.name == item->ifa_name; });
        if (known != result.end()) continue;
        MachineInterface row;
        row.name = item->ifa_name;
        row.up = (item->ifa_flags & IFF_UP) != 0;
        row.running = (item->ifa_flags & IFF_RUNNING) != 0;
        row.pointToPoint = (item->ifa_flags & IFF_POINTOPOINT) != 0;
        result.push_back(std::move(row));
    }
    ::freeifaddrs(list);
    return result;
}

NetworkEntryMap ReadNetworkEntries(const std::string& hostPath) {
    NetworkEntryMap entries;
    std::ifstream file(hostPath, std::ios::binary);
    std::string line;
    bool inSection = false;
    while (std::getline(file, line)) {
        line = TrimmedBytes(line);
        if (line.empty() || line[0] == ';' || line[0] == '#') continue;
        // Each header switches the section. Only a closed header naming Connections, in any case,
        // turns entries on; any other header, or one without "]", turns them off.
        if (line.front() == '[') {
            std::size_t close = line.find(']');
            inSection = close != std::string::npos &&
                        Text::FromUtf8(TrimmedBytes(line.substr(1, close - 1))).EqualsNoCase(u"Connections");
            continue;
        }
        std::size_t equals = line.find('=');
        if (!inSection || equals == std::string::npos) continue;
        std::string name = TrimmedBytes(line.substr(0, equals));
        std::string interfaceName = TrimmedBytes(line.substr(equals + 1));
        // Lines missing a name or an interface are dropped. A repeated name keeps its last
        // interface.
        if (!name.empty() && !interfaceName.empty()) entries[Text::FromUtf8(name)] = interfaceName;
    }
    return entries;
}

HostNetworkConnections::HostNetworkConnections() : interfaces_(ListMachineInterfaces) {}

HostNetworkConnections::HostNetworkConnections(NetworkEntryMap entries, InterfaceSource interfaces)
    : fixedEntries_(true), entries_(std::move(entries)), interfaces_(std::move(interfaces)) {}

std::vector<HostNetworkConnections::Entry> HostNetworkConnections::Entries(
    const std::vector<MachineInterface>& interfaces) const {
    NetworkEntryMap map = fixedEntries_ ? entries_ : ReadNetworkEntries((DeviceRoot() / kNetworkFileName).string());
    std::vector<Entry> result;
    for (const auto& [name, interfaceName] : map) result.push_back({name, interfaceName});
    // File entries come first, then each point-to-point interface whose name no entry already has,
    // compared with case counting.
    for (const MachineInterface& machine : interfaces) {
        if (!machine.pointToPoint) continue;
        Text name = Text::FromUtf8(machine.name);
        bool mapped = std::any_of(result.begin(), result.end(), [&](const Entry& e) { return e.name == name; });
        if (!mapped) result.push_back({name, machine.name});
    }
    return result;
}

unsigned HostNetworkConnections::InterfaceStatus(const std::vector<MachineInterface>& interfaces,
                                                 const std::string& name) {
    auto found = std::find_if(interfaces.begin(), interfaces.end(),
                              [&](const MachineInterface& row) { return row.name == name; });
    // An interface that is gone means no path. One that is present but not both up and running
    // means unavailable.
    if (found == interfaces.end()) return kNetworkStatusNoPath;
    return found->up && found->running ? kNetworkStatusConnected : kNetworkStatusUnavailable;
}

std::vector<NetworkDestination> HostNetworkConnections::Destinations() {
    std::vector<NetworkDestination> result;
    for (const StandardDestination& standard : kStandardDestinations)
        result.push_back({standard.description, standard.network});
    // Entries named like a standard description, in any case, are left out because the standard
    // rows above stand for them. Other entries use their name as their identifier too.
    for (const Entry& entry : Entries(interfaces_())) {
        bool standard = std::any_of(std::begin(kStandardDestinations), std::end(kStandardDestinations),
                                    [&](const StandardDestination& s) { return entry.name.EqualsNoCase(s.description); });
        if (!standard) result.push_back({entry.name, entry.name});
    }
    return result;
}

// waitMs is not used: the status is read once from the interfaces.
bool HostNetworkConnections::Connect(const Text& network, int, NetworkHandle* handle, unsigned* status) {
    std::vector<MachineInterface> interfaces = interfaces_();
    std::vector<Entry> entries = Entries(interfaces);
    // A standard network is mapped by its description ("Internet", "Work");
    // any other network is an entry's own name.
    Text entryName = network;
    bool standard = false;
    // The Internet identifier becomes the entry name "Internet". With no such entry the network
    // counts as connected; with "Internet=eth0" it follows eth0's flags.
    for (const StandardDestination& destination : kStandardDestinations) {
        if (network.EqualsNoCase(destination.network)) {
            entryName = destination.description;
            standard = true;
        }
    }
    auto entry = std::find_if(entries.begin(), entries.end(),
                              [&](const Entry& e) { return e.name.EqualsNoCase(entryName); });
    // An unknown non-standard network is NoPath. The status is written even when the call fails,
    // but a handle only when connected.
    unsigned state = kNetworkStatusNoPath;
    if (entry != entries.end())
        state = InterfaceStatus(interfaces, entry->interfaceName);
    else if (standard)
        state = kNetworkStatusConnected;
    if (status) *status = state;
    if (state != kNetworkStatusConnected) return false;
    std::lock_guard guard(lock_);
    // Connect and Dial share the counter, so handles are unique across both lists. The first
    // handle is 1, which keeps 0 free as "no handle".
    NetworkHandle made = nextHandle_++;
    connections_.push_back(made);
    if (handle) *handle = made;
    return true;
}

// The cache flag is not used. An unknown or already released handle gives false.
bool HostNetworkConnections::Release(NetworkHandle handle, bool) {
    std::lock_guard guard(lock_);
    auto found = std::find(connections_.begin(), connections_.end(), handle);
    if (found == connections_.end()) return false;
    connections_.erase(found);
    return true;
}

// Reports only whether the handle is held. The interface is not rechecked, so a handle keeps
// reading connected after its interface goes down.
unsigned HostNetworkConnections::ConnectionStatus(NetworkHandle handle) {
    std::lock_guard guard(lock_);
    bool held = std::find(connections_.begin(), connections_.end(), handle) != connections_.end();
    return held ? kNetworkStatusConnected : kNetworkStatusDisconnected;
}

// Phone, user and password are not used. The entry must exist (any case) and its interface must be
// up and running; on failure *handle is not written.
bool HostNetworkConnections::Dial(const DialParameters& parameters, NetworkHandle* handle) {
    std::vector<MachineInterface> interfaces = interfaces_();
    std::vector<Entry> entries = Entries(interfaces);
    auto entry = std::find_if(entries.begin(), entries.end(),
                              [&](const Entry& e) { return e.name.EqualsNoCase(parameters.entryName); });
    if (entry == entries.end() || InterfaceStatus(interfaces, entry->interfaceName) != kNetworkStatusConnected)
        return false;
    std::lock_guard guard(lock_);
    NetworkHandle made = nextHandle_++;
    // The entry's own spelling is stored so that ActiveDialConnections can match it exactly.
    dialled_[made] = entry->name;
    if (handle) *handle = made;
    return true;
}

bool HostNetworkConnections::HangUp(NetworkHandle handle) {
    // The network was up before the dial and stays up: only the handle ends.
    std::lock_guard guard(lock_);
    // map::erase returns the count removed: 1 only for a handle Dial made and that has not been
    // hung up yet.
    return dialled_.erase(handle) == 1;
}

std::vector<DialConnection> HostNetworkConnections::ActiveDialConnections() {
    std::vector<MachineInterface> interfaces = interfaces_();
    std::vector<DialConnection> result;
    for (const Entry& entry : Entries(interfaces)) {
        auto machine = std::find_if(interfaces.begin(), interfaces.end(),
                                    [&](const MachineInterface& row) { return row.name == entry.interfaceName; });
        // Every entry whose interface exists and is up is listed, dialled or not. Up without
        // running counts as connecting.
        if (machine == interfaces.end() || !machine->up) continue;
        // Only a connection the client dialled can be hung up: the machine's
        // own interfaces stay as they are.
        NetworkHandle handle = 0;
        {
            std::lock_guard guard(lock_);
            // With several dials of one entry, the last in handle order wins. An entry that was
            // never dialled keeps handle 0.
            for (const auto& [dialled, name] : dialled_)
                if (name == entry.name) handle = dialled;
        }
        result.push_back({entry.name, machine->running ? DialState::Connected : DialState::Connecting, handle});
    }
    return result;
}

NetworkConnections& GetNetworkConnections() {
    // Built on first use and kept for the program's life. An installed service shadows it without
    // replacing it.
    static HostNetworkConnections host;
    return installedService ? *installedService : host;
}

void SetNetworkConnections(NetworkConnections* service) { installedService = service; }

// Only the first listed connection with exactly that name decides.
bool IsDialUpConnected(const Text& name) {
    for (const DialConnection& connection : GetNetworkConnections().ActiveDialConnections())
        if (connection.entryName == name) return connection.state == DialState::Connected;
    return false;
}

// An unknown status gives an empty text, so the message then shows no sentence.
Text ConnectionStatusText(unsigned status) {
    for (const StatusSentence& sentence : kStatusSentences)
        if (sentence.status == status) return sentence.text;
    return Text();
}

int ConnectThroughConnectionManager(const NetworkProgressRows& rows, NetworkHandle* connectionManagerHandle,
                                    NetworkHandle& dialUpHandle, const Text& destination, const Text& phone,
                                    const Text& user, const Text& password) {
    // An empty destination succeeds at once, without touching the service or the handles.
    if (destination.IsEmpty()) return 1;
    auto row = [&rows](const Text& text) {
        if (rows) rows(text);
    };
    NetworkConnections& service = GetNetworkConnections();
    const StandardDestination* standard = FindStandardDestination(destination);
    // Without a handle holder, even the IID_ texts go down the dial path below as entry names.
    if (connectionManagerHandle && standard) {
        Text shown = standard->shownName;
        unsigned status = kNetworkStatusUnknown;
        // status starts as unknown, so a service that never writes it still yields the
        // unknown-status sentence.
        bool called = service.Connect(standard->network, kConnectionManagerWaitMs, connectionManagerHandle, &status);
        // Success needs both the call and a connected status. For example, a Work entry mapped to
        // a down interface gives kNetworkStatusUnavailable, the row "Error connecting to: _Work_"
        // and that status's sentence.
        if (called && status == kNetworkStatusConnected) {
            row(u"Connected to: " + shown);
            return 1;
        }
        row(u"Error connecting to: " + shown);
        // A call that failed although the status says connected has no sentence to add.
        Text sentence = status == kNetworkStatusConnected ? Text() : ConnectionStatusText(status);
        ShowMessageBox(u"Error connecting to: " + shown + sentence, Text(), kMbOk);
        return 0;
    }
    row(u"Connecting to: " + destination);
    // Cleared first, so a Dial that fails without writing the handle leaves 0 for the release
    // step.
    dialUpHandle = 0;
    DialParameters parameters;
    parameters.entryName = destination;
    parameters.phoneNumber = phone;
    parameters.userName = user;
    parameters.password = password;
    if (service.Dial(parameters, &dialUpHandle)) {
        row(u"Connected to: " + destination);
        return 1;
    }
    row(u"Error connecting to: " + destination);
    ShowMessageBox(u"Error connecting to: " + destination, Text(), kMbOk);
    return 0;
}

int ReleaseNetworkConnection(const NetworkHandle* connectionManagerHandle, NetworkHandle dialUpHandle,
                             const Text& destination) {
    if (destination.IsEmpty()) return 1;
    NetworkConnections& service = GetNetworkConnections();
    // Makes the same choice as the connect step, so both calls need the same destination and
    // handle holder. Release's result is ignored, and this path always returns 1.
    if (connectionManagerHandle && FindStandardDestination(destination)) {
        service.Release(*connectionManagerHandle, true);
        return 1;
    }
    return service.HangUp(dialUpHandle) ? 1 : 0;
}

}  // namespace wc
