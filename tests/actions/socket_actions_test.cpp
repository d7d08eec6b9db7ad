// Actions 78, 79, 80, 81 and 108: the socket slots SOCK(1) to SOCK(10) over
// loopback TCP and UDP.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <future>

#include "actions/action_families.h"
#include "comms/net/socket_errors.h"
#include "database_action_fixture.h"
#include "interpreter/actions.h"
#include "platform/bluetooth_socket.h"
#include "support/server_process.h"

namespace wc {
namespace {

// A loopback TCP listener of the test.
class Listener {
public:
    // The address is zero-initialised, so port 0 lets the system pick a free loopback port, which
    // getsockname then reads back into port_.
    Listener() {
        fd_ = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t size = sizeof address;
        ::bind(fd_, reinterpret_cast<sockaddr*>(&address), sizeof address);
        ::listen(fd_, 4);
        ::getsockname(fd_, reinterpret_cast<sockaddr*>(&address), &size);
        port_ = ntohs(address.sin_port);
    }
    ~Listener() { ::close(fd_); }
    int port() const { return port_; }
    // The next client, waiting at most five seconds; -1 without one.
    int Accept() {
        pollfd p{fd_, POLLIN, 0};
        // accept is called only after poll reports the socket readable, so a missing client
        // returns -1 after five seconds instead of hanging the test.
        return ::poll(&p, 1, 5000) > 0 ? ::accept(fd_, nullptr, nullptr) : -1;
    }

private:
    int fd_ = -1;
    int port_ = 0;
};

// Reads until n bytes have arrived, a poll waits five seconds with nothing, or recv reports a
// closed or failed socket, and returns whatever it has. An empty result therefore means the peer
// closed or stayed silent.
std::string ReadFor(int fd, std::size_t n) {
    std::string bytes;
    char buffer[256];
    while (bytes.size() < n) {
        pollfd p{fd, POLLIN, 0};
        if (::poll(&p, 1, 5000) <= 0) break;
        ssize_t got = ::recv(fd, buffer, sizeof buffer, 0);
        if (got <= 0) break;
        bytes.append(buffer, static_cast<std::size_t>(got));
    }
    return bytes;
}

class SocketActionsTest : public test::DatabaseActionTest {
protected:
    void SetUp() override {
        test::DatabaseActionTest::SetUp();
        RegisterSocketActions();
    }
    // Closes every slot the test opened, so sockets do not carry over into the next test.
    void TearDown() override { state_.CloseSocketSlots(); }

