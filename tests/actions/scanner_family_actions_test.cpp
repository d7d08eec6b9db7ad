// The routine shapes of the scanner families' own actions, run through
// action lists on a page with the test family: its driver binds a fake
// library of the kit, its rows register the routines under action numbers
// of the test's choosing. What the driver was asked shows in the fake's
// call log; what the routines report, in the run's error record.
#include <gtest/gtest.h>

#include <filesystem>
#include <optional>

#include "actions/scanner_action_fixture.h"
#include "actions/scanner_family_shapes.h"
#include "shell/application_of.h"
#include "support/fake_vendor_control.h"
#include "support/test_scanner.h"

namespace wc {
namespace {

using test::Literal;
using test::Params;
using test::TestScanner;

// The message id the connect row passes to Open, next to the application's message window. The
// first test expects the fake to log it as "TSC_Open 1044".
constexpr ui::MessageId kTestScanMessage = 1044;

// Every row of both families reaches its scanner through TestDriver, which dereferences this
// pointer. The fixture points it at its own scanner on construction and clears it on destruction,
// so a row run outside a live fixture would dereference null.
TestScanner* theScanner = nullptr;
// Ignores the call reader and hands back the fixture's scanner, whichever action is running.
TestScanner& TestDriver(ActionCallReader&) { return *theScanner; }

// As the tests below show, 523 loads the library (failing under 1.9901) and then opens (failing
// under 1.9902). 524 closes and then unloads. 525 fills the scanner's references from its pieces
// before StartScan. 526 cancels. 527 reads. 528 and 529 set and get symbologies. Each failure is
// reported under the id that follows its function.
constexpr ScannerFamily<TestScanner> kTestFamily{
    .driver = TestDriver,
    .connect = {523, [](TestScanner& s, ActionCallReader&) { return s.LoadLibrary(); }, u"1.9901",
                [](TestScanner& s, ActionCallReader& a) {
                    // Open gets the message window of the application that owns the call's form.
                    // If it fails, the next function unloads the library, so a failed open leaves
                    // nothing loaded.
                    return s.Open(ApplicationOf(a.Form()).MessageWindow, kTestScanMessage);
                },
                u"1.9902", [](TestScanner& s) { s.UnloadLibrary(); }},
    .close = {524, [](TestScanner& s, ActionCallReader&) { return s.Close(); }, u"1.9903",
              [](TestScanner& s, ActionCallReader&) { return s.UnloadLibrary(); }, u"1.9904"},
    .start = {525, [](TestScanner& s) -> ScanReferences& { return s.references; },
              [](TestScanner& s, ActionCallReader&, const ScanReferences&) { return s.StartScan(false); }, u"1.9905"},
    .cancel = {526, [](TestScanner& s, ActionCallReader&) { return s.CancelScan(); }, u"1.9906"},
    .read = {527,
             [](TestScanner& s, ActionCallReader&, int timeout, bool soft, Text& data, SymbologyCode& code) {
                 // The time-out and trigger flag pass straight through. The code the driver fills
                 // in is written to the type reference as a signed number, so -14 reads back as
                 // "-14".
                 return s.ReadBarcode(timeout, soft, data, code);
             },
             nullptr, u"1.9907"},
    .symbologies = {528, 529, [](TestScanner& s, std::span<const SymbologyCode> codes) {
                        // Receives codes already parsed from the list text. In this family they
                        // keep their full value, so 257 stays 257 and -1 stays -1.
                        return s.SetEnabledSymbologies(codes);
                    },
                    [](TestScanner& s, std::vector<SymbologyCode>& codes) { return s.GetEnabledSymbologies(codes); },
                    u"1.9908", u"1.9909"},
};

// The differences a row can carry: a library that takes the low 8 bits of
// each code, and a driver that formats the symbology itself.
constexpr ScannerFamily<TestScanner> kFormattingFamily{
    .driver = TestDriver,
    .connect = {},
    .close = {},
    .start = {},
    .cancel = {},
    .read = {506, nullptr,
             [](TestScanner& s, ActionCallReader&, int timeout, bool soft, Text& data, Text& type) {
                 // Initialised so the type text is built from a defined value, whatever the driver
                 // does with the code.
                 SymbologyCode code = 0;
                 // The driver's result is kept and returned after formatting. A failing read
                 // therefore still reports its code, under this row's id 1.1409.
                 int result = s.ReadBarcode(timeout, soft, data, code);
                 // The row builds the type text itself: a code of -5 becomes "AIM -5", as the read
                 // test expects of action 506.
                 type = u"AIM " + IntToText(code);
                 return result;
             },
             u"1.1409"},
    .symbologies = {507, 508, [](TestScanner& s, std::span<const SymbologyCode> codes) {
                        // The same set function as the test family. The trailing true on this row
                        // makes list codes keep only their low 8 bits before they arrive here: 257
                        // becomes 1 and -1 becomes 255.
                        return s.SetEnabledSymbologies(codes);
                    },
                    [](TestScanner& s, std::vector<SymbologyCode>& codes) { return s.GetEnabledSymbologies(codes); },
                    u"1.1410", u"1.1411", true},
};

class ScannerFamilyActionsTest : public test::ScannerActionTest {
protected:
    // Registers both families. Sets VAR(1) through VAR(9) to "old" so each test can tell which
    // variables an action wrote.
    ScannerFamilyActionsTest() {
        // Must come before any run, since every row's driver dereferences theScanner.
        theScanner = &scanner;
        RegisterScannerFamily(kTestFamily, {});
        RegisterScannerFamily(kFormattingFamily, {});
        for (int n = 1; n <= 9; ++n) SetVar(n, "old");
    }
    ~ScannerFamilyActionsTest() override {
        // The formatting family's action numbers; unregistered so later tests in the process do
        // not find these routines.
        for (int n = 506; n <= 508; ++n) UnregisterActionRoutine(n);
        // The test family's seven action numbers, 523 to 529.
        for (int n = 523; n <= 529; ++n) UnregisterActionRoutine(n);
        // Clears the global so it never points at this fixture's destroyed scanner.
        theScanner = nullptr;
    }

