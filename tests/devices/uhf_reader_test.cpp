// The UHF reader actions over the fake RFID18K6C and SkyeDll libraries: the
// library the open chooses, inventories (whole ids once; the type filter),
// tag reads and writes with their addresses, the access password and the
// SkyeDll settings, and the library released when an entry point is
// missing.
#include <gtest/gtest.h>

#include <limits>

#include "devices/rfid_page_fixture.h"

namespace wc {
namespace {

using test::ActionOutcome;
using test::Params;
using test::Quoted;

// Fixture for UHF reader actions 321 to 328, run against fake RFID18K6C and SkyeDll libraries.
// Each fake has a control handle that reaches its extra entry points, such as the one that sets
// the tags in the field. Open runs action 321 with port 5, baud argument 7, a tag format, a type
// filter and the reader kind. Kind 2 uses RFID18K6C, and the other kinds tested use SkyeDll. The
// tests then run actions on the page and check the recorded library calls, the variables, the
// codes and the error ids.
class UhfReaderTest : public test::RfidPageTest {
protected:
    UhfReaderTest() { RegisterUhfReaderActions(); }

    // Opens the reader of that kind (2: RFID18K6C) in that tag format.
    void Open(int kind, int format, int filter = 0) {
        ActionOutcome opened =
            Run(321, Params({"5", "7", std::to_string(format), std::to_string(filter), std::to_string(kind)}));
        // ASSERT_EQ returns only from Open. A failed open is recorded, but the caller's remaining
        // steps still run.
        ASSERT_EQ(opened.code, 0) << opened.message;
    }

