// One TCP connection of the network clients (the mail clients hold one each;
// a file-transfer client holds one per channel): a connect with an optional
// time-out, TLS after the connect (at once or when the caller asks for the
// handshake, as STARTTLS needs), sends and receives with bounded waits, and a
// readable English text for the last failure, kept until the next one.
//
// The socket itself always stays non-blocking; "blocking" use is a wait
// with poll, so every wait here has a limit. Received bytes pass through the
// TLS session once it runs.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "comms/net/tls_session.h"
#include "platform/text.h"

namespace wc::net {

class SocketConnection {
public:
    SocketConnection() = default;
    virtual ~SocketConnection();
    SocketConnection(const SocketConnection&) = delete;
    SocketConnection& operator=(const SocketConnection&) = delete;

    // Opens a new connection (closing an open one first). timeoutMs 0 waits
    // as the system's connect does; otherwise ceil(timeoutMs / 1000) rounds
    // of at most about 1.1 s. With secure the connection is to run TLS; with
    // handshakeNow the handshake follows at once and decides the result.
    bool Connect(const Text& host, std::uint16_t port, bool keepNonBlocking, int timeoutMs, bool handshakeNow,
                 bool secure);
    // The TLS handshake on the open connection, with the server's certificate
    // checked as the trust settings say. A failure leaves the socket open.
    bool PerformHandshake();
    // Every byte, each wait for room bounded by the send limit.
    bool Send(const char* bytes, int length);
    // Reads into the buffer: with returnOnAnyData up to the first bytes,
    // otherwise until the buffer is full. A peer that closed before sending
    // anything gives true with 0 bytes.
    bool Receive(char* buffer, int capacity, int* received, bool returnOnAnyData, int retryWaitMs);
    // Shuts the send direction down and closes; lingerMs > 0 sets a linger
    // time of whole seconds first. A TLS connection is closed soundly before
    // (CloseTlsSoundly: its closing alert, then the peer's awaited a few
    // seconds at most). Always true.
    bool Close(int lingerMs);

    bool Connected() const { return connected_; }
    bool IsOpen() const { return socket_ >= 0; }
    bool IsSecure() const { return tls_ != nullptr; }
    Text GetLastErrorText() const { return lastErrorText_; }
    void SetLastErrorText(const Text& text) { lastErrorText_ = text; }

    void SetTlsTrust(const TlsTrust& trust) { trust_ = trust; }
    // The name the server's certificate is checked against (and sent as the
    // server name) instead of the host connected to: a second connection to
    // the address of a first one still checks the first one's name.
    void SetTlsServerName(const Text& name) { tlsName_ = NarrowName(name); }
    // The connection whose TLS session the handshake offers to resume (it
    // must outlive this one's handshake); null offers none.
    void ResumeTlsSessionOf(const SocketConnection* other) { resumeFrom_ = other; }
    // The dotted IPv4 address of the connected peer; "" when not connected.
    Text PeerAddress() const;
    // The bound of each wait for room to send (30 s unless set).
    void SetSendLimitMs(int ms) { sendLimitMs_ = ms; }
    // The bound of the whole TLS handshake (30 s unless set).
    void SetHandshakeLimitMs(int ms) { handshakeLimitMs_ = ms; }
    // The bound of the sound TLS close (kTlsCloseLimitMs unless set).
    void SetTlsCloseLimitMs(int ms) { tlsCloseLimitMs_ = ms; }

    // Waits at most timeoutMs for input (0: only looks), then reads once:
    // the count, 0 when the peer closed, -1 on time-out or failure.
    int ReadWithin(char* buffer, int size, int timeoutMs);
    // Whether bytes can be read at once.
    bool HasPendingInput();
    // The next line (without its LF, and without the CR before it when
    // there is one) from inbox, reading more into it as needed, each line
    // within timeoutMs. A line that reaches lineLimit bytes without an LF
    // is taken as it is. False when no whole line came (line then holds what
    // did, and inbox is emptied).
    bool ReadLine(std::string& inbox, std::string& line, int timeoutMs, std::size_t lineLimit);
    // Reads and drops whatever has arrived (a bounded amount).
    void DropPendingInput();

protected:
    // One receive with the retry schedule of the connection: 1 ms before
    // each of the first ten retries, then `wait` ms (1000 when 0), at most
    // 1010 retries. The count, 0 when the peer closed, -1 on failure.
    int ReceiveSome(char* buffer, int size, int wait);

private:
    static std::string NarrowName(const Text& name);
    void CloseSocket(bool bothDirections);
    // One read or write through TLS when it runs: the count, 0 closed, -1
    // with wouldBlock set when the socket is not ready.
    int ReadOnce(char* buffer, int size, bool& wouldBlock);
    int WriteOnce(const char* data, int size, bool& wouldBlock);
    bool WaitReady(bool forWrite, int timeoutMs);

    int socket_ = -1;
    bool connected_ = false;
    bool keepNonBlocking_ = false;
    bool secure_ = false;
    std::string host_;
    std::string tlsName_;
    Text lastErrorText_;
    TlsTrust trust_;
    int sendLimitMs_ = 30000;
    int handshakeLimitMs_ = 30000;
    int tlsCloseLimitMs_ = kTlsCloseLimitMs;
    std::unique_ptr<TlsSession> tls_;
    const SocketConnection* resumeFrom_ = nullptr;
};

// The connection's IPv4 address of a host: a dotted address as written,
// else the first address of its name. False when there is none.
bool ResolveIpv4(const Text& host, std::uint32_t& networkOrderAddress);

}  // namespace wc::net
