// The server command and data request front ends against the test peer:
// the error record of every front end, when the network connection is
// brought up and released, the command dialog shown only for a context that
// is not hidden, and the relayed HTTP request passed through.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <future>
#include <string>

#include "foundation/numbers.h"
#include "support/link_test_peer.h"
#include "support/timer_captions.h"
#include "sync/data_requests.h"
#include "sync/server_commands.h"
#include "sync_context_fixture.h"

namespace wc {
namespace {

using test::LinkTestPeer;

// The test peer's identification answer is given this password.
constexpr const char16_t* kServerPassword = u"link-password";

// One front end run on a context, as a table row calls it.
using FrontEnd = std::function<bool(SyncProgressDialog&)>;

// name labels the trace. The three ids are what context->error.id must read in three situations:
// when the profile cannot be read (profileId followed by "3.3" or "3.4"), when the connection does
// not come up, and when the link type is out of range.
struct NamedFrontEnd {
    const char* name;
    FrontEnd run;
    const char* profileId;
    const char* connectionId;
    const char* operationId;
};

// Each lambda calls one front end with fixed arguments and throws its outputs away. Only the
// return value and context->error are checked.
const NamedFrontEnd kFrontEnds[] = {
    {"send file", [](SyncProgressDialog& c) { return RunSendFileCommand(c, u"\\ToPC\\a.txt", u"", 1, false, u""); },
     "3.57;", "3.64", "3.65"},
    {"get file", [](SyncProgressDialog& c) { return RunGetFileCommand(c, u"a.txt", u"", 1, false, u""); }, "3.58;",
     "3.66", "3.67"},
    {"list files",
     [](SyncProgressDialog& c) {
         Text list;
         int count = 0;
         return RunListFilesCommand(c, u"*.*", false, list, count, u"");
     },
     "3.59;", "3.68", "3.69"},
    {"print PDF", [](SyncProgressDialog& c) { return RunPrintPdfCommand(c, u"t", u"\\ToPC\\a.pdf", 1, u""); },
     "3.60;", "3.70", "3.71"},
    {"ping",
     [](SyncProgressDialog& c) {
         bool replied = false;
         return RunPingCommand(c, replied, u"");
     },
     "3.61;", "3.72", "3.73"},
    {"server info",
     [](SyncProgressDialog& c) {
         Text a, b, d;
         int n = 0;
         return RunGetServerInfoCommand(c, a, b, d, n, u"");
     },
     "3.62;", "3.74", "3.75"},
    {"HTTP request",
     [](SyncProgressDialog& c) {
         link::RelayedHttpResponse response;
         return RunHttpRequestCommand(c, link::RelayedHttpRequest{}, response, u"");
     },
     "3.63;", "3.76", "3.77"},
    {"list request",
     [](SyncProgressDialog& c) {
         Text list;
         int count = 0;
         return RunServerListRequest(c, u"R", list, count, u"");
     },
     "3.81;", "3.82", "3.83"},
    {"record read",
     [](SyncProgressDialog& c) {
         Text values[kServerRecordFields];
         return RunServerRecordRead(c, u"R", u"A", values, u"");
     },
     "3.84;", "3.85", "3.86"},
    {"record write",
     [](SyncProgressDialog& c) {
         link::OnlineValue values[kServerRecordFields];
         return RunServerRecordWrite(c, u"R", u"A", values, u"");
     },
     "3.87;", "3.88", "3.89"},
    {"check",
     [](SyncProgressDialog& c) {
         bool accepted = false;
         return RunServerCheck(c, u"R", u"A", u"S", u"v", accepted, u"");
     },
     "3.90;", "3.91", "3.92"},
};

class ServerRequestsTest : public test::SyncContextTest {
protected:
    // Adds a profile whose port is written as text by IntText.
    void AddProfile(int number, const Text& linkType, int port, const Text& connectionName, const Text& mode) {
        Profile profile;
        profile.number = number;
        profile.linkType = linkType;
        profile.port = IntText(port);
        profile.connectionName = connectionName;
        profile.connectionMode = mode;
        SyncContextTest::AddProfile(profile);
    }
    // Accepts a connection, answers identification, then plays script on its own thread. The
    // connection is closed whatever happened. The future is true only when all three steps
    // succeed. The lambda keeps this, so the fixture must outlive get().
    std::future<bool> Serve(std::function<bool(LinkTestPeer&)> script) {
        return std::async(std::launch::async, [this, script] {
            bool played = peer_.Accept() && peer_.AnswerIdentification(kServerPassword, true, u"") && script(peer_);
            peer_.CloseConnection();
            return played;
        });
    }
    int Count(const std::string& callStart) const {
        int n = 0;
        // rfind starting at position 0 matches only at the start, so each call beginning with
        // callStart counts once.
        for (const std::string& call : network.calls) n += call.rfind(callStart, 0) == 0;
        return n;
    }

