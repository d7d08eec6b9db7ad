// The PmDecode family through its actions over a fake PM_DecodeApi: the
// engine's states saved at open and restored at close, labels posted as
// message 0x7B77 and fetched as one result record, the blocking read that
// dispatches only that message and keeps its label, the symbologies each
// module type supports, and the codes and texts of each failure.
#include <gtest/gtest.h>

#include <optional>

#include "devices/scanners/pmdecode.h"
#include "devices/vendor_scanner_fixture.h"
#include "platform/ui/message_loop.h"
#include "support/fake_vendor_control.h"

namespace wc {
namespace {

using test::FailureOf;
using test::Params;
using test::StepDriver;

// The number the driver reports through MessageNumber while it is open; the tests also post it
// themselves to see whether anything still handles it.
constexpr ui::MessageId kDecodeMessage = 0x7B77;

class PmDecodeTest : public test::VendorScannerTest {
protected:
    // Every test starts from module type 4, read through the key 20001; a test that needs another
    // type sets it again before it connects.
    PmDecodeTest() { pm->SetResult("value.20001", 4); }
    PmDecodeScanner& Driver() { return app.UpperParts.Get<PmDecodeScanner>(); }
    // Keeps only the fake's logged calls that start with prefix, so a check can ignore the calls
    // it is not about.
    std::vector<std::string> Matching(const std::string& prefix) { return VendorScannerTest::Matching(pm->Calls(), prefix); }

