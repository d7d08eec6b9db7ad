// The link settings made from a synchronisation profile: the run, the
// server commands, the data requests and the project transfer hand the link
// the same values for the same profile.
#include <gtest/gtest.h>

#include <string>

#include "foundation/numbers.h"
#include "sync/comm_client_dialog.h"
#include "sync/connection_settings.h"
#include "sync/profile_exchange.h"
#include "sync/profile_link.h"
#include "sync/project_transfer_session.h"
#include "sync/sync_run.h"
#include "sync_context_fixture.h"

namespace wc {
namespace {

// Every value the link is built from, in one line.
std::string Described(const link::SyncLinkSettings& s) {
    auto text = [](const Text& t) { return t.ToUtf8(); };
    // Joins every compared field of SyncLinkSettings into one line, so a mismatch shows the whole
    // set in the failure message.
    return std::to_string(s.linkType) + " " + text(s.server) + ":" + std::to_string(s.port) + " phone=" +
           text(s.phone) + " timing=" + std::to_string(s.timeout) + "/" + std::to_string(s.tries) + "/" +
           std::to_string(s.waitTime) + " serial=" + std::to_string(s.baudCode) + "," + text(s.parity) + "," +
           std::to_string(s.dataBitsCode) + "," + std::to_string(s.stopBitsCode) + "," + text(s.flow) +
           " folders=" + text(s.receiveFolder) + "|" + text(s.sendFolder) + " product=" + text(s.productCode) +
           " terminal=" + std::to_string(s.terminalNumber) + " client=" + text(s.clientText) + " device=" +
           text(s.deviceIdentifier) + " lines=" + std::to_string(s.statusLine1Id) + "," +
           std::to_string(s.statusLine2Id) + " boxes=" + std::to_string(s.showMessages) + " password=" +
           text(s.password) + " encrypted=" + std::to_string(s.encrypted) + " extra=" + text(s.extraText) +
           " limit=" + std::to_string(s.receivedFileLimit);
}

class ProfileLinkTest : public test::SyncContextTest {};

TEST_F(ProfileLinkTest, EveryFrontEndGivesTheLinkTheSameValuesOfTheProfile) {
    // Only port, server, both passwords and the encrypted flag are set. Everything else comes from
    // Profile's defaults and the fixture's app.
    Profile profile;
    profile.port = u"4100";
    profile.server = u"10.1.2.3";
    profile.serverPassword = u"server-secret";
    profile.dialUpPassword = u"dial-secret";
    profile.encrypted = u"1";
    AddProfile(profile);
    app.ProgramFolder = u"\\Programs\\";
    app.ProductCode = u"WX01";
    // 5 << 20 is 5242880, the limit in the expected line.
    app.ReceivedSizeLimit = 5 << 20;
    auto context = MakeContext();
    ASSERT_TRUE(context->ReadSyncProfile(u""));

    // The folders join ProgramFolder to ToPDA and ToPC with a single backslash. The password the
    // link gets is the server password, never the dial-up one.
    const std::string expected =
        "3 10.1.2.3:4100 phone=\"\" timing=2/0/0 serial=0,NONE,8,1,X folders=\\Programs\\ToPDA|\\Programs\\ToPC "
        "product=WX01 terminal=7 client=003abc_V4.0.0 device=00000000000001 lines=0,0 boxes=0 "
        "password=server-secret encrypted=1 extra= limit=5242880";
    struct Case {
        const char* frontEnd;
        link::SyncLinkSettings settings;
    };
    // Each front end builds its settings its own way from the same loaded profile, and each result
    // must equal the expected line.
    const Case cases[] = {
        {"server commands and data requests", ProfileLinkSettings(*context)},
        {"synchronisation run", ProfileCommandRequest(*context, u"Sincronize").link},
        {"the profile as the connection settings keep it",
         ProfileLinkSettings(context->ProfileSettings(), app.ProgramFolder, &app)},
    };
    for (const Case& c : cases) EXPECT_EQ(Described(c.settings), expected) << c.frontEnd;

    // The project transfer runs before a project names its product code,
    // and passes its own text on.
    link::SyncLinkSettings transfer = ProjectTransferRequest(context->ProfileSettings(), app, u"extra").link;
    EXPECT_EQ(transfer.productCode, u"WC40");
    transfer.productCode = u"WX01";
    transfer.extraText.Empty();
    EXPECT_EQ(Described(transfer), expected) << "project transfer";
}

// Without an application state the link gets no identification, and no
// trailing "\" doubles in the folders.
TEST_F(ProfileLinkTest, FoldersAndIdentificationWithoutAnApplication) {
    ConnectionSettings profile;
    profile.type = u"1";
    profile.port = u"COM3";
    profile.baudrate = u"7";
    struct Case {
        const char* folder;
        const char* receive;
    };
    // An empty folder or a lone backslash gives "\ToPDA". Trailing backslashes collapse, so "\A\\"
    // gives "\A\ToPDA", and a missing one is added after "\A".
    const Case cases[] = {{"", "\\ToPDA"}, {"\\", "\\ToPDA"}, {"\\A\\\\", "\\A\\ToPDA"}, {"\\A", "\\A\\ToPDA"}};
    for (const Case& c : cases) {
        // A null application leaves the product, client and device texts empty.
        link::SyncLinkSettings s = ProfileLinkSettings(profile, Text::FromUtf8(c.folder), nullptr);
        EXPECT_EQ(s.receiveFolder.ToUtf8(), c.receive) << c.folder;
        EXPECT_EQ(s.productCode + s.clientText + s.deviceIdentifier, Text()) << c.folder;
        // "COM3" reads as port 0 and baudrate "7" as baudCode 7, so port * 100 + baudCode is 7.
        EXPECT_EQ(s.port * 100 + s.baudCode, 7) << "a port name is no number";
    }
}

}  // namespace
}  // namespace wc
