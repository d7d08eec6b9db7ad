// Actions 577 to 580 on a page, over a fake Bluetooth stack: the search runs
// the page's S_(15) for each device and S_(16) at its end, a stop asked for
// by the actions of S_(15) ends it without S_(16), the authenticated check
// of known devices, and the pairing connection through the socket factory.
#include <cerrno>
#include <sys/socket.h>
#include <unistd.h>

#include "actions/action_families.h"
#include "actions/routine_page_fixture.h"
#include "interpreter/event_trace.h"
#include "platform/bluetooth_discovery.h"
#include "platform/bluetooth_socket.h"

namespace wc {
namespace {

// Installs itself as both the discovery and the socket factory for its lifetime and removes both
// on destruction. The tests hold it as a member, so it spans the whole test.
class FakeStack final : public BluetoothDiscovery, public BluetoothSocketFactory {
public:
    FakeStack() {
        SetBluetoothDiscovery(this);
        SetBluetoothSocketFactory(this);
    }
    ~FakeStack() override {
        SetBluetoothDiscovery(nullptr);
        SetBluetoothSocketFactory(nullptr);
    }

    // Records true for a search and false for a lookup of known devices. A nonzero beginResult is
    // returned without a lookup; otherwise the lookup lists inRange or known.
    int Begin(bool search, std::unique_ptr<BluetoothLookup>& lookup) override {
        begins.push_back(search);
        if (beginResult != 0) return beginResult;
        lookup = ListedBluetoothLookup(search ? inRange : known);
        return 0;
    }
    // Always fails; the pairing test expects every attempt to go through ConnectAuthenticated.
    int Connect(std::uint64_t) override { return -1; }
    // Records every address, including attempts that fail. With failStep set, it reports that step
    // with errno ECONNREFUSED, which the expected messages show as 111.
    int ConnectAuthenticated(std::uint64_t address, BluetoothConnectStep& failedStep) override {
        connected.push_back(address);
        if (failStep) {
            failedStep = *failStep;
            errno = ECONNREFUSED;
            return -1;
        }
        int pair[2];
        // A connected socket pair gives the action a real descriptor; the peer end is closed at
        // once.
        if (::socketpair(AF_UNIX, SOCK_STREAM, 0, pair) != 0) return -1;
        ::close(pair[1]);
        return pair[0];
    }

    std::vector<BluetoothDeviceRecord> inRange;
    std::vector<BluetoothDeviceRecord> known;
    int beginResult = 0;
    std::vector<bool> begins;
    std::vector<std::uint64_t> connected;
    std::optional<BluetoothConnectStep> failStep;

};

// A null name marks a device without one: hasName is false and the name is empty.
BluetoothDeviceRecord Device(std::uint64_t address, const char16_t* name, bool authenticated, int addresses = 1) {
    BluetoothDeviceRecord record;
    record.address = address;
    record.addressCount = addresses;
    record.hasName = name != nullptr;
    record.name = name ? name : u"";
    record.authenticated = authenticated;
    return record;
}

class BluetoothActionsTest : public test::RoutinePageTest {
protected:
    BluetoothActionsTest() {
        RegisterBluetoothActions();
        // A named, authenticated device, a record with two addresses, and an unnamed,
        // unauthenticated device.
        stack_.inRange = {Device(0x0011223344AAull, u"Printer", true), Device(0x1, nullptr, false, 2),
                          Device(0xA0B0C0D0E0F0ull, nullptr, false)};
    }
    ~BluetoothActionsTest() override {
        for (int n : {577, 578, 579, 580}) UnregisterActionRoutine(n);
    }
    // A page whose S_(15) traces the three references (and runs the extra
    // actions) and whose S_(16) traces "finished".
    void SearchPage(std::initializer_list<int> extraActions) {
        // S_(15) traces the three references, then runs the extra actions in order. Action 580 is
        // given the address "x" and an empty reference. S_(16) traces "finished".
        Page(1, "Scan", 240, 320, {{"PAGEVN", test::Events({"S_(15)", "S_(16)"})}});
        int order = 0;
        for (const char* reference : {"VAR(1)", "VAR(2)", "VAR(3)"})
            Action(1, -2, "S_(15)", ++order, test::kTraceAction, reference);
        for (int number : extraActions) Action(1, -2, "S_(15)", ++order, number, number == 580 ? "\"x\"\x02" : "");
        Trace(1, -2, "S_(16)", 1, "finished");
    }
    // The three references 577 writes for each device: address, name and authenticated flag.
    static constexpr const char* kReferences = "VAR(1)\x02VAR(2)\x02VAR(3)";

