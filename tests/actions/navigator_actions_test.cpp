// The navigator actions against a scripted navigator on a loopback port:
// connect and disconnect, commands without parameters, the position query,
// the location commands (escaped values, the project's coordinate unit)
// and a document of the project's own.
#include <string>

#include "actions/action_families.h"
#include "database_action_fixture.h"
#include "foundation/numbers.h"
#include "interpreter/actions.h"
#include "navigation/navigator_link.h"
#include "support/navigator_peer.h"

namespace wc {
namespace {

using test::NavigatorPeer;

// Wraps command lines in the envelope the peer records for each sent document: the XML
// declaration, a Commands element, CRLF line ends and three CRLF after the closing tag. For
// example, Document("<Command Name=\"Exit\" />\r\n") is the whole text that action 351 sends.
std::string Document(const std::string& lines) {
    return "<?xml version=\"1.0\" encoding=\"utf-8\" ?>\r\n<Commands>\r\n" + lines + "</Commands>\r\n\r\n\r\n";
}

class NavigatorActionsTest : public test::DatabaseActionTest {
protected:
    void SetUp() override {
        test::DatabaseActionTest::SetUp();
        RegisterNavigatorActions();
        // The wait is set on the link held in state_ after the actions are registered and before
        // any test runs one, so every connect in this suite uses it.
        NavigatorLinkOf(state_).SetWait(NavigatorWait{20, 240, 5});
    }
    void Connect() {
        // Action 352 connects to the port given as text; tests that need a link call this first,
        // since commands sent without one fail.
        RunAction(352, {IntToText(peer_.Port())});
        ExpectSuccess();
    }

