// The Nordic ID scanner through its actions (616 to 622) on a page, over
// the kit's fake of the device library: the scan key starts a scan on the
// worker and its label arrives as OnScanned, the close restores the saved
// keyboard profile, blocking reads, and the symbology keys of both module
// dialects as tables.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>

#include <dlfcn.h>

#include "actions/trigger_scanner_fixture.h"
#include "devices/device_messages.h"
#include "devices/scanners/nordicid.h"
#include "platform/log.h"
#include "platform/ui/input.h"
#include "support/fake_vendor_control.h"
#include "support/rescue_after.h"

namespace wc {
namespace {

using test::Params;

// Each test runs page steps of the trigger scanner fixture over the fake vendor library; the
// fixture reaches the fake's settings store through its exported functions, so a test can write
// settings before an action and read what the action left.
class NordicIdActionsTest : public test::TriggerScannerTest {
protected:
    NordicIdActionsTest() {
        RegisterNordicIdActions();
        // The fake member is built before this body runs, so its library is already loaded and
        // RTLD_NOLOAD returns that handle without loading it again.
        void* handle = dlopen(fake.Path().c_str(), RTLD_NOW | RTLD_NOLOAD);
        set_ = reinterpret_cast<decltype(set_)>(dlsym(handle, "FakeNordicIdSet"));
        value_ = reinterpret_cast<decltype(value_)>(dlsym(handle, "FakeNordicIdValue"));
        clear_ = reinterpret_cast<decltype(clear_)>(dlsym(handle, "FakeNordicIdClear"));
        // clear_ empties the fake's settings, so Value gives "-" for every key no test wrote.
        clear_();
        // Variables 1 to 6 start as "old", so a check of Var shows what an action wrote.
        for (int n = 1; n <= 6; ++n) SetVar(n, "old");
    }
    ~NordicIdActionsTest() override {
        // Unloading the driver's libraries and unregistering actions 616 to 622 keeps each test
        // from seeing the last one's state.
        Driver().UnloadLibraries();
        for (int n = 616; n <= 622; ++n) UnregisterActionRoutine(n);
    }
    NordicIdScanner& Driver() { return app.UpperParts.Get<NordicIdScanner>(); }
    void Set(const char16_t* name, const char16_t* value) { set_(name, value); }
    // The setting's text, "-" when it was never written.
    std::string Value(const char16_t* name) {
        // value_ fills at most 256 characters and returns zero when the setting is missing.
        char16_t buffer[256] = {};
        return value_(name, buffer, 256) ? Text(buffer).ToUtf8() : "-";
    }

