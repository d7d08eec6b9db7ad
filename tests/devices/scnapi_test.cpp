// The SCNAPI32 family through its actions over fake libraries: the device
// list, the connect that picks the first device that opens, the scan the
// library posts as message 1035 (read again after each label), blocking
// reads beside it, the trigger key's message 1040, the enable letters and
// supplementals of the symbology lists, and the codes and texts of each
// failure.
#include <gtest/gtest.h>

#include <optional>

#include "devices/scanners/scnapi.h"
#include "devices/vendor_scanner_fixture.h"
#include "support/fake_vendor_control.h"

namespace wc {
namespace {

using test::FailureOf;
using test::Literal;
using test::Params;
using test::StepDriver;

// Exercises the SCNAPI32 scanner driver through numbered project actions run against fake vendor
// libraries, checking the exact call log each fake records and the variables the actions fill. A
// test fixture holds the scanning and trigger-key fakes in optionals, so a test can drop a library
// and bring it back. Each test builds a StepDriver chain: the first step connects and fires
// library messages, and later steps check what those messages delivered. kTimedOut is the wait
// result fed to the fake for a time-out; as unsigned text it prints as 2684354590.
constexpr int kTimedOut = static_cast<int>(0xA000001E);

// Fixture over the vendor-scanner page; every test reaches the one driver instance in
// app.UpperParts, so a pending read or loaded library carries from one action run to the next.
class ScnApiTest : public test::VendorScannerTest {
protected:
    ScnApiScanner& Driver() { return app.UpperParts.Get<ScnApiScanner>(); }
    std::vector<std::string> Calls() { return scan->Calls(); }
    // The calls of one entry point.
    std::vector<std::string> CallsOf(const std::string& name) { return Matching(scan->Calls(), name); }

