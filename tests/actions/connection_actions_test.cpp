// Actions 184 to 186 over a fake Connection Manager and dial-up service: the
// failure text of every connection status, destinations by description, the
// held connection released before the next, the refusal to dial an entry
// that is up, and hanging up by entry name.
#include "actions/action_families.h"
#include "database_action_fixture.h"
#include "foundation/text_cipher.h"
#include "platform/network_connection.h"

namespace wc {
namespace {

// Records every call as a string in calls and answers from the public fields below. Each Connect
// takes the next handle from nextHandle, and Dial always gives handle 40.
class FakeConnections final : public NetworkConnections {
public:
    std::vector<NetworkDestination> Destinations() override { return destinations; }
    // The handle and status are written even when the connect fails, so the action can report the
    // status of a failed request.
    bool Connect(const Text& network, int waitMs, NetworkHandle* handle, unsigned* status) override {
        calls.push_back("connect " + network.ToUtf8() + " " + std::to_string(waitMs));
        *handle = nextHandle++;
        *status = connectStatus;
        return connectSucceeds;
    }
    bool Release(NetworkHandle handle, bool cache) override {
        calls.push_back("release " + std::to_string(handle) + (cache ? " cached" : ""));
        return true;
    }
    unsigned ConnectionStatus(NetworkHandle handle) override {
        calls.push_back("status " + std::to_string(handle));
        return heldStatus;
    }
    bool Dial(const DialParameters& p, NetworkHandle* handle) override {
        calls.push_back("dial " + p.entryName.ToUtf8() + "/" + p.phoneNumber.ToUtf8() + "/" + p.userName.ToUtf8() +
                        "/" + p.password.ToUtf8());
        *handle = 40;
        return dialSucceeds;
    }
    bool HangUp(NetworkHandle handle) override {
        calls.push_back("hang up " + std::to_string(handle));
        return hangUpSucceeds;
    }
    std::vector<DialConnection> ActiveDialConnections() override { return active; }

    std::vector<NetworkDestination> destinations;
    unsigned connectStatus = kNetworkStatusConnected;
    bool connectSucceeds = true;
    unsigned heldStatus = kNetworkStatusConnected;
    NetworkHandle nextHandle = 1;
    bool dialSucceeds = true;
    bool hangUpSucceeds = true;
    std::vector<DialConnection> active;
    std::vector<std::string> calls;
};

// Installs the fake for each test and removes it in TearDown, before the fixture and its fake are
// destroyed.
class ConnectionActionsTest : public test::DatabaseActionTest {
protected:
    void SetUp() override {
        test::DatabaseActionTest::SetUp();
        RegisterConnectionActions();
        SetNetworkConnections(&network_);
    }
    void TearDown() override {
        SetNetworkConnections(nullptr);
        test::DatabaseActionTest::TearDown();
    }
    int Do(int number, std::initializer_list<Text> pieces) {
        // The error is preset to a sentinel, so a check cannot pass on a result left from an
        // earlier action.
        error_ = ActionError{-9, u"before", u"0.0", 1};
        return Act(number, Call(pieces, number));
    }
    // Runs action 185 for the named entry and returns what it stored in VAR(1). stored_ is cleared
    // first so an older value cannot be read.
    Text Up(const Text& name) {
        stored_.clear();
        Do(185, {name, u"VAR(1)"});
        ExpectSuccess();
        return stored_[u"VAR(1)"].value;
    }