    test::FakeVendorLibrary rfid18k6c{FAKE_RFID18K6C};
    test::FakeVendorLibrary skye{FAKE_SKYE};
    // The control handles look up the fakes' own setter functions, such as FakeSkyeSetAnswer, by
    // name inside the loaded libraries.
    test::RfidFakeControl rfid18k6cControl{rfid18k6c};
    test::RfidFakeControl skyeControl{skye};
};

TEST_F(UhfReaderTest, TheOpenChoosesTheLibraryAndTheOthersNeedIt) {
    // Before any open, each of the other actions fails with the same code and message but carries
    // its own error id.
    const std::pair<int, const char*> closed[] = {{322, "1.1128"}, {323, "1.1130"}, {324, "1.1134"}, {325, "1.1139"},
                                                  {326, "1.1146"}, {327, "1.1149"}, {328, "1.1161"}};
    OnPage([&] {
        for (auto [number, id] : closed) {
            ActionOutcome outcome = Run(number, "");
            EXPECT_EQ(outcome.code, -912) << number;
            EXPECT_EQ(outcome.message, "Reader not initialized!");
            EXPECT_EQ(outcome.id, id) << number;
        }
        // Kinds 0, 3 and -5 all open through SkyeDll. Baud arguments 12 and 0 give 57600 and 13
        // gives 115200. Each open is closed with 322 before the next one.
        for (auto [kind, baud, rate] : {std::tuple{0, "12", "57600"}, std::tuple{3, "13", "115200"},
                                        std::tuple{-5, "0", "57600"}}) {
            skye.Reset();
            EXPECT_EQ(Run(321, Params({"5", baud, "2", "0", std::to_string(kind)})).code, 0);
            EXPECT_EQ(skye.Calls(), std::vector<std::string>{std::string("OpenPort 5 ") + rate});
            EXPECT_EQ(Run(322, "").code, 0);
        }
        // RFID18K6C: a failed configuration keeps the library loaded.
        rfid18k6c.SetResult("RFIDSetOperationMode", 4);
        ActionOutcome refused = Run(321, Params({"5", "7", "2", "0", "2"}));
        EXPECT_EQ(refused.code, -910);
        EXPECT_EQ(refused.message, "Error configuring reader!");
        EXPECT_EQ(refused.id, "1.1808");
        // The call list stops at RFIDSetOperationMode with no close after it, so the library stays
        // loaded and 323 below still succeeds.
        EXPECT_EQ(rfid18k6c.Calls(), (std::vector<std::string>{"RFIDCreate ptr", "RFIDOpen 0", "RFIDSetOperationMode 1"}));
        EXPECT_EQ(Run(323, Params({"VAR(1)", "VAR(2)", "VAR(3)"})).code, 0);
        // A SkyeDll setting on this library: missing, and the library goes.
        ActionOutcome missing = Run(327, Params({"1", "VAR(1)"}));
        EXPECT_EQ(missing.code, -804);
        EXPECT_EQ(missing.message.rfind("Error loading GetPowerLevel function from SkyeDll.dll!\r\n", 0), 0u);
        EXPECT_EQ(missing.id, "1.1150");
        // Once the missing SkyeDll entry point releases the library, the reader counts as not
        // initialized again.
        EXPECT_EQ(Run(323, "").code, -912);
    });
}

TEST_F(UhfReaderTest, TheRfid18k6cInventoryListsEveryWholeIdOnce) {
    OnPage([&] {
        Open(2, 0);
        struct Case {
            const char* name;
            const char* tags;
            const char* list;
            const char* count;
        };
        // The expected id for the tag whose length exceeds the record: 648 hex digits, or 324
        // bytes.
        const std::string longId(2 * 324, '1');
        const Case cases[] = {
            {"seen by two antennas", "3000ABCD,3000AB|3000AB,#3", "3000ABCD;3000AB", "2"},
            {"length beyond the record", "#400", longId.c_str(), "1"},
            {"nothing", "", "", "0"},
        };
        for (const Case& c : cases) {
            rfid18k6cControl.Get<void (*)(const char*)>("FakeRfid18k6cSetTags")(c.tags);
            // Variable 2 is preset so the check below can show that this inventory leaves the type
            // list untouched.
            SetVar(2, u"types");
            // The fourth parameter separates the ids. A tag reported twice, as by two antennas, is
            // listed only once.
            EXPECT_EQ(Run(323, Params({"VAR(1)", "VAR(2)", "VAR(3)", Quoted(";")})).code, 0) << c.name;
            EXPECT_EQ(Var(1), c.list) << c.name;
            EXPECT_EQ(Var(2), "types") << c.name;
            EXPECT_EQ(Var(3), c.count) << c.name;
        }
        // This switch in the fake makes the inventory call fail, which gives -903 with its own id.
        rfid18k6c.SetResult("fake.inventoryFailure", 1);
        ActionOutcome failed = Run(323, Params({"VAR(1)"}));
        EXPECT_EQ(failed.code, -903);
        EXPECT_EQ(failed.id, "1.1780");
    });
}

TEST_F(UhfReaderTest, Rfid18k6cReadsAndWritesSelectTheTagAndUseThePassword) {
    OnPage([&] {
        Open(2, 0);
        // The access password is set first. The later calls carry it as 825373492, which is
        // 0x31323334.
        EXPECT_EQ(Run(326, Params({Enciphered(u"\"1234\""), "0"})).code, 0);
        // Reset clears the recorded calls, so the list checked below starts with the read by id.
        rfid18k6c.Reset();
        EXPECT_EQ(Run(324, Params({"0", "10", Quoted("3000AB"), "4", "2", "VAR(1)", "0"})).code, 0);
        EXPECT_EQ(Var(1), "ABCD");
        // The data's bytes written, counted against its characters.
        EXPECT_EQ(Run(325, Params({"0", "11", Quoted(""), "4", Quoted("A<13>"), "1"})).code, 0);
        // The write above sent "A<13>" as 410D, which is 0x41 and 0x0D. Next, the fake returns 4
        // from RFIDTagBlockWrite, and the write fails with -904.
        rfid18k6c.SetResult("RFIDTagBlockWrite", 4);
        ActionOutcome shortWrite = Run(325, Params({"0", "1", Quoted(""), "4", Quoted("AB"), "0"}));
        EXPECT_EQ(shortWrite.code, -904);
        EXPECT_EQ(shortWrite.id, "1.1790");
        // "1234" in hex becomes "31323334".
        EXPECT_EQ(rfid18k6c.Calls(), (std::vector<std::string>{
                                         "RFIDSelectEPC \"3000AB\"", "RFIDTagReadFile 2 8 4 825373492", "RFIDDeselectEPC",
                                         "RFIDTagBlockWrite 3 825373492 4 4 \"410D\"",
                                         "RFIDTagBlockWrite 1 825373492 4 4 \"4142\""}));
        rfid18k6c.SetResult("RFIDSelectEPC", 2);
        // A failed selection stops the read with its own message and id.
        ActionOutcome notSelected = Run(324, Params({"0", "1", Quoted("3000AB"), "0", "1", "VAR(1)", "0"}));
        EXPECT_EQ(notSelected.message, "Error selecting tag!");
        EXPECT_EQ(notSelected.id, "1.1784");
    });
}

TEST_F(UhfReaderTest, SkyeInventoriesReadsWritesAndSettings) {
    OnPage([&] {
        Open(1, 1);
        auto setTags = skyeControl.Get<void (*)(const char*)>("FakeSkyeSetTags");
        auto setAnswer = skyeControl.Get<void (*)(const char*, int)>("FakeSkyeSetAnswer");
        setTags("414243:1,4445:2,4142:2");
        // Format 1 turns each hex id into its characters, so 414243 is listed as ABC. With an
        // empty separator, the entries are joined by carriage returns.
        EXPECT_EQ(Run(323, Params({"VAR(1)", "VAR(2)", "VAR(3)", Quoted("")})).code, 0);
        EXPECT_EQ(Var(1), "ABC\rDE\rAB");
        EXPECT_EQ(Var(2), "1\r2\r2");
        EXPECT_EQ(Var(3), "3");
        Open(1, 2, 2);   // hex ids as they are, type 2 only
        // Only the two type-2 tags remain, in the order they were reported.
        EXPECT_EQ(Run(323, Params({"VAR(1)", "VAR(2)", "VAR(3)", Quoted(",")})).code, 0);
        EXPECT_EQ(Var(1), "4445,4142");
        EXPECT_EQ(Var(2), "2,2");
        // With no tags, every list is empty and the count is 0; this is not an error.
        setTags("");
        EXPECT_EQ(Run(323, Params({"VAR(1)", "VAR(2)", "VAR(3)"})).code, 0);
        EXPECT_EQ(Var(1) + "|" + Var(2) + "|" + Var(3), "||0");

        Open(1, 1);
        skye.Reset();
        setAnswer("41420D", 0);
        // Bank 3 and start 1005 form the address "31005", just as bank 3 and start 2 form "3002"
        // below. The answer 41420D comes back as AB<13>.
        EXPECT_EQ(Run(324, Params({"0", "3", Quoted(""), "1005", "2", "VAR(1)", "1"})).code, 0);
        EXPECT_EQ(Var(1), "AB<13>");
        // Tag type 3 goes through ReadISO180006BBlock, with the start on its own and the id ABC
        // sent as 414243.
        EXPECT_EQ(Run(324, Params({"3", "3", Quoted("ABC"), "4", "2", "VAR(1)", "0"})).code, 0);
        // Three bytes: the last word keeps the byte the tag holds.
        setAnswer("11223344", 0);
        // The write first reads the two words at 3002, then writes 41424344: ABC followed by the
        // 44 kept from the answer 11223344.
        EXPECT_EQ(Run(325, Params({"0", "3", Quoted(""), "2", Quoted("ABC"), "0"})).code, 0);
        EXPECT_EQ(Run(325, Params({"0", "3", Quoted(""), "2", Quoted(""), "0"})).code, 0);   // nothing to write
        // Only the first four characters of the ten-character password are sent, as 30313233.
        EXPECT_EQ(Run(326, Params({Enciphered(u"\"0123456789\""), "0"})).code, 0);
        EXPECT_EQ(skye.Calls(),
                  (std::vector<std::string>{"ReadGen2Block \"31005\" 2", "ReadISO180006BBlock \"4\" 2 \"414243\"",
                                            "ReadGen2Block \"3002\" 2", "WriteGen2Block \"3002\" 2 \"41424344\"",
                                            "SendAccessPass \"30313233\""}));
        skye.SetResult("WriteGen2Block", -1);
        ActionOutcome unwritten = Run(325, Params({"0", "3", Quoted(""), "2", Quoted("AB"), "0"}));
        EXPECT_EQ(unwritten.code, -904);
        EXPECT_EQ(unwritten.id, "1.1145");

        setAnswer("v1\r", 27);
        skye.Reset();
        // Selectors 1 and 5 return the answer's number, 27. Selectors 0 and 6 return its text with
        // the carriage return shown as <13>. Selector 3 returns the text unchanged.
        for (auto [selector, value] : {std::pair{"1", "27"}, std::pair{"5", "27"}, std::pair{"0", "v1<13>"},
                                       std::pair{"6", "v1<13>"}, std::pair{"3", "v1\r"}}) {
            EXPECT_EQ(Run(327, Params({selector, "VAR(1)"})).code, 0) << selector;
            EXPECT_EQ(Var(1), value) << selector;
        }
        // Selector 0 reaches SetListenBeforeTalk, and selector 2 reaches SetFrequency as 1 "915"
        // 0. A failing SetPowerLevel reports its own message and id.
        EXPECT_EQ(Run(328, Params({"0", "9", "1"})).code, 0);
        EXPECT_EQ(Run(328, Params({"2", "915", "7"})).code, 0);
        skye.SetResult("SetPowerLevel", -1);
        ActionOutcome power = Run(328, Params({"1", "9", "1"}));
        EXPECT_EQ(power.message, "Error setting power level!");
        EXPECT_EQ(power.id, "1.1163");
        EXPECT_EQ(skye.Calls(), (std::vector<std::string>{"GetPowerLevel", "GetListenBeforeTalk", "GetFWVersion",
                                                           "GetLibraryVersion", "GetFrequency 2",
                                                           "SetListenBeforeTalk 9 1", "SetFrequency 1 \"915\" 0",
                                                           "SetPowerLevel 9 1"}));
    });
}

// Every number a project gives the UHF reader actions, at the extremes, on
// both libraries: none crashes or overflows; a length beyond what the call
// can hold (a tag's data, the SkyeDll answer buffer) is refused first.
TEST_F(UhfReaderTest, ExtremeNumbersAreServedOrRefused) {
    OnPage([&] {
        // Each RunExtremes entry gives a case name, the action, its parameters and the position of
        // the value pushed to the extremes. The length entries also add a bound.
        const std::vector<std::string> read = {"0", "3", Quoted("3000AB"), "4", "2", "VAR(1)", "0"};
        const std::vector<std::string> isoRead = {"3", "3", Quoted("ABC"), "4", "2", "VAR(1)", "0"};
        const std::vector<std::string> write = {"0", "3", Quoted(""), "4", Quoted("ABC"), "0"};
        Open(2, 0);
        RunExtremes({{"324 bank", 324, read, 1},
                     {"324 start", 324, read, 3, std::numeric_limits<int>::max() / 2, true},
                     {"324 length in words", 324, read, 4, kMaxTagDataBytes / 2, true},
                     {"325 bank", 325, write, 1},
                     {"325 start", 325, write, 3}});
        // Closes the RFID18K6C reader so the SkyeDll one can be opened next.
        ASSERT_EQ(Run(322, "").code, 0);
        Open(1, 1);
        auto setAnswer = skyeControl.Get<void (*)(const char*, int)>("FakeSkyeSetAnswer");
        setAnswer("4142", 0);
        RunExtremes({{"324 tag type", 324, read, 0},
                     {"324 Gen2 bank", 324, read, 1},
                     {"324 Gen2 start", 324, read, 3},
                     {"324 Gen2 words", 324, read, 4, 127, true},
                     {"324 ISO start", 324, isoRead, 3},
                     {"324 ISO bytes", 324, isoRead, 4, 255, true},
                     {"325 tag type", 325, write, 0},
                     {"325 bank", 325, write, 1},
                     {"325 start", 325, write, 3},
                     {"327 selector", 327, {"1", "VAR(2)"}, 0},
                     {"328 selector", 328, {"1", "10", "0"}, 0},
                     {"328 value", 328, {"1", "10", "0"}, 1}});
        // The open's own port, baud and filter arguments, at positions 0, 1 and 3, are tried last.
        RunExtremes({{"321 port", 321, {"5", "7", "1", "0", "1"}, 0},
                     {"321 baud", 321, {"5", "7", "1", "0", "1"}, 1},
                     {"321 filter", 321, {"5", "7", "1", "0", "1"}, 3}});
    });
}

}  // namespace
}  // namespace wc
