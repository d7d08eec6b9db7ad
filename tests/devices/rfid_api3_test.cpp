// The RFID API3 reader over its fake library: loading and connecting, the
// one-shot inventory with its pre-filter, reads and writes of whichever tag
// answers, the lock privileges, the capability tables, the continuous
// inventory delivering each tag to the page as its OnRFIDTagFound event,
// and the port thread's GPIEvent, through the actions.
#include <gtest/gtest.h>

#include "devices/rfid_page_fixture.h"

namespace wc {
namespace {

using test::ActionOutcome;
using test::Params;
using test::Quoted;

class RfidApi3Test : public test::RfidPageTest {
protected:
    // Returns the API3 reader held in the page's RFID state, so direct calls such as LockTag and
    // the actions run on the page act on the same connection.
    RfidApi3Reader& Reader() { return Rfid().Api3Reader; }
    // Stages tags for the next one-shot inventory: `ids` is a comma-separated list, and every
    // listed tag gets the same signal and antenna.
    void QueueTags(const char* ids, int rssi, int antenna) {
        control.Get<void (*)(const char*, int, int)>("FakeApi3QueueTags")(ids, rssi, antenna);
    }
    // Hands tags to a running continuous inventory, then calls the fake's FakeApi3Join before
    // returning; the test still pumps the page loop to see the events.
    void DeliverTags(const char* ids, int rssi, int antenna) {
        control.Get<void (*)(const char*, int, int)>("FakeApi3DeliverTags")(ids, rssi, antenna);
        control.Get<void (*)()>("FakeApi3Join")();
    }
    // Raises a change of one port's state in the fake, then calls FakeApi3Join; a GPIEvent follows
    // only while the port thread runs.
    void PortChange(int port, int state) {
        control.Get<void (*)(int, int)>("FakeApi3PortChange")(port, state);
        control.Get<void (*)()>("FakeApi3Join")();
    }
    // Passes the bytes with their explicit length so zero bytes inside them survive. A `successes`
    // of 0 makes the read report that no tag answered, and 1 lets it succeed.
    void SetReadData(const std::string& bytes, int successes) {
        control.Get<void (*)(const char*, int, int)>("FakeApi3SetReadData")(bytes.data(),
                                                                             static_cast<int>(bytes.size()), successes);
    }
    // A nonzero answer from the fake means an event of this type is registered; the disconnect
    // test checks type 0 this way.
    bool EventRegistered(int type) { return control.Get<int (*)(int)>("FakeApi3EventRegistered")(type) != 0; }
    // Runs action 482 with the host "reader.local" and port 5084; a code of 0 means the reader
    // connected.
    ActionOutcome Connect() { return Run(482, Params({Quoted("reader.local"), "5084"})); }
    // Exact match against each call the fake recorded since its last Reset; a call that only
    // starts with `line` does not count.
    bool Logged(const std::string& line) {
        for (const std::string& call : fake.Calls()) {
            if (call == line) return true;
        }
        return false;
    }

