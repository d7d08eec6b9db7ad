// The network connections: the host stand-in over the machine's interfaces
// and the steps that raise and release a server link's network, with their
// progress rows and messages.
#include "platform/network_connection.h"

#include <gtest/gtest.h>

#include <fstream>

#include "platform/message_box.h"
#include "support/temp_root.h"

namespace wc {
namespace {

// Each row gives an interface name, whether it is up, whether it is running (has carrier), and
// whether it is point-to-point. Only the ppp and wwan rows are point-to-point.
std::vector<MachineInterface> SomeInterfaces() {
    return {
        {"lo", true, true, false},
        {"eth0", true, true, false},
        {"wlan0", true, false, false},  // up, no carrier
        {"ppp0", true, true, true},
        {"ppp1", true, false, true},  // still negotiating
        {"wwan0", false, false, true},
    };
}

// The default map covers three cases: an entry on a running interface, an entry on an interface
// without carrier, and an entry on an interface that does not exist. The interface list is passed
// as a callable, not as a fixed list.
HostNetworkConnections SomeHost(NetworkEntryMap entries = {{u"Office", "eth0"}, {u"Field", "wlan0"}, {u"Gone", "nosuch0"}}) {
    return HostNetworkConnections(std::move(entries), SomeInterfaces);
}

// Entry names match the map in any case. Point-to-point interfaces dial under their own names,
// while a plain interface such as eth0 does not. A standard destination identifier is accepted
// only by Connect, not by Dial.
TEST(HostNetworkConnections, DialsAnEntryOnlyWhileItsInterfaceIsUpAndRunning) {
    struct Case {
        const char* name;
        const char16_t* entry;
        bool connects;
    };
    const Case cases[] = {
        {"mapped, interface up", u"Office", true},
        {"mapped, any case", u"oFFICE", true},
        {"mapped, interface without carrier", u"Field", false},
        {"mapped, interface missing", u"Gone", false},
        {"point-to-point interface, up", u"ppp0", true},
        {"point-to-point interface, negotiating", u"ppp1", false},
        {"point-to-point interface, down", u"wwan0", false},
        {"plain interface is no entry", u"eth0", false},
        {"no such entry", u"Nowhere", false},
        {"a standard destination is no entry", u"IID_DestNetInternet", false},
    };
    for (const Case& c : cases) {
        HostNetworkConnections host = SomeHost();
        NetworkHandle handle = 0;
        DialParameters parameters;
        parameters.entryName = c.entry;
        EXPECT_EQ(host.Dial(parameters, &handle), c.connects) << c.name;
        // The handle is nonzero exactly when the dial succeeded.
        EXPECT_EQ(handle != 0, c.connects) << c.name;
        // Only a handle that dialled hangs up, once.
        EXPECT_EQ(host.HangUp(handle), c.connects) << c.name;
        // A handle that was already hung up, or was never dialled, is refused.
        EXPECT_FALSE(host.HangUp(handle)) << c.name;
    }
}

// A project can ask after the connection it holds and hang up an entry by
// name only when the client dialled it.
TEST(HostNetworkConnections, HeldConnectionsAndDialledEntriesCarryTheirHandles) {
    // The Internet destination is not mapped in this host, so Connect succeeds without consulting
    // an interface.
    HostNetworkConnections host = SomeHost();
    NetworkHandle held = 0;
    unsigned status = 0;
    ASSERT_TRUE(host.Connect(kDestinationNetworkInternet, 30000, &held, &status));
    EXPECT_EQ(host.ConnectionStatus(held), kNetworkStatusConnected);
    EXPECT_TRUE(host.Release(held, true));
    EXPECT_EQ(host.ConnectionStatus(held), kNetworkStatusDisconnected);

    // The value 99 marks an entry that is not listed at all, which is different from an entry
    // listed with handle 0. Office is listed because eth0 is running, but it has no handle until
    // the client dials it.
    auto handleOf = [&](const Text& name) {
        for (const DialConnection& connection : host.ActiveDialConnections())
            if (connection.entryName == name) return connection.handle;
        return NetworkHandle(99);
    };
    EXPECT_EQ(handleOf(u"Office"), 0u);
    NetworkHandle dialled = 0;
    DialParameters parameters;
    // The entry is dialled in lower case, yet the listing keeps the map's spelling "Office" and
    // carries the new handle.
    parameters.entryName = u"office";
    ASSERT_TRUE(host.Dial(parameters, &dialled));
    EXPECT_EQ(handleOf(u"Office"), dialled);
    EXPECT_TRUE(host.HangUp(handleOf(u"Office")));
    // After the hang-up the entry is still listed, because its interface is running, but its
    // handle is back to 0.
    EXPECT_EQ(handleOf(u"Office"), 0u);
}

// Unmapped standard destinations always connect. Once a destination is mapped, it follows its
// interface: without carrier it is unavailable, and when the interface is missing there is no
// path. Map keys match in any case, and a mapped entry name can itself be used as a destination.
TEST(HostNetworkConnections, StandardNetworksAreUpUnlessMappedToAnInterface) {
    struct Case {
        const char* name;
        NetworkEntryMap entries;
        const char16_t* network;
        bool connects;
        unsigned status;
    };
    const Case cases[] = {
        {"Internet, not mapped", {}, kDestinationNetworkInternet, true, kNetworkStatusConnected},
        {"Work, not mapped", {}, kDestinationNetworkWork, true, kNetworkStatusConnected},
        {"Internet mapped to a running interface", {{u"internet", "eth0"}}, kDestinationNetworkInternet, true,
         kNetworkStatusConnected},
        {"Internet mapped to an interface without carrier", {{u"Internet", "wlan0"}}, kDestinationNetworkInternet,
         false, kNetworkStatusUnavailable},
        {"Work mapped to a missing interface", {{u"Work", "nosuch0"}}, kDestinationNetworkWork, false,
         kNetworkStatusNoPath},
        {"a mapped entry as a destination", {{u"Office", "eth0"}}, u"Office", true, kNetworkStatusConnected},
        {"an unknown destination", {}, u"{00000000-0000-0000-0000-000000000000}", false, kNetworkStatusNoPath},
    };
    for (const Case& c : cases) {
        HostNetworkConnections host = SomeHost(c.entries);
        NetworkHandle handle = 0;
        // The status starts at 0xFFFF, so each check proves that Connect writes a status on
        // failure as well as on success.
        unsigned status = 0xFFFF;
        EXPECT_EQ(host.Connect(c.network, 30000, &handle, &status), c.connects) << c.name;
        EXPECT_EQ(status, c.status) << c.name;
        // Release accepts only a handle from a successful Connect. A failed Connect leaves the
        // handle at 0, and releasing 0 fails.
        EXPECT_EQ(host.Release(handle, true), c.connects) << c.name;
    }
}

// The two standard destinations come first. The entry mapped as "Work" is absorbed into the
// standard Work destination rather than listed twice. After Office come the point-to-point
// interfaces, including the one that is down. The plain interfaces lo, eth0 and wlan0 are not
// listed.
TEST(HostNetworkConnections, ListsTheStandardDestinationsThenTheEntries) {
    HostNetworkConnections host = SomeHost({{u"Office", "eth0"}, {u"Work", "eth0"}});
    std::vector<Text> shown;
    for (const NetworkDestination& destination : host.Destinations())
        shown.push_back(destination.description + u"=" + destination.network);
    std::vector<Text> expected = {Text(u"Internet=") + kDestinationNetworkInternet,
                                  Text(u"Work=") + kDestinationNetworkWork,
                                  u"Office=Office",
                                  u"ppp0=ppp0",
                                  u"ppp1=ppp1",
                                  u"wwan0=wwan0"};
    EXPECT_EQ(shown, expected);
}

TEST(HostNetworkConnections, ActiveDialUpConnectionsFollowTheInterfaces) {
    HostNetworkConnections host = SomeHost();
    std::vector<Text> active;
    // "+" marks a connected entry and "~" one still connecting, as an interface that is up without
    // carrier.
    for (const DialConnection& connection : host.ActiveDialConnections())
        active.push_back(connection.entryName + (connection.state == DialState::Connected ? u"+" : u"~"));
    // wlan0 is up without carrier (connecting); nosuch0 and wwan0 are not up.
    std::vector<Text> expected = {u"Field~", u"Office+", u"ppp0+", u"ppp1~"};
    EXPECT_EQ(active, expected);

    // The local host is installed as the global service that IsDialUpConnected consults. It is
    // reset to null at the end so that no later test sees a pointer to this destroyed object.
    SetNetworkConnections(&host);
    struct Case {
        const char16_t* name;
        bool connected;
    };
    // Unlike Dial, this lookup is case-sensitive, so "office" is false. Entries that are still
    // connecting count as not connected, and the empty name is false.
    const Case cases[] = {{u"Office", true}, {u"office", false}, {u"Field", false}, {u"ppp1", false},
                          {u"ppp0", true}, {u"Gone", false},     {u"", false}};
    for (const Case& c : cases) EXPECT_EQ(IsDialUpConnected(c.name), c.connected) << Text(c.name).ToUtf8();
    SetNetworkConnections(nullptr);
}

TEST(HostNetworkConnections, ReadsItsEntriesFromTheNetworkFileOfTheDeviceRoot) {
    test::TempRoot root;
    // The text exercises the reader. Keys in sections other than [Connections] are ignored, CRLF
    // endings and spaces around the key and value are trimmed, lines starting with ";" or "#" are
    // skipped, and a line without "=" is dropped.
    std::ofstream(root.path() / "wclient-network.ini") << "; entries\n[Other]\nOffice=nosuch9\n[Connections]\r\n"
                                                          "  Office = lo \r\n# a comment\nGone=nosuch0\nnoequals\n";
    NetworkEntryMap entries = ReadNetworkEntries((root.path() / "wclient-network.ini").string());
    EXPECT_EQ(entries, (NetworkEntryMap{{u"Office", "lo"}, {u"Gone", "nosuch0"}}));
    // A missing file gives an empty map rather than an error.
    EXPECT_TRUE(ReadNetworkEntries((root.path() / "missing.ini").string()).empty());

    // The machine's own loopback interface is always up and running.
    HostNetworkConnections host;
    // The default host is expected to read the file just written: Office dials only through its lo
    // mapping, and Gone's interface nosuch0 does not exist.
    NetworkHandle handle = 0;
    DialParameters parameters;
    parameters.entryName = u"Office";
    EXPECT_TRUE(host.Dial(parameters, &handle));
    parameters.entryName = u"Gone";
    EXPECT_FALSE(host.Dial(parameters, &handle));
}

// A service whose answers a test sets, recording what it was asked.
class FakeNetwork : public NetworkConnections {
public:
    std::vector<NetworkDestination> Destinations() override { return {}; }
    // Connect always hands out handle 7. Its status and its return value are set separately, so a
    // case can make the call fail while the status still says connected.
    bool Connect(const Text& network, int waitMs, NetworkHandle* handle, unsigned* status) override {
        calls.push_back(u"connect " + network + u" " + Text::FromUtf8(std::to_string(waitMs)));
        *handle = 7;
        *status = connectStatus;
        return connectCall;
    }
    // Release always returns false. The release cases therefore show which step results do not
    // follow it.
    bool Release(NetworkHandle handle, bool cache) override {
        calls.push_back(u"release " + Text::FromUtf8(std::to_string(handle)) + (cache ? u" cached" : u""));
        return false;
    }
    unsigned ConnectionStatus(NetworkHandle) override { return connectStatus; }
    // Dial records all four dial fields and writes handle 9 only on success. On failure the
    // caller's handle is left as it was.
    bool Dial(const DialParameters& p, NetworkHandle* handle) override {
        calls.push_back(u"dial " + p.entryName + u"/" + p.phoneNumber + u"/" + p.userName + u"/" + p.password);
        if (dials) *handle = 9;
        return dials;
    }
    bool HangUp(NetworkHandle handle) override {
        calls.push_back(u"hang up " + Text::FromUtf8(std::to_string(handle)));
        return hangsUp;
    }
    std::vector<DialConnection> ActiveDialConnections() override { return {}; }

