// The socket slots SOCK(1) to SOCK(10): a project opens raw TCP, UDP and
// Bluetooth serial-port sockets of its own (78 connect, 108 listen), sends
// (79) and receives (80) on them and closes them (81). The slots belong to
// the application state and outlive the form and the event that opened them;
// their sockets stay non-blocking, and reading and accepting wait with poll.
//
// Bounds the device did not have: a slot that still holds a socket is
// closed before it is opened again (the old socket would otherwise stay open
// for good); a receive or a listen without a time-out waits at most
// kLongestWaitMs instead of for ever, since the user-interface thread waits
// with them; a receive gathers at most kReceiveLimit bytes (what comes after
// stays in the socket for the next receive). While a listen waits for its
// client the page goes on answering, and its closing (or the end of the
// program) ends the wait as a time-out.
#include <arpa/inet.h>
#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>

#include "actions/action_families.h"
#include "comms/link_transport.h"
#include "comms/net/socket_errors.h"
#include "foundation/char_codes.h"
#include "foundation/code_pages.h"
#include "foundation/numbers.h"
#include "foundation/system_services.h"
#include "foundation/text_fields.h"
#include "forms/form_dialog.h"
#include "interpreter/action_call_reader.h"
#include "platform/bluetooth_socket.h"
#include "platform/ui/message_loop.h"
#include "shell/application_of.h"

