// The setting commands and record sets on a running project: SQ with its
// token expansion and prompts, the format settings, MM, SP, CR and PI.
#include <gtest/gtest.h>

#include <deque>

#include "data/project_fixture.h"
#include "data/result_table.h"
#include "foundation/date_time_texts.h"
#include "platform/clock.h"
#include "platform/message_box.h"
#include "printing/engine/print_job.h"
#include "shell/application_state.h"

namespace wc {
namespace {

// Answers prompts from a script; an empty entry cancels.
class ScriptedPrompts : public TemplatePrompts {
public:
    // Each request is logged in asked before the script is read, so a prompt that gets nothing
    // because the script has run out still shows up in the log.
    std::optional<Text> Ask(Kind kind, int maxLength) override {
        asked.push_back({kind, maxLength});
        if (script.empty()) return std::nullopt;
        std::optional<Text> answer = script.front();
        script.pop_front();
        return answer;
    }
    // Answers are taken from the front, one per prompt, in the order the expansion asks for them.
    std::deque<std::optional<Text>> script;
    // Holds the kind and maximum length of each prompt in call order, so a test can check what was
    // asked even when the answer cancels.
    std::vector<std::pair<Kind, int>> asked;
};

class TemplateSettingsTest : public test::ProjectTestOn<ApplicationState> {
protected:
    // Row two stores it's, because the doubled quote in the literal becomes one apostrophe. Row
    // one stores x;y;z in C, which the MM field test later splits.
    void SetUp() override {
        ProjectTestOn::SetUp();
        state_.LoadDefaultPrintTexts();
        Run(*state_.DataConnection, u"Create Table T(A Text, B Text, C Text)");
        Run(*state_.DataConnection, u"Insert Into T Values('a1', 'b1', 'x;y;z')");
        Run(*state_.DataConnection, u"Insert Into T Values('a2', 'b2', 'it''s')");
        // The job reaches the database through appState and its prompts through prompts_, so
        // setting commands run against the fixture's project and the scripted answers.
        job_.appState = &state_;
        job_.prompts = &prompts_;
        // Message boxes are captured into boxes_ and answered with 1 instead of being shown. The
        // old handler is kept so TearDown can put it back.
        previousBoxes_ = SetMessageBoxHandler([this](const Text& text, const Text&, unsigned) {
            boxes_.push_back(text.ToUtf8());
            return 1;
        });
    }
    void TearDown() override {
        // The old handler goes back before the base teardown, so a box raised later cannot write
        // into this fixture's vector after it is gone.
        SetMessageBoxHandler(previousBoxes_);
        ProjectTestOn::TearDown();
    }

    // Parameters are stored in the order given and count grows with each one, so count always
    // equals the number passed. The result is ExecuteSettingCommand's own: 1 on success, 0 on
    // failure in these tests.
    int Execute(const char16_t* name, std::initializer_list<Text> parameters, const Text& body = {}) {
        TemplateCommand command;
        command.name = name;
        for (const Text& p : parameters) command.parameters[command.count++] = p;
        command.body = body;
        return job_.ExecuteSettingCommand(command);
    }
    // Reads one column of the current row of the record set in the given slot; -1 is passed on
    // unchanged.
    Text Cell(int slot, int column) { return ResultTable::CellText(job_.RecordSet(slot), column, -1); }

