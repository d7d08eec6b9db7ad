// The direct road of the HTTP exchange over libcurl, with the device's retry
// ladder on client certificates and certificate problems; see
// http_exchange.h.
//
// Each attempt is a transfer of its own on a new handle, so nothing of one
// exchange (time-outs, ignored problems, the client certificate) reaches
// another. The TLS context of a transfer gets two hooks: one notes that the
// server asked for a client certificate and hands over the one read for the
// exchange, the other passes over the problems the ignore switch names.
//
// libcurl is loaded with the first exchange: it pulls in some twenty
// libraries (GnuTLS, Kerberos, LDAP, SSH ...) that a start need not map.
// Calls go through the bound entry points, so curl's checking macros, which
// would take those calls for its own, are off.
#define CURL_DISABLE_TYPECHECK
#include <curl/curl.h>
#include <openssl/ssl.h>
#include <openssl/x509_vfy.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <memory>
#include <mutex>

#include "comms/net/client_identity.h"
#include "comms/net/tls_library.h"
#include "comms/web/http_exchange.h"
#include "comms/web/internet_errors.h"
#include "foundation/code_pages.h"
#include "platform/device_fs.h"
#include "platform/large_memory.h"
#include "platform/late_library.h"
#include "platform/openssl_configuration.h"

namespace wc::web {

namespace {

using SteadyClock = std::chrono::steady_clock;

#define WC_CURL_FUNCTIONS(X)                                                                             \
    X(curl_easy_cleanup) X(curl_easy_getinfo) X(curl_easy_init) X(curl_easy_perform) X(curl_easy_setopt) \
    X(curl_easy_strerror) X(curl_global_init) X(curl_slist_append) X(curl_slist_free_all)
WC_LATE_BOUND_API(CurlApi, WC_CURL_FUNCTIONS)

LateLibrary<CurlApi> g_libcurl("libcurl.so.4");

// The bound library: RunDirectHttpExchange binds it before anything else.
const CurlApi& Libcurl() { return *g_libcurl.Get(); }

// The bounds of an exchange whose request sets no time-out: the connect,
// and each wait for the server to take or give data.
constexpr int kDefaultTimeoutMs = 60000;
// At most six sends: the first and five retries.
constexpr int kRetryLimit = 5;
constexpr long kRedirectLimit = 10;
constexpr const char* kAgent = "Wendrel";

// libcurl's code for a header line longer than it takes (CURLE_TOO_LARGE,
// 8.6 and later); earlier versions report it as running out of memory.
constexpr int kCurlTooLarge = 100;

// The answer body as it arrives, in one block that grows without a copy: a
// large block is remapped (GrowLarge) and never made larger than the
// answer's limit, so an answer the limit refuses holds about the limit, not
// twice that while a doubled copy is made.
class AnswerBytes {
public:
    AnswerBytes() = default;
    ~AnswerBytes() { Release(); }
    AnswerBytes(const AnswerBytes&) = delete;
    AnswerBytes& operator=(const AnswerBytes&) = delete;

