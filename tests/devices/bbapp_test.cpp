// The BbApp family through its actions over a fake bbappapi: the virtual
// wedge switched off while the scanner is open, labels announced by message
// 1726, the blocking read that takes that message from the queue, the
// parameter groups a symbology list switches, and the codes and texts of
// each failure.
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>

#include "devices/scanners/bbapp.h"
#include "devices/vendor_scanner_fixture.h"
#include "platform/log.h"
#include "platform/ui/message_loop.h"
#include "support/fake_vendor_control.h"
#include "support/sound_recorder.h"

namespace wc {
namespace {

using test::FailureOf;
using test::Params;
using test::StepDriver;

// Runs the VendorScannerTest helpers over one fake bbappapi. The fake is built with the fixture,
// and some tests replace it or remove it.
class BbAppTest : public test::VendorScannerTest {
protected:
    // The BbApp driver held among the app's UpperParts.
    BbAppScanner& Driver() { return app.UpperParts.Get<BbAppScanner>(); }
    // The fake's recorded calls that start with prefix.
    std::vector<std::string> Matching(const std::string& prefix) { return VendorScannerTest::Matching(bb->Calls(), prefix); }
    // The group settings written, as "group parameter value".
    std::vector<std::string> Settings() {
        std::vector<std::string> out;
        for (const std::string& call : Matching("BBBarcodeSetParameterEx ")) {
            out.push_back(call.substr(std::string("BBBarcodeSetParameterEx ").size(),
                                      call.size() - std::string("BBBarcodeSetParameterEx ").size() - 2));
        }
        return out;
    }

