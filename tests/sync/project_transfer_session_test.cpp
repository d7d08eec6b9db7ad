// The project transfer: the link values a profile gives the command, the
// empty marker in \ToPC, and the network entry raised around the exchange
// with the test peer.
#include "sync/project_transfer_session.h"

#include <filesystem>
#include <fstream>
#include <future>

#include "foundation/file_compression.h"
#include "platform/network_connection.h"
#include "shell/application_state.h"
#include "support/link_test_peer.h"
#include "support/temp_root.h"
#include "support/ui_fixture.h"
#include "sync/comm_client_dialog.h"
#include "sync/connection_settings.h"
#include "sync/transfer_context.h"
#include "sync_fixture.h"

namespace wc::test {
namespace {

// Each test gets a temporary root holding ToPC and ToPDA, and an application state whose program
// folder is that root. Message boxes are recorded into boxes and answered with kIdOk. The profile
// has type "3" and points at the local test peer, with timeout 2 and tries 0.
class ProjectTransferTest : public UiTest {
protected:
    void SetUp() override {
        SetMessageBoxHandler([this](const Text& text, const Text&, unsigned) {
            boxes.push_back(text.ToUtf8());
            return kIdOk;
        });
        std::filesystem::create_directories(root_.path() / "ToPC");
        std::filesystem::create_directories(root_.path() / "ToPDA");
        app.LoadDefaultConnectionTexts();
        app.ProgramFolder = u"\\";
        app.TerminalNumber = u"7";
        app.DeviceIdentifier = u"00000000000001";
        app.IdentificationText = u"\x06" u"003abc V4.0.0 2019-02-05";
        // GPRS runs on an interface that is up, Depot on one that is down.
        SetNetworkConnections(&network);
        settings.type = u"3";
        settings.server = u"127.0.0.1";
        settings.port = Text::FromUtf8(std::to_string(peer.Port()));
        settings.timeout = u"2";
        settings.tries = u"0";
        settings.passwordQor = u"link-password";
    }
    // Undoes SetUp's SetNetworkConnections before network, a member of the fixture, is destroyed.
    void TearDown() override { SetNetworkConnections(nullptr); }

    // The server's side: identification, every file until "07", nothing back.
    std::future<bool> Serve(std::vector<std::string>& uploads) {
        // Runs on its own thread so that RunProjectTransfer can talk to it from the test thread.
        // uploads is captured by reference, so the caller must keep it alive until get() returns.
        return std::async(std::launch::async, [this, &uploads] {
            if (!peer.Accept() || !peer.AnswerIdentification(u"link-password", true, u"")) return false;
            for (;;) {
                PeerFrame header = peer.ReadRequest();
                if (header.code == "07") break;
                std::string bytes;
                int blocks = 0;
                // Any request code other than "03", or blocks that fail to arrive, ends the script
                // with false.
                if (header.code != "03" || !peer.ReceiveBlocks(bytes, blocks)) return false;
                // Keeps the payload from its twelfth character on, which the test compares with
                // the uploaded file name.
                uploads.push_back(header.payload.substr(11));
            }
            // Answers the closing "07" with an empty payload, then finishes the exchange.
            return peer.Send("07", "") && peer.AnswerEnd();
        });
    }

