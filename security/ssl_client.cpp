// The TLS channel of the transport-document submission; see ssl_client.h.
#include "security/ssl_client.h"

#include <arpa/inet.h>
#include <netdb.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <memory>

#include "comms/net/broken_pipe_guard.h"
#include "comms/net/tls_session.h"
#include "foundation/code_pages.h"
#include "platform/clock.h"
#include "platform/device_fs.h"
#include "platform/openssl_configuration.h"
#include "security/document_security_module.h"
#include "security/openssl_binding.h"
#include "security/openssl_contract.h"
#include "shell/application_state.h"

namespace wc {

namespace {

// Every failure text that Failure builds begins with this prefix, and the number code and its
// reason follow it.
constexpr const char16_t* kSubmitFailed = u"Erro ao sumbmeter documento!\r\nErro n\u00BA: ";
// The one buffer of the answer loop has this many bytes, and each SSL_read may fill up to all of
// it.
constexpr int kReadChunk = 16000;
// Once, when the first read delivers nothing.
constexpr std::uint32_t kSecondChanceMs = 1000;

// The TLS library's entry points: the exchange's table, then those that
// check the server.
constexpr OpenSslFunction kTlsFunctions[] = {
    {"SSL_library_init", 201, "OPENSSL_init_ssl"},
    {"SSL_load_error_strings", 202, "OPENSSL_init_ssl"},
    {"SSL_get_error", 203},
    {"SSLv23_client_method", 204, "TLS_client_method"},
    {"SSL_CTX_new", 205},
    {"SSL_new", 206},
    {"SSL_set_fd", 207},
    {"SSL_connect", 208},
    {"SSL_write", 209},
    {"SSL_read", 210},
    {"SSL_CTX_use_certificate", 211},
    {"SSL_CTX_use_PrivateKey", 212},
    {"SSL_ctrl", 213},
    {"SSL_shutdown", 214},
    {"SSL_free", 215},
    {"SSL_CTX_free", 216},
    {"SSL_CTX_set_verify", 231},
    {"SSL_CTX_load_verify_locations", 232},
    {"SSL_CTX_set_default_verify_paths", 233},
    {"SSL_get0_param", 234},
    {"SSL_get_verify_result", 235},
};
// These are positions in kTlsFunctions, in the same order. BindOpenSslFunctions fills run.tls by
// table position, so an entry added to one list must go to the same place in the other.
enum TlsEntry {
    kLibraryInit, kLoadErrorStrings, kGetError, kClientMethod, kCtxNew, kSslNew, kSetFd, kConnect, kWrite, kRead,
    kUseCertificate, kUsePrivateKey, kCtrl, kShutdown, kSslFree, kCtxFree, kSetVerify, kLoadVerifyLocations,
    kSetDefaultVerifyPaths, kGet0Param, kGetVerifyResult, kTlsEntries
};
// This checks only that the counts agree; keeping the order the same is left to hand.
static_assert(std::size(kTlsFunctions) == kTlsEntries);

// The cryptography library's entry points, in the same arrangement.
constexpr OpenSslFunction kCryptoFunctions[] = {
    {"OPENSSL_add_all_algorithms_noconf", 221, "OPENSSL_init_crypto"},
    {"d2i_PKCS12_fp", 222},
    {"PKCS12_parse", 223},
    {"PKCS12_free", 224},
    {"EVP_PKEY_free", 225},
    {"X509_free", 226},
    {"X509_VERIFY_PARAM_set1_host", 241},
    {"X509_VERIFY_PARAM_set1_ip_asc", 242},
    {"X509_verify_cert_error_string", 243},
    {"ERR_peek_last_error", 244},
    {"ERR_error_string_n", 245},
    {"ERR_clear_error", 246},
};
// These index kCryptoFunctions and run.crypto the same way; the tables may hold gaps in the number
// codes, but not in the positions.
enum CryptoEntry {
    kAddAllAlgorithms, kReadPkcs12, kParsePkcs12, kPkcs12Free, kKeyFree, kX509Free, kParamSetHost, kParamSetIp,
    kVerifyErrorText, kPeekLastError, kErrorText, kClearError, kCryptoEntries
};
static_assert(std::size(kCryptoFunctions) == kCryptoEntries);

// For example, Failure(u"205") gives the prefix followed by "205".
Text Failure(const char16_t* numberAndText) { return Text(kSubmitFailed) + numberAndText; }

// Owns at most one non-blocking IPv4 stream socket. The destructor shuts down both directions and
// closes the descriptor only when one was opened, so a failed Connect is cleaned up by the owner's
// destruction.
class Socket {
public:
    ~Socket() {
        if (fd_ >= 0) {
            ::shutdown(fd_, SHUT_WR);
            ::shutdown(fd_, SHUT_RD);
            ::close(fd_);
        }
    }
    // A bounded connect. An immediate success returns true. EINPROGRESS waits up to timeoutMs for
    // writability, and any other errno fails. On failure fd_ stays open for the destructor.
    bool Connect(const addrinfo& address, int timeoutMs) {
        // Only AF_INET is created, which matches the IPv4-only lookup hints in SslClientExchange.
        fd_ = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
        if (fd_ < 0) return false;
        if (::connect(fd_, address.ai_addr, address.ai_addrlen) == 0) return true;
        if (errno != EINPROGRESS) return false;
        if (!Wait(POLLOUT, timeoutMs)) return false;
        int error = 0;
        socklen_t size = sizeof error;
        // A refused connect also makes the socket writable, so only a zero SO_ERROR counts as
        // connected.
        return ::getsockopt(fd_, SOL_SOCKET, SO_ERROR, &error, &size) == 0 && error == 0;
    }
    // Whether the socket became ready within the bound.
    bool Wait(short events, int timeoutMs) const {
        pollfd p{fd_, events, 0};
        int ready;
        do {
            // After EINTR, poll is restarted with the full timeoutMs, so a signal can stretch the
            // wait past the bound.
            ready = ::poll(&p, 1, timeoutMs);
        } while (ready < 0 && errno == EINTR);
        // A return of 0 (timeout) or -1 (error) both give false.
        return ready > 0;
    }
    int Fd() const { return fd_; }

private:
    int fd_ = -1;
};

// One exchange: the bound entry points and what it obtained from them,
// released on every path in the order of a closing exchange, the TLS
// library last.
struct TlsRun {
    // Declared first, so it is destroyed after the destructor body has run. That body still calls
    // through function pointers that belong to this library.
    OpenSslLibraryHandle tlsLibrary;
    // Filled by binding in table order; every entry is null until then.
    std::array<void*, kTlsEntries> tls{};
    std::array<void*, kCryptoEntries> crypto{};
    // Both are set by PKCS12_parse and released by ~TlsRun; a null one is skipped.
    ossl::EvpPkey* key = nullptr;
    ossl::X509* certificate = nullptr;
    ossl::SslCtx* context = nullptr;
    // Created only after name lookup. The destructor drops it after the SSL object and before the
    // context.
    std::unique_ptr<Socket> socket;
    ossl::Ssl* ssl = nullptr;

