// The NUR reader over its fake library: loading, the select filter's cases,
// reads with the custom exchange, the inventory read, the single inventory,
// and the inventory stream whose notifications come from the library's own
// thread and reach the page as OnRFIDTagFound events, in order.
#include <gtest/gtest.h>

#include "devices/rfid_page_fixture.h"

namespace wc {
namespace {

using test::ActionOutcome;
using test::Params;
using test::Quoted;

class NurReaderTest : public test::RfidPageTest {
protected:
    // Reader reaches the application's NUR reader; the fake itself is driven through entry points
    // looked up by name.
    NurRfidReader& Reader() { return Rfid().NurReader; }
    // Adds a tag to the fake's store; the second signal value is half the RSSI, so -60 also passes
    // -30, with a fixed third value and optional data.
    void AddTag(const char* epc, int rssi, const char* data = "") {
        control.Get<void (*)(const char*, int, int, std::uint32_t, const char*)>("FakeNurAddTag")(epc, rssi, rssi / 2,
                                                                                                865700, data);
    }
    // Raises a notification in the fake and then calls its join entry before the test goes on; the
    // events reach the page only when it is pumped.
    void Notify(int type, std::uint32_t first, std::uint32_t second) {
        control.Get<void (*)(int, std::uint32_t, std::uint32_t)>("FakeNurNotify")(type, first, second);
        control.Get<void (*)()>("FakeNurJoin")();
    }
    // Loads and connects with default arguments, then resets the fake so each test sees only its
    // own calls.
    void Open() {
        ASSERT_EQ(Reader().LoadLibrary(&app), 0) << Reader().LastErrorText().ToUtf8();
        ASSERT_EQ(Reader().Connect(0, Text(), 0), 0);
        fake.Reset();
    }
    // rfind at position 0 tests for a prefix; the matches keep the order of the calls.
    std::vector<std::string> CallsNamed(const std::string& prefix) {
        std::vector<std::string> found;
        for (const std::string& call : fake.Calls()) {
            if (call.rfind(prefix, 0) == 0) found.push_back(call);
        }
        return found;
    }