namespace wc {

namespace {

constexpr int kKindTcp = 1;
constexpr int kKindUdp = 2;
constexpr int kKindBluetooth = 3;
constexpr int kLongestWaitMs = 60000;
constexpr int kReadSize = 8192;
constexpr std::size_t kReceiveLimit = std::size_t{16} << 20;
// How long a listen looks for its client before the page's messages are
// handled again.
constexpr int kListenPollMs = 50;

using Clock = std::chrono::steady_clock;

struct ReceiveError {
    int winsock;
    const char16_t* message;
    const char16_t* errorId;
};

constexpr ReceiveError kReceiveErrors[] = {
    {10093, u"Connection lost!\r\nWSA is not initialized!", u"1.1432"},
    {10050, u"Connection lost!\r\nThe network subsystem failed!", u"1.1433"},
    {10057, u"Connection lost!\r\nThe socket is not connected!", u"1.1434"},
    {10052, u"Connection lost!\r\nThe connection was broken due to keep alive failure!", u"1.1435"},
    {10038, u"Connection lost!\r\nThe descriptor is not a socket!", u"1.1436"},
    {10058, u"Connection lost!\r\nThe socket has been shutdown!", u"1.1437"},
    {10053, u"Connection lost!\r\nThe virtual circuit was terminated!", u"1.1438"},
    {10060, u"Connection lost!\r\nThe connection was droped due to a network failure or the peer failed to respond!",
     u"1.1439"},
    {10054, u"Connection lost!\r\nThe connection was reset by the peer!", u"1.1440"},
};

const Text kInvalidSlot(u"Invalid socket number!");
const Text kNotConnected(u"Invalid socket or socket not connected!");
const Text kConfigureFailed(u"Error configuring the socket!");
const Text kHostNotFound(u"Error finding host by address!");

// The slot index (0..9) of "SOCK(n)", or -1 when the text has another form
// or n lies outside 1..10.
int SlotOf(ActionCallReader& action, const Text& reference) {
    Text inner = ExtractBetween(u"SOCK(", reference, u")", true);
    auto n = static_cast<std::int16_t>(TextToInt(action.EvaluateArithmetic(inner)));
    return n >= 1 && n <= ApplicationState::kSlotCount ? n - 1 : -1;
}

void CloseSocket(int& handle) {
    if (handle < 0) return;
    ::shutdown(handle, SHUT_WR);
    ::shutdown(handle, SHUT_RD);
    ::close(handle);
    handle = -1;
}

bool SetNonBlocking(int fd) {
    int flags = ::fcntl(fd, F_GETFL);
    return flags >= 0 && ::fcntl(fd, F_SETFL, flags | O_NONBLOCK) == 0;
}

// The slot's handle, its old socket closed, with the kind of what opens it.
int& ReopenSlot(ApplicationState& app, int slot, int kind) {
    int& handle = app.Sockets[static_cast<std::size_t>(slot)];
    CloseSocket(handle);
    app.SocketKinds[static_cast<std::size_t>(slot)] = kind;
    return handle;
}

Text CodeText(int errnoValue) { return IntToText(net::WinsockCode(errnoValue)); }

// The dotted test of the host, else its name looked up; false when neither
// gives an address (errorId then names which).
bool ResolveHost(const Text& host, in_addr& address, const char16_t*& errorId) {
    std::uint8_t dotted[4];
    if (link::ParseDottedAddress(host, dotted)) {
        std::memcpy(&address, dotted, 4);
        return true;
    }
    addrinfo hints{};
    hints.ai_family = AF_INET;
    addrinfo* found = nullptr;
    std::string name = NarrowCopy(host);
    if (name.empty() || ::getaddrinfo(name.c_str(), nullptr, &hints, &found) != 0) {
        errorId = u"1.331";
        return false;
    }
    if (!found) {
        errorId = u"1.332";
        return false;
    }
    address = reinterpret_cast<sockaddr_in*>(found->ai_addr)->sin_addr;
    ::freeaddrinfo(found);
    return true;
}

Text AddressText(const sockaddr_in& address) {
    char text[INET_ADDRSTRLEN] = {};
    ::inet_ntop(AF_INET, &address.sin_addr, text, sizeof text);
    return Text::FromAscii(text);
}

// 78: connects SOCK(n) to a host: TCP, UDP (no connect without a host) or
// Bluetooth (the serial-port service of the device whose address the host
// text holds).
int ConnectSocketAction(ActionCallReader& action) {
    ApplicationState& app = ApplicationOf(action.Form());
    int slot = SlotOf(action, action.NextPiece());
    Text host = action.NextText();
    int port = action.NextInt();
    int type = action.NextInt();
    int timeoutMs = action.NextInt();
    if (slot < 0) {
        action.Fail(-701, kInvalidSlot, u"1.328");
        return 0;
    }
    int kind = type == kKindUdp || type == kKindBluetooth ? type : kKindTcp;
    int& handle = ReopenSlot(app, slot, kind);
    if (kind == kKindBluetooth) {
        int fd = GetBluetoothSocketFactory().Connect(link::BluetoothAddressFromText(host));
        if (fd < 0) {
            int error = errno;
            if (IsBluetoothSocketUnavailable(error)) {
                action.Fail(-702, u"Error creating the socket: " + CodeText(error) + u"!", u"1.1761");
            } else {
                action.Fail(-703, u"Error connecting the socket: " + CodeText(error) + u"!", u"1.1763");
            }
            return 0;
        }
        if (!SetNonBlocking(fd)) {
            CloseSocket(fd);
            action.Fail(-704, kConfigureFailed, u"1.334");
            return 0;
        }
        handle = fd;
        action.Succeed();
        return 0;
    }
    int fd = ::socket(AF_INET, (kind == kKindUdp ? SOCK_DGRAM : SOCK_STREAM) | SOCK_CLOEXEC, 0);
    if (fd < 0) {
        action.Fail(-702, u"Error creating the socket: " + CodeText(errno) + u"!", kind == kKindUdp ? u"1.330" : u"1.329");
        return 0;
    }
    bool nonBlocking = false;
    if (kind == kKindTcp || !host.IsEmpty()) {
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_port = htons(static_cast<std::uint16_t>(port));
        const char16_t* errorId = u"1.331";
        if (!ResolveHost(host, address.sin_addr, errorId)) {
            CloseSocket(fd);
            action.Fail(-703, kHostNotFound, errorId);
            return 0;
        }
        int result;
        if (timeoutMs != 0) {
            int tries = timeoutMs > 0 ? (timeoutMs + 999) / 1000 : 0;
            errno = ETIMEDOUT;
            result = tries > 0 ? ConnectWithTimeout(fd, reinterpret_cast<sockaddr*>(&address), sizeof address, true, tries)
                               : -1;
            nonBlocking = result == 0;
        } else {
            result = ::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address);
        }
        if (result != 0) {
            int code = errno == EINPROGRESS ? ETIMEDOUT : errno;
            CloseSocket(fd);
            action.Fail(-703, u"Error connecting the socket: " + CodeText(code) + u"!", u"1.333");
            return 0;
        }
    }
    if (!nonBlocking && !SetNonBlocking(fd)) {
        CloseSocket(fd);
        action.Fail(-704, kConfigureFailed, u"1.334");
        return 0;
    }
    handle = fd;
    action.Succeed();
    return 0;
}

// 79: sends the data text, one byte per character (the low byte), to the
// connected peer or to a destination; a destination ending in ".255" is a
// broadcast.
int SendSocketAction(ActionCallReader& action) {
    ApplicationState& app = ApplicationOf(action.Form());
    int slot = SlotOf(action, action.NextPiece());
    Text flag = action.NextArithmetic();
    Text data = action.NextText();
    action.NextText();
    action.NextText();
    Text host = action.NextText();
    int port = action.NextInt();
    if (slot < 0) {
        action.Fail(-701, kInvalidSlot, u"1.337");
        return 0;
    }
    int fd = app.Sockets[static_cast<std::size_t>(slot)];
    if (fd < 0) {
        action.Fail(-706, kNotConnected, u"1.338");
        return 0;
    }
    if (flag == u"1") data = DecodeCharCodes(data);
    if (data.IsEmpty()) return 0;
    std::string bytes = NarrowCopy(data);
    ssize_t sent;
    if (!host.IsEmpty()) {
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_port = htons(static_cast<std::uint16_t>(port));
        const char16_t* errorId = u"1.331";
        if (!ResolveHost(host, address.sin_addr, errorId)) {
            action.Fail(-703, kHostNotFound, errorId);
            return 0;
        }
        bool broadcast = host.EndsWith(u".255");
        int on = 1, off = 0;
        if (broadcast) ::setsockopt(fd, SOL_SOCKET, SO_BROADCAST, &on, sizeof on);
        sent = ::sendto(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL, reinterpret_cast<sockaddr*>(&address),
                        sizeof address);
        int saved = errno;
        if (broadcast) ::setsockopt(fd, SOL_SOCKET, SO_BROADCAST, &off, sizeof off);
        errno = saved;
    } else {
        sent = ::send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL);
        if (sent < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
            pollfd p{fd, POLLOUT, 0};
            ::poll(&p, 1, 1000);
            sent = ::send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL);
        }
    }
    if (sent < 0) {
        action.Fail(-707, u"Error writing to the socket!\r\nSocket error code: " + CodeText(errno), u"1.339");
        return 0;
    }
    if (static_cast<std::size_t>(sent) < bytes.size()) {
        action.Fail(-707, u"Error writing to the socket!\r\nCould not write all the data to the socket!", u"1.340");
        return 0;
    }
    action.Succeed();
    return 0;
}