    // Casts the stored pointer to the signature type given by the caller. The type must fit the
    // entry at that index, because nothing checks the pairing.
    template <typename Entry>
    Entry Tls(TlsEntry index) const { return reinterpret_cast<Entry>(tls[index]); }
    template <typename Entry>
    Entry Crypto(CryptoEntry index) const { return reinterpret_cast<Entry>(crypto[index]); }

    // Releases in this order: the SSL object, the socket, the context, the key, the certificate,
    // and last the error queue. Each step is skipped when its object was never obtained.
    ~TlsRun() {
        if (ssl) Tls<ossl::SSL_free>(kSslFree)(ssl);
        socket.reset();
        if (context) Tls<ossl::SSL_CTX_free>(kCtxFree)(context);
        if (key) Crypto<ossl::EVP_PKEY_free>(kKeyFree)(key);
        if (certificate) Crypto<ossl::X509_free>(kX509Free)(certificate);
        // After a failed crypto binding the array is cleared, so no partly bound entry is called
        // here.
        if (crypto[kClearError]) ClearErrors();
    }

    // The library's error queue belongs to the thread and outlives the
    // exchange: what it left there is not handed to the next user.
    void ClearErrors() const { Crypto<ossl::ERR_clear_error>(kClearError)(); }
    // Turns the return of SSL_connect, SSL_read or SSL_write on ssl into the library's error code.
    // It needs ssl to be set.
    int ErrorOf(int result) const { return Tls<ossl::SSL_get_error>(kGetError)(ssl, result); }
    // The closing alert, then what the server still sends until its own
    // alert or the end of the stream (CloseTlsSoundly).
    void Close(int limitMs) const {
        // The shutdown, read and error calls are passed as callbacks, so CloseTlsSoundly can drive
        // the close over the socket's descriptor within limitMs. Both ssl and socket must be set.
        net::CloseTlsSoundly({[this] { return Tls<ossl::SSL_shutdown>(kShutdown)(ssl); },
                              [this](char* buffer, int size) { return Tls<ossl::SSL_read>(kRead)(ssl, buffer, size); },
                              [this](int result) { return ErrorOf(result); }},
                             socket->Fd(), limitMs);
    }
};

// Why the handshake failed (TlsHandshakeFailureText) after the handshake
// call that gave `result`.
Text HandshakeFailure(const TlsRun& run, int result) {
    // Collects the SSL error of result, the verification result and its text, and the last queued
    // library error for TlsHandshakeFailureText. The queue is only peeked, so it stays for the
    // destructor to clear.
    net::TlsHandshakeFacts facts;
    facts.sslError = run.ErrorOf(result);
    facts.verifyResult = run.Tls<ossl::SSL_get_verify_result>(kGetVerifyResult)(run.ssl);
    facts.verifyText = run.Crypto<ossl::X509_verify_cert_error_string>(kVerifyErrorText)(facts.verifyResult);
    facts.lastError = run.Crypto<ossl::ERR_peek_last_error>(kPeekLastError)();
    // When the queue holds nothing, lastErrorText stays empty.
    if (facts.lastError != 0) {
        // The buffer is zeroed and its size is passed, so a long reason is cut to fit rather than
        // overrunning.
        char reason[256] = {};
        run.Crypto<ossl::ERR_error_string_n>(kErrorText)(facts.lastError, reason, sizeof reason);
        facts.lastErrorText = reason;
    }
    return net::TlsHandshakeFailureText(facts);
}

// The TLS connection over the connected socket, with the server checked as
// the trust settings say; false when it cannot be set up (with a reason
// when there is one to tell).
bool SetUpConnection(TlsRun& run, const SslClientTarget& target, const net::TlsTrust& trust, Text& reason) {
    // Trusted certificates are loaded only when the peer is checked: the default paths when caFile
    // is empty, else that file.
    if (trust.verifyPeer) {
        bool loaded = trust.caFile.empty()
                          ? run.Tls<ossl::SSL_CTX_set_default_verify_paths>(kSetDefaultVerifyPaths)(run.context) == 1
                          : run.Tls<ossl::SSL_CTX_load_verify_locations>(kLoadVerifyLocations)(
                                run.context, trust.caFile.c_str(), nullptr) == 1;
        // The comma sets reason and then returns false.
        if (!loaded) return reason = u"\r\nThe trusted certificates could not be read!", false;
    }
    // The verify mode is set in both cases, with no callback.
    run.Tls<ossl::SSL_CTX_set_verify>(kSetVerify)(run.context,
                                                  trust.verifyPeer ? ossl::kSslVerifyPeer : ossl::kSslVerifyNone,
                                                  nullptr);
    run.ssl = run.Tls<ossl::SSL_new>(kSslNew)(run.context);
    // This failure and the ones below return false with reason left empty, so code 210 then
    // carries no detail.
    if (!run.ssl || run.Tls<ossl::SSL_set_fd>(kSetFd)(run.ssl, run.socket->Fd()) != 1) return false;
    auto control = run.Tls<ossl::SSL_ctrl>(kCtrl);
    // Auto-retry mode is set without checking its result.
    control(run.ssl, ossl::kSslCtrlMode, ossl::kSslModeAutoRetry, nullptr);
    // Protocols below TLS 1.2 are refused; if this setting is rejected, the setup fails.
    if (control(run.ssl, ossl::kSslCtrlSetMinProtocol, ossl::kTls12Version, nullptr) != 1) return false;
    // For an address literal no server name is sent, and the certificate is matched against the IP
    // instead of a host name.
    const bool literal = net::IsAddressLiteral(target.host);
    // host points into target.host, which SslClientExchange holds until the exchange ends.
    // SSL_ctrl takes a non-const pointer.
    char* host = const_cast<char*>(target.host.c_str());
    // The result of setting the server name is not checked.
    if (!literal) control(run.ssl, ossl::kSslCtrlSetServerName, ossl::kServerNameTypeHost, host);
    if (!trust.verifyPeer) return true;
    // The parameter object belongs to ssl and is not freed here.
    ossl::VerifyParam* param = run.Tls<ossl::SSL_get0_param>(kGet0Param)(run.ssl);
    return literal ? run.Crypto<ossl::X509_VERIFY_PARAM_set1_ip_asc>(kParamSetIp)(param, host) == 1
                   : run.Crypto<ossl::X509_VERIFY_PARAM_set1_host>(kParamSetHost)(param, host, 0) == 1;
}

// Waits for the socket after a call that would block; false when the bound
// passed or the call failed for good.
bool WaitAfter(const TlsRun& run, int result, int timeoutMs) {
    // Only want-read and want-write are worth retrying. A close, a system error or a protocol
    // error ends the caller's loop.
    int error = run.ErrorOf(result);
    if (error != ossl::kSslErrorWantRead && error != ossl::kSslErrorWantWrite) return false;
    // Waits in the direction the library asked for; a read can ask to write, and a write can ask
    // to read.
    return run.socket->Wait(error == ossl::kSslErrorWantWrite ? POLLOUT : POLLIN, timeoutMs);
}

// The handshake within the bound; `result` is its last call's.
bool Handshake(const TlsRun& run, int timeoutMs, int& result) {
    // One deadline covers every round of the handshake, so the whole handshake is bounded by
    // timeoutMs, not just each wait.
    auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    for (;;) {
        {
            // The guard spans only the library call.
            net::BrokenPipeGuard guard;
            result = run.Tls<ossl::SSL_connect>(kConnect)(run.ssl);
        }
        if (result == 1) return true;
        auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        // left can be zero or negative when the call itself used up the time. result keeps the
        // last SSL_connect return for HandshakeFailure.
        if (left.count() <= 0 || !WaitAfter(run, result, static_cast<int>(left.count()))) return false;
    }
}

// An empty request sends nothing and succeeds. Each wait is bounded by timeoutMs on its own, so
// the whole write has no single bound.
bool WriteAll(const TlsRun& run, const std::string& bytes, int timeoutMs) {
    if (bytes.empty()) return true;
    for (;;) {
        int put;
        {
            net::BrokenPipeGuard guard;
            put = run.Tls<ossl::SSL_write>(kWrite)(run.ssl, bytes.data(), static_cast<int>(bytes.size()));
        }
        // A positive return ends the loop, and the result is true only when it covers every byte.
        if (put > 0) return put == static_cast<int>(bytes.size());
        if (!WaitAfter(run, put, timeoutMs)) return false;
    }
}

// One read: bytes (> 0), or 0 when the server closed, failed or stayed
// silent for the bound.
int ReadChunk(const TlsRun& run, char* buffer, int timeoutMs) {
    // Each retry may wait the full timeoutMs. A clean close from the server is not want-read or
    // want-write, so WaitAfter fails and the result is 0.
    for (;;) {
        int got;
        {
            net::BrokenPipeGuard guard;
            got = run.Tls<ossl::SSL_read>(kRead)(run.ssl, buffer, kReadChunk);
        }
        if (got > 0) return got;
        if (!WaitAfter(run, got, timeoutMs)) return 0;
    }
}

// Every occurrence of the scheme, in any letter case.
Text WithoutSchemes(Text url) {
    for (const char16_t* scheme : {u"https://", u"http://"}) {
        Text lower = url;
        lower.MakeLower();
        // Searches again from the start after each cut. Each cut shortens both texts, so the loop
        // ends.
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
    // Reads only the leading digits and stops at the first non-digit or once the value reaches
    // 65536.
    for (int i = colon + 1; i < rest.GetLength() && rest[i] >= u'0' && rest[i] <= u'9' && target.port < 65536; ++i) {
        target.port = target.port * 10 + (rest[i] - u'0');
    }
    return target;
}

Text SslClientExchange(DocumentSecurityModule& module, const Text& serviceUrl, const Text& request,
                       const Text& certificatePath, const Text& certificatePassword, Text& error,
                       const SslClientSettings& settings) {
    // The module keeps its cryptography library across exchanges; it is loaded here only when the
    // module holds none.
    if (!module.HoldCryptoLibrary()) {
        error = LibraryLoadFailureText(module.cryptoLibraryPath);
        return Text();
    }
    // Declared before any resource is obtained, so every early return below releases what was
    // obtained so far.
    TlsRun run;
    run.tlsLibrary.Reset(LoadOpenSslLibrary(kTlsSoname));
    if (!run.tlsLibrary.Get()) {
        error = LibraryLoadFailureText(kTlsLibraryName);
        return Text();
    }
    int missing = 0;
    // On failure, missing receives the number code that MissingFunctionText reports.
    if (!BindOpenSslFunctions(run.tlsLibrary.Get(), kTlsFunctions, run.tls, &missing)) {
        error = MissingFunctionText(missing, kTlsLibraryName);
        return Text();
    }
    if (!BindOpenSslFunctions(module.cryptoLibrary, kCryptoFunctions, run.crypto, &missing)) {
        // The cryptography library stays the module's.
        run.crypto.fill(nullptr);
        error = MissingFunctionText(missing, module.cryptoLibraryPath);
        return Text();
    }
    ReadOpenSslConfiguration();
    // Removes whatever earlier users left in this thread's error queue, so a later peek reports
    // this exchange's own error.
    run.ClearErrors();

    // The return is not checked.
    run.Crypto<ossl::OPENSSL_init_crypto>(kAddAllAlgorithms)(ossl::kInitAddAllCiphers | ossl::kInitAddAllDigests,
                                                              nullptr);
    // Codes 201 to 203 separate three cases: a file that cannot be opened, content that is not
    // PKCS#12, and a wrong password or a container without both a key and a certificate.
    std::FILE* file = std::fopen(ToHostPath(certificatePath).c_str(), "rb");
    if (!file) {
        error = Failure(u"201\r\nError reading: ") + certificatePath;
        return Text();
    }
    ossl::Pkcs12* pkcs12 = run.Crypto<ossl::d2i_PKCS12_fp>(kReadPkcs12)(file, nullptr);
    // The file is closed right after the read, whatever its outcome.
    std::fclose(file);
    if (!pkcs12) {
        error = Failure(u"202\r\nError reading: ") + certificatePath;
        return Text();
    }
    std::string password = TextToAnsiBuffer(certificatePassword, true);
    bool parsed =
        run.Crypto<ossl::PKCS12_parse>(kParsePkcs12)(pkcs12, password.c_str(), &run.key, &run.certificate, nullptr) == 1;
    // The container is freed at once; the key and certificate it yielded now belong to run.
    run.Crypto<ossl::PKCS12_free>(kPkcs12Free)(pkcs12);
    if (!parsed || !run.key || !run.certificate) {
        error = Failure(u"203\r\nError reading: ") + certificatePath;
        return Text();
    }

    // Returns 1 on success; anything else is failure 204.
    if (run.Tls<ossl::OPENSSL_init_ssl>(kLibraryInit)(0, nullptr) != 1) {
        error = Failure(u"204");
        return Text();
    }
    run.context = run.Tls<ossl::SSL_CTX_new>(kCtxNew)(run.Tls<ossl::TLS_client_method>(kClientMethod)());
    if (!run.context) {
        error = Failure(u"205");
        return Text();
    }
    if (run.Tls<ossl::SSL_CTX_use_certificate>(kUseCertificate)(run.context, run.certificate) != 1) {
        error = Failure(u"206 - Error adding certificate to context!");
        return Text();
    }
    if (run.Tls<ossl::SSL_CTX_use_PrivateKey>(kUsePrivateKey)(run.context, run.key) != 1) {
        error = Failure(u"207 - Error adding certificate key to context!");
        return Text();
    }

    // Parsed again from the URL. target stays alive until the exchange ends, and SetUpConnection
    // hands the library a pointer into its host.
    const SslClientTarget target = SslTargetOfUrl(serviceUrl);
    addrinfo hints{};
    // Only IPv4 is asked for. With no service given, the port is written in by hand below.
    hints.ai_family = AF_INET;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* found = nullptr;
    if (::getaddrinfo(target.host.c_str(), nullptr, &hints, &found) != 0) {
        error = Failure(u"208 - Error finding server by address!");
        return Text();
    }
    // Frees the address list on every later return.
    std::unique_ptr<addrinfo, decltype(&::freeaddrinfo)> addresses(found, ::freeaddrinfo);
    // Code 213 covers a lookup that succeeded but gave no usable address.
    if (!found || !found->ai_addr) {
        error = Failure(u"213 - Error finding server by address!");
        return Text();
    }
    // Reading the address as sockaddr_in holds because only AF_INET results were asked for. Only
    // the first address is tried.
    reinterpret_cast<sockaddr_in*>(found->ai_addr)->sin_port = htons(static_cast<std::uint16_t>(target.port));
    run.socket = std::make_unique<Socket>();
    // connectTimeoutMs bounds the connect, and the handshake then gets a fresh bound of the same
    // length.
    if (!run.socket->Connect(*found, settings.connectTimeoutMs)) {
        error = Failure(u"209 - Error connecting to server!");
        return Text();
    }

    Text reason;
    if (!SetUpConnection(run, target, settings.trust, reason)) {
        error = Failure(u"210 - Error creating ssl socket!") + reason;
        return Text();
    }
    int handshake = 0;
    if (!Handshake(run, settings.connectTimeoutMs, handshake)) {
        error = Failure(u"211 - Error connecting ssl socket!") + HandshakeFailure(run, handshake);
        return Text();
    }
    // The request is sent as UTF-8, and each wait during the write is bounded by readTimeoutMs.
    if (!WriteAll(run, ToUtf8(request), settings.readTimeoutMs)) {
        error = Failure(u"212 - Error sending request to server!");
        return Text();
    }

    // The close waits for the server no longer than any other read.
    const int closeLimitMs = std::min(net::kTlsCloseLimitMs, settings.readTimeoutMs);
    std::string answer;
    std::string chunk(kReadChunk, '\0');
    // When the first read gives nothing, there is one pause of kSecondChanceMs and one more read.
    // With the default 30000 ms, a silent server costs about 30 s, then 1 s, then 30 s.
    int got = ReadChunk(run, chunk.data(), settings.readTimeoutMs);
    if (got <= 0) {
        GetClock().Sleep(kSecondChanceMs);
        got = ReadChunk(run, chunk.data(), settings.readTimeoutMs);
    }
    // Reads until ReadChunk returns 0. A server that falls silent after sending some data ends the
    // answer with what has arrived.
    while (got > 0) {
        answer.append(chunk.data(), static_cast<std::size_t>(got));
        // The check comes after appending, so the held bytes can exceed answerLimit by less than
        // one chunk before the refusal.
        if (answer.size() > settings.answerLimit) {
            // The closing alerts are exchanged even when the answer is refused.
            run.Close(closeLimitMs);
            error = Failure(u"214 - The server's answer is too large!");
            return Text();
        }
        got = ReadChunk(run, chunk.data(), settings.readTimeoutMs);
    }
    run.Close(closeLimitMs);
    // All the bytes are decoded as UTF-8 in one pass.
    return FromUtf8(answer.data(), static_cast<int>(answer.size()));
}

Text TerminalSslClientExchange(DocumentSecurityModule& module, const Text& serviceUrl, const Text& request,
                               const Text& certificatePath, const Text& certificatePassword, Text& error) {
    SslClientSettings settings;
    // The trust settings come from the app state's program folder when the module has an app
    // state, else from ProgramFolder(). The other settings keep their defaults.
    settings.trust = net::ReadTlsTrust(module.appState ? module.appState->ProgramFolder : ProgramFolder());
    return SslClientExchange(module, serviceUrl, request, certificatePath, certificatePassword, error, settings);
}

}  // namespace wc
