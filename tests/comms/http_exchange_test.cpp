// The HTTP exchange of the web request actions: the URL, port and pin rules,
// the body encodings, the error records, and the direct road against the
// loopback web server (plain and TLS, a client certificate, an untrusted
// server, a silent one).
#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <string>

#include "comms/web/http_exchange.h"
#include "comms/web/internet_errors.h"
#include "foundation/code_pages.h"
#include "foundation/numbers.h"
#include "platform/device_fs.h"
#include "platform/late_library.h"
#include "support/peak_resident.h"
#include "support/temp_root.h"
#include "support/web_test_server.h"

namespace wc::web {
namespace {

// The scheme test ignores case. Port 0 takes the scheme's default. A port above 16 bits keeps only
// its low 16 bits, so 70000 becomes 70000 - 65536 = 4464, and 65536 becomes 0 and then takes the
// default 443. A pin loses its colons and is upper-cased. Only an http or https scheme is
// stripped. With no pins there is no pinning message.
TEST(HttpRequestRulesTest, UrlPortAndPins) {
    EXPECT_TRUE(IsSecureUrl(u"https://shop"));
    EXPECT_TRUE(IsSecureUrl(u"HTTPS://shop"));
    EXPECT_FALSE(IsSecureUrl(u"http://shop"));
    EXPECT_FALSE(IsSecureUrl(u"shop"));
    struct PortCase {
        int given;
        bool secure;
        int used;
    } ports[] = {{0, true, 443}, {0, false, 80}, {8080, true, 8080}, {70000, false, 4464}, {65536, true, 443}};
    for (const PortCase& c : ports) EXPECT_EQ(DefaultedPort(c.given, c.secure), c.used) << c.given;
    EXPECT_EQ(NormalisedPin(u"ab:cd:0f"), u"ABCD0F");
    EXPECT_EQ(WithoutScheme(u"HTTPS://shop/x"), u"shop/x");
    EXPECT_EQ(WithoutScheme(u"http://shop"), u"shop");
    EXPECT_EQ(WithoutScheme(u"ftp://shop"), u"ftp://shop");
    EXPECT_EQ(ServerCertificatePinningFailed(u"", u""), u"");
    EXPECT_EQ(ServerCertificatePinningFailed(u"", u"AB"),
              u"Server certificate validation falied!\r\nThis Wendrel client is unable to perform certificate "
              u"pinning!");
}

// Writes two lower-case hex digits per byte, high half first, so byte 0xE9 gives "e9". The
// unsigned char keeps bytes above 0x7F from shifting in sign bits.
std::string Hex(const std::string& bytes) {
    static constexpr char kHex[] = "0123456789abcdef";
    std::string hex;
    for (unsigned char byte : bytes) {
        hex += kHex[byte >> 4];
        hex += kHex[byte & 15];
    }
    return hex;
}

TEST(HttpRequestRulesTest, BodyEncodingsAndTheirRelayCodes) {
    // The zero is appended on its own because a u"" literal would end there. Codes 2 and 3 stop at
    // it, while codes 4 and 5 go on to "z".
    const Text body = Text(u"a\u00e9\u20ac") + Text(u'\0') + u"z";
    struct Case {
        const char* name;
        int code;
        HttpCaller caller;
        std::string hex;
        int relay;
    } cases[] = {
        {"UTF-7 up to the zero", 2, HttpCaller::kHttpRequest, Hex(ToUtf7(u"a\u00e9\u20ac")), 2},
        {"ANSI up to the zero", 3, HttpCaller::kHttpRequest, "61e980", 0},
        {"UTF-16 of every character", 4, HttpCaller::kHttpRequest, "6100e900ac2000007a00", 3},
        {"low bytes of every character", 5, HttpCaller::kHttpRequest, "61e9ac007a", 4},
        {"low bytes up to the zero for the web-service call", 5, HttpCaller::kWebServiceCall, "61e9ac", 1},
        {"UTF-8 by default", 1, HttpCaller::kHttpRequest, "61c3a9e282ac", 1},
        {"an unknown code is UTF-8", 9, HttpCaller::kHttpRequest, "61c3a9e282ac", 1},
    };
    // Each code is checked twice: the bytes it puts on the wire and the code it relays for the
    // given caller.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Hex(EncodeRequestBody(body, c.code, c.caller)), c.hex);
        EXPECT_EQ(RelayEncodingCode(c.code, c.caller), c.relay);
    }
}

// Code 4 reads little-endian pairs, so the seven bytes give three characters and the odd "x" is
// dropped. Code 5 turns each byte into one character, zero included.
TEST(HttpRequestRulesTest, AnswerDecodings) {
    struct Case {
        const char* name;
        std::string bytes;
        int code;
        Text text;
    } cases[] = {
        {"UTF-8", "ol\xc3\xa1", 1, u"ol\u00e1"},
        {"UTF-7", "+AOk-", 2, u"\u00e9"},
        {"ANSI", "\xe9\x80", 3, u"\u00e9\u20ac"},
        {"UTF-16 drops an odd last byte", std::string("o\0l\0\xe1\0x", 7), 4, u"ol\u00e1"},
        {"one character per byte", std::string("\x80\0a", 3), 5, Text(u"\u0080") + Text(u'\0') + u"a"},
        {"nothing", "", 1, u""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(DecodeAnswerBody(c.bytes, c.code), c.text);
    }
}

// One failure carries both texts, so each case shows which text a kind reports. A pin failure
// reports the plain text with no heading. A send failure reports the plain text to the web-service
// call but the text with the server's part to the request action. Error ids differ by caller,
// while codes do not.
TEST(HttpRequestRulesTest, EachFailureHasItsCodeMessageAndIds) {
    HttpExchangeFailure failure;
    failure.errorText = u"plain";
    failure.errorTextWithServer = u"with server";
    struct Case {
        HttpFailureKind kind;
        int code;
        const char16_t* serviceMessage;
        const char16_t* requestMessage;
        const char16_t* serviceId;
        const char16_t* requestId;
    } cases[] = {
        {HttpFailureKind::kOpen, -1901, u"Error opening internet!\r\nplain", u"Error opening internet!\r\nplain",
         u"1.887", u"1.912"},
        {HttpFailureKind::kConnect, -1902, u"Error connecting to server!\r\nwith server",
         u"Error connecting to server!\r\nwith server", u"1.888", u"1.913"},
        {HttpFailureKind::kPin, -1902, u"plain", u"plain", u"1.2342", u"1.2341"},
        {HttpFailureKind::kRequest, -1902, u"Error opening request to server!\r\nplain",
         u"Error opening request to server!\r\nplain", u"1.889", u"1.914"},
        {HttpFailureKind::kCertificate, -507, u"Error loading client certificate!\r\nplain",
         u"Error loading client certificate!\r\nplain", u"1.2337", u"1.2336"},
        {HttpFailureKind::kSend, -1903, u"Error sending request to server!\r\nplain",
         u"Error sending request to server!\r\nwith server", u"1.890", u"1.915"},
        {HttpFailureKind::kRead, -1904, u"Error reading response!\r\nwith server",
         u"Error reading response!\r\nwith server", u"1.891", u"1.916"},
    };
    for (const Case& c : cases) {
        failure.kind = c.kind;
        HttpFailureRecord service = DescribeHttpFailure(failure, HttpCaller::kWebServiceCall);
        HttpFailureRecord request = DescribeHttpFailure(failure, HttpCaller::kHttpRequest);
        EXPECT_EQ(service.code, c.code);
        EXPECT_EQ(request.code, c.code);
        EXPECT_EQ(service.message, c.serviceMessage);
        EXPECT_EQ(request.message, c.requestMessage);
        EXPECT_EQ(service.errorId, c.serviceId);
        EXPECT_EQ(request.errorId, c.requestId);
    }
    // The error number goes in brackets after the text. Extra text is put after a further "\n",
    // straight before the bracket.
    EXPECT_EQ(InternetErrorText(kInternetTimeout), u"The operation timed out\r\n(12002)");
    EXPECT_EQ(InternetErrorText(kInternetTimeout, u"waited"), u"The operation timed out\r\n\nwaited(12002)");
}

// The base suite supplies server_, the loopback web server with its plain, TLS, untrusted and
// client-certificate ports.
class HttpExchangeTest : public test::WebServerSuite<> {
protected:

    // The CA file of the server's test certificates is what makes its TLS port trusted. The port
    // is narrowed to 16 bits, and the 20 s timeout leaves room for slow runs.
    HttpExchangeRequest Request(int port, const Text& path, bool secure = false) {
        HttpExchangeRequest request;
        request.host = Text::FromUtf8(test::LoopbackHost());
        request.port = static_cast<std::uint16_t>(port);
        request.secure = secure;
        request.path = path;
        request.trust.caFile = server_->Certificates().CaFile();
        request.timeoutMs = 20000;
        return request;
    }
    // The client certificate as a file of the device root.
    Text DeviceClientPfx() {
        // Overwriting lets a test call this more than once. The returned path is in the device's
        // backslash form, relative to root_.
        std::filesystem::create_directories(root_.path() / "certs");
        std::filesystem::copy_file(server_->ClientPfx(), root_.path() / "certs" / "device.pfx",
                                   std::filesystem::copy_options::overwrite_existing);
        return u"\\certs\\device.pfx";
    }
    // Returns the value after the first "name: " in the raw headers, up to the next CRLF, or up to
    // the end when no CRLF follows. "(missing)" stands for a header not found.
    static std::string Header(const HttpExchangeResult& result, const std::string& name) {
        std::string headers = result.rawHeaders.ToUtf8();
        std::size_t at = headers.find(name + ": ");
        if (at == std::string::npos) return "(missing)";
        at += name.size() + 2;
        return headers.substr(at, headers.find("\r\n", at) - at);
    }

    // The device root that certificate paths such as "\certs\device.pfx" are read from.
    test::TempRoot root_;
    HttpExchangeResult result_;
    HttpExchangeFailure failure_;
};

// The echo path sends the method, path, request headers and content type back as X- headers and
// the body as the answer. rawHeaders keeps the status line and the closing blank line.
TEST_F(HttpExchangeTest, PostSendsTheBodyAndHeadersAsWrittenAndReadsTheWholeAnswer) {
    HttpExchangeRequest request = Request(server_->PlainPort(), u"/echo/orders");
    request.verb = u"POST";
    request.headers = u"X-Test: one\r\nContent-Type: text/xml";
    request.body = u"<order n=\"1\"/>";
    ASSERT_TRUE(RunDirectHttpExchange(request, HttpCaller::kHttpRequest, result_, failure_))
        << failure_.errorTextWithServer.ToUtf8();
    EXPECT_EQ(result_.statusCode, 200);
    EXPECT_EQ(result_.statusText, u"OK");
    EXPECT_TRUE(result_.rawHeaders.StartsWith(u"HTTP/1.0 200 OK\r\n")) << result_.rawHeaders.ToUtf8();
    EXPECT_TRUE(result_.rawHeaders.ToUtf8().ends_with("\r\n\r\n"));
    EXPECT_EQ(Header(result_, "X-Method"), "POST");
    EXPECT_EQ(Header(result_, "X-Path"), "/echo/orders");
    EXPECT_EQ(Header(result_, "X-Test"), "one");
    EXPECT_EQ(Header(result_, "X-Content-Type"), "text/xml");
    EXPECT_EQ(result_.responseText, u"<order n=\"1\"/>");
}

// "none" means the request carried no Content-Type, even for verbs sent with a body. GET and HEAD
// go out with an empty body.
TEST_F(HttpExchangeTest, EveryVerbGoesOutAsWrittenAndOnlyAnActionsContentTypeIsSent) {
    for (const char16_t* verb : {u"GET", u"PUT", u"DELETE", u"PATCH", u"OPTIONS", u"HEAD"}) {
        SCOPED_TRACE(Text(verb).ToUtf8());
        HttpExchangeRequest request = Request(server_->PlainPort(), u"/echo");
        request.verb = verb;
        request.body = Text(verb) == u"GET" || Text(verb) == u"HEAD" ? Text() : Text(u"x");
        ASSERT_TRUE(RunDirectHttpExchange(request, HttpCaller::kHttpRequest, result_, failure_))
            << failure_.errorTextWithServer.ToUtf8();
        EXPECT_EQ(Header(result_, "X-Method"), Text(verb).ToUtf8());
        EXPECT_EQ(Header(result_, "X-Content-Type"), "none");
    }
}

// A 404 still counts as a successful exchange with its status. The pieces path sends 50,000
// characters without a length, which must arrive whole and in order.
TEST_F(HttpExchangeTest, AnswersOfEveryShape) {
    struct Case {
        const char* name;
        Text path;
        int encoding;
        int status;
        Text statusText;
        Text text;
    } cases[] = {
        {"an error status is an answer", u"/status/404", 1, 404, u"Not Found", u"status 404"},
        {"a UTF-16 answer loses an odd byte", u"/utf16", 4, 200, u"OK", u"ol\u00e1"},
        {"an answer in pieces without a length",  u"/pieces", 1, 200, u"OK",
         Text(std::u16string(10000, u'a') + std::u16string(10000, u'b') + std::u16string(10000, u'c') +
              std::u16string(10000, u'd') + std::u16string(10000, u'e'))},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        HttpExchangeRequest request = Request(server_->PlainPort(), c.path);
        request.bodyEncoding = c.encoding;
        ASSERT_TRUE(RunDirectHttpExchange(request, HttpCaller::kHttpRequest, result_, failure_))
            << failure_.errorTextWithServer.ToUtf8();
        EXPECT_EQ(result_.statusCode, c.status);
        EXPECT_EQ(result_.statusText, c.statusText);
        // The length is compared first so that a mismatch reports two numbers instead of two long
        // texts.
        EXPECT_EQ(result_.responseText.GetLength(), c.text.GetLength());
        EXPECT_TRUE(result_.responseText == c.text);
    }
}

// A 90,000-byte header line is read. One of 200,000 bytes fails as a send failure with 12152, and
// the text with the server's part explains why.
TEST_F(HttpExchangeTest, AHeaderLineAboveTheLibrarysBoundIsNamedAsSuch) {
    HttpExchangeRequest request = Request(server_->PlainPort(), u"/longheader/90000");
    ASSERT_TRUE(RunDirectHttpExchange(request, HttpCaller::kHttpRequest, result_, failure_))
        << failure_.errorTextWithServer.ToUtf8();
    EXPECT_EQ(Header(result_, "X-Long").size(), 90000u);

    request.path = u"/longheader/200000";
    EXPECT_FALSE(RunDirectHttpExchange(request, HttpCaller::kHttpRequest, result_, failure_));
    EXPECT_EQ(failure_.kind, HttpFailureKind::kSend);
    EXPECT_EQ(failure_.errorText, u"The server returned an invalid or unrecognized response\r\n(12152)");
    EXPECT_NE(failure_.errorTextWithServer.Find(u"A header line of the answer is larger than"), -1)
        << failure_.errorTextWithServer.ToUtf8();
}

// An answer the limit refuses holds about the limit while it arrives, not
// twice that while a larger copy of it is made.
TEST_F(HttpExchangeTest, AnAnswerAboveTheLimitHoldsNoMoreThanTheLimit) {
    HttpExchangeRequest request = Request(server_->PlainPort(), u"/plain");
    // This first exchange loads libcurl, so its load does not count in the memory rise measured
    // below.
    ASSERT_TRUE(RunDirectHttpExchange(request, HttpCaller::kHttpRequest, result_, failure_));   // libcurl loaded
    request.path = u"/large/" + IntToText(80 << 20);
    // An 80 MB answer against a 64 MB limit must fail as a read failure. Without sanitizers the
    // rise must stay under 64 + 64/8 = 72 MB.
    request.answerLimit = std::size_t{64} << 20;
    test::PeakResidentRise rise;
    ASSERT_TRUE(rise.Ready());
    EXPECT_FALSE(RunDirectHttpExchange(request, HttpCaller::kHttpRequest, result_, failure_));
    EXPECT_EQ(failure_.kind, HttpFailureKind::kRead);
#if defined(__SANITIZE_THREAD__)
    // ThreadSanitizer keeps four bytes of shadow for each byte written, so
    // the resident memory does not tell what the answer held.
    (void)rise;
#else
#if defined(__SANITIZE_ADDRESS__)
    // AddressSanitizer's own blocks and quarantine add a few MB of their own.
    const std::size_t slack = request.answerLimit / 4;
#else
    const std::size_t slack = request.answerLimit / 8;
#endif
    EXPECT_LT(rise.Bytes(), request.answerLimit + slack) << rise.Bytes() / (1 << 20) << " MB";
#endif
}

// The auth path answers with the Authorization value it received, so the text shows Basic
// credentials built from the user and password as given.
TEST_F(HttpExchangeTest, UserAndPasswordAnswerTheServersChallenge) {
    HttpExchangeRequest request = Request(server_->PlainPort(), u"/auth");
    request.user = u"alice";
    request.password = u"s3cret";
    ASSERT_TRUE(RunDirectHttpExchange(request, HttpCaller::kHttpRequest, result_, failure_));
    EXPECT_EQ(result_.statusCode, 200);
    EXPECT_EQ(result_.responseText, u"Basic YWxpY2U6czNjcmV0");
}

// responseBytes holds the answer as received, and responseText holds it decoded.
TEST_F(HttpExchangeTest, TrustedServerOverTls) {
    HttpExchangeRequest request = Request(server_->TlsPort(), u"/plain", true);
    ASSERT_TRUE(RunDirectHttpExchange(request, HttpCaller::kWebServiceCall, result_, failure_))
        << failure_.errorTextWithServer.ToUtf8();
    EXPECT_EQ(result_.responseText, u"no xml here");
    EXPECT_EQ(result_.responseBytes, "no xml here");
}

TEST_F(HttpExchangeTest, UntrustedServerIsRefusedUnlessTheProjectOrTheTerminalSaysOtherwise) {
    struct Case {
        const char* name;
        bool ignoreSwitch;
        bool terminalChecks;
        bool accepted;
    } cases[] = {
        {"checked by default", false, true, false},
        {"the action's ignore switch", true, true, true},
        {"the terminal's settings turn the check off", false, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The untrusted port presents a certificate that the suite's CA file does not vouch for.
        // Either the action's switch or the terminal's verifyPeer set to false lets it through.
        HttpExchangeRequest request = Request(server_->UntrustedPort(), u"/plain", true);
        request.ignoreCertificateErrors = c.ignoreSwitch;
        request.trust.verifyPeer = c.terminalChecks;
        EXPECT_EQ(RunDirectHttpExchange(request, HttpCaller::kHttpRequest, result_, failure_), c.accepted);
        if (!c.accepted) {
            // A refused certificate shows up as a send failure, with the invalid-authority text
            // ending in 12045.
            EXPECT_EQ(failure_.kind, HttpFailureKind::kSend);
            EXPECT_TRUE(failure_.errorText.StartsWith(u"The certificate authority is invalid or incorrect\r\n"))
                << failure_.errorText.ToUtf8();
            EXPECT_TRUE(failure_.errorText.ToUtf8().ends_with("(12045)"));
        }
    }
}

TEST_F(HttpExchangeTest, ServerAskingForAClientCertificateGetsTheOneNamed) {
    // The server answers with the name in the client certificate it received.
    HttpExchangeRequest request = Request(server_->ClientCertificatePort(), u"/whoami", true);
    request.clientCertificateFile = DeviceClientPfx();
    request.clientCertificatePassword = Text::FromUtf8(test::WebTestServer::kClientPassword);
    ASSERT_TRUE(RunDirectHttpExchange(request, HttpCaller::kHttpRequest, result_, failure_))
        << failure_.errorTextWithServer.ToUtf8();
    EXPECT_EQ(result_.responseText, u"client wclient-device");

    // A server that asks for nothing never sees the file read: a missing
    // file does not matter there.
    HttpExchangeRequest plain = Request(server_->TlsPort(), u"/whoami", true);
    plain.clientCertificateFile = u"\\certs\\missing.pfx";
    ASSERT_TRUE(RunDirectHttpExchange(plain, HttpCaller::kHttpRequest, result_, failure_));
    EXPECT_EQ(result_.responseText, u"client anonymous");
}

// No file named, while the server asks for one, is a send failure with 12044. A missing, malformed
// or wrongly locked file fails as a certificate failure, and each has its own text ending.
TEST_F(HttpExchangeTest, ClientCertificateFailures) {
    DeviceClientPfx();
    // A file that exists but holds no certificate store.
    std::ofstream(root_.path() / "certs" / "junk.pfx") << "not a certificate store";
    struct Case {
        const char* name;
        Text file;
        Text password;
        HttpFailureKind kind;
        std::string text;
    } cases[] = {
        {"no file named: the server's request is refused", u"", u"", HttpFailureKind::kSend, "(12044)"},
        {"a missing file", u"\\certs\\missing.pfx", u"", HttpFailureKind::kCertificate,
         "File not found or invalid!"},
        {"no certificate store", u"\\certs\\junk.pfx", u"", HttpFailureKind::kCertificate, "(2148086027)"},
        {"a wrong password", u"\\certs\\device.pfx", u"wrong", HttpFailureKind::kCertificate, "(86)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        HttpExchangeRequest request = Request(server_->ClientCertificatePort(), u"/whoami", true);
        request.clientCertificateFile = c.file;
        request.clientCertificatePassword = c.password;
        EXPECT_FALSE(RunDirectHttpExchange(request, HttpCaller::kHttpRequest, result_, failure_));
        EXPECT_EQ(failure_.kind, c.kind);
        EXPECT_TRUE(failure_.errorText.ToUtf8().ends_with(c.text)) << failure_.errorText.ToUtf8();
    }
}

// The silent server accepts and never answers, so the 300 ms timeout ends the wait with 12002.
TEST_F(HttpExchangeTest, FailuresBeforeAnyAnswer) {
    test::SilentServer silent;
    HttpExchangeRequest timed = Request(silent.Port(), u"/", false);
    timed.timeoutMs = 300;
    EXPECT_FALSE(RunDirectHttpExchange(timed, HttpCaller::kHttpRequest, result_, failure_));
    EXPECT_EQ(failure_.kind, HttpFailureKind::kSend);
    EXPECT_EQ(failure_.errorText, u"The operation timed out\r\n(12002)");

    // A free port has nothing listening, which gives 12029.
    HttpExchangeRequest refused = Request(test::FreeLoopbackPort(), u"/");
    EXPECT_FALSE(RunDirectHttpExchange(refused, HttpCaller::kHttpRequest, result_, failure_));
    EXPECT_EQ(failure_.kind, HttpFailureKind::kSend);
    EXPECT_TRUE(failure_.errorText.ToUtf8().ends_with("(12029)")) << failure_.errorText.ToUtf8();

    // A pin fails at once, without a connection.
    HttpExchangeRequest pinned = Request(silent.Port(), u"/", true);
    // The request is secure, so the pin is checked. It fails before any connection, with the same
    // text that ServerCertificatePinningFailed gives for that pin.
    pinned.pin1 = u"AB12";
    EXPECT_FALSE(RunDirectHttpExchange(pinned, HttpCaller::kHttpRequest, result_, failure_));
    EXPECT_EQ(failure_.kind, HttpFailureKind::kPin);
    EXPECT_EQ(failure_.errorText, ServerCertificatePinningFailed(u"AB12", u""));

    HttpExchangeRequest nameless = Request(server_->PlainPort(), u"/");
    // An empty host fails as a connect failure.
    nameless.host = u"";
    EXPECT_FALSE(RunDirectHttpExchange(nameless, HttpCaller::kHttpRequest, result_, failure_));
    EXPECT_EQ(failure_.kind, HttpFailureKind::kConnect);
}

// libcurl is loaded with the first exchange; without it an exchange fails
// as the device's failed internet opening does, naming the reason.
TEST_F(HttpExchangeTest, WithoutTheHttpLibraryTheInternetCannotBeOpened) {
    {
        // Only within this scope does libcurl resolve to a library that does not exist. The
        // exchange after the scope succeeds, so a failed load is not remembered.
        RedirectLateLibrary missing("libcurl.so.4", "libwc-no-such-library.so.1");
        EXPECT_FALSE(RunDirectHttpExchange(Request(server_->PlainPort(), u"/echo"), HttpCaller::kHttpRequest, result_,
                                           failure_));
        EXPECT_EQ(failure_.kind, HttpFailureKind::kOpen);
        EXPECT_NE(failure_.errorTextWithServer.ToUtf8().find("libcurl.so.4"), std::string::npos)
            << failure_.errorTextWithServer.ToUtf8();
        EXPECT_EQ(DescribeHttpFailure(failure_, HttpCaller::kHttpRequest).code, -1901);
    }
    EXPECT_TRUE(RunDirectHttpExchange(Request(server_->PlainPort(), u"/echo"), HttpCaller::kHttpRequest, result_,
                                      failure_));
}

}  // namespace
}  // namespace wc::web