    // Every default answer is a success, so each case changes only the field it tests.
    bool connectCall = true;
    unsigned connectStatus = kNetworkStatusConnected;
    bool dials = true;
    bool hangsUp = true;
    std::vector<Text> calls;
};

// The fixture installs the fake as the global network service, together with a message-box handler
// that records each text and answers OK. The destructor uninstalls the fake and restores the saved
// handler.
class ConnectionSteps : public ::testing::Test {
protected:
    ConnectionSteps() {
        SetNetworkConnections(&network_);
        previous_ = SetMessageBoxHandler([this](const Text& text, const Text&, unsigned) {
            boxes_.push_back(text);
            return kIdOk;
        });
    }
    ~ConnectionSteps() override {
        SetNetworkConnections(nullptr);
        SetMessageBoxHandler(previous_);
    }
    // dialUp_ is preset to 5 so a case can see whether the step overwrites it. Every call passes
    // the phone number "555", the user "ana" and the password "pw". A holder is passed only when
    // withHolder is set.
    int Connect(const Text& destination, bool withHolder) {
        NetworkHandle holder = 0;
        dialUp_ = 5;
        return ConnectThroughConnectionManager([this](const Text& row) { rows_.push_back(row); },
                                               withHolder ? &holder : nullptr, dialUp_, destination, u"555",
                                               u"ana", u"pw");
    }