    // Adds n bytes; room beyond them is taken up to `most` bytes in all.
    // False when the memory cannot be had.
    bool Append(const char* bytes, std::size_t n, std::size_t most) {
        if (size_ + n > capacity_) {
            std::size_t grown = std::max(std::min(GrownSize(std::max(capacity_, kFirstPiece)), most), size_ + n);
            void* block = data_ ? GrowLarge(data_, capacity_, grown) : AllocateLarge(grown);
            if (!block) return false;
            data_ = static_cast<char*>(block);
            capacity_ = grown;
        }
        std::copy(bytes, bytes + n, data_ + size_);
        size_ += n;
        return true;
    }
    std::string_view View() const { return {data_, size_}; }
    std::size_t Size() const { return size_; }
    void Release() {
        if (data_) FreeLarge(data_, capacity_);
        data_ = nullptr;
        size_ = capacity_ = 0;
    }

private:
    static constexpr std::size_t kFirstPiece = std::size_t{16} << 10;
    char* data_ = nullptr;
    std::size_t size_ = 0;
    std::size_t capacity_ = 0;
};

// One attempt's state, reached from curl's callbacks and the TLS hooks.
struct Transfer {
    AnswerBytes body;
    std::string headerBlock;   // the headers of the last response begun
    bool headersDone = false;  // a final (not 1xx) response's headers arrived
    SteadyClock::time_point lastActivity = SteadyClock::now();
    int idleLimitMs = kDefaultTimeoutMs;
    bool timedOut = false;
    curl_off_t progressSeen = 0;
    bool certificateAsked = false;
    const net::ClientIdentity* identity = nullptr;
    bool ignoreCertificateProblems = false;
    std::size_t answerLimit = kDefaultHttpAnswerLimit;
    bool answerTooLarge = false;
};

// Whether n more bytes keep the answer within its limit; otherwise the
// transfer is refused the bytes and ends.
bool Takes(Transfer& transfer, std::size_t n) {
    if (transfer.body.Size() + transfer.headerBlock.size() + n <= transfer.answerLimit) return true;
    transfer.answerTooLarge = true;
    return false;
}

int TransferIndex() {
    static const int index = SSL_CTX_get_ex_new_index(0, nullptr, nullptr, nullptr, nullptr);
    return index;
}

// libssl, which libcurl has loaded by the time it calls the hooks below.
const net::TlsApi* Tls() { return net::TlsLibrary(); }

Transfer* TransferOf(const net::TlsApi& tls, SSL* ssl) {
    return static_cast<Transfer*>(tls.SSL_CTX_get_ex_data(tls.SSL_get_SSL_CTX(ssl), TransferIndex()));
}

int ClientCertificateHook(SSL* ssl, X509** certificate, EVP_PKEY** key) {
    const net::TlsApi* tls = Tls();
    Transfer* transfer = tls ? TransferOf(*tls, ssl) : nullptr;
    if (!transfer) return 0;
    transfer->certificateAsked = true;
    if (!transfer->identity || transfer->identity->Empty()) return 0;
    X509_up_ref(transfer->identity->Certificate());
    EVP_PKEY_up_ref(transfer->identity->Key());
    *certificate = transfer->identity->Certificate();
    *key = transfer->identity->Key();
    return 1;
}

// With the ignore switch, an unknown authority and a date out of range pass;
// every other problem still fails the check.
int VerifyHook(int preverified, X509_STORE_CTX* store) {
    if (preverified) return 1;
    const net::TlsApi* tls = Tls();
    if (!tls) return 0;
    auto* ssl = static_cast<SSL*>(X509_STORE_CTX_get_ex_data(store, tls->SSL_get_ex_data_X509_STORE_CTX_idx()));
    Transfer* transfer = ssl ? TransferOf(*tls, ssl) : nullptr;
    if (!transfer || !transfer->ignoreCertificateProblems) return 0;
    std::uint32_t code = CertificateErrorCode(X509_STORE_CTX_get_error(store));
    if (code != kInternetInvalidCa && code != kInternetCertDateInvalid) return 0;
    X509_STORE_CTX_set_error(store, X509_V_OK);
    return 1;
}

CURLcode SslContextHook(CURL*, void* context, void* transfer) {
    const net::TlsApi* tls = Tls();
    if (!tls) return CURLE_SSL_ENGINE_INITFAILED;
    auto* ssl = static_cast<SSL_CTX*>(context);
    tls->SSL_CTX_set_ex_data(ssl, TransferIndex(), transfer);
    tls->SSL_CTX_set_client_cert_cb(ssl, ClientCertificateHook);
    tls->SSL_CTX_set_verify(ssl, tls->SSL_CTX_get_verify_mode(ssl), VerifyHook);
    return CURLE_OK;
}

std::size_t BodyHook(char* data, std::size_t size, std::size_t count, void* user) {
    auto* transfer = static_cast<Transfer*>(user);
    if (!Takes(*transfer, size * count)) return 0;
    if (!transfer->body.Append(data, size * count, transfer->answerLimit - transfer->headerBlock.size())) {
        transfer->answerTooLarge = true;
        return 0;
    }
    transfer->lastActivity = SteadyClock::now();
    return size * count;
}

std::size_t HeaderHook(char* data, std::size_t size, std::size_t count, void* user) {
    auto* transfer = static_cast<Transfer*>(user);
    std::string_view line(data, size * count);
    transfer->lastActivity = SteadyClock::now();
    if (!Takes(*transfer, line.size())) return 0;
    if (line.rfind("HTTP/", 0) == 0) {
        // A new response (after a redirect or an interim answer).
        transfer->headerBlock.clear();
        transfer->headersDone = false;
    }
    transfer->headerBlock.append(line);
    if (line == "\r\n" || line == "\n") {
        std::size_t space = transfer->headerBlock.find(' ');
        bool interim = space != std::string::npos && transfer->headerBlock.compare(space + 1, 1, "1") == 0;
        transfer->headersDone = !interim;
    }
    return size * count;
}

// Ends a transfer that waited longer than its bound for any data.
int ProgressHook(void* user, curl_off_t downTotal, curl_off_t downNow, curl_off_t upTotal, curl_off_t upNow) {
    auto* transfer = static_cast<Transfer*>(user);
    curl_off_t seen = downTotal + downNow + upTotal + upNow;
    auto now = SteadyClock::now();
    if (seen != transfer->progressSeen) {
        transfer->progressSeen = seen;
        transfer->lastActivity = now;
        return 0;
    }
    auto idle = std::chrono::duration_cast<std::chrono::milliseconds>(now - transfer->lastActivity).count();
    if (idle > transfer->idleLimitMs) {
        transfer->timedOut = true;
        return 1;
    }
    return 0;
}

// Bytes a URL may carry as they are; everything else is percent-encoded.
bool UrlSafe(unsigned char byte) { return byte > 0x20 && byte < 0x7F && byte != '#'; }

std::string UrlOf(const HttpExchangeRequest& request) {
    std::string url = request.secure ? "https://" : "http://";
    url += ToUtf8(request.host) + ":" + std::to_string(request.port);
    std::string path = ToUtf8(request.path);
    if (path.empty() || path[0] != '/') url += '/';
    static constexpr char kHex[] = "0123456789ABCDEF";
    for (unsigned char byte : path) {
        if (UrlSafe(byte)) {
            url += static_cast<char>(byte);
        } else {
            url += '%';
            url += kHex[byte >> 4];
            url += kHex[byte & 15];
        }
    }
    return url;
}

struct HeaderList {
    curl_slist* list = nullptr;
    ~HeaderList() { Libcurl().curl_slist_free_all(list); }
    void Add(const std::string& line) { list = Libcurl().curl_slist_append(list, line.c_str()); }
};

// The action's header lines; curl's own content type for a body is
// withdrawn unless the action names one.
void AddRequestHeaders(HeaderList& headers, const Text& text, bool sendsBody) {
    std::string all = ToUtf8(text);
    bool namesContentType = false;
    std::size_t start = 0;
    while (start < all.size()) {
        std::size_t end = all.find('\n', start);
        if (end == std::string::npos) end = all.size();
        std::string line = all.substr(start, end - start);
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (!line.empty()) {
            headers.Add(line);
            namesContentType |= Text::FromUtf8(line).Left(13).EqualsNoCase(u"content-type:");
        }
        start = end + 1;
    }
    if (sendsBody && !namesContentType) headers.Add("Content-Type:");
}

struct AttemptOptions {
    const net::ClientIdentity* identity = nullptr;
    bool ignoreCertificateProblems = false;
};

struct AttemptOutcome {
    bool done = false;
    std::uint32_t error = 0;
    bool afterHeaders = false;
    Text detail;
};

std::uint32_t ErrorOfTransfer(CURL* curl, CURLcode result, const Transfer& transfer, bool identityGiven) {
    if (transfer.timedOut || result == CURLE_OPERATION_TIMEDOUT) return kInternetTimeout;
    if (result == CURLE_PEER_FAILED_VERIFICATION) {
        long verify = X509_V_OK;
        Libcurl().curl_easy_getinfo(curl, CURLINFO_SSL_VERIFYRESULT, &verify);
        return verify == X509_V_OK ? kInternetCertNameInvalid : CertificateErrorCode(verify);
    }
    if (transfer.certificateAsked && !identityGiven && !transfer.headersDone) return kInternetClientCertificateNeeded;
    switch (result) {
        case CURLE_URL_MALFORMAT: return kInternetInvalidUrl;
        case CURLE_COULDNT_RESOLVE_HOST: return kInternetNameNotResolved;
        case CURLE_COULDNT_CONNECT: return kInternetCannotConnect;
        case CURLE_UNSUPPORTED_PROTOCOL: return kInternetHttpToHttpsRedirect;
        case CURLE_TOO_MANY_REDIRECTS: return kHttpRedirectFailed;
        case CURLE_GOT_NOTHING:
        case CURLE_WEIRD_SERVER_REPLY: return kHttpInvalidServerResponse;
        case CURLE_SSL_CONNECT_ERROR: return kInternetSecureChannelError;
        case CURLE_SEND_ERROR:
        case CURLE_RECV_ERROR:
        case CURLE_PARTIAL_FILE: return kInternetConnectionAborted;
        default: return kInternetInternalError;
    }
}

AttemptOutcome Attempt(const HttpExchangeRequest& request, HttpCaller caller, const AttemptOptions& options,
                       HttpExchangeResult& result) {
    const CurlApi& api = Libcurl();
    AttemptOutcome outcome;
    std::unique_ptr<CURL, decltype(&curl_easy_cleanup)> handle(api.curl_easy_init(), api.curl_easy_cleanup);
    CURL* curl = handle.get();
    if (!curl) {
        outcome.error = kInternetInternalError;
        return outcome;
    }
    Transfer transfer;
    transfer.idleLimitMs = request.timeoutMs > 0 ? request.timeoutMs : kDefaultTimeoutMs;
    transfer.identity = options.identity;
    transfer.ignoreCertificateProblems = options.ignoreCertificateProblems;
    transfer.answerLimit = request.answerLimit;
    char errorBuffer[CURL_ERROR_SIZE] = {};

    const std::string url = UrlOf(request);
    const std::string verb = ToUtf8(request.verb);
    const std::string body = EncodeRequestBody(request.body, request.bodyEncoding, caller);
    const bool sendsBody = verb != "HEAD" && (verb != "GET" || !body.empty());
    HeaderList headers;
    AddRequestHeaders(headers, request.headers, sendsBody);
    headers.Add("Accept: */*");

    api.curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, errorBuffer);
    api.curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
    api.curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, request.secure ? "https" : "http");
    api.curl_easy_setopt(curl, CURLOPT_REDIR_PROTOCOLS_STR, request.secure ? "https" : "http");
    api.curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 1L);
    api.curl_easy_setopt(curl, CURLOPT_MAXREDIRS, kRedirectLimit);
    api.curl_easy_setopt(curl, CURLOPT_HTTP_VERSION, static_cast<long>(CURL_HTTP_VERSION_1_0));
    api.curl_easy_setopt(curl, CURLOPT_USERAGENT, kAgent);
    api.curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    api.curl_easy_setopt(curl, CURLOPT_HTTPHEADER, headers.list);
    if (!request.user.IsEmpty() || !request.password.IsEmpty()) {
        const std::string user = ToUtf8(request.user);
        const std::string password = ToUtf8(request.password);
        api.curl_easy_setopt(curl, CURLOPT_USERNAME, user.c_str());
        api.curl_easy_setopt(curl, CURLOPT_PASSWORD, password.c_str());
        api.curl_easy_setopt(curl, CURLOPT_HTTPAUTH, static_cast<long>(CURLAUTH_BASIC | CURLAUTH_DIGEST));
    }
    if (verb == "HEAD") {
        api.curl_easy_setopt(curl, CURLOPT_NOBODY, 1L);
    } else if (sendsBody) {
        api.curl_easy_setopt(curl, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(body.size()));
        api.curl_easy_setopt(curl, CURLOPT_POSTFIELDS, body.data());
        if (verb != "POST") api.curl_easy_setopt(curl, CURLOPT_CUSTOMREQUEST, verb.c_str());
    } else if (verb != "GET") {
        api.curl_easy_setopt(curl, CURLOPT_CUSTOMREQUEST, verb.c_str());
    }
    api.curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, BodyHook);
    api.curl_easy_setopt(curl, CURLOPT_WRITEDATA, &transfer);
    api.curl_easy_setopt(curl, CURLOPT_HEADERFUNCTION, HeaderHook);
    api.curl_easy_setopt(curl, CURLOPT_HEADERDATA, &transfer);
    api.curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
    api.curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, ProgressHook);
    api.curl_easy_setopt(curl, CURLOPT_XFERINFODATA, &transfer);
    api.curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(transfer.idleLimitMs));
    if (request.secure) {
        api.curl_easy_setopt(curl, CURLOPT_SSL_CTX_FUNCTION, SslContextHook);
        api.curl_easy_setopt(curl, CURLOPT_SSL_CTX_DATA, &transfer);
        if (!request.trust.verifyPeer) {
            api.curl_easy_setopt(curl, CURLOPT_SSL_VERIFYPEER, 0L);
            api.curl_easy_setopt(curl, CURLOPT_SSL_VERIFYHOST, 0L);
        } else {
            if (!request.trust.caFile.empty()) {
                api.curl_easy_setopt(curl, CURLOPT_CAINFO, request.trust.caFile.c_str());
            }
            // The ignore switch also passes over a name that does not match.
            if (options.ignoreCertificateProblems) api.curl_easy_setopt(curl, CURLOPT_SSL_VERIFYHOST, 0L);
        }
    }

    CURLcode code = api.curl_easy_perform(curl);
    if (transfer.answerTooLarge) {
        outcome.error = kNotEnoughMemory;
        outcome.afterHeaders = true;
        outcome.detail = u"The answer is larger than the " + Text::FromAscii(std::to_string(request.answerLimit)) +
                         u" bytes the terminal takes (HttpAnswerLimitMB in WClient.ini).";
        return outcome;
    }
    if ((code == CURLE_OUT_OF_MEMORY || static_cast<int>(code) == kCurlTooLarge) && !transfer.headersDone) {
        // Before the headers are whole, libcurl reports a header line beyond
        // its bound as running out of memory (later versions as too large).
        outcome.error = kHttpInvalidServerResponse;
        outcome.detail = u"A header line of the answer is larger than the " +
                         Text::FromAscii(std::to_string(CURL_MAX_HTTP_HEADER)) + u" bytes the HTTP library takes.";
        return outcome;
    }
    if (code != CURLE_OK) {
        outcome.error = ErrorOfTransfer(curl, code, transfer, options.identity != nullptr);
        outcome.afterHeaders = transfer.headersDone;
        outcome.detail = Text::FromUtf8(errorBuffer[0] ? errorBuffer : api.curl_easy_strerror(code));
        return outcome;
    }
    long status = 0;
    api.curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &status);
    result.statusCode = status != 0 ? static_cast<int>(status) : 200;
    result.rawHeaders = Text::FromUtf8(transfer.headerBlock);
    std::string statusLine = transfer.headerBlock.substr(0, transfer.headerBlock.find("\r\n"));
    std::size_t first = statusLine.find(' ');
    std::size_t second = first == std::string::npos ? first : statusLine.find(' ', first + 1);
    result.statusText = second == std::string::npos ? Text() : Text::FromUtf8(statusLine.substr(second + 1));
    if (caller == HttpCaller::kWebServiceCall) {
        std::string_view bytes = transfer.body.View();
        result.responseBytes = bytes.substr(0, bytes.find('\0'));
        transfer.body.Release();
        result.responseText = FromUtf8(result.responseBytes.data(), static_cast<int>(result.responseBytes.size()));
    } else {
        result.responseText = DecodeAnswerBody(transfer.body.View(), request.bodyEncoding);
    }
    outcome.done = true;
    return outcome;
}

