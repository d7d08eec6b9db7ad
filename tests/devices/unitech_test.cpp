// The Unitech family over its two fake libraries: the control library's
// name comes from the device setting and is loaded from the program folder
// only; a scan message reaches the page through the message window, except
// while a blocking read has armed the window's intercept, which takes it.
#include <gtest/gtest.h>

#include <cstdlib>

#include "devices/device_messages.h"
#include "devices/scanners/unitech.h"
#include "devices/callback_scanner_fixture.h"

namespace wc {
namespace {

using test::Params;
using test::StepDriver;

class UnitechTest : public test::CallbackScannerTest {
protected:
    UnitechTest() {
        Driver().controlLibraryName = [this] { return controlName; };
    }
    UnitechScanner& Driver() { return UnitechScannerOf(app); }

    Text controlName = Text(u"UnitechScanCtl.dll");
    test::FakeVendorLibrary usi{FAKE_UNITECH};
    test::FakeVendorLibrary control{FAKE_UNITECH_CONTROL};
};

TEST_F(UnitechTest, TheControlLibraryComesFromTheDeviceSettingAndThProgramFolderOnly) {
    struct Case {
        const char* name;
        const char16_t* setting;
        int code;
        const char* message;   // the start of the error text
    };
    const Case cases[] = {
        {"no setting", u"", kLibraryNotLoadable, "Error retrieving scanner specific DLL name from registry!"},
        {"a path is reduced to its file name", u"..\\..\\lib\\UnitechScanCtl.dll", 0, ""},
        {"a library only on the system's path", u"m.dll", kLibraryNotLoadable,
         "Error Loading scanner specific DLL!\r\n"},
    };
    StepDriver steps;
    steps.Then([&] {
        for (const Case& c : cases) {
            usi.Reset();
            controlName = Text(c.setting);
            ActionError error = Run({{417, ""}});
            EXPECT_EQ(error.code, c.code) << c.name;
            EXPECT_TRUE(error.message.StartsWith(Text::FromUtf8(c.message).view())) << c.name << ": " << error.message.ToUtf8();
            EXPECT_EQ(Driver().Loaded(), c.code == 0) << c.name << ": USI.DLL is released again";
            EXPECT_EQ(usi.Calls().empty(), c.code != 0) << c.name;
            Run({{418, ""}});
        }
        // Without a test's source, the setting is the environment's.
        unsetenv("WCLIENT_UNITECH_SCANNER_CONTROL");
        EXPECT_EQ(UnitechControlLibrarySetting(), Text());
        setenv("WCLIENT_UNITECH_SCANNER_CONTROL", "Ctl.dll", 1);
        EXPECT_EQ(UnitechControlLibrarySetting(), Text(u"Ctl.dll"));
        unsetenv("WCLIENT_UNITECH_SCANNER_CONTROL");
    });
    OnPage(steps);
}

TEST_F(UnitechTest, ScansReachThePageExceptTheOneABlockingReadTakes) {
    StepDriver steps;
    steps.Then([&] {
        ASSERT_EQ(Run({{417, ""}, {419, Params({"VAR(1)", "VAR(2)"})}}).code, 0);
        EXPECT_EQ(usi.Calls(), (std::vector<std::string>{"USI_Register 1037", "USI_EnableScan 0", "USI_EnableScan 1"}));
        usi.SetLabel(u"UNI-1", 11);
        usi.Post(0, 4, 0);   // another wParam: nothing
        usi.Join();
        usi.Post(0, kUnitechScanReady, 0);
        usi.Join();
    }).Then([&] {
        ExpectDelivered("UNI-1", "1");
        ResetScan();
        ASSERT_EQ(Run({{420, ""}}).code, 0);
        usi.Reset();
        usi.SetLabel(u"READ-1", 999);
        usi.SetResult("EmitOnEnable", 1);
        RealClock real(clock);
        ActionError error = Run({{421, Params({"VAR(3)", "VAR(4)", "10000", "1"})}});
        EXPECT_EQ(error.code, 0) << error.message.ToUtf8();
        EXPECT_EQ(Var(3), "READ-1");
        EXPECT_EQ(Var(4), "-999");
        EXPECT_EQ(usi.Calls(), (std::vector<std::string>{"USI_EnableScan 1", "USI_GetDataLength", "USI_GetData 6",
                                                         "USI_ReadOK -999", "USI_EnableScan 0"}));
        EXPECT_EQ(control.Calls(), (std::vector<std::string>{"SetScannerOn 1", "SetScannerOn 0"}));
    }).Then([&] {
        EXPECT_TRUE(trace.empty()) << "the read's scan does not reach the page";
        usi.SetResult("EmitOnEnable", 0);
        usi.Post(0, kUnitechScanReady, 0);
        usi.Join();
    }).Then([&] {
        EXPECT_EQ(trace, std::vector<std::string>{"scanned"}) << "after the read, scans reach the page again";
        usi.Reset();
        ActionError error = Run({{421, Params({"VAR(3)", "VAR(4)", "50"})}});
        EXPECT_EQ(error.code, kScanWaitFailed);
        EXPECT_EQ(error.message, Text(u"Timeout waiting for scan!"));
        EXPECT_EQ(error.errorId, Text(u"1.1474"));
        EXPECT_EQ(usi.Calls(), (std::vector<std::string>{"USI_EnableScan 1", "USI_EnableScan 0"}));
        EXPECT_EQ(Run({{418, ""}}).code, 0);
        EXPECT_FALSE(Driver().Loaded());
    });
    OnPage(steps);
}

}  // namespace
}  // namespace wc
