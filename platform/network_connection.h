// The device's network connections: the Connection Manager (destination
// networks brought up and released with caching) and the dial-up service
// (phone-book entries dialled and hung up, the list of active dial-up
// connections), behind one service, and the two steps that raise and release
// the network a server link needs, with their progress rows and messages.
//
// A Linux host has neither service. The host service stands in for both:
// the standard destinations Internet and Work are always up unless the
// network file maps them to an interface; a named entry is up only while the
// interface it stands for is up and running. Entries come from the section
// [Connections] of "wclient-network.ini" in the device root (NAME=INTERFACE)
// and from the machine's point-to-point interfaces (ppp0, wwan0 ...), each
// an entry of its own name. Nothing is dialled for real, and a named entry
// whose interface is down fails: there is no success that did not happen.
//
// This file does not open sockets or know the server link; it only says
// whether the network a link would use stands.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "platform/text.h"

namespace wc {

// Connection Manager connection statuses.
constexpr unsigned kNetworkStatusUnknown = 0x00;
constexpr unsigned kNetworkStatusConnected = 0x10;
constexpr unsigned kNetworkStatusDisconnected = 0x20;
constexpr unsigned kNetworkStatusNoPath = 0x24;
constexpr unsigned kNetworkStatusUnavailable = 0x25;

// The published identifiers of the two standard destination networks.
inline constexpr char16_t kDestinationNetworkInternet[] = u"{436EF144-B4FB-4863-A041-8F905A62C572}";
inline constexpr char16_t kDestinationNetworkWork[] = u"{A1182988-0D73-439E-87AD-2A5B369F808B}";

// A destination network the Connection Manager offers.
struct NetworkDestination {
    Text description;
    Text network;  // its identifier
};

// What a dial-up call takes.
struct DialParameters {
    Text entryName;
    Text phoneNumber;
    Text callbackNumber;
    Text userName;
    Text password;
    Text domain;
};

enum class DialState { Connecting, Connected };

// 0 is "no handle".
using NetworkHandle = std::uint64_t;

struct DialConnection {
    Text entryName;
    DialState state = DialState::Connecting;
    NetworkHandle handle = 0;  // what HangUp takes; 0 when it cannot be hung up
};

class NetworkConnections {
public:
    virtual ~NetworkConnections() = default;

    // The Connection Manager's destinations, in its order of enumeration.
    virtual std::vector<NetworkDestination> Destinations() = 0;
    // Brings the destination network up, waiting at most waitMs. False when
    // the request itself failed; *status tells the connection's state either
    // way, and *handle receives the connection's handle.
    virtual bool Connect(const Text& network, int waitMs, NetworkHandle* handle, unsigned* status) = 0;
    // Lets a connection go; with cache the network may stay up for others.
    virtual bool Release(NetworkHandle handle, bool cache) = 0;
    // The state of a connection Connect made.
    virtual unsigned ConnectionStatus(NetworkHandle handle) = 0;

    // Dials a phone-book entry and returns when dialling has ended. True when
    // the connection stands; *handle may be set also on failure.
    virtual bool Dial(const DialParameters& parameters, NetworkHandle* handle) = 0;
    // False when the handle names no connection of this service.
    virtual bool HangUp(NetworkHandle handle) = 0;
    // The active dial-up connections with their states.
    virtual std::vector<DialConnection> ActiveDialConnections() = 0;
};

// One network interface of the machine, as the host service sees it.
struct MachineInterface {
    std::string name;
    bool up = false;
    bool running = false;
    bool pointToPoint = false;
};

// The machine's interfaces (getifaddrs), one row per name.
std::vector<MachineInterface> ListMachineInterfaces();

// The entries of the network file: entry name to interface name.
using NetworkEntryMap = std::map<Text, std::string>;
// Reads the section [Connections] of a UTF-8 file of NAME=INTERFACE lines
// (";" and "#" start comments); a missing file gives no entries.
NetworkEntryMap ReadNetworkEntries(const std::string& hostPath);

// The stand-in for both services over the machine's interfaces.
class HostNetworkConnections final : public NetworkConnections {
public:
    using InterfaceSource = std::function<std::vector<MachineInterface>()>;

    // Without a map the network file of the device root is read at each
    // call, so a change to it applies at once.
    HostNetworkConnections();
    HostNetworkConnections(NetworkEntryMap entries, InterfaceSource interfaces);

    std::vector<NetworkDestination> Destinations() override;
    bool Connect(const Text& network, int waitMs, NetworkHandle* handle, unsigned* status) override;
    bool Release(NetworkHandle handle, bool cache) override;
    unsigned ConnectionStatus(NetworkHandle handle) override;
    bool Dial(const DialParameters& parameters, NetworkHandle* handle) override;
    bool HangUp(NetworkHandle handle) override;
    std::vector<DialConnection> ActiveDialConnections() override;

private:
    struct Entry {
        Text name;
        std::string interfaceName;
    };
    std::vector<Entry> Entries(const std::vector<MachineInterface>& interfaces) const;
    // The status of the network an interface name stands for.
    static unsigned InterfaceStatus(const std::vector<MachineInterface>& interfaces, const std::string& name);

    bool fixedEntries_ = false;
    NetworkEntryMap entries_;
    InterfaceSource interfaces_;
    std::mutex lock_;  // the handles may be taken on any thread
    NetworkHandle nextHandle_ = 1;
    std::map<NetworkHandle, Text> dialled_;
    std::vector<NetworkHandle> connections_;
};

// The service in force: the host service unless a test installed another.
NetworkConnections& GetNetworkConnections();
// Installs a service (null restores the host service). The caller keeps it alive.
void SetNetworkConnections(NetworkConnections* service);

// True when a dial-up connection whose entry name is exactly `name` (case
// counts) is active and connected.
bool IsDialUpConnected(const Text& name);

// Receives the progress rows of the connection steps; empty = no rows.
using NetworkProgressRows = std::function<void(const Text& row)>;

// Raises the network a destination names: "" nothing to do; the texts
// "IID_DestNetInternet" and "IID_DestNetCorp" (any case) through the
// Connection Manager when a handle holder is given; any other text as a
// phone-book entry dialled with the phone, user and password. 1 when the
// network stands, 0 with a row and a message box "Error connecting to: ..."
// when not.
int ConnectThroughConnectionManager(const NetworkProgressRows& rows, NetworkHandle* connectionManagerHandle,
                                    NetworkHandle& dialUpHandle, const Text& destination, const Text& phone,
                                    const Text& user, const Text& password);

// Lets the network of ConnectThroughConnectionManager go: the Connection
// Manager's connection kept cached, a dial-up connection hung up. 0 only
// when hanging up failed.
int ReleaseNetworkConnection(const NetworkHandle* connectionManagerHandle, NetworkHandle dialUpHandle,
                             const Text& destination);

// The sentence a Connection Manager status adds to the failure message ("" for
// a status without one).
Text ConnectionStatusText(unsigned status);

}  // namespace wc
