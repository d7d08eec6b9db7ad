// The PSION HF modules through their actions over the fake libraries:
// which module a connect reaches and the module kind it records, tag lists
// as groups of 16 hexadecimal digits, tag information with the reversed
// UID, reads and writes, the TagSys configuration rows and the WAP4 raw
// command, each module's answers before it is connected.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "devices/rfid/psion_hf_reader.h"
#include "devices/rfid_page_fixture.h"

namespace wc {
namespace {

using test::ActionOutcome;
using test::Params;
using test::Quoted;

// The text a TagSys tag-list request gives when no reader is connected; before any connect it is
// also what the automatic choice answers.
constexpr const char* kTagSysNotConnected = "Error retrieving tag list from reader!\r\nReader not connected!";

class PsionHfTest : public test::RfidPageTest {
protected:
    // Registers the PSION HF actions. This fixture holds no fake library, so each test adds the
    // ones it needs.
    PsionHfTest() { RegisterPsionHfActions(); }

    PsionHfState& State() { return PsionHfStateOf(app); }
    // Calls the fake's exported setter by name. ids is comma-separated, and count may be larger
    // than the number of ids listed.
    static void SetTags(const test::RfidFakeControl& control, const char* ids, int count) {
        control.Get<void (*)(const char*, int)>("FakePsionSetTags")(ids, count);
    }
    // Sets the hexadecimal answer the fake hands back and its length in bytes; the length may be
    // larger than the hex given.
    static void SetAnswer(const test::RfidFakeControl& control, const char* hex, int length) {
        control.Get<void (*)(const char*, int)>("FakePsionSetAnswer")(hex, length);
    }
    // Whether the fake's log holds exactly this line.
    static bool Called(const test::FakeVendorLibrary& fake, const std::string& line) {
        std::vector<std::string> calls = fake.Calls();
        return std::find(calls.begin(), calls.end(), line) != calls.end();
    }
};

// Both libraries in the program folder.
class PsionHfBothTest : public PsionHfTest {
protected:
    test::FakeVendorLibrary tagSys{FAKE_PSION_TAG_SYS};
    test::FakeVendorLibrary wap4{FAKE_PSION_WAP4};
    // The controls are declared after the fakes they are built from, because members are
    // constructed in declaration order.
    test::RfidFakeControl tagSysControl{tagSys};
    test::RfidFakeControl wap4Control{wap4};
};

TEST_F(PsionHfTest, TheAutomaticChoiceTriesTagSysThenWap4) {
    OnPage([&] {
        // Before any connect the tag-list action answers with the TagSys text.
        EXPECT_EQ(Run(464, Params({"0", "1", "VAR(1)", "VAR(2)"})).message, kTagSysNotConnected)
            << "before any connect the TagSys module answers";
        // Module 0 tries TagSys and then WAP4; with neither library present both load errors are
        // joined by CRLF into one message, and the kind stays 0.
        ActionOutcome outcome = Run(462, "0");
        EXPECT_EQ(outcome.code, -910);
        EXPECT_EQ(outcome.message,
                  "Error loading PSION_HF_TagSys_Interface.dll!\r\nError loading PSION_HF_WAP4_Interface.dll!");
        EXPECT_EQ(outcome.id, "1.1629");
        EXPECT_EQ(State().PsionModuleKind, 0);
        {
            // A WAP4 library without IExecuteCommand fails the connect to module 2, and the
            // message names the missing function. Its file is deleted so that the complete WAP4
            // fake declared next is the one found.
            test::FakeVendorLibrary lacking{FAKE_PSION_WAP4_NO_COMMAND};
            EXPECT_EQ(Run(462, "2").message,
                      "Error loading IExecuteCommand from PSION_HF_WAP4_Interface.dll!");
            std::filesystem::remove(lacking.Path());
        }
        test::FakeVendorLibrary wap4{FAKE_PSION_WAP4};
        // The automatic choice now falls through TagSys to WAP4 and records kind 2.
        outcome = Run(462, "0");
        EXPECT_EQ(outcome.code, 0) << outcome.message;
        EXPECT_EQ(State().PsionModuleKind, 2) << "the TagSys failure is forgotten";
        EXPECT_EQ(Run(463, "").code, 0);
        EXPECT_EQ(State().PsionModuleKind, 2) << "a disconnect keeps the kind";
        EXPECT_TRUE(Called(wap4, "IDisconnect"));
        // After the disconnect the WAP4 library is no longer loaded, and the tag list is refused.
        EXPECT_EQ(Run(464, Params({"0", "1", "VAR(1)", "VAR(2)"})).message,
                  "Error retrieving tag list from reader!\r\nReader not connected!");
        EXPECT_FALSE(State().PsionWap4.Loaded());
    });
}

TEST_F(PsionHfBothTest, AFailedIConnectStillCountsAsConnected) {
    OnPage([&] {
        tagSys.SetResult("IConnect", 1);
        // The refused IConnect gives -910 with the library's text and keeps kind 0, yet the read
        // that follows reaches TagSys and turns the answer 4142 into "AB".
        ActionOutcome outcome = Run(462, "1");
        EXPECT_EQ(outcome.code, -910);
        EXPECT_EQ(outcome.message, "Error connecting to reader!\r\nIConnect refused");
        EXPECT_EQ(State().PsionModuleKind, 0) << "a failed connect keeps the kind";
        SetAnswer(tagSysControl, "4142", 2);
        EXPECT_EQ(Run(465, Params({"0", "3", "2", "", "VAR(1)"})).code, 0) << "the library is reached";
        EXPECT_EQ(Var(1), "AB");
    });
}

TEST_F(PsionHfBothTest, TagListsAreSixteenDigitGroupsCutToTheRoomGiven) {
    struct Case {
        const char* name;
        int module;
        const char* ids;
        int count;
        const char* separator;
        const char* list;
        const char* countText;
    };
    const Case cases[] = {
        {"two tags", 1, "E004010000001234,E0040100000056AB", 2, "\";\"", "E004010000001234;E0040100000056AB", "2"},
        {"an empty separator", 2, "0102030405060708,1112131415161718", 2, "", "0102030405060708\r1112131415161718",
         "2"},
        {"no tags", 1, "", 0, "", "", "0"},
        {"more than the room", 1, "0102030405060708", 40, "\"<44>\"",
         "0102030405060708,0000000000000000,0000000000000000,0000000000000000,0000000000000000,0000000000000000,"
         "0000000000000000,0000000000000000,0000000000000000,0000000000000000,0000000000000000,0000000000000000,"
         "0000000000000000,0000000000000000,0000000000000000,0000000000000000",
         "16"},
    };
    OnPage([&] {
        for (const Case& c : cases) {
            ASSERT_EQ(Run(462, std::to_string(c.module)).code, 0);
            // Module 2 is WAP4 and takes its tags from the WAP4 control; module 1 takes them from
            // TagSys.
            SetTags(c.module == 2 ? wap4Control : tagSysControl, c.ids, c.count);
            // "old" shows that the list is overwritten even when there are no tags.
            SetVar(1, u"old");
            ActionOutcome outcome =
                Run(464, Params({"0", "5", "VAR(1)", "VAR(2)", c.separator, Quoted("E0"), "7"}));
            EXPECT_EQ(outcome.code, 0) << c.name << outcome.message;
            EXPECT_EQ(Var(1), c.list) << c.name;
            EXPECT_EQ(Var(2), c.countText) << c.name;
        }
        EXPECT_TRUE(Called(tagSys, "IGetTagListISO15693 5 7 \"E0\""));
        EXPECT_TRUE(Called(wap4, "IGetTagList 5 7 \"E0\""));
        // A refused list gives -903 and id 1.1631, with the library's text after CRLF.
        tagSys.SetResult("IGetTagListISO15693", 1);
        ActionOutcome outcome = Run(464, Params({"0", "5", "VAR(1)", "VAR(2)"}));
        EXPECT_EQ(outcome.code, -903);
        EXPECT_EQ(outcome.message, "Error retrieving tag list from reader!\r\nIGetTagListISO15693 refused");
        EXPECT_EQ(outcome.id, "1.1631");
    });
}

TEST_F(PsionHfBothTest, TagSysInformationReversesTheUidAndAddsOneToTheBlockFigures) {
    struct Case {
        const char* name;
        const char* answer;
        int length;
        const char* uid;
        const char* first;
        const char* second;
    };
    const Case cases[] = {
        {"nine bytes", "000F0102030405060708", 9, "0000000000000000", "0", "0"},
        {"thirteen bytes", "000F08070605040302E0000103", 13, "E002030405060708", "0", "4"},
        {"fourteen bytes", "000F08070605040302E000010303", 14, "E002030405060708", "4", "4"},
        {"a length beyond the room", "000F08070605040302E000010303", 40, "E002030405060708", "4", "4"},
    };
    OnPage([&] {
        ASSERT_EQ(Run(462, "1").code, 0);
        for (const Case& c : cases) {
            SetAnswer(tagSysControl, c.answer, c.length);
            ActionOutcome outcome =
                Run(481, Params({"0", Quoted("E001020304050607"), "VAR(1)", "VAR(2)", "VAR(3)", "VAR(4)", "VAR(5)"}));
            EXPECT_EQ(outcome.code, 0) << c.name << outcome.message;
            // The expected raw hex is the answer's first min(length, 32) bytes, padded with zeros.
            // For a length of 40 that is 32 bytes, or 64 digits: the 14 bytes given, then zeros.
            std::string hex = std::string(c.answer).substr(0, 2 * std::min(c.length, 32));
            hex.resize(2 * std::min(c.length, 32), '0');
            EXPECT_EQ(Var(1), hex) << c.name;
            EXPECT_EQ(Var(2), c.uid) << c.name;
            EXPECT_EQ(Var(3), c.first) << c.name;
            EXPECT_EQ(Var(4), c.second) << c.name;
            EXPECT_EQ(Var(5), "0") << "no third number";
        }
        EXPECT_TRUE(Called(tagSys, "IGetSystemInfoISO15693 \"E001020304050607\""));
    });
}

TEST_F(PsionHfBothTest, Wap4InformationAsksOnlyForTheNumbersItHasReferencesFor) {
    OnPage([&] {
        ASSERT_EQ(Run(462, "2").code, 0);
        SetAnswer(wap4Control, "A1B2", 2);
        SetVar(1, u"old");
        // The fourth variable is left empty, and the call below passes null for it. VAR(1) is
        // emptied, although it held "old".
        ActionOutcome outcome = Run(481, Params({"0", Quoted("E0123"), "VAR(1)", "VAR(2)", "VAR(3)", "", "VAR(5)"}));
        EXPECT_EQ(outcome.code, 0) << outcome.message;
        EXPECT_EQ(Var(1), "");
        EXPECT_EQ(Var(2), "A1B2");
        EXPECT_EQ(Var(3), "11");
        EXPECT_EQ(Var(5), "33");
        // The UID "E0123" is sent as the three bytes E0 12 03, with the length 3.
        EXPECT_TRUE(Called(wap4, "IGetTagInfo ptr null ptr \"E01203\" 3 ptr"))
            << "a UID of five digits is three bytes, the last digit one of its own";
    });
}

TEST_F(PsionHfBothTest, ReadsAndWritesCarryBytesAndCharacterCodes) {
    OnPage([&] {
        for (int module : {1, 2}) {
            ASSERT_EQ(Run(462, std::to_string(module)).code, 0);
            test::FakeVendorLibrary& fake = module == 2 ? wap4 : tagSys;
            SetAnswer(module == 2 ? wap4Control : tagSysControl, "0041", 2);
            // Answer 0041 with the last parameter 1: the zero byte shows as <0> and 41 as A.
            EXPECT_EQ(Run(465, Params({"0", "4", "2", Quoted("E00A0B0C0D0E0F10"), "VAR(1)", "1"})).code, 0);
            EXPECT_EQ(Var(1), "<0>A");
            fake.Reset();
            // A byte count of 0, like empty data, calls nothing, which the check on the empty log
            // confirms.
            EXPECT_EQ(Run(465, Params({"0", "4", "0", "", "VAR(1)"})).code, 0);
            EXPECT_EQ(Var(1), "");
            EXPECT_EQ(Run(466, Params({"0", "4", Quoted(""), ""})).code, 0);
            EXPECT_TRUE(fake.Calls().empty()) << "nothing to read or write calls nothing";
            // "<13><10>" goes out as the two bytes 0D0A. Only the WAP4 write also gets the UID's
            // byte count of 8.
            EXPECT_EQ(Run(466, Params({"0", "4", Quoted("<13><10>"), Quoted("E00A0B0C0D0E0F10"), "1"})).code, 0);
            EXPECT_TRUE(Called(fake, module == 2 ? "IWriteTag 4 2 \"0D0A\" \"E00A0B0C0D0E0F10\" 8"
                                                 : "IWriteTagISO15693 4 2 \"0D0A\" \"E00A0B0C0D0E0F10\""))
                << module;
            // A refused write gives -904 and id 1.1633 on both modules.
            fake.SetResult(module == 2 ? "IWriteTag" : "IWriteTagISO15693", 1);
            ActionOutcome outcome = Run(466, Params({"0", "4", Quoted("x"), ""}));
            EXPECT_EQ(outcome.code, -904);
            EXPECT_EQ(outcome.id, "1.1633");
            EXPECT_EQ(outcome.message.rfind("Error writing tag!\r\n", 0), 0u);
        }
    });
}

TEST_F(PsionHfBothTest, TheTagConfigurationRowsAndTheModuleEachActionNeeds) {
    struct Case {
        const char* name;
        const char* params;
        const char* call;
    };
    const Case cases[] = {
        {"the preset wins over type 5", "5\x02" "1", "ISetTagISO15693 1 1 1 2 1 0 16 4"},
        {"type 5", "5\x02" "0", "ISetTagISO15693 1 1 1 2 2 0 50 8"},
        {"type 4", "4\x02" "0", "ISetTagISO15693 2 1 1 1 2 0 15 1"},
        {"type 9 takes the values given", "9\x02" "0\x02" "9\x02" "8\x02" "7\x02" "6\x02" "5\x02" "3\x02" "2\x02" "1",
         "ISetTagISO15693 9 8 7 6 5 0 2 1"},
        {"a sixth value of 1", "9\x02" "0\x02" "0\x02" "0\x02" "0\x02" "0\x02" "0\x02" "1", "ISetTagISO15693 0 0 0 0 0 1 0 0"},
    };
    OnPage([&] {
        // With nothing connected the raw command is refused with the TagSys text.
        ActionOutcome outcome = Run(501, Params({Quoted("v"), "0", "VAR(1)"}));
        EXPECT_EQ(outcome.code, -915);
        EXPECT_EQ(outcome.message, "TagSys reader module does not support this action!");
        EXPECT_EQ(outcome.id, "1.1918");
        ASSERT_EQ(Run(462, "1").code, 0);
        for (const Case& c : cases) {
            tagSys.Reset();
            EXPECT_EQ(Run(467, c.params).code, 0) << c.name;
            EXPECT_EQ(tagSys.Calls(), std::vector<std::string>{c.call}) << c.name;
        }
        ASSERT_EQ(Run(462, "2").code, 0);
        // WAP4 refuses the configuration rows with -905 and id 1.1917.
        outcome = Run(467, "2");
        EXPECT_EQ(outcome.code, -905);
        EXPECT_EQ(outcome.message, "PSION WAP4 HF module does not support this operation!");
        EXPECT_EQ(outcome.id, "1.1917");
        SetAnswer(wap4Control, "4F4B0D", 3);
        // "v<13>" is sent as 760D, 2 bytes long; the answer bytes 4F 4B 0D, with the last
        // parameter 1, read back as "OK<13>".
        EXPECT_EQ(Run(501, Params({Quoted("v<13>"), "1", "VAR(1)", "1"})).code, 0);
        EXPECT_EQ(Var(1), "OK<13>");
        EXPECT_TRUE(Called(wap4, "IExecuteCommand \"760D\" 2 0"));
        // A stated answer length of 900 bytes is cut to 512.
        SetAnswer(wap4Control, "41", 900);
        EXPECT_EQ(Run(501, Params({Quoted("v"), "0", "VAR(1)"})).code, 0);
        EXPECT_EQ(Var(1).size(), 512u) << "an answer length beyond the room is cut to it";
        outcome = Run(501, Params({Quoted(""), "0", "VAR(1)"}));
        EXPECT_EQ(outcome.message, "No command to execute!");
        EXPECT_EQ(outcome.id, "1.1632");
    });
}

// Every number a project gives the PSION HF actions, at the extremes, on
// both modules: none crashes, and a byte count beyond what a tag holds is
// refused before a buffer is sized from it.
TEST_F(PsionHfBothTest, ExtremeNumbersAreServedOrRefused) {
    OnPage([&] {
        // Both fakes answer and report one tag, so each action has something to return at any
        // value.
        SetAnswer(tagSysControl, "4142", 2);
        SetAnswer(wap4Control, "4142", 2);
        SetTags(tagSysControl, "0102030405060708", 1);
        SetTags(wap4Control, "0102030405060708", 1);
        const std::vector<test::ExtremeRow> rows = {
            {"464 first", 464, {"0", "1", "VAR(1)", "VAR(2)", "", "", "1"}, 1},
            {"464 second", 464, {"0", "1", "VAR(1)", "VAR(2)", "", "", "1"}, 6},
            {"465 first", 465, {"0", "3", "2", "", "VAR(1)"}, 1},
            {"465 count", 465, {"0", "3", "2", "", "VAR(1)"}, 2, kMaxTagDataBytes, true},
            {"466 first", 466, {"0", "3", Quoted("AB"), ""}, 1},
            {"467 type", 467, {"1", "0", "1", "1", "1", "1", "1", "1", "1", "1"}, 0},
            {"467 value", 467, {"1", "0", "1", "1", "1", "1", "1", "1", "1", "1"}, 4},
        };
        for (const char* module : {"1", "2"}) {
            // Each module is connected in turn and runs the same rows; the connect row itself runs
            // once, after both.
            ASSERT_EQ(Run(462, module).code, 0) << module;
            RunExtremes(rows);
        }
        RunExtremes({{"462 module", 462, {"1"}, 0}});
    });
}

}  // namespace
}  // namespace wc