    FakeStack stack_;
};

TEST_F(BluetoothActionsTest, TheSearchRunsTheDeviceEventPerDeviceAndTheFinishedEventAtItsEnd) {
    SearchPage({});
    std::vector<std::string> traces;
    // Collects the event trace lines during the run; the previous sink is restored afterwards.
    EventTraceSink previous = SetEventTraceSink([&](const Text& line) { traces.push_back(line.ToUtf8()); });
    OnPage([&](CMyFormDlg& form) {
        ActionError error = Run(form, 577, kReferences);
        EXPECT_EQ(error.code, 0) << error.message.ToUtf8();
    });
    SetEventTraceSink(previous);
    // The record with two addresses is skipped; a device without a name
    // has an empty one.
    EXPECT_EQ(trace, (std::vector<std::string>{"00:11:22:33:44:AA", "Printer", "1", "A0:B0:C0:D0:E0:F0", "", "0",
                                               "finished"}));
    // One Begin, and it was a search.
    EXPECT_EQ(stack_.begins, std::vector<bool>{true});
    auto has = [&](const std::string& line) { return std::find(traces.begin(), traces.end(), line) != traces.end(); };
    EXPECT_TRUE(has("Form::BTDeviceFound (Scan) >>"));
    EXPECT_TRUE(has("Form::BTDiscoveryFinished (Scan) <<"));
}

TEST_F(BluetoothActionsTest, AStopFromTheDeviceEventEndsTheSearchWithoutTheFinishedEvent) {
    SearchPage({578});
    OnPage([&](CMyFormDlg& form) {
        ActionError error = Run(form, 577, kReferences);
        EXPECT_EQ(error.code, 0) << error.message.ToUtf8();
    });
    // 578 runs in S_(15) after the first device, so no second device event and no S_(16) follow.
    EXPECT_EQ(trace, (std::vector<std::string>{"00:11:22:33:44:AA", "Printer", "1"}));
}

TEST_F(BluetoothActionsTest, TheAuthenticatedCheckInsideTheEventClearsAStop) {
    SearchPage({578, 580});
    OnPage([&](CMyFormDlg& form) { Run(form, 577, kReferences); });
    // Two devices with three traces each plus "finished" make 7: the 580 after 578 cleared the
    // stop.
    EXPECT_EQ(trace.size(), 7u);
    EXPECT_EQ(trace.back(), "finished");
}

TEST_F(BluetoothActionsTest, ASearchThatFindsNothingOrCannotBegin) {
    SearchPage({});
    // With nothing in range, no device event runs and VAR(1) keeps its value, but S_(16) still
    // traces. The failed Begin later adds no second "finished".
    stack_.inRange.clear();
    OnPage([&](CMyFormDlg& form) {
        SetVar(1, u"kept");
        ActionError error = Run(form, 577, kReferences);
        EXPECT_EQ(error.code, 0);
        EXPECT_EQ(Var(1), "kept");
        stack_.beginResult = 112;
        error = Run(form, 577, kReferences);
        EXPECT_EQ(error.code, -1);
        EXPECT_EQ(error.errorId, u"1.2181");
        EXPECT_EQ(error.message, u"Error starting device discovery(112)!");
    });
    EXPECT_EQ(trace, std::vector<std::string>{"finished"});
}

TEST_F(BluetoothActionsTest, KnownDevicesAreCheckedByAddressInAnyForm) {
    // The known list holds one authenticated and one unauthenticated device. The cases show an
    // address matched with colons, dashes or no separators, in either case; the unauthenticated
    // device gives 0, like an unknown address.
    stack_.known = {Device(0x0011223344AAull, u"Printer", true), Device(0xA0B0C0D0E0F0ull, u"Scanner", false)};
    Page(1, "P", 240, 320);
    struct Case {
        const char* address;
        const char* result;
    } cases[] = {
        {"\"00:11:22:33:44:aa\"", "1"}, {"\"00-11-22-33-44-AA\"", "1"}, {"\"0011223344aa\"", "1"},
        {"\"A0B0C0D0E0F0\"", "0"},      {"\"010203040506\"", "0"},
    };
    OnPage([&](CMyFormDlg& form) {
        for (const Case& c : cases) {
            SetVar(2, u"before");
            ActionError error = Run(form, 580, std::string(c.address) + "\x02VAR(2)");
            EXPECT_EQ(error.code, 0) << c.address;
            EXPECT_EQ(Var(2), c.result) << c.address;
        }
        // A lookup that cannot begin fails with 1.2187 and leaves VAR(2) untouched.
        stack_.beginResult = 19;
        SetVar(2, u"before");
        ActionError error = Run(form, 580, "\"0011223344AA\"\x02VAR(2)");
        EXPECT_EQ(error.errorId, u"1.2187");
        EXPECT_EQ(Var(2), "before");
    });
    // Five cases and the failed call each made one lookup of known devices, with no search.
    EXPECT_EQ(stack_.begins, (std::vector<bool>{false, false, false, false, false, false}));
}

TEST_F(BluetoothActionsTest, PairingConnectsAuthenticatedToTheDevice) {
    Page(1, "P", 240, 320);
    struct Case {
        std::optional<BluetoothConnectStep> step;
        int code;
        const char* id;
        const char16_t* message;
    } cases[] = {
        {std::nullopt, 0, "", nullptr},
        {BluetoothConnectStep::Socket, -702, "1.2184", u"Error creating the socket: 111!"},
        {BluetoothConnectStep::Authentication, -704, "1.2185", u"Error configuring the socket for authentication!"},
        {BluetoothConnectStep::Connection, -703, "1.2186", u"Error connecting the socket: 111!"},
    };
    OnPage([&](CMyFormDlg& form) {
        for (const Case& c : cases) {
            stack_.failStep = c.step;
            ActionError error = Run(form, 579, "\"00:11:22:33:44:AA\"");
            EXPECT_EQ(error.code, c.code);
            EXPECT_EQ(error.errorId.ToUtf8(), c.id);
            if (c.message) {
                EXPECT_EQ(error.message, Text(c.message));
            }
        }
    });
    // All four calls reached the fake with the same address, the failing ones too.
    EXPECT_EQ(stack_.connected, std::vector<std::uint64_t>(4, 0x0011223344AAull));
}

}  // namespace
}  // namespace wc
