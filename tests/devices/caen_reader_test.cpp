// The CAEN reader over its fake library and a manager device file: the COM
// port the manager tells, choosing a tag by a filtered inventory, the lock
// payloads, the result texts, passwords and the property ids of the actions.
#include <gtest/gtest.h>

#include <fstream>

#include "devices/rfid_page_fixture.h"
#include "platform/device_fs.h"

namespace wc {
namespace {

using test::ActionOutcome;
using test::Params;
using test::Quoted;

// Fixture over the page fixture that loads the fake CAEN library and starts every test with a
// manager file whose only line is ComPort=3.
class CaenReaderTest : public test::RfidPageTest {
protected:
    // Because the manager names port 3, Connect(0, ...) opens "COM3", as the first test checks;
    // tests that need the port or the file missing rewrite or delete it.
    CaenReaderTest() { WriteManager("ComPort=3\n"); }
    CaenRfidReader& Reader() { return Rfid().CaenReader; }
    // Replaces the whole manager with the given text, at the host path that the device name RFD1:
    // maps to.
    static void WriteManager(const std::string& text) { std::ofstream(ToHostPath(Text(u"RFD1:"))) << text; }
    // Reads the manager back whole, so tests can check the Connection line that the reader appends
    // on connect and disconnect.
    static std::string Manager() {
        std::ifstream in(ToHostPath(Text(u"RFD1:")));
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    // Sets the tags the fake's inventory reports as a comma-separated id list sharing one type, 3
    // unless given; the kill action has no interface for type 7.
    void SetField(const char* ids, int type = 3) {
        control.Get<void (*)(const char*, int)>("FakeCaenSetField")(ids, type);
    }
    // Passes the length with the bytes, so the data needs no terminator and any byte value reaches
    // the fake.
    void SetReadData(const std::string& bytes) {
        control.Get<void (*)(const char*, int)>("FakeCaenSetReadData")(bytes.data(), static_cast<int>(bytes.size()));
    }

    // Declared before control because control is built from it, and members are constructed in
    // declaration order.
    test::FakeVendorLibrary fake{FAKE_CAENRFID};
    test::RfidFakeControl control{fake};
};

// Known codes read as number, colon and words; unknown ones, negative (-101) or positive (5), fall
// back to the undocumented text.
TEST(CaenResultTextTest, CodesReadAsTheirNumberAndWords) {
    struct Case {
        int code;
        const char* text;
    };
    const Case cases[] = {{-8, "-8:Communication timeout!"},      {0, "0:Operation completed successfully!"},
                          {209, "209:Locked!"},                    {-101, "-101:Undocumented error description!"},
                          {5, "5:Undocumented error description!"}};
    for (const Case& c : cases) EXPECT_EQ(CaenRfidResultText(c.code).ToUtf8(), c.text);
}

// Leading spaces are skipped and trailing junk is ignored; no digits give 0, "-1" wraps to
// 0xFFFFFFFF, a value past 32 bits is held at 0xFFFFFFFF, and a plus sign is accepted.
TEST(RfidPasswordTest, PasswordsReadAsUnsigned32BitNumbers) {
    struct Case {
        const char16_t* text;
        std::uint32_t number;
    };
    const Case cases[] = {{u"", 0},          {u"abc", 0},         {u"  42x", 42},     {u"-1", 0xFFFFFFFFu},
                          {u"4294967295", 0xFFFFFFFFu}, {u"99999999999", 0xFFFFFFFFu}, {u"+7", 7}};
    for (const Case& c : cases) EXPECT_EQ(PasswordNumber(Text(c.text)), c.number) << Text(c.text).ToUtf8();
    // A tag id of an odd length gives its whole pairs.
    EXPECT_EQ(TagIdBytes(Text(u"A1B")), (std::vector<std::uint8_t>{0xA1}));
}

// Area 0 with lock 2 gives 0x20080 | 0x80200, which joins 0x20080 with the bits that area -1 gives
// for lock 2; a lock and permalock of 3, or area 4, set no bits at all.
TEST(CaenLockPayloadTest, EachAreaSetsItsMaskAndActionBits) {
    struct Case {
        int area, lock, permalock;
        std::uint32_t payload;
    };
    const Case cases[] = {
        {-2, 1, 0, 0x20000}, {-2, 2, 2, 0x20080 | 0x10040}, {-1, 2, 0, 0x80200}, {0, 2, 0, 0x20080 | 0x80200},
        {1, 1, 1, 0x08000 | 0x04000}, {2, 2, 0, 0x02008}, {3, 0, 2, 0x00401}, {3, 3, 3, 0}, {4, 2, 2, 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(CaenRfidReader::LockPayload(c.area, c.lock, c.permalock), c.payload) << c.area << " " << c.lock;
    }
}

// The second Connect ends handle 5 before its own Init, and port kind 2 sends an empty port name
// instead of the manager's port.
TEST_F(CaenReaderTest, TheManagerTellsTheComPortAndASecondConnectClosesTheFirst) {
    ASSERT_TRUE(Reader().Connect(0, Text()).IsEmpty());
    EXPECT_TRUE(Reader().IsConnected());
    EXPECT_EQ(Manager(), "ComPort=3\nConnection=1\n");
    ASSERT_TRUE(Reader().Connect(2, Text()).IsEmpty());
    EXPECT_EQ(fake.Calls(), (std::vector<std::string>{"CAENRFID_Init 0 \"COM3\"", "CAENRFID_End 5",
                                                       "CAENRFID_Init 2 \"\""}));
    EXPECT_TRUE(Reader().Disconnect().IsEmpty());
    EXPECT_EQ(Manager(), "ComPort=3\nConnection=0\n");

    // Without a ComPort line the connect fails with the port message, and without the manager file
    // with the connecting message; both are checked as prefixes because more text follows the CR
    // LF.
    WriteManager("Connection=0\n");
    Text noPort = Reader().Connect(1, Text());
    EXPECT_TRUE(noPort.ToUtf8().rfind("Error retrieving RFID COM port number!\r\n", 0) == 0) << noPort.ToUtf8();
    std::filesystem::remove(ToHostPath(Text(u"RFD1:")));
    Text noManager = Reader().Connect(0, Text());
    EXPECT_TRUE(noManager.ToUtf8().rfind("Error connecting to RFID manager!\r\n", 0) == 0) << noManager.ToUtf8();
    EXPECT_FALSE(Reader().IsConnected());
}

TEST_F(CaenReaderTest, ATagMissingFromTheLastInventoryIsLookedForByAFilteredOne) {
    OnPage([&] {
        // Action 452 opens with port kind 0, so the port comes from the manager.
        ASSERT_EQ(Run(452, Params({"0", "0", Quoted("")})).code, 0);
        SetField("A1B2,C3D4,E5F6");
        // Action 454 puts the ids in VAR(1), each tag's type in VAR(2) and the count in VAR(3),
        // with entries joined by carriage returns.
        ActionOutcome listed = Run(454, Params({"VAR(1)", "VAR(2)", "VAR(3)", Quoted("")}));
        EXPECT_EQ(listed.code, 0);
        EXPECT_EQ(Var(1), "A1B2\rC3D4\rE5F6");
        EXPECT_EQ(Var(2), "3\r3\r3");
        EXPECT_EQ(Var(3), "3");
        // The next read returns two bytes: a carriage return, then 'Z'.
        SetReadData(std::string("\x0dZ", 2));
        fake.Reset();
        // In the last inventory: read at once; the format flag writes code 13.
        EXPECT_EQ(Run(455, Params({"3", Quoted("c3d4"), "0", "2", "VAR(4)", "1"})).code, 0);
        EXPECT_EQ(Var(4), "<13>Z");
        // The lower-case "c3d4" matched the inventory, and the read sends the id as listed,
        // "C3D4", at bank 3, address 0, length 2.
        EXPECT_EQ(fake.Calls(), std::vector<std::string>{"CAENRFID_Read_C1G2 5 \"C3D4\" 3 0 2"});
        // Missing: a filtered inventory on its id, 96 bits cut to its bytes.
        fake.Reset();
        // "0102" is two bytes, so the filtered inventory asks for 16 bits from position 0; with no
        // match the action reports id 1.1608 and sends no read.
        ActionOutcome missing = Run(455, Params({"3", Quoted("0102"), "0", "2", "VAR(4)", "0"}));
        EXPECT_EQ(missing.message, "Tag not found!");
        EXPECT_EQ(missing.id, "1.1608");
        EXPECT_EQ(fake.Calls(), std::vector<std::string>{"CAENRFID_FilteredInventoryTag 5 \"Source_0\" \"0102\" 16 0"});
        // An empty id: the first tag of a fresh inventory.
        fake.Reset();
        // The seventh parameter carries the enciphered password, which turns the read into
        // SecureRead with 99 on the first inventoried tag.
        EXPECT_EQ(Run(455, Params({"1", Quoted(""), "0", "2", "VAR(4)", "0", Enciphered(u"99")})).code, 0);
        EXPECT_EQ(fake.Calls(), (std::vector<std::string>{"CAENRFID_InventoryTag 5 \"Source_0\"",
                                                           "CAENRFID_SecureRead_C1G2 5 \"A1B2\" 1 0 2 99"}));
        // A type without an interface.
        SetField("0A0B", 7);
        // The kill action names the tag's type in its refusal.
        EXPECT_EQ(Run(461, Params({Quoted("0A0B")})).message, "Interface for killing tags of type 7 not available");
        // A library failure reads as its code and words.
        SetField("A1B2");
        // An inventory result of -8 gives code -903, with the library's text after the action's
        // message and CR LF.
        fake.SetResult("CAENRFID_InventoryTag", -8);
        ActionOutcome timedOut = Run(454, Params({"VAR(1)"}));
        EXPECT_EQ(timedOut.message, "Error reading tags\r\n-8:Communication timeout!");
        EXPECT_EQ(timedOut.code, -903);
    });
}

TEST_F(CaenReaderTest, PasswordsAreWrittenMostSignificantByteFirstAndPropertiesByTheirIds) {
    OnPage([&] {
        ASSERT_EQ(Run(452, Params({"0", "0", Quoted("")})).code, 0);
        SetField("A1B2");
        fake.Reset();
        // Action 459 with password 16909060, which is 0x01020304, writes 4 bytes at bank 0,
        // address 0, most significant byte first as "01020304".
        EXPECT_EQ(Run(459, Params({Quoted("A1B2"), "", "", Enciphered(u"16909060")})).code, 0);
        // Not in the last inventory (a connect starts without one).
        EXPECT_EQ(fake.Calls(),
                  (std::vector<std::string>{"CAENRFID_FilteredInventoryTag 5 \"Source_0\" \"A1B2\" 16 0",
                                            "CAENRFID_Write_C1G2 5 \"A1B2\" 0 0 4 \"01020304\""}));
        fake.Reset();
        // Area 0, lock 2, permalock 0 gives LockPayload 0x20080 | 0x80200, which is 656000 in
        // decimal.
        EXPECT_EQ(Run(460, Params({Quoted("A1B2"), "", "0", "2", "0"})).code, 0);
        EXPECT_EQ(fake.Calls(), std::vector<std::string>{"CAENRFID_Lock_C1G2 5 \"A1B2\" 656000"});

        // Action 458 sets a property by its id, and action 457 reads it back into a variable.
        EXPECT_EQ(Run(458, Params({"2", "27"})).code, 0);
        EXPECT_EQ(Run(457, Params({"2", "VAR(1)"})).code, 0);
        EXPECT_EQ(Var(1), "27");
        // Property 1 set to -1 reads back as 65535, so it keeps 16 bits as an unsigned value.
        EXPECT_EQ(Run(458, Params({"1", "-1"})).code, 0);
        EXPECT_EQ(Run(457, Params({"1", "VAR(1)"})).code, 0);
        EXPECT_EQ(Var(1), "65535");
        // Property id 5 is refused with -905 and id 1.1616; the message text is checked exactly as
        // the action spells it.
        ActionOutcome invalid = Run(457, Params({"5", "VAR(1)"}));
        EXPECT_EQ(invalid.code, -905);
        EXPECT_EQ(invalid.message, "Invalid property ID specifyed");
        EXPECT_EQ(invalid.id, "1.1616");
        // Property 4 is set through SetQ_C1G2, so a result of 183 from that call reports the Q
        // message with its code text.
        fake.SetResult("CAENRFID_SetQ_C1G2", 183);
        ActionOutcome refused = Run(458, Params({"4", "3"}));
        EXPECT_EQ(refused.message, "Error setting C1G2 Q value\r\n183:Power out of range!");
        EXPECT_EQ(refused.id, "1.1620");
        // Action 453 disconnects, leaving the reader closed.
        EXPECT_EQ(Run(453, "").code, 0);
        EXPECT_FALSE(Reader().IsConnected());
    });
}

// Loads only the fake that lacks FilteredInventoryTag, so it is the library that the reader binds.
class CaenPartialLibraryTest : public test::RfidPageTest {
protected:
    test::FakeVendorLibrary partial{FAKE_CAENRFID_NO_FILTER};
};

TEST_F(CaenPartialLibraryTest, OpeningNamesTheMissingEntryPoint) {
    OnPage([&] {
        // The open binds every entry point, so the missing one fails action 452 with -910 and is
        // named in the message.
        ActionOutcome outcome = Run(452, Params({"0", "0", Quoted("COM1")}));
        EXPECT_EQ(outcome.code, -910);
        EXPECT_EQ(outcome.message, "Error loading CAENRFID_FilteredInventoryTag from CaenRfidLib.dll!");
        EXPECT_EQ(outcome.id, "1.1603");
    });
}

// Every length, count, address and port kind a project gives the CAEN
// actions, at the extremes: none crashes, and a length beyond what a tag
// holds is refused before a buffer is sized from it.
TEST_F(CaenReaderTest, ExtremeNumbersAreServedOrRefused) {
    OnPage([&] {
        ASSERT_EQ(Run(452, Params({"0", "0", Quoted("")})).code, 0);
        SetField("A1B2");
        const std::string id = Quoted("A1B2");
        // Each row gives a label, the action, its parameters and the index of the parameter pushed
        // to extremes; the length row also gives kMaxTagDataBytes as the bound past which the
        // action must refuse.
        const std::vector<test::ExtremeRow> rows = {
            {"454 mask position", 454, {"VAR(1)", "VAR(2)", "VAR(3)", Quoted(""), "1", Quoted("E200"), "0", "16"}, 6},
            {"454 mask bits", 454, {"VAR(1)", "VAR(2)", "VAR(3)", Quoted(""), "1", Quoted("E200"), "0", "16"}, 7},
            {"455 bank", 455, {"3", id, "0", "2", "VAR(4)", "0"}, 0},
            {"455 address", 455, {"3", id, "0", "2", "VAR(4)", "0"}, 2},
            {"455 length", 455, {"3", id, "0", "2", "VAR(4)", "0"}, 3, kMaxTagDataBytes, true},
            {"456 address", 456, {"3", id, "0", Quoted("AB"), "0"}, 2},
            {"457 property", 457, {"1", "VAR(5)"}, 0},
            {"458 value", 458, {"2", "0"}, 1},
            {"460 area", 460, {id, "", "1", "2", "0"}, 2},
            {"460 actions", 460, {id, "", "1", "2", "0"}, 3},
        };
        RunExtremes(rows);
        // The open row varies the port kind, parameter index 1.
        const std::vector<test::ExtremeRow> opens = {{"452 port kind", 452, {"0", "0", Quoted("")}, 1}};
        RunExtremes(opens);
    });
}

}  // namespace
}  // namespace wc
