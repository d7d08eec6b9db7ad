// The TLS channel of the transport-document submission; see ssl_client.h.
#include "security/ssl_client.h"

#include <arpa/inet.h>
#include <netdb.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <fstream>
#include <iterator>
#include <memory>

#include "comms/net/client_identity.h"
#include "foundation/code_pages.h"
#include "platform/clock.h"
#include "platform/device_fs.h"

namespace wc {

namespace {

constexpr const char16_t* kSubmitFailed = u"Erro ao sumbmeter documento!\r\nErro n\u00BA: ";
constexpr int kReadChunk = 16000;
// Once, when the first read delivers nothing.
constexpr std::uint32_t kSecondChanceMs = 1000;

Text Failure(const char16_t* numberAndText) { return Text(kSubmitFailed) + numberAndText; }

class Socket {
public:
    ~Socket() {
        if (fd_ >= 0) {
            ::shutdown(fd_, SHUT_WR);
            ::shutdown(fd_, SHUT_RD);
            ::close(fd_);
        }
    }
    bool Connect(const addrinfo& address, int timeoutMs) {
        fd_ = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
        if (fd_ < 0) return false;
        if (::connect(fd_, address.ai_addr, address.ai_addrlen) == 0) return true;
        if (errno != EINPROGRESS) return false;
        if (!Wait(POLLOUT, timeoutMs)) return false;
        int error = 0;
        socklen_t size = sizeof error;
        return ::getsockopt(fd_, SOL_SOCKET, SO_ERROR, &error, &size) == 0 && error == 0;
    }
    // Whether the socket became ready within the bound.
    bool Wait(short events, int timeoutMs) const {
        pollfd p{fd_, events, 0};
        int ready;
        do {
            ready = ::poll(&p, 1, timeoutMs);
        } while (ready < 0 && errno == EINTR);
        return ready > 0;
    }
    int Fd() const { return fd_; }

private:
    int fd_ = -1;
};

// One read: bytes (> 0), or 0 when the server closed, failed or stayed
// silent for the bound.
int ReadChunk(net::TlsSession& session, const Socket& socket, char* buffer, int timeoutMs) {
    for (;;) {
        bool wouldBlock = false;
        int got = session.Read(buffer, kReadChunk, wouldBlock);
        if (got >= 0) return got;
        if (!wouldBlock) return 0;
        if (!socket.Wait(session.WantsWrite() ? POLLOUT : POLLIN, timeoutMs)) return 0;
    }
}

bool WriteAll(net::TlsSession& session, const Socket& socket, const std::string& bytes, int timeoutMs) {
    std::size_t sent = 0;
    while (sent < bytes.size()) {
        bool wouldBlock = false;
        int put = session.Write(bytes.data() + sent, static_cast<int>(bytes.size() - sent), wouldBlock);
        if (put > 0) {
            sent += static_cast<std::size_t>(put);
        } else if (!wouldBlock || !socket.Wait(session.WantsWrite() ? POLLOUT : POLLIN, timeoutMs)) {
            return false;
        }
    }
    return true;
}

// Every occurrence of the scheme, in any letter case.
Text WithoutSchemes(Text url) {
    for (const char16_t* scheme : {u"https://", u"http://"}) {
        Text lower = url;
        lower.MakeLower();
        for (int at = lower.Find(scheme); at >= 0; at = lower.Find(scheme)) {
            int length = static_cast<int>(std::char_traits<char16_t>::length(scheme));
            url = url.Left(at) + url.Mid(at + length);
            lower = lower.Left(at) + lower.Mid(at + length);
        }
    }
    return url;
}

}  // namespace

SslClientTarget SslTargetOfUrl(const Text& serviceUrl) {
    Text rest = WithoutSchemes(serviceUrl);
    int slash = rest.Find(u'/');
    if (slash >= 0) rest = rest.Left(slash);
    SslClientTarget target;
    int colon = rest.Find(u':');
    if (colon < 0) {
        target.host = NarrowCopy(rest);
        return target;
    }
    target.host = NarrowCopy(rest.Left(colon));
    target.port = 0;
    for (int i = colon + 1; i < rest.GetLength() && rest[i] >= u'0' && rest[i] <= u'9' && target.port < 65536; ++i) {
        target.port = target.port * 10 + (rest[i] - u'0');
    }
    return target;
}

Text SslClientExchange(const Text& serviceUrl, const Text& request, const Text& certificatePath,
                       const Text& certificatePassword, Text& error, const SslClientSettings& settings) {
    std::ifstream file(ToHostPath(certificatePath), std::ios::binary);
    if (!file) {
        error = Failure(u"201\r\nError reading: ") + certificatePath;
        return Text();
    }
    std::string pkcs12((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    file.close();
    net::ClientIdentity identity;
    switch (identity.Read(pkcs12, TextToAnsiBuffer(certificatePassword, true))) {
        case net::IdentityStatus::kRead:
            break;
        case net::IdentityStatus::kUnreadable:
        case net::IdentityStatus::kNotPkcs12:
            error = Failure(u"202\r\nError reading: ") + certificatePath;
            return Text();
        case net::IdentityStatus::kNotOpened:
        case net::IdentityStatus::kNoCertificate:
            error = Failure(u"203\r\nError reading: ") + certificatePath;
            return Text();
    }

    const SslClientTarget target = SslTargetOfUrl(serviceUrl);
    addrinfo hints{};
    hints.ai_family = AF_INET;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* found = nullptr;
    if (::getaddrinfo(target.host.c_str(), nullptr, &hints, &found) != 0) {
        error = Failure(u"208 - Error finding server by address!");
        return Text();
    }
    std::unique_ptr<addrinfo, decltype(&::freeaddrinfo)> addresses(found, ::freeaddrinfo);
    if (!found || !found->ai_addr) {
        error = Failure(u"213 - Error finding server by address!");
        return Text();
    }
    reinterpret_cast<sockaddr_in*>(found->ai_addr)->sin_port = htons(static_cast<std::uint16_t>(target.port));

    Socket socket;
    if (!socket.Connect(*found, settings.connectTimeoutMs)) {
        error = Failure(u"209 - Error connecting to server!");
        return Text();
    }
    net::TlsSession session;
    session.UseClientIdentity(&identity);
    Text reason;
    if (!session.Handshake(socket.Fd(), target.host, settings.trust, settings.connectTimeoutMs, reason)) {
        switch (session.LastFailure()) {
            case net::TlsSession::Failure::kCertificateRefused:
                error = Failure(u"206 - Error adding certificate to context!");
                break;
            case net::TlsSession::Failure::kKeyRefused:
                error = Failure(u"207 - Error adding certificate key to context!");
                break;
            case net::TlsSession::Failure::kSetUp:
                error = Failure(u"210 - Error creating ssl socket!");
                break;
            default:
                error = Failure(u"211 - Error connecting ssl socket!") + reason;
                break;
        }
        return Text();
    }
    if (!WriteAll(session, socket, ToUtf8(request), settings.readTimeoutMs)) {
        error = Failure(u"212 - Error sending request to server!");
        return Text();
    }

    std::string answer;
    std::string chunk(kReadChunk, '\0');
    int got = ReadChunk(session, socket, chunk.data(), settings.readTimeoutMs);
    if (got <= 0) {
        GetClock().Sleep(kSecondChanceMs);
        got = ReadChunk(session, socket, chunk.data(), settings.readTimeoutMs);
    }
    while (got > 0) {
        answer.append(chunk.data(), static_cast<std::size_t>(got));
        if (answer.size() > settings.answerLimit) {
            session.Shutdown();
            error = Failure(u"214 - The server's answer is too large!");
            return Text();
        }
        got = ReadChunk(session, socket, chunk.data(), settings.readTimeoutMs);
    }
    session.Shutdown();
    return FromUtf8(answer.data(), static_cast<int>(answer.size()));
}

}  // namespace wc
