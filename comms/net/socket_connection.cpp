// One TCP connection of the network clients; see socket_connection.h.
#include "comms/net/socket_connection.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <algorithm>
#include <chrono>
#include <cstring>

#include "comms/net/socket_errors.h"
#include "foundation/code_pages.h"
#include "foundation/system_services.h"

namespace wc::net {

namespace {

void SetNonBlocking(int fd) { ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) | O_NONBLOCK); }

}  // namespace

bool ResolveIpv4(const Text& host, std::uint32_t& networkOrderAddress) {
    std::string name = NarrowCopy(host);
    in_addr dotted{};
    if (::inet_pton(AF_INET, name.c_str(), &dotted) == 1) {
        networkOrderAddress = dotted.s_addr;
        return true;
    }
    addrinfo hints{};
    hints.ai_family = AF_INET;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* found = nullptr;
    if (name.empty() || ::getaddrinfo(name.c_str(), nullptr, &hints, &found) != 0 || !found) return false;
    networkOrderAddress = reinterpret_cast<sockaddr_in*>(found->ai_addr)->sin_addr.s_addr;
    ::freeaddrinfo(found);
    return true;
}

SocketConnection::~SocketConnection() { CloseSocket(false); }

void SocketConnection::CloseSocket(bool bothDirections) {
    if (socket_ < 0) return;
    if (tls_) tls_->Close(socket_, tlsCloseLimitMs_);
    tls_.reset();
    ::shutdown(socket_, bothDirections ? SHUT_RDWR : SHUT_WR);
    ::close(socket_);
    socket_ = -1;
}

bool SocketConnection::Connect(const Text& host, std::uint16_t port, bool keepNonBlocking, int timeoutMs,
                               bool handshakeNow, bool secure) {
    connected_ = false;
    CloseSocket(false);
    keepNonBlocking_ = keepNonBlocking;
    secure_ = secure || handshakeNow;
    host_ = NarrowCopy(host);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    if (!ResolveIpv4(host, address.sin_addr.s_addr)) {
        lastErrorText_ = u"Error resolving " + host + u"!";
        return false;
    }
    socket_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, IPPROTO_TCP);
    if (socket_ < 0) {
        lastErrorText_ = SocketFailureText(u"Error creating socket!", WinsockCode(errno), SocketStep::Create);
        return false;
    }
    int result;
    if (timeoutMs == 0) {
        result = ::connect(socket_, reinterpret_cast<sockaddr*>(&address), sizeof address);
    } else {
        int attempts = timeoutMs > 0 ? (timeoutMs + 999) / 1000 : 0;
        errno = ETIMEDOUT;
        result = attempts > 0 ? ConnectWithTimeout(socket_, reinterpret_cast<sockaddr*>(&address), sizeof address,
                                                   true, attempts)
                              : -1;
    }
    if (result != 0) {
        // A timed connect that used up its rounds leaves "in progress".
        int code = errno == EINPROGRESS ? ETIMEDOUT : errno;
        CloseSocket(true);
        lastErrorText_ = SocketFailureText(u"Error connecting socket!", WinsockCode(code), SocketStep::Connect);
        return false;
    }
    SetNonBlocking(socket_);
    connected_ = true;
    return handshakeNow ? PerformHandshake() : true;
}

bool SocketConnection::PerformHandshake() {
    if (socket_ < 0) {
        lastErrorText_ = SocketFailureText(u"Error creating socket!", 10038, SocketStep::Control);
        return false;
    }
    auto session = std::make_unique<TlsSession>();
    if (resumeFrom_) session->ResumeFrom(resumeFrom_->tls_.get());
    Text failure;
    if (!session->Handshake(socket_, tlsName_.empty() ? host_ : tlsName_, trust_, handshakeLimitMs_, failure)) {
        lastErrorText_ = u"Error creating socket!" + failure;
        return false;
    }
    tls_ = std::move(session);
    return true;
}

bool SocketConnection::WaitReady(bool forWrite, int timeoutMs) {
    if (!forWrite && tls_ && tls_->HasBufferedBytes()) return true;
    pollfd p{socket_, static_cast<short>(forWrite ? POLLOUT : POLLIN), 0};
    for (;;) {
        int ready = ::poll(&p, 1, timeoutMs);
        if (ready > 0) return true;
        if (ready == 0 || errno != EINTR) return false;
    }
}

int SocketConnection::ReadOnce(char* buffer, int size, bool& wouldBlock) {
    wouldBlock = false;
    if (socket_ < 0) return -1;
    if (tls_) return tls_->Read(buffer, size, wouldBlock);
    ssize_t got = ::recv(socket_, buffer, static_cast<std::size_t>(size), 0);
    if (got >= 0) return static_cast<int>(got);
    wouldBlock = errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR;
    return -1;
}

int SocketConnection::WriteOnce(const char* data, int size, bool& wouldBlock) {
    wouldBlock = false;
    if (socket_ < 0) return -1;
    if (tls_) return tls_->Write(data, size, wouldBlock);
    ssize_t put = ::send(socket_, data, static_cast<std::size_t>(size), MSG_NOSIGNAL);
    if (put >= 0) return static_cast<int>(put);
    wouldBlock = errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR;
    return -1;
}

