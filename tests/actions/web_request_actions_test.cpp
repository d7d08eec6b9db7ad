// Actions 270 (web-service call) and 279 (HTTP request) against the loopback
// web server and, relayed through a synchronisation profile, against the
// server-link test peer: what their pieces send, what the answers store,
// the SOAP answer mapping, the status checks and the error records.
#include <array>
#include <fstream>

#include "server_request_fixture.h"
#include "support/web_test_server.h"

namespace wc {
namespace {

using test::LinkTestPeer;
using test::Stored;

// kMap separates the mapping entries of a SOAP answer map, and kField separates the path,
// reference and flag within one entry.
const Text kMap(1, u'\x04');
const Text kField(1, u'\x05');

class WebRequestActionsTest : public test::WebServerSuite<test::ServerRequestTest> {
protected:
    void SetUp() override {
        WebServerSuite::SetUp();
        RegisterWebRequestActions();
    }

    static Text Port(int port) { return IntText(port); }
    static Text Loopback() { return Text::FromUtf8(test::LoopbackHost()); }

    // 279 with the pieces a test names by position (1-based); the others
    // empty. The answer, headers, status and its text go to VAR(1) to
    // VAR(4); the time-out is 20 s.
    void Http(std::map<int, Text> given) { Run(279, 23, {10, 13, 14, 15}, 17, std::move(given)); }
    // 270 the same way.
    void Soap(std::map<int, Text> given) { Run(270, 30, {12, 19, 20, 21}, 23, std::move(given)); }
    // Builds the action's count pieces from 1-based positions. The four result positions get
    // VAR(1) to VAR(4), and the time-out position gets 20000. emplace never overwrites, so a test
    // that names one of these positions keeps its own value; for example, 17 → "700" survives the
    // default time-out. Positions must lie between 1 and count.
    void Run(int number, int count, std::array<int, 4> results, int timeout, std::map<int, Text> given) {
        std::vector<Text> pieces(count);
        for (int i = 0; i < 4; ++i) given.emplace(results[i], u"VAR(" + IntText(i + 1) + u")");
        given.emplace(timeout, u"20000");
        for (const auto& [position, value] : given) pieces[position - 1] = value;
        Do(number, pieces);
    }
    // "(nothing)" stands for a reference that was never stored, so a test can tell it apart from
    // an empty stored text.
    Text StoredText(const Text& reference) {
        auto found = stored_.find(reference);
        return found == stored_.end() ? Text(u"(nothing)") : found->second.value;
    }
    // Finds "Name: " in the stored headers and returns the text up to the next CR LF. If no CR LF
    // follows, find gives npos and substr returns the rest of the text.
    std::string Header(const std::string& name) {
        std::string headers = StoredText(u"VAR(2)").ToUtf8();
        std::size_t at = headers.find(name + ": ");
        if (at == std::string::npos) return "(missing)";
        at += name.size() + 2;
        return headers.substr(at, headers.find("\r\n", at) - at);
    }
};

// Method code 3 sends PUT, piece 8 goes out as a request header, and piece 9 is the body. The echo
// path answers with the body and reports the method, path and headers back as answer headers.
TEST_F(WebRequestActionsTest, HttpRequestStoresAnswerHeadersAndStatus) {
    Http({{1, u"http://" + Loopback() + u"/"}, {2, u"/echo/x"}, {3, Port(server_->PlainPort())}, {7, u"3"},
          {8, u"X-Test: put"}, {9, u"{\"n\":1}"}});
    ExpectSuccess();
    EXPECT_EQ(stored_[u"VAR(1)"], (Stored{u"{\"n\":1}", true}));
    EXPECT_EQ(Header("X-Method"), "PUT");
    EXPECT_EQ(Header("X-Path"), "/echo/x");
    EXPECT_EQ(Header("X-Test"), "put");
    // The status is stored with its flag false, while the body and status text are stored with it
    // true.
    EXPECT_EQ(stored_[u"VAR(3)"], (Stored{u"200", false}));
    EXPECT_EQ(stored_[u"VAR(4)"], (Stored{u"OK", true}));
}

// An empty code, 0, 1 and 10 all send GET.
TEST_F(WebRequestActionsTest, MethodCodes) {
    struct Case {
        Text code;
        std::string verb;
    } cases[] = {{u"", "GET"}, {u"0", "GET"}, {u"1", "GET"}, {u"10", "GET"}, {u"2", "POST"}, {u"4", "DELETE"},
                 {u"5", "PATCH"}, {u"8", "OPTIONS"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.verb);
        Http({{1, Loopback()}, {2, u"/echo"}, {3, Port(server_->PlainPort())}, {7, c.code}});
        ExpectSuccess();
        EXPECT_EQ(Header("X-Method"), c.verb);
    }
    stored_.clear();
    // An error record is filled in first. The request with code -2 and no path then succeeds,
    // clears that record and stores nothing.
    error_ = ActionError{-5, u"earlier", u"9", 1};
    Http({{1, Loopback()}, {3, Port(server_->PlainPort())}, {7, u"-2"}});
    ExpectSuccess();
    EXPECT_TRUE(stored_.empty());
}

// Piece 4 picks the body's encoding. The server reports the bytes it received as hex, and every
// encoding must bring the stored answer back to the same text.
TEST_F(WebRequestActionsTest, BodyEncodingsGoOutAndComeBack) {
    const Text body = u"ol\u00e1 \u00e9";
    struct Case {
        Text code;
        std::string hex;
    } cases[] = {
        {u"1", "6f6cc3a120c3a9"},
        {u"2", "6f6c2b414f45202b414f6b2d"},
        {u"3", "6f6ce120e9"},
        {u"4", "6f006c00e1002000e900"},
        {u"5", "6f6ce120e9"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code.ToUtf8());
        Http({{1, Loopback()}, {2, u"/echo"}, {3, Port(server_->PlainPort())}, {4, c.code}, {7, u"2"}, {9, body}});
        ExpectSuccess();
        EXPECT_EQ(Header("X-Body-Hex"), c.hex);
        EXPECT_EQ(StoredText(u"VAR(1)"), body);
    }
}

// The answer and status are stored before the check on piece 16 is made. Checked or not, the 404
// body and status are kept.
TEST_F(WebRequestActionsTest, StatusCheckStoresFirstThenFailsWithTheActionsId) {
    for (bool check : {false, true}) {
        SCOPED_TRACE(check ? "checked" : "not checked");
        Http({{1, Loopback()}, {2, u"/status/404"}, {3, Port(server_->PlainPort())}, {16, check ? u"1" : u"0"}});
        EXPECT_EQ(stored_[u"VAR(1)"], (Stored{u"status 404", true}));
        EXPECT_EQ(stored_[u"VAR(3)"], (Stored{u"404", false}));
        if (check) {
            ExpectError(-1904, "1.1746");
            EXPECT_EQ(error_.message, u"Server answered with an error!\r\n404: Not Found");
        } else {
            ExpectSuccess();
        }
    }
    // For 270 the check is piece 22, and its failure carries its own id 1.1747.
    Soap({{4, Loopback() + u"/status/500"}, {5, Port(server_->PlainPort())}, {22, u"1"}});
    ExpectError(-1904, "1.1747");
    EXPECT_EQ(error_.message, u"Server answered with an error!\r\n500: Internal Server Error");
}

// Each entry is a path of steps, then a reference, then a flag. Step names match regardless of
// case, as the lowercase second path shows. Piece 13 is the value stored when a path, an attribute
// or the path itself is missing. A path ending at a parent element stores that element's XML. The
// flag "0" stores the value with its flag false.
TEST_F(WebRequestActionsTest, SoapAnswerMapsIntoReferences) {
    auto mapping = [](const Text& path, const Text& reference, const Text& flag) {
        return path + kField + reference + kField + flag;
    };
    const Text mappings =
        mapping(u"WS_PARN(Body),WS_PARN(GetPriceResponse),WS_PARNC(Price)", u"VAR(10)", u"1") + kMap +
        mapping(u"WS_PARN(body),WS_PARN(getpriceresponse),WS_PARN(Items),WS_PARNC(Item);2", u"VAR(11)", u"1") + kMap +
        mapping(u"WS_PARN(Body),WS_PARN(GetPriceResponse),WS_PARN(Items),WS_PARNC(Item);0", u"VAR(12)", u"1") + kMap +
        mapping(u"WS_PARN(Body),WS_PARN(GetPriceResponse),WS_PARN(Result),WS_ATTN(code),WS_PARN(x)", u"VAR(13)",
                u"1") + kMap +
        mapping(u"WS_PARN(Body),WS_PARN(GetPriceResponse),WS_PARNC(InStock)", u"VAR(14)", u"0") + kMap +
        mapping(u"WS_PARN(Body),WS_PARN(Missing),WS_PARNC(Price)", u"VAR(15)", u"1") + kMap +
        mapping(u"WS_PARN(Body),WS_PARN(GetPriceResponse),WS_PARN(Result),WS_ATTN(none)", u"VAR(16)", u"1") + kMap +
        mapping(u"WS_PARN(Body),WS_PARN(GetPriceResponse),WS_PARN(Result)", u"VAR(17)", u"1") + kMap +
        mapping(u"", u"VAR(18)", u"1");
    Soap({{4, u"http://" + Loopback() + u"/soap/prices"}, {5, Port(server_->PlainPort())}, {10, u"<Envelope/>"},
          {11, mappings}, {13, u"?"}});
    ExpectSuccess();
    EXPECT_EQ(stored_[u"VAR(10)"], (Stored{u"12.50", true}));
    EXPECT_EQ(stored_[u"VAR(11)"], (Stored{u"second & last", true}));
    EXPECT_EQ(stored_[u"VAR(12)"], (Stored{u"first", true}));
    EXPECT_EQ(stored_[u"VAR(13)"], (Stored{u"E7", true}));
    EXPECT_EQ(stored_[u"VAR(14)"], (Stored{u"true", false}));
    EXPECT_EQ(stored_[u"VAR(15)"], (Stored{u"?", true}));
    EXPECT_EQ(stored_[u"VAR(16)"], (Stored{u"?", true}));
    EXPECT_TRUE(StoredText(u"VAR(17)").StartsWith(u"<m:Result code=\"E7\">done</m:Result>"))
        << StoredText(u"VAR(17)").ToUtf8();
    EXPECT_EQ(stored_[u"VAR(18)"], (Stored{u"?", true}));
}

// Piece 2 chooses the call style, which decides where the path's first step is looked for in the
// answer.
TEST_F(WebRequestActionsTest, CallStylesAndAnswersWithoutAnEnvelope) {
    const Text price = u"WS_PARN(Envelope),WS_PARN(Body),WS_PARN(GetPriceResponse),WS_PARNC(Price)" + kField +
                       u"VAR(10)" + kField + u"1";
    struct Case {
        const char* name;
        Text style;
        Text path;
        Text stored;
    } cases[] = {
        {"style 3 starts at the root, which the first step may name", u"3", u"/soap", u"12.50"},
        {"style 2 is a GET from the root", u"2", u"/soap", u"12.50"},
        {"the default style looks for the first step inside the envelope", u"1", u"/soap", u"?"},
        {"a plain text with style 3 maps the not-found value", u"3", u"/plain", u"?"},
        {"an error page without an envelope maps nothing", u"1", u"/status/500", u"(nothing)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        stored_.clear();
        Soap({{2, c.style}, {4, Loopback() + c.path}, {5, Port(server_->PlainPort())}, {11, price}, {13, u"?"}});
        ExpectSuccess();
        EXPECT_EQ(StoredText(u"VAR(10)"), c.stored);
    }
}

// A port with nothing listening fails with -1903. The id is 1.915 for 279 and 1.890 for 270.
TEST_F(WebRequestActionsTest, FailuresCarryEachActionsIds) {
    const Text closed = Port(test::FreeLoopbackPort());
    Http({{1, Loopback()}, {3, closed}});
    ExpectError(-1903, "1.915");
    EXPECT_TRUE(error_.message.StartsWith(u"Error sending request to server!\r\n")) << error_.message.ToUtf8();
    Soap({{4, Loopback()}, {5, closed}});
    ExpectError(-1903, "1.890");
    // Piece 22 set to "ab:cd" fails earlier, with -1902 and 1.2341, and in no case is anything
    // stored.
    Http({{1, Loopback()}, {3, closed}, {22, u"ab:cd"}});
    ExpectError(-1902, "1.2341");
    EXPECT_TRUE(stored_.empty());
}

// With a one-megabyte limit in the terminal's ini file, an answer of 1,100,000 bytes fails as a
// read error that names the setting. An answer of 1,000,000 bytes passes whole.
TEST_F(WebRequestActionsTest, AnAnswerAboveTheTerminalsLimitIsAReadFailure) {
    std::ofstream(Host(u"\\WClient.ini")) << "[WConfig]\nHttpAnswerLimitMB=1\n";
    Http({{1, Loopback()}, {2, u"/large/1100000"}, {3, Port(server_->PlainPort())}});
    ExpectError(-1904, "1.916");
    EXPECT_TRUE(error_.message.StartsWith(u"Error reading response!\r\nNot enough storage")) << error_.message.ToUtf8();
    EXPECT_NE(error_.message.Find(u"HttpAnswerLimitMB"), -1) << error_.message.ToUtf8();
    EXPECT_TRUE(stored_.empty());
    Soap({{4, Loopback() + u"/large/1100000"}, {5, Port(server_->PlainPort())}});
    ExpectError(-1904, "1.891");

    Http({{1, Loopback()}, {2, u"/large/1000000"}, {3, Port(server_->PlainPort())}});
    ExpectSuccess();
    EXPECT_EQ(StoredText(u"VAR(1)").GetLength(), 1000000);
}

// Piece 6 arrives enciphered with the stored-password key and must be deciphered before the Basic
// credentials are built. The /auth path echoes the credentials it received.
TEST_F(WebRequestActionsTest, StoredPasswordsAreDeciphered) {
    Http({{1, Loopback()}, {2, u"/auth"}, {3, Port(server_->PlainPort())}, {5, u"alice"},
          {6, EncipherText(u"s3cret", StoredPasswordKey())}});
    ExpectSuccess();
    EXPECT_EQ(StoredText(u"VAR(1)"), u"Basic YWxpY2U6czNjcmV0");
}

// Piece 20 names a certificate file under the device root, and piece 21 its enciphered password.
// The CaFile setting makes the terminal trust the server's certificate authority.
TEST_F(WebRequestActionsTest, ClientCertificateFromTheDeviceRootOverTheTerminalsTrust) {
    std::filesystem::copy_file(server_->ClientPfx(), Host(u"\\device.pfx"));
    std::filesystem::copy_file(server_->Certificates().CaFile(), Host(u"\\ca.pem"));
    std::ofstream(Host(u"\\WClient.ini")) << "[TLS]\nCaFile=\\ca.pem\n";
    const Text password = EncipherText(Text::FromUtf8(test::WebTestServer::kClientPassword), StoredPasswordKey());
    Http({{1, u"https://" + Loopback()}, {2, u"/whoami"}, {3, Port(server_->ClientCertificatePort())},
          {20, u"\\device.pfx"}, {21, password}});
    ExpectSuccess();
    EXPECT_EQ(StoredText(u"VAR(1)"), u"client wclient-device");

    // A server outside that trust fails with 1.915 unless piece 18 is "1".
    Http({{1, u"https://" + Loopback()}, {2, u"/whoami"}, {3, Port(server_->UntrustedPort())}});
    ExpectError(-1903, "1.915");
    Http({{1, u"https://" + Loopback()}, {2, u"/whoami"}, {3, Port(server_->UntrustedPort())}, {18, u"1"}});
    ExpectSuccess();
}

// Piece 11 names a synchronisation profile, so the request is relayed to the test peer as one
// payload of \x08-separated fields instead of being sent directly.
TEST_F(WebRequestActionsTest, RelayedRequestGoesThroughTheProfile) {
    std::string sent;
    auto peer = Serve([&](LinkTestPeer& p) {
        sent = p.ReadRequest().payload;
        return p.Send("52", "OK0000000005") && p.Send("14", "hello") &&
               p.Send("17", "201\x08" "Created\x08" "X: 1") && p.AnswerEnd();
    });
    // Port 0 with an https scheme becomes 443, and method code 2 becomes POST. The scheme and the
    // trailing slash are dropped from the host. The 700 in piece 17 replaces the default time-out,
    // and the peer's answer fields fill VAR(1), VAR(3) and VAR(4).
    Http({{1, u"HTTPS://shop.example/"}, {2, u"/orders"}, {3, u"0"}, {4, u"4"}, {5, u"bob"}, {7, u"2"},
          {9, u"{}"}, {11, u"syn(1)"}, {12, u"1"}, {17, u"700"}, {20, u"\\ignored.pfx"}});
    EXPECT_TRUE(peer.get());
    ExpectSuccess();
    std::vector<std::string> fields;
    for (std::size_t start = 0;;) {
        std::size_t end = sent.find('\x08', start);
        fields.push_back(sent.substr(start, end - start));
        if (end == std::string::npos) break;
        start = end + 1;
    }
    ASSERT_EQ(fields.size(), 11u);
    EXPECT_EQ(fields[0], "shop.example");
    EXPECT_EQ(fields[1], "/orders");
    EXPECT_EQ(fields[2], "443");
    EXPECT_EQ(fields[3], "bob");
    EXPECT_EQ(fields[5], "POST");
    EXPECT_EQ(fields[7], "{}");
    EXPECT_EQ(fields[8], "3");
    EXPECT_EQ(fields[9], "1");
    EXPECT_EQ(fields[10], "700");
    EXPECT_EQ(stored_[u"VAR(1)"], (Stored{u"hello", true}));
    EXPECT_EQ(stored_[u"VAR(3)"], (Stored{u"201", false}));
    EXPECT_EQ(stored_[u"VAR(4)"], (Stored{u"Created", true}));

    // A relayed SOAP call through this other profile fails with -19, and its record joins two ids
    // with ';'.
    Soap({{4, u"shop.example/ws"}, {17, u"SYN(9)"}, {18, u"1"}});
    ExpectError(-19, "1.892;3.77");
}

}  // namespace
}  // namespace wc