    test::FakeVendorLibrary fake{FAKE_NURAPI};
    test::RfidFakeControl control{fake};
};

class NurPartialLibraryTest : public test::RfidPageTest {
protected:
    // A fake that lacks NurApiKillTag, so opening must fail.
    test::FakeVendorLibrary partial{FAKE_NURAPI_NO_KILL};
};

TEST_F(NurPartialLibraryTest, OpeningNamesTheMissingEntryPoint) {
    OnPage([&] {
        // Opening reports -804 naming the lacking entry point and leaves the reader unloaded.
        ActionOutcome outcome = Run(511, Params({"0"}));
        EXPECT_EQ(outcome.code, -804);
        EXPECT_EQ(outcome.message, "Error loading NURAPI.dll function NurApiKillTag!");
        EXPECT_EQ(outcome.id, "1.2007");
        EXPECT_FALSE(Rfid().NurReader.Loaded());
    });
}

TEST_F(NurReaderTest, OpeningTwiceFreesTheFirstHandleAndClosingANeverOpenedReaderAnswersZero) {
    // Closing a reader that was never loaded still returns 0, but it sets the not-initialised
    // text.
    EXPECT_EQ(Reader().Close(), 0);
    EXPECT_EQ(Reader().LastErrorText(), Text(u"API not initialized!"));
    ASSERT_EQ(Reader().LoadLibrary(nullptr), 0);
    // The second load frees the first handle before creating another, as the recorded order shows.
    ASSERT_EQ(Reader().LoadLibrary(nullptr), 0);
    EXPECT_EQ(CallsNamed("NurApi"), (std::vector<std::string>{"NurApiCreate", "NurApiSetNotificationCallback 7",
                                                               "NurApiFree 7", "NurApiCreate",
                                                               "NurApiSetNotificationCallback 7"}));
    // Connecting sets the module's operation flag that reports frequency hops.
    ASSERT_EQ(Reader().Connect(2, Text(u"10.0.0.5"), 4333), 0);
    // A connect of type 2 goes through the socket call with the given host and port.
    EXPECT_EQ(CallsNamed("NurApiConnect"), std::vector<std::string>{"NurApiConnectSocket 7 \"10.0.0.5\" 4333"});
    EXPECT_EQ(CallsNamed("NurApiSetModuleSetup"),
              std::vector<std::string>{"NurApiSetModuleSetup 7 33554431 \"12=1\" 120"});
}

TEST_F(NurReaderTest, TheSelectFilterTakesTheWholeEpcOrTheCallsBankAndCutsItsMaskForTagAccess) {
    Open();
    // A 140-character hex mask is 70 bytes; tag access keeps 61 of them, which is 122 characters.
    std::string longMask(140, 'A');   // 70 bytes
    std::string cutMask(122, 'A');    // its first 61
    struct Case {
        const char* name;
        int bank, address, bits;
        std::string mask;
        std::string call;
    };
    // The whole-EPC case ignores the given address 7 and 3 bits and uses bank 1, address 32 and
    // the mask's own 16 bits, since E200 is two bytes. A longer bit length is cut to the mask: 40
    // becomes 16, and 1000 with the cut mask becomes 61 times 8, or 488.
    const Case cases[] = {
        {"whole EPC", -1, 7, 3, "E200", "NurApiReadSingulatedTag32 7 0 0 1 32 16 \"E200\" 3 2 4"},
        {"bank 2, a longer bit length", 2, 0, 40, "E200", "NurApiReadSingulatedTag32 7 0 0 2 0 16 \"E200\" 3 2 4"},
        {"a 70-byte mask", 2, 8, 1000, longMask,
         "NurApiReadSingulatedTag32 7 0 0 2 8 488 \"" + cutMask + "\" 3 2 4"},
    };
    for (const Case& c : cases) {
        fake.Reset();
        Text data;
        // The Select fields are the flag, bank, mask, address and bits; a bank of -1 picks the
        // whole EPC.
        NurRfidReader::Select select{true, c.bank, Text::FromUtf8(c.mask), c.address, c.bits};
        // Byte address 5 is word 2.
        EXPECT_EQ(Reader().ReadTag(3, 5, 4, data, Text(), select, {}), 0) << c.name;
        EXPECT_EQ(fake.Calls(), std::vector<std::string>{c.call}) << c.name;
        EXPECT_EQ(data, Text(u"SSSS")) << c.name;
    }
    // The inventories send the whole mask.
    fake.Reset();
    Text epcs;
    int count = -1;
    NurRfidReader::InventoryParameters inventory;
    // The inventory gets the uncut mask: 70 bytes, or 560 bits, which is below the 1000 asked for.
    inventory.select = {true, 2, Text::FromUtf8(longMask), 8, 1000};
    EXPECT_EQ(Reader().Inventory(epcs, Text(u","), count, inventory), 0);
    EXPECT_EQ(CallsNamed("NurApiInventorySelect32"),
              std::vector<std::string>{"NurApiInventorySelect32 7 0 0 0 0 2 8 560 \"" + longMask + "\""});
    // Nothing found: no fetch, an empty list and a count of 0.
    EXPECT_EQ(count, 0);
    EXPECT_TRUE(epcs.IsEmpty());
    EXPECT_TRUE(CallsNamed("NurApiFetchTags").empty());

    // Without the select flag, passwords pass the call's bank, no mask, and
    // an empty password as 0, not secured.
    fake.Reset();
    EXPECT_EQ(Reader().SetPasswords(Text(), Text(), Text(u"77"), {false, 1, Text(u"E200"), 9, 9}), 0);
    EXPECT_EQ(fake.Calls(), std::vector<std::string>{"NurApiSetKillPassword 7 0 0 1 0 0 \"\" null 77"});
    // A read of no bytes calls nothing.
    fake.Reset();
    Text data;
    EXPECT_EQ(Reader().ReadTag(1, 0, 0, data, Text(), {}, {}), 0);
    EXPECT_TRUE(fake.Calls().empty());
    EXPECT_EQ(Reader().LockTag(Text(), 4, 1, {}), -912);
    EXPECT_EQ(Reader().LastErrorText(), Text(u"Invalid memory bank!"));
}

TEST_F(NurReaderTest, TheCustomExchangeSwitchesTheCarrierOnAroundTheRead) {
    Open();
    // The exchange data is the two bytes 01 and 02 with a 16-bit length; the password 5 passes to
    // both the exchange and the read.
    NurRfidReader::CustomExchange custom{true, Text(u"\x01\x02"), 16};
    Text data;
    EXPECT_EQ(Reader().ReadTag(1, 0, 2, data, Text(u"5"), {}, custom), 0);
    // The order is carrier on, the exchange, the read, then carrier off.
    EXPECT_EQ(fake.Calls(), (std::vector<std::string>{"NurApiSetExtCarrier 7 1",
                                                       "NurApiCustomExchange32 7 5 1 16 20 \"100100000\" \"01020000\" 1024",
                                                       "NurApiReadTag32 7 5 1 1 0 2", "NurApiSetExtCarrier 7 0"}));
    // A failed read still switches the carrier off.
    fake.Reset();
    fake.SetResult("NurApiReadTag32", 9);
    // The read's 9 maps to -903, and the error text names it.
    EXPECT_EQ(Reader().ReadTag(1, 0, 2, data, Text(), {}, custom), -903);
    EXPECT_EQ(Reader().LastErrorText(), Text(u"NUR error 9"));
    EXPECT_EQ(fake.Calls().back(), "NurApiSetExtCarrier 7 0");
    // A failed exchange reads nothing.
    fake.Reset();
    fake.SetResult("NurApiCustomExchange32", 4);
    // A failed exchange gives -915 and skips the read.
    EXPECT_EQ(Reader().ReadTag(1, 0, 2, data, Text(), {}, custom), -915);
    EXPECT_TRUE(CallsNamed("NurApiReadTag32").empty());
    EXPECT_EQ(fake.Calls().back(), "NurApiSetExtCarrier 7 0");
}

TEST_F(NurReaderTest, AnInventoryReadAppendsTheDataToEachEpc) {
    OnPage([&] {
        Open();
        AddTag("E2001111", -60, "AABB");
        AddTag("E2002222", -62, "CCDD");
        // The separator <13><10> decodes to CR LF. Each EPC is followed by its data, AABB and
        // CCDD, and the RSSI list in VAR(3) uses the same separator.
        ActionOutcome outcome = Run(514, Params({"VAR(1)", "VAR(2)", Quoted("<13><10>"), "1", "0", "1", "0", "", "",
                                                "", "", "11", "4", "8", "VAR(3)"}));
        EXPECT_EQ(outcome.code, 0) << outcome.message;
        EXPECT_EQ(Var(1), "E2001111AABB\r\nE2002222CCDD");
        EXPECT_EQ(Var(2), "2");
        EXPECT_EQ(Var(3), "-60\r\n-62");
        EXPECT_EQ(CallsNamed("NurApiInventoryRead"),
                  (std::vector<std::string>{"NurApiInventoryRead 7 1 0 1 2 4", "NurApiInventoryReadCtl 7 0"}));
        // Both tags come back from a single fetch call.
        EXPECT_EQ(CallsNamed("NurApiFetchTags"), std::vector<std::string>{"NurApiFetchTags 7 1"});
    });
}

TEST_F(NurReaderTest, StreamedTagsReachThePageInOrderAndAStoppedStreamStartsAgain) {
    OnPage([&] {
        Open();
        // Action 515 with 1 starts the stream; the 2 and 1 given here reappear later as the
        // restart call's arguments.
        ASSERT_EQ(Run(515, Params({"1", "VAR(1)", "2", "1", "0", "0", "0", "", "0", "0", "", "0", "0", "VAR(2)"})).code,
                  0);
        EXPECT_TRUE(Reader().Streaming());
        AddTag("A1", -40);
        AddTag("B2", -41);
        AddTag("C3", -42);
        // The notification's first word matches the number of tags added, 3, and the page gets one
        // event per tag in the order they were added.
        Notify(NUR_NOTIFICATION_INVENTORYSTREAM, 3, 0);
        ASSERT_TRUE(PumpUntil([&] { return trace.size() == 3; }));
        EXPECT_EQ(trace, (std::vector<std::string>{"tag A1 -40", "tag B2 -41", "tag C3 -42"}));
        EXPECT_EQ(Reader().DeliveredCount(), 3);

        // The library stopped the stream: the tags are delivered, then it starts again.
        fake.Reset();
        AddTag("D4", -43);
        // A second word of 1 marks the stream as stopped by the library: the tag is delivered, and
        // the stream is started again with the earlier settings.
        Notify(NUR_NOTIFICATION_INVENTORYSTREAM, 1, 1);
        ASSERT_TRUE(PumpUntil([&] { return trace.size() == 4; }));
        EXPECT_EQ(trace.back(), "tag D4 -43");
        EXPECT_EQ(CallsNamed("NurApiStartInventoryStream"), std::vector<std::string>{"NurApiStartInventoryStream 7 0 2 1"});

        // A tag operation while streaming is refused and leaves the stream running.
        EXPECT_EQ(Run(520, "").code, -915);
        EXPECT_TRUE(Reader().Streaming());

        // After a stop, a late notification still delivers but restarts nothing.
        EXPECT_EQ(Run(515, Params({"2"})).code, 0);
        fake.Reset();
        AddTag("E5", -44);
        Notify(NUR_NOTIFICATION_INVENTORYSTREAM, 1, 1);
        ASSERT_TRUE(PumpUntil([&] { return trace.size() == 5; }));
        EXPECT_TRUE(CallsNamed("NurApiStartInventoryStream").empty());
        EXPECT_EQ(Reader().DeliveredCount(), 5);

        // A hop is kept from the library's thread and read back with a read.
        Notify(NUR_NOTIFICATION_HOPEVENT, 0, 866900);
        EXPECT_EQ(Run(516, Params({"1", "0", "2", "VAR(4)", "0", "", "0", "0", "", "0", "0", "0", "", "0", "VAR(5)"}))
                      .code,
                  0);
        EXPECT_EQ(Var(5), "866900");
    });
}

TEST_F(NurReaderTest, WithoutACurrentFormStreamedTagsAreConsumedWithoutEvents) {
    Open();
    // Started without a page: OnNotification, called on the test's own thread, consumes and counts
    // both tags but raises no event and writes no variable.
    ASSERT_EQ(Reader().StartInventoryStream({Text(u"VAR(1)"), {}, {}, {}}, {}), 0);
    AddTag("A1", -40);
    AddTag("B2", -41);
    const std::uint32_t words[2] = {2, 0};
    Reader().OnNotification(NUR_NOTIFICATION_INVENTORYSTREAM, words, 2);
    EXPECT_EQ(Reader().DeliveredCount(), 2);
    EXPECT_TRUE(trace.empty());
    EXPECT_EQ(Var(1), "");
    // A notification queued before the reader closed is dropped.
    Notify(NUR_NOTIFICATION_INVENTORYSTREAM, 1, 0);
    EXPECT_EQ(Reader().Close(), 0);
    ui::PumpUntilIdle();
    EXPECT_EQ(Reader().DeliveredCount(), 2);
}

TEST_F(NurReaderTest, TheSetupActionsCountTheAntennaFromOne) {
    OnPage([&] {
        Open();
        // Only the sixth parameter, the antenna, is given; the others stay empty.
        EXPECT_EQ(Run(522, Params({"", "", "", "", "", "2"})).code, 0);
        EXPECT_EQ(CallsNamed("NurApiSetModuleSetup"), std::vector<std::string>{"NurApiSetModuleSetup 7 2048 \"11=1\" 120"});
        EXPECT_EQ(Run(521, Params({"", "", "", "", "", "VAR(1)"})).code, 0);
        EXPECT_EQ(Var(1), "1");
        fake.Reset();
        // With no parameters at all, the setup call carries 0 and an empty text.
        EXPECT_EQ(Run(522, "").code, 0);
        EXPECT_EQ(fake.Calls(), std::vector<std::string>{"NurApiSetModuleSetup 7 0 \"\" 120"});
        // The write with decoded codes: A, code 66, C.
        fake.Reset();
        // A<66>C decodes to the bytes 41, 42 and 43, three bytes sent as hex.
        EXPECT_EQ(Run(517, Params({"3", "0", Quoted("A<66>C"), "1"})).code, 0);
        EXPECT_EQ(fake.Calls(), std::vector<std::string>{"NurApiWriteTag32 7 0 0 3 0 3 \"414243\""});
        EXPECT_EQ(Run(513, Params({"VAR(2)"})).code, 0);
        EXPECT_EQ(Var(2), "1");
        // 512 unloads the library, so the reader reports not loaded.
        EXPECT_EQ(Run(512, "").code, 0);
        EXPECT_FALSE(Reader().Loaded());
    });
}

// Every number a project gives the NUR actions, at the extremes: none
// crashes, and a byte count beyond what a tag holds is refused before a
// buffer is sized from it.
TEST_F(NurReaderTest, ExtremeNumbersAreServedOrRefused) {
    // The reader is opened and a tag with data is added before the page runs, so reads and
    // inventories find something.
    Open();
    AddTag("A1", -40, "ABCD");
    OnPage([&] {
        const std::vector<std::string> inventory = {"VAR(1)", "VAR(2)", "", "0", "0", "0", "1", "1", Quoted("A1"),
                                                    "32", "8", "1", "0", "4", "VAR(3)", "VAR(4)", "VAR(5)"};
        const std::vector<std::string> read = {"1", "0", "2", "VAR(4)", "0", "", "1", "1", Quoted("A1"), "32", "8",
                                               "1", Quoted("AB"), "8", "VAR(5)"};
        const std::vector<std::string> write = {"1", "0", Quoted("AB"), "0", "", "1", "1", Quoted("A1"), "32", "8"};
        std::vector<test::ExtremeRow> rows;
        // Each row drives one parameter position to its extremes; the byte-count row adds
        // kMaxTagDataBytes to its entry.
        for (std::size_t at : {3u, 4u, 5u, 7u, 9u, 10u, 11u, 12u, 13u}) rows.push_back({"514", 514, inventory, at});
        for (std::size_t at : {0u, 1u, 7u, 9u, 10u, 13u}) rows.push_back({"516", 516, read, at});
        rows.push_back({"516 byte count", 516, read, 2, kMaxTagDataBytes, true});
        for (std::size_t at : {0u, 1u, 6u, 8u, 9u}) rows.push_back({"517", 517, write, at});
        for (std::size_t at : {1u, 2u}) rows.push_back({"519", 519, {"", "1", "1", "0"}, at});
        for (std::size_t at = 0; at < 6; ++at) rows.push_back({"522", 522, {"1", "1", "1", "1", "1", "1"}, at});
        RunExtremes(rows);
        for (std::size_t at : {0u, 2u}) {
            RunExtremes({{"511", 511, {"0", Quoted(""), "0"}, at}});
        }
    });
}

}  // namespace
}  // namespace wc