    TempRoot root_;
    ApplicationState app;
    // Entry GPRS maps to ppp0 and entry Depot to ppp1. The lambda reports ppp0 with all three
    // flags true and ppp1 with the first two false.
    HostNetworkConnections network{{{u"GPRS", "ppp0"}, {u"Depot", "ppp1"}},
                                   [] { return std::vector<MachineInterface>{{"ppp0", true, true, true},
                                                                             {"ppp1", false, false, true}}; }};
    LinkTestPeer peer;
    ConnectionSettings settings;
    MemoryProgressList progress;
    // The progress rows of every run are collected in progress.
    TransferContext context{&progress, nullptr, u"007"};
    std::vector<std::string> boxes;
};

TEST_F(ProjectTransferTest, TheProfileGivesTheLinkItsValues) {
    // Overrides SetUp's port. Server, timeout and tries keep the values SetUp gave them.
    settings.port = u"4000";
    settings.baudrate = u"\"\"";
    settings.parity = u"EVEN";
    settings.databits = u"8";
    settings.stopbits = u"1";
    settings.flux = u"HW";
    settings.timewait = u"5";
    settings.phone = u"555";
    settings.encrypted = true;
    settings.receive = false;
    CommandRequest request = ProjectTransferRequest(settings, app, u"extra");
    const link::SyncLinkSettings& link = request.link;
    EXPECT_EQ(request.commandWord, u"Sincronize");
    EXPECT_EQ(request.receiveFlag, 0);
    EXPECT_TRUE(request.shown);
    EXPECT_EQ(link.linkType, 3);
    EXPECT_EQ(link.port, 4000);
    EXPECT_EQ(link.baudCode, 0);  // two quotation marks read as a number
    EXPECT_EQ(link.parity, u"EVEN");
    // Combines two fields into one comparison: data bits 8 and stop bits 1 give 8*10+1 = 81.
    EXPECT_EQ(link.dataBitsCode * 10 + link.stopBitsCode, 81);
    // Timeout 2 and tries 0 from SetUp, with wait 5, give 2*100 + 0*10 + 5 = 205.
    EXPECT_EQ(link.timeout * 100 + link.tries * 10 + link.waitTime, 205);
    EXPECT_EQ(link.flow, u"X");  // the profile's Flux never reaches the link
    EXPECT_EQ(link.server + u" " + link.phone, u"127.0.0.1 555");
    // Both folders hang off ProgramFolder "\\": the link receives into \ToPDA and sends from
    // \ToPC.
    EXPECT_EQ(link.receiveFolder + u" " + link.sendFolder, u"\\ToPDA \\ToPC");
    EXPECT_EQ(link.productCode, u"WC40");
    EXPECT_EQ(link.terminalNumber, 7);
    // The spaces in IdentificationText become underscores in clientText.
    EXPECT_EQ(link.clientText, u"\x06" u"003abc_V4.0.0_2019-02-05");
    EXPECT_EQ(link.deviceIdentifier, u"00000000000001");
    EXPECT_EQ(link.password, u"link-password");
    EXPECT_TRUE(link.encrypted);
    EXPECT_EQ(link.extraText, u"extra");
    settings.receive = true;
    // Setting receive to true turns the flag to 1.
    EXPECT_EQ(ProjectTransferRequest(settings, app, Text()).receiveFlag, 1);
}

TEST_F(ProjectTransferTest, TheNetworkEntryStandsAroundTheExchange) {
    struct Case {
        const char* name;
        const char16_t* connection;
        bool served;
        int result;
        std::vector<std::string> rows;
        std::vector<std::string> boxes;
    };
    const Case cases[] = {
        {"no entry: the network as it is", u"", true, 1, {"Transferring files..."}, {}},
        {"an entry that is up", u"GPRS", true, 1,
         {"Transferring files...", "Connecting to: GPRS", "Connected to: GPRS"}, {}},
        {"an entry that is down: no exchange", u"Depot", false, 0,
         {"Transferring files...", "Connecting to: Depot", "Error connecting to: Depot"},
         {"Error connecting to: Depot"}},
    };
    for (const Case& c : cases) {
        // Each case starts with a non-empty project.sinc, so its absence or a size of 0 shows what
        // the run did to it.
        std::ofstream(root_.path() / "ToPC" / "project.sinc") << "from an earlier run";
        progress.rows.clear();
        // Shared fixture state is reset so that each case's rows and boxes stand on their own.
        context.progressRowCounter = 0;
        boxes.clear();
        settings.connection = c.connection;
        std::vector<std::string> uploads;
        std::future<bool> server;
        // The peer is started only for cases that reach an exchange; for Depot nothing is
        // listening.
        if (c.served) server = Serve(uploads);
        EXPECT_EQ(RunProjectTransfer(context, settings, app, Text(), false), c.result) << c.name;
        if (c.served) {
            EXPECT_TRUE(server.get()) << c.name;
            // The marker went out empty and left \ToPC with the exchange.
            EXPECT_EQ(uploads, std::vector<std::string>{"project.sinc.LZM"}) << c.name;
            EXPECT_FALSE(std::filesystem::exists(root_.path() / "ToPC" / "project.sinc")) << c.name;
        } else {
            // When there is no exchange, the marker stays in \ToPC but is emptied.
            EXPECT_EQ(std::filesystem::file_size(root_.path() / "ToPC" / "project.sinc"), 0u) << c.name;
        }
        // A named entry adds a Connecting row and then either a Connected row or an Error row.
        // Only the error also appears as a message box.
        EXPECT_EQ(progress.rows, c.rows) << c.name;
        EXPECT_EQ(boxes, c.boxes) << c.name;
    }
}

TEST_F(ProjectTransferTest, ASerialProfileRaisesNoNetwork) {
    settings.type = u"1";
    settings.port = u"9";  // COM9: is not there
    settings.connection = u"Depot";
    // A serial profile (type "1") ignores the Depot entry. It adds no connect rows or boxes,
    // returns 0 with COM9 absent, and still empties the marker.
    EXPECT_EQ(RunProjectTransfer(context, settings, app, Text(), false), 0);
    EXPECT_EQ(progress.rows, std::vector<std::string>{"Transferring files..."});
    EXPECT_TRUE(boxes.empty()) << testing::PrintToString(boxes);
    EXPECT_EQ(std::filesystem::file_size(root_.path() / "ToPC" / "project.sinc"), 0u);
}

}  // namespace
}  // namespace wc::test