    // Held in an optional so that a test can destroy it, emplace a fake built from another
    // library, or hand it to Remove.
    std::optional<test::FakeVendorLibrary> pm{std::in_place, FAKE_PMDECODE};
};

TEST_F(PmDecodeTest, ConnectScanReadSetAndCloseThroughTheActions) {
    // The values the open reads and the close writes back; 1, 2 and 3 are distinct so that the
    // restore order can be told apart.
    pm->SetResult("value.30003", 1);
    pm->SetResult("value.30005", 2);
    pm->SetResult("value.3000D", 3);
    StepDriver steps;
    steps.Then([&] {
        Begin();
        ResetVariables();
        // Opens, then starts with VAR(1) and VAR(2) as the targets for each posted label and its
        // code.
        EXPECT_EQ(Run({{581, ""}, {583, Params({"VAR(1)", "VAR(2)"})}}).code, 0);
        // The engine is written 0 before anything else and 1 only at the end; the reported 2 and 3
        // are overwritten with 0 here and come back only at close.
        EXPECT_EQ(Matching("DecodeApiSet"),
                  (std::vector<std::string>{"DecodeApiSet 30003 0", "DecodeApiSet 30004 window", "DecodeApiSet 30005 0",
                                            "DecodeApiSet 3000D 0", "DecodeApiSet 3001C 1", "DecodeApiSet 30003 1"}));
        EXPECT_EQ(Driver().MessageNumber(), kDecodeMessage);
        // The label carries vendor id 25, which arrives in VAR(2) as code 1, the same pairing the
        // symbology set below shows in reverse.
        pm->SetLabel(u"4006381333931", 25);
        ASSERT_TRUE(pm->Fire("label"));
    }).Then([&] {
        EXPECT_EQ(Var(1), "4006381333931");
        EXPECT_EQ(Var(2), "1");
        EXPECT_EQ(trace, std::vector<std::string>{"scanned"});
        trace.clear();
        pm->SetLabel(u"IGNORED", 25);
        // A message whose lParam is not zero is not taken as a label, so neither VAR(1) nor the
        // trace changes.
        ASSERT_TRUE(pm->Fire("label", 0, 5));   // a nonzero lParam
    }).Then([&] {
        EXPECT_EQ(Var(1), "4006381333931");
        EXPECT_TRUE(trace.empty());
        // A label that arrives during a blocking read is the read's.
        pm->Reset();
        pm->SetLabel(u"READ", 13);
        ASSERT_TRUE(pm->Fire("label"));
        pm->Join();
        // Vendor id 13 comes back as code 23 in VAR(4). The two 3000F writes come before the
        // single fetch of the result record.
        EXPECT_EQ(Run({{585, Params({"VAR(3)", "VAR(4)", "1000", "1"})}}).code, 0);
        EXPECT_EQ(Var(3), "READ");
        EXPECT_EQ(Var(4), "23");
        EXPECT_EQ(Var(1), "4006381333931") << "the read's label reaches no scan variable";
        EXPECT_EQ(pm->Calls(), (std::vector<std::string>{"DecodeApiSet 3000F 0", "DecodeApiSet 3000F 1",
                                                         "DecodeApiGet record 8860"}));
        pm->Reset();
        // Two codes separated by a carriage return: code 1 reaches the library as vendor id 25 and
        // code 13 as 16, and each is set exactly once.
        SetVar(6, "1\r13");
        EXPECT_EQ(Run({{586, Params({"", "VAR(6)"})}, {587, Params({"VAR(7)", "VAR(8)"})}}).code, 0);
        EXPECT_EQ(Matching("aDecodeSetSymProp"),
                  (std::vector<std::string>{"aDecodeSetSymProp 25 2 1", "aDecodeSetSymProp 16 2 1"}));
        EXPECT_EQ(Var(7), "13\r1") << "read back in the order of the vendor ids";
        pm->Reset();
        // The stop and the close switch the engine off and write back 3 to 3000D and 2 to 30005,
        // as saved at open. 3001C gets 0 and 30003 gets 1, and only then is the library
        // de-initialised.
        EXPECT_EQ(Run({{584, ""}, {582, ""}}).code, 0);
        EXPECT_EQ(pm->Calls(),
                  (std::vector<std::string>{"DecodeApiSet 30003 0", "DecodeApiSet 3000D 3", "DecodeApiSet 30005 2",
                                            "DecodeApiSet 3001C 0", "DecodeApiSet 30003 1", "DecodeApiDeinit"}));
        EXPECT_EQ(Driver().MessageNumber(), 0u);
        pm->Reset();
        // A message posted after the close must reach neither the trace nor the library.
        ui::PostMessage(app.MessageWindow, kDecodeMessage);
    }).Then([&] {
        EXPECT_TRUE(trace.empty()) << "after the close the message reaches no driver";
        EXPECT_TRUE(pm->Calls().empty());
    });
    RunOnPage(steps);
}

TEST_F(PmDecodeTest, EachModuleTypeSetsOnlyTheSymbologiesItSupports) {
    struct Case {
        int moduleType;
        SymbologyCode code;
        // Whether the log holds a GetSymProp call for the code's vendor id with argument 2.
        bool asked;   // whether the code's vendor id is looked at
    };
    const Case cases[] = {
        {10, 41, false}, {1, 41, true},  {4, 16, false}, {7, 16, true},  {9, 16, true},  {15, 75, true},
        {4, 75, false},  {8, 106, true}, {13, 60, true}, {14, 69, true}, {13, 69, false}, {11, 22, false},
        {12, 103, true}, {5, 108, true}, {10, 108, false},
    };
    StepDriver steps;
    steps.Then([&] {
        Begin();
        for (const Case& c : cases) {
            // Each case unloads and reconnects, so the module type it sets is the one the open
            // reads.
            Driver().UnloadLibrary();
            pm->Reset();
            pm->SetResult("value.20001", c.moduleType);
            ASSERT_EQ(Run({{581, ""}}).code, 0);
            pm->Reset();
            SetVar(6, std::to_string(c.code));
            EXPECT_EQ(Run({{586, Params({"", "VAR(6)"})}}).code, 0);
            // The vendor id of the code, used to pick its GetSymProp and SetSymProp calls out of
            // the log.
            const int vendorId = MapToPmDecodeSymbology(c.code, 0);
            bool asked = false;
            for (const std::string& call : Matching("aDecodeGetSymProp ")) {
                asked = asked || call == "aDecodeGetSymProp " + std::to_string(vendorId) + " 2";
            }
            // A supported code is looked at and then set exactly once; an unsupported one is
            // neither looked at nor set.
            EXPECT_EQ(asked, c.asked) << "module type " << c.moduleType << ", code " << c.code;
            EXPECT_EQ(Matching("aDecodeSetSymProp " + std::to_string(vendorId) + " 2 1").size(), c.asked ? 1u : 0u)
                << "module type " << c.moduleType << ", code " << c.code;
        }
    });
    RunOnPage(steps);
}

TEST_F(PmDecodeTest, AReadBackLeavesVendorIdsWithoutACodeOut) {
    // Vendor ids 9, 25 and 4 report enabled. Read back in vendor-id order, 4 gives 65 and 25 gives
    // 1. Vendor id 9 maps to -9, which has no code and is left out, so the count is 2.
    pm->SetResult("enabled.9", 1);
    pm->SetResult("enabled.25", 1);
    pm->SetResult("enabled.4", 1);
    StepDriver steps;
    steps.Then([&] {
        Begin();
        EXPECT_EQ(Run({{581, ""}, {587, Params({"VAR(7)", "VAR(8)", "\",\""})}}).code, 0);
        EXPECT_EQ(Var(7), "65,1");
        EXPECT_EQ(Var(8), "2");
        EXPECT_EQ(MapPmDecodeSymbology(9), -9);
        EXPECT_EQ(MapPmDecodeSymbology(69), 0);
        EXPECT_EQ(MapPmDecodeSymbology(0), 0);
    });
    RunOnPage(steps);
}

TEST_F(PmDecodeTest, AReadThatTimesOutReleasesTheTriggerAndStopsTheEngineAgain) {
    StepDriver steps;
    steps.Then([&] {
        Begin();
        ASSERT_EQ(Run({{581, ""}}).code, 0);
        pm->Reset();
        // With a time-out of 0 the read fails at once with -903. The logged calls show the engine
        // switched on, 3000F written 0 and then 1, the engine switched off and 3000F written 0
        // again. VAR(3) stays empty.
        EXPECT_EQ(FailureOf(Run({{585, Params({"VAR(3)", "VAR(4)", "0", "1"})}})),
                  (test::Failure{-903, "Timeout waiting for scan!", "1.2194"}));
        EXPECT_EQ(pm->Calls(), (std::vector<std::string>{"DecodeApiSet 30003 1", "DecodeApiSet 3000F 0",
                                                         "DecodeApiSet 3000F 1", "DecodeApiSet 30003 0",
                                                         "DecodeApiSet 3000F 0"}));
        EXPECT_EQ(Var(3), "");
    });
    RunOnPage(steps);
}

TEST_F(PmDecodeTest, FailuresGiveTheirCodesAndTexts) {
    struct Case {
        const char* name;
        const char* failing;
        std::vector<test::VendorScannerTest::Entry> list;
        test::Failure failure;
        // Whether Loaded reports the library as still loaded once the case has failed.
        bool loaded;   // the library afterwards
    };
    const std::string start = Params({"VAR(1)", "VAR(2)"});
    const Case cases[] = {
        {"no init", "DecodeApiInit", {{581, ""}}, {-910, "Error initializing decode API!", "1.2189"}, false},
        {"no module type", "get.20001", {{581, ""}}, {-905, "Error getting module type!", "1.2189"}, false},
        {"no enable state", "get.30003", {{581, ""}}, {-905, "Error getting result type!", "1.2189"}, false},
        {"no result target", "set.30004", {{581, ""}}, {-905, "Error setting result target!", "1.2189"}, false},
        {"no result type", "get.30005", {{581, ""}}, {-905, "Error getting result type!", "1.2189"}, false},
        {"no trigger mode", "get.3000D", {{581, ""}}, {-905, "Error getting trigger mode!", "1.2189"}, false},
        {"no beep state", "get.3001C", {{581, ""}}, {-905, "Error getting beep state!", "1.2189"}, false},
        {"a beep that stays off", "set.3001C", {{581, ""}}, {-905, "Error setting beep state!", "1.2189"}, false},
        {"no start", "set.30003", {{581, ""}, {583, start}}, {-905, "Error enabling scanner!", "1.2192"}, true},
        {"no stop", "set.30003", {{581, ""}, {584, ""}}, {-905, "Error disabling scanner!", "1.2193"}, true},
        {"no deinit", "DecodeApiDeinit", {{581, ""}, {582, ""}}, {-911, "Error deinitializing decode API!", "1.2190"},
         true},
        {"an unread state", "getsym.25", {{581, ""}, {587, Params({"VAR(7)", "VAR(8)"})}},
         {-905, "Error getting symbology (1) enabled state!", "1.2196"}, true},
        {"an unset symbology, the others still tried", "setsym.16", {{581, ""}, {586, Params({"", "13\r1"})}},
         {-905, "Error enabling symbology (13)!", "1.2195"}, true},
        {"before a connect", "", {{585, Params({"VAR(3)", "VAR(4)", "0"})}}, {-912, "API not initialized!", "1.2194"},
         false},
    };
    StepDriver steps;
    steps.Then([&] {
        Begin();
        for (const Case& c : cases) {
            Driver().UnloadLibrary();
            pm->Reset();
            // Each case starts from module type 4 and a beep state of 0, then makes the one call
            // named by failing fail.
            pm->SetResult("value.20001", 4);
            pm->SetResult("value.3001C", 0);
            // An empty failing names no call, so the case run before any connect fails only
            // because nothing is open.
            if (*c.failing) pm->SetResult(c.failing, 1);
            ResetVariables();
            EXPECT_EQ(FailureOf(Run(c.list)), c.failure) << c.name;
            EXPECT_EQ(Driver().Loaded(), c.loaded) << c.name;
            // A case that leaves the library unloaded must also have given up its message number.
            if (!c.loaded) {
                EXPECT_EQ(Driver().MessageNumber(), 0u) << c.name << ": nothing listens";
            }
        }
        pm->Reset();
        // Module type 0 fails the open after the init; the open then de-initialises exactly once
        // and sets no symbology.
        pm->SetResult("value.20001", 0);
        EXPECT_EQ(FailureOf(Run({{581, ""}})), (test::Failure{-905, "No scanner module type available!", "1.2189"}));
        EXPECT_EQ(Matching("DecodeApiDeinit").size(), 1u) << "a failed open de-initialises again";
        EXPECT_EQ(Matching("aDecodeSetSymProp 25").size(), 0u);
        // A record the library fails to hand over delivers nothing.
        pm->Reset();
        pm->SetResult("value.20001", 4);
        ASSERT_EQ(Run({{581, ""}, {583, start}}).code, 0);
        // Fetching the record now fails, so the posted label must leave VAR(1) and VAR(2) at
        // "old", as ResetVariables left them, and trace nothing.
        pm->SetResult("record", 1);
        ResetVariables();
        ASSERT_TRUE(pm->Fire("label"));
    }).Then([&] {
        EXPECT_EQ((std::vector<std::string>{Var(1), Var(2)}), (std::vector<std::string>{"old", "old"}));
        EXPECT_TRUE(trace.empty());
        Driver().UnloadLibrary();
        pm.reset();
        // A fake lacking aDecodeGetSymProp fails the connect with -804, and the message names that
        // function.
        pm.emplace(FAKE_PMDECODE_LACKING);
        EXPECT_EQ(FailureOf(Run({{581, ""}})),
                  (test::Failure{-804, "Error loading PM_DecodeApi.dll function aDecodeGetSymProp!", "1.2188"}));
        Remove(pm);
        // With the library removed the load itself fails with -801; only the start of the message
        // is checked.
        ActionError error = Run({{581, ""}});
        EXPECT_EQ(error.code, -801);
        EXPECT_TRUE(error.message.StartsWith(u"Error Loading PM_DecodeApi.dll!\r\n")) << error.message.ToUtf8();
    });
    RunOnPage(steps);
}

}  // namespace
}  // namespace wc