    test::FakeVendorLibrary fake{FAKE_NORDIC_ID};
    void (*set_)(const char16_t*, const char16_t*) = nullptr;
    int (*value_)(const char16_t*, char16_t*, int) = nullptr;
    void (*clear_)() = nullptr;
};

TEST_F(NordicIdActionsTest, TheScanKeyScansOnTheWorkerAndTheCloseRestoresTheKeyboard) {
    // The key's value before the open; action 617 must put this 7 back.
    Set(u"SpecialKey.Scan.All.VK", u"7");
    fake.SetLabel(u"]E4|96385074", 0);
    OnPage({
        [&] {
            ActionError error = Run({{616, ""}, {618, Params({"VAR(1)", "VAR(2)"})}});
            EXPECT_EQ(error.code, 0) << error.message.ToUtf8();
            // After 616 and 618 the scan key setting holds 42, and the old profile was saved under
            // the fixed name.
            EXPECT_EQ(Value(u"SpecialKey.Scan.All.VK"), "42");
            const std::vector<std::string> calls = fake.Calls();
            EXPECT_NE(std::find(calls.begin(), calls.end(), "ISaveProfile \"MHL_SCAN_KEY_SAVE\""), calls.end())
                << "the keyboard profile is saved under the name the device's other programs know";
            EXPECT_TRUE(Driver().HookInstalled());
            // A key down of the scan key goes through the installed hook and starts the scan whose
            // result is queued as kMsgNordicIdScan.
            ui::InjectInput({ui::InputKind::KeyDown, {}, NordicIdScanner::kScanKey});
            EXPECT_TRUE(AwaitQueued(kMsgNordicIdScan));
        },
        [&] {
            // The label ]E4|96385074 arrives without the part up to the bar; that part gives the
            // value in Var(2).
            EXPECT_EQ(Var(1), "96385074");
            EXPECT_EQ(Var(2), "2") << "AIM E4";
            EXPECT_EQ(trace, std::vector<std::string>{"scanned"});
            // Releasing the key is what cancels the running scan, checked in the next step.
            ui::InjectInput({ui::InputKind::KeyUp, {}, NordicIdScanner::kScanKey});
        },
        [&] {
            EXPECT_EQ(Value(u"Scanner.CancelScan"), "1") << "the release cancels";
            EXPECT_FALSE(Driver().WorkerRunning());
            // A direct read sets the time-out in seconds for the read only.
            Set(u"Scanner.Timeout", u"9");
            fake.SetLabel(u"]C0|ABC", 0);
            // The direct read's label goes to VAR(3) and VAR(4), with 2500 as its wait.
            ActionError error = Run({{620, Params({"VAR(3)", "VAR(4)", "2500", "1"})}});
            EXPECT_EQ(error.code, 0) << error.message.ToUtf8();
            EXPECT_EQ(Var(3), "ABC");
            EXPECT_EQ(Var(4), "23");
            EXPECT_EQ(Value(u"Scanner.Timeout"), "9");
            EXPECT_EQ(trace, std::vector<std::string>{"scanned"}) << "the read's label does not reach the form";
            // A read with a wait of 50 and no fourth parameter ends in the wait failure, with its
            // own message and id.
            error = Run({{620, Params({"VAR(5)", "VAR(6)", "50"})}});
            EXPECT_EQ(error.code, kScanWaitFailed);
            EXPECT_EQ(error.message, Text(u"Timeout waiting for scan!"));
            EXPECT_EQ(error.errorId, Text(u"1.2356"));
            // Action 617 closes: the saved keyboard profile returns, the hook is removed and the
            // library is closed.
            error = Run({{617, ""}});
            EXPECT_EQ(error.code, 0) << error.message.ToUtf8();
            EXPECT_EQ(Value(u"SpecialKey.Scan.All.VK"), "7") << "the saved profile is back";
            EXPECT_FALSE(Driver().HookInstalled());
            EXPECT_FALSE(Driver().Opened());
        },
    });
}

// A scan key held down repeats its press while the scan it started runs:
// the repeat leaves that scan alone and never waits for it on the
// user-interface thread; the release cancels it. Without the bound the
// rescue ends the held scan after 20 s.
TEST_F(NordicIdActionsTest, ARepeatedPressNeverWaitsForTheRunningScan) {
    // The hold switch is looked up the same way the constructor looks up the settings functions.
    auto hold = reinterpret_cast<void (*)(int)>(
        dlsym(dlopen(fake.Path().c_str(), RTLD_NOW | RTLD_NOLOAD), "FakeNordicIdHoldScans"));
    fake.SetLabel(u"]E4|96385074", 0);
    std::vector<std::string> logged;
    // Every log line goes to logged; the previous sink is kept and put back at the end, because
    // this lambda refers to a local vector that dies with the test.
    LogSink previous = SetLogSink([&](std::string_view, const Text& line) { logged.push_back(line.ToUtf8()); });
    // If the repeated press blocks the user-interface thread, firing release after 20 s lets the
    // scan end, and the test then fails on Rescued instead of hanging.
    test::RescueAfter rescue(std::chrono::seconds(20), [&] { fake.Fire("release"); });
    // Each key goes through the hook while the page's loop waits for the
    // next step.
    OnPage({
        [&] {
            ASSERT_EQ(Run({{616, ""}, {618, Params({"VAR(1)", "VAR(2)"})}}).code, 0);
            // hold(1) is set before the first press, so its scan is still running when the second
            // press comes.
            hold(1);
            ui::InjectInput({ui::InputKind::KeyDown, {}, NordicIdScanner::kScanKey});
        },
        [&] {
            EXPECT_TRUE(Driver().WorkerRunning());
            // The second key down arrives while the first scan runs.
            ui::InjectInput({ui::InputKind::KeyDown, {}, NordicIdScanner::kScanKey});
        },
        [&] {
            EXPECT_FALSE(rescue.Rescued()) << "the repeated press waited for the running scan";
            EXPECT_TRUE(Driver().WorkerRunning()) << "the first scan still runs";
            // CancelScan was never written, so the repeat cancelled nothing.
            EXPECT_EQ(Value(u"Scanner.CancelScan"), "-");
            EXPECT_EQ(logged, std::vector<std::string>{}) << "no scan was waited for and let go";
            ui::InjectInput({ui::InputKind::KeyUp, {}, NordicIdScanner::kScanKey});
        },
        [&] {
            EXPECT_EQ(Value(u"Scanner.CancelScan"), "1") << "the release cancels";
            EXPECT_FALSE(Driver().WorkerRunning());
            EXPECT_FALSE(rescue.Rescued());
            // hold(0) is cleared before the page ends.
            hold(0);
        },
    });
    SetLogSink(previous);
}

TEST_F(NordicIdActionsTest, AFailedKeySetupUnloadsAndNamesItsStep) {
    // Failing ISaveProfile with 4 makes action 616 fail at the profile step.
    fake.SetResult("ISaveProfile", 4);
    OnPage({[&] {
        ActionError error = Run({{616, ""}});
        EXPECT_EQ(error.code, kSwitchOnFailed);
        EXPECT_EQ(error.message, Text(u"Error saving keyboard profile!"));
        EXPECT_EQ(error.errorId, Text(u"1.2351"));
        // The failed open unloads the library, so action 618 afterwards reports kNotInitialized.
        EXPECT_FALSE(Driver().Opened());
        error = Run({{618, Params({"VAR(1)", "VAR(2)"})}});
        EXPECT_EQ(error.code, kNotInitialized);
        // An IInitialize failure gives -908, with the library's result 3 after CRLF in the
        // message.
        fake.SetResult("IInitialize", 3);
        error = Run({{616, ""}});
        EXPECT_EQ(error.code, -908);
        EXPECT_EQ(error.message, Text(u"Error initializing API!\r\n3"));
    }});
}

TEST_F(NordicIdActionsTest, SymbologyKeysOfBothDialects) {
    struct Case {
        const char* name;
        const char16_t* module;
        const char* list;
        std::vector<std::pair<const char16_t*, const char*>> settings;   // afterwards; "-" never written
        int code = 0;
        const char* message = "";
    };
    // Lists give codes separated by CR, and order matters: 1 then 5 leaves the EAN-13 supplement
    // setting at 2, 5 then 1 leaves it at 0.
    const Case cases[] = {
        {"plain before its supplement", u"Symbol SE955", "1\r5", {{u"Code.EAN-13.DecodeSupplementals", "2"}}},
        {"supplement before its plain", u"Symbol SE955", "5\r1", {{u"Code.EAN-13.DecodeSupplementals", "0"}}},
        {"another base's supplement", u"Symbol SE955", "1\r6",
         {{u"Code.EAN-8.Enable", "1"}, {u"Code.EAN-8.DecodeSupplementals", "1"}}},
        {"UPC-E1 supplement alone", u"Other", "4\r109",
         {{u"Code.UPC-E.EnableE1", "1"}, {u"Code.UPC-E.AddendaOnly", "1"}, {u"Code.UPC-E.Addenda2Digit", "1"}}},
        {"RSS in the other dialect", u"Other", "38", {{u"Code.RSS.Enable", "1"}, {u"Code.RSSLimited.Enable", "-"}}},
        {"Code 39 with full ASCII", u"Other", "13", {{u"Code.Code39.Enable", "1"}, {u"Code.Code39.FullAscii", "1"}}},
        {"codes without keys", u"Symbol SE955", "23\r14\r0", {{u"Code.Code128.Enable", "1"}}, kConfigureRefused,
         "Error enabling symbologies(14,0)!"},
    };
    OnPage({[&] {
        for (const Case& c : cases) {
            // Each case starts from empty settings, and the module name is written before 616
            // opens.
            clear_();
            Set(u"Scanner.Module", c.module);
            Run({{616, ""}});
            SetVar(1, c.list);
            // Action 621 with an empty first parameter takes its list from VAR(1).
            ActionError error = Run({{621, Params({"", "VAR(1)"})}});
            // Only the last case fails: kConfigureRefused names 14 and 0 in its message, yet code
            // 23 is still enabled.
            EXPECT_EQ(error.code, c.code) << c.name;
            EXPECT_EQ(error.message.ToUtf8(), c.message) << c.name;
            // Codes.Enable ends at 0 in every case, whatever the list holds.
            EXPECT_EQ(Value(u"Codes.Enable"), "0") << c.name;
            for (const auto& [key, value] : c.settings) EXPECT_EQ(Value(key), value) << c.name;
            Run({{617, ""}});
        }
    }});
}

TEST_F(NordicIdActionsTest, ReadingBackFollowsTheKeysAndAnUnreadableKeyIsOff) {
    struct Case {
        const char* name;
        const char16_t* module;
        std::vector<std::pair<const char16_t*, const char16_t*>> settings;
        const char* list;
    };
    const Case cases[] = {
        {"RSS and PDF in the other dialect", u"Other",
         {{u"Code.RSS.Enable", u"1"}, {u"Code.PDF417.Enable", u"1"}, {u"Code.UccEan128.Enable", u"1"},
          {u"Code.MicroPDF.Enable", u"1"}},
         "34,33,36,37,38,39"},
        {"SE955 supplements", u"Symbol SE955",
         {{u"Code.EAN-13.Enable", u"1"}, {u"Code.EAN-13.DecodeSupplementals", u"2"}, {u"Code.UPC-E1.Enable", u"1"},
          {u"Code.UPC-E.Supplementals", u"1"}},
         "1,5,9,109,110"},
        {"addenda only in the other dialect", u"Other",
         {{u"Code.UPC-A.Enable", u"1"}, {u"Code.UPC-A.AddendaOnly", u"1"}, {u"Code.UPC-A.Addenda5Digit", u"1"},
          {u"Code.Code32.Enable", u"1"}},
         "11"},
        {"an enable key that cannot be read", u"Other", {{u"Code.Code128.Enable", u"1"}}, "23"},
    };
    OnPage({[&] {
        for (const Case& c : cases) {
            clear_();
            Set(u"Scanner.Module", c.module);
            for (const auto& [key, value] : c.settings) Set(key, value);
            Run({{616, ""}});
            // Action 622 writes the enabled codes to VAR(2), joined by the separator passed in
            // quotes.
            ActionError error = Run({{622, Params({"VAR(2)", "VAR(3)", "\",\""})}});
            EXPECT_EQ(error.code, 0) << c.name;
            // The expected list follows the settings written for the case, read in the dialect of
            // its module.
            EXPECT_EQ(Var(2), c.list) << c.name;
            // Each case closes before the next clear.
            Run({{617, ""}});
        }
    }});
}

}  // namespace
}  // namespace wc

