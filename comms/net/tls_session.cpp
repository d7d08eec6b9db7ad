// TLS on a connected socket through OpenSSL; see tls_session.h.
#include "comms/net/tls_session.h"

#include <arpa/inet.h>
#include <openssl/err.h>
#include <openssl/ssl.h>
#include <openssl/x509v3.h>
#include <poll.h>

#include <cerrno>
#include <chrono>

#include "comms/net/broken_pipe_guard.h"
#include "comms/net/client_identity.h"
#include "comms/net/tls_library.h"
#include "foundation/ini_file.h"
#include "platform/device_fs.h"
#include "platform/openssl_configuration.h"

namespace wc::net {

bool IsAddressLiteral(const std::string& host) {
    in_addr v4;
    in6_addr v6;
    return ::inet_pton(AF_INET, host.c_str(), &v4) == 1 || ::inet_pton(AF_INET6, host.c_str(), &v6) == 1;
}

namespace {

// The reason of a failed handshake; OpenSSL's error queue of the thread is
// left empty, or the next call of another session on this thread would take
// its errors for its own.
Text HandshakeFailure(const TlsApi& tls, SSL* ssl, int result) {
    TlsHandshakeFacts facts;
    facts.sslError = tls.SSL_get_error(ssl, result);
    facts.verifyResult = tls.SSL_get_verify_result(ssl);
    facts.verifyText = X509_verify_cert_error_string(facts.verifyResult);
    facts.lastError = ERR_peek_last_error();
    if (facts.lastError != 0) {
        char reason[256];
        ERR_error_string_n(facts.lastError, reason, sizeof reason);
        facts.lastErrorText = reason;
    }
    ERR_clear_error();
    return TlsHandshakeFailureText(facts);
}

// Waits for the socket as an OpenSSL call that would block asks, until the
// deadline; false when it passed or the call failed for good.
bool WaitForTls(int fd, int sslError, std::chrono::steady_clock::time_point deadline) {
    if (sslError != SSL_ERROR_WANT_READ && sslError != SSL_ERROR_WANT_WRITE) return false;
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0) return false;
    pollfd p{fd, static_cast<short>(sslError == SSL_ERROR_WANT_READ ? POLLIN : POLLOUT), 0};
    int ready;
    do {
        ready = ::poll(&p, 1, static_cast<int>(left.count()));
    } while (ready < 0 && errno == EINTR);
    return ready > 0;
}

}  // namespace

TlsTrust ReadTlsTrust(const Text& programFolder) {
    IniFile ini;
    ini.SetFileName(programFolder + u"\\WClient.ini");
    TlsTrust trust;
    trust.verifyPeer = ini.ReadValue(u"TLS", u"VerifyCertificate", Text(u"1")) != u"0";
    Text caFile = ini.ReadValue(u"TLS", u"CaFile", Text());
    if (!caFile.IsEmpty()) trust.caFile = ToHostPath(caFile).string();
    return trust;
}

void CloseTlsSoundly(const TlsCloseCalls& calls, int fd, int limitMs) {
    auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(limitMs);
    BrokenPipeGuard guard;
    // 1 from the shutdown: the peer's alert had come already (a download
    // read to its end); 0: ours went out and the peer's is still due.
    int sent;
    do {
        ERR_clear_error();
        sent = calls.shutdown();
    } while (sent < 0 && WaitForTls(fd, calls.errorOf(sent), deadline));
    if (sent == 0) {
        char sink[16 * 1024];
        for (;;) {
            ERR_clear_error();
            int got = calls.read(sink, sizeof sink);
            if (got > 0) {
                // A peer that keeps sending is not read past the bound either.
                if (std::chrono::steady_clock::now() >= deadline) break;
                continue;
            }
            // The peer's alert, the end of the stream, a broken connection
            // or the bound: nothing more is waited for.
            if (!WaitForTls(fd, calls.errorOf(got), deadline)) break;
        }
    }
    ERR_clear_error();
}

Text TlsHandshakeFailureText(const TlsHandshakeFacts& facts) {
    const bool certificateRefused = ERR_GET_LIB(facts.lastError) == ERR_LIB_SSL &&
                                    ERR_GET_REASON(facts.lastError) == SSL_R_CERTIFICATE_VERIFY_FAILED;
    if (certificateRefused && facts.verifyResult != X509_V_OK) {
        return u"\r\nThe server certificate was not accepted: " + Text::FromUtf8(facts.verifyText) + u"!";
    }
    const bool closed = facts.sslError == SSL_ERROR_ZERO_RETURN ||
                        (facts.sslError == SSL_ERROR_SYSCALL && facts.lastError == 0) ||
                        (ERR_GET_LIB(facts.lastError) == ERR_LIB_SSL &&
                         ERR_GET_REASON(facts.lastError) == SSL_R_UNEXPECTED_EOF_WHILE_READING);
    if (closed) return u"\r\nThe server closed the connection during the TLS handshake!";
    if (facts.sslError == SSL_ERROR_WANT_READ || facts.sslError == SSL_ERROR_WANT_WRITE) {
        return u"\r\nThe TLS handshake timed out!";
    }
    if (facts.lastError == 0) return u"\r\nThe TLS handshake failed!";
    return u"\r\nThe TLS handshake failed: " + Text::FromUtf8(facts.lastErrorText) + u"!";
}

const TlsApi* TlsLibrary(std::string* error) {
    static LateLibrary<TlsApi> library("libssl.so.3");
    return library.Get(error);
}

TlsSession::~TlsSession() {
    if (ssl_) tls_->SSL_free(ssl_);
    if (context_) tls_->SSL_CTX_free(context_);
}

