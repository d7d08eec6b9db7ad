// The CF card readers through their actions over the fake libraries: the
// open's port, baud and configuration steps and its failures, the tag
// protocol, the tag list, selecting, reading and writing blocks (against
// the fake's tag memory or scripted replies), raw commands, and both
// readers answering "Not connected!" while none is open.
#include <gtest/gtest.h>

#include <algorithm>

#include "devices/rfid/cf_card_reader.h"
#include "devices/rfid_page_fixture.h"

namespace wc {
namespace {

using test::ActionOutcome;
using test::Params;
using test::Quoted;

// One kind's actions: the number of its open, the others follow as 139 to
// 147 and 190 to 198 do.
struct Kind {
    // Label used in traces and failure output.
    const char* name;
    // Action number of the kind's open; every other action is found as an offset from it.
    int open;
    // Selects the ACG fake and its control, and the ACG codes and ids that the tests expect.
    bool acg;
};
// Offsets from the open: 1 closes, 2 sets the protocol, 3 lists tags, 4 selects, 5 reads, 6
// writes, 7 sends a raw command, and 8 fetches its answer.
constexpr Kind kKinds[] = {{"CF", 139, false}, {"ACG", 190, true}};

// Fixture that loads both fakes at once, so each kind's actions find their library, and lets tests
// script replies and tag memory per kind.
class CfCardReaderTest : public test::RfidPageTest {
protected:
    // After registering the actions, empties each fake's reply queue and tag memory, so a test
    // sees only the script it sets.
    CfCardReaderTest() {
        RegisterCfCardReaderActions();
        for (test::RfidFakeControl* control : {&cfControl, &acgControl}) {
            control->Get<void (*)(const char*)>("FakeCfQueueReplies")("");
            control->Get<void (*)(const char*, int, int)>("FakeCfSetMemory")("", 0, 0);
        }
    }

    test::FakeVendorLibrary& Fake(const Kind& kind) { return kind.acg ? acg : cf; }
    test::RfidFakeControl& Control(const Kind& kind) { return kind.acg ? acgControl : cfControl; }
    // Queues newline-separated reply lines; each command that waits for an answer takes the next
    // one, as the tag list and write cases show.
    void Replies(const Kind& kind, const char* lines) {
        Control(kind).Get<void (*)(const char*)>("FakeCfQueueReplies")(lines);
    }
    // Blocks are hex text with blockDigits digits each (8 digits make a 4-byte block); echoStatus
    // is set for the CF kind, whose write echo carries a leading status letter, as the "S" in the
    // scripted CF echoes shows.
    void Memory(const Kind& kind, const char* blocks, int blockDigits = 8, bool echoStatus = false) {
        Control(kind).Get<void (*)(const char*, int, int)>("FakeCfSetMemory")(blocks, blockDigits, echoStatus);
    }
    // Copies the fake's memory as hex text into a zeroed 256-byte buffer and returns it as a
    // string.
    std::string MemoryNow(const Kind& kind) {
        char buffer[256] = {};
        Control(kind).Get<int (*)(char*, int)>("FakeCfMemory")(buffer, 256);
        return buffer;
    }
    // The action `offset` after the kind's open.
    ActionOutcome RunOf(const Kind& kind, int offset, const std::string& params) {
        return Run(kind.open + offset, params);
    }
    // Opens the kind's reader on COM1 and forgets the calls so far.
    void Open(const Kind& kind) {
        // Port 1, baud code 1, time-out 100; the reset makes later Calls checks see only the
        // action under test.
        ActionOutcome outcome = RunOf(kind, 0, Params({"1", "1", "100"}));
        ASSERT_EQ(outcome.code, 0) << outcome.message;
        Fake(kind).Reset();
    }
    // The calls after the open without the receive-buffer emptying.
    std::vector<std::string> Commands(const Kind& kind) {
        // std::erase drops every occurrence, because the actions empty the receive buffer around
        // their commands.
        std::vector<std::string> calls = Fake(kind).Calls();
        std::erase(calls, "EmptyCommRcvBuffer");
        return calls;
    }
    // Both readers live in per-application state; tests check which of its pointers is set.
    CfReaderState& State() { return CfReaderStateOf(app); }

