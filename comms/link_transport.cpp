// Serial ports, TCP and Bluetooth sockets for the server link; see
// link_transport.h.
#include "comms/link_transport.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>

#include "foundation/hex_texts.h"
#include "foundation/system_services.h"
#include "platform/device_fs.h"

namespace wc::link {

namespace {

// Profile codes 1 to 9 index this table through BaudRateFromCode, so code 4 gives 9600; code 5
// gives 14400, which SpeedFor cannot map, so the port then keeps the driver's rate.
constexpr int kBaudRates[] = {1200, 2400, 4800, 9600, 14400, 19200, 38400, 57600, 115200};

// termios has no 14400, 56000, 128000 or 256000; those rates keep what the
// driver reports.
bool SpeedFor(int baudRate, speed_t& speed) {
    // On false, speed is left untouched and the caller skips both cfset calls.
    switch (baudRate) {
        case 110: speed = B110; return true;
        case 300: speed = B300; return true;
        case 600: speed = B600; return true;
        case 1200: speed = B1200; return true;
        case 2400: speed = B2400; return true;
        case 4800: speed = B4800; return true;
        case 9600: speed = B9600; return true;
        case 19200: speed = B19200; return true;
        case 38400: speed = B38400; return true;
        case 57600: speed = B57600; return true;
        case 115200: speed = B115200; return true;
        default: return false;
    }
}

}  // namespace

void ApplySerialSettings(termios& tio, const SerialSettings& settings) {
    // INPCK is cleared with the input translations here and set again below only for even or odd
    // parity, so every other parity text means no parity checking.
    tio.c_iflag &= ~(IGNBRK | BRKINT | PARMRK | ISTRIP | INLCR | IGNCR | ICRNL | IXON | IXOFF |
                     IXANY | INPCK);
    tio.c_oflag &= ~OPOST;
    tio.c_lflag &= ~(ECHO | ECHONL | ICANON | ISIG | IEXTEN);
    // CLOCAL makes reads and writes ignore the modem control lines and CREAD turns the receiver
    // on; clearing CRTSCTS drops hardware flow control.
    tio.c_cflag |= CREAD | CLOCAL;
    tio.c_cflag &= ~CRTSCTS;
    // The comparison is exact, so "even" in lower case falls to the last branch and turns parity
    // off.
    if (settings.parity == u"EVEN") {
        tio.c_cflag |= PARENB;
        tio.c_cflag &= ~PARODD;
        tio.c_iflag |= INPCK;
    } else if (settings.parity == u"ODD") {
        tio.c_cflag |= PARENB | PARODD;
        tio.c_iflag |= INPCK;
    } else {
        tio.c_cflag &= ~(PARENB | PARODD);
    }
    // Any other count leaves CSIZE as the driver reported it.
    if (settings.dataBits == 7 || settings.dataBits == 8) {
        tio.c_cflag &= ~CSIZE;
        tio.c_cflag |= settings.dataBits == 7 ? CS7 : CS8;
    }
    // A value other than 1 or 2 keeps the driver's stop bits.
    if (settings.stopBits == 1) tio.c_cflag &= ~CSTOPB;
    if (settings.stopBits == 2) tio.c_cflag |= CSTOPB;
    speed_t speed;
    if (SpeedFor(settings.baudRate, speed)) {
        cfsetispeed(&tio, speed);
        cfsetospeed(&tio, speed);
    }
    // Reads are timed by poll, never by the driver.
    tio.c_cc[VMIN] = 0;
    // With both at 0 a read returns at once with 0 when nothing has arrived, which ReadSome treats
    // as "wait in poll and try again".
    tio.c_cc[VTIME] = 0;
}

namespace {

using SteadyClock = std::chrono::steady_clock;

// Milliseconds are truncated and anything at or past the deadline is 0, so 0.9 ms left already
// counts as a time-out in ReadSome.
int RemainingMs(SteadyClock::time_point deadline) {
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - SteadyClock::now());
    return left.count() > 0 ? static_cast<int>(left.count()) : 0;
}

}  // namespace

