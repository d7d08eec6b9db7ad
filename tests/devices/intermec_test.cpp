// The Intermec family over its fake wrapper: the label queue's key rules,
// the binding's codes, labels queued by the wrapper's thread reaching the
// page, the device, read, symbology and configuration actions, and the
// wrapper's positive failure codes reported as failures.
#include <gtest/gtest.h>

#include <dlfcn.h>

#include "devices/device_messages.h"
#include "devices/scanners/intermec.h"
#include "devices/callback_scanner_fixture.h"
#include "support/temp_root.h"

namespace wc {
namespace {

using test::Literal;
using test::Params;
using test::StepDriver;

// Each case fills a fresh queue with nodes whose text and symbology both come from the key,
// removes by one key, and checks which keys remain.
TEST(IntermecScanQueue, AMessageTakesItsKeysLabelAndDropsOnlyOlderOnes) {
    struct Case {
        const char* name;
        std::vector<std::uint32_t> queued;
        std::uint32_t key;
        bool found;
        std::uint32_t label;                 // the key of the label taken
        std::vector<std::uint32_t> left;     // the keys still queued
    };
    const Case cases[] = {
        {"the front label", {1, 2, 3}, 1, true, 1, {2, 3}},
        {"the second of three drops the first", {1, 2, 3}, 2, true, 2, {3}},
        {"a key not queued drops nothing", {1, 2, 3}, 9, false, 0, {1, 2, 3}},
        {"an empty queue", {}, 1, false, 0, {}},
        {"a repeated key takes the first", {4, 4}, 4, true, 4, {4}},
    };
    for (const Case& c : cases) {
        IntermecScanQueue queue;
        // Because a node's text is its own key as text, the text taken shows which node was
        // removed.
        for (std::uint32_t key : c.queued) queue.Add({key, IntText(static_cast<int>(key)), static_cast<std::int32_t>(key)});
        Text text;
        std::int32_t symbology = 0;
        // A match also drops every node queued before it, while a miss drops nothing; with a
        // repeated key, only the first one is taken.
        EXPECT_EQ(queue.RemoveByOwner(c.key, text, symbology), c.found) << c.name;
        if (c.found) {
            EXPECT_EQ(text, IntText(static_cast<int>(c.label))) << c.name;
        }
        // The nodes are read directly so that any node dropped by mistake shows up in the
        // comparison.
        std::vector<std::uint32_t> left;
        for (const IntermecScanQueue::Node& node : queue.nodes) left.push_back(node.key);
        EXPECT_EQ(left, c.left) << c.name;
    }
}

class IntermecTest : public test::CallbackScannerTest {
protected:
    IntermecScanner& Driver() { return IntermecScannerOf(app); }
    // Finds the counting export in the fake already loaded, since RTLD_NOLOAD never loads a second
    // copy; gives -1 when the library is not loaded or lacks the export.
    int Outstanding() {
        auto count = reinterpret_cast<int (*)()>(dlsym(dlopen(fake.Path().c_str(), RTLD_NOW | RTLD_NOLOAD),
                                                        "FakeIntermecOutstanding"));
        return count ? count() : -1;
    }
    // The fake wrapper logs every call it receives, and these tests compare against that log.
    test::FakeVendorLibrary fake{FAKE_INTERMEC};
};

TEST_F(IntermecTest, LabelsQueuedByTheWrappersThreadReachThePageByTheirKeys) {
    StepDriver steps;
    steps.Then([&] {
        // The call log shows that these two actions initialize, connect and enable, with 42 as the
        // first argument of every later call.
        ActionError error = Run({{390, ""}, {392, Params({"VAR(1)", "VAR(2)"})}});
        ASSERT_EQ(error.code, 0) << error.message.ToUtf8();
        EXPECT_EQ(fake.Calls(), (std::vector<std::string>{"IInitialize", "IConnect 42 1 0", "IEnable 42 1036"}));
        // The fake emits the label on its own thread, and Join waits for that thread; delivery is
        // checked in the next step, once the page has handled the message.
        fake.EmitLabel(u"INT-1", 999);
        fake.Join();
    }).Then([&] {
        // The label reaches the page with its symbology as text, and taking it leaves the queue
        // empty.
        ExpectDelivered("INT-1", "-999");
        EXPECT_EQ(Driver().Queue().Size(), 0u);
        ResetScan();
        // A key the queue does not hold takes nothing and drops nothing;
        // the page still gets an empty scan of code 0 and its OnScanned.
        Driver().Queue().Add({77, Text(u"KEPT"), 1});
        fake.Post(0, 5, 0);
        fake.Join();
    }).Then([&] {
        EXPECT_EQ(Var(1), "");
        EXPECT_EQ(Var(2), "0");
        EXPECT_EQ(trace, std::vector<std::string>{"scanned"});
        // The posted message matched no key, so the "KEPT" node is still queued.
        EXPECT_EQ(Driver().Queue().Size(), 1u);
        fake.Reset();
        // Restarting the scan logs a disable and then an enable, and empties the queue.
        EXPECT_EQ(Run({{393, ""}, {392, Params({"VAR(1)", "VAR(2)"})}}).code, 0);
        EXPECT_EQ(Driver().Queue().Size(), 0u) << "a new scan starts with an empty queue";
        EXPECT_EQ(Run({{391, ""}}).code, 0);
        EXPECT_EQ(fake.Calls(), (std::vector<std::string>{"IDisable 42", "IEnable 42 1036", "IDisconnect 42",
                                                          "IUninitialize 42"}));
        // After the close action, the log ends with disconnect and uninitialize, and the wrapper
        // is unloaded.
        EXPECT_FALSE(Driver().Loaded());
    });
    OnPage(steps);
}

TEST_F(IntermecTest, ConnectReadSymbologiesAndConfigurationCommands) {
    StepDriver steps;
    steps.Then([&] {
        struct Connect {
            const char* parameter;
            const char* call;
        };
        // The connect parameter picks the arguments: none gives "1 0", "2" gives "0 2", and text
        // that is not a number gives "0 0".
        for (const Connect& c : {Connect{"", "IConnect 42 1 0"}, Connect{"\"2\"", "IConnect 42 0 2"},
                                 Connect{"\"ab\"", "IConnect 42 0 0"}}) {
            fake.Reset();
            EXPECT_EQ(Run({{390, c.parameter}}).code, 0) << c.parameter;
            EXPECT_EQ(fake.Calls().back(), c.call) << c.parameter;
        }
        fake.Reset();
        fake.SetLabel(u"READ-1", 999);
        // The symbology list is given with a '\r' separator and read back joined by the "," asked
        // for, so "1\r13" returns as "1,13".
        SetVar(6, "1\r13");
        ActionError error = Run({
            {394, Params({"VAR(3)", "VAR(4)", "1500", "1"})},
            {395, Params({"", "VAR(6)"})},
            {396, Params({"VAR(7)", "VAR(8)", Literal(",")})},
            {389, Params({"VAR(1)", "VAR(2)", "VAR(5)", Literal("<13><10>")})},
            {397, Literal("CMD1")},
            {398, Params({Literal("Q12"), "VAR(9)"})},
        });
        EXPECT_EQ(error.code, 0) << error.message.ToUtf8();
        EXPECT_EQ(Var(3), "READ-1");
        EXPECT_EQ(Var(4), "-999");
        EXPECT_EQ(Var(7), "1,13");
        EXPECT_EQ(Var(1), "SCANNER1\r\nSCANNER2");
        EXPECT_EQ(Var(2), "Internal\r\nRing");
        EXPECT_EQ(Var(5), "2");
        EXPECT_EQ(Var(9), "OK Q12");
        std::vector<std::string> calls = fake.Calls();
        // The read's timeout of 1500 and its flag of 1 reach the wrapper unchanged.
        EXPECT_EQ(calls[0], "IScanBarcode 42 8192 1500 1");
        EXPECT_EQ(calls[calls.size() - 2], "ISendConfigurationCommand 42 \"CMD1\" 4");
        // Worked numbers: "Q12" is 3 characters, and the reply buffer is 3 + 10 = 13.
        EXPECT_EQ(calls.back(), "IGetConfigurationCommand 42 \"Q12\" 3 13") << "the reply buffer is 10 bytes longer";
        // A count of 0 shows that every text and array handed out by the wrapper was returned to
        // it.
        EXPECT_EQ(Outstanding(), 0) << "every text and array the wrapper handed out went back";
    });
    OnPage(steps);
}

TEST_F(IntermecTest, TheWrappersCodesArePassedOnAsFailuresPositiveOnesIncluded) {
    StepDriver steps;
    steps.Then([&] {
        ActionError error = Run({{392, Params({"VAR(1)", "VAR(2)"})}});
        // Before any initialize, the action fails with code 1, its own message and its own error
        // id.
        EXPECT_EQ(error.code, 1);
        EXPECT_EQ(error.message, Text(u"Not initialized!"));
        EXPECT_EQ(error.errorId, Text(u"1.1425"));
        EXPECT_EQ(Run({{391, ""}}).code, 0) << "closing what is not loaded succeeds";

        // The wrapper's positive result 3 becomes the action's code unchanged.
        fake.SetResult("IInitialize", 3);
        error = Run({{390, ""}});
        EXPECT_EQ(error.code, 3);
        EXPECT_EQ(error.message, Text(u"Error initializing scanner API!"));
        EXPECT_EQ(error.errorId, Text(u"1.1421"));

        fake.Reset();
        fake.SetResult("IScanBarcode", 6);
        error = Run({{390, ""}, {394, Params({"VAR(3)", "VAR(4)", "100"})}});
        EXPECT_EQ(error.code, 6);
        EXPECT_EQ(error.message, Text(u"wrapper failure"));
        EXPECT_EQ(error.errorId, Text(u"1.1427"));
        // A failed read leaves its target variable at the fixture's earlier value.
        EXPECT_EQ(Var(3), "old");
        EXPECT_EQ(Outstanding(), 0);

        // IF ERROR sees a positive code as a failure.
        SetVar(9, "none");
        // VAR(9) is set inside the error branch only, so "failed" proves that the positive code
        // counted as an error.
        Run({{394, Params({"VAR(3)", "VAR(4)", "100"})},
             {368, ""},
             {33, Params({"VAR(9)", Literal("failed")})},
             {369, ""}});
        EXPECT_EQ(Var(9), "failed");
        // Closes the wrapper again so the test ends with nothing loaded.
        Run({{391, ""}});
    });
    OnPage(steps);
}

// Apart from the page's fixture, whose complete wrapper would already be
// loaded under the same file name.
TEST(IntermecBinding, AMissingExportIsReportedWithItsOwnCode) {
    test::TempRoot root;
    IntermecScanner scanner;
    // With no wrapper file present, loading fails with 1000 and an error text that begins with the
    // DLL loading message.
    EXPECT_EQ(scanner.LoadLibrary(), 1000);
    EXPECT_TRUE(scanner.ErrorText().StartsWith(u"Error Loading DLL!\r\n")) << scanner.ErrorText().ToUtf8();
    test::FakeVendorLibrary partial(FAKE_INTERMEC_NO_ENABLE);
    // A wrapper lacking one export fails with 1009, names that function, and stays unloaded.
    EXPECT_EQ(scanner.LoadLibrary(), 1009);
    EXPECT_EQ(scanner.ErrorText(), Text(u"Error loading function Enable from IntermecDLL.dll"));
    EXPECT_FALSE(scanner.Loaded());
    // Connect without a loaded wrapper returns 0, and the partial fake records no calls.
    EXPECT_EQ(scanner.Connect(1, 0), 0) << "a connect without the wrapper does nothing";
    EXPECT_TRUE(partial.Calls().empty());
}

}  // namespace
}  // namespace wc