    FakeConnections network_;
};

TEST_F(ConnectionActionsTest, EachStatusOfAFailedConnectionHasItsTextAndId) {
    struct Case {
        unsigned status;
        bool called;
        const char* id;
        const char16_t* sentence;
    } cases[] = {
        {0x00, true, "1.564", u"\nThe status is unknown."},
        {0x20, true, "1.565", u"\nThe connection has been disconnected."},
        {0x25, true, "1.566", nullptr},
        {0x41, true, "1.567", u"\nAnother client is using resources that this connection requires."},
        {0x26, true, "1.568", nullptr},
        {0x42, true, "1.569", nullptr},
        {0x24, true, "1.570", u"\nNo path to the destination could be found."},
        {0x21, true, "1.571", nullptr},
        {0x22, true, "1.572", u"\nThe user aborted the connection."},
        {0x23, true, "1.573", nullptr},
        {0x40, true, "1.574", u"\nThe device is attempting to connect."},
        {0x81, true, "1.575", u"\nThe device is aborting the connection attempt."},
        {0x80, true, "1.576", u"\nThe connection is being brought down."},
        {0x99, true, "1.577", u""},
        {0x10, false, "1.577", u""},
    };
    for (const Case& c : cases) {
        network_.connectStatus = c.status;
        network_.connectSucceeds = c.called;
        // The name is empty and the fifth piece is 3, so the connect is tried through the network
        // call.
        Do(184, {u"", u"", u"", u"", u"3"});
        ExpectError(-1, c.id);
        if (c.sentence) {
            EXPECT_EQ(error_.message, u"Error connecting to: " + Text(c.sentence)) << c.id;
        }
    }
    // A failed request leaves no connection held; one that answered does.
    network_.calls.clear();
    // After the failed request 0x10, action 186 finds nothing to release.
    Do(186, {u"", u"1"});
    ExpectSuccess();
    EXPECT_TRUE(network_.calls.empty());
    network_.connectSucceeds = true;
    // The connect succeeds but answers 0x25, so the action reports an error while the connection
    // stays held.
    network_.connectStatus = 0x25;
    Do(184, {u"Net", u"", u"", u"", u"4"});
    ExpectError(-1, "1.566");
    EXPECT_TRUE(error_.message.StartsWith(u"Error connecting to: Net\nA path")) << error_.message.ToUtf8();
    network_.calls.clear();
    Do(186, {u"", u"1"});
    // nextHandle - 1 is the handle the last connect gave, and it is released with caching.
    EXPECT_EQ(network_.calls, std::vector<std::string>{"release " + std::to_string(network_.nextHandle - 1) + " cached"});
}

TEST_F(ConnectionActionsTest, DestinationsByModeAndDescription) {
    // Destinations are found by description without regard to case, and the connect uses the
    // matching destination's second field. Modes 5 and 4 with an empty name connect to fixed ids.
    // Each new connect first releases the held one.
    network_.destinations = {{u"Internet", u"{I}"}, {u"My Office", u"{O}"}};
    Do(184, {u"my office", u"", u"", u"", u"1"});
    ExpectSuccess();
    Do(184, {u"", u"", u"", u"", u"5"});
    ExpectSuccess();
    Do(184, {u"", u"", u"", u"", u"4"});
    ExpectSuccess();
    EXPECT_EQ(network_.calls, (std::vector<std::string>{
                                  "connect {O} 30000", "release 1 cached",
                                  "connect {436EF144-B4FB-4863-A041-8F905A62C572} 30000", "release 2 cached",
                                  "connect {A1182988-0D73-439E-87AD-2A5B369F808B} 30000"}));
    // An empty name reports the held connection: "1" while its status is connected, "0" once it is
    // 0x20.
    EXPECT_EQ(Up(u""), u"1");
    network_.heldStatus = 0x20;
    EXPECT_EQ(Up(u""), u"0");

    Do(184, {u"Home", u"", u"", u"", u"1"});
    ExpectError(-1, "1.563");
    // A name not found lists every description, one per line. With no destinations the list is
    // empty after the header.
    EXPECT_EQ(error_.message, u"Connection not found: Home\nConnections found:\nInternet\nMy Office");
    network_.destinations.clear();
    Do(184, {u"Home", u"", u"", u"", u"1"});
    EXPECT_EQ(error_.message, u"Connection not found: Home\nConnections found:\n");
    // An empty name in mode 1 fails with -6.
    Do(184, {u"", u"", u"", u"", u"1"});
    ExpectError(-6, "1.559");
}

TEST_F(ConnectionActionsTest, DialUpEntriesAreDialledOnceAndHungUpByName) {
    // Only the exact name of a connected entry reports "1". "gprs", a connecting entry and an
    // empty name all give "0". Action 185 without a variable returns 1.
    network_.active = {{u"GPRS", DialState::Connected, 40}, {u"Modem", DialState::Connecting, 41}};
    EXPECT_EQ(Up(u"GPRS"), u"1");
    EXPECT_EQ(Up(u"gprs"), u"0");
    EXPECT_EQ(Up(u"Modem"), u"0");
    EXPECT_EQ(Up(u""), u"0");
    EXPECT_EQ(Do(185, {u"GPRS", u""}), 1);

    // Dialling an entry that is already up is refused with -12 before any call. The password is
    // given enciphered, and the trace shows it deciphered in the dial.
    Do(184, {u"GPRS", u"*99#", u"user", EncipherText(u"\"secret\"", StoredPasswordKey()), u"0"});
    ExpectError(-12, "1.560");
    EXPECT_TRUE(network_.calls.empty());
    Do(184, {u"Modem", u"*99#", u"user", EncipherText(u"\"secret\"", StoredPasswordKey()), u"2"});
    ExpectSuccess();
    EXPECT_EQ(network_.calls, std::vector<std::string>{"dial Modem/*99#/user/\"secret\""});
    network_.dialSucceeds = false;
    Do(184, {u"Modem", u"", u"", u"", u"2"});
    ExpectError(-1, "1.561");
    EXPECT_EQ(error_.message, u"Error activating connection: Modem!");

    network_.calls.clear();
    // Hanging up by name uses the handle from the active list, here 40.
    Do(186, {u"GPRS", u"0"});
    ExpectSuccess();
    EXPECT_EQ(network_.calls, std::vector<std::string>{"hang up 40"});
    // A name not in the list fails with 1.585, a failed hang-up with 1.584, an empty name with -6,
    // and an empty active list with -13.
    Do(186, {u"Other", u"0"});
    ExpectError(-1, "1.585");
    EXPECT_EQ(error_.message, u"Error listing connections!");
    network_.hangUpSucceeds = false;
    Do(186, {u"Modem", u"0"});
    ExpectError(-1, "1.584");
    Do(186, {u"", u"0"});
    ExpectError(-6, "1.580");
    network_.active.clear();
    Do(186, {u"GPRS", u"0"});
    ExpectError(-13, "1.581");
}

}  // namespace
}  // namespace wc