    // The library in the program folder; a new one starts a fresh log.
    test::FakeVendorLibrary& Fake() {
        // The fake is built lazily on first use. A test that never calls Fake() has no library,
        // which is how the missing-library test makes the connect fail.
        if (!fake) fake.emplace(FAKE_TEST_SCAN);
        return *fake;
    }
    // The entry points called since the fake was built or last Reset, in call order.
    std::vector<std::string> Calls() { return Fake().Calls(); }

    TestScanner scanner;
    std::optional<test::FakeVendorLibrary> fake;
};

TEST_F(ScannerFamilyActionsTest, ConnectScanReadSetGetAndCloseThroughAnActionList) {
    // The read will return this label with the symbology code -14.
    Fake().SetLabel(u"4006381333931", -14);
    // Empty items are skipped, so this list reaches the driver as [1,23].
    SetVar(6, "1\r\r23\r");
    // Evaluated as the read's time-out piece, so the log shows "TSC_Read 2000".
    SetVar(9, "2000");
    ActionError error = RunList({
        {523, ""},
        {525, Params({"VAR(1)", "VAR(2)", "VAR(5)"})},
        {527, Params({"VAR(3)", "VAR(4)", "VAR(9)", "1"})},
        {528, Params({"ignored", "VAR(6)"})},
        {529, Params({"VAR(7)", "VAR(8)", Literal(",")})},
        {526, ""},
        {524, ""},
    });
    EXPECT_EQ(error.code, 0);
    EXPECT_EQ(error.errorId, Text());
    // The open shows 1044 from kTestScanMessage, and StartScan(false) logs as 0. Each action of
    // the list leaves exactly one entry, in list order.
    EXPECT_EQ(Calls(), (std::vector<std::string>{"TSC_Open 1044", "TSC_StartScan 0", "TSC_Read 2000 1 128",
                                                 "TSC_SetSymbologies [1,23]", "TSC_GetSymbologies 128",
                                                 "TSC_CancelScan", "TSC_Close"}));
    // Start stores its reference pieces as written, "VAR(1)", not the values of those variables.
    EXPECT_EQ(scanner.references.data, Text(u"VAR(1)"));
    EXPECT_EQ(scanner.references.type, Text(u"VAR(2)"));
    EXPECT_EQ(Var(3), "4006381333931");
    EXPECT_EQ(Var(4), "-14") << "codes are written signed";
    // The variable that received the code is flagged numeric.
    EXPECT_EQ(app.ProjectVariables.Flag(4), VariableStore::kNumeric);
    // Piece 3 of the get, a comma, joins the codes; the count goes to VAR(8).
    EXPECT_EQ(Var(7), "1,23");
    EXPECT_EQ(Var(8), "2");
    EXPECT_FALSE(scanner.Loaded()) << "the close unloads";
}

TEST_F(ScannerFamilyActionsTest, FailuresReportTheDriversCodeAndTextUnderTheCallSitesId) {
    struct Case {
        const char* name;
        const char* failing;   // the entry point that fails, "" for none
        std::vector<Entry> list;
        int code;
        const char* message;
        const char* errorId;
        bool loaded;   // the library afterwards
    };
    // A literal time-out of 500 instead of an evaluated one.
    const std::string read = Params({"VAR(3)", "VAR(4)", "500"});
    const std::string get = Params({"VAR(7)", "VAR(8)"});
    const Case cases[] = {
        {"a failed open", "TSC_Open", {{523, ""}}, kOpenFailed, "Error opening scanner!", "1.9902", false},
        {"a close before any connect", "", {{524, ""}}, kNotInitialized, "API not initialized!", "1.9903", false},
        {"a refused start", "TSC_StartScan", {{523, ""}, {525, Params({"VAR(1)", "VAR(2)"})}}, kConfigureRefused,
         "Error enabling scanner!", "1.9905", true},
        {"a refused cancel", "TSC_CancelScan", {{523, ""}, {526, ""}}, kConfigureRefused, "Error disabling scanner!",
         "1.9906", true},
        {"a failed close keeps the library", "TSC_Close", {{523, ""}, {524, ""}}, kCloseFailed,
         "Error closing scanner!", "1.9903", true},
        {"a read that times out", "TSC_Read", {{523, ""}, {527, read}}, kReadTimedOut, "Timeout reading barcode!",
         "1.9907", true},
        {"a refused set", "TSC_SetSymbologies", {{523, ""}, {528, Params({"", "1"})}}, kConfigureRefused,
         "Error setting symbologies!", "1.9908", true},
        {"a refused get", "TSC_GetSymbologies", {{523, ""}, {529, get}}, kConfigureRefused,
         "Error reading symbologies!", "1.9909", true},
        {"a shared id of a formatting read", "TSC_Read", {{523, ""}, {506, read}}, kReadTimedOut,
         "Timeout reading barcode!", "1.1409", true},
    };
    for (const Case& c : cases) {
        // Each case starts unloaded, with a fresh log and no failure set. "a close before any
        // connect" depends on this, and so does carrying no loaded library over from the case
        // before.
        scanner.UnloadLibrary();
        Fake().Reset();
        // The named entry point returns 7. What the error must report is the code, message and id
        // the case lists.
        if (*c.failing) Fake().SetResult(c.failing, 7);
        // The variables a read or get would write; every case expects them still "old".
        for (int n : {1, 2, 3, 4, 7, 8}) SetVar(n, "old");
        ActionError error = RunList(c.list);
        EXPECT_EQ(error.code, c.code) << c.name;
        EXPECT_EQ(error.message.ToUtf8(), c.message) << c.name;
        EXPECT_EQ(error.errorId.ToUtf8(), c.errorId) << c.name;
        // The action id is 700 plus the entry count: 701 for a one-entry list and 702 when the
        // failing entry follows the connect. In every case that is the last entry, the one that
        // failed.
        EXPECT_EQ(error.actionId, 700 + static_cast<int>(c.list.size())) << c.name;
        EXPECT_EQ((std::vector<std::string>{Var(3), Var(4), Var(7), Var(8)}),
                  (std::vector<std::string>{"old", "old", "old", "old"}))
            << c.name << ": a failure writes nothing";
        EXPECT_EQ(scanner.Loaded(), c.loaded) << c.name;
    }
    // Only the refused-start case sets references, and it does so before StartScan fails. No later
    // case starts, so its "VAR(1)" is still stored here.
    EXPECT_EQ(scanner.references.data, Text(u"VAR(1)")) << "a refused start keeps its new references";
}

TEST_F(ScannerFamilyActionsTest, AMissingLibraryOrAFailedOpenLeavesNothingLoaded) {
    // No Fake() call yet, so no library exists and the connect cannot load one.
    ActionError error = RunList({{523, ""}});
    EXPECT_EQ(error.code, kLibraryNotLoadable);
    EXPECT_TRUE(error.message.StartsWith(u"Error Loading TestScan.dll!\r\n")) << error.message.ToUtf8();
    EXPECT_EQ(error.errorId, Text(u"1.9901"));

    // This call creates the fake, so loading now succeeds and the open then returns 7.
    Fake().SetResult("TSC_Open", 7);
    error = RunList({{523, ""}});
    EXPECT_EQ(error.code, kOpenFailed);
    EXPECT_FALSE(scanner.Loaded()) << "the open's failure unloads what the connect loaded";
}

TEST_F(ScannerFamilyActionsTest, AReadTakesItsPiecesAsTheyAreWrittenOrEvaluated) {
    struct Case {
        const char* name;
        int number;
        std::string parameters;
        const char* call;
        std::vector<std::string> vars;   // VAR(3), VAR(4)
    };
    // Used by the evaluated time-out case, which logs 250.
    SetVar(9, "250");
    const Case cases[] = {
        {"two pieces: no time-out, no trigger", 527, Params({"VAR(3)", "VAR(4)"}), "TSC_Read 0 0 128",
         {"LABEL", "-5"}},
        {"a trigger of 2 is no trigger", 527, Params({"VAR(3)", "VAR(4)", "100", "2"}), "TSC_Read 100 0 128",
         {"LABEL", "-5"}},
        {"an evaluated time-out", 527, Params({"VAR(3)", "VAR(4)", "VAR(9)", "1"}), "TSC_Read 250 1 128",
         {"LABEL", "-5"}},
        {"no type reference", 527, Params({"VAR(3)", ""}), "TSC_Read 0 0 128", {"LABEL", "old"}},
        {"no data reference", 527, Params({"", "VAR(4)"}), "TSC_Read 0 0 128", {"old", "-5"}},
        {"a symbology the driver formats", 506, Params({"VAR(3)", "VAR(4)"}), "TSC_Read 0 0 128",
         {"LABEL", "AIM -5"}},
    };
    Fake().SetLabel(u"LABEL", -5);
    // One connect for all cases; the library stays loaded between them.
    ASSERT_EQ(RunList({{523, ""}}).code, 0);
    for (const Case& c : cases) {
        SetVar(3, "old");
        SetVar(4, "old");
        Fake().Reset();
        // The label is set again after Reset, so each case reads "LABEL" with code -5.
        Fake().SetLabel(u"LABEL", -5);
        EXPECT_EQ(RunList({{c.number, c.parameters}}).code, 0) << c.name;
        EXPECT_EQ(Calls(), std::vector<std::string>{c.call}) << c.name;
        EXPECT_EQ((std::vector<std::string>{Var(3), Var(4)}), c.vars) << c.name;
    }
}

TEST_F(ScannerFamilyActionsTest, SymbologyListsPassAndComeBackAsTheRowSays) {
    struct Case {
        const char* name;
        int set;
        const char* list;          // VAR(6)
        const char* passed;        // the codes the driver was given
        int get;
        std::string separator;     // piece 3 of the get
        const char* text;          // VAR(7) afterwards
        const char* count;         // VAR(8)
    };
    const Case cases[] = {
        {"carriage returns by default, zeros left out", 528, "1\r0\r23", "[1,0,23]", 529, "", "1\r23", "2"},
        {"a comma", 528, "1\r23", "[1,23]", 529, Literal(","), "1,23", "2"},
        {"CR LF in codes", 528, "1\r23", "[1,23]", 529, Literal("<13><10>"), "1\r\n23", "2"},
        {"negative codes keep their sign", 528, "-14\r5", "[-14,5]", 529, "", "-14\r5", "2"},
        {"the full value", 528, "257\r-1", "[257,-1]", 529, "", "257\r-1", "2"},
        {"low 8 bits", 507, "257\r-1", "[1,255]", 508, "", "1\r255", "2"},
        {"no codes", 528, "", "[]", 529, "", "", "0"},
    };
    // Builds the fake so the connect below can load it.
    Fake();
    ASSERT_EQ(RunList({{523, ""}}).code, 0);
    for (const Case& c : cases) {
        SetVar(6, c.list);
        Fake().Reset();
        // A set and then a get in one list. The set's first piece is empty, and VAR(6) holds the
        // list.
        ActionError error =
            RunList({{c.set, Params({"", "VAR(6)"})}, {c.get, Params({"VAR(7)", "VAR(8)", c.separator})}});
        EXPECT_EQ(error.code, 0) << c.name;
        // Only the set's log entry, the first one, is checked here; the get's results are checked
        // through VAR(7) and VAR(8).
        EXPECT_EQ(Calls().front(), std::string("TSC_SetSymbologies ") + c.passed) << c.name;
        EXPECT_EQ(Var(7), c.text) << c.name;
        EXPECT_EQ(Var(8), c.count) << c.name;
    }
}

// Parses list text directly, with no fixture and no driver.
TEST(SymbologyLists, TheListTextOfASetActionBecomesCodes) {
    std::string many;
    // 130 codes, each followed by an empty item. Only the first 128 codes survive, so the empty
    // items do not count towards the limit.
    for (int i = 1; i <= 130; ++i) many += std::to_string(i) + "\r\r";
    struct Case {
        const char* name;
        std::string list;
        bool lowEightBits;
        std::vector<SymbologyCode> codes;
    };
    std::vector<SymbologyCode> first128;
    for (int i = 1; i <= 128; ++i) first128.push_back(i);
    const Case cases[] = {
        {"empty", "", false, {}},
        {"empty items are skipped", "1\r\r23\r", false, {1, 23}},
        {"CR LF pairs read the same", "1\r\n23", false, {1, 23}},
        {"a line feed left after the last CR LF is 0", "1\r\n23\r\n", false, {1, 23, 0}},
        {"an item of only a line feed is 0", "1\r\n\r23", false, {1, 0, 23}},
        {"letters read as 0, digits up to the letters", "ABC\r12AB", false, {0, 12}},
        {"repeated codes stay", "5\r5", false, {5, 5}},
        {"at most 128 codes; empty items do not count", many, false, first128},
        {"low 8 bits", "257\r-1", true, {1, 255}},
    };
    for (const Case& c : cases) {
        // Each list is converted from UTF-8 and parsed with the case's low-8-bit choice.
        EXPECT_EQ(SymbologyCodesOfList(Text::FromUtf8(c.list), c.lowEightBits), c.codes) << c.name;
    }
}

}  // namespace
}  // namespace wc