bool SocketConnection::Send(const char* bytes, int length) {
    int sent = 0;
    while (sent < length) {
        bool wouldBlock = false;
        int put = WriteOnce(bytes + sent, length - sent, wouldBlock);
        if (put > 0) {
            sent += put;
            continue;
        }
        int code = wouldBlock ? 0 : WinsockCode(errno);
        if (wouldBlock) {
            bool forWrite = !tls_ || tls_->WantsWrite();
            if (WaitReady(forWrite, sendLimitMs_)) continue;
            code = 10060;
        }
        lastErrorText_ = u"Error writing to the socket!\r\nSocket error code: " + Text::FromAscii(std::to_string(code));
        return false;
    }
    return true;
}

int SocketConnection::ReceiveSome(char* buffer, int size, int wait) {
    constexpr int kMaxRetries = 1010;
    for (int retry = 0;; ++retry) {
        bool wouldBlock = false;
        int got = ReadOnce(buffer, size, wouldBlock);
        if (got >= 0) return got;
        if (!wouldBlock || retry >= kMaxRetries) return -1;
        int pause = retry < 10 ? 1 : (wait > 0 ? wait : 1000);
        bool forWrite = tls_ && tls_->WantsWrite();
        WaitReady(forWrite, pause);
    }
}

bool SocketConnection::Receive(char* buffer, int capacity, int* received, bool returnOnAnyData, int retryWaitMs) {
    int first = ReceiveSome(buffer, capacity, retryWaitMs);
    if (first == 0) {
        if (received) *received = 0;
        return true;
    }
    int total = first > 0 ? first : 0;
    if (returnOnAnyData && total > 0) {
        if (received) *received = total;
        return true;
    }
    while (total < capacity) {
        int got = ReceiveSome(buffer + total, capacity - total, retryWaitMs);
        if (got <= 0) break;
        total += got;
        if (returnOnAnyData) break;
    }
    if (total == capacity || (returnOnAnyData && total > 0)) {
        if (received) *received = total;
        return true;
    }
    return false;
}

bool SocketConnection::Close(int lingerMs) {
    connected_ = false;
    if (socket_ < 0) return true;
    if (lingerMs > 0) {
        linger value{1, (lingerMs + 999) / 1000};
        ::setsockopt(socket_, SOL_SOCKET, SO_LINGER, &value, sizeof value);
    }
    CloseSocket(false);
    return true;
}

int SocketConnection::ReadWithin(char* buffer, int size, int timeoutMs) {
    auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    for (;;) {
        bool wouldBlock = false;
        int got = ReadOnce(buffer, size, wouldBlock);
        if (got >= 0) return got;
        if (!wouldBlock) return -1;
        auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0) return -1;
        if (!WaitReady(tls_ && tls_->WantsWrite(), static_cast<int>(left.count()))) return -1;
    }
}

bool SocketConnection::ReadLine(std::string& inbox, std::string& line, int timeoutMs, std::size_t lineLimit) {
    auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    for (;;) {
        std::size_t lf = inbox.find('\n');
        if (lf != std::string::npos || inbox.size() >= lineLimit) {
            std::size_t take = lf != std::string::npos ? lf : lineLimit;
            line = inbox.substr(0, take);
            inbox.erase(0, lf != std::string::npos ? lf + 1 : take);
            if (!line.empty() && line.back() == '\r') line.pop_back();
            return true;
        }
        auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        char buffer[16 * 1024];
        int room = static_cast<int>(std::min<std::size_t>(sizeof buffer, lineLimit - inbox.size()));
        int got = left.count() > 0 ? ReadWithin(buffer, room, static_cast<int>(left.count())) : -1;
        if (got <= 0) {
            line = inbox;
            inbox.clear();
            return false;
        }
        inbox.append(buffer, static_cast<std::size_t>(got));
    }
}

void SocketConnection::DropPendingInput() {
    char buffer[1024];
    for (int i = 0; i < 1024 && HasPendingInput(); ++i) {
        if (ReadWithin(buffer, sizeof buffer, 0) <= 0) break;
    }
}

std::string SocketConnection::NarrowName(const Text& name) { return NarrowCopy(name); }

Text SocketConnection::PeerAddress() const {
    sockaddr_in address{};
    socklen_t size = sizeof address;
    if (socket_ < 0 || ::getpeername(socket_, reinterpret_cast<sockaddr*>(&address), &size) != 0 ||
        address.sin_family != AF_INET) {
        return Text();
    }
    char dotted[INET_ADDRSTRLEN] = {};
    ::inet_ntop(AF_INET, &address.sin_addr, dotted, sizeof dotted);
    return Text::FromAscii(dotted);
}

bool SocketConnection::HasPendingInput() {
    if (socket_ < 0) return false;
    return WaitReady(false, 0);
}

}  // namespace wc::net