namespace wc {
namespace {

// The Nordic ID library binding the scanner shares with the RFID reader:
// missing library and entry points, typed values, and the tag functions.
TEST_F(NordicIdActionsTest, TheBindingOfTheLibrary) {
    // An api whose library fails to load returns 1, and calls on it return 1 too.
    NordicIdApi missing;
    EXPECT_EQ(missing.Load(Text(u"NoSuchLibrary.dll"), Text(u"Rfid")), 1);
    EXPECT_EQ(missing.SetValue(Text(u"X"), kNordicIdString, Text(u"1")), 1) << "not loaded";

    NordicIdApi api;
    ASSERT_EQ(api.Load(Text(u"NordicIDDLL.dll"), Text(u"Rfid")), 0);
    EXPECT_EQ(api.SetValue(Text(u"Bytes"), kNordicIdBinary, Text(u"AB\u0141")), 0);
    EXPECT_EQ(Value(u"Bytes"), "ABA") << "binary values travel as the low 8 bits";
    // An int value keeps its leading sign and digits: " -12abc" reads back as -12.
    EXPECT_EQ(api.SetValue(Text(u"Count"), kNordicIdInt, Text(u" -12abc")), 0);
    Text value;
    EXPECT_EQ(api.GetValue(Text(u"Count"), kNordicIdInt, value), 0);
    EXPECT_EQ(value, Text(u"-12"));
    Set(u"Long", std::u16string(300, u'x').c_str());
    EXPECT_EQ(api.GetValue(Text(u"Long"), kNordicIdString, value), 0);
    // A 300-character setting reads back as 129 characters.
    EXPECT_EQ(value.GetLength(), 129) << "a length beyond the room ends at the room";
    EXPECT_NE(api.GetValue(Text(u"Never written"), kNordicIdBool, value), 0);
    // The failed read also empties value, which held the long text from the read before.
    EXPECT_EQ(value, Text()) << "a failed read gives an empty value";

    // SetLabel gives the fake's tag list its text and the count 2; the list comes back in first,
    // and the count in count.
    fake.SetLabel(u"E2\r01", 2);
    Text first, second;
    int count = 0;
    EXPECT_EQ(api.GetTagIdList(&first, nullptr, count), 0);
    EXPECT_EQ(count, 2);
    EXPECT_EQ(first, Text(u"E2\r01"));
    Text tag;
    // ReadTag returns the same text, one character per byte.
    EXPECT_EQ(api.ReadTag(1, 2, 3, &tag), 0);
    EXPECT_EQ(tag, Text(u"E2\r01")) << "one character per byte";
    EXPECT_EQ(api.WriteTag(4, 5, Text(u"ab")), 0);
    // An empty Text goes to the library as null, as the calls list checks.
    EXPECT_EQ(api.SelectTag(1, Text()), 0);
    EXPECT_EQ(api.Unload(), 0);
    // A second Unload finds nothing loaded and returns 1.
    EXPECT_EQ(api.Unload(), 1);
    const std::vector<std::string> calls = fake.Calls();
    EXPECT_NE(std::find(calls.begin(), calls.end(), "IRFIDSelectTag 1 null"), calls.end()) << "an empty tag as null";
    EXPECT_NE(std::find(calls.begin(), calls.end(), "IRFIDReadTag 1 2 3"), calls.end());
}

}  // namespace
}  // namespace wc