bool Fail(HttpExchangeFailure& failure, HttpFailureKind kind, std::uint32_t error, const Text& detail = Text()) {
    failure.kind = kind;
    failure.errorText = InternetErrorText(error);
    failure.errorTextWithServer = InternetErrorText(error, detail);
    return false;
}

bool FailCertificate(HttpExchangeFailure& failure, const Text& text) {
    failure.kind = HttpFailureKind::kCertificate;
    failure.errorText = text;
    failure.errorTextWithServer = text;
    return false;
}

// Reads the request's client certificate; "" on success, else the reason.
Text ImportClientCertificate(const Text& path, const Text& password, net::ClientIdentity& identity) {
    std::error_code ec;
    auto size = std::filesystem::file_size(ToHostPath(path), ec);
    if (ec || size == 0) return u"File not found or invalid!";
    std::string bytes;
    if (!net::ReadIdentityFile(path, bytes)) return u"Unable to open file!";
    switch (identity.Read(bytes, ToUtf8(password))) {
        case net::IdentityStatus::kRead: return Text();
        case net::IdentityStatus::kUnreadable: return u"Unable to open file!";
        case net::IdentityStatus::kNotPkcs12: return u"The file holds no certificate store.\r\n(2148086027)";
        case net::IdentityStatus::kNotOpened: return u"The password is not correct or the file is damaged.\r\n(86)";
        case net::IdentityStatus::kNoCertificate: return u"The CertFindCertificateInStore failed.";
    }
    return Text();
}

}  // namespace