// 80: collects what arrives: one datagram on a UDP slot; on a stream, bytes
// until two reads in a row bring nothing once data has come. A time-out is
// not an error: the text so far (maybe empty) is stored.
int ReceiveSocketAction(ActionCallReader& action) {
    ApplicationState& app = ApplicationOf(action.Form());
    int slot = SlotOf(action, action.NextPiece());
    bool codes = action.NextArithmetic() == u"1";
    int timeoutMs = action.NextInt();
    Text dataReference = action.NextPiece();
    Text addressReference = action.NextPiece();
    Text portReference = action.NextPiece();
    if (slot < 0) {
        action.Fail(-701, kInvalidSlot, u"1.341");
        return 0;
    }
    int fd = app.Sockets[static_cast<std::size_t>(slot)];
    if (fd < 0) {
        action.Fail(-706, kNotConnected, u"1.342");
        return 0;
    }
    bool datagrams = app.SocketKinds[static_cast<std::size_t>(slot)] == kKindUdp;
    bool wantSender = !addressReference.IsEmpty() || !portReference.IsEmpty();
    int limitMs = timeoutMs >= 1 ? timeoutMs : kLongestWaitMs;
    auto start = Clock::now();
    Text result, senderAddress, senderPort;
    int emptyReads = 0;
    ssize_t lastLength = 1;
    std::vector<char> buffer(kReadSize);
    std::size_t gathered = 0;
    while ((result.IsEmpty() || lastLength > 0 || emptyReads < 2) && gathered < kReceiveLimit) {
        sockaddr_in from{};
        socklen_t fromSize = sizeof from;
        std::size_t room = datagrams ? buffer.size() : std::min(buffer.size(), kReceiveLimit - gathered);
        ssize_t got = wantSender ? ::recvfrom(fd, buffer.data(), room, 0, reinterpret_cast<sockaddr*>(&from), &fromSize)
                                 : ::recv(fd, buffer.data(), room, 0);
        int error = errno;
        lastLength = got > 0 ? got : 0;
        if (got > 0) {
            if (wantSender) {
                senderAddress = AddressText(from);
                senderPort = IntToText(ntohs(from.sin_port));
            }
            int n = static_cast<int>(got);
            gathered += static_cast<std::size_t>(got);
            result += codes ? EncodeBytesAsCharCodes(buffer.data(), n) : AnsiToText(buffer.data(), n, true);
            if (datagrams) break;
            emptyReads = 0;
        } else {
            if (got == 0 && !datagrams && result.IsEmpty()) {
                action.Fail(-710, u"Connection lost!\r\nThe connection was closed by the peer!", u"1.1431");
                return 0;
            }
            ++emptyReads;
            if (got < 0 && emptyReads > 1 && result.IsEmpty()) {
                int code = net::WinsockCode(error);
                for (const ReceiveError& row : kReceiveErrors) {
                    if (row.winsock == code) {
                        action.Fail(-709, row.message, row.errorId);
                        return 0;
                    }
                }
            }
        }
        auto elapsed = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count();
        if (elapsed > limitMs || gathered >= kReceiveLimit) break;
        int wait = static_cast<int>(std::max<long long>(1, limitMs - elapsed));
        wait = std::min(wait, result.IsEmpty() ? 200 : 50);
        pollfd p{fd, POLLIN, 0};
        ::poll(&p, 1, wait);
    }
    action.Assign(dataReference, result, VariableStore::kText);
    if (!senderAddress.IsEmpty()) action.Assign(addressReference, senderAddress, VariableStore::kText);
    if (!senderPort.IsEmpty()) action.Assign(portReference, senderPort, VariableStore::kNumeric);
    action.Succeed();
    return 0;
}