    PrintJob job_;
    ScriptedPrompts prompts_;
    std::vector<std::string> boxes_;
    MessageBoxHandler previousBoxes_;
};

// Set numbers map to slots one lower: set 2 opens slot 1. Set 0 and negative sets fall to slot 0,
// and set 150 is held at slot 99. Column 1 is B, so b1 shows the rows were sorted by A.
TEST_F(TemplateSettingsTest, SqOpensSlotsOnTheLocalDatabase) {
    struct Case {
        const char* label;
        std::vector<Text> parameters;
        int slot;
    };
    const Case cases[] = {
        {"set 1", {u"1"}, 0}, {"set 1 database 0", {u"1", u"0"}, 0}, {"set 0", {u"0"}, 0},
        {"set -3", {u"-3"}, 0}, {"set 2", {u"2"}, 1},  {"set 150", {u"150"}, 99},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        TemplateCommand command;
        command.name = u"sq";
        for (const Text& p : c.parameters) command.parameters[command.count++] = p;
        command.body = u"select A, B from T order by A";
        ASSERT_EQ(job_.ExecuteSettingCommand(command), 1) << job_.errorText.ToUtf8();
        EXPECT_EQ(job_.RecordSet(c.slot)->currentRow, 0);
        EXPECT_EQ(job_.RecordSet(c.slot)->rowCount, 2);
        EXPECT_EQ(Cell(c.slot, 1).ToUtf8(), "b1");
    }
    // Slot count stays at 100 after set 150, so a large set number is clamped rather than growing
    // the slot array.
    EXPECT_EQ(job_.slotCount, 100);
}

TEST_F(TemplateSettingsTest, WrongCountsAndBadSqlAreReported) {
    struct Case {
        const char* label;
        const char16_t* name;
        std::vector<Text> parameters;
        Text body;
        std::string error;
    };
    // Each expected text is a code, a colon and a message, and only that prefix is compared. The
    // bad-query case ends its prefix after the statement and a CRLF, so anything appended after
    // that is not checked.
    const Case cases[] = {
        {"SQ without parameters", u"SQ", {}, u"SELECT 1", "43:Wrong Number of arguments for the function:SQ"},
        {"SQ with three", u"SQ", {u"1", u"0", u"0"}, u"SELECT 1", "43:Wrong Number of arguments for the function:SQ"},
        {"update without braces", u"SQ", {u"1"}, u"UPDATE T SET A=1", "44:Invalid SQL Function!"},
        {"open bracket", u"SQ", {u"1"}, u"SELECT [<NUM> FROM T", "44:Invalid SQL Function!"},
        {"bad query", u"SQ", {u"1"}, u"SELECT Z FROM Nowhere",
         "46:Error executing N1 SQL function!\r\nSELECT Z FROM Nowhere\r\n"},
        {"NL with one", u"NL", {u"10"}, {}, "37:Wrong Number of arguments for the function:NL"},
        {"DM with none", u"dm", {}, {}, "35:Wrong Number of arguments for the function:DM"},
        {"HM with two", u"HM", {u"a", u"b"}, {}, "36:Wrong Number of arguments for the function:HM"},
        {"TS with none", u"TS", {}, {}, "37:Wrong Number of arguments for the function:TS"},
        {"MM with four", u"MM", {u"1", u"1", u"1", u"1"}, {}, "42:Wrong Number of arguments for the function:MM"},
        {"SP with none", u"SP", {}, {}, "61:Wrong Number of arguments for the function:SP"},
        {"CR with one", u"CR", {u"a"}, {}, "34:Wrong Number of arguments for the function:CR"},
        {"PI with none", u"PI", {}, {}, "936:Wrong Number of arguments for the function:PI"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        // Errors accumulate, joined by CRLF, as the last test shows. Without clearing, each case's
        // prefix would sit behind the previous case's message.
        job_.errorText.Empty();
        TemplateCommand command;
        command.name = c.name;
        for (const Text& p : c.parameters) command.parameters[command.count++] = p;
        command.body = c.body;
        EXPECT_EQ(job_.ExecuteSettingCommand(command), 0);
        EXPECT_EQ(job_.errorText.ToUtf8().substr(0, c.error.size()), c.error);
    }
}

// An apostrophe in the document number is doubled so the value stays inside its quoted literal:
// N'1 expands to N''1.
TEST_F(TemplateSettingsTest, TokensExpandWithApostrophesDoubled) {
    job_.docNumber = u"N'1";
    job_.mmValues[3] = u"three";
    job_.mmValues[4] = u"four";
    Text date;
    CurrentDateTimeText(&date, nullptr);
    struct Case {
        Text sql;
        Text expanded;
    };
    // MM3, RVAR(4) and RVAR4 read memory variables, and index 100 expands to nothing. A lone ] and
    // a braced call pass through unchanged.
    const Case cases[] = {
        {u"SELECT '[<NUM>]'", u"SELECT 'N''1'"},
        {u"SELECT [<MM3>],[<RVAR(4)>],[<RVAR4>],[<MM100>],[<RVAR(100)>]", u"SELECT three,four,four,,"},
        {u"SELECT [<DA>]", u"SELECT " + date},
        {u"select ] from t", u"select ] from t"},
        {u"{call P}", u"{call P}"},
    };
    for (const Case& c : cases) {
        Text sql = c.sql;
        ASSERT_EQ(job_.ExpandSql(sql), 1) << c.sql.ToUtf8();
        EXPECT_EQ(sql.ToUtf8(), c.expanded.ToUtf8());
    }
    // None of these tokens asks for input, so the prompt log stays empty.
    EXPECT_TRUE(prompts_.asked.empty());
}

// A bracketed label without < asks from the keyboard with at most 200 characters and shows the
// label in a box first. The answer it's expands as it''s. <DP> asks for a date and shows no box
// when it has no label.
TEST_F(TemplateSettingsTest, PromptsAskRecordAndReplay) {
    prompts_.script = {Text(u"it's"), Text(u"20261214")};
    Text sql = u"SELECT * FROM T WHERE C = '[Customer code]' AND D = '[<DP>]' ";
    ASSERT_EQ(job_.ExpandSql(sql), 1);
    EXPECT_EQ(sql.ToUtf8(), "SELECT * FROM T WHERE C = 'it''s' AND D = '20261214' ");
    EXPECT_EQ(boxes_, std::vector<std::string>{"Customer code"});  // <DP> alone shows no box
    ASSERT_EQ(prompts_.asked.size(), 2u);
    EXPECT_EQ(prompts_.asked[0], std::make_pair(TemplatePrompts::Kind::Keyboard, 200));
    EXPECT_EQ(prompts_.asked[1].first, TemplatePrompts::Kind::Date);

    // The same text on a replay takes the recorded answers in order.
    job_.answersRecorded = 1;
    job_.answerCount = 0;
    sql = u"SELECT * FROM T WHERE C = '[Customer code]' AND D = '[<DP>Delivery]' ";
    ASSERT_EQ(job_.ExpandSql(sql), 1);
    EXPECT_EQ(sql.ToUtf8(), "SELECT * FROM T WHERE C = 'it''s' AND D = '20261214' ");
    EXPECT_EQ(prompts_.asked.size(), 2u);

    // More prompts than recorded answers fail instead of reading past them.
    sql = u"SELECT [a]";
    EXPECT_EQ(job_.ExpandSql(sql), 0);
}

// With an empty script the date prompt cancels. Its label is still shown, SQ fails with code 44,
// and slot 0 holds no rows.
TEST_F(TemplateSettingsTest, CancelledPromptOpensNothing) {
    EXPECT_EQ(Execute(u"SQ", {u"1"}, u"SELECT * FROM T WHERE A = '[<DP>Delivery date]'"), 0);
    EXPECT_EQ(boxes_, std::vector<std::string>{"Delivery date"});
    EXPECT_EQ(job_.errorText.ToUtf8(), "44:Invalid SQL Function!");
    EXPECT_EQ(job_.RecordSet(0)->rowCount, 0);
}

TEST_F(TemplateSettingsTest, FormatSettings) {
    EXPECT_EQ(Execute(u"DM", {u"DD/MM/YY"}), 1);
    EXPECT_EQ(Execute(u"hm", {u"HH"}), 1);
    EXPECT_EQ(Execute(u"DS", {u","}), 1);
    EXPECT_EQ(Execute(u"TS", {u" "}), 1);
    EXPECT_EQ(job_.dateMask.ToUtf8(), "DD/MM/YY");
    EXPECT_EQ(job_.timeMask.ToUtf8(), "HH");
    EXPECT_EQ(job_.decimalSeparator.ToUtf8(), ",");
    EXPECT_EQ(job_.thousandsSeparator.ToUtf8(), " ");
    const std::pair<std::vector<Text>, std::string> terminators[] = {
        {{u"13", u"10"}, "\r\n"}, {{u"10", u"0"}, "\n"}, {{u"0", u"0"}, ""}, {{u"266", u"0"}, "\n"}};
    for (const auto& [parameters, expected] : terminators) {
        TemplateCommand command;
        command.name = u"NL";
        for (const Text& p : parameters) command.parameters[command.count++] = p;
        EXPECT_EQ(job_.ExecuteSettingCommand(command), 1);
        EXPECT_EQ(job_.lineTerminator.ToUtf8(), expected);
    }
    // An unknown command name succeeds and records no error.
    EXPECT_EQ(Execute(u"XY", {u"1", u"2"}), 1);
    EXPECT_TRUE(job_.errorText.IsEmpty());
}

TEST_F(TemplateSettingsTest, MemoryVariables) {
    // Set 1 holds columns A, B and C in order of A, so column 1 is B and column 2 is C.
    ASSERT_EQ(Execute(u"SQ", {u"1"}, u"SELECT A, B, C FROM T ORDER BY A"), 1);
    job_.mmValues[7] = u"seven";
    // 120 % 100 is 20, the variable a wrapped index would hit. The last case checks that it keeps
    // its value.
    job_.mmValues[120 % 100] = u"untouched";
    struct Case {
        const char* label;
        std::vector<Text> parameters;
        int variable;
        std::string value;
    };
    // A set of 0 copies another memory variable, and a source outside the range gives an empty
    // value. Two more parameters split a cell: field index 1 with the separator code gives the
    // middle part y of x;y;z.
    const Case cases[] = {
        {"cell of set 1", {u"5", u"1", u"1"}, 5, "b1"},
        {"another variable", {u"5", u"0", u"7"}, 5, "seven"},
        {"variable out of range", {u"5", u"0", u"200"}, 5, ""},
        {"field of a cell", {u"6", u"1", u"2", u"1", u"59"}, 6, "y"},
        {"missing column", {u"6", u"1", u"9"}, 6, ""},
        {"empty set", {u"6", u"4", u"0"}, 6, ""},
        {"variable 120 ignored", {u"120", u"1", u"1"}, 20, "untouched"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        TemplateCommand command;
        command.name = u"MM";
        for (const Text& p : c.parameters) command.parameters[command.count++] = p;
        EXPECT_EQ(job_.ExecuteSettingCommand(command), 1);
        EXPECT_EQ(job_.mmValues[c.variable].ToUtf8(), c.value);
    }
    EXPECT_TRUE(job_.errorText.IsEmpty());
}

// SP 500 moves the fake clock from 1000 to 1500, so the pause runs through the installed clock.
// The clock is unset again before the check.
TEST_F(TemplateSettingsTest, PauseRunsOnTheClock) {
    FakeClock clock(1000);
    SetClock(&clock);
    EXPECT_EQ(Execute(u"SP", {u"500"}), 1);
    SetClock(nullptr);
    EXPECT_EQ(clock.NowUnixMillis(), 1500);
}

TEST_F(TemplateSettingsTest, ReplacementsStopAt260Pairs) {
    EXPECT_EQ(Execute(u"CR", {u"a", u"b"}), 1);
    EXPECT_EQ(Execute(u"CR", {u"b", u"c"}), 1);
    // Pairs apply in the order they were added: a→b turns ab into bb, then b→c gives cc.
    EXPECT_EQ(job_.ApplyCharReplacements(u"ab").ToUtf8(), "cc");
    // Two pairs already exist, so this loop fills up to exactly kCharReplacementLimit. The next CR
    // returns 0 and the count stays at the limit.
    for (int i = 2; i < kCharReplacementLimit; ++i) ASSERT_EQ(Execute(u"CR", {u"x", u"y"}), 1);
    EXPECT_EQ(Execute(u"CR", {u"x", u"y"}), 0);
    EXPECT_EQ(job_.replaceCount, kCharReplacementLimit);
}

TEST_F(TemplateSettingsTest, ProjectIdentifier) {
    // Only the exact alias Main gives no prefix; main gets one, so the match is case-sensitive.
    // Other aliases become alias plus a dot, and an empty alias gives an empty prefix.
    const std::pair<Text, std::string> cases[] = {{u"Main", ""}, {u"SUB", "SUB."}, {u"", ""}, {u"main", "main."}};
    for (const auto& [alias, prefix] : cases) {
        EXPECT_EQ(Execute(u"PI", {alias}), 1);
        EXPECT_EQ(job_.projectPrefix.ToUtf8(), prefix);
    }
}

// Each ReportError appends code:text, joined by CRLF. Only the first message raises a box, while
// every message is kept in errorText.
TEST(PrintJobErrors, FirstMessageShownAllKept) {
    std::vector<std::string> shown;
    MessageBoxHandler previous = SetMessageBoxHandler([&shown](const Text& text, const Text&, unsigned) {
        shown.push_back(text.ToUtf8());
        return 1;
    });
    PrintJob job(true);
    job.ReportError(4, u"A");
    job.ReportError(5, u"B");
    SetMessageBoxHandler(previous);
    EXPECT_EQ(job.errorText.ToUtf8(), "4:A\r\n5:B");
    EXPECT_EQ(shown, std::vector<std::string>{"4:A"});
}

}  // namespace
}  // namespace wc
