// TLS on a connected socket, through OpenSSL, for the network clients
// (socket connections, SMTP, POP3). The server's certificate is checked by
// default: its chain against the system's trusted certificates (or a CA
// file the settings name) and its name against the host the client
// connected to, which also goes out as the server name (SNI). The settings
// may turn the check off explicitly; nothing else does.
//
// A client certificate given before the handshake goes to a server that asks
// for one. A session may offer to resume the TLS session of another one
// already running to the same server (the data connections of a file
// transfer resume the control connection's, which servers may require).
//
// A session ends with both closing alerts (CloseTlsSoundly), which the SSL
// client of the document submission, bound to OpenSSL its own way, shares.
//
// The socket stays non-blocking underneath: every read, write and the
// handshake report "would block" instead of waiting, and the callers wait
// with poll and their own bounds.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "platform/text.h"

typedef struct ssl_st SSL;
typedef struct ssl_ctx_st SSL_CTX;

namespace wc::net {

class ClientIdentity;
struct TlsApi;

struct TlsTrust {
    bool verifyPeer = true;
    std::string caFile;   // host path; "" = the system's store
};

// The trust settings of the terminal: WClient.ini in the program folder,
// section [TLS]: VerifyCertificate=0 turns the check off, CaFile=<device
// path> names the certificates to trust instead of the system's.
TlsTrust ReadTlsTrust(const Text& programFolder);

class TlsSession {
public:
    TlsSession() = default;
    ~TlsSession();
    TlsSession(const TlsSession&) = delete;
    TlsSession& operator=(const TlsSession&) = delete;

    // The certificate and key to present when the server asks; kept by the
    // caller until the handshake is over.
    void UseClientIdentity(const ClientIdentity* identity) { identity_ = identity; }
    // The session whose TLS session the handshake offers to resume; kept by
    // the caller until the handshake is over.
    void ResumeFrom(const TlsSession* other) { resumeFrom_ = other; }

    // Which step of the last handshake failed.
    enum class Failure { kNone, kSetUp, kCertificateRefused, kKeyRefused, kHandshake };
    Failure LastFailure() const { return lastFailure_; }

    // The client handshake over the connected socket, waiting at most
    // timeoutMs in all. On failure, a readable reason (a certificate that was
    // not accepted says why).
    bool Handshake(int fd, const std::string& host, const TlsTrust& trust, int timeoutMs, Text& failure);

    // Bytes moved (> 0); 0 when the peer closed; -1 on failure or, with
    // wouldBlock set, when the socket must become ready first.
    int Read(char* buffer, int size, bool& wouldBlock);
    int Write(const char* data, int size, bool& wouldBlock);
    // Decrypted bytes waiting in the session, which poll cannot see.
    bool HasBufferedBytes() const;
    // The sound close of the session over its socket (CloseTlsSoundly);
    // the socket itself stays open for the caller to close.
    void Close(int fd, int limitMs);
    // Whether the last would-block asked for writability instead of input.
    bool WantsWrite() const { return wantsWrite_; }

private:
    // libssl, bound by the first handshake.
    const TlsApi* tls_ = nullptr;
    SSL_CTX* context_ = nullptr;
    SSL* ssl_ = nullptr;
    bool wantsWrite_ = false;
    const ClientIdentity* identity_ = nullptr;
    const TlsSession* resumeFrom_ = nullptr;
    Failure lastFailure_ = Failure::kNone;
};

// How long a close waits for the peer's closing alert.
inline constexpr int kTlsCloseLimitMs = 5000;

// The calls of one TLS connection that closing it needs: SSL_shutdown,
// SSL_read and SSL_get_error over it, however the library is bound.
struct TlsCloseCalls {
    std::function<int()> shutdown;
    std::function<int(char*, int)> read;
    std::function<int(int)> errorOf;
};

// Closes a TLS connection so that the peer loses nothing: the closing alert
// goes out, then whatever the peer still sends (TLS 1.3 session tickets,
// the rest of a transfer, its own closing alert) is read and dropped until
// its closing alert or the end of the stream, at most limitMs in all. A
// socket closed with unread input is reset by the kernel, and the reset
// makes the peer drop what it had not read yet: the tail of an upload. The
// socket (non-blocking) stays open for the caller.
void CloseTlsSoundly(const TlsCloseCalls& calls, int fd, int limitMs = kTlsCloseLimitMs);

// What a failed client handshake showed: the step's SSL_get_error, the
// certificate check's result with its text, and the library's last error
// (ERR_peek_last_error) with its text.
struct TlsHandshakeFacts {
    int sslError = 0;
    long verifyResult = 0;
    std::string verifyText;
    unsigned long lastError = 0;
    std::string lastErrorText;
};

// The reason line of a failed handshake ("\r\n..." + "!"): a certificate
// that was not accepted says why, a peer that closed the connection during
// the handshake or a handshake still waiting for the peer says so, anything
// else gives the library's reason.
Text TlsHandshakeFailureText(const TlsHandshakeFacts& facts);

// Whether a host is an IPv4 or IPv6 address literal rather than a name: a
// literal is checked against the certificate's addresses and is never sent
// as the server name.
bool IsAddressLiteral(const std::string& host);

}  // namespace wc::net