// 81: shuts the slot's socket down and closes it; a free slot is a failure.
int CloseSocketAction(ActionCallReader& action) {
    ApplicationState& app = ApplicationOf(action.Form());
    int slot = SlotOf(action, action.Parameters());
    if (slot < 0) {
        action.Fail(-701, kInvalidSlot, u"1.335");
        return 0;
    }
    int& handle = app.Sockets[static_cast<std::size_t>(slot)];
    bool wasOpen = handle >= 0;
    CloseSocket(handle);
    if (!wasOpen) {
        action.Fail(-705, u"Error closing the socket connection!", u"1.336");
        return 0;
    }
    action.Succeed();
    return 0;
}

// Whether the page the action runs for is closing, or the program is to end.
bool PageEnding(ActionCallReader& action) {
    CMyFormDlg* form = AsForm(action.Form());
    ui::Message quit;
    return (form && form->IsClosing()) ||
           ui::PeekMessage(quit, ui::WindowHandle::None, ui::WM_QUIT, ui::WM_QUIT, ui::PM_NOREMOVE);
}

// Waits at most limitMs for a client of the listening socket, handling the
// page's messages between short looks so that it goes on answering; the
// page's closing ends the wait. poll's answer: > 0 a client waits, 0 none
// came, < 0 the look failed.
int WaitForClient(ActionCallReader& action, int fd, int limitMs) {
    auto start = Clock::now();
    for (;;) {
        auto elapsed = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count();
        long long left = static_cast<long long>(limitMs) - elapsed;
        if (left <= 0) return 0;
        pollfd p{fd, POLLIN, 0};
        int ready = ::poll(&p, 1, static_cast<int>(std::min<long long>(left, kListenPollMs)));
        if (ready > 0 || (ready < 0 && errno != EINTR)) return ready;
        PumpMessages(ui::WindowHandle::None);
        if (PageEnding(action)) return 0;
    }
}

