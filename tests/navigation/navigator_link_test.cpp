// The navigator link against a scripted navigator on a loopback port: the
// connection's life, the bounds of an answer and the check of its XML.
#include <gtest/gtest.h>

#include <string>

#include "navigation/navigator_link.h"
#include "support/navigator_peer.h"

namespace wc {
namespace {

using test::NavigatorPeer;

class NavigatorLinkTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Short steps: a test whose answer never ends waits a few steps only.
        link_.SetWait(NavigatorWait{20, 240, 5});
        ASSERT_FALSE(link_.Connect(peer_.Port()).has_value());
    }

    NavigatorPeer peer_;
    NavigatorLink link_;
};

TEST_F(NavigatorLinkTest, SendsTheFramedDocumentAndReadsUpToTheBlankLine) {
    peer_.Queue("<Answer Error=\"False\"/>\r\n\r\n<Next/>\r\n\r\n");
    peer_.Queue("ignored");
    Text answer;
    ASSERT_FALSE(link_.Exchange(NavigatorDocument(u"<Command Name=\"Exit\" />\r\n"), answer).has_value());
    EXPECT_EQ(answer, u"<Answer Error=\"False\"/>\r\n\r\n");
    ASSERT_EQ(peer_.Documents().size(), 1u);
    EXPECT_EQ(peer_.Documents()[0],
              "<?xml version=\"1.0\" encoding=\"utf-8\" ?>\r\n<Commands>\r\n<Command Name=\"Exit\" />\r\n"
              "</Commands>\r\n\r\n\r\n");
    // What followed the first blank line is the start of the next answer.
    ASSERT_FALSE(link_.Exchange(NavigatorDocument(u"<Command Name=\"Show\" />\r\n"), answer).has_value());
    EXPECT_EQ(answer, u"<Next/>\r\n\r\n");
}

TEST_F(NavigatorLinkTest, AnAnswerWithoutItsEndIsCutOrTakenWhenItStops) {
    peer_.Queue(std::string(2500, 'x'));
    Text answer;
    ASSERT_FALSE(link_.Exchange(NavigatorDocument(u""), answer).has_value());
    EXPECT_EQ(answer.GetLength(), NavigatorLink::kAnswerLimit);

    ASSERT_TRUE(link_.Connect(peer_.Port()) == std::nullopt);   // drop the 500 bytes left
    peer_.Queue("<A Error=\"false\">caf\xc3\xa9</A>");
    ASSERT_FALSE(link_.Exchange(NavigatorDocument(u""), answer).has_value());
    EXPECT_EQ(answer, u"<A Error=\"false\">café</A>");
}

TEST_F(NavigatorLinkTest, APeerThatHangsUpFailsTheExchangeAtOnce) {
    link_.SetWait(NavigatorWait{60000, 240, 5});   // an hour of steps: only the hang-up ends it
    peer_.Queue(NavigatorPeer::Answer{"", "</Commands>\r\n\r\n\r\n", true});
    Text answer = u"kept";
    auto failure = link_.Exchange(NavigatorDocument(u""), answer);
    ASSERT_TRUE(failure.has_value());
    EXPECT_EQ(failure->code, -708);
    EXPECT_EQ(failure->errorId, u"1.1250");
    EXPECT_EQ(answer, u"kept");
}

TEST_F(NavigatorLinkTest, ReconnectingClosesTheOldConnectionAndDisconnectIsOnce) {
    ASSERT_FALSE(link_.Connect(peer_.Port()).has_value());
    EXPECT_TRUE(peer_.WaitForClosedConnections(1));
    EXPECT_TRUE(link_.Disconnect());
    EXPECT_TRUE(peer_.WaitForClosedConnections(2));
    EXPECT_FALSE(link_.IsConnected());
    EXPECT_FALSE(link_.Disconnect());
}

TEST(NavigatorConnect, ARefusedPortHoldsNoSocket) {
    int port = 0;
    {
        NavigatorPeer closed;
        port = closed.Port();
    }
    NavigatorLink link;
    // A closed port, and numbers that cut to 16 bits would name a live one.
    NavigatorPeer live;
    for (int tried : {port, live.Port() + 65536, live.Port() - 65536}) {
        auto failure = link.Connect(tried);
        ASSERT_TRUE(failure.has_value()) << tried;
        EXPECT_EQ(failure->code, -703);
        EXPECT_EQ(failure->errorId, u"1.1246");
        EXPECT_FALSE(link.IsConnected());
    }
}

TEST(NavigatorAnswer, TheErrorAttributeDecides) {
    constexpr AnswerErrorIds kIds{u"B", u"C", u"D"};
    struct Case {
        const char* name;
        const char16_t* answer;
        int code;   // 0: the command succeeded
        const char16_t* id;
        const char16_t* message;
    };
    const Case cases[] = {
        {"false", u"<R Error=\"FALSE\"/>", 0, nullptr, nullptr},
        {"another value", u"<R Error=\"maybe\"/>", 0, nullptr, nullptr},
        {"true in any case", u"<R error=\"True\">No route</R>", -1, u"D",
         u"Error executing command on SatNav!\r\nNo route"},
        {"no attribute", u"<R/>", -1004, u"C", u"Error reading answer from SatNav!"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto failure = CheckNavigatorAnswer(c.answer, kIds);
        if (c.code == 0) {
            EXPECT_FALSE(failure.has_value());
            continue;
        }
        ASSERT_TRUE(failure.has_value());
        EXPECT_EQ(failure->code, c.code);
        EXPECT_EQ(failure->errorId, Text(c.id));
        EXPECT_EQ(failure->message, Text(c.message));
    }
    EXPECT_FALSE(CheckNavigatorAnswer(u"<R/>", kIds, true).has_value());
}

}  // namespace
}  // namespace wc
