// Action 429: a template printed on the server's printer through an online
// link made from a synchronisation profile, the real page output drawing
// through the link against the test peer, which plays the server's device
// context.
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <future>

#include "platform/clock.h"
#include "printing/engine/driver_table.h"
#include "printing/engine/print_drivers.h"
#include "printing/gdi/gdi_output.h"
#include "support/link_test_peer.h"
#include "sync_profile_fixture.h"

namespace wc {
namespace {

namespace fs = std::filesystem;
using test::LinkTestPeer;
using test::PeerFrame;

// kItem separates the variable items handed to action 429 and kPart separates the fields of one
// item, which the test builds as reference, kind and expression joined by kPart.
const Text kItem = u"\x0004";
const Text kPart = u"\x0005";

// Profile 1 points at peer_'s loopback port, so each Do(429, ...) with SYN(1) connects to the
// thread started by ServePrinting. TearDown uninstalls the drivers and the clock because both are
// members that die with the fixture.
class ServerPrintActionsTest : public test::SyncProfileActionTest {
protected:
    void SetUp() override {
        SyncProfileActionTest::SetUp();
        RegisterServerPrintActions();
        SetClock(&clock_);
        InstallPrintDrivers(&drivers_);
        state_.ProjectFolder = u"\\Proj";
        state_.DeviceIdentifier = u"DEV123";
        fs::create_directories(Host(u"\\Proj"));
        AddSyncProfile(1, {{"SYNTIP", "3"}, {"SYNSRV", "127.0.0.1"}, {"SYNPRT", std::to_string(peer_.Port())},
                           {"SYNTMO", "1"}, {"SYNMPW", "pw"}});
    }
    void TearDown() override {
        // Done in the reverse order of SetUp, so no global hook keeps a pointer to this fixture's
        // members after the test.
        InstallPrintDrivers(nullptr);
        SetClock(nullptr);
    }

    void WriteTemplate(const Text& path, const std::string& body) {
        fs::create_directories(Host(path).parent_path());
        std::ofstream(Host(path), std::ios::binary) << body;
    }

    // Plays the server: identifies the device, answers every device-context
    // request (refusing the sub-operation `refuse`) and gives back what was
    // asked, as "code:payload", until the client hangs up.
    std::future<std::vector<std::string>> ServePrinting(const std::string& refuse = "") {
        // Runs on its own thread because Do blocks until the client ends the session, and
        // server.get() then waits until the client has hung up.
        return std::async(std::launch::async, [this, refuse] {
            std::vector<std::string> seen;
            // If the client never connects or identifies, the future yields an empty list, which
            // the size assertions in the tests then catch.
            if (!peer_.Accept() || !peer_.AnswerIdentification(u"pw", true, u"", &identification_)) return seen;
            for (PeerFrame frame = peer_.ReadRequest(); frame.ok; frame = peer_.ReadRequest()) {
                seen.push_back(frame.code + ":" + frame.payload);
                // Only code 62 requests are answered; any other request, such as the closing 90,
                // is only recorded.
                if (frame.code != "62") continue;
                // The sub-operation is the payload up to the first \x08, or the whole payload when
                // there is none: "3" gives "3", and "1\x08Printer A" gives "1".
                const std::string sub = frame.payload.substr(0, frame.payload.find('\x08'));
                // Sub-operation 0 gets no reply; the tests expect it as the last request before
                // 90.
                if (sub == "0") continue;
                std::string answer = "OK";
                if (sub == "3") answer = "OK\x08" "0\x08" "254\x08" "0\x08" "0";  // 10 dots per mm
                if (sub == "10" || sub == "13") answer = "OK\x08" "40";
                // Checked last, so a refused sub-operation replaces any answer chosen above it,
                // including the reply for "3".
                if (sub == refuse) answer = "NOTOK\x08" "paper jam";
                peer_.Send("63", answer);
            }
            return seen;
        });
    }

    static bool Has(const std::vector<std::string>& seen, const std::string& request) {
        return std::find(seen.begin(), seen.end(), request) != seen.end();
    }
    // Collects the text of every "62:11\x08" request: the six-character prefix is cut off and the
    // text runs to the next \x08, or to the end when npos is returned. For example,
    // "62:11\x08XY\x08..." gives "XY".
    static std::vector<std::string> Texts(const std::vector<std::string>& seen) {
        std::vector<std::string> texts;
        for (const std::string& request : seen) {
            if (request.rfind("62:11\x08", 0) == 0) texts.push_back(request.substr(6, request.find('\x08', 6) - 6));
        }
        return texts;
    }

