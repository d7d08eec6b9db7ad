// The M3 scanner through its actions (494 to 500) on a page, over the
// kit's fakes of the laser and the imager library: the engine the open
// chooses, the trigger hot key starting and cancelling reads, a label
// re-posted as message 1050, blocking reads, and the symbology records of
// both engines as tables.
#include <gtest/gtest.h>

#include <dlfcn.h>

#include <filesystem>
#include <optional>

#include "actions/trigger_scanner_fixture.h"
#include "devices/device_messages.h"
#include "devices/scanners/m3.h"
#include "platform/ui/input.h"
#include "support/fake_vendor_control.h"

namespace wc {
namespace {

using test::Params;

class M3ActionsTest : public test::TriggerScannerTest {
protected:
    // Registers the M3 action routines and sets variables 1 to 6 to "old", so a variable an action
    // writes can be told apart from one it leaves alone.
    M3ActionsTest() {
        RegisterM3Actions();
        for (int n = 1; n <= 6; ++n) SetVar(n, "old");
    }
    // Cancels any pending read before closing the engine, then unregisters routines 494 to 500, so
    // the next test starts with no open engine and no routines.
    ~M3ActionsTest() override {
        Driver().CancelScan();
        Driver().Close();
        for (int n = 494; n <= 500; ++n) UnregisterActionRoutine(n);
    }
    M3ScannerDriver& Driver() { return app.UpperParts.Get<M3ScannerDriver>(); }
    // The laser fake is created on the first call only, so a test decides when the laser library
    // is present; before it exists an open finds no laser, as in the first step of the open test.
    test::FakeVendorLibrary& Laser() {
        if (!laser) laser.emplace(FAKE_M3_SCANNER);
        return *laser;
    }
    test::FakeVendorLibrary& Imager() {
        if (!imager) imager.emplace(FAKE_M3_IMAGER);
        return *imager;
    }
    // RTLD_NOLOAD gives a handle only for a library that is already loaded, so this helper is only
    // useful after action 494 has opened the engine; it sets a named record in the fake through
    // FakeM3SetRecord.
    static void SetRecord(test::FakeVendorLibrary& fake, const char* name, std::vector<std::uint8_t> bytes) {
        void* handle = dlopen(fake.Path().c_str(), RTLD_NOW | RTLD_NOLOAD);
        auto set = reinterpret_cast<void (*)(const char*, const std::uint8_t*, int)>(dlsym(handle, "FakeM3SetRecord"));
        set(name, bytes.data(), static_cast<int>(bytes.size()));
    }
    // Builds a record of size zero bytes with a 1 at each listed index, e.g. Bytes(4, {0, 3})
    // gives 1 0 0 1; each index must be below size.
    static std::vector<std::uint8_t> Bytes(int size, std::initializer_list<int> on) {
        std::vector<std::uint8_t> bytes(static_cast<std::size_t>(size), 0);
        for (int b : on) bytes[static_cast<std::size_t>(b)] = 1;
        return bytes;
    }