    // Declared before `control` because members are built in declaration order and `control`'s
    // constructor opens this library's path.
    test::FakeVendorLibrary fake{FAKE_RFIDAPI3};
    test::RfidFakeControl control{fake};
};

// A library that lacks an entry point, alone in the program folder.
class RfidApi3PartialLibraryTest : public test::RfidPageTest {
protected:
    test::FakeVendorLibrary partial{FAKE_RFIDAPI3_NO_EVENT_DATA};
};

// A library lacking RFID_GetEventData fails the connect with -910 and leaves the reader
// unconnected, yet the trigger-key client is still opened and registered.
TEST_F(RfidApi3PartialLibraryTest, ConnectNamesTheMissingEntryPointAndStillAsksForTheTriggerKey) {
    test::FakeVendorLibrary rcm{FAKE_RCMAPI};
    OnPage([&] {
        ActionOutcome outcome = Run(482, Params({Quoted("reader.local"), "5084"}));
        EXPECT_EQ(outcome.code, -910);
        EXPECT_EQ(outcome.message, "Error loading RFID_GetEventData from RFIDAPI32.dll!");
        EXPECT_EQ(outcome.id, "1.1793");
        EXPECT_FALSE(Rfid().Api3Reader.IsConnected());
        EXPECT_EQ(rcm.Calls(), (std::vector<std::string>{"RCM_Open", "RCM_RegisterTriggerMessage 65535 0 1040"}));
    });
}

// Each refusal code from RFID_ConnectW maps to its own message under -910. A later success
// connects and finishes by registering for event notification.
TEST_F(RfidApi3Test, ConnectNamesTheRefusalAndAlwaysAsksForTheTriggerKey) {
    OnPage([&] {
        test::FakeVendorLibrary& whole = fake;
        struct Case {
            int result;
            const char* message;
        };
        // The three refusals run in turn on one fixture, so a failed connect must leave nothing
        // that blocks the next attempt.
        for (const Case& c : {Case{101, "Another Connection exists"}, Case{102, "Unable to resolve IP or Host Name"},
                              Case{7, "Unable to open connection with reader"}}) {
            whole.SetResult("RFID_ConnectW", c.result);
            ActionOutcome outcome = Connect();
            EXPECT_EQ(outcome.code, -910) << c.result;
            EXPECT_EQ(outcome.message, c.message) << c.result;
            EXPECT_FALSE(Reader().IsConnected());
        }
        whole.SetResult("RFID_ConnectW", 0);
        EXPECT_EQ(Connect().code, 0);
        EXPECT_TRUE(Reader().IsConnected());
        // `rfind(..., 0) == 0` is a prefix test: the last recorded call begins with this text,
        // whatever arguments follow.
        EXPECT_TRUE(whole.Calls().back().rfind("RFID_RegisterEventNotification 1 7", 0) == 0);
    });
}

// Every connect, failed or not, asks the trigger-key client for message
// 1040 to the redirector; it registers once, and the device's trigger key
// then raises the page's ScanTriggerPressed and ScanTriggerReleased.
TEST_F(RfidApi3Test, TheConnectRegistersTheTriggerKeyWhoseChangesRaiseTheTriggerEvents) {
    // The trigger-key library is loaded before the page runs, so both connects below find it.
    test::FakeVendorLibrary rcm{FAKE_RCMAPI};
    OnPage([&] {
        fake.SetResult("RFID_ConnectW", 7);
        EXPECT_EQ(Connect().code, -910);
        fake.SetResult("RFID_ConnectW", 0);
        EXPECT_EQ(Connect().code, 0);
        // Two connects, one of them failed, still produce a single open and a single registration.
        EXPECT_EQ(rcm.Calls(), (std::vector<std::string>{"RCM_Open", "RCM_RegisterTriggerMessage 65535 0 1040"}));
        // ASSERT because the waits below would only time out if the fake could not fire the
        // trigger; (1, 0) is the press and (0, 1) the release.
        ASSERT_TRUE(rcm.Fire("trigger", 1, 0));
        EXPECT_TRUE(PumpUntil([&] { return trace == std::vector<std::string>{"pressed"}; }));
        ASSERT_TRUE(rcm.Fire("trigger", 0, 1));
        EXPECT_TRUE(PumpUntil([&] { return trace == std::vector<std::string>{"pressed", "released"}; }));
    });
}

// The one-shot inventory returns the staged tags and their signals and antennas, and it builds its
// pre-filter from the pattern.
TEST_F(RfidApi3Test, AnInventoryCutsItsFilterToThePatternAndListsTagsWithTheirSignalsAndAntennas) {
    OnPage([&] {
        ASSERT_EQ(Connect().code, 0);
        QueueTags("A1B2,C3D4", -40, 2);
        // Clears the log of the connect's calls; the tags queued just before are still returned by
        // the inventory.
        fake.Reset();
        // The pieces are the ids reference, count reference, separator, filter flag, pattern,
        // offset, length, signals reference and antennas reference. The separator "<59>" shows up
        // as ';' between the ids.
        ActionOutcome outcome =
            Run(484, Params({"VAR(1)", "VAR(2)", Quoted("<59>"), "1", Quoted("E20034"), "0", "100", "VAR(3)", "VAR(4)"}));
        EXPECT_EQ(outcome.code, 0) << outcome.message;
        EXPECT_EQ(Var(1), "A1B2;C3D4");
        EXPECT_EQ(Var(2), "2");
        EXPECT_EQ(Var(3), "-40;-40");
        EXPECT_EQ(Var(4), "2;2");
        // 100 bits asked of a 3-byte pattern: 24 bits, from the first EPC bit.
        EXPECT_TRUE(Logged("RFID_AddPreFilter 1 0 1 \"E20034\" 24 32 2 2"));
        // The pre-filter is deleted again after the inventory.
        EXPECT_TRUE(Logged("RFID_DeletePreFilter 1 0 9"));

        // Without the filter flag the filter pieces are ignored; an empty
        // separator is a carriage return.
        QueueTags("A1B2,C3D4", -40, 2);
        fake.Reset();
        // A filter flag of 2 does not apply the pattern, even with the pattern and length given.
        EXPECT_EQ(Run(484, Params({"VAR(1)", "VAR(2)", Quoted(""), "2", Quoted("E20034"), "0", "100"})).code, 0);
        EXPECT_EQ(Var(1), "A1B2\rC3D4");
        EXPECT_FALSE(Logged("RFID_AddPreFilter 1 0 1 \"E20034\" 24 32 2 2"));
    });
}

// A read or write with an empty tag id acts on whichever tag answers. When none answers, each
// action reports "No tag found!" at its own id.
TEST_F(RfidApi3Test, AReadWithoutTagIdTakesWhicheverTagAnsweredOrFindsNone) {
    OnPage([&] {
        ASSERT_EQ(Connect().code, 0);
        // The password is passed enciphered, as the project stores it. The logged RFID_Read shows
        // the plain "1234", so the action deciphers it before calling.
        std::string password = Enciphered(u"1234");
        // Built with a length of 3 because the literal's leading zero byte would otherwise end the
        // string.
        SetReadData(std::string("\0A<", 3), 0);
        ActionOutcome none = Run(485, Params({"1", Quoted(""), "2", "3", "VAR(5)", "1", password}));
        EXPECT_EQ(none.code, -903);
        EXPECT_EQ(none.message, "No tag found!");
        EXPECT_EQ(none.id, "1.1798");
        EXPECT_TRUE(Logged("RFID_Read 1 \"\" 0 1 2 3 1234"));

        SetReadData(std::string("\0A<", 3), 1);
        // With the encode flag set, the zero byte comes back as "<0>" and '<' as "<60>", while 'A'
        // stays a plain character.
        EXPECT_EQ(Run(485, Params({"10", Quoted(""), "2", "3", "VAR(5)", "1", password})).code, 0);
        EXPECT_EQ(Var(5), "<0>A<60>");
        // Without the encode flag a zero byte stays a character of code 0.
        EXPECT_EQ(Run(485, Params({"7", Quoted("E2"), "0", "3", "VAR(6)", "0"})).code, 0);
        // Compared as Text with an explicit length so the character of code 0 is part of the
        // expected value.
        EXPECT_EQ(app.ProjectVariables.Get(6), Text(std::u16string(u"\0A<", 3)));
        EXPECT_TRUE(Logged("RFID_Read 1 \"E2\" 1 3 0 3 0"));

        // With no read data and no successes, the write also finds no tag.
        SetReadData("", 0);
        // With the encode flag set, "A<66>" becomes the bytes 0x41 and 0x42, sent as "4142". An
        // empty password goes out as 0.
        ActionOutcome write = Run(486, Params({"-1", Quoted(""), "4", Quoted("A<66>"), "1", ""}));
        EXPECT_EQ(write.message, "No tag found!");
        EXPECT_EQ(write.id, "1.1800");
        EXPECT_TRUE(Logged("RFID_Write 1 \"\" 3 4 \"4142\" 2 0"));
    });
}

// Each lock field puts the privilege for its kind and permanence into one of five slots and leaves
// the others 0. The password "5" always comes last.
TEST_F(RfidApi3Test, LockPrivilegesGoToTheSlotOfTheirField) {
    struct Case {
        int field, kind, permanence;
        const char* call;   // the privileges of kill, access, EPC, TID, user
    };
    // For example, field 1 with kind 1 and permanence 1 sets 4 in the EPC slot. Field -1 with kind
    // 2 and permanence 2 sets 2 in the kill slot. Kind 3 leaves every slot 0.
    const Case cases[] = {
        {1, 1, 1, "RFID_Lock 1 \"A1\" 0 0 4 0 0 5"}, {2, 1, 2, "RFID_Lock 1 \"A1\" 0 0 0 3 0 5"},
        {3, 2, 1, "RFID_Lock 1 \"A1\" 0 0 0 0 1 5"}, {-1, 2, 2, "RFID_Lock 1 \"A1\" 2 0 0 0 0 5"},
        {-2, 3, 1, "RFID_Lock 1 \"A1\" 0 0 0 0 0 5"},
    };
    // Connects directly, outside any page; an empty Text is the success result here, as it is for
    // LockTag below.
    ASSERT_TRUE(Reader().Connect(Text(u"h"), 1, nullptr).IsEmpty());
    for (const Case& c : cases) {
        fake.Reset();
        EXPECT_TRUE(Reader().LockTag(Text(u"A1"), Text(u"5"), c.field, c.kind, c.permanence).IsEmpty());
        EXPECT_EQ(fake.Calls(), std::vector<std::string>{c.call}) << c.field;
    }
    // Field 0 and field 4 are both refused with the same message.
    for (int field : {0, 4}) {
        EXPECT_EQ(Reader().LockTag(Text(u"A1"), Text(), field, 2, 2),
                  Text(u"Specifyed memory bank can't be locked or is invalid!"));
    }
    // A failing RFID_Kill joins the base message, the fake's status text and its vendor message
    // with CR LF.
    fake.SetResult("RFID_Kill", 3);
    EXPECT_EQ(Reader().KillTag(Text(u"A1"), Text(u"x")), Text(u"Error killing tag!\r\nFake status\r\nFake vendor message"));
    // Empty passwords for every field are accepted.
    EXPECT_TRUE(Reader().SetPasswords(Text(u"A1"), Text(), Text(), Text()).IsEmpty());
    Reader().Disconnect();
}

// Action 492 fills its list references with CR-separated values. Each hop table's frequencies are
// joined by ';'. Action 493 writes the antenna and singulation settings.
TEST_F(RfidApi3Test, TheConfigurationGivesHopTablesAndIndexesCountedFromOne) {
    OnPage([&] {
        ASSERT_EQ(Connect().code, 0);
        // With hopping reported, VAR(5) holds one line per hop table; with it off, the same
        // reference holds a flat list.
        fake.SetResult("Hopping", 1);
        auto references = Params({"VAR(1)", "VAR(2)", "VAR(3)", "VAR(4)", "VAR(5)", "VAR(6)", "VAR(7)", "VAR(8)"});
        EXPECT_EQ(Run(492, references).code, 0);
        EXPECT_EQ(Var(1), "100\r200\r4294967295");
        EXPECT_EQ(Var(2), "1");
        EXPECT_EQ(Var(3), "150\r300");
        EXPECT_EQ(Var(4), "2");
        EXPECT_EQ(Var(5), "902750;903250\r904750;905250");
        EXPECT_EQ(Var(6), "3");
        EXPECT_EQ(Var(7), "100");
        EXPECT_EQ(Var(8), "1");
        fake.SetResult("Hopping", 0);
        // Empty reference pieces are skipped, and only VAR(5) is filled.
        EXPECT_EQ(Run(492, Params({"", "", "", "", "VAR(5)"})).code, 0);
        EXPECT_EQ(Var(5), "865700\r866300");

        // Index 1 and 0 both choose the first position; an empty piece keeps its setting.
        fake.Reset();
        // The logged calls show index 1 and index 0 both sent as 0. The singulation call keeps the
        // 100 that 492 reported while taking the new 2.
        EXPECT_EQ(Run(493, Params({"1", "0", "", "", "2"})).code, 0);
        EXPECT_TRUE(Logged("RFID_SetAntennaConfig 1 0 0 0 2"));
        EXPECT_TRUE(Logged("RFID_SetSingulationControl 1 0 2 100"));
    });
}

TEST_F(RfidApi3Test, TheContinuousInventoryRaisesOneTagEventPerTagWithItsValuesStoredBefore) {
    OnPage([&] {
        ASSERT_EQ(Connect().code, 0);
        // Report once: a tag the reader sees again raises nothing.
        ASSERT_EQ(Run(510, Params({"1", "VAR(1)", "0", "", "0", "0", "1", "VAR(2)", "VAR(3)"})).code, 0);
        // A one-shot inventory is refused while a continuous inventory runs.
        EXPECT_EQ(Run(484, Params({"VAR(9)", "VAR(9)"})).message, "Inventory is running!\r\nStop inventory first.");
        // Four ids with two repeats raise only two events under report once.
        DeliverTags("AABB,BB,AABB,BB", -61, 2);
        ASSERT_TRUE(PumpUntil([&] { return trace.size() == 2; }));
        // AABB was already reported, so only C0 adds an event, which makes three in all.
        DeliverTags("AABB,C0", -50, 1);
        ASSERT_TRUE(PumpUntil([&] { return trace.size() == 3; }));
        // Each traced line reads VAR(1) and VAR(2) in the event, which shows both were stored
        // before the event ran.
        EXPECT_EQ(trace, (std::vector<std::string>{"tag AABB -61", "tag BB -61", "tag C0 -50"}));
        EXPECT_EQ(Var(3), "1");
        EXPECT_EQ(Run(510, Params({"2"})).code, 0);
        // A second stop finds nothing running and fails with its own message.
        EXPECT_EQ(Run(510, Params({"2"})).message, "No inventory running!");

        // Without report once every delivery raises its event; a stop from
        // inside the event returns and ends the thread.
        trace.clear();
        // Adds a stop after the trace in the tag event, so the first event ends the inventory.
        Action(1, -2, "S_(12)", 2, 510, Params({"2"}));
        ASSERT_EQ(Run(510, Params({"1", "VAR(1)", "0", "", "0", "0", "0"})).code, 0);
        DeliverTags("AABB,AABB", -61, 2);
        // Waits on the inventory ending rather than on the trace, since the stop comes from inside
        // the event.
        ASSERT_TRUE(PumpUntil([&] { return !Reader().ContinuousInventoryRunning(); }));
        // No signal reference this time: VAR(2) keeps the last run's value.
        EXPECT_EQ(trace, std::vector<std::string>{"tag AABB -50"});
        // The tag the fake allocated is released when the thread ends.
        EXPECT_TRUE(Logged("RFID_DeallocateTag 1"));
    });
}

TEST_F(RfidApi3Test, PortChangesRaiseTheGpiEventUntilTheReaderDisconnects) {
    OnPage([&] {
        ASSERT_EQ(Connect().code, 0);
        // Before the port thread is started with action 509, a port change raises no event.
        PortChange(1, 1);
        ui::PumpUntilIdle();
        EXPECT_TRUE(trace.empty());
        ASSERT_EQ(Run(509, Params({"1", "1", "1"})).code, 0);
        EXPECT_TRUE(Reader().PortThreadRunning());
        PortChange(3, 1);
        ASSERT_TRUE(PumpUntil([&] { return trace.size() == 1; }));
        EXPECT_EQ(trace, std::vector<std::string>{"port"});
        // Operation 3 stores the port that changed and its new state: port 3, state 1.
        EXPECT_EQ(Run(509, Params({"3", "VAR(1)", "VAR(2)"})).code, 0);
        EXPECT_EQ(Var(1), "3");
        EXPECT_EQ(Var(2), "1");
        // Operation 2 asks about port 4 and stores the fake's two values into the references.
        EXPECT_EQ(Run(509, Params({"2", "4", "VAR(1)", "VAR(2)"})).code, 0);
        EXPECT_EQ(Var(1) + " " + Var(2), "1 44");
        ActionOutcome unknown = Run(509, Params({"7"}));
        EXPECT_EQ(unknown.message, "Invalid operation type (7) specifyed!");
        EXPECT_EQ(unknown.id, "1.1957");

        // Action 483 disconnects, which stops the port thread and unregisters event type 0. A
        // later port change leaves the trace at one entry.
        EXPECT_EQ(Run(483, "").code, 0);
        EXPECT_FALSE(Reader().PortThreadRunning());
        EXPECT_FALSE(EventRegistered(0));
        PortChange(3, 0);
        ui::PumpUntilIdle();
        EXPECT_EQ(trace.size(), 1u);
    });
}

// Every action's site of a reader that is not connected or not opened.
TEST_F(RfidApi3Test, ActionsOnAReaderThatIsNotThereReportTheirOwnSites) {
    struct Case {
        int number;
        const char* params;
        int code;
        const char* message;
        const char* id;
    };
    // Each action checks the reader before looking at its operation: 509 with the unknown
    // operation 7 still gets -912. Action 458 with property 5 fails its property check first, at a
    // different id from property 2.
    const Case cases[] = {
        {484, "", -912, "Reader not initialized!", "1.1795"}, {485, "", -912, "Reader not initialized!", "1.1797"},
        {486, "", -912, "Reader not initialized!", "1.1799"}, {487, "", -912, "Reader not initialized!", "1.1801"},
        {488, "", -912, "Reader not initialized!", "1.1803"}, {489, "", -912, "Reader not initialized!", "1.1805"},
        {492, "", -912, "Reader not initialized!", "1.1905"}, {493, "", -912, "Reader not initialized!", "1.1907"},
        {509, "7", -912, "Reader not initialized!", "1.1951"}, {510, "2", -912, "Reader not initialized!", "1.1982"},
        {454, "", -912, "Reader not initialized!", "1.1605"}, {455, "", -912, "Reader not initialized!", "1.1607"},
        {456, "", -912, "Reader not initialized!", "1.1609"}, {457, "5", -912, "Reader not initialized!", "1.1611"},
        {458, "5", -905, "Invalid property ID specifyed", "1.1621"},
        {458, "2", -912, "Reader not initialized!", "1.1622"}, {459, "", -912, "Reader not initialized!", "1.1623"},
        {460, "", -912, "Reader not initialized!", "1.1625"}, {461, "", -912, "Reader not initialized!", "1.1627"},
        {512, "", -909, "API not initialized!", "1.2009"},    {513, "", -909, "API not initialized!", "1.2011"},
        {514, "", -909, "API not initialized!", "1.2012"},    {515, "", -909, "API not initialized!", "1.2013"},
        {516, "", -909, "API not initialized!", "1.2014"},    {517, "", -909, "API not initialized!", "1.2015"},
        {518, "", -909, "API not initialized!", "1.2016"},    {519, "", -909, "API not initialized!", "1.2017"},
        {520, "", -909, "API not initialized!", "1.2018"},    {521, "", -909, "API not initialized!", "1.2019"},
        {522, "", -909, "API not initialized!", "1.2020"},
    };
    OnPage([&] {
        for (const Case& c : cases) {
            ActionOutcome outcome = Run(c.number, c.params);
            EXPECT_EQ(outcome.code, c.code) << c.number;
            EXPECT_EQ(outcome.message, c.message) << c.number;
            EXPECT_EQ(outcome.id, c.id) << c.number;
        }
        // Closing readers that were never opened succeeds.
        EXPECT_EQ(Run(483, "").code, 0);
        // Action 453 closing a reader that was never opened also succeeds.
        EXPECT_EQ(Run(453, "").code, 0);
    });
}

// Every number a project gives the RFID API3 actions, at the extremes: none
// crashes or hangs.
TEST_F(RfidApi3Test, ExtremeNumbersAreServed) {
    OnPage([&] {
        ASSERT_EQ(Connect().code, 0);
        QueueTags("A1B2", -40, 1);
        // 100 successes keep reads answering across the many extreme runs.
        SetReadData("ABCD", 100);
        const std::vector<std::string> inventory = {"VAR(1)", "VAR(2)", "", "1", Quoted("E200"), "0", "16"};
        const std::vector<std::string> read = {"1", Quoted("A1B2"), "0", "2", "VAR(3)", "0"};
        const std::vector<std::string> write = {"1", Quoted("A1B2"), "0", Quoted("AB"), "0"};
        const std::vector<std::string> lock = {Quoted("A1B2"), "", "1", "1", "1"};
        const std::vector<std::string> stream = {"1", "VAR(1)", "1", Quoted("E200"), "0", "16"};
        // Each row names the action, its pieces and the index of the one piece replaced by each
        // extreme number.
        std::vector<test::ExtremeRow> rows = {
            {"484 offset", 484, inventory, 5}, {"484 length", 484, inventory, 6}, {"485 bank", 485, read, 0},
            {"485 offset", 485, read, 2},      {"485 count", 485, read, 3},       {"486 bank", 486, write, 0},
            {"486 offset", 486, write, 2},     {"488 field", 488, lock, 2},       {"488 kind", 488, lock, 3},
            {"488 permanence", 488, lock, 4},  {"509 operation", 509, {"1", "1", "1"}, 0},
        };
        // The port piece is tried under operations 1, 2, 4 and 5.
        for (const char* operation : {"1", "2", "4", "5"}) rows.push_back({"509 port", 509, {operation, "1", "1"}, 1});
        // Each of the five 493 pieces is tried in turn.
        for (std::size_t at = 0; at < 5; ++at) rows.push_back({"493", 493, {"1", "1", "1", "1", "1"}, at});
        RunExtremes(rows);
        // Runs a 510 stop after each run, so an inventory that one run started does not stay
        // running into the next.
        RunExtremes(
            {{"510 offset", 510, stream, 4}, {"510 length", 510, stream, 5}},
            [&] { Run(510, "2"); });
        RunExtremes({{"482 port", 482, {Quoted("reader.local"), "5084"}, 1}});
    });
}

}  // namespace
}  // namespace wc