    FakeClock clock_;
    StandardPrintDrivers drivers_;
    LinkTestPeer peer_;
    // Filled in by the peer thread during identification and read only after server.get(), which
    // joins that thread.
    LinkTestPeer::Identification identification_;
};

// The second numbers of the three CA elements are 2, 0 and 5, the variables that the items below
// set, so the drawn texts show what each item stored.
TEST_F(ServerPrintActionsTest, TheTemplateIsDrawnOnTheServersPrinter) {
    WriteTemplate(u"\\Proj\\receipt.txt",
                  "<PP 100 100 5 5 0 0><FN Arial><CA 0 2 N L 10 10 30 -1><CA 0 0 N L 10 20 30 -1>"
                  "<CA 0 5 N L 10 30 30 -1><EF>");
    // "y" evaluates to "never", so its absence from the drawn texts shows that the RVAR(100) item
    // stored nothing.
    evaluate_.values = {{u"NAME", u"receipt.txt"}, {u"PRINTER", u"Printer A"}, {u"x", u"XY"}, {u"2+3", u"5"},
                        {u"y", u"never"}};
    // Traced: RVAR(2) with kind 1 and x stores "XY", the empty item between two kItems is skipped,
    // RVAR(100) is dropped, "bad" with kind 1 and first stores "first" in variable 0, and RVAR(5)
    // with kind 2 and "2+3" stores "5".
    const Text variables = u"RVAR(2)" + kPart + u"1" + kPart + u"x" + kItem + kItem + u"RVAR(100)" + kPart + u"1" +
                           kPart + u"y" + kItem + u"bad" + kPart + u"1" + kPart + u"first" + kItem + u"RVAR(5)" +
                           kPart + u"2" + kPart + u"2+3";
    auto server = ServePrinting();
    Do(429, {u"SYN(1)", u"NAME", u"PRINTER", variables, u""});
    const std::vector<std::string> seen = server.get();
    ExpectSuccess();
    ASSERT_EQ(identification_.fields.size(), 10u);
    EXPECT_EQ(identification_.fields[1], "WC40");
    // The device identifier is left-padded with zeros to 14 characters: "DEV123" has 6, so 8 zeros
    // go in front.
    EXPECT_EQ(identification_.fields[3], "00000000DEV123");
    ASSERT_FALSE(seen.empty());
    EXPECT_EQ(seen.front(), "62:1\x08Printer A") << "the printer text opens the document";
    EXPECT_TRUE(Has(seen, "62:3"));
    EXPECT_TRUE(Has(seen, "62:2"));
    // An empty item is skipped, RVAR(100) is not stored, an item without
    // RVAR(n) sets variable 0, and kind 2 is arithmetic.
    EXPECT_EQ(Texts(seen), (std::vector<std::string>{"XY", "first", "5"}));
    ASSERT_GE(seen.size(), 2u);
    // Every session closes with sub-operation 0 and then the hang-up code 90.
    EXPECT_EQ(std::vector<std::string>(seen.end() - 2, seen.end()), (std::vector<std::string>{"62:0", "90:"}));
}

// A template name that holds a backslash is not joined to the project folder \Proj, so the file is
// read from \forms.
TEST_F(ServerPrintActionsTest, APathWithABackslashIsUsedAsItStands) {
    WriteTemplate(u"\\forms\\t.txt", "<PP 100 100 5 5 0 0><CT L 10 10 30>elsewhere</CT><EF>");
    auto server = ServePrinting();
    Do(429, {u"SYN(1)", u"\\forms\\t.txt", u"", u"", u""});
    EXPECT_EQ(Texts(server.get()), std::vector<std::string>{"elsewhere"});
    ExpectSuccess();
}

TEST_F(ServerPrintActionsTest, APrintErrorStillEndsTheRemoteSession) {
    WriteTemplate(u"\\Proj\\t.txt", "<PP 100 100 5 5 0 0><CT L 10 10 30>x</CT><EF>");
    struct Case {
        const char* name;
        Text templateName;
        std::string refuse;
        const char* inMessage;
    } cases[] = {
        {"no such template", u"missing.txt", "", "\\Proj\\missing.txt"},
        {"the server refuses the document", u"t.txt", "1", "paper jam"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto server = ServePrinting(c.refuse);
        Do(429, {u"SYN(1)", c.templateName, u"", u"", u""});
        const std::vector<std::string> seen = server.get();
        // Both failures end with the same result and id; the message says which cause it was.
        ExpectError(-3, "1.1490");
        EXPECT_EQ(error_.message.ToUtf8().rfind("Error printing!\r\nPrint engine message:\r\n", 0), 0u);
        // The missing template is named with the project folder in front, which shows that a bare
        // name is resolved under \Proj.
        EXPECT_NE(error_.message.ToUtf8().find(c.inMessage), std::string::npos) << error_.message.ToUtf8();
        ASSERT_GE(seen.size(), 2u);
        EXPECT_EQ(std::vector<std::string>(seen.end() - 2, seen.end()), (std::vector<std::string>{"62:0", "90:"}));
    }
}

TEST_F(ServerPrintActionsTest, NoPrintWithoutAProfileOrAServer) {
    // Profile 2 points at port 1 with a one-second timeout, and the test expects no server to
    // answer there.
    AddSyncProfile(2, {{"SYNTIP", "3"}, {"SYNSRV", "127.0.0.1"}, {"SYNPRT", "1"}, {"SYNTMO", "1"}});
    struct Case {
        const char* name;
        Text profile;
        int code;
        const char* id;
        const char* message;  // the message's beginning
    } cases[] = {
        {"no such profile", u"SYN(9)", -404, "1.1488", "Synchronization configuration not found on the data base!"},
        {"no profile number", u"SYN(one)", -403, "1.1487", "Error reading synchronization configuration!"},
        {"a server that does not answer", u"SYN(2)", -206, "1.1489", "14:Error connetcting tom QORCommunicator!\r\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Do(429, {c.profile, u"missing.txt", u"", u"", u""});
        ExpectError(c.code, c.id);
        EXPECT_EQ(error_.message.ToUtf8().rfind(c.message, 0), 0u) << error_.message.ToUtf8();
        // A failed setup leaves no remote printer installed.
        EXPECT_EQ(InstalledGdiRemotePrinter(), nullptr);
    }
}

}  // namespace
}  // namespace wc
