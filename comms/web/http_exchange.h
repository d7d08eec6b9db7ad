// One HTTP exchange of the web-service call (action 270) and the generic
// HTTP request (action 279): a request to a web server, whose answer body,
// raw response headers, status code and status text go back to the action.
// This file holds what both actions share: the request and result records,
// the URL, port and pin rules, the body encodings and the direct road over
// libcurl. The relayed road (a request handed to the communication server)
// belongs to the actions, which reach the server commands.
//
// The direct road keeps the device's retry ladder: a server that asks for a
// client certificate gets the one the request names (read once, then the
// request is sent again); certificate problems are passed over only when
// the project set the ignore switch (an unknown authority, a name that does
// not match, a date out of range), and then after one retry. Where the
// device asked the user, nobody is asked here: the problem fails the send,
// so a bad certificate is never accepted by a prompt. Errors carry the
// device's internet error numbers and texts, so the actions report them as
// the device did.
//
// The time-out of a request bounds the connect and every wait for data of
// that exchange only; nothing is left set for later exchanges. The answer
// (its headers and its body) has a size limit, the terminal's setting
// [WConfig] HttpAnswerLimitMB of WClient.ini: a larger answer fails the
// exchange as a read failure, so a server cannot fill the device's memory.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "comms/net/tls_session.h"
#include "platform/text.h"

namespace wc::web {

// Which action runs the exchange: they differ in error ids, in the length of
// a one-byte-per-character body and in how the answer is decoded.
enum class HttpCaller { kWebServiceCall, kHttpRequest };

// The largest answer taken when the terminal sets none: far above what web
// services and HTTP endpoints answer a device.
inline constexpr std::size_t kDefaultHttpAnswerLimit = std::size_t{64} << 20;
// [WConfig] HttpAnswerLimitMB of WClient.ini in the program folder, in
// bytes; a value that is not a number above 0 gives the default.
std::size_t ReadHttpAnswerLimit(const Text& programFolder);

struct HttpExchangeRequest {
    Text host;                 // without the scheme
    std::uint16_t port = 80;
    bool secure = false;
    Text path;
    Text verb = u"GET";
    Text user;
    Text password;
    Text headers;              // extra header lines, as the action wrote them
    Text body;
    int bodyEncoding = 1;
    int timeoutMs = 0;         // 0 or less: the default bounds
    bool ignoreCertificateErrors = false;
    Text clientCertificateFile;  // device path of a .pfx file; "" = none
    Text clientCertificatePassword;
    Text pin1;
    Text pin2;
    int relayProfile = 0;      // > 0: the relayed road
    Text relayTablePrefix;
    bool relaySilent = false;
    net::TlsTrust trust;       // the terminal's trusted certificates
    std::size_t answerLimit = kDefaultHttpAnswerLimit;  // bytes of headers and body
};

struct HttpExchangeResult {
    Text responseText;
    std::string responseBytes;  // the web-service call's answer as UTF-8 bytes
    Text rawHeaders;            // status line first, lines ended by CR LF
    int statusCode = 200;
    Text statusText;
};

enum class HttpFailureKind { kOpen, kConnect, kPin, kRequest, kCertificate, kSend, kRead };

struct HttpExchangeFailure {
    HttpFailureKind kind = HttpFailureKind::kSend;
    Text errorText;            // the internet error text
    Text errorTextWithServer;  // the same with the transport's own detail
};

// What a failure puts into the action's error record.
struct HttpFailureRecord {
    int code = 0;
    Text message;
    Text errorId;
};
HttpFailureRecord DescribeHttpFailure(const HttpExchangeFailure& failure, HttpCaller caller);

// The URL rules both actions apply while reading their pieces.
bool IsSecureUrl(const Text& url);
// The low 16 bits; 0 becomes 443 when secure, else 80.
std::uint16_t DefaultedPort(int port, bool secure);
// Every ":" removed, upper case.
Text NormalisedPin(const Text& pin);
// A leading "http://", else a leading "https://", removed (any letter case).
Text WithoutScheme(const Text& url);
// "" when both pins are empty; else the fixed refusal: no certificate is
// ever compared with a pin.
Text ServerCertificatePinningFailed(const Text& pin1, const Text& pin2);

// The request body as bytes by its encoding code (2 UTF-7, 3 ANSI, 4 UTF-16
// little-endian, 5 one byte per character, any other UTF-8).
std::string EncodeRequestBody(const Text& body, int encoding, HttpCaller caller);
// The answer of the generic request by the same codes.
Text DecodeAnswerBody(std::string_view bytes, int encoding);
// The encoding code the relay takes for a body encoding code.
int RelayEncodingCode(int bodyEncoding, HttpCaller caller);

// The direct road. True with the result filled; false with the failure.
bool RunDirectHttpExchange(const HttpExchangeRequest& request, HttpCaller caller, HttpExchangeResult& result,
                           HttpExchangeFailure& failure);

}  // namespace wc::web
