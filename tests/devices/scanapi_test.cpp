// The ScanAPI family over its fake library: the commands a symbology list
// sends, labels from the library's own thread reaching the page or a
// waiting read, the trigger key's message, and the failures of its
// actions 560 to 566.
#include <gtest/gtest.h>

#include "devices/scanners/scanapi.h"
#include "devices/callback_scanner_fixture.h"
#include "shell/application_of.h"
#include "support/sound_recorder.h"

namespace wc {
namespace {

using test::Params;
using test::StepDriver;

// ScanApiSymbologyCommands always returns the same 34 command and value pairs, whatever the list,
// so every command is sent each time. Each case names only the pairs whose value is not 0, in the
// order they are returned.
TEST(ScanApiSymbologies, EachListSendsOneValuePerCommand) {
    struct Case {
        const char* name;
        std::vector<SymbologyCode> codes;
        std::vector<std::pair<int, int>> nonzero;   // the commands sent with a value other than 0
    };
    const Case cases[] = {
        {"EAN-13 alone needs its add-on forms too", {1}, {}},
        {"EAN-13 with both add-ons", {1, 5, 9}, {{24, 1}, {42, 2}}},
        {"an add-on form alone", {5}, {{42, 1}}},
        {"RSS-14 alone stays enabled", {37}, {{110, 1}}},
        {"either code of a shared command", {43}, {{110, 1}}},
        {"any of several codes", {72}, {{26, 1}}},
        {"Code 39 sets two commands", {13}, {{27, 1}, {29, 1}}},
        {"an unknown code changes nothing", {200}, {}},
    };
    // Only the pairs with a nonzero value are compared, so the order of the zero pairs goes
    // unchecked, but the order of the enabled ones does not.
    for (const Case& c : cases) {
        std::vector<std::pair<int, int>> commands = ScanApiSymbologyCommands(c.codes);
        EXPECT_EQ(commands.size(), 34u) << c.name;
        std::vector<std::pair<int, int>> nonzero;
        for (const auto& command : commands) {
            if (command.second != 0) nonzero.push_back(command);
        }
        EXPECT_EQ(nonzero, c.nonzero) << c.name;
    }
    // An id of 18 maps to 37, the code the delivered label of id 18 shows later. An id without a
    // mapping comes back negated, so 99 gives -99, and 0 gives 0.
    EXPECT_EQ(MapScanApiSymbology(18), 37);
    EXPECT_EQ(MapScanApiSymbology(99), -99);
    EXPECT_EQ(MapScanApiSymbology(0), 0);
}

// Runs the callback scanner page over the ScanAPI fake library. Driver() reaches the application's
// ScanAPI driver so a test can check its loaded and scanning state directly.
class ScanApiTest : public test::CallbackScannerTest {
protected:
    ScanApiScanner& Driver() { return ScanApiScannerOf(app); }
    test::FakeVendorLibrary fake{FAKE_SCAN_API};
};

TEST_F(ScanApiTest, ALabelFromTheLibrarysThreadReachesThePageOrTheWaitingRead) {
    test::SoundRecorder sounds;
    StepDriver steps;
    steps.Then([&] {
        // Action 560 connects and 562 turns scanning on into VAR(1) and VAR(2); both must succeed
        // before the library's thread can deliver anything to the page.
        ActionError error = Run({{560, ""}, {562, Params({"VAR(1)", "VAR(2)"})}});
        ASSERT_EQ(error.code, 0) << error.message.ToUtf8();
        // Join waits for the library's thread, so its delivery message is queued before the next
        // step runs and checks the page.
        fake.EmitLabel(u"4006381333931", 18);
        fake.Join();
    }).Then([&] {
        ExpectDelivered("4006381333931", "37");
        ResetScan();
        // The bytes form of a label: its low 8 bits are the id.
        fake.SetLabel(u"BYTES-1", 0x105);
        EXPECT_TRUE(fake.Fire("bytes"));
    }).Then([&] {
        // The bytes form's label 0x105 keeps its low 8 bits, 0x105 & 0xFF = 5, and the page
        // receives that id as 25.
        ExpectDelivered("BYTES-1", "25");
        ResetScan();
        fake.Reset();
        fake.SetLabel(u"READ-1", 99);
        // With EmitOnTrigger set, the fake answers the pulled trigger with its label READ-1, and
        // that is what the blocking read of action 564 receives.
        fake.SetResult("EmitOnTrigger", 1);
        // The read's 10000 timeout is measured on real time while this RealClock lives, so the
        // library's thread gets time to answer.
        RealClock real(clock);
        ActionError error = Run({{564, Params({"VAR(3)", "VAR(4)", "10000", "1"})}});
        EXPECT_EQ(error.code, 0) << error.message.ToUtf8();
        EXPECT_EQ(Var(3), "READ-1");
        // Id 99 has no mapping, so the read stores -99, as MapScanApiSymbology showed.
        EXPECT_EQ(Var(4), "-99");
        // No command 9 is sent because scanning was already on from 562. The read pulls the
        // trigger with command 1 and releases it with command 2, and leaves scanning on.
        EXPECT_EQ(fake.Calls(), (std::vector<std::string>{"ScanAPI_SendCommand 1 0 0", "ScanAPI_SendCommand 2 0 0"}))
            << "scanning was on: the read only pulls and releases the trigger";
    }).Then([&] {
        EXPECT_EQ(Var(1), "old") << "the read's label does not reach the page";
        EXPECT_TRUE(trace.empty());
        // Each label, delivered or read, sounded the program's scan sound,
        // on the library's thread after the label went on.
        fake.Join();
        // Three sounds are counted: the emitted label, the bytes label and the read's label.
        EXPECT_EQ(sounds.Count(SoundPlay::Kind::Resource), 3);
        fake.Reset();
        // Action 563 switches scanning off with command 9 and value 0, then 561 uninitialises the
        // library, and the driver ends unloaded.
        EXPECT_EQ(Run({{563, ""}, {561, ""}}).code, 0);
        EXPECT_EQ(fake.Calls(), (std::vector<std::string>{"ScanAPI_SendCommand 9 0 0", "ScanAPI_UnInitialize"}));
        EXPECT_FALSE(Driver().Loaded());
    });
    OnPage(steps);
}

TEST_F(ScanApiTest, AReadEndsOnItsTimeOutOrTheLibrarysFailureAndLeavesScanningAsItWas) {
    StepDriver steps;
    steps.Then([&] {
        ASSERT_EQ(Run({{560, ""}}).code, 0);
        fake.Reset();
        // With scanning off and a timeout of 0, the read switches scanning on (9 1 0) and off
        // again (9 0 0) around a wait that ends at once with kReadTimedOut. No trigger command is
        // sent because the fourth parameter is absent.
        ActionError error = Run({{564, Params({"VAR(3)", "VAR(4)", "0"})}});
        EXPECT_EQ(error.code, kReadTimedOut);
        EXPECT_EQ(error.message, Text(u"Timeout reading barcode!"));
        EXPECT_EQ(error.errorId, Text(u"1.2126"));
        EXPECT_EQ(fake.Calls(), (std::vector<std::string>{"ScanAPI_SendCommand 9 1 0", "ScanAPI_SendCommand 9 0 0"}));
        EXPECT_FALSE(Driver().Scanning());

        fake.Reset();
        // Here the library fails on the pulled trigger instead of giving a label. The message
        // joins "Scanner timeout!" and the library's last error code -7 with a CRLF, and VAR(3)
        // keeps "old".
        fake.SetResult("TimeoutOnTrigger", 1);
        fake.SetResult("ScanAPI_GetLastErrorCode", -7);
        RealClock real(clock);
        error = Run({{564, Params({"VAR(3)", "VAR(4)", "10000", "1"})}});
        EXPECT_EQ(error.code, kScanWaitFailed);
        EXPECT_EQ(error.message, Text(u"Scanner timeout!\r\nlibrary failure (-7)"));
        EXPECT_EQ(Var(3), "old");
        EXPECT_FALSE(Driver().Scanning());

        fake.Reset();
        // A result of 3 for command 1 refuses the pulled trigger, so the read fails with
        // kConfigureRefused. It still sends 9 0 0, so scanning ends off, as it was before the
        // read.
        fake.SetResult("ScanAPI_SendCommand 1", 3);
        error = Run({{564, Params({"VAR(3)", "VAR(4)", "100", "1"})}});
        EXPECT_EQ(error.code, kConfigureRefused);
        EXPECT_EQ(fake.Calls(), (std::vector<std::string>{"ScanAPI_SendCommand 9 1 0", "ScanAPI_SendCommand 1 0 0",
                                                          "ScanAPI_SendCommand 9 0 0"}))
            << "a refused trigger switches scanning off again";
    });
    OnPage(steps);
}

TEST_F(ScanApiTest, TheTriggerKeyPullsTheTriggerOnlyWhileScanning) {
    StepDriver steps;
    steps.Then([&] {
        ASSERT_EQ(Run({{560, ""}}).code, 0);
        // The trigger key's message number comes from the driver once it is connected; it must not
        // be 0 for the posts below to reach it.
        ASSERT_NE(Driver().RegisteredMessage(), 0u);
        fake.Reset();
        // This post is handled in the next step. The driver sees the key, but with scanning off it
        // sends nothing to the library.
        ui::PostMessage(CurrentFormWindow(), Driver().RegisteredMessage(), 1, 0);
    }).Then([&] {
        EXPECT_TRUE(fake.Calls().empty()) << "not scanning";
        ASSERT_EQ(Run({{562, Params({"VAR(1)", "VAR(2)"})}}).code, 0);
        fake.Reset();
        // wParam 1 pulls the trigger (command 1) and 0 releases it (command 2), as the next step's
        // calls show.
        ui::PostMessage(CurrentFormWindow(), Driver().RegisteredMessage(), 1, 0);
        ui::PostMessage(CurrentFormWindow(), Driver().RegisteredMessage(), 0, 0);
    }).Then([&] {
        EXPECT_EQ(fake.Calls(), (std::vector<std::string>{"ScanAPI_SendCommand 1 0 0", "ScanAPI_SendCommand 2 0 0"}));
        // During a read without the soft trigger, the key's message waiting
        // for the form is taken by the read and pulls the trigger.
        ASSERT_EQ(Run({{563, ""}}).code, 0);
        fake.Reset();
        fake.SetLabel(u"KEYED", 1);
        fake.SetResult("EmitOnTrigger", 1);
        // The key's message is posted before action 564 starts, so it is still waiting in the
        // queue when the read begins.
        ui::PostMessage(CurrentFormWindow(), Driver().RegisteredMessage(), 1, 0);
        RealClock real(clock);
        ActionError error = Run({{564, Params({"VAR(3)", "VAR(4)", "10000"})}});
        EXPECT_EQ(error.code, 0) << error.message.ToUtf8();
        EXPECT_EQ(Var(3), "KEYED");
        // Without the soft trigger the read pulls no trigger itself. Command 1 comes from the
        // queued key, and scanning is switched on and off around it.
        EXPECT_EQ(fake.Calls(), (std::vector<std::string>{"ScanAPI_SendCommand 9 1 0", "ScanAPI_SendCommand 1 0 0",
                                                          "ScanAPI_SendCommand 9 0 0"}));
        EXPECT_FALSE(Driver().Scanning());
    });
    OnPage(steps);
}

TEST_F(ScanApiTest, ConnectSymbologiesAndTheirFailures) {
    StepDriver steps;
    steps.Then([&] {
        // Any scanning action before a connect is refused with kNotInitialized and error id
        // 1.2125.
        ActionError error = Run({{563, ""}});
        EXPECT_EQ(error.code, kNotInitialized) << "before a connect";
        EXPECT_EQ(error.errorId, Text(u"1.2125"));

        // A nonzero result from Initialize fails the connect with kOpenFailed and error id 1.2121,
        // and the driver is left unloaded.
        fake.SetResult("ScanAPI_Initialize", 5);
        error = Run({{560, ""}});
        EXPECT_EQ(error.code, kOpenFailed);
        EXPECT_EQ(error.message, Text(u"library failure (0)"));
        EXPECT_EQ(error.errorId, Text(u"1.2121"));
        EXPECT_FALSE(Driver().Loaded()) << "a failed initialise unloads";

        fake.Reset();
        // The list is separated by CR characters; 200 is unknown and the repeated 37 is kept.
        SetVar(6, "37\r200\r1\r37");
        // Right after a connect, action 566 reports an empty enabled list and stores 0 in VAR(8).
        error = Run({{560, ""}, {566, Params({"VAR(7)", "VAR(8)"})}});
        EXPECT_EQ(Var(8), "0") << "nothing enabled after a connect";
        // Action 565 takes its list from VAR(6); the literal comma given to 566 becomes the
        // separator of the list written to VAR(7).
        error = Run({{565, Params({"", "VAR(6)"})}, {566, Params({"VAR(7)", "VAR(8)", test::Literal(",")})}});
        EXPECT_EQ(error.code, 0);
        EXPECT_EQ(Var(7), "37,1,37") << "known codes kept in order with repeats";
        // Every list sends all 34 commands, so refusing command 26 fails even the list {1}, which
        // sends 26 with the value 0.
        fake.SetResult("ScanAPI_SendCommand 26", 4);
        SetVar(6, "1");
        error = Run({{565, Params({"", "VAR(6)"})}});
        EXPECT_EQ(error.code, kConfigureRefused);
        EXPECT_EQ(error.errorId, Text(u"1.2127"));
        EXPECT_EQ(Run({{566, Params({"VAR(7)", "VAR(8)", test::Literal(",")})}}).code, 0);
        EXPECT_EQ(Var(7), "37,1,37") << "a refused list leaves the enabled list as it was";
    });
    OnPage(steps);
}

}  // namespace
}  // namespace wc
