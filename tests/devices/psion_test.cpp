// The Psion family over its fakes: the imager library and, where it is
// missing, the scanner SDK, a C++ library bound by its decorated names and
// compiled from the same contract header. Labels from either library's
// thread reach the page through message 1041 (the form writes the
// variables) or a waiting SDK read; settings go through the SDK by name.
#include <gtest/gtest.h>

#include <optional>

#include "devices/scanners/psion.h"
#include "devices/scanners/scanner_state.h"
#include "devices/callback_scanner_fixture.h"
#include "platform/oem_info.h"

namespace wc {
namespace {

using test::Literal;
using test::Params;
using test::StepDriver;

class PsionTest : public test::CallbackScannerTest {
protected:
    // Clears the OEM text a test may have set, so it cannot reach a later test.
    ~PsionTest() override { SetDeviceOemInfo(std::nullopt); }
    PsionScanner& Driver() { return PsionScannerOf(app); }
    // Each test emplaces the fake library it needs.
    std::optional<test::FakeVendorLibrary> fake;
};

TEST_F(PsionTest, TheImagerLibraryScansReadsAndKeepsSymbologyLists) {
    fake.emplace(FAKE_PSION_IMAGER);
    StepDriver steps;
    steps.Then([&] {
        ASSERT_EQ(Run({{382, ""}, {384, Params({"VAR(1)", "VAR(2)"})}}).code, 0);
        EXPECT_TRUE(Driver().ImagerMode());
        // The connect and start initialise, connect and enable the imager; pointer arguments are
        // logged as ptr.
        EXPECT_EQ(fake->Calls(), (std::vector<std::string>{"ImagerInitialize", "ImagerConnect ptr", "ImagerEnable ptr"}));
        // The imager's code -14 reaches VAR(2) unchanged.
        fake->EmitLabel(u"IMG-1", -14);
        fake->Join();
    }).Then([&] {
        ExpectDelivered("IMG-1", "-14");
        EXPECT_EQ(Driver().LastData(), Text(u"IMG-1"));
        fake->Reset();
        fake->SetLabel(u"READ-1", 23);
        // The symbology actions run with the scanner type set to Psion; the step puts it back to
        // none at its end.
        ScannerStateOf(app).ScannerType = kScannerPsion;
        SetVar(6, "1\r23");
        ActionError error = Run({
            {386, Params({"VAR(3)", "VAR(4)", "700", "1"})},
            {414, Params({"", "VAR(6)"})},
            {415, Params({"VAR(7)", "VAR(8)", Literal(",")})},
        });
        EXPECT_EQ(error.code, 0) << error.message.ToUtf8();
        EXPECT_EQ(Var(3), "READ-1");
        EXPECT_EQ(Var(4), "23");
        EXPECT_EQ(Var(7), "1,23");
        // The read passes its last parameter 1 and the 700 ms time-out straight to the imager.
        EXPECT_EQ(fake->Calls()[0], "ImagerScanBarcode 1 700");

        // A result of -1 from the imager's scan counts as a time-out, with id 1.1418.
        fake->SetResult("ImagerScanBarcode", -1);
        error = Run({{386, Params({"VAR(3)", "VAR(4)", "700"})}});
        EXPECT_EQ(error.code, kReadTimedOut);
        EXPECT_EQ(error.errorId, Text(u"1.1418"));
        // In imager mode the setting action is not supported (id 1.1419).
        error = Run({{387, Params({Literal("Scs\\Beep"), "1", "1"})}});
        EXPECT_EQ(error.code, kNotSupported);
        EXPECT_EQ(error.errorId, Text(u"1.1419"));
        fake->Reset();
        EXPECT_EQ(Run({{383, ""}}).code, 0);
        EXPECT_EQ(fake->Calls(), (std::vector<std::string>{"ImagerDisconnect ptr", "ImagerUninitialize"}));
        ScannerStateOf(app).ScannerType = kScannerNone;
    });
    OnPage(steps);
}

// A second connect while the imager is connected ends its callbacks before
// the library goes: disconnected and uninitialised, then bound anew.
TEST_F(PsionTest, ASecondConnectDisconnectsAndUninitialisesTheImagerFirst) {
    fake.emplace(FAKE_PSION_IMAGER);
    StepDriver steps;
    steps.Then([&] {
        ASSERT_EQ(Run({{382, ""}, {384, Params({"VAR(1)", "VAR(2)"})}}).code, 0);
        fake->Reset();
        ASSERT_EQ(Run({{382, ""}}).code, 0);
        EXPECT_EQ(fake->Calls(), (std::vector<std::string>{"ImagerDisconnect ptr", "ImagerUninitialize",
                                                           "ImagerInitialize", "ImagerConnect ptr"}));
        fake->Reset();
        // One that refuses the disconnect stays loaded: nothing unloads it
        // under its callback.
        fake->SetResult("ImagerDisconnect", 5);
        ASSERT_EQ(Run({{382, ""}}).code, 0);
        EXPECT_EQ(fake->Calls(),
                  (std::vector<std::string>{"ImagerDisconnect ptr", "ImagerInitialize", "ImagerConnect ptr"}));
        fake->SetResult("ImagerDisconnect", 0);
        fake->EmitLabel(u"IMG-2", 23);
        fake->Join();
    }).Then([&] {
        ExpectDelivered("IMG-2", "23");
        EXPECT_EQ(Run({{383, ""}}).code, 0);
    });
    OnPage(steps);
}

TEST_F(PsionTest, WithoutAnImagerTheSdkIsBoundByItsDecoratedNamesAndDeliversThroughItsReceiver) {
    fake.emplace(FAKE_PSION_SDK);
    StepDriver steps;
    steps.Then([&] {
        SetDeviceOemInfo(Text(u"Acme Handheld"));
        // An OEM text that fails the device check makes the load return kLibraryNotLoadable.
        EXPECT_EQ(Driver().LoadLibrary(true), kLibraryNotLoadable) << "the device check";
        EXPECT_EQ(Driver().ErrorText(), Text(u"Error validating PSION device!"));
        SetDeviceOemInfo(Text(u"psion teklogix workabout"));
        // With an accepted OEM text the SDK loads even though the imager failed, and the imager's
        // error text is kept.
        EXPECT_EQ(Driver().LoadLibrary(true), 0);
        EXPECT_TRUE(Driver().ErrorText().StartsWith(u"Error Loading DLL!\r\n")) << "the imager's failure stays";
        EXPECT_FALSE(Driver().ImagerMode());

        ASSERT_EQ(Run({{382, ""}, {384, Params({"VAR(1)", "VAR(2)"})}}).code, 0);
        // The SDK connect checks support and presence, registers, reads the enabled state and the
        // soft-scan time-out, then enables scanning.
        EXPECT_EQ(fake->Calls(), (std::vector<std::string>{"ScannerSupported", "InternalScannerPresent",
                                                           "RegisterWithScanner", "ScannerEnabled",
                                                           "GetIntegerSetting \"Scs\\Soft Scan Timeout\"",
                                                           "SetScannerEnabled 1"}));
        // The SDK's code 48 reaches the page as 37.
        fake->EmitLabel(u"SDK-1", 48);
        fake->Join();
    }).Then([&] {
        ExpectDelivered("SDK-1", "37");
        ResetScan();
        // A record with a status fires no label, so the trace stays empty and LastData still holds
        // SDK-1.
        EXPECT_TRUE(fake->Fire("status", 3)) << "a record with a status is no label";
    }).Then([&] {
        EXPECT_TRUE(trace.empty());
        EXPECT_EQ(Driver().LastData(), Text(u"SDK-1"));
        struct Read {
            const char* name;
            const char* timeout;
            int status;      // how the scan ends: 0 with the label
            int code;
            std::vector<std::string> settings;   // the setting calls of the read
        };
        // Time-outs are rounded to whole seconds: 2400 ms gives 2 and 2600 ms gives 3. A second
        // read with the same seconds writes no setting. Status 5 gives kReadTimedOut and 7 gives
        // kScanWaitFailed, both leaving VAR(3) at "old".
        const Read reads[] = {
            {"2400 ms is 2 s", "2400", 0, 0, {"SetIntegerSetting \"Scs\\Soft Scan Timeout\" 2", "ApplySettingChanges"}},
            {"2600 ms is 3 s", "2600", 0, 0, {"SetIntegerSetting \"Scs\\Soft Scan Timeout\" 3", "ApplySettingChanges"}},
            {"the same time-out again", "2600", 0, 0, {}},
            {"the SDK's time-out", "2600", 5, kReadTimedOut, {}},
            {"another end", "2600", 7, kScanWaitFailed, {}},
        };
        RealClock real(clock);
        for (const Read& r : reads) {
            fake->Reset();
            fake->SetLabel(u"READ-1", 48);
            // With status 0 the fake emits the label when triggered; otherwise it ends the scan
            // with that status.
            fake->SetResult(r.status == 0 ? "EmitOnTrigger" : "StatusOnTrigger", r.status == 0 ? 1 : r.status);
            SetVar(3, "old");
            ActionError error = Run({{386, Params({"VAR(3)", "VAR(4)", r.timeout})}});
            EXPECT_EQ(error.code, r.code) << r.name;
            EXPECT_EQ(Var(3), r.code == 0 ? "READ-1" : "old") << r.name;
            std::vector<std::string> expected = r.settings;
            expected.push_back("Scan");
            // Each read logs only its setting calls and Scan, with no call that disables scanning.
            EXPECT_EQ(fake->Calls(), expected) << r.name << ": scanning was on, so it is left on";
        }
    }).Then([&] {
        EXPECT_TRUE(trace.empty()) << "labels of reads do not reach the page";
        fake->Reset();
        // A third parameter of 1 is followed by ApplySettingChanges and one of 2 is not; reading
        // the setting back gives 5.
        ActionError error = Run({{387, Params({Literal("Scs\\Beep"), "4", "1"})},
                                 {387, Params({Literal("Scs\\Beep"), "5", "2"})},
                                 {388, Params({Literal("Scs\\Beep"), "VAR(5)"})}});
        EXPECT_EQ(error.code, 0);
        EXPECT_EQ(Var(5), "5");
        EXPECT_EQ(fake->Calls(), (std::vector<std::string>{"SetIntegerSetting \"Scs\\Beep\" 4", "ApplySettingChanges",
                                                           "SetIntegerSetting \"Scs\\Beep\" 5",
                                                           "GetIntegerSetting \"Scs\\Beep\""}));
        // A refused SetIntegerSetting gives kConfigureRefused and "Error setting property!".
        fake->SetResult("SetIntegerSetting", 1);
        error = Run({{387, Params({Literal("Scs\\Beep"), "1", "1"})}});
        EXPECT_EQ(error.code, kConfigureRefused);
        EXPECT_EQ(error.message, Text(u"Error setting property!"));

        ScannerStateOf(app).ScannerType = kScannerPsion;
        // With the SDK loaded, setting symbologies is not supported (1.1924), and the read-back
        // reports a count of 0.
        error = Run({{414, Params({"", "1"})}});
        EXPECT_EQ(error.code, kNotSupported);
        EXPECT_EQ(error.errorId, Text(u"1.1924"));
        EXPECT_EQ(Run({{415, Params({"VAR(7)", "VAR(8)"})}}).code, 0);
        EXPECT_EQ(Var(8), "0") << "the SDK hands back an empty list";
        ScannerStateOf(app).ScannerType = kScannerNone;
        // The stop and the disconnect leave the SDK unloaded.
        EXPECT_EQ(Run({{385, ""}, {383, ""}}).code, 0);
        EXPECT_FALSE(Driver().SdkLoaded());
    });
    OnPage(steps);
}

TEST_F(PsionTest, TheWideSettingFormIsBoundWhenTheOtherIsMissing) {
    fake.emplace(FAKE_PSION_SDK_WIDE);
    StepDriver steps;
    steps.Then([&] {
        ASSERT_EQ(Run({{382, ""}}).code, 0);
        EXPECT_EQ(Run({{388, Params({Literal("Scs\\Beep"), "VAR(5)"})}}).code, 0);
        // The log shows the wide form's entry just before the setting call.
        EXPECT_EQ(fake->Calls().back(), "GetIntegerSetting \"Scs\\Beep\"");
        EXPECT_EQ(fake->Calls()[fake->Calls().size() - 2], "GetIntegerSetting (wide)");
        Run({{383, ""}});
    });
    OnPage(steps);
}

TEST_F(PsionTest, AMissingSdkFunctionIsNamedPlainly) {
    fake.emplace(FAKE_PSION_SDK_NO_SCAN);
    StepDriver steps;
    steps.Then([&] {
        // Without Scan the connect fails naming that function and leaves the SDK unloaded, so a
        // disconnect that follows reports kNotInitialized.
        ActionError error = Run({{382, ""}});
        EXPECT_EQ(error.code, kEntryPointMissing);
        EXPECT_EQ(error.message, Text(u"Error loading PtxSdkCpp.dll function Scan!"));
        EXPECT_EQ(error.errorId, Text(u"1.1412"));
        EXPECT_FALSE(Driver().SdkLoaded());
        error = Run({{383, ""}});
        EXPECT_EQ(error.code, kNotInitialized);
        EXPECT_EQ(error.errorId, Text(u"1.1414"));
    });
    OnPage(steps);
}

}  // namespace
}  // namespace wc
