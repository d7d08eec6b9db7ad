// The NDSI family over its fake library: labels from the library's thread
// reach the page with the library's type value, or a waiting read; reading
// is switched off before the client closes; the library has no symbology
// lists.
#include <gtest/gtest.h>

#include "devices/scanners/ndsi.h"
#include "devices/callback_scanner_fixture.h"

namespace wc {
namespace {

using test::Params;
using test::StepDriver;

class NdsiTest : public test::CallbackScannerTest {
protected:
    NdsiScanner& Driver() { return NdsiScannerOf(app); }
    test::FakeVendorLibrary fake{FAKE_NDSI};
};

TEST_F(NdsiTest, LabelsReachThePageOrTheWaitingReadAndCloseSwitchesReadingOffFirst) {
    StepDriver steps;
    steps.Then([&] {
        // The log shows the client being initialized, then reading disabled and enabled, with 7 as
        // the first argument of every later call.
        ASSERT_EQ(Run({{588, ""}, {590, Params({"VAR(1)", "VAR(2)"})}}).code, 0);
        EXPECT_EQ(fake.Calls(), (std::vector<std::string>{"NDSI_InitClient 0 ptr", "NDSI_DisableRead 7",
                                                          "NDSI_EnableRead 7"}));
        // A negative type value reaches the page unchanged, as "-3".
        fake.EmitLabel(u"NDSI-1", -3);
        fake.Join();
    }).Then([&] {
        ExpectDelivered("NDSI-1", "-3");
        ResetScan();
        ASSERT_EQ(Run({{591, ""}}).code, 0);
        fake.Reset();
        fake.SetLabel(u"READ-1", 12);
        // Makes the fake answer the read's start with the label set above.
        fake.SetResult("EmitOnTrigger", 1);
        // The 10000 ms wait runs on real time while the fake's thread delivers the label.
        RealClock real(clock);
        ActionError error = Run({{592, Params({"VAR(3)", "VAR(4)", "10000", "1"})}});
        EXPECT_EQ(error.code, 0) << error.message.ToUtf8();
        EXPECT_EQ(Var(3), "READ-1");
        EXPECT_EQ(Var(4), "12");
        // The read enables reading, starts it, and disables reading again once the label has come.
        EXPECT_EQ(fake.Calls(), (std::vector<std::string>{"NDSI_EnableRead 7", "NDSI_StartRead 7",
                                                          "NDSI_DisableRead 7"}));
    }).Then([&] {
        EXPECT_EQ(Var(1), "old") << "the read's label does not reach the page";
        EXPECT_TRUE(trace.empty());
        fake.Reset();
        EXPECT_EQ(Run({{589, ""}}).code, 0);
        // Close disables reading before closing the client, and the library is then unloaded.
        EXPECT_EQ(fake.Calls(), (std::vector<std::string>{"NDSI_DisableRead 7", "NDSI_CloseClient 7"}));
        EXPECT_FALSE(Driver().Loaded());
    });
    OnPage(steps);
}

TEST_F(NdsiTest, AReadThatTimesOutStopsTheReadAndAFailedEnableLeavesLabelsToThePage) {
    StepDriver steps;
    steps.Then([&] {
        ASSERT_EQ(Run({{588, ""}}).code, 0);
        fake.Reset();
        // With no label coming, the read times out and gives kScanWaitFailed, and the log shows it
        // stopping the read after disabling.
        ActionError error = Run({{592, Params({"VAR(3)", "VAR(4)"})}});
        EXPECT_EQ(error.code, kScanWaitFailed);
        EXPECT_EQ(error.message, Text(u"Timeout waiting for scan!"));
        EXPECT_EQ(error.errorId, Text(u"1.2229"));
        EXPECT_EQ(fake.Calls(), (std::vector<std::string>{"NDSI_EnableRead 7", "NDSI_DisableRead 7",
                                                          "NDSI_StopRead 7"}));

        // A failed enable is reported as kConfigureRefused, and no read is started.
        fake.SetResult("NDSI_EnableRead", 1);
        error = Run({{592, Params({"VAR(3)", "VAR(4)", "500"})}});
        EXPECT_EQ(error.code, kConfigureRefused);
        EXPECT_EQ(error.message, Text(u"Error enabling scanner!"));
        // A label that arrives after the failed read goes to the page's scan event.
        fake.EmitLabel(u"AFTER", 2);
        fake.Join();
    }).Then([&] {
        // No start scan named the targets: the page's scan event runs and no variable is written.
        EXPECT_EQ(trace, std::vector<std::string>{"scanned"});
        EXPECT_EQ(Var(1), "old");
    });
    OnPage(steps);
}

TEST_F(NdsiTest, SymbologyListsAreRefusedAndAFailedClientUnloads) {
    StepDriver steps;
    steps.Then([&] {
        // Before any connect, the symbology action reports kNotInitialized rather than
        // kNotSupported.
        ActionError error = Run({{593, Params({"", "1"})}});
        EXPECT_EQ(error.code, kNotInitialized) << "before a connect";
        ASSERT_EQ(Run({{588, ""}}).code, 0);
        error = Run({{593, Params({"", "1"})}});
        EXPECT_EQ(error.code, kNotSupported);
        EXPECT_EQ(error.message, Text(u"Function not supported by this API!"));
        EXPECT_EQ(error.errorId, Text(u"1.2230"));
        // The reading action has its own error id for the same refusal, and it leaves VAR(7)
        // untouched.
        EXPECT_EQ(Run({{594, Params({"VAR(7)", "VAR(8)"})}}).errorId, Text(u"1.2231"));
        EXPECT_EQ(Var(7), "old");

        ASSERT_EQ(Run({{589, ""}}).code, 0);
        // A failing InitClient reports kOpenFailed and leaves the library unloaded.
        fake.SetResult("NDSI_InitClient", 1);
        error = Run({{588, ""}});
        EXPECT_EQ(error.code, kOpenFailed);
        EXPECT_EQ(error.message, Text(u"Error initializing NDSI API!"));
        EXPECT_EQ(error.errorId, Text(u"1.2224"));
        EXPECT_FALSE(Driver().Loaded());
    });
    OnPage(steps);
}

}  // namespace
}  // namespace wc