    FakeNetwork network_;
    NetworkHandle dialUp_ = 0;
    std::vector<Text> rows_;
    std::vector<Text> boxes_;
    MessageBoxHandler previous_;
};

TEST_F(ConnectionSteps, RaiseTheNetworkWithRowsAndMessages) {
    // For status 0x25, this explanation follows the error text in the message box; it does not
    // appear in the progress row.
    const Text outOfRange =
        u"\nA path to the destination exists but is not presently available (for example, the device is out of "
        u"radio range or is not plugged into its cradle).";
    struct Case {
        const char* name;
        const char16_t* destination;
        bool holder;
        bool call;
        unsigned status;
        bool dials;
        int result;
        std::vector<Text> calls;
        std::vector<Text> rows;
        std::vector<Text> boxes;
    };
    // An empty destination does nothing and succeeds. Standard identifiers match in any case,
    // connect with a 30000 ms wait, and show a single row with the destination's name between
    // underscores. Named entries are dialled with the credentials and get a "Connecting to" row
    // first. A failed call reports an error even when the status says connected, and an unknown
    // status adds no explanation.
    const Case cases[] = {
        {"empty destination", u"", true, true, 0x10, true, 1, {}, {}, {}},
        {"Internet in lower case",
         u"iid_destnetinternet", true, true, 0x10, true, 1,
         {Text(u"connect ") + kDestinationNetworkInternet + u" 30000"},
         {u"Connected to: _Internet_"},
         {}},
        {"Work out of range",
         u"IID_DestNetCorp", true, true, 0x25, true, 0,
         {Text(u"connect ") + kDestinationNetworkWork + u" 30000"},
         {u"Error connecting to: _Work_"},
         {u"Error connecting to: _Work_" + outOfRange}},
        {"call failed although the status says connected",
         u"IID_DestNetInternet", true, false, 0x10, true, 0,
         {Text(u"connect ") + kDestinationNetworkInternet + u" 30000"},
         {u"Error connecting to: _Internet_"},
         {u"Error connecting to: _Internet_"}},
        {"status outside the table adds nothing",
         u"IID_DestNetInternet", true, true, 0x99, true, 0,
         {Text(u"connect ") + kDestinationNetworkInternet + u" 30000"},
         {u"Error connecting to: _Internet_"},
         {u"Error connecting to: _Internet_"}},
        {"a named entry dials",
         u"GPRS", true, true, 0x10, true, 1,
         {u"dial GPRS/555/ana/pw"},
         {u"Connecting to: GPRS", u"Connected to: GPRS"},
         {}},
        {"without a holder the Internet text is an entry name",
         u"IID_DestNetInternet", false, true, 0x10, false, 0,
         {u"dial IID_DestNetInternet/555/ana/pw"},
         {u"Connecting to: IID_DestNetInternet", u"Error connecting to: IID_DestNetInternet"},
         {u"Error connecting to: IID_DestNetInternet"}},
    };
    for (const Case& c : cases) {
        // A fresh fake per case empties the recorded calls and restores the default answers.
        network_ = FakeNetwork();
        network_.connectCall = c.call;
        network_.connectStatus = c.status;
        network_.dials = c.dials;
        rows_.clear();
        boxes_.clear();
        EXPECT_EQ(Connect(c.destination, c.holder), c.result) << c.name;
        EXPECT_EQ(network_.calls, c.calls) << c.name;
        EXPECT_EQ(rows_, c.rows) << c.name;
        EXPECT_EQ(boxes_, c.boxes) << c.name;
    }
    // A failed dial leaves no stale handle behind.
    EXPECT_EQ(dialUp_, 0u);
}

// An empty row callable means no progress rows are produced, but the error message still reaches
// the message box.
TEST_F(ConnectionSteps, WithoutProgressRowsOnlyTheMessageIsShown) {
    network_.dials = false;
    NetworkHandle dialUp = 3;
    EXPECT_EQ(ConnectThroughConnectionManager({}, nullptr, dialUp, u"GPRS", u"", u"", u""), 0);
    EXPECT_EQ(boxes_, std::vector<Text>{u"Error connecting to: GPRS"});
}

// A managed destination with a holder releases holder 7 cached and succeeds even though the fake's
// Release returns false. Without a holder, or for a named entry, the dial-up handle 9 is hung up,
// and the step's result follows the hang-up.
TEST_F(ConnectionSteps, ReleaseKeepsTheManagedNetworkCachedAndHangsUpADialUp) {
    struct Case {
        const char* name;
        const char16_t* destination;
        bool holder;
        bool hangsUp;
        int result;
        std::vector<Text> calls;
    };
    const Case cases[] = {
        {"empty destination", u"", true, false, 1, {}},
        {"Internet with a holder", u"IID_DestNetInternet", true, false, 1, {u"release 7 cached"}},
        {"Work in lower case", u"iid_destnetcorp", true, false, 1, {u"release 7 cached"}},
        {"Internet without a holder hangs up", u"IID_DestNetInternet", false, true, 1, {u"hang up 9"}},
        {"named entry", u"GPRS", true, true, 1, {u"hang up 9"}},
        {"hang-up fails", u"GPRS", false, false, 0, {u"hang up 9"}},
    };
    for (const Case& c : cases) {
        network_ = FakeNetwork();
        network_.hangsUp = c.hangsUp;
        NetworkHandle holder = 7;
        EXPECT_EQ(ReleaseNetworkConnection(c.holder ? &holder : nullptr, 9, c.destination), c.result) << c.name;
        EXPECT_EQ(network_.calls, c.calls) << c.name;
    }
}

}  // namespace
}  // namespace wc