// 3 gives "COM3:", 12 gives "\$device\COM12"; 0 and negative numbers also take the second form.
Text ComPortName(int number) {
    if (number >= 1 && number <= 9) return u"COM" + IntText(number) + u":";
    return u"\\$device\\COM" + IntText(number);
}

// Codes outside 1 to 9 give 0, which ApplySerialSettings treats as "keep the current rate".
int BaudRateFromCode(int code) {
    return code >= 1 && code <= 9 ? kBaudRates[code - 1] : 0;
}

int DataBitsFromCode(int code) {
    if (code == 1) return 7;
    if (code == 2) return 8;
    return 0;
}

// O_NONBLOCK keeps the open from waiting on the line; fd is set before any check, so on
// NotConfigured the caller owns an open descriptor.
PortOpenStatus OpenSerialPort(const Text& devicePath, const SerialSettings& settings, int& fd) {
    fd = ::open(ToHostPath(devicePath).c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return PortOpenStatus::NotOpened;
    // Not shared: a second opener is refused while the link holds the port.
    ::ioctl(fd, TIOCEXCL);
    termios tio{};
    // Returning here leaves fd open for the caller to close.
    if (::tcgetattr(fd, &tio) != 0) return PortOpenStatus::NotConfigured;
    ApplySerialSettings(tio, settings);
    if (::tcsetattr(fd, TCSANOW, &tio) != 0) return PortOpenStatus::NotConfigured;
    // The result of raising DTR and RTS is not checked, so the port counts as opened either way.
    int lines = TIOCM_DTR | TIOCM_RTS;
    ::ioctl(fd, TIOCMBIS, &lines);  // a pseudo-terminal has no lines to raise
    return PortOpenStatus::Opened;
}

// The previous descriptor and any buffered socket bytes are dropped first; the new one is forced
// non-blocking because ReadSome and WriteAll rely on EAGAIN followed by poll.
void LinkStream::Adopt(int fd, bool isSocket) {
    Close();
    fd_ = fd;
    isSocket_ = isSocket;
    if (fd_ >= 0) ::fcntl(fd_, F_SETFL, ::fcntl(fd_, F_GETFL) | O_NONBLOCK);
}

void LinkStream::Close() {
    // The buffered bytes are cleared even when no descriptor is open, so a later Adopt never
    // serves data from an earlier connection.
    inbox_.clear();
    inboxStart_ = 0;
    if (fd_ < 0) return;
    if (isSocket_) {
        ::shutdown(fd_, SHUT_WR);
        ::shutdown(fd_, SHUT_RD);
    }
    ::close(fd_);
    fd_ = -1;
}

// Buffered socket bytes are served first without touching the descriptor. Example: n is 5 and recv
// gets 100 bytes; 5 are returned, inbox_ keeps all 100 with inboxStart_ at 5, and a next call
// asking for 10 gets bytes 5 to 14 with no system call.
std::size_t LinkStream::ReadSome(char* buffer, std::size_t n, int timeoutMs) {
    readFailure_ = ReadFailure::None;
    // A request for 0 bytes is reported as an error, not as a time-out.
    if (fd_ < 0 || n == 0) return FailRead(ReadFailure::Error);
    if (inboxStart_ < inbox_.size()) {
        std::size_t take = std::min(n, inbox_.size() - inboxStart_);
        std::memcpy(buffer, inbox_.data() + inboxStart_, take);
        inboxStart_ += take;
        return take;
    }
    constexpr std::size_t kInboxSize = 64 * 1024;
    // The deadline is fixed once, so poll wake-ups and EINTR do not stretch the total wait beyond
    // timeoutMs.
    auto deadline = SteadyClock::now() + std::chrono::milliseconds(timeoutMs);
    for (;;) {
        ssize_t got;
        // Requests of 64 KiB or more read straight into the caller's buffer, as do serial reads.
        if (isSocket_ && n < kInboxSize) {
            inbox_.resize(kInboxSize);
            got = ::recv(fd_, inbox_.data(), kInboxSize, 0);
            if (got > 0) {
                std::size_t take = std::min(n, static_cast<std::size_t>(got));
                std::memcpy(buffer, inbox_.data(), take);
                inbox_.resize(static_cast<std::size_t>(got));
                inboxStart_ = take;
                return take;
            }
            // After a failed or empty receive the buffer is emptied so stale bytes are never
            // served.
            inbox_.clear();
            inboxStart_ = 0;
        } else {
            got = isSocket_ ? ::recv(fd_, buffer, n, 0) : ::read(fd_, buffer, n);
        }
        if (got > 0) return static_cast<std::size_t>(got);
        // A socket that reads 0 was closed by the peer; a serial port in raw
        // mode reads 0 when nothing has arrived yet.
        if (got == 0 && isSocket_) return FailRead(ReadFailure::Closed);
        // EINTR, EAGAIN and EWOULDBLOCK count as "nothing yet" and fall through to the wait.
        if (got < 0 && errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR) return FailRead(ReadFailure::Error);
        // The cancel check runs before each wait, so a cancel is seen within kCancelCheckMs.
        if (cancelCheck_ && cancelCheck_()) return FailRead(ReadFailure::Cancelled);
        int remaining = RemainingMs(deadline);
        if (remaining <= 0) return FailRead(ReadFailure::TimedOut);
        pollfd p{fd_, POLLIN, 0};
        // With a cancel check, 1000 ms left polls for 200 ms, loops back to read and asks the
        // check again.
        int ready = ::poll(&p, 1, cancelCheck_ ? std::min(remaining, kCancelCheckMs) : remaining);
        // Without a cancel check a poll time-out is final; with one, a 0 return loops and
        // RemainingMs decides.
        if (ready == 0 && !cancelCheck_) return FailRead(ReadFailure::TimedOut);
        if (ready < 0 && errno != EINTR) return FailRead(ReadFailure::Error);
        // Readiness without POLLIN means only POLLHUP or POLLERR was reported.
        if (ready > 0 && !(p.revents & POLLIN)) return FailRead(ReadFailure::Closed);  // hung up
    }
}

// Each piece gets the whole timeoutMs anew, so the total wait can exceed it; on failure the bytes
// read so far stay in buffer and LastReadFailure gives the reason.
bool LinkStream::ReadExact(char* buffer, std::size_t n, int timeoutMs) {
    std::size_t have = 0;
    while (have < n) {
        std::size_t got = ReadSome(buffer + have, n - have, timeoutMs);
        if (got == 0) return false;
        have += got;
    }
    return true;
}

bool LinkStream::WriteAll(const char* data, std::size_t n, int timeoutMs) {
    if (fd_ < 0) return false;
    std::size_t done = 0;
    while (done < n) {
        // MSG_NOSIGNAL makes a send to a closed peer fail with an error instead of raising
        // SIGPIPE.
        ssize_t put = isSocket_ ? ::send(fd_, data + done, n - done, MSG_NOSIGNAL)
                                : ::write(fd_, data + done, n - done);
        if (put > 0) {
            done += static_cast<std::size_t>(put);
            continue;
        }
        if (put < 0 && errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR) return false;
        pollfd p{fd_, POLLOUT, 0};
        // A poll time-out or error ends the write; bytes already sent stay sent.
        if (::poll(&p, 1, timeoutMs) <= 0) return false;
    }
    return true;
}

// The colons are dropped and the remaining text is read as hex, so "01:02" becomes 0x0102.
std::uint64_t BluetoothAddressFromText(const Text& server) {
    Text digits = server;
    digits.Remove(u':');
    return HexTextToInt64(digits);
}

bool ParseDottedAddress(const Text& server, std::uint8_t address[4]) {
    int part = 0;
    int value = 0;
    int digits = 0;
    // The loop runs one step past the end with a virtual "." so the last part is stored like the
    // others.
    for (int i = 0; i <= server.GetLength(); ++i) {
        char16_t unit = i < server.GetLength() ? server[i] : u'.';
        if (unit == u'.') {
            // "1..2" fails on the empty part; "1.2.3.4.5" fails on the fifth, before it could be
            // written past address[3].
            if (digits == 0 || part == 4) return false;
            address[part++] = static_cast<std::uint8_t>(value);
            value = 0;
            digits = 0;
        } else if (unit >= u'0' && unit <= u'9') {
            value = value * 10 + (unit - u'0');
            // "0001" fails on the fourth digit and "256" on its value; "010" is read as decimal
            // 10.
            if (++digits > 3 || value > 255) return false;
        } else {
            return false;
        }
    }
    return part == 4;
}

TcpConnection OpenTcpConnection(const Text& server, int port, int tries, int cancelFd) {
    TcpConnection result;
    int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) {
        result.failure = TcpFailure::NoSocket;
        result.error = errno;
        return result;
    }
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<std::uint16_t>(port));
    std::uint8_t dotted[4];
    // Dotted text skips name lookup entirely.
    if (ParseDottedAddress(server, dotted)) {
        std::memcpy(&address.sin_addr, dotted, 4);
    } else {
        addrinfo hints{};
        // Only IPv4 results are asked for, and the first one found is used.
        hints.ai_family = AF_INET;
        hints.ai_socktype = SOCK_STREAM;
        addrinfo* found = nullptr;
        std::string host = server.ToUtf8();
        // A failed lookup leaves error at 0, which TcpFailureCause reports by its kind anyway.
        if (::getaddrinfo(host.c_str(), nullptr, &hints, &found) != 0 || !found) {
            ::close(fd);
            result.failure = TcpFailure::NoHost;
            return result;
        }
        // The address is copied out before freeaddrinfo releases the list it points into.
        address.sin_addr = reinterpret_cast<sockaddr_in*>(found->ai_addr)->sin_addr;
        ::freeaddrinfo(found);
    }
    // A time-out of 0 still gets one round to connect.
    if (ConnectWithTimeout(fd, reinterpret_cast<sockaddr*>(&address), sizeof address, true,
                           tries > 0 ? tries : 1, cancelFd) != 0) {
        result.failure = TcpFailure::NotConnected;
        // errno is read here, before shutdown and close can overwrite it.
        result.error = errno;
        ::shutdown(fd, SHUT_RDWR);
        ::close(fd);
        return result;
    }
    result.fd = fd;
    return result;
}