    NavigatorPeer peer_;
};

TEST_F(NavigatorActionsTest, ExitIsSentAndItsAnswerChecked) {
    // Before any connect, action 351 fails with the socket error and its own message.
    RunAction(351, {});
    ExpectError(-706, "1.1251");
    EXPECT_EQ(error_.message, u"Invalid socket or socket not connected!");

    Connect();
    // The answer is queued before the action runs so the peer can reply to Exit; Error is read
    // whatever its case, as "False", "TRUE", "true" and "false" across these tests show.
    peer_.Queue("<Answer Error=\"False\" />\r\n\r\n");
    RunAction(351, {});
    ExpectSuccess();
    ASSERT_EQ(peer_.Documents().size(), 1u);
    EXPECT_EQ(peer_.Documents()[0], Document("<Command Name=\"Exit\" />\r\n"));

    // The other commands without parameters fail with their own ids.
    peer_.Queue("<Answer />\r\n\r\n");
    // An answer with no Error attribute is itself a failure, with its own code.
    RunAction(354, {});
    ExpectError(-1004, "1.1259");
    peer_.Queue("<Answer Error=\"TRUE\">Busy</Answer>\r\n\r\n");
    // The answer's text follows the fixed message after CRLF.
    RunAction(443, {});
    ExpectError(-1, "1.1537");
    EXPECT_EQ(error_.message, u"Error executing command on SatNav!\r\nBusy");
    // Documents() keeps every document in send order: Exit at 0, action 354's at 1, Stop at 2.
    EXPECT_EQ(peer_.Documents()[2], Document("<Command Name=\"Stop\" />\r\n"));

    // Action 353 succeeds once; a second call finds no connection and fails.
    RunAction(353, {});
    ExpectSuccess();
    RunAction(353, {});
    ExpectError(-705, "1.1256");
}

TEST_F(NavigatorActionsTest, SetDestinationSendsTheLocationEscaped) {
    Connect();
    struct Case {
        const char* name;
        double scale;
        std::initializer_list<Text> pieces;
        std::string parameter;
    };
    // Piece one picks the location's form: 1 and 2 give coordinates, 3 a text whose &, <, > and
    // quotes are escaped, so the last case's markup stays inside one Parameter and adds no
    // Command.
    const Case cases[] = {
        {"coordinates as evaluated", 10, {u"1", u"38.71", u"-9.14"},
         "<Parameter Name=\"Location\" Type=\"Telogis.GeoBase.LatLon\">-9.14, 38.71</Parameter>\r\n"},
        {"coordinates in the project's unit", 10, {u"2", u"387.1", u"-91.4"},
         "<Parameter Name=\"Location\" Type=\"Telogis.GeoBase.LatLon\">-9.14, 38.71</Parameter>\r\n"},
        {"a text location", 1, {u"3", u"Rua A & B <2>"},
         "<Parameter Name=\"Location\" Type=\"System.String\">Rua A &amp; B &lt;2&gt;</Parameter>\r\n"},
        {"a text that tries to add a command", 1, {u"3", u"x</Parameter></Command><Command Name=\"Exit\">"},
         "<Parameter Name=\"Location\" Type=\"System.String\">x&lt;/Parameter&gt;&lt;/Command&gt;"
         "&lt;Command Name=&quot;Exit&quot;&gt;</Parameter>\r\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Case two divides its pieces by GpsUnit, 387.1 / 10 = 38.71 and -91.4 / 10 = -9.14,
        // giving the same parameter as case one; the parameter lists the second piece before the
        // first.
        state_.GpsUnit = c.scale;
        // The count taken before the action indexes the new document, whatever earlier cases sent.
        std::size_t sent = peer_.Documents().size();
        peer_.Queue("<Answer Error=\"false\"/>\r\n\r\n");
        RunAction(356, c.pieces);
        ExpectSuccess();
        ASSERT_EQ(peer_.Documents().size(), sent + 1);
        EXPECT_EQ(peer_.Documents()[sent],
                  Document("<Command Name=\"SetDestination\">\r\n" + c.parameter + "</Command>\r\n"));
    }
    // A refusal with text fails action 356 and appends the text to the message.
    peer_.Queue("<Answer Error=\"true\">No route</Answer>\r\n\r\n");
    RunAction(356, {u"3", u"Nowhere"});
    ExpectError(-1, "1.1270");
    EXPECT_EQ(error_.message, u"Error executing command on SatNav!\r\nNo route");
    peer_.Queue("<Answer Error=\"true\"/>\r\n\r\n");
    // Action 357 fails on a refusal with no text too, with its own id.
    RunAction(357, {u"3", u"Nowhere"});
    ExpectError(-1, "1.1275");
}

TEST_F(NavigatorActionsTest, GetPositionStoresAllFiveValuesOrNone) {
    // The five variables receive the time, the two halves of the location, the speed and the
    // heading, in that order.
    const std::initializer_list<Text> targets = {u"TIME", u"LOC1", u"LOC2", u"SPEED", u"HEADING"};
    RunAction(366, targets);
    ExpectError(-706, "1.1356");

    Connect();
    peer_.Queue("<Position><UTCTime>12:00:05</UTCTime><Fix><Location>38.71, -9.14</Location></Fix>"
                "<Speed>42</Speed><Heading>180</Heading></Position>\r\n\r\n");
    // The Location text "38.71, -9.14" is split at its comma into LOC1 and LOC2.
    RunAction(366, targets);
    ExpectSuccess();
    EXPECT_EQ(peer_.Documents()[0], Document("<Command Name=\"GetPosition\"/>\r\n"));
    EXPECT_EQ(stored_[u"TIME"], (test::Stored{u"12:00:05", true}));
    EXPECT_EQ(stored_[u"LOC1"], (test::Stored{u"38.71", true}));
    EXPECT_EQ(stored_[u"LOC2"], (test::Stored{u"-9.14", true}));
    EXPECT_EQ(stored_[u"SPEED"], (test::Stored{u"42", true}));
    EXPECT_EQ(stored_[u"HEADING"], (test::Stored{u"180", true}));

    struct Case {
        const char* answer;
        int code;
        const char* id;
    };
    // Each answer fails a different check: a refusal, a missing UTCTime, a missing Location, and a
    // Location with no comma.
    const Case cases[] = {
        {"<Position Error=\"TRUE\">No fix</Position>\r\n\r\n", -1, "1.1359"},
        {"<Position><Location>1,2</Location></Position>\r\n\r\n", -1002, "1.1360"},
        {"<Position><UTCTime>1</UTCTime><Speed>3</Speed></Position>\r\n\r\n", -1002, "1.1361"},
        {"<Position><UTCTime>1</UTCTime><Location>1</Location><Speed>3</Speed></Position>\r\n\r\n", -1002,
         "1.1363"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.answer);
        // Clearing first lets the emptiness check show that a failed answer stores none of the
        // five, not even the values it does carry.
        stored_.clear();
        peer_.Queue(c.answer);
        RunAction(366, targets);
        ExpectError(c.code, c.id);
        EXPECT_TRUE(stored_.empty());
    }
}

TEST_F(NavigatorActionsTest, AProjectDocumentIsSentAsItStands) {
    Connect();
    // The peer's answer is given as it stands, blank lines included, and action 367 stores it
    // whole in ANSWER.
    peer_.Queue(NavigatorPeer::Answer{"raw <answer>\r\n\r\n", "<Go/>"});
    RunAction(367, {u"<Go/>", u"ANSWER"});
    ExpectSuccess();
    // The project's text goes out without the Document envelope.
    EXPECT_EQ(peer_.Documents()[0], "<Go/>");
    EXPECT_EQ(stored_[u"ANSWER"], (test::Stored{u"raw <answer>\r\n\r\n", true}));
}

TEST_F(NavigatorActionsTest, ConnectFailsOnAClosedPortAndTheStartNamesItsProgram) {
    int closedPort = 0;
    {
        // The peer is destroyed at the closing brace, so its port no longer accepts connections.
        NavigatorPeer closed;
        closedPort = closed.Port();
    }
    RunAction(352, {IntToText(closedPort)});
    ExpectError(-703, "1.1246");
    // The failed connect leaves no link, so Exit still reports the socket error.
    RunAction(351, {});
    ExpectError(-706, "1.1251");

    // No navigator program lies under the device root.
    RunAction(350, {u""});
    // Action 350 with an empty piece fails with code -4 and a message that is not empty.
    ExpectError(-4, "1.1242");
    EXPECT_FALSE(error_.message.IsEmpty());
}

}  // namespace
}  // namespace wc
