// The services of the server host on an online link: programs, shell
// commands and the date and time request, each one session against the
// test peer.
#include <gtest/gtest.h>

#include <functional>
#include <future>

#include "comms/online_server_link.h"
#include "platform/clock.h"
#include "support/link_test_peer.h"
#include "support/text_printer.h"

namespace wc::link {
namespace {

using test::LinkTestPeer;
using test::PeerFrame;

// Each call runs one session against the loopback peer; no product code is set here, yet the
// identification still carries "WC40" in field 1.
class RemoteProgramsTest : public ::testing::Test {
protected:
    void SetUp() override {
        SetClock(&clock_);
        settings_.linkType = kLinkTcp;
        settings_.server = u"127.0.0.1";
        settings_.port = peer_.Port();
        settings_.timeout = 1;
        settings_.password = u"pw";
        settings_.terminalNumber = 3;
    }
    void TearDown() override { SetClock(nullptr); }

    // Identifies (unless told not to), reads one request, answers it and
    // reads what follows until the client hangs up.
    std::future<bool> Serve(std::string answerCode, std::string answer, bool identify = true) {
        // The arguments are captured by value because the thread outlives this call.
        return std::async(std::launch::async, [this, answerCode, answer, identify] {
            if (!peer_.Accept()) return false;
            if (identify && !peer_.AnswerIdentification(u"pw", true, u"", &identification_)) return false;
            PeerFrame request = peer_.Read();
            request_ = request;
            peer_.Send("96", "");
            peer_.Send(answerCode, answer);
            for (PeerFrame more = peer_.Read(); more.ok; more = peer_.Read()) after_.push_back(more.code);
            peer_.CloseConnection();
            return request.ok;
        });
    }

    FakeClock clock_;
    LinkTestPeer peer_;
    OnlineLinkSettings settings_;
    OnlineServerLink link_;
    LinkTestPeer::Identification identification_;
    PeerFrame request_;
    std::vector<std::string> after_;
};

TEST_F(RemoteProgramsTest, RunApplication) {
    struct Case {
        const char* name;
        bool resultWanted;
        std::string answer;
        int result;
        Text out;
        std::vector<std::string> after;
    } cases[] = {
        {"no result wanted", false, "1done", 0, u"untouched", {"90"}},
        {"result wanted", true, "1done", 0, u"done", {"90"}},
        {"empty answer", true, "", 0, u"", {"90"}},
        {"refused", true, "0no such program", -4, u"no such program", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // after_ is shared across cases, and Serve only appends to it.
        after_.clear();
        // Request "20" carries the result flag as 1 or 0, then 5 as ten zero-padded digits, then
        // the command line. Answer "21" starts with 1 for success or 0 for a refusal, and the rest
        // is the text. out is set only when a result is wanted, a refusal returns -4, and an empty
        // answer counts as success with empty text.
        auto peer = Serve("21", c.answer);
        Text out = u"untouched";
        EXPECT_EQ(link_.RunApplication(settings_, c.resultWanted, 5, u"\\Windows\\calc.exe -x", out), c.result);
        EXPECT_TRUE(peer.get());
        EXPECT_EQ(out, c.out);
        EXPECT_EQ(request_.code, "20");
        EXPECT_EQ(request_.payload, std::string(c.resultWanted ? "1" : "0") + "0000000005\\Windows\\calc.exe -x");
        EXPECT_EQ(after_, c.after);  // a refusal hangs up as well, without "90"
        // The identification has ten fields in every session.
        ASSERT_EQ(identification_.fields.size(), 10u);
        EXPECT_EQ(identification_.fields[1], "WC40");
    }
}

TEST_F(RemoteProgramsTest, OtherServices) {
    struct Case {
        const char* name;
        // The call takes the link, the settings and the output as arguments, so the table's
        // lambdas need no captures.
        std::function<int(OnlineServerLink&, const OnlineLinkSettings&, Text&)> call;
        std::string requestCode;
        std::string requestPayload;
        std::string answerCode;
        std::string answer;
        int result;
        Text out;
    } cases[] = {
        {"terminate",
         [](OnlineServerLink& l, const OnlineLinkSettings& s, Text& o) { return l.TerminateApplication(s, u"calc", o); },
         "24", "calc", "25", "1", 0, u""},
        {"terminate refused",
         [](OnlineServerLink& l, const OnlineLinkSettings& s, Text& o) { return l.TerminateApplication(s, u"calc", o); },
         "24", "calc", "25", "0not running", -4, u"not running"},
        {"list",
         [](OnlineServerLink& l, const OnlineLinkSettings& s, Text& o) { return l.ListRunningApplications(s, u"*", o); },
         "26", "*", "27", "1a.exe\rb.exe", 0, u"a.exe\rb.exe"},
        {"shell OK",
         [](OnlineServerLink& l, const OnlineLinkSettings& s, Text& o) {
             return l.RunShellCommand(s, u"a", u"b", u"c", u"d", o);
         },
         "28", "a\x08" "b\x08" "c\x08" "d", "29", "OK", 0, u""},
        {"shell refused",
         [](OnlineServerLink& l, const OnlineLinkSettings& s, Text& o) {
             return l.RunShellCommand(s, u"a", u"", u"", u"", o);
         },
         "28", "a\x08\x08\x08", "29", "NOTOK\x08" "denied", -4, u"denied"},
        {"wrong answer code",
         [](OnlineServerLink& l, const OnlineLinkSettings& s, Text& o) { return l.TerminateApplication(s, u"x", o); },
         "24", "x", "21", "1", -3, u"untouched"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each service has its own request and answer codes (24/25, 26/27, 28/29); the shell
        // command sends four fields with 0x08 between them, empty ones kept. A refusal gives -4
        // with its text, and an answer under another code gives -3 and leaves the output
        // untouched.
        auto peer = Serve(c.answerCode, c.answer);
        Text out = u"untouched";
        EXPECT_EQ(c.call(link_, settings_, out), c.result);
        EXPECT_TRUE(peer.get());
        EXPECT_EQ(out, c.out);
        EXPECT_EQ(request_.code, c.requestCode);
        EXPECT_EQ(request_.payload, c.requestPayload);
    }
    EXPECT_EQ(identification_.fields[1], "WC40");
}

// TestServerConnection returns empty text on success and hands back the answer text; the request
// is "32" with payload "DATETIME", answered under "33".
TEST_F(RemoteProgramsTest, DateTimeAndConnectionTest) {
    settings_.encrypted = true;  // never identifies, also on encrypted profiles
    auto peer = Serve("33", "20261214031500", false);
    Text answer;
    EXPECT_EQ(TestServerConnection(settings_, answer), u"");
    EXPECT_TRUE(peer.get());
    EXPECT_EQ(request_.code, "32");
    EXPECT_EQ(request_.payload, "DATETIME");
    EXPECT_EQ(answer, u"20261214031500");

    // Any other answer code gives "Invalid answer!".
    auto wrong = Serve("34", "x", false);
    EXPECT_EQ(TestServerConnection(settings_, answer), u"Invalid answer!");
    EXPECT_TRUE(wrong.get());

    // Link type 0 fails as "Invalid parameter!", and port 1 on loopback fails as "Unable to
    // connect!".
    settings_.linkType = 0;
    EXPECT_EQ(TestServerConnection(settings_, answer), u"Invalid parameter!");
    settings_.linkType = kLinkTcp;
    settings_.port = 1;
    EXPECT_EQ(TestServerConnection(settings_, answer), u"Unable to connect!");
}

}  // namespace
}  // namespace wc::link