    LinkTestPeer peer_;
};

TEST_F(ServerRequestsTest, EveryFrontEndReportsWithItsOwnIds) {
    // Profile 1 has link type "9", outside 1 to 4. Profile 2 has type "3" with the connection
    // Office in mode "1", which does not come up.
    AddProfile(1, u"9", peer_.Port(), u"", u"");
    AddProfile(2, u"3", peer_.Port(), u"Office", u"1");  // no destination is described so
    for (const NamedFrontEnd& frontEnd : kFrontEnds) {
        SCOPED_TRACE(frontEnd.name);
        // Take send file as an example. An empty number gives -403 with id "3.57;3.3", and the
        // unknown number 4 gives -404 with "3.57;3.4". Profile 2 gives -18 with the connection id.
        // Profile 1 gives -19 with the operation id and a message starting "(1) ".
        struct Case {
            const char* name;
            Text number;
            int code;
            std::string id;
            Text message;
        } cases[] = {
            {"empty profile number", u"", -403, std::string(frontEnd.profileId) + "3.3",
             u"Error reading synchronization configuration!"},
            {"no such profile", u"4", -404, std::string(frontEnd.profileId) + "3.4",
             u"Error reading synchronization configuration!"},
            {"connection not established", u"2", -18, frontEnd.connectionId, u"Error activating connection: Office"},
            {"link type outside 1 to 4", u"1", -19, frontEnd.operationId, u"(1) "},
        };
        for (const Case& c : cases) {
            SCOPED_TRACE(c.name);
            // Each case gets its own context, so no error record carries over from the one before.
            auto context = MakeContext(c.number);
            EXPECT_FALSE(frontEnd.run(*context));
            EXPECT_EQ(context->error.code, c.code);
            EXPECT_EQ(context->error.id.ToUtf8(), c.id);
            EXPECT_TRUE(context->error.message.StartsWith(c.message)) << context->error.message.ToUtf8();
        }
    }
    // Across every front end and case, none of the recorded network calls starts with "connect".
    EXPECT_EQ(Count("connect"), 0);
}

TEST_F(ServerRequestsTest, OnlyTheLinkTypeThreeBringsTheConnectionUpAndReleasesIt) {
    // Nobody listens on port 1: the ping is answered by no one, the listing
    // fails; either way a connection brought up is released.
    struct Case {
        const char* name;
        Text linkType;
        bool list;
        bool succeeds;
        int connects;
    } cases[] = {
        {"TCP/IP ping", u"3", false, true, 1},
        {"TCP/IP listing that fails", u"3", true, false, 1},
        {"03 is TCP/IP to the link only", u"03", false, true, 0},
    };
    // Profile numbers start at 10 and go up, so each case adds its own profile.
    int number = 10;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        network.calls.clear();
        // Port 1 has no listener, and Office is used in mode "3".
        AddProfile(number, c.linkType, 1, u"Office", u"3");
        auto context = MakeContext(IntText(number++));
        // replied starts true so that the check shows the ping set it to false.
        bool replied = true;
        Text list;
        int count = 0;
        // Only the exact text "3" makes the run bring the connection up; "03" still succeeds but
        // records no connect. Each connect is paired with a release, even when the listing fails.
        bool done = c.list ? RunListFilesCommand(*context, u"*.*", false, list, count, u"")
                           : RunPingCommand(*context, replied, u"");
        EXPECT_EQ(done, c.succeeds);
        if (!c.list) {
            EXPECT_FALSE(replied);
        }
        EXPECT_EQ(Count("connect"), c.connects);
        EXPECT_EQ(Count("release"), c.connects);
        if (c.list) {
            // The failed listing leaves the list command's operation id in the error record.
            EXPECT_EQ(context->error.id, u"3.69");
        }
    }
}

TEST_F(ServerRequestsTest, CommandDialogIsShownUnlessTheContextIsHidden) {
    AddProfile(1, u"3", peer_.Port(), u"", u"");
    for (bool hidden : {true, false}) {
        SCOPED_TRACE(hidden ? "hidden" : "shown");
        auto peer = Serve([](LinkTestPeer& p) {
            // The script checks that the request payload is "PING" and replies "31" with "PING
            // REPLY", which sets replied.
            return p.ReadRequest().payload == "PING" && p.Send("31", "PING REPLY") && p.AnswerEnd();
        });
        auto context = MakeContext(u"1", hidden);
        bool replied = false;
        test::TimerCaptions timed;
        EXPECT_TRUE(RunPingCommand(*context, replied, u""));
        EXPECT_TRUE(peer.get());
        EXPECT_TRUE(replied);
        EXPECT_EQ(timed.captions, hidden ? std::vector<std::string>{} : std::vector<std::string>{"Synchronization"});
    }
}

TEST_F(ServerRequestsTest, HttpRequestPassesItsValuesThroughAndSucceedsLeavingTheRecord) {
    AddProfile(1, u"3", peer_.Port(), u"", u"");
    std::string sent;
    auto peer = Serve([&](LinkTestPeer& p) {
        sent = p.ReadRequest().payload;
        // The replies carry the body "hello" and a record whose fields give status 201 and the
        // text Created.
        return p.Send("52", "OK0000000005") && p.Send("14", "hello") && p.Send("17", "201\x08" "Created\x08" "X: 1") &&
               p.AnswerEnd();
    });
    auto context = MakeContext();
    // An error record set before the call must come through a successful request unchanged.
    context->error = SyncErrorRecord{-7, u"earlier", u"9.9"};
    link::RelayedHttpRequest request;
    request.host = u"shop.example";
    request.objectPath = u"/orders";
    request.port = 8080;
    request.method = u"POST";
    request.body = u"{}";
    link::RelayedHttpResponse response;
    EXPECT_TRUE(RunHttpRequestCommand(*context, request, response, u""));
    EXPECT_TRUE(peer.get());
    // Cuts the payload at the second field separator, leaving the host and object path, which come
    // first.
    EXPECT_EQ(sent.substr(0, sent.find('\x08', sent.find('\x08') + 1)), "shop.example\x08/orders");
    EXPECT_EQ(response.body, u"hello");
    EXPECT_EQ(response.status, 201);
    EXPECT_EQ(response.statusText, u"Created");
    EXPECT_EQ(context->error.code, -7);
    EXPECT_EQ(context->error.id, u"9.9");
}

TEST_F(ServerRequestsTest, DataRequestFailsWithTheServersRefusal) {
    AddProfile(1, u"3", peer_.Port(), u"", u"");
    auto peer = Serve([](LinkTestPeer& p) {
        // The peer expects request code "60" and refuses with NOTOK. The refusal text follows
        // "(-1) " in the error message, with code -19 and id "3.83".
        return p.ReadRequest().code == "60" && p.Send("61", "NOTOK\x08" "no such list") && p.AnswerEnd();
    });
    auto context = MakeContext();
    Text list = u"kept";
    int count = 0;
    EXPECT_FALSE(RunServerListRequest(*context, u"CUSTOMERS", list, count, u""));
    EXPECT_TRUE(peer.get());
    EXPECT_EQ(context->error.code, -19);
    EXPECT_EQ(context->error.message, u"(-1) no such list");
    EXPECT_EQ(context->error.id, u"3.83");
}

}  // namespace
}  // namespace wc