// 108: a UDP slot bound to the port at once; for TCP, one client accepted
// within the time-out, which then becomes the slot's socket (the listening
// socket is closed either way).
int ListenSocketAction(ActionCallReader& action) {
    ApplicationState& app = ApplicationOf(action.Form());
    int slot = SlotOf(action, action.NextPiece());
    int port = action.NextInt();
    int type = action.NextInt();
    int timeoutMs = action.NextInt();
    Text clientReference = action.NextPiece();
    if (slot < 0) {
        action.Fail(-701, kInvalidSlot, u"1.319");
        return 0;
    }
    bool udp = type == kKindUdp;
    int& handle = ReopenSlot(app, slot, udp ? kKindUdp : kKindTcp);
    int fd = ::socket(AF_INET, (udp ? SOCK_DGRAM : SOCK_STREAM) | SOCK_CLOEXEC, 0);
    if (fd < 0) {
        action.Fail(-702, u"Error creating the socket!", udp ? u"1.321" : u"1.320");
        return 0;
    }
    if (!SetNonBlocking(fd)) {
        CloseSocket(fd);
        action.Fail(-704, kConfigureFailed, u"1.322");
        return 0;
    }
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<std::uint16_t>(port));
    address.sin_addr.s_addr = htonl(INADDR_ANY);
    if (::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
        CloseSocket(fd);
        action.Fail(-704, u"Error binding the socket!", u"1.323");
        return 0;
    }
    if (udp) {
        handle = fd;
        action.Succeed();
        return 0;
    }
    if (::listen(fd, 1) != 0) {
        CloseSocket(fd);
        action.Fail(-703, u"Error listening for the client socket!", u"1.324");
        return 0;
    }
    int ready = WaitForClient(action, fd, timeoutMs > 0 ? timeoutMs : kLongestWaitMs);
    sockaddr_in client{};
    socklen_t clientSize = sizeof client;
    int accepted = ready > 0 ? ::accept4(fd, reinterpret_cast<sockaddr*>(&client), &clientSize, SOCK_CLOEXEC) : -1;
    CloseSocket(fd);
    if (accepted < 0) {
        if (ready == 0) action.Fail(-703, u"Timeout waiting for a new connection!", u"1.325");
        else action.Fail(-703, u"Error accepting the client socket connection!", u"1.326");
        return 0;
    }
    if (!SetNonBlocking(accepted)) {
        CloseSocket(accepted);
        action.Fail(-704, kConfigureFailed, u"1.327");
        return 0;
    }
    handle = accepted;
    action.Assign(clientReference, AddressText(client), VariableStore::kText);
    action.Succeed();
    return 0;
}

