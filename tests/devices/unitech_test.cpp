// The Unitech family over its two fake libraries: the control library's
// name comes from the device setting and is loaded from the program folder
// only; a scan message reaches the page through the message window, except
// while a blocking read has armed the window's intercept, which takes it.
#include <gtest/gtest.h>

#include <cstdlib>

#include "devices/callback_scanner_fixture.h"
#include "devices/device_messages.h"
#include "devices/scanners/unitech.h"
#include "platform/registry_store.h"

namespace wc {
namespace {

using test::Params;
using test::StepDriver;

// A registry holding only the control library's value.
class OneValueRegistry final : public RegistryStore {
public:
    // Registry double for the Unitech tests. Only QueryValue does any work: while present is true,
    // it returns the stored type and bytes for one root, key path and value name, and otherwise
    // returns kRegistryNotFound. Opening, creating and setting keys always return 0. UnitechTest
    // points the driver's controlLibraryName at its own controlName field so each case can choose
    // the control library, and it holds the fake USI and control libraries. Actions 417 to 421 run
    // in page steps, and messages the fake posts at the end of one step are checked in the next.
    int OpenKey(std::uint32_t, const Text&) override { return 0; }
    int CreateKey(std::uint32_t, const Text&) override { return 0; }
    int QueryValue(std::uint32_t root, const Text& path, const Text& name, std::uint32_t& typeOut,
                   std::vector<std::uint8_t>& dataOut) override {
        if (!present || root != 0x80000002u || path != Text(u"SOFTWARE\\Unitech America Inc.\\Scanner\\Settings") ||
            name != Text(u"DLLSCANNERCONTROL")) {
            return kRegistryNotFound;
        }
        typeOut = type;
        dataOut = data;
        return 0;
    }
    int SetValue(std::uint32_t, const Text&, const Text&, std::uint32_t, const std::vector<std::uint8_t>&) override {
        return 0;
    }
    // Set to false to make every query fail as if the value did not exist.
    bool present = true;
    std::uint32_t type = 1;
    // The raw value bytes; the tests store UTF-16 text at two bytes per character.
    std::vector<std::uint8_t> data;
};

class UnitechTest : public test::CallbackScannerTest {
protected:
    UnitechTest() {
        // The driver takes the library name from this function, so controlName decides each case.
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
    // An empty setting fails before anything loads. A path loads by its file name alone. A name
    // found only on the system's path fails to load.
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
            // On a failure the USI library is released again, and no USI call is recorded.
            EXPECT_EQ(Driver().Loaded(), c.code == 0) << c.name << ": USI.DLL is released again";
            EXPECT_EQ(usi.Calls().empty(), c.code != 0) << c.name;
            // Each case closes with 418 so that the next open starts unloaded.
            Run({{418, ""}});
        }
        // Without a test's source, the setting is the registry's string value.
        OneValueRegistry registry;
        SetRegistryStore(&registry);
        struct Setting {
            std::uint32_t type;
            std::vector<std::uint8_t> data;
            const char16_t* name;
        };
        // UTF-16 "Ctl.dll", then a zero character, then "x". The name ends at the zero, so the
        // trailing x is dropped.
        const std::vector<std::uint8_t> ctl = {'C', 0, 't', 0, 'l', 0, '.', 0, 'd', 0, 'l', 0, 'l', 0, 0, 0, 'x', 0};
        const Setting settings[] = {
            {1, ctl, u"Ctl.dll"},          // a string, up to its terminating zero
            {2, ctl, u"Ctl.dll"},          // an expandable string counts too
            {3, ctl, u""},                 // bytes are no name
            {1, {}, u""},                  // an empty value
        };
        for (const Setting& setting : settings) {
            registry.type = setting.type;
            registry.data = setting.data;
            EXPECT_EQ(UnitechControlLibrarySetting(), Text(setting.name)) << setting.type;
        }
        registry.present = false;
        EXPECT_EQ(UnitechControlLibrarySetting(), Text());
        // The store is reset so that later code does not read this local registry.
        SetRegistryStore(nullptr);
    });
    OnPage(steps);
}

TEST_F(UnitechTest, ScansReachThePageExceptTheOneABlockingReadTakes) {
    StepDriver steps;
    steps.Then([&] {
        // 417 opens and 419 registers the two variables. The fake records registration with 1037
        // and scanning switched off, then on.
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
        // With EmitOnEnable set, the scan the fake produces when scanning is enabled is the one
        // the blocking read receives.
        usi.SetResult("EmitOnEnable", 1);
        RealClock real(clock);
        // 421 reads into variables 3 and 4 within 10000 ms. The control calls below show the
        // scanner switched on and off around the read.
        ActionError error = Run({{421, Params({"VAR(3)", "VAR(4)", "10000", "1"})}});
        EXPECT_EQ(error.code, 0) << error.message.ToUtf8();
        EXPECT_EQ(Var(3), "READ-1");
        // The Unitech map does not know type 999 and negates it, so -999 is stored and
        // acknowledged with USI_ReadOK. USI_GetData asks for 6, the length of READ-1.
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
        // A 50 ms wait with no scan times out. The only calls are enabling and disabling scanning.
        ActionError error = Run({{421, Params({"VAR(3)", "VAR(4)", "50"})}});
        EXPECT_EQ(error.code, kScanWaitFailed);
        EXPECT_EQ(error.message, Text(u"Timeout waiting for scan!"));
        EXPECT_EQ(error.errorId, Text(u"1.1474"));
        EXPECT_EQ(usi.Calls(), (std::vector<std::string>{"USI_EnableScan 1", "USI_EnableScan 0"}));
        // 3000 ms make 30 rounds, each waiting 30 ms, then handling the
        // window's messages and pausing 100 ms.
        const std::uint32_t before = clock.TickCount();
        EXPECT_EQ(Run({{421, Params({"VAR(3)", "VAR(4)", "3000"})}}).code, kScanWaitFailed);
        // 30 rounds of 130 ms each come to 3900 ticks on the test clock.
        EXPECT_EQ(clock.TickCount() - before, 30u * (30u + 100u));
        EXPECT_EQ(Run({{418, ""}}).code, 0);
        EXPECT_FALSE(Driver().Loaded());
    });
    OnPage(steps);
}

}  // namespace
}  // namespace wc