    // Both fakes start loaded; Remove or reset drops one so the driver's load fails, and emplace
    // installs it again, possibly as the lacking variant.
    std::optional<test::FakeVendorLibrary> scan{std::in_place, FAKE_SCNAPI};
    std::optional<test::FakeVendorLibrary> rcm{std::in_place, FAKE_RCMAPI};
};

// One session end to end: the connect, the asynchronous scan, a blocking read beside it, three
// trigger messages, a symbology round trip, then the stop and the close.
TEST_F(ScnApiTest, ConnectScanReadTriggerSymbologiesAndCloseThroughTheActions) {
    // Two listed devices and an empty device name, so the connect opens the first, SCN1:, and
    // stops there.
    scan->SetResult("devices", 2);
    StepDriver steps;
    steps.Then([&] {
        Begin();
        ResetVariables();
        // 375 connects and 377 starts the asynchronous scan whose label and code type land in
        // VAR(1) and VAR(2).
        EXPECT_EQ(Run({{375, ""}, {377, Params({"VAR(1)", "VAR(2)"})}}).code, 0);
        EXPECT_EQ(CallsOf("SCAN_Open"), std::vector<std::string>{"SCAN_Open \"SCN1:\""});
        EXPECT_EQ(CallsOf("SCAN_SetScanParameters_W"), std::vector<std::string>{"SCAN_SetScanParameters_W 1"});
        EXPECT_EQ(CallsOf("SCAN_SetDecoderParams"),
                  (std::vector<std::string>{"SCAN_SetDecoderParams \"39\" 100 57 0 0 0",
                                            "SCAN_SetDecoderParams \"30\" 100 48 0 7 1",
                                            "SCAN_SetDecoderParams \"31\" 100 49 0 7 1"}));
        // The connect also opens the trigger library and registers message 1040 for the key.
        EXPECT_EQ(rcm->Calls(), (std::vector<std::string>{"RCM_Open", "RCM_RegisterTriggerMessage 65535 0 1040"}));
        scan->Reset();
        // Type 0x35 must come out as code 1 in VAR(2), as the next step checks.
        scan->SetLabel(u"4006381333931", 0x35);
        ASSERT_TRUE(scan->Fire("label", 0));
    }).Then([&] {
        EXPECT_EQ(Var(1), "4006381333931");
        EXPECT_EQ(Var(2), "1");
        EXPECT_EQ(trace, std::vector<std::string>{"scanned"});
        EXPECT_EQ(CallsOf("SCAN_ReadLabelMsg_W"), std::vector<std::string>{"SCAN_ReadLabelMsg_W 1035 0"})
            << "each label issues the next read";
        // A blocking read beside the asynchronous one suspends it.
        scan->Reset();
        scan->SetLabel(u"ABC", 0x3C);
        // VAR(9) supplies the wait, which reaches the library as SCAN_ReadLabelWait_W 2000.
        SetVar(9, "2000");
        EXPECT_EQ(Run({{379, Params({"VAR(3)", "VAR(4)", "VAR(9)", "1"})}}).code, 0);
        EXPECT_EQ(Var(3), "ABC");
        EXPECT_EQ(Var(4), "23");
        // The blocking read cancels the pending read, allocates its own buffer, pulls and releases
        // the soft trigger around the wait, frees the buffer, then issues the asynchronous read
        // again.
        EXPECT_EQ(Calls(), (std::vector<std::string>{"SCAN_CancelRead 5 9", "SCAN_AllocateBuffer_W 0 8192",
                                                     "SCAN_SetSoftTrigger 1", "SCAN_ReadLabelWait_W 2000",
                                                     "SCAN_SetSoftTrigger 0", "SCAN_DeallocateBuffer_W",
                                                     "SCAN_ReadLabelMsg_W 1035 0"}));
        // After the blocking read the asynchronous read is pending again, so later labels still
        // arrive.
        EXPECT_TRUE(Driver().ReadPending());
        trace.clear();
        ASSERT_TRUE(rcm->Fire("trigger", 1, 0));
    }).Then([&] {
        ASSERT_TRUE(rcm->Fire("trigger", 0, 1));
    }).Then([&] {
        // Both states are 1 here, so this third message must add nothing to the trace.
        ASSERT_TRUE(rcm->Fire("trigger", 1, 1));
    }).Then([&] {
        EXPECT_EQ(trace, (std::vector<std::string>{"pressed", "released"})) << "equal states raise nothing";
        // The list 1 and 5 written by 380 reads back through 381 with the comma separator as
        // 1,60,5, a count of 3.
        SetVar(6, "1\r5");
        EXPECT_EQ(Run({{380, Params({"", "VAR(6)"})}, {381, Params({"VAR(7)", "VAR(8)", Literal(",")})}}).code, 0);
        EXPECT_EQ(Var(7), "1,60,5");
        EXPECT_EQ(Var(8), "3");
        scan->Reset();
        // 378 then 376: the pending read is cancelled and its buffer freed before the device is
        // disabled and closed, and the library is unloaded.
        EXPECT_EQ(Run({{378, ""}, {376, ""}}).code, 0);
        EXPECT_EQ(Calls(), (std::vector<std::string>{"SCAN_CancelRead 5 9", "SCAN_DeallocateBuffer_W",
                                                     "SCAN_Disable 5", "SCAN_Close 5"}));
        EXPECT_FALSE(Driver().Loaded());
    });
    RunOnPage(steps);
}

// Each case starts from an unloaded library and a cleared fake, so opens from one case never count
// in the next.
TEST_F(ScnApiTest, TheOpenTriesTheListedDevicesInTurn) {
    struct Case {
        const char* name;
        int devices;
        std::vector<std::pair<const char*, int>> results;
        std::string deviceName;
        // Compared with FailureOf of the connect: code, message and error id.
        test::Failure failure;   // of the connect; code 0 for success
        std::vector<std::string> opens;
        // Set even on success: in the first case the connect succeeds on SCN2: yet the driver
        // still holds the text of SCN1:'s failed enable.
        const char* driverText;  // the driver's error text afterwards (null: not looked at)
    };
    // "@1" makes only the first call of that entry point fail, so SCN1: fails to enable and SCN2:
    // connects. 4294966381 is 2^32 − 915, the code -915 printed unsigned; 2684354590 is kTimedOut
    // printed the same way.
    const Case cases[] = {
        {"the first that enables", 2, {{"SCAN_Enable@1", 4}}, "", {0, "", ""},
         {"SCAN_Open \"SCN1:\"", "SCAN_Open \"SCN2:\""}, "Error enabling scanner device (4)!"},
        {"no device", 0, {}, "", {-915, "No scanning device found!", "1.1404"}, {}, "No scanning device found!"},
        {"none opens: the first failure", 2, {{"SCAN_Open", 6}}, "", {-910, "Error opening scanner device (6)!", "1.1404"},
         {"SCAN_Open \"SCN1:\"", "SCAN_Open \"SCN2:\""}, "Error opening scanner device (6)!"},
        {"a failed search", 1, {{"SCAN_FindFirst_W", 8}}, "",
         {-915, "Error finding devices (4294966381)!", "1.1404"}, {}, "Error finding devices (4294966381)!"},
        {"a named device only", 2, {}, Literal("SCN7:"), {0, "", ""}, {"SCAN_Open \"SCN7:\""}, nullptr},
        {"a named device that does not enable", 2, {{"SCAN_Enable", 2}}, Literal("SCN7:"),
         {-915, "Error enabling scanner device (2)!", "1.1404"}, {"SCAN_Open \"SCN7:\""},
         "Error enabling scanner device (2)!"},
        {"refused scan parameters", 1, {{"SCAN_GetScanParameters_W", 3}}, "",
         {-905, "Error reading scanner parameters (3)!", "1.1404"}, {"SCAN_Open \"SCN1:\""},
         "Error reading scanner parameters (3)!"},
        {"the time-out code in a text", 1, {{"SCAN_SetScanParameters_W", kTimedOut}}, "",
         {-905, "Error setting scanner parameters (2684354590)!", "1.1404"}, {"SCAN_Open \"SCN1:\""},
         "Error setting scanner parameters (2684354590)!"},
    };
    StepDriver steps;
    steps.Then([&] {
        Begin();
        for (const Case& c : cases) {
            app.UpperParts.Get<ScnApiScanner>().UnloadLibrary();
            scan->Reset();
            scan->SetResult("devices", c.devices);
            for (const auto& [entry, result] : c.results) scan->SetResult(entry, result);
            test::Failure failure = FailureOf(Run({{375, c.deviceName}}));
            // On success only the code counts; any message or id the run reports is blanked before
            // comparing.
            if (c.failure.code == 0) failure = {failure.code, "", ""};
            EXPECT_EQ(failure, c.failure) << c.name;
            EXPECT_EQ(CallsOf("SCAN_Open "), c.opens) << c.name;
            if (c.driverText) {
                EXPECT_EQ(Driver().ErrorText().ToUtf8(), c.driverText) << c.name;
            }
        }
    });
    RunOnPage(steps);
}

// Each list written by 380 must become one SCAN_SetEnabledDecoders letter list and one
// SCAN_SetUPCEANParams call, and 381 must read it back with the default carriage-return separator.
TEST_F(ScnApiTest, SymbologyListsBecomeEnableLettersAndSupplementalsAndReadBack) {
    struct Case {
        const char* name;
        const char* list;
        const char* letters;     // the decoder list written
        const char* upcEan;      // two-digit, five-digit
        const char* readBack;    // the get's list afterwards
    };
    // Duplicates give one letter, unknown and zero codes give none and read back empty, and codes
    // 108 to 110 turn both supplementals on.
    const Case cases[] = {
        {"EAN-13 with two-digit supplements", "1\r5", "[35]", "1 0", "1\r60\r5"},
        {"a code listed twice, one letter", "1\r1", "[35]", "0 0", "1\r60"},
        {"five-digit supplements", "9", "[35]", "0 1", "1\r60\r9"},
        {"PDF417 enables MicroPDF's letter too", "33", "[40,47]", "0 0", "33\r104"},
        {"IATA 2 of 5", "101", "[38]", "0 0", "16\r101"},
        {"UCC/EAN-128 as Code 128", "34", "[3C]", "0 0", "23\r34\r35\r102"},
        {"code 102", "102", "[32,3C]", "0 0", "3\r102\r60\r23\r34\r35"},
        {"code 70", "70", "[37,58]", "0 0", "13\r103\r70"},
        {"codes 65 and 64 share two letters", "65\r64", "[65,67]", "0 0", "65\r64"},
        {"unknown and zero codes give no letter", "0\r999\r14", "[]", "0 0", ""},
        {"UPC-E1 with both supplements", "108\r109\r110", "[31]", "1 1", "108\r3\r7\r109\r11\r110"},
    };
    StepDriver steps;
    steps.Then([&] {
        Begin();
        // One connect serves every case; only the fake's log is cleared between them.
        ASSERT_EQ(Run({{375, Literal("SCN1:")}}).code, 0);
        for (const Case& c : cases) {
            scan->Reset();
            SetVar(6, c.list);
            ActionError error = Run({{380, Params({"", "VAR(6)"})}, {381, Params({"VAR(7)", "VAR(8)"})}});
            EXPECT_EQ(error.code, 0) << c.name << ": " << error.message.ToUtf8();
            EXPECT_EQ(CallsOf("SCAN_SetEnabledDecoders"), std::vector<std::string>{std::string("SCAN_SetEnabledDecoders ") + c.letters})
                << c.name;
            EXPECT_EQ(CallsOf("SCAN_SetUPCEANParams"), std::vector<std::string>{std::string("SCAN_SetUPCEANParams ") + c.upcEan})
                << c.name;
            EXPECT_EQ(Var(7), c.readBack) << c.name;
        }
    });
    RunOnPage(steps);
}

// Each case reconnects and restarts the scan, then makes one entry point fail and runs a single
// action; the failure code, text and id must match, and none of VAR(3), VAR(4), VAR(7), VAR(8) may
// move from the "old" ResetVariables gives them.
TEST_F(ScnApiTest, BlockingReadsAndRefusedCallsGiveTheirCodesAndTexts) {
    struct Case {
        const char* name;
        std::vector<std::pair<const char*, int>> results;
        int action;
        std::string parameters;
        test::Failure failure;
        // Joined with "|"; an empty string skips the trigger check.
        const char* calls;   // of the soft trigger, "" for any
    };
    // A 500 ms wait with trigger mode 1, which pulls the trigger before the wait and releases it
    // after.
    const std::string read = Params({"VAR(3)", "VAR(4)", "500", "1"});
    // In the "no buffer" case the allocation fails before any pull, yet the release call is still
    // made; mode 2 only releases.
    const Case cases[] = {
        {"a time-out releases the trigger", {{"SCAN_ReadLabelWait_W", kTimedOut}}, 379, read,
         {-916, "Timeout scanning!", "1.1409"}, "SCAN_SetSoftTrigger 1|SCAN_SetSoftTrigger 0"},
        {"a read error", {{"SCAN_ReadLabelWait_W", 12}}, 379, read, {-903, "Error reading barcode (12)!", "1.1409"},
         "SCAN_SetSoftTrigger 1|SCAN_SetSoftTrigger 0"},
        {"no trigger pulled", {{"SCAN_SetSoftTrigger", 4}}, 379, read, {-915, "Error enabling soft trigger (4)!", "1.1409"},
         "SCAN_SetSoftTrigger 1|SCAN_SetSoftTrigger 0"},
        {"no trigger released", {{"SCAN_SetSoftTrigger", 4}}, 379, Params({"VAR(3)", "VAR(4)", "500", "2"}),
         {-915, "Error disabling soft trigger (4)!", "1.1409"}, "SCAN_SetSoftTrigger 0"},
        {"no buffer", {{"SCAN_AllocateBuffer_W", 1}}, 379, read, {-915, "Error allocating scan buffer!", "1.1409"},
         "SCAN_SetSoftTrigger 0"},
        {"the read cannot be issued again", {{"SCAN_ReadLabelMsg_W@1", 3}}, 379, read,
         {-903, "Error re-issuing scan request to scanner device (3)!", "1.1409"}, ""},
        {"refused decoders", {{"SCAN_SetEnabledDecoders", 5}}, 380, Params({"", "1"}),
         {-905, "Error setting enabled decoders (5)!", "1.1410"}, ""},
        {"refused supplementals", {{"SCAN_SetUPCEANParams", 5}}, 380, Params({"", "1"}),
         {-905, "Error setting UPC EAN parameters (5)!", "1.1410"}, ""},
        {"unread decoders", {{"SCAN_GetEnabledDecoders", 5}}, 381, Params({"VAR(7)", "VAR(8)"}),
         {-905, "Error setting setting enabled decoders (5)!", "1.1411"}, ""},
        {"unread supplementals", {{"SCAN_GetUPCEANParams", 5}}, 381, Params({"VAR(7)", "VAR(8)"}),
         {-905, "Error reading UPC EAN parameters (5)!", "1.1411"}, ""},
        {"a refused start", {{"SCAN_ReadLabelMsg_W", 6}}, 377, Params({"VAR(1)", "VAR(2)"}),
         {-903, "Error issuing scan request to scanner device (6)!", "1.1407"}, ""},
        {"a refused close", {{"SCAN_Close", 6}}, 376, "", {-911, "Error closing scanner device (6)!", "1.1405"}, ""},
        {"a refused disable", {{"SCAN_Disable", 6}}, 376, "", {-915, "Error disabling scanner device (6)!", "1.1405"},
         ""},
    };
    StepDriver steps;
    steps.Then([&] {
        Begin();
        for (const Case& c : cases) {
            ScnApiScanner& driver = Driver();
            driver.UnloadLibrary();
            scan->Reset();
            // A fresh connect and a pending scan for each case, so 378 and the re-issue have a
            // read to act on.
            ASSERT_EQ(Run({{375, Literal("SCN1:")}, {377, Params({"VAR(1)", "VAR(2)"})}}).code, 0) << c.name;
            scan->Reset();
            for (const auto& [entry, result] : c.results) scan->SetResult(entry, result);
            ResetVariables();
            EXPECT_EQ(FailureOf(Run({{c.action, c.parameters}})), c.failure) << c.name;
            EXPECT_EQ((std::vector<std::string>{Var(3), Var(4), Var(7), Var(8)}),
                      (std::vector<std::string>{"old", "old", "old", "old"}))
                << c.name;
            // Only where the case names trigger calls; both pull and release calls are joined in
            // order.
            if (*c.calls) {
                std::string triggers;
                for (const std::string& call : CallsOf("SCAN_SetSoftTrigger")) triggers += (triggers.empty() ? "" : "|") + call;
                EXPECT_EQ(triggers, c.calls) << c.name;
            }
        }
        // 378 without a pending read.
        ASSERT_EQ(Run({{375, Literal("SCN1:")}}).code, 0);
        // After a connect with no 377, there is no pending read and 378 fails with -912.
        EXPECT_EQ(FailureOf(Run({{378, ""}})), (test::Failure{-912, "Scanner is not enabled!", "1.1408"}));
    });
    RunOnPage(steps);
}

// The asynchronous path ignores a label whose status is not 0 and a 1035 message naming a buffer
// the driver never gave the library; only the following good read delivers, type 0x36 becoming
// code 19.
TEST_F(ScnApiTest, OnlyAGoodStatusAndTheDriversOwnBufferDeliverAScan) {
    StepDriver steps;
    steps.Then([&] {
        Begin();
        ResetVariables();
        ASSERT_EQ(Run({{375, Literal("SCN1:")}, {377, Params({"VAR(1)", "VAR(2)"})}}).code, 0);
        scan->SetLabel(u"LABEL", 0x36);
        // Status 2 must leave VAR(1) and VAR(2) and the trace untouched, as the step after the
        // next checks.
        ASSERT_TRUE(scan->Fire("label", 2));   // a failed read's status
    }).Then([&] {
        // A buffer the driver never handed the library is not read.
        scan->Post(1035, 0, 4096);
        scan->Join();
    }).Then([&] {
        EXPECT_EQ((std::vector<std::string>{Var(1), Var(2)}), (std::vector<std::string>{"old", "old"}));
        EXPECT_TRUE(trace.empty());
        ASSERT_TRUE(scan->Fire("label", 0));
    }).Then([&] {
        EXPECT_EQ(Var(1), "LABEL");
        EXPECT_EQ(Var(2), "19");
        EXPECT_EQ(trace, std::vector<std::string>{"scanned"});
    });
    RunOnPage(steps);
}

// The scan buffer is the library's: an unload with a read pending cancels
// the read and gives the buffer back through the library before it goes.
TEST_F(ScnApiTest, AnUnloadGivesThePendingReadsBufferBack) {
    StepDriver steps;
    steps.Then([&] {
        Begin();
        ResetVariables();
        ASSERT_EQ(Run({{375, Literal("SCN1:")}, {377, Params({"VAR(1)", "VAR(2)"})}}).code, 0);
        ASSERT_TRUE(Driver().ReadPending());
        // The log is cleared so only the unload's own calls are compared.
        scan->Reset();
        Driver().UnloadLibrary();
        EXPECT_EQ(Calls(), (std::vector<std::string>{"SCAN_CancelRead 5 9", "SCAN_DeallocateBuffer_W"}));
        EXPECT_FALSE(Driver().ReadPending());
        scan->Reset();
        Driver().UnloadLibrary();
        EXPECT_TRUE(Calls().empty()) << "nothing is given back twice";
    });
    RunOnPage(steps);
}

// 374 lists device names and details into VAR(1) and VAR(2) and the count into VAR(3), joined by
// the separator given; an empty separator means a carriage return, and Literal("<13><10>") gives
// CR LF.
TEST_F(ScnApiTest, DevicesAreListedWithTheSeparatorGiven) {
    struct Case {
        const char* name;
        int devices;
        std::string separator;
        std::vector<std::string> vars;   // names, details, count
    };
    const Case cases[] = {
        {"a carriage return by default", 2, "", {"SCN1:\rSCN2:", "Scanner 1\rScanner 2", "2"}},
        {"CR LF", 2, Literal("<13><10>"), {"SCN1:\r\nSCN2:", "Scanner 1\r\nScanner 2", "2"}},
        {"no device", 0, Literal(","), {"", "", "0"}},
    };
    StepDriver steps;
    steps.Then([&] {
        Begin();
        for (const Case& c : cases) {
            scan->SetResult("devices", c.devices);
            ResetVariables();
            EXPECT_EQ(Run({{374, Params({"VAR(1)", "VAR(2)", "VAR(3)", c.separator})}}).code, 0) << c.name;
            EXPECT_EQ((std::vector<std::string>{Var(1), Var(2), Var(3)}), c.vars) << c.name;
            EXPECT_FALSE(Driver().Loaded()) << c.name << ": the list loads the library for itself only";
        }
        // A failed search fails the list with -915 and the library's 9 in the text, and the count
        // stays "old".
        scan->SetResult("SCAN_FindFirst_W", 9);
        ResetVariables();
        EXPECT_EQ(FailureOf(Run({{374, Params({"VAR(1)", "VAR(2)", "VAR(3)"})}})),
                  (test::Failure{-915, "Error finding devices (9)!", "1.1402"}));
        EXPECT_EQ(Var(3), "old");
    });
    RunOnPage(steps);
}

// Load failures: no library gives -801, a library lacking an entry point gives -804 naming it, and
// the trigger client reports its own codes without blocking the scanner's connect.
TEST_F(ScnApiTest, MissingLibrariesAndEntryPointsGiveTheirCodesAndTexts) {
    StepDriver steps;
    steps.Then([&] {
        Begin();
        Remove(scan);
        Remove(rcm);
        ActionError error = Run({{375, ""}});
        EXPECT_EQ(error.code, -801);
        // Only the start of the message is fixed; text after the CR LF is not compared.
        EXPECT_TRUE(error.message.StartsWith(u"Error Loading DLL!\r\n")) << error.message.ToUtf8();
        EXPECT_EQ(error.errorId, Text(u"1.1403"));

        scan.emplace(FAKE_SCNAPI_LACKING);
        EXPECT_EQ(FailureOf(Run({{375, ""}})),
                  (test::Failure{-804, "Error loading SCNAPI32.dll function SCAN_GetUPCEANParams!", "1.1403"}));
        // A connect that fails for a missing entry point leaves the library unloaded, so 377 then
        // reports "API not initialized!".
        EXPECT_FALSE(Driver().Loaded());
        EXPECT_EQ(FailureOf(Run({{377, Params({"VAR(1)", "VAR(2)"})}})),
                  (test::Failure{-912, "API not initialized!", "1.1407"}));

        // The trigger key's library is no condition of the connect.
        scan.reset();
        scan.emplace(FAKE_SCNAPI);
        EXPECT_EQ(Run({{375, Literal("SCN1:")}}).code, 0);
        // The connect succeeded with no trigger library, so the client was never registered.
        RcmTriggerClient& trigger = app.UpperParts.Get<RcmTriggerClient>();
        EXPECT_FALSE(trigger.Registered());
        EXPECT_EQ(trigger.RegisterTriggerMessage(app.MessageWindow, 1040), -801);
        rcm.emplace(FAKE_RCMAPI_LACKING);
        EXPECT_EQ(trigger.RegisterTriggerMessage(app.MessageWindow, 1040), -804);
        EXPECT_EQ(trigger.ErrorText(), Text(u"Error loading RCMAPI32.dll function RCM_Open!"));
        rcm.reset();
        rcm.emplace(FAKE_RCMAPI);
        rcm->SetResult("RCM_RegisterTriggerMessage", 4);
        EXPECT_EQ(trigger.RegisterTriggerMessage(app.MessageWindow, 1040), -915);
        EXPECT_EQ(trigger.ErrorText(), Text(u"Error registering trigger message (4)!"));
        rcm->SetResult("RCM_RegisterTriggerMessage", 0);
        EXPECT_EQ(trigger.RegisterTriggerMessage(app.MessageWindow, 1040), 0);
        // Once registered, a further call returns 0 without touching the library, as the empty log
        // shows.
        rcm->Reset();
        EXPECT_EQ(trigger.RegisterTriggerMessage(app.MessageWindow, 1040), 0);
        EXPECT_TRUE(rcm->Calls().empty()) << "a second registration does nothing";
    });
    RunOnPage(steps);
}

}  // namespace
}  // namespace wc