    test::FakeVendorLibrary cf{FAKE_CF_READER};
    // Both libraries are declared before the controls built from them.
    test::FakeVendorLibrary acg{FAKE_CF_READER_ACG};
    test::RfidFakeControl cfControl{cf};
    test::RfidFakeControl acgControl{acg};
};

TEST_F(CfCardReaderTest, TheOpenNamesThePortAndRateAndConfiguresTheAcgReader) {
    struct Case {
        const char* params;
        const char* openComm;
    };
    // Each "\x02" separates parameters, and the literal is split before a following digit because
    // a hex escape would otherwise take that digit as well.
    const Case cases[] = {
        {"9\x02" "3", "OpenComm \"COM9:\" 0 38400 0"},
        {"12\x02" "7", "OpenComm \"\\$device\\COM12\" 0 9600 0"},
        {"-1\x02" "0", "OpenComm \"COM-1:\" 0 9600 0"},
        {"-2\x02-2", "OpenComm \"COM7:\" 1 null"},
    };
    OnPage([&] {
        for (const Case& c : cases) {
            cf.Reset();
            // Every case adds a time-out of 250 as the third parameter.
            ActionOutcome outcome = Run(139, std::string(c.params) + "\x02" "250");
            EXPECT_EQ(outcome.code, 0) << c.params << outcome.message;
            std::vector<std::string> calls = cf.Calls();
            EXPECT_NE(std::find(calls.begin(), calls.end(), c.openComm), calls.end()) << c.params;
        }
        // The open's last call empties the receive buffer.
        EXPECT_EQ(cf.Calls().back(), "EmptyCommRcvBuffer");
        EXPECT_TRUE(State().CfReader);
        // ACG port 2 with baud code 4 opens at 57600 and sets the time-out of 300.
        ASSERT_EQ(Run(190, Params({"2", "4", "300"})).code, 0);
        EXPECT_EQ(acg.Calls(), (std::vector<std::string>{
                                   "OpenComm \"COM2:\" 0 57600 0", "DetectReader", "OpenReader 3 0", "GetReaderConfig",
                                   "SetReaderConfig \"0102030400060708\"", "AbortContinuousRead", "SetCommContRcv 0",
                                   "SetCommTimeout 300", "EmptyCommRcvBuffer"}))
            << "the reader kind is the low byte of DetectReader; only byte 4 of the configuration is cleared";
        cf.Reset();
        // Closing the CF kind (140) calls CloseReader, then CloseComm, and clears only that kind's
        // reader.
        Run(140, "");
        EXPECT_EQ(cf.Calls(), (std::vector<std::string>{"CloseReader", "CloseComm"}));
        EXPECT_FALSE(State().CfReader);
        EXPECT_TRUE(State().CfAcgReader) << "the other kind stays open";
    });
}

TEST_F(CfCardReaderTest, AFailedOpenLeavesNoReaderOfItsKind) {
    for (const Kind& kind : kKinds) {
        SCOPED_TRACE(kind.name);
        OnPage([&] {
            Open(kind);
            // OpenComm now fails while a reader of the kind is already open.
            Fake(kind).SetResult("OpenComm", 1);
            ActionOutcome outcome = RunOf(kind, 0, Params({"3", "-2", "100"}));
            EXPECT_EQ(outcome.code, -602);
            EXPECT_EQ(outcome.message, "Error opening COM port!");
            EXPECT_EQ(outcome.id, kind.acg ? "1.734" : "1.464");
            EXPECT_EQ(Fake(kind).Calls(), (std::vector<std::string>{"CloseReader", "CloseComm",
                                                                   "OpenComm \"COM3:\" 1 null"}))
                << "the open reader is shut down first; a channel that did not open is not closed";
            // Baud code 1 takes the other open path, whose OpenComm failure has its own id.
            EXPECT_EQ(RunOf(kind, 0, Params({"3", "1", "100"})).id, kind.acg ? "1.735" : "1.465");
            Fake(kind).Reset();
            // The reset also drops the scripted OpenComm failure, since this open gets as far as
            // OpenReader.
            Fake(kind).SetResult("OpenReader", 1);
            outcome = RunOf(kind, 0, Params({"3", "1", "100"}));
            EXPECT_EQ(outcome.code, -910);
            EXPECT_EQ(outcome.id, kind.acg ? "1.736" : "1.466");
            EXPECT_EQ(Fake(kind).Calls().back(), "CloseComm") << "the channel closes, the reader did not open";
            EXPECT_FALSE(kind.acg ? static_cast<bool>(State().CfAcgReader) : static_cast<bool>(State().CfReader));
            // Every other action of the kind now answers that none is open.
            outcome = RunOf(kind, 3, Params({"VAR(1)", "VAR(2)", ""}));
            EXPECT_EQ(outcome.code, -912);
            EXPECT_EQ(outcome.message, "Not connected!");
            EXPECT_EQ(outcome.id, kind.acg ? "1.741" : "1.470");
        });
    }
}

// Without the complete fakes loaded, so that the lacking ones are the
// libraries the readers find.
class CfCardReaderLoadTest : public test::RfidPageTest {
protected:
    // Only registers the actions; no complete fake is loaded.
    CfCardReaderLoadTest() { RegisterCfCardReaderActions(); }
    CfReaderState& State() { return CfReaderStateOf(app); }
};

TEST_F(CfCardReaderLoadTest, ALibraryLackingAnyEntryPointCannotBeOpened) {
    OnPage([&] {
        ActionOutcome outcome;
        {
            // The library lacking GetDLLVersion exists only in this scope, and its file is removed
            // so that no library is left for the later CF open.
            test::FakeVendorLibrary lacking{FAKE_CF_READER_NO_VERSION};
            outcome = Run(139, Params({"1", "1", "100"}));
            std::filesystem::remove(lacking.Path());
        }
        // The entry point's text, then the system's (the loader's) text.
        const std::string missing = "Error initializing API!\r\nError loading function 'GetDLLVersion'!\r\n";
        EXPECT_EQ(outcome.code, -908);
        // The rfind from position 0 checks a prefix; the loader's text follows it.
        EXPECT_EQ(outcome.message.rfind(missing, 0), 0u) << outcome.message;
        EXPECT_NE(outcome.message.find("undefined symbol: GetDLLVersion", missing.size()), std::string::npos)
            << outcome.message;
        EXPECT_EQ(outcome.id, "1.463");
        {
            // An ACG library lacking several entry points reports only one, the first in binding
            // order.
            test::FakeVendorLibrary lacking{FAKE_CF_READER_ACG_LACKING};
            outcome = Run(190, Params({"1", "1", "100"}));
        }
        EXPECT_EQ(outcome.message.rfind("Error initializing API!\r\nError loading function 'GetReaderType'!\r\n", 0), 0u)
            << "the first missing one in the order of binding: " << outcome.message;
        EXPECT_EQ(outcome.id, "1.733");
        EXPECT_FALSE(State().CfAcgReader);
        // With no library file left, the CF open fails at loading the library itself, still with
        // -908.
        outcome = Run(139, Params({"1", "1", "100"}));
        EXPECT_EQ(outcome.code, -908);
        EXPECT_EQ(outcome.message.rfind("Error initializing API!\r\nError loading CFReader.dll!\r\n", 0), 0u)
            << outcome.message;
    });
}

TEST_F(CfCardReaderTest, TheProtocolCommandAndItsReplies) {
    struct Case {
        int number;
        const char* reply;   // "" none
        const char* command;
        int code;
        const char* message;
        const char* cfId;
        const char* acgId;
        int acgCode;
    };
    // Protocol 1 sends "use felica", 5 "use iso15693", -2 "use all", 7 "use tagit" and 2 "use
    // icode"; reply "S" succeeds, other text fails with that text appended (-905 on CF, -915 on
    // ACG), and no reply gives -914 on both.
    const Case cases[] = {
        {1, "S", "use felica", 0, "", "", "", 0},
        {5, "S", "use iso15693", 0, "", "", "", 0},
        {-2, "S", "use all", 0, "", "", "", 0},
        {7, "X", "use tagit", -905, "Error executing command!\r\nX", "1.469", "1.740", -915},
        {2, "", "use icode", -914, "Error receiving answer!", "1.468", "1.739", -914},
    };
    for (const Kind& kind : kKinds) {
        OnPage([&] {
            Open(kind);
            for (const Case& c : cases) {
                Fake(kind).Reset();
                Replies(kind, c.reply);
                ActionOutcome outcome = RunOf(kind, 2, std::to_string(c.number));
                EXPECT_EQ(outcome.code, kind.acg ? c.acgCode : c.code) << kind.name << " " << c.number;
                EXPECT_EQ(outcome.message, c.message);
                // Ids are only reported for failures.
                if (c.code != 0) {
                    EXPECT_EQ(outcome.id, kind.acg ? c.acgId : c.cfId);
                }
                EXPECT_EQ(Commands(kind).front(), "SendCommand \"" + std::string(c.command) + "\" \"\"");
            }
            // A failing SendCommand gives -913 before any reply is read.
            Fake(kind).SetResult("SendCommand", 1);
            ActionOutcome outcome = RunOf(kind, 2, "1");
            EXPECT_EQ(outcome.code, -913);
            EXPECT_EQ(outcome.message, "Error sending command!");
            EXPECT_EQ(outcome.id, kind.acg ? "1.738" : "1.467");
        });
    }
}

TEST_F(CfCardReaderTest, TheTagListCountsInHexadecimalAndEndsAtTheCountOrN) {
    struct Case {
        const char* name;
        const char* replies;
        const char* separator;
        const char* list;
        const char* count;
    };
    const Case cases[] = {
        {"two tags", "1E200340012345678\n1E200340087654321\n02", "\"<59>\"", "E200340012345678;E200340087654321", "2"},
        {"no tags", "N", "\";\"", "", "0"},
        {"the count 0A", "xAB\nxCD\n0A", "", "AB\rCD", "10"},
        {"CR LF as codes", "1AA\n1BB\nN", "\"<13><10>\"", "AA\r\nBB", "0"},
    };
    for (const Kind& kind : kKinds) {
        OnPage([&] {
            Open(kind);
            for (const Case& c : cases) {
                Replies(kind, c.replies);
                ActionOutcome outcome = RunOf(kind, 3, Params({"VAR(1)", "VAR(2)", c.separator}));
                EXPECT_EQ(outcome.code, 0) << c.name << outcome.message;
                EXPECT_EQ(Var(1), c.list) << kind.name << " " << c.name;
                EXPECT_EQ(Var(2), c.count) << kind.name << " " << c.name;
            }
            SetVar(1, u"kept");
            Replies(kind, "1E2003\n1E2004");
            // The second line, which should be a count or "N", is read as a tag, and the reader
            // then finds no further line.
            ActionOutcome outcome = RunOf(kind, 3, Params({"VAR(1)", "VAR(2)", ""}));
            EXPECT_EQ(outcome.code, -914) << "a line missing after the first";
            EXPECT_EQ(outcome.id, kind.acg ? "1.743" : "1.471");
            // The failure leaves VAR(1) as it was.
            EXPECT_EQ(Var(1), "kept");
        });
    }
}

TEST_F(CfCardReaderTest, SelectingATagComparesItsIdWithTheCase) {
    for (const Kind& kind : kKinds) {
        OnPage([&] {
            Open(kind);
            Replies(kind, "E0040100000012AB");
            // The CF select takes only the id; the ACG select also takes a variable for the
            // selected id.
            std::string params = kind.acg ? Params({Quoted("E0040100000012AB"), "VAR(3)"}) : Quoted("E0040100000012AB");
            EXPECT_EQ(RunOf(kind, 4, params).code, 0);
            EXPECT_EQ(Commands(kind).front(), "SendCommand \"multiselect\" \"E0040100000012AB\"");
            // The echo is compared with the case kept, so the lower-case reply fails.
            Replies(kind, "e0040100000012ab");
            ActionOutcome outcome = RunOf(kind, 4, params);
            EXPECT_EQ(outcome.code, kind.acg ? -915 : -905);
            EXPECT_EQ(outcome.message, "Error executing command!\r\ne0040100000012ab");
            EXPECT_EQ(outcome.id, kind.acg ? "1.750" : "1.474");
        });
    }
    // The ACG reader picks a tag itself when it is given no id.
    OnPage([&] {
        Open(kKinds[1]);
        Replies(kKinds[1], "X");
        // With an empty id the ACG reader sends "select" with no argument; reply "X" fails with
        // 1.747, while a valid reply is fetched by GetData and stored in VAR(3).
        ActionOutcome outcome = Run(194, Params({"", "VAR(3)"}));
        EXPECT_EQ(outcome.code, -915);
        EXPECT_EQ(outcome.id, "1.747");
        Replies(kKinds[1], "E0040100000012AB");
        EXPECT_EQ(Run(194, Params({"", "VAR(3)"})).code, 0);
        EXPECT_EQ(Var(3), "E0040100000012AB");
        EXPECT_EQ(Commands(kKinds[1]).back(), "GetData");
        EXPECT_NE(std::find(acg.Calls().begin(), acg.Calls().end(), "SendCommand \"select\" \"\""), acg.Calls().end());
    });
}

TEST_F(CfCardReaderTest, AReadCutsTheLastBlockToTheByteCount) {
    for (const Kind& kind : kKinds) {
        OnPage([&] {
            Open(kind);
            // Blocks 9 and 10 hold "ABCD" and "EFGH".
            Memory(kind, "0000000000000000000000000000000000000000000000000000000000000000000000004142434445464748");
            // Start block 9, flag 0, 6 bytes: block 9 gives 4 bytes and block 10 is cut to its
            // first 2, giving "ABCDEF".
            EXPECT_EQ(RunOf(kind, 5, Params({"9", "0", "6", "VAR(1)"})).code, 0);
            EXPECT_EQ(Var(1), "ABCDEF");
            EXPECT_EQ(Commands(kind), (std::vector<std::string>{"SendCommand \"read block\" \"09\"", "GetData",
                                                                "SendCommand \"read block\" \"0a\"", "GetData"}))
                << "later block numbers in lower case";
            Fake(kind).Reset();
            // A byte count of 0 sends nothing and leaves the variable empty.
            EXPECT_EQ(RunOf(kind, 5, Params({"0", "0", "0", "VAR(1)"})).code, 0);
            EXPECT_EQ(Var(1), "");
            EXPECT_TRUE(Commands(kind).empty()) << "nothing asked, nothing sent";
            // A failure after the first block ends the read with what it has.
            Replies(kind, "41420D00\nF");
            // From block 1 with flag 1 and 8 bytes: the first reply, 41420D00, gives "AB<13><0>",
            // and the "F" for the next block ends the read with code 0.
            EXPECT_EQ(RunOf(kind, 5, Params({"1", "1", "8", "VAR(1)"})).code, 0);
            EXPECT_EQ(Var(1), "AB<13><0>") << "character codes with the flag";
            Replies(kind, "F");
            // A failure on the first block is an error: -903 on CF, -915 on ACG.
            ActionOutcome outcome = RunOf(kind, 5, Params({"1", "0", "8", "VAR(1)"}));
            EXPECT_EQ(outcome.code, kind.acg ? -915 : -903);
            EXPECT_EQ(outcome.message, "Error executing command!\r\nF");
            EXPECT_EQ(outcome.id, kind.acg ? "1.754" : "1.477");
        });
    }
    // An empty reply fails on the ACG reader; on the CF reader it adds
    // nothing and the read goes on.
    OnPage([&] {
        Open(kKinds[0]);
        Open(kKinds[1]);
        Replies(kKinds[0], "\n41424344");
        // The empty first reply adds no bytes, so the read takes the next reply to reach the 4
        // bytes asked for.
        EXPECT_EQ(Run(144, Params({"0", "0", "4", "VAR(2)"})).code, 0);
        EXPECT_EQ(Var(2), "ABCD");
        Replies(kKinds[1], "\n41424344");
        // The same replies fail on the ACG reader with the read's failure id.
        EXPECT_EQ(Run(195, Params({"0", "0", "4", "VAR(2)"})).id, "1.754");
    });
}

TEST_F(CfCardReaderTest, AWriteMergesTheDataIntoTheBlocksItReadsAndChecksTheEcho) {
    struct Case {
        const char* name;
        const char* data;
        const char* flag;
        const char* memory;   // afterwards, three 4-byte blocks
    };
    // "ABCDE" makes block 0 41424344, and block 1 is read and merged, becoming 45111111; "<13>"
    // with the flag is the one byte 0D, and without it the four characters 3C31333E.
    const Case cases[] = {
        {"three bytes into one block", "ABC", "0", "414243000000000000000000"},
        {"five bytes into two blocks", "ABCDE", "0", "414243444511111100000000"},
        {"a code with the flag", "<13>", "1", "0D0000000000000000000000"},
        {"a code without the flag", "<13>", "0", "3C31333E0000000000000000"},
        {"nothing to write", "", "0", "000000000000000000000000"},
    };
    for (const Kind& kind : kKinds) {
        OnPage([&] {
            Open(kind);
            for (const Case& c : cases) {
                // Memory is reset for every case: three 4-byte blocks, the middle one all 11.
                Memory(kind, "000000001111111100000000", 8, !kind.acg);
                ActionOutcome outcome = RunOf(kind, 6, Params({"0", c.flag, Quoted(c.data)}));
                EXPECT_EQ(outcome.code, 0) << kind.name << " " << c.name << outcome.message;
                std::string expected = c.memory;
                // Every case but the two-block one leaves block 1 as the fake held it, so
                // characters 8 to 15 of the expected text are set back to 11111111.
                if (std::string(c.name) != "five bytes into two blocks") expected.replace(8, 8, "11111111");
                EXPECT_EQ(MemoryNow(kind), expected) << kind.name << " " << c.name;
            }
        });
    }
}

TEST_F(CfCardReaderTest, AWriteFailsWhenTheBlockDoesNotReadBackAsWritten) {
    struct Case {
        const char* name;
        bool acg;
        const char* replies;
        int code;
        const char* message;
        const char* id;
    };
    // The first reply answers the read of block 0, and the second is the echo after writing "ABC",
    // expected as 41424300; the CF echo carries a leading "S".
    const Case cases[] = {
        {"lower-case echo", false, "00000000\nS41424300", 0, "", ""},
        {"lower-case echo ACG", true, "00000000\n41424300", 0, "", ""},
        {"another byte", false, "00000000\nS41424301", -904, "Error executing command!\r\n41424301!=41424300",
         "1.483"},
        {"another byte ACG", true, "00000000\n41424301", -915, "Error executing command!\r\n41424301!=41424300",
         "1.762"},
        {"no answer to the write", false, "00000000", -914, "Error receiving answer!", "1.482"},
        {"a failure reply ACG", true, "00000000\nN", -915,
         "Unable to read tag to confirm operation.\r\nTag may have been written!\r\nN", "1.761"},
        {"the block cannot be read", false, "F", -904, "Error executing command!\r\nF", "1.480"},
        {"the block reads back empty", false, "", -904, "Error executing command!\r\n", "1.480"},
    };
    for (const Case& c : cases) {
        const Kind& kind = kKinds[c.acg ? 1 : 0];
        OnPage([&] {
            Open(kind);
            Replies(kind, c.replies);
            // The empty-reply case queues a single newline, so the read of the block gets one
            // empty line as its answer.
            if (std::string(c.replies).empty()) Replies(kind, "\n");
            ActionOutcome outcome = RunOf(kind, 6, Params({"0", "0", Quoted("ABC")}));
            EXPECT_EQ(outcome.code, c.code) << c.name;
            EXPECT_EQ(outcome.message, c.message) << c.name;
            EXPECT_EQ(outcome.id, c.id) << c.name;
        });
    }
}

TEST_F(CfCardReaderTest, RawCommandsAreSentAsTheyAreAndAnswersFetchedApart) {
    for (const Kind& kind : kKinds) {
        OnPage([&] {
            Open(kind);
            Replies(kind, "ok 1");
            EXPECT_EQ(RunOf(kind, 7, Params({Quoted("beep"), Quoted("3 times")})).code, 0);
            // The raw send only empties the buffer and sends the command and argument as given,
            // leaving "ok 1" queued.
            EXPECT_EQ(Fake(kind).Calls(),
                      (std::vector<std::string>{"EmptyCommRcvBuffer", "SendCommand \"beep\" \"3 times\""}))
                << "no reply fetched";
            EXPECT_EQ(RunOf(kind, 8, "VAR(4)").code, 0);
            EXPECT_EQ(Var(4), "ok 1");
            // The queued reply was used up by the previous fetch, so this one gets no answer
            // (-914).
            ActionOutcome outcome = RunOf(kind, 8, "VAR(4)");
            EXPECT_EQ(outcome.code, -914);
            EXPECT_EQ(outcome.id, kind.acg ? "1.766" : "1.485");
            Fake(kind).SetResult("SendCommand", 1);
            // A failing SendCommand has the send's own id.
            EXPECT_EQ(RunOf(kind, 7, Params({Quoted("x"), ""})).id, kind.acg ? "1.764" : "1.484");
            Run(kind.open + 1, "");
            // After the close, the fetch answers -912; the CF kind reuses 1.485 here, while ACG
            // uses 1.765.
            outcome = RunOf(kind, 8, "VAR(4)");
            EXPECT_EQ(outcome.code, -912);
            EXPECT_EQ(outcome.id, kind.acg ? "1.765" : "1.485");
        });
    }
}

TEST_F(CfCardReaderTest, TheStateShutsItsReadersDownWhenItGoes) {
    {
        // Destroying the state closes the CF reader (CloseReader, then CloseComm), although only
        // its library was loaded.
        CfReaderState state;
        state.CfReader = std::make_unique<CfRfidReader>();
        ASSERT_TRUE(state.CfReader->LoadLibrary().IsEmpty());
    }
    EXPECT_EQ(cf.Calls(), (std::vector<std::string>{"CloseReader", "CloseComm"}));
    std::unique_ptr<CfAcgRfidReader> none;
    // Shutting down an empty pointer leaves it empty.
    ShutdownCfReader(none);
    EXPECT_FALSE(none);
}

// Every port, baud code, time-out, protocol, block number and byte count a
// project gives either kind's actions, at the extremes: none crashes or
// reads without end; a byte count beyond what a tag holds is refused.
TEST_F(CfCardReaderTest, ExtremeNumbersAreServedOrRefused) {
    OnPage([&] {
        for (const Kind& kind : kKinds) {
            Open(kind);
            // Two 4-byte blocks, 01020304 and 05060708.
            Memory(kind, "0102030405060708", 8);
            const std::vector<std::string> read = {"0", "0", "4", "VAR(1)"};
            const std::vector<std::string> write = {"0", "0", Quoted("AB")};
            // Each row's number is the index of the parameter pushed to extremes; the byte count
            // also has kMaxTagDataBytes as its bound.
            RunExtremes({{"protocol", kind.open + 2, {"1"}, 0},
                         {"read start block", kind.open + 5, read, 0},
                         {"read byte count", kind.open + 5, read, 2, kMaxTagDataBytes, true},
                         {"write start block", kind.open + 6, write, 0}});
            // The open rows vary the port, the baud code and the time-out of the kind's open.
            RunExtremes({{"open port", kind.open, {"1", "1", "100"}, 0},
                         {"open baud", kind.open, {"1", "1", "100"}, 1},
                         {"open time-out", kind.open, {"1", "1", "100"}, 2}});
        }
    });
}

}  // namespace
}  // namespace wc