constexpr ActionRoutineEntry kSocketActions[] = {
    {78, ConnectSocketAction,
     {u"Open a socket connection",
      u"SOCK(1 to 10) · host (text: a dotted IPv4 address or a name; for Bluetooth the device's address) · port "
      u"(number) · type (number: 2 UDP, 3 Bluetooth serial port, else TCP) · time-out (number, ms; 0 none)",
      u"the slot's socket, connected (UDP with an empty host stays unconnected): an earlier socket of the slot is "
      u"closed first, and a failure leaves the slot free; the slot stays open across pages until 81",
      u"-701 \"Invalid socket number!\" 1.328; -702 \"Error creating the socket: <code>!\" 1.329 (TCP), 1.330 (UDP), "
      u"1.1761 (Bluetooth); -703 \"Error finding host by address!\" 1.331 (no address for the host), 1.332 (the "
      u"look-up gave none); -703 \"Error connecting the socket: <code>!\" 1.333, 1.1763 (Bluetooth); -704 \"Error "
      u"configuring the socket!\" 1.334"}},
    {79, SendSocketAction,
     {u"Send on a socket",
      u"SOCK(1 to 10) · char codes (flag: <n> codes in the data decoded) · data (text, one byte per character) · two "
      u"pieces evaluated and not used (text) · destination host (text; empty the connected peer; ending with .255 a "
      u"broadcast) · destination port (number)",
      u"sends the data; empty data sends nothing and leaves ERRORCODE as it was",
      u"-701 \"Invalid socket number!\" 1.337; -706 \"Invalid socket or socket not connected!\" 1.338; -703 \"Error "
      u"finding host by address!\" 1.331 (no address for the host), 1.332 (the look-up gave none); -707 \"Error "
      u"writing to the socket!\\r\\nSocket error code: <code>\" 1.339; -707 \"Error writing to the socket!\\r\\nCould "
      u"not write all the data to the socket!\" 1.340"}},
    {80, ReceiveSocketAction,
     {u"Receive from a socket",
      u"SOCK(1 to 10) · char codes (flag: control characters, quotation marks and < received written as <n>) · "
      u"time-out (number, ms; below 1 at most 60 s) · reference for the data · reference for the sender's address · "
      u"reference for the sender's port",
      u"what arrived into the data reference (empty after a time-out, which is no failure): one datagram on a UDP "
      u"slot, else the bytes until two reads in a row bring nothing, at most 16 MB; the sender's address and port "
      u"into their references when given",
      u"-701 \"Invalid socket number!\" 1.341; -706 \"Invalid socket or socket not connected!\" 1.342; -710 "
      u"\"Connection lost!\\r\\nThe connection was closed by the peer!\" 1.1431; -709 \"Connection lost!\\r\\n<why>\" "
      u"1.1432 to 1.1440 (a read error before any data)"}},
    {81, CloseSocketAction,
     {u"Close a socket",
      u"SOCK(1 to 10): the whole parameter",
      u"shuts the slot's socket down and closes it; the slot is free",
      u"-701 \"Invalid socket number!\" 1.335; -705 \"Error closing the socket connection!\" 1.336 (the slot was "
      u"free)"}},
    {108, ListenSocketAction,
     {u"Listen on a socket",
      u"SOCK(1 to 10) · local port (number) · type (number: 2 UDP, else TCP) · time-out (number, ms; 0 or less at "
      u"most 60 s) · reference for the client's address",
      u"UDP: the slot's socket bound to the port at once. TCP: waits for one client, the page going on answering (its "
      u"closing ends the wait as a time-out), and the slot takes the client's connection; the client's address into "
      u"the reference. An earlier socket of the slot is closed first, and a failure leaves the slot free",
      u"-701 \"Invalid socket number!\" 1.319; -702 \"Error creating the socket!\" 1.320 (TCP), 1.321 (UDP); -704 "
      u"\"Error configuring the socket!\" 1.322, 1.327 (the client's socket); -704 \"Error binding the socket!\" "
      u"1.323; -703 \"Error listening for the client socket!\" 1.324; -703 \"Timeout waiting for a new connection!\" "
      u"1.325; -703 \"Error accepting the client socket connection!\" 1.326"}},
};

}  // namespace

void RegisterSocketActions() { RegisterActionFamily(kSocketActions); }

}  // namespace wc
