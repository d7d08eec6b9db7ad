// The BHT scanner: its read-option grammar and scan types as tables, and
// its actions (523 to 529) on a page over the kit's fake library: a label
// event becomes message 1044 and OnScanned, a blocking read takes the label
// from the queue itself, and the close ends the decoding thread.
#include <gtest/gtest.h>

#include "actions/trigger_scanner_fixture.h"
#include "devices/device_messages.h"
#include "devices/scanners/bht.h"
#include "support/fake_vendor_control.h"

namespace wc {
namespace {

using test::Params;

// BhtReadOptions turns a list of symbology codes into the reader's option string. The table pins
// the grammar: an empty list gives "", input order does not matter, and {1,2,3,4} gives the same
// string as {1,2,4}.
TEST(BhtReadOptions, TheGrammarOfCodeLists) {
    struct Case {
        std::vector<SymbologyCode> codes;
        const char* options;
    };
    const Case cases[] = {
        {{}, ""},
        {{1, 2, 3, 4}, "A:A,A:B,A:C"},
        {{1, 2, 4}, "A:A,A:B,A:C"},
        {{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}, "A:S"},
        {{1, 2, 3, 4, 5, 6, 7, 8, 9}, "A:S2,A:AS5"},
        {{1, 2, 3, 4, 9, 10, 11, 12, 6}, "A:S5,A:BS2"},
        {{1, 2, 3, 4, 7, 12}, "A:AS2,A:CS5,A:B"},
        {{1, 5, 9}, "A:AS"},
        {{5, 10}, "A:ASO2,A:BSO5"},
        {{2, 10, 4, 8}, "A:BS5,A:CS2"},
        {{37, 41}, "R:S,Q:M,Q:L,G"},
        {{38, 39, 107}, "R:L,R:E,Q:S"},
        {{41, 107, 37, 38, 39}, "R,Q,G"},
        {{23, 35}, "K"},
        {{105, 13, 15, 16, 19, 21, 25, 40, 42, 58, 14, 0}, "M,I,H,N,P,L,Y,Z,X,V"},
        {{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 15, 19, 23, 25, 37, 38, 39}, "A:S,M,I,N,K,L,R"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(BhtReadOptions(c.codes).ToUtf8(), c.options) << ::testing::PrintToString(c.codes);
    }
}

// The letter sent with a label and its identifier together choose the code. With A, ]E0 gives 1
// and ]X3 gives 7, an unknown ]Z9 falls back to 1, and an empty identifier gives each letter's own
// code.
TEST(BhtReadOptions, ScanTypesByLetterAndIdentifier) {
    struct Case {
        char16_t letter;
        const char16_t* identifier;
        SymbologyCode code;
    };
    const Case cases[] = {
        {u'A', u"]E0", 1}, {u'A', u"]X3", 7}, {u'A', u"]Z9", 1}, {u'B', u"]E6", 10}, {u'B', u"", 2},
        {u'C', u"]X3", 8}, {u'Q', u"]Q3", 41}, {u'Q', u"Q(*2)", 107}, {u'Q', u"", 41}, {0x4B, u"", 23},
        {u'W', u"", 34}, {u'S', u"", 0}, {u'V', u"", 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(BhtScanType(c.letter, Text(c.identifier)), c.code) << static_cast<char>(c.letter);
    }
}

class BhtActionsTest : public test::TriggerScannerTest {
protected:
    // Sets VAR(1) to VAR(6) to "old", so a test can tell which variables the actions wrote.
    BhtActionsTest() {
        RegisterBhtActions();
        for (int n = 1; n <= 6; ++n) SetVar(n, "old");
    }
    // Unloads the fake library before unregistering actions 523 to 529.
    ~BhtActionsTest() override {
        Driver().UnloadLibrary();
        for (int n = 523; n <= 529; ++n) UnregisterActionRoutine(n);
    }
    BhtScanner& Driver() { return app.UpperParts.Get<BhtScanner>(); }

    // The fake library built as FAKE_BHT; it records each call and its arguments, emits labels and
    // returns the results a test sets.
    test::FakeVendorLibrary fake{FAKE_BHT};
};

TEST_F(BhtActionsTest, LabelsArriveAsOnScannedOrToABlockingReadAndTheCloseEndsTheThread) {
    OnPage({
        [&] {
            // 523 with no pieces, then 525 with the data and type references, sets up the reader.
            // The label below comes back as message kMsgBhtScan, handled before the next step
            // runs.
            ActionError error = Run({{523, ""}, {525, Params({"VAR(1)", "VAR(2)"})}});
            EXPECT_EQ(error.code, 0) << error.message.ToUtf8();
            fake.EmitLabel(u"]X3|012345", 'A');
            fake.Join();
            EXPECT_TRUE(AwaitQueued(kMsgBhtScan));
        },
        [&] {
            // The data after "|" goes to VAR(1). "]X3" with letter A gives type 7 in the scan-type
            // table, so VAR(2) holds 7.
            EXPECT_EQ(Var(1), "012345");
            EXPECT_EQ(Var(2), "7");
            EXPECT_EQ(trace, std::vector<std::string>{"scanned"});
            // A label waiting in the queue goes to the read, not the form.
            fake.EmitLabel(u"]E0|4006381333931", 'A');
            fake.Join();
            ASSERT_TRUE(AwaitQueued(kMsgBhtScan));
            // Clears the fake's call log so the expectation below lists only the read's calls.
            fake.Reset();
            fake.SetLabel(u"]E0|4006381333931", 'A');
            ActionError error = Run({{527, Params({"VAR(3)", "VAR(4)", "60000", "1"})}});
            EXPECT_EQ(error.code, 0) << error.message.ToUtf8();
            EXPECT_EQ(Var(3), "4006381333931");
            EXPECT_EQ(Var(4), "1");
            const std::string options = "\"A:S,M,I,N,K,L,R\"";
            // The read disables the reader, enables it as "CB" with the options, fetches the info
            // and reads 13 bytes (the label's length), then disables it and enables it as "FB"
            // again.
            EXPECT_EQ(fake.Calls(), (std::vector<std::string>{"BHT_DisableBar", "BHT_EnableBar \"CB\" " + options,
                                                              "BHT_GetBarInfo 1", "BHT_ReadBar 13", "BHT_DisableBar",
                                                              "BHT_EnableBar \"FB\" " + options}));
            // No label is left to take, so the 250 ms read times out.
            error = Run({{527, Params({"VAR(5)", "VAR(6)", "250"})}});
            EXPECT_EQ(error.code, kReadTimedOut);
            EXPECT_EQ(error.message, Text(u"Timeout reading barcode!"));
            EXPECT_EQ(error.errorId, Text(u"1.2004"));
            // 524 stops the decoding thread and unloads the library.
            error = Run({{524, ""}});
            EXPECT_EQ(error.code, 0);
            EXPECT_FALSE(Driver().ThreadRunning());
            EXPECT_FALSE(Driver().Loaded());
        },
    });
    EXPECT_EQ(trace, std::vector<std::string>{"scanned"}) << "the read's label does not reach the form";
}

// A label whose data the library cannot hand over still reaches the page:
// the failure text and -1 are written and OnScanned runs.
TEST_F(BhtActionsTest, ALabelTheLibraryCannotHandOverIsWrittenAsTheFailureText) {
    OnPage({
        [&] {
            ASSERT_EQ(Run({{523, ""}, {525, Params({"VAR(1)", "VAR(2)"})}}).code, 0);
            // BHT_GetBarInfo now returns 3, so the next label's data cannot be fetched.
            fake.SetResult("BHT_GetBarInfo", 3);
            fake.EmitLabel(u"]X3|012345", 'A');
            fake.Join();
            EXPECT_TRUE(AwaitQueued(kMsgBhtScan));
        },
        [&] {
            EXPECT_EQ(Var(1), "Unable to get barcode data!");
            EXPECT_EQ(Var(2), "-1");
            EXPECT_EQ(trace, std::vector<std::string>{"scanned"});
            EXPECT_EQ(Run({{524, ""}}).code, 0);
        },
    });
}

TEST_F(BhtActionsTest, SymbologyListsAreCheckedByTheLibraryAndCutAt128Codes) {
    std::string list;
    // Builds 130 codes separated by "\r": 129 copies of 13, then 25 last.
    for (int i = 0; i < 130; ++i) list += (i ? "\r" : "") + std::string(i < 129 ? "13" : "25");
    SetVar(1, list);
    OnPage({[&] {
        Run({{523, ""}});
        fake.Reset();
        ActionError error = Run({{528, Params({"", "\"1\r5\r9\r41\""})}});
        EXPECT_EQ(error.code, 0) << error.message.ToUtf8();
        // 528 hands the list to BHT_EnableBar and disables the reader right after; {1,5,9} gives
        // "A:AS" and 41 adds "Q:M,Q:L,G".
        EXPECT_EQ(fake.Calls(), (std::vector<std::string>{"BHT_EnableBar \"FB\" \"A:AS,Q:M,Q:L,G\"", "BHT_DisableBar"}))
            << "the library checks the string without leaving the reader on";
        // 529 writes the stored list back, joined by the separator given as the third piece.
        error = Run({{529, Params({"VAR(2)", "VAR(3)", "\",\""})}});
        EXPECT_EQ(Var(2), "1,5,9,41");

        fake.SetResult("BHT_EnableBar", -3);
        error = Run({{528, Params({"", "\"13\""})}});
        EXPECT_EQ(error.code, kConfigureRefused);
        // The result -3 is printed as an unsigned 32-bit number: 2^32 - 3 = 4294967293.
        EXPECT_EQ(error.message, Text(u"(4294967293)"));
        EXPECT_EQ(error.errorId, Text(u"1.2005"));
        EXPECT_EQ(Driver().ReadOptions(), Text(u"A:AS,Q:M,Q:L,G")) << "a refused list changes nothing";

        fake.SetResult("BHT_EnableBar", 0);
        error = Run({{528, Params({"", "VAR(1)"})}, {529, Params({"VAR(2)", "VAR(3)"})}});
        // Only the first 128 codes are kept, all of them 13, so the options are "M" and the 25
        // never counts.
        EXPECT_EQ(Var(3), "128") << "a longer list is cut, the 130th code never read";
        EXPECT_EQ(Driver().ReadOptions(), Text(u"M"));
    }});
}

}  // namespace
}  // namespace wc