    // Built in place from FAKE_BBAPP when the fixture is constructed.
    std::optional<test::FakeVendorLibrary> bb{std::in_place, FAKE_BBAPP};
};

TEST_F(BbAppTest, ConnectScanReadSetAndCloseThroughTheActions) {
    // The fake reports wedge state 2, so opening switches the wedge to 0 and closing writes 2
    // back.
    bb->SetResult("wedge", 2);
    // A scan sound file, so that the sounds played can be counted at the end.
    root.WriteFile("Windows/barcode.wav", test::WaveFile(80));
    test::SoundRecorder sounds;
    StepDriver steps;
    // The steps are split where a label is fired, and the next step checks what that label
    // delivered.
    steps.Then([&] {
        Begin();
        ResetVariables();
        // Action 502 opens the scanner and 504 starts scanning into VAR(1) and VAR(2). The wedge
        // is read, turned off and its setting updated before the client handle is set and scanning
        // enabled.
        EXPECT_EQ(Run({{502, ""}, {504, Params({"VAR(1)", "VAR(2)"})}}).code, 0);
        EXPECT_EQ(bb->Calls(), (std::vector<std::string>{"BBBarcodeOpen 1", "BBBarcodeGetVirtualWedge 17",
                                                         "BBBarcodeSetVirtualWedge 17 0", "BBBarcodeUpdateSetting 17",
                                                         "BBBarcodeScanEnable 17 0", "BBBarcodeSetClientHandle 17",
                                                         "BBBarcodeScanEnable 17 1"}));
        // The vendor type 21 arrives in VAR(2) as the code 1.
        bb->SetLabel(u"4006381333931", 21);
        ASSERT_TRUE(bb->Fire("label"));
    }).Then([&] {
        EXPECT_EQ(Var(1), "4006381333931");
        EXPECT_EQ(Var(2), "1");
        // A vendor id without a code keeps its sign, as every family writes it.
        bb->SetLabel(u"X", 22);
        ASSERT_TRUE(bb->Fire("label"));
    }).Then([&] {
        EXPECT_EQ(Var(1), "X");
        // Type 22 has no code, so VAR(2) gets -22.
        EXPECT_EQ(Var(2), "-22");
        // Both delivered labels raised the scan event.
        EXPECT_EQ(trace, (std::vector<std::string>{"scanned", "scanned"}));
        trace.clear();
        // The read takes the waiting message itself: no scan event.
        bb->Reset();
        bb->SetLabel(u"READ", 26);
        ASSERT_TRUE(bb->Fire("label"));
        // Action 506 takes the queued message within 1000 ms, and stores type 26 as 23. With the
        // fourth argument 1, the trigger is set on before the fetch and off after it.
        EXPECT_EQ(Run({{506, Params({"VAR(3)", "VAR(4)", "1000", "1"})}}).code, 0);
        EXPECT_EQ(Var(3), "READ");
        EXPECT_EQ(Var(4), "23");
        EXPECT_EQ(bb->Calls(), (std::vector<std::string>{"BBBarcodeSetTrigger 17 1", "BBBarcodeGetDecodeDataNType 2048",
                                                         "BBBarcodeSetTrigger 17 0"}));
        bb->Reset();
        // A symbology list separated by carriage returns. Action 507 sets it, and 508 reads it
        // back joined with the given comma, along with the count of 3.
        SetVar(6, "1\r3\r4");
        EXPECT_EQ(Run({{507, Params({"", "VAR(6)"})}, {508, Params({"VAR(7)", "VAR(8)", "\",\""})}}).code, 0);
        EXPECT_EQ(Var(7), "1,3,4");
        EXPECT_EQ(Var(8), "3");
        EXPECT_TRUE(Driver().Scanning()) << "a set while scanning scans again afterwards";
        bb->Reset();
        // Action 505 stops scanning and 503 closes the scanner. The wedge is written back to the
        // saved 2 before the close.
        EXPECT_EQ(Run({{505, ""}, {503, ""}}).code, 0);
        EXPECT_EQ(bb->Calls(), (std::vector<std::string>{"BBBarcodeScanEnable 17 0", "BBBarcodeSetTrigger 17 0",
                                                         "BBBarcodeReleaseClientHandle 17",
                                                         "BBBarcodeSetVirtualWedge 17 2", "BBBarcodeUpdateSetting 17",
                                                         "BBBarcodeClose 17"}));
    }).Then([&] {
        EXPECT_EQ(trace, std::vector<std::string>{}) << "the read's label never reached the form";
        // Each label, delivered or read, sounded the device's scan sound.
        const std::vector<SoundPlay> plays = sounds.Plays();
        ASSERT_EQ(plays.size(), 3u);
        EXPECT_EQ(plays[0].file, root.path() / "Windows" / "barcode.wav");
    });
    RunOnPage(steps);
}

TEST_F(BbAppTest, SymbologyListsSwitchTheParameterGroupsRowByRow) {
    struct Case {
        const char* name;
        const char* list;
        std::vector<std::string> on;         // the settings written with 1, in order
        std::vector<std::string> someOff;    // settings that must be written with 0
        const char* readBack;
    };
    // A list sets every group: groups for codes it does not name are written 0, as the empty list
    // shows. The read-back gives the codes the switched groups stand for. For example, 109
    // switches group 19 and reads back as 108 and 109, and 31 reads back as 30.
    const Case cases[] = {
        {"nothing", "", {}, {"21 0 0", "24 0 0", "27 0 0", "28 0 0", "62 0 0", "19 37 0"}, ""},
        {"UPC-E1 with two digits", "109", {"19 0 1", "19 36 1"}, {"19 0 0", "19 37 0"}, "108\r109"},
        {"EAN-13 with two digits enables EAN-13", "5", {"21 0 1", "21 36 1"}, {"21 0 0", "21 37 0"}, "1\r5"},
        {"Code 39 and its parameter 17", "13", {"24 0 1", "24 17 1"}, {}, "13"},
        {"without Code 39 its parameter 17 stays", "3", {"17 0 1"}, {"24 0 0"}, "3"},
        {"Interleaved 2 of 5 in three groups", "15", {"27 0 1", "28 0 1", "62 0 1"}, {}, "15"},
        {"Codablock's three codes share a group", "31", {"59 0 1"}, {}, "30"},
        {"codes the table does not know", "14\r200", {}, {}, ""},
    };
    StepDriver steps;
    steps.Then([&] {
        Begin();
        ASSERT_EQ(Run({{502, ""}}).code, 0);
        // All cases run in order on one open scanner, and each clears the call record first.
        for (const Case& c : cases) {
            bb->Reset();
            SetVar(6, c.list);
            EXPECT_EQ(Run({{507, Params({"", "VAR(6)"})}, {508, Params({"VAR(7)", "VAR(8)"})}}).code, 0) << c.name;
            std::vector<std::string> settings = Settings();
            std::vector<std::string> on;
            // Only the settings ending in 1 are compared, and in order. The 0 settings are only
            // checked for being present.
            std::copy_if(settings.begin(), settings.end(), std::back_inserter(on),
                         [](const std::string& s) { return s.back() == '1'; });
            EXPECT_EQ(on, c.on) << c.name;
            for (const std::string& off : c.someOff) {
                EXPECT_NE(std::find(settings.begin(), settings.end(), off), settings.end()) << c.name << ": " << off;
            }
            EXPECT_EQ(Var(7), c.readBack) << c.name;
        }
        // The record holds only the last case's calls, made for a list of codes the table does not
        // know.
        EXPECT_EQ(Matching("BBBarcodeSetParameterEx 24 17"), std::vector<std::string>{})
            << "a list without Code 39 leaves its parameter 17 alone";
    });
    RunOnPage(steps);
}

TEST_F(BbAppTest, AReadWaitsInStepsOfAHundredMilliseconds) {
    StepDriver steps;
    steps.Then([&] {
        Begin();
        ASSERT_EQ(Run({{502, ""}}).code, 0);
        bb->Reset();
        bb->SetLabel(u"WAITING", 21);
        // Below 100 ms there is no look at the queue at all.
        ui::PostMessage(app.MessageWindow, 1726);
        EXPECT_EQ(FailureOf(Run({{506, Params({"VAR(3)", "VAR(4)", "99"})}})),
                  (test::Failure{-916, "Timeout scanning!", "1.1409"}));
        EXPECT_TRUE(Matching("BBBarcodeGetDecodeDataNType").empty());
        ui::Message waiting;
        // The unfetched message is still waiting, and is taken out here so it cannot reach the
        // next read.
        EXPECT_TRUE(ui::PeekMessage(waiting, app.MessageWindow, 1726, 1726, ui::PM_REMOVE));
        // Not scanning: the read scans for itself and stops again.
        bb->Reset();
        // A 350 ms limit waits three whole steps, 300 ticks on the test clock, and the 50 ms left
        // over are not waited.
        std::uint32_t before = GetClock().TickCount();
        EXPECT_EQ(FailureOf(Run({{506, Params({"VAR(3)", "VAR(4)", "350"})}})),
                  (test::Failure{-916, "Timeout scanning!", "1.1409"}));
        EXPECT_EQ(GetClock().TickCount() - before, 300u);
        // The scanner was not scanning, so the read enabled it and then disabled it again.
        EXPECT_EQ(Matching("BBBarcodeScanEnable"),
                  (std::vector<std::string>{"BBBarcodeScanEnable 17 1", "BBBarcodeScanEnable 17 0"}));
        // A length beyond the buffer is cut to it.
        bb->SetResult("overlong", 1);
        ui::PostMessage(app.MessageWindow, 1726);
        // 100 ms is one step, which is enough to fetch the queued message.
        EXPECT_EQ(Run({{506, Params({"VAR(3)", "VAR(4)", "100"})}}).code, 0);
        EXPECT_EQ(Var(3).size(), 2048u * 1);
    });
    RunOnPage(steps);
}

TEST_F(BbAppTest, TheWedgeIsRestoredOnlyWhenOpeningChangedIt) {
    std::vector<std::string> logged;
    // Each log line is kept with its area in front, so the check can see which area wrote it.
    LogSink previous = SetLogSink([&](std::string_view area, const Text& line) {
        logged.push_back(std::string(area) + ": " + line.ToUtf8());
    });
    StepDriver steps;
    steps.Then([&] {
        Begin();
        // The scanner is opened and closed twice with the fake's default wedge state, and the line
        // about the BarcodeApp window is logged only once over both opens.
        EXPECT_EQ(Run({{502, ""}, {503, ""}}).code, 0);
        EXPECT_EQ(Run({{502, ""}, {503, ""}}).code, 0);
        EXPECT_EQ(logged, std::vector<std::string>{
                              "scanner: BbApp scanner: a window titled \"BarcodeApp\" is not closed by this client"})
            << "no other program is closed, and the log says so once";
        // No wedge write and no update appear, so opening found nothing to change and closing had
        // nothing to restore.
        EXPECT_TRUE(Matching("BBBarcodeSetVirtualWedge").empty());
        EXPECT_TRUE(Matching("BBBarcodeUpdateSetting").empty());
        // Without the optional update call the wedge still changes.
        bb.reset();
        bb.emplace(FAKE_BBAPP_NO_UPDATE);
        bb->SetResult("wedge", 1);
        EXPECT_EQ(Run({{502, ""}, {503, ""}}).code, 0);
        EXPECT_EQ(Matching("BBBarcodeSetVirtualWedge"),
                  (std::vector<std::string>{"BBBarcodeSetVirtualWedge 17 0", "BBBarcodeSetVirtualWedge 17 1"}));
    });
    RunOnPage(steps);
    SetLogSink(previous);
}

TEST_F(BbAppTest, FailuresGiveTheirCodesAndTexts) {
    struct Case {
        const char* name;
        const char* failing;
        int result;
        std::vector<test::VendorScannerTest::Entry> list;
        test::Failure failure;
    };
    // The start arguments given to action 504.
    const std::string start = Params({"VAR(1)", "VAR(2)"});
    // Each case makes one library call return the failing result. In the last case nothing fails:
    // action 506 without a connect is refused by itself.
    const Case cases[] = {
        {"no device", "BBBarcodeOpen", 1, {{502, ""}}, {-910, "Error opening scanner device!", "1.1404"}},
        {"a wedge that stays on", "BBBarcodeSetVirtualWedge", 1, {{502, ""}},
         {-905, "Error disabling virtual wedge!", "1.1404"}},
        {"no client window", "BBBarcodeSetClientHandle", 1, {{502, ""}, {504, start}},
         {-905, "Error setting window for scan message!", "1.1407"}},
        {"no scanning", "BBBarcodeScanEnable", 1, {{502, ""}, {504, start}}, {-915, "Error enabling scanner!", "1.1407"}},
        {"no stop", "BBBarcodeScanEnable", 1, {{502, ""}, {505, ""}}, {-915, "Error disabling scanner!", "1.1408"}},
        {"a refused close", "BBBarcodeClose", 6, {{502, ""}, {503, ""}},
         {-905, "Error closing scanner device (6)!", "1.1405"}},
        {"no soft trigger", "BBBarcodeSetTrigger", 4, {{502, ""}, {506, Params({"VAR(3)", "VAR(4)", "0", "1"})}},
         {-916, "Timeout scanning!", "1.1409"}},
        {"before a connect", "", 0, {{506, Params({"VAR(3)", "VAR(4)", "0"})}}, {-912, "API not initialized!", "1.1409"}},
    };
    StepDriver steps;
    steps.Then([&] {
        Begin();
        for (const Case& c : cases) {
            // Unloading the library before each case makes every list begin with an unopened
            // scanner.
            Driver().UnloadLibrary();
            bb->Reset();
            bb->SetResult("wedge", 1);
            // An empty name for the failing call leaves every call succeeding.
            if (*c.failing) bb->SetResult(c.failing, c.result);
            ResetVariables();
            EXPECT_EQ(FailureOf(Run(c.list)), c.failure) << c.name;
        }
        // A label the library fails to hand over reaches nobody.
        Driver().UnloadLibrary();
        bb->Reset();
        ASSERT_EQ(Run({{502, ""}, {504, start}}).code, 0);
        // The fetch fails with 3 when the label comes. ResetVariables gives the targets the value
        // "old", which the next step finds unchanged.
        bb->SetResult("BBBarcodeGetDecodeDataNType", 3);
        ResetVariables();
        ASSERT_TRUE(bb->Fire("label"));
    }).Then([&] {
        EXPECT_EQ((std::vector<std::string>{Var(1), Var(2)}), (std::vector<std::string>{"old", "old"}));
        EXPECT_TRUE(trace.empty());
        Driver().UnloadLibrary();
        bb.reset();
        // A build lacking BBBarcodeSetParameterEx fails the open with -804, and the message names
        // that function.
        bb.emplace(FAKE_BBAPP_LACKING);
        EXPECT_EQ(FailureOf(Run({{502, ""}})),
                  (test::Failure{-804, "Error loading bbappapi.dll function BBBarcodeSetParameterEx!", "1.1403"}));
        // With the library removed, the open cannot load it: the result is -801, with a message
        // that begins with the load error line.
        Remove(bb);
        ActionError error = Run({{502, ""}});
        EXPECT_EQ(error.code, -801);
        EXPECT_TRUE(error.message.StartsWith(u"Error Loading DLL!\r\n")) << error.message.ToUtf8();
    });
    RunOnPage(steps);
}

}  // namespace
}  // namespace wc
