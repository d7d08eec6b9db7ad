// The RFIDJet label reader's actions over its fake library: each entry
// point's results as codes, messages and ids, the character-code form, the
// library kept between actions and released when an entry point is missing.
#include <gtest/gtest.h>

#include <optional>

#include "devices/rfid_page_fixture.h"

namespace wc {
namespace {

using test::ActionOutcome;
using test::Params;
using test::Quoted;

// Registers the RFIDJet actions and installs a fake clock, so the read wait is measured without
// real time passing.
class RfidJetTest : public test::RfidPageTest {
protected:
    RfidJetTest() {
        RegisterRfidJetActions();
        SetClock(&clock);
    }
    // The clock is uninstalled before the member it points to is destroyed.
    ~RfidJetTest() override { SetClock(nullptr); }

    FakeClock clock;
};

TEST_F(RfidJetTest, EveryFailureResultHasItsCodeMessageAndId) {
    struct Case {
        int number;
        const char* entryPoint;
        int result;
        int code;
        const char* message;
        const char* id;
    };
    // A row with code 0 is a result the action accepts, such as -4 for ISetLabelType or 5 for
    // IReadIdFromTAG.
    const Case cases[] = {
        {62, "ISetLabelType", -1, -902, "Label type not supported!", "1.179"},
        {62, "ISetLabelType", -2, -901, "Invalid label type!", "1.180"},
        {62, "ISetLabelType", -3, -901, "Invalid label type!", "1.181"},
        {62, "ISetLabelType", -4, 0, "", ""},
        {63, "IReadIdFromTAG", 0, -903, "Error reading id!", "1.184"},
        {63, "IReadIdFromTAG", -1, -905, "Error setting read type!", "1.185"},
        {63, "IReadIdFromTAG", -2, -903, "Error reading id!", "1.186"},
        {63, "IReadIdFromTAG", -3, -5, "Error creating buffer for data!", "1.187"},
        {63, "IReadIdFromTAG", 5, 0, "", ""},
        {64, "IReadTextFromTAG", 0, -903, "Error reading text from TAG!", "1.190"},
        {64, "IReadTextFromTAG", -1, -903, "Error reading the label type!", "1.191"},
        {64, "IReadTextFromTAG", -2, -905, "Error setting read type!", "1.192"},
        {64, "IReadTextFromTAG", -3, -905, "Error changing addressing mode!", "1.193"},
        {64, "IReadTextFromTAG", -4, -905, "Invalid parameter!", "1.198"},
        {64, "IReadTextFromTAG", -5, -905, "Invalid parameter!", "1.198"},
        {64, "IReadTextFromTAG", -6, -905, "Error setting the address!", "1.194"},
        {64, "IReadTextFromTAG", -7, -905, "Invalid parameter!", "1.198"},
        {64, "IReadTextFromTAG", -8, -905, "Error setting the number of bytes!", "1.195"},
        {64, "IReadTextFromTAG", -9, -903, "Error reading text from TAG!", "1.196"},
        {64, "IReadTextFromTAG", -10, -5, "Error creating buffer for data!", "1.197"},
        {64, "IReadTextFromTAG", -11, 0, "", ""},
        {65, "IWriteTextToTAG", 0, -904, "Error writing to TAG!", "1.201"},
        {65, "IWriteTextToTAG", -1, -903, "Error reading the label type!", "1.202"},
        {65, "IWriteTextToTAG", -2, -905, "Error setting read type!", "1.203"},
        {65, "IWriteTextToTAG", -3, -905, "Invalid parameter!", "1.205"},
        {65, "IWriteTextToTAG", -4, -905, "Invalid parameter!", "1.205"},
        {65, "IWriteTextToTAG", -5, -903, "Seek error!", "1.204"},
        {65, "IWriteTextToTAG", 1, 0, "", ""},
    };
    test::FakeVendorLibrary fake(FAKE_RFIDJET);
    // The label that successful id and text reads store into VAR(1).
    fake.SetLabel(u"L1", 0);
    OnPage([&] {
        for (const Case& c : cases) {
            fake.SetResult(c.entryPoint, c.result);
            // Reset to "old" before each row, so a failure that wrote nothing shows as "old".
            SetVar(1, u"old");
            // Picked by `number - 62`: 62 takes a label type, 63 a form and a reference, 64 five
            // pieces and 65 four.
            const std::string params[] = {"7", Params({"0", "VAR(1)"}), Params({"0", "1", "2", "3", "VAR(1)"}),
                                          Params({"0", "1", "2", Quoted("T")})};
            ActionOutcome outcome = Run(c.number, params[c.number - 62]);
            EXPECT_EQ(outcome.code, c.code) << c.entryPoint << " " << c.result;
            EXPECT_EQ(outcome.message, c.message) << c.entryPoint << " " << c.result;
            EXPECT_EQ(outcome.id, c.id) << c.entryPoint << " " << c.result;
            // Only successful actions 63 and 64 store the label; 62 and 65 never touch VAR(1).
            bool stored = c.code == 0 && (c.number == 63 || c.number == 64);
            EXPECT_EQ(Var(1), stored ? "L1" : "old") << c.entryPoint << " " << c.result;
        }
    });
}

TEST_F(RfidJetTest, CharacterCodesTheWaitAndTheCallsArguments) {
    test::FakeVendorLibrary fake(FAKE_RFIDJET);
    fake.SetResult("IReadTextFromTAG", 1);
    fake.SetResult("IReadIdFromTAG", 1);
    fake.SetResult("IWriteTextToTAG", 1);
    fake.SetLabel(u"A\r\"<", 0);
    OnPage([&] {
        std::int64_t before = clock.NowUnixMillis();
        // A first piece of "1" gives the character-code form: CR becomes "<13>", the quote "<34>"
        // and '<' "<60>". The text read waits 500 ms on the fake clock.
        EXPECT_EQ(Run(64, Params({"1", "2", "3", "4", "VAR(1)"})).code, 0);
        EXPECT_EQ(Var(1), "A<13><34><60>");
        EXPECT_EQ(clock.NowUnixMillis() - before, 500);
        // Only "1" is the character-code form.
        for (const char* mode : {"01", "0"}) {
            EXPECT_EQ(Run(63, Params({Quoted(mode), "VAR(1)"})).code, 0);
            EXPECT_EQ(Var(1), "A\r\"<") << mode;
        }
        before = clock.NowUnixMillis();
        EXPECT_EQ(Run(63, Params({"1", "VAR(1)"})).code, 0);
        EXPECT_EQ(clock.NowUnixMillis() - before, 0);   // an id read does not wait
        // Clears the call log, so only the three calls below are compared.
        fake.Reset();
        fake.SetResult("IWriteTextToTAG", 1);
        // With flag 1, "X<13>" reaches the library as "X" plus CR; with flag 0 it is sent as
        // written.
        EXPECT_EQ(Run(65, Params({"1", "5", "6", Quoted("X<13>")})).code, 0);
        EXPECT_EQ(Run(65, Params({"0", "5", "6", Quoted("X<13>")})).code, 0);
        // The label type piece is an expression: 3 plus 4 arrives as 7.
        EXPECT_EQ(Run(62, "3" + test::kPlus + "4").code, 0);
        EXPECT_EQ(fake.Calls(), (std::vector<std::string>{"IWriteTextToTAG 0 \"X\r\" 5 6",
                                                           "IWriteTextToTAG 0 \"X<13>\" 5 6", "ISetLabelType 0 7"}));
    });
}

TEST_F(RfidJetTest, AMissingEntryPointReleasesTheLibraryAndTheNextActionLoadsItAgain) {
    OnPage([&] {
        // With no library present, the load fails with -801, and the message begins with the load
        // error.
        ActionOutcome absent = Run(62, "1");
        EXPECT_EQ(absent.code, -801);
        EXPECT_EQ(absent.message.rfind("Error loading RFIDJetDLL.dll\r\n", 0), 0u) << absent.message;
        EXPECT_EQ(absent.id, "1.177");

        // Held in an optional so the partial library can be destroyed and the full one loaded
        // within the same test.
        std::optional<test::FakeVendorLibrary> fake;
        // A library without ReadIdFromTAG fails action 63 with -804 and releases the library.
        fake.emplace(FAKE_RFIDJET_NO_READ_ID);
        ActionOutcome missing = Run(63, Params({"0", "VAR(1)"}));
        EXPECT_EQ(missing.code, -804);
        EXPECT_EQ(missing.message.rfind("Error loading ReadIdFromTAG function from RFIDJetDLL.dll!\r\n", 0), 0u)
            << missing.message;
        EXPECT_EQ(missing.id, "1.183");
        // Destroys the partial library before the full one is created.
        fake.reset();
        fake.emplace(FAKE_RFIDJET);
        EXPECT_EQ(Run(62, "1").code, 0);
        // The single logged call shows the next action loaded the new library and called it.
        EXPECT_EQ(fake->Calls(), std::vector<std::string>{"ISetLabelType 0 1"});
    });
}

// Every label type and number a project gives the actions, at the
// extremes: none crashes.
TEST_F(RfidJetTest, ExtremeNumbersAreServed) {
    test::FakeVendorLibrary fake{FAKE_RFIDJET};
    OnPage([&] {
        // Results of 5 let the text read and write succeed, so every extreme run goes through the
        // library call.
        fake.SetResult("IReadTextFromTAG", 5);
        fake.SetResult("IWriteTextToTAG", 5);
        const std::vector<std::string> read = {"0", "1", "2", "3", "VAR(1)"};
        const std::vector<std::string> write = {"0", "1", "2", Quoted("AB")};
        // Each row replaces its indexed piece with every extreme number.
        RunExtremes({{"62 type", 62, {"1"}, 0},
                     {"64 first", 64, read, 1},
                     {"64 second", 64, read, 2},
                     {"64 third", 64, read, 3},
                     {"65 first", 65, write, 1},
                     {"65 second", 65, write, 2}});
    });
}

}  // namespace
}  // namespace wc