bool RunDirectHttpExchange(const HttpExchangeRequest& request, HttpCaller caller, HttpExchangeResult& result,
                           HttpExchangeFailure& failure) {
    std::string unloaded;
    if (!g_libcurl.Get(&unloaded)) {
        return Fail(failure, HttpFailureKind::kOpen, kInternetInternalError, Text::FromUtf8(unloaded));
    }
    static std::once_flag initialised;
    std::call_once(initialised, [] {
        ReadOpenSslConfiguration();
        Libcurl().curl_global_init(CURL_GLOBAL_DEFAULT);
    });
    if (request.host.IsEmpty()) return Fail(failure, HttpFailureKind::kConnect, kInternetInvalidUrl);
    Text pinning = ServerCertificatePinningFailed(request.pin1, request.pin2);
    if (!pinning.IsEmpty()) {
        failure.kind = HttpFailureKind::kPin;
        failure.errorText = failure.errorTextWithServer = pinning;
        return false;
    }

    net::ClientIdentity identity;
    AttemptOptions options;
    for (int retries = 0;;) {
        HttpExchangeResult attempt;
        AttemptOutcome outcome = Attempt(request, caller, options, attempt);
        if (outcome.done) {
            result = std::move(attempt);
            return true;
        }
        if (outcome.error == kInternetInvalidUrl) {
            return Fail(failure, HttpFailureKind::kRequest, outcome.error, outcome.detail);
        }
        if (outcome.afterHeaders) return Fail(failure, HttpFailureKind::kRead, outcome.error, outcome.detail);
        if (outcome.error == kInternetClientCertificateNeeded && retries < kRetryLimit &&
            !request.clientCertificateFile.IsEmpty() && retries == 0) {
            Text problem =
                ImportClientCertificate(request.clientCertificateFile, request.clientCertificatePassword, identity);
            if (!problem.IsEmpty()) return FailCertificate(failure, problem);
            options.identity = &identity;
            retries = 1;
            continue;
        }
        if (request.ignoreCertificateErrors && retries < kRetryLimit && IsIgnorableCertificateError(outcome.error)) {
            options.ignoreCertificateProblems = true;
            ++retries;
            continue;
        }
        // Where the device asked the user, the answer here is always no.
        return Fail(failure, HttpFailureKind::kSend, outcome.error, outcome.detail);
    }
}

}  // namespace wc::web