    void Do(int number, std::initializer_list<Text> pieces) {
        ActionCall call = Call(pieces, number);
        Run(number, call);
    }
    // Kept apart from Do so a test can set the raw parameters, as action 81 needs with its bare
    // slot text.
    void Run(int number, const ActionCall& call) {
        test::ProjectForm form(state_, formPrefix_);
        test::RecordingReader reader(form, call, record_);
        RoutineOf(number)(reader);
    }
    // operator[] inserts an empty entry when nothing was stored, so a test that must tell the two
    // apart checks count first.
    Text StoredText(const Text& reference) { return stored_[reference].value; }
};

TEST_F(SocketActionsTest, SlotNumbersOutsideOneToTenAreRefused) {
    struct Case {
        int action;
        const char16_t* slot;
        const char* id;
    } cases[] = {
        {78, u"SOCK(0)", "1.328"}, {78, u"SOCK(11)", "1.328"}, {79, u"SOCK 1", "1.337"},
        {80, u"X(1)", "1.341"},    {108, u"SOCK()", "1.319"},
    };
    // Covers slots 0 and 11 out of range, a missing parenthesis, a wrong prefix and an empty
    // number; each action reports -701 with its own id.
    for (const Case& c : cases) {
        Do(c.action, {c.slot, u"127.0.0.1", u"1"});
        ExpectError(-701, c.id);
    }
    ActionCall call = Call({}, 81);
    call.parameters = u"SOCK(12)";
    Run(81, call);
    ExpectError(-701, "1.335");
}

TEST_F(SocketActionsTest, TcpSendsAndReceivesWithCharacterCodes) {
    Listener listener;
    Text port = IntText(listener.port());
    // Pieces: slot, host, port, kind 1 and a timeout of 2000. Slot 1 is index 0 in SocketKinds and
    // Sockets.
    Do(78, {u"SOCK(1)", u"127.0.0.1", port, u"1", u"2000"});
    ExpectSuccess();
    int peer = listener.Accept();
    ASSERT_GE(peer, 0);
    EXPECT_EQ(state_.SocketKinds[0], 1);

    // With flag 1, "<13><10>" is sent as the two bytes CR and LF, and the quote goes out as it
    // stands, so four bytes arrive.
    Do(79, {u"SOCK(1)", u"1", u"A<13><10>\"", u"", u"", u"", u""});
    ExpectSuccess();
    EXPECT_EQ(ReadFor(peer, 4), "A\r\n\"");

    ::send(peer, "hi \"there\"\r\n", 12, 0);
    // With flag 1, received control and quote bytes are stored as codes: the 12 bytes come back
    // with each quote as <34> and the line end as <13><10>.
    Do(80, {u"SOCK(1)", u"1", u"3000", u"VAR(1)", u"", u""});
    ExpectSuccess();
    EXPECT_EQ(StoredText(u"VAR(1)"), u"hi <34>there<34><13><10>");

    ::send(peer, "plain", 5, 0);
    Do(80, {u"SOCK(1)", u"0", u"3000", u"VAR(2)", u"", u""});
    EXPECT_EQ(StoredText(u"VAR(2)"), u"plain");

    ::close(peer);
    // A receive after the peer has closed fails with -710 rather than storing an empty text.
    Do(80, {u"SOCK(1)", u"0", u"3000", u"VAR(3)", u"", u""});
    ExpectError(-710, "1.1431");

    // Slot 2 was never opened, so the send is refused with -706.
    Do(79, {u"SOCK(2)", u"0", u"x"});
    ExpectError(-706, "1.338");
}

TEST_F(SocketActionsTest, EmptyDataSendsNothingAndKeepsTheErrorRecord) {
    Listener listener;
    Do(78, {u"SOCK(1)", u"127.0.0.1", IntText(listener.port()), u"1", u"0"});
    ExpectSuccess();
    Do(80, {u"SOCK(4)", u"0", u"10", u"VAR(1)"});
    ExpectError(-706, "1.342");
    // The empty send returns without touching the error record, so the -706 left by the failed
    // receive on slot 4 is still there.
    Do(79, {u"SOCK(1)", u"0", u""});
    ExpectError(-706, "1.342");
}

TEST_F(SocketActionsTest, ATimedConnectToAClosedPortFailsAtOnce) {
    int port = test::FreeLoopbackPort();
    auto start = std::chrono::steady_clock::now();
    // The system refuses the connection to a free port at once, so the action must fail well
    // within four seconds despite the 5000 ms timeout.
    Do(78, {u"SOCK(3)", u"127.0.0.1", IntText(port), u"1", u"5000"});
    ExpectError(-703, "1.333");
    EXPECT_EQ(error_.message, u"Error connecting the socket: 10061!");
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(4));
    // A failed connect leaves slot 3 (index 2) free.
    EXPECT_EQ(state_.Sockets[2], -1);
}

TEST_F(SocketActionsTest, AReceiveThatTimesOutStoresAnEmptyText) {
    Listener listener;
    Do(78, {u"SOCK(1)", u"127.0.0.1", IntText(listener.port()), u"5", u"1000"});
    int peer = listener.Accept();
    // A 50 ms receive with no data succeeds and stores an empty text.
    Do(80, {u"SOCK(1)", u"0", u"50", u"VAR(1)", u"", u""});
    ExpectSuccess();
    EXPECT_EQ(stored_.count(u"VAR(1)"), 1u);
    EXPECT_EQ(StoredText(u"VAR(1)"), u"");
    ::close(peer);
}

TEST_F(SocketActionsTest, UdpSendsDatagramsAndBroadcasts) {
    int port = test::FreeLoopbackPort();
    // Action 108 with kind 2 binds slot 2 to the port for datagrams. The following action 78 opens
    // slot 1 as UDP with no host and port 0.
    Do(108, {u"SOCK(2)", IntText(port), u"2", u"0", u""});
    ExpectSuccess();
    Do(78, {u"SOCK(1)", u"", u"0", u"2", u"0"});
    ExpectSuccess();
    EXPECT_EQ(state_.SocketKinds[0], 2);

    // For UDP the sixth and seventh pieces give the target host and port of this datagram.
    Do(79, {u"SOCK(1)", u"0", u"one", u"", u"", u"127.0.0.1", IntText(port)});
    ExpectSuccess();
    // The sender's address goes into the fifth piece, VAR(2).
    Do(80, {u"SOCK(2)", u"0", u"3000", u"VAR(1)", u"VAR(2)", u"VAR(3)"});
    ExpectSuccess();
    EXPECT_EQ(StoredText(u"VAR(1)"), u"one");
    EXPECT_EQ(StoredText(u"VAR(2)"), u"127.0.0.1");

    Do(79, {u"SOCK(1)", u"0", u"all", u"", u"", u"127.255.255.255", IntText(port)});
    ExpectSuccess();
    Do(80, {u"SOCK(2)", u"0", u"3000", u"VAR(4)", u"", u""});
    EXPECT_EQ(StoredText(u"VAR(4)"), u"all");
}

TEST_F(SocketActionsTest, ListenAcceptsOneClientWithinItsTimeOut) {
    int port = test::FreeLoopbackPort();
    // Action 108 only listens while Do runs and blocks, so the client keeps trying from another
    // thread: up to 250 tries with 20 ms waits, about five seconds. The poll on no descriptors
    // serves only as the wait.
    auto client = std::async(std::launch::async, [port] {
        for (int i = 0; i < 250; ++i) {
            if (test::PortAccepts(port)) return true;
            pollfd none{-1, 0, 0};
            ::poll(&none, 0, 20);
        }
        return false;
    });
    // Kind 1 listens for TCP with a timeout of 10000 ms and stores the client's address in VAR(1).
    Do(108, {u"SOCK(5)", IntText(port), u"1", u"10000", u"VAR(1)"});
    ExpectSuccess();
    EXPECT_TRUE(client.get());
    EXPECT_EQ(StoredText(u"VAR(1)"), u"127.0.0.1");
    EXPECT_GE(state_.Sockets[4], 0);

    // With no client within 50 ms, the listen fails with -703 and slot 6 (index 5) stays free.
    Do(108, {u"SOCK(6)", IntText(test::FreeLoopbackPort()), u"1", u"50", u"VAR(2)"});
    ExpectError(-703, "1.325");
    EXPECT_EQ(state_.Sockets[5], -1);
}

TEST_F(SocketActionsTest, OpeningAHeldSlotClosesItsSocketAndCloseFreesIt) {
    Listener first, second;
    Do(78, {u"SOCK(1)", u"127.0.0.1", IntText(first.port()), u"1", u"2000"});
    int oldPeer = first.Accept();
    // Opening slot 1 again closes its first socket before connecting to the second listener.
    Do(78, {u"SOCK(1)", u"127.0.0.1", IntText(second.port()), u"1", u"2000"});
    ExpectSuccess();
    // recv on the old connection reports it closed, so ReadFor returns nothing.
    EXPECT_EQ(ReadFor(oldPeer, 1), "");   // the old connection ended
    ::close(oldPeer);

    ActionCall close = Call({}, 81);
    close.parameters = u"SOCK(1)";
    Run(81, close);
    ExpectSuccess();
    EXPECT_EQ(state_.Sockets[0], -1);
    // The slot is already free, so a second close fails with -705.
    Run(81, close);
    ExpectError(-705, "1.336");
}

// Hands out one end of a local socket pair as the device's serial-port
// connection, or fails with the errno a test sets.
class FakeBluetooth final : public BluetoothSocketFactory {
public:
    // Registered for the object's lifetime, so action 78 gets its Bluetooth socket from this
    // factory until the destructor clears it.
    FakeBluetooth() { SetBluetoothSocketFactory(this); }
    ~FakeBluetooth() override {
        SetBluetoothSocketFactory(nullptr);
        if (peer >= 0) ::close(peer);
    }
    // Records the address, then either fails with the errno set by the test or returns one end of
    // a local socket pair, keeping the other end in peer so the test can read what was sent.
    int Connect(std::uint64_t deviceAddress) override {
        address = deviceAddress;
        if (error != 0) {
            errno = error;
            return -1;
        }
        int pair[2];
        if (::socketpair(AF_UNIX, SOCK_STREAM, 0, pair) != 0) return -1;
        peer = pair[1];
        return pair[0];
    }
    int error = 0;
    int peer = -1;
    std::uint64_t address = 0;
};

TEST_F(SocketActionsTest, BluetoothTellsASocketNotMadeFromADeviceNotReached) {
    FakeBluetooth bluetooth;
    struct Case {
        int error;
        int code;
        const char* id;
        const char16_t* message;
    } cases[] = {
        {EAFNOSUPPORT, -702, "1.1761", u"Error creating the socket: "},
        {EMFILE, -702, "1.1761", u"Error creating the socket: "},
        {ECONNREFUSED, -703, "1.1763", u"Error connecting the socket: "},
        {EHOSTDOWN, -703, "1.1763", u"Error connecting the socket: "},
    };
    for (const Case& c : cases) {
        bluetooth.error = c.error;
        Do(78, {u"SOCK(2)", u"00:11:22:33:44:55", u"0", u"3"});
        ExpectError(c.code, c.id);
        EXPECT_EQ(error_.message, Text(c.message) + IntText(net::WinsockCode(c.error)) + u"!") << c.error;
        EXPECT_EQ(state_.Sockets[1], -1);
    }
    bluetooth.error = 0;
    Do(78, {u"SOCK(2)", u"00:11:22:33:44:55", u"0", u"3"});
    ExpectSuccess();
    // The address text is read as six hexadecimal bytes in order, so "00:11:22:33:44:55" becomes
    // 0x001122334455.
    EXPECT_EQ(bluetooth.address, 0x001122334455u);
    Do(79, {u"SOCK(2)", u"0", u"ping"});
    EXPECT_EQ(ReadFor(bluetooth.peer, 4), "ping");
}

TEST_F(SocketActionsTest, AReceiveGathersAtMostSixteenMegabytesAndLeavesTheRest) {
    Listener listener;
    Do(78, {u"SOCK(3)", u"127.0.0.1", IntText(listener.port()), u"1", u"2000"});
    ExpectSuccess();
    int peer = listener.Accept();
    ASSERT_GE(peer, 0);
    // 16 << 20 is 16777216 bytes. The 100 extra 'b' bytes must stay unread for the second receive.
    constexpr std::size_t kLimit = std::size_t{16} << 20;
    std::string bytes = std::string(kLimit, 'a') + std::string(100, 'b');
    // The send blocks until the client has read most of it, so it runs on its own thread, and
    // MSG_NOSIGNAL keeps a closed receiver from raising SIGPIPE.
    auto writer = std::async(std::launch::async, [&] {
        return ::send(peer, bytes.data(), bytes.size(), MSG_NOSIGNAL) == static_cast<ssize_t>(bytes.size());
    });
    Do(80, {u"SOCK(3)", u"0", u"20000", u"VAR(1)"});
    ExpectSuccess();
    // The first receive stops at exactly kLimit characters, all of them 'a'.
    EXPECT_EQ(StoredText(u"VAR(1)").GetLength(), static_cast<int>(kLimit));
    ASSERT_TRUE(writer.get());
    Do(80, {u"SOCK(3)", u"0", u"20000", u"VAR(1)"});
    ExpectSuccess();
    // The second receive gets only the 100 bytes left over from the first one.
    EXPECT_EQ(StoredText(u"VAR(1)"), Text(std::u16string(100, u'b')));
    ::close(peer);
}

}  // namespace
}  // namespace wc