bool TlsSession::Handshake(int fd, const std::string& host, const TlsTrust& trust, int timeoutMs, Text& failure) {
    ERR_clear_error();
    lastFailure_ = Failure::kSetUp;
    if (!tls_) tls_ = TlsLibrary();
    ReadOpenSslConfiguration();
    if (tls_) context_ = tls_->SSL_CTX_new(tls_->TLS_client_method());
    if (!context_) {
        failure = u"\r\nThe TLS layer could not be set up!";
        return false;
    }
    if (identity_ && !identity_->Empty()) {
        if (tls_->SSL_CTX_use_certificate(context_, identity_->Certificate()) != 1) {
            lastFailure_ = Failure::kCertificateRefused;
            failure = u"\r\nThe client certificate was refused!";
            return false;
        }
        if (tls_->SSL_CTX_use_PrivateKey(context_, identity_->Key()) != 1) {
            lastFailure_ = Failure::kKeyRefused;
            failure = u"\r\nThe client certificate's key was refused!";
            return false;
        }
    }
    tls_->SSL_CTX_ctrl(context_, SSL_CTRL_SET_MIN_PROTO_VERSION, TLS1_2_VERSION, nullptr);
    if (trust.verifyPeer) {
        bool loaded = trust.caFile.empty() ? tls_->SSL_CTX_set_default_verify_paths(context_) == 1
                                           : tls_->SSL_CTX_load_verify_locations(context_, trust.caFile.c_str(), nullptr) == 1;
        if (!loaded) {
            failure = u"\r\nThe trusted certificates could not be read!";
            return false;
        }
        tls_->SSL_CTX_set_verify(context_, SSL_VERIFY_PEER, nullptr);
    } else {
        tls_->SSL_CTX_set_verify(context_, SSL_VERIFY_NONE, nullptr);
    }
    ssl_ = tls_->SSL_new(context_);
    if (!ssl_ || tls_->SSL_set_fd(ssl_, fd) != 1) {
        failure = u"\r\nThe TLS layer could not be set up!";
        return false;
    }
    if (resumeFrom_ && resumeFrom_->ssl_) {
        // The session as it stands now: under TLS 1.3 its tickets arrive
        // after the other handshake, with the first answers read.
        if (SSL_SESSION* session = tls_->SSL_get1_session(resumeFrom_->ssl_)) {
            tls_->SSL_set_session(ssl_, session);
            tls_->SSL_SESSION_free(session);
        }
    }
    if (!IsAddressLiteral(host))
        tls_->SSL_ctrl(ssl_, SSL_CTRL_SET_TLSEXT_HOSTNAME, TLSEXT_NAMETYPE_host_name, const_cast<char*>(host.c_str()));
    if (trust.verifyPeer) {
        X509_VERIFY_PARAM* param = tls_->SSL_get0_param(ssl_);
        bool named = IsAddressLiteral(host) ? X509_VERIFY_PARAM_set1_ip_asc(param, host.c_str()) == 1
                                            : X509_VERIFY_PARAM_set1_host(param, host.c_str(), 0) == 1;
        if (!named) {
            failure = u"\r\nThe TLS layer could not be set up!";
            return false;
        }
    }
    lastFailure_ = Failure::kHandshake;
    auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    for (;;) {
        int result;
        {
            BrokenPipeGuard guard;
            result = tls_->SSL_connect(ssl_);
        }
        if (result == 1) {
            lastFailure_ = Failure::kNone;
            return true;
        }
        if (!WaitForTls(fd, tls_->SSL_get_error(ssl_, result), deadline)) {
            failure = HandshakeFailure(*tls_, ssl_, result);
            return false;
        }
    }
}

int TlsSession::Read(char* buffer, int size, bool& wouldBlock) {
    wouldBlock = false;
    if (!ssl_ || size <= 0) return -1;
    int got;
    {
        BrokenPipeGuard guard;
        // SSL_get_error reads the thread's queue: nothing older may be in it.
        ERR_clear_error();
        got = tls_->SSL_read(ssl_, buffer, size);
    }
    if (got > 0) return got;
    int error = tls_->SSL_get_error(ssl_, got);
    if (error == SSL_ERROR_ZERO_RETURN) return 0;
    if (error == SSL_ERROR_WANT_READ || error == SSL_ERROR_WANT_WRITE) {
        wouldBlock = true;
        wantsWrite_ = error == SSL_ERROR_WANT_WRITE;
        return -1;
    }
    ERR_clear_error();
    // A peer that closed the socket without the closing alert ends the stream too.
    return error == SSL_ERROR_SYSCALL && got == 0 ? 0 : -1;
}

int TlsSession::Write(const char* data, int size, bool& wouldBlock) {
    wouldBlock = false;
    if (!ssl_) return -1;
    if (size <= 0) return 0;
    int put;
    {
        BrokenPipeGuard guard;
        ERR_clear_error();
        put = tls_->SSL_write(ssl_, data, size);
    }
    if (put > 0) return put;
    int error = tls_->SSL_get_error(ssl_, put);
    if (error == SSL_ERROR_WANT_READ || error == SSL_ERROR_WANT_WRITE) {
        wouldBlock = true;
        wantsWrite_ = error == SSL_ERROR_WANT_WRITE;
        return -1;
    }
    ERR_clear_error();
    return -1;
}

bool TlsSession::HasBufferedBytes() const { return ssl_ && tls_->SSL_pending(ssl_) > 0; }

void TlsSession::Close(int fd, int limitMs) {
    if (!ssl_) return;
    CloseTlsSoundly({[&] { return tls_->SSL_shutdown(ssl_); },
                     [&](char* buffer, int size) { return tls_->SSL_read(ssl_, buffer, size); },
                     [&](int result) { return tls_->SSL_get_error(ssl_, result); }},
                    fd, limitMs);
}

}  // namespace wc::net