    // An empty optional means that library is absent for the driver; the symbology test resets
    // laser to remove it.
    std::optional<test::FakeVendorLibrary> laser;
    std::optional<test::FakeVendorLibrary> imager;
};

// Each open below changes which fakes exist or what they return, and checks the engine the open
// chose.
TEST_F(M3ActionsTest, TheOpenChoosesTheLaserFirstAndTheImagerWhenTheLaserFails) {
    OnPage({[&] {
        ActionError error = Run({{494, ""}});
        EXPECT_EQ(error.code, kLibraryNotLoadable) << "neither library: the laser's failure";
        EXPECT_TRUE(error.message.StartsWith(u"Error Loading M3Scanner.dll DLL!\r\n")) << error.message.ToUtf8();
        // Creating the imager fake makes its library loadable; with no laser, the open falls back
        // to it and reports engine kind 2.
        Imager().SetResult("IMAGER_GetDeviceType", 5);
        error = Run({{494, ""}});
        EXPECT_EQ(error.code, 0) << error.message.ToUtf8();
        EXPECT_EQ(Driver().EngineKind(), 2) << "only the imager";
        // Once both libraries exist the laser wins, and DeviceType comes from the laser's
        // SCAN_GetDeviceType result, 7 here.
        Laser().SetResult("SCAN_GetDeviceType", 7);
        Run({{494, ""}});
        EXPECT_EQ(Driver().EngineKind(), 1) << "both: the laser";
        EXPECT_EQ(Driver().DeviceType(), 7);
        // A nonzero SCAN_Open result makes the laser fail to open, so the open falls through to
        // the imager.
        Laser().SetResult("SCAN_Open", 1);
        Run({{494, ""}});
        EXPECT_EQ(Driver().EngineKind(), 2) << "a laser that does not open";
        // When both engines fail to open, the error carries the laser's text and id, and the
        // engine kind goes back to 0.
        Imager().SetResult("IMAGER_Open", 1);
        error = Run({{494, ""}});
        EXPECT_EQ(error.code, kOpenFailed);
        EXPECT_EQ(error.message, Text(u"Error connecting to reader!")) << "the laser's text";
        EXPECT_EQ(error.errorId, Text(u"1.1909"));
        EXPECT_EQ(Driver().EngineKind(), 0);
    }});
}

TEST_F(M3ActionsTest, TheTriggerHotKeyStartsAndCancelsReadsAndTheLabelArrivesAsMessage1050) {
    Laser().SetResult("SCAN_GetDeviceType", 7);
    OnPage({
        [&] {
            // 494 opens the laser and 496 starts listening for the trigger; a label is stripped of
            // "]E0" into VAR(1), and VAR(2) gets "1" for this label and "0" for one without that
            // prefix, as the 498 read below shows.
            ActionError error = Run({{494, ""}, {496, Params({"VAR(1)", "VAR(2)"})}});
            EXPECT_EQ(error.code, 0) << error.message.ToUtf8();
            EXPECT_EQ(Driver().DeviceType(), 7);
            EXPECT_NE(app.MessageWindow, ui::WindowHandle::None);
            // Clears the recorded calls so the call list checked two steps later starts at the key
            // press.
            Laser().Reset();
            Laser().SetLabel(u"]E04006381333931", 0);
            ui::InjectInput({ui::InputKind::KeyDown, {}, 0x85});   // F22 on device type 7
            // A second KeyDown while the key is held must not start another read; the later call
            // list has one SCAN_Read.
            ui::InjectInput({ui::InputKind::KeyDown, {}, 0x85});   // held: no second read
        },
        [&] {
            // The injected key is only checked in the next step, not right after InjectInput.
            EXPECT_EQ(Var(1), "4006381333931");
            EXPECT_EQ(Var(2), "1");
            EXPECT_EQ(trace, std::vector<std::string>{"scanned"});
            ui::InjectInput({ui::InputKind::KeyUp, {}, 0x85});
            // An empty label, so nothing is read after the key is released.
            Laser().SetLabel(u"", 0);
        },
        [&] {
            // The key-up cancels the read after the label was fetched.
            EXPECT_EQ(Laser().Calls(), (std::vector<std::string>{"SCAN_Read", "SCAN_GetScanData", "SCAN_ReadCancel"}));
            // After action 497 the trigger key starts no read: the press below leaves the call
            // list empty.
            Run({{497, ""}});
            Laser().Reset();
            ui::InjectKeyPress(0x85);
        },
        [&] {
            EXPECT_TRUE(Laser().Calls().empty()) << "no scan request, no read";
            Laser().SetLabel(u"NOPREFIX", 0);
            // 498 blocks for up to 60000 ms and writes the label straight into VAR(3) and VAR(4).
            ActionError error = Run({{498, Params({"VAR(3)", "VAR(4)", "60000", "1"})}});
            EXPECT_EQ(error.code, 0) << error.message.ToUtf8();
            EXPECT_EQ(Var(3), "NOPREFIX");
            EXPECT_EQ(Var(4), "0");
            Laser().Reset();
            // With the label cleared by Reset and a 50 ms wait, the read times out with
            // kScanWaitFailed, and the only call recorded is SCAN_ReadCancel.
            error = Run({{498, Params({"VAR(5)", "VAR(6)", "50"})}});
            EXPECT_EQ(error.code, kScanWaitFailed);
            EXPECT_EQ(error.message, Text(u"Timeout waiting for scan!"));
            EXPECT_EQ(Laser().Calls(), std::vector<std::string>{"SCAN_ReadCancel"});
            // 495 closes the engine, leaving EngineOpen false.
            error = Run({{495, ""}});
            EXPECT_EQ(error.code, 0) << error.message.ToUtf8();
            EXPECT_EQ(Driver().EngineOpen(), false);
        },
    });
    // The form's trace still holds one "scanned", from the trigger read; the blocking read posts
    // nothing to the form.
    EXPECT_EQ(trace, std::vector<std::string>{"scanned"}) << "the read's label does not reach the form";
}

TEST_F(M3ActionsTest, SymbologyRecordsOfBothEngines) {
    // Each case names the engine, a CR-separated list of symbology numbers put into VAR(1) for
    // action 499, and the "_Set" calls it must make, in order.
    struct Case {
        const char* name;
        bool laserEngine;
        const char* list;
        std::vector<std::string> writes;
    };
    const Case cases[] = {
        {"2 of 5 codes share one record", true, "15\r16",
         {"SCAN_SetSymbology \"00000000100000\"", "SCAN_SetCODE25 \"11100100000000000000\""}},
        {"a code the laser has no byte for", true, "33", {"SCAN_SetSymbology \"00000000000000\""}},
        {"EAN-13 with add-on and Bookland", true, "1\r5\r60",
         {"SCAN_SetSymbology \"00100000000000\"", "SCAN_SetEAN13 \"1101\""}},
        {"GS1 codes", true, "38",
         {"SCAN_SetSymbology \"00000100000010\"", "SCAN_SetGS1 \"010\""}},
        {"Code 39's record", true, "13", {"SCAN_SetSymbology \"00001000000000\"", "SCAN_SetCODE39 \"10004000000000000000\""}},
        {"PDF417 on the imager", false, "33\r8",
         {"IMAGER_SetSymbology \"00000000000000010000100000000000000000000000000\"", "IMAGER_SetUPCE \"0001\""}},
    };
    OnPage({[&] {
        for (const Case& c : cases) {
            test::FakeVendorLibrary& fake = c.laserEngine ? Laser() : Imager();
            // The laser is preferred whenever its library exists, so for an imager case its file
            // is deleted and the fake dropped before the open.
            if (!c.laserEngine && laser) {
                std::filesystem::remove(laser->Path());
                laser.reset();
            }
            // Reopens for each case so the chosen engine matches it; Reset after the open keeps
            // only the calls 499 makes.
            Run({{494, ""}});
            fake.Reset();
            SetVar(1, c.list);
            ActionError error = Run({{499, Params({"", "VAR(1)"})}});
            EXPECT_EQ(error.code, 0) << c.name << ": " << error.message.ToUtf8();
            std::vector<std::string> writes;
            // Only write calls are compared; reads such as SCAN_GetSymbology are ignored.
            for (const std::string& call : fake.Calls()) {
                if (call.find("_Set") != std::string::npos) writes.push_back(call);
            }
            EXPECT_EQ(writes, c.writes) << c.name;
        }
    }});
}

TEST_F(M3ActionsTest, ReadingBackTheLaserRecords) {
    // Creates the laser before the page so 494 opens the laser engine.
    Laser();
    OnPage({[&] {
        Run({{494, ""}});
        // Records are set after 494 because SetRecord needs the library already loaded.
        SetRecord(Laser(), "Symbology", Bytes(14, {2, 12}));
        SetRecord(Laser(), "EAN13", Bytes(4, {0, 3}));
        // 500 reads the records back into VAR(2), joined by the "," separator; Symbology bytes 2
        // and 12 with EAN13 bytes 0 and 3 give "1,5,9,34".
        ActionError error = Run({{500, Params({"VAR(2)", "VAR(3)", "\",\""})}});
        EXPECT_EQ(error.code, 0) << error.message.ToUtf8();
        EXPECT_EQ(Var(2), "1,5,9,34");
        SetRecord(Laser(), "Symbology", Bytes(14, {0, 8, 12}));
        SetRecord(Laser(), "UPCA", Bytes(5, {4}));
        SetRecord(Laser(), "CODE25", Bytes(20, {2, 6}));
        SetRecord(Laser(), "GS1", Bytes(3, {2}));
        Run({{500, Params({"VAR(2)", "VAR(3)", "\",\""})}});
        EXPECT_EQ(Var(2), "3,7,11,15,101,34,39");
        // A nonzero SCAN_GetSymbology result makes the read-back fail with kConfigureRefused and
        // its own text and id.
        Laser().SetResult("SCAN_GetSymbology", 1);
        error = Run({{500, Params({"VAR(2)", "VAR(3)"})}});
        EXPECT_EQ(error.code, kConfigureRefused);
        EXPECT_EQ(error.message, Text(u"Error reading symbology configuration!"));
        EXPECT_EQ(error.errorId, Text(u"1.1916"));
    }});
}

}  // namespace
}  // namespace wc
