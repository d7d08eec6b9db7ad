// OnlineServerLink: identification against the peer with its failure texts
// and repeats, and the access to a remote result.
#include <gtest/gtest.h>

#include <future>

#include "comms/online_server_link.h"
#include "platform/clock.h"
#include "support/link_test_peer.h"
#include "support/text_printer.h"

namespace wc::link {
namespace {

using test::LinkTestPeer;

// The timeout, password, product code, terminal and device values end up in the identification
// request; the port is the test peer's own.
class OnlineLinkTest : public ::testing::Test {
protected:
    void SetUp() override {
        SetClock(&clock_);
        settings_.linkType = kLinkTcp;
        settings_.server = u"127.0.0.1";
        settings_.port = peer_.Port();
        settings_.timeout = 1;
        settings_.password = u"pw";
        settings_.productCode = u"9263";
        settings_.terminalNumber = 3;
        settings_.deviceIdentifier = u"00000000000042";
    }
    void TearDown() override { SetClock(nullptr); }

    FakeClock clock_;
    LinkTestPeer peer_;
    OnlineLinkSettings settings_;
    OnlineServerLink link_;
};

// "OK" gives 0; any other answer gives 8 with a fixed first line, followed by the text after a
// leading "NOTOK", or by the whole answer when that prefix is missing, as with "NO".
TEST_F(OnlineLinkTest, AcceptedAndRefusedIdentification) {
    struct Case {
        const char* name;
        std::string answer;
        int result;
        const char16_t* lastError;
    } cases[] = {
        {"OK alone", "OK", 0, u""},
        {"NOTOK alone", "NOTOK", 8, u"Identification process failed!\r\n"},
        {"NOTOK reason", "NOTOKunknown terminal", 8, u"Identification process failed!\r\nunknown terminal"},
        {"NO", "NO", 8, u"Identification process failed!\r\nNO"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LinkTestPeer::Identification seen;
        // The peer runs on its own thread because Identify blocks until it gets an answer.
        auto peer = std::async(std::launch::async, [&] {
            return peer_.Accept() && !peer_.AnswerIdentification(u"pw", c.result == 0, u"", &seen, c.answer);
        });
        link_.StoreParameters(settings_);
        EXPECT_EQ(link_.Identify(), c.result);
        EXPECT_EQ(peer.get(), c.result != 0);
        EXPECT_EQ(link_.GetLastError(), c.lastError);
        // The request must carry ten fields, with the product code in field 1 and an empty last
        // field.
        ASSERT_EQ(seen.fields.size(), 10u);
        EXPECT_EQ(seen.fields[1], "9263");
        EXPECT_EQ(seen.fields[9], "");  // the plain form always ends with 0x08
        // Both sides drop the connection so that the next case is accepted afresh.
        link_.HangUpLink();
        peer_.CloseConnection();
    }
}

// With tries at 3 a silent peer gets the request 4 times (the first try plus 3 repeats), Identify
// returns 6, and the 3 waits of 250 ms between tries pass on the fake clock only.
TEST_F(OnlineLinkTest, SilentServerIsTriedTriesPlusOneTimes) {
    settings_.tries = 3;
    auto peer = std::async(std::launch::async, [&] {
        int requests = 0;
        for (int i = 0; i < 4; ++i) {
            if (peer_.Accept() && peer_.Read().code == "01") ++requests;
        }
        return requests;
    });
    std::int64_t before = clock_.NowUnixMillis();
    link_.StoreParameters(settings_);
    EXPECT_EQ(link_.Identify(), 6);
    EXPECT_EQ(peer.get(), 4);
    EXPECT_EQ(link_.GetLastError(), u"Didn't receive answer to identification request!");
    EXPECT_EQ(clock_.NowUnixMillis() - before, 3 * 250);
}

// A refused TCP connection gives 14; link type 0 is not TCP and gives 1.
TEST_F(OnlineLinkTest, UnreachableServer) {
    settings_.port = 1;
    link_.StoreParameters(settings_);
    EXPECT_EQ(link_.Identify(), 14);
    EXPECT_EQ(link_.GetLastError(), u"Unable to connect to host!");
    settings_.linkType = 0;
    link_.StoreParameters(settings_);
    EXPECT_EQ(link_.Identify(), 1);
}

// Field names and row values are split at 0x05; before MoveFirst there is no current row and an
// index past the fields reads as ""; MoveNext past the last row stays false; TakeResultRows hands
// the rows over once; a result with no rows still sets the field count.
TEST_F(OnlineLinkTest, ResultRows) {
    EXPECT_EQ(link_.GetFieldCount(), 0);
    EXPECT_FALSE(link_.MoveFirst());
    EXPECT_TRUE(link_.IsEof());
    link_.SetResult(u"ID\x05NAME", {u"1\x05" u"Ann", u"2\x05" u"Bob"});
    EXPECT_EQ(link_.GetFieldCount(), 2);
    EXPECT_EQ(link_.GetFieldValue(0), u"");  // no current row yet
    ASSERT_TRUE(link_.MoveFirst());
    EXPECT_EQ(link_.GetFieldValue(1), u"Ann");
    ASSERT_TRUE(link_.MoveNext());
    EXPECT_EQ(link_.GetFieldValue(0), u"2");
    EXPECT_EQ(link_.GetFieldValue(5), u"");
    EXPECT_FALSE(link_.MoveNext());
    EXPECT_TRUE(link_.IsEof());
    EXPECT_FALSE(link_.MoveNext());
    auto rows = link_.TakeResultRows();
    ASSERT_TRUE(rows);
    EXPECT_EQ(rows->size(), 2u);
    EXPECT_FALSE(link_.TakeResultRows());
    link_.SetResult(u"ONE", {});
    EXPECT_EQ(link_.GetFieldCount(), 1);
}

}  // namespace
}  // namespace wc::link