Text TcpFailureCause(const TcpConnection& connection) {
    // Only NotConnected goes on to the errno switch; the other kinds have fixed texts.
    switch (connection.failure) {
        case TcpFailure::None: return Text();
        case TcpFailure::NoSocket: return u"no socket";
        case TcpFailure::NoHost: return u"host not found";
        case TcpFailure::NotConnected: break;
    }
    switch (connection.error) {
        case ECONNREFUSED: return u"connection refused";
        // A connect still in progress when its rounds ran out.
        case 0:
        case EINPROGRESS:
        case EALREADY:
        case ETIMEDOUT: return u"timed out";
        case ECANCELED: return u"cancelled";
        case ENETUNREACH: return u"network unreachable";
        case EHOSTUNREACH: return u"host unreachable";
        // Any other errno is reported with the C library's own message.
        default: return Text::FromUtf8(std::strerror(connection.error));
    }
}

Text TcpFailureText(const TcpConnection& connection) {
    constexpr const char16_t* kFailureTexts[] = {u"", u"Unable to create socket!", u"Unable to find host by address!",
                                                 u"Unable to connect to host!"};
    // The array is indexed by the enum's value, so its order must stay None, NoSocket, NoHost,
    // NotConnected.
    return kFailureTexts[static_cast<int>(connection.failure)];
}

// No cancel descriptor is passed, and failure is left unchanged on success.
int ConnectTcp(const Text& server, int port, int tries, Text& failure) {
    TcpConnection connection = OpenTcpConnection(server, port, tries);
    if (connection.fd < 0) failure = TcpFailureText(connection);
    return connection.fd;
}

}  // namespace wc::link
