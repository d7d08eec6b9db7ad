// Field values, calculations and the condition commands over a record set
// on a running project.
#include <gtest/gtest.h>

#include "data/project_fixture.h"
#include "foundation/numbers.h"
#include "printing/engine/print_job.h"
#include "shell/application_state.h"

namespace wc {
namespace {

class FieldValuesTest : public test::ProjectTestOn<ApplicationState> {
protected:
    void SetUp() override {
        ProjectTestOn::SetUp();
        state_.LoadDefaultPrintTexts();
        // The last column is named C10 but is the eighth, so position 7 holds "10"; the cases
        // address columns by position, never by name.
        Run(*state_.DataConnection,
            u"Create Table R(C0 Text, C1 Text, C2 Text, C3 Text, C4 Text, C5 Text, C6 Text, C10 Text)");
        // Columns: 0 text, 1 "1", 2 "2", 3 date, 4 sub-fields, 5 forty characters, 6 9.5, 7 "10"
        Run(*state_.DataConnection,
            u"Insert Into R Values('abc', '1', '2', '20240131', 'a' || char(7) || 'b' || char(7) || 'c', "
            u"'0123456789ABCDEFGHIJabcdefghijKLMNOPQRST', '9.5', '10')");
        // The job reaches the data connection through appState, so this must be set before Open
        // runs the SQ command.
        job_.appState = &state_;
        Open(u"SELECT * FROM R");
    }
    // Builds the SQ setting command that opens a query as a record set: the first parameter is the
    // set number (default "1") and the body is the SQL. A failure stops the test and prints the
    // job's error text.
    void Open(const Text& sql, const Text& set = u"1") {
        TemplateCommand command;
        command.name = u"SQ";
        command.parameters[0] = set;
        command.count = 1;
        command.body = sql;
        ASSERT_EQ(job_.ExecuteSettingCommand(command), 1) << job_.errorText.ToUtf8();
    }
    // Fills the parameters in order, with count following along, and returns only the command's
    // own result; callers read the effect from outputEnabled.
    int Condition(const char16_t* name, std::initializer_list<Text> parameters) {
        TemplateCommand command;
        command.name = name;
        for (const Text& p : parameters) command.parameters[command.count++] = p;
        return job_.ExecuteConditionCommand(command);
    }

    PrintJob job_;
};

// Set "0" reads memory variables from mmValues, and any other set reads a record set. Type "C"
// (upper case only) parses the column as a calculation.
TEST_F(FieldValuesTest, FormatFieldValueTable) {
    job_.mmValues[7] = u"seven";
    struct Case {
        const char* label;
        Text set, column, type, decimals;
        std::string expected;
    };
    // Calculations run strictly left to right: in "1+2*7", columns 1, 2 and 7 hold 1, 2 and 10, so
    // (1+2)*10 = 30. "A5" takes every tenth character of the forty-character cell (indexes 0, 10,
    // 20, 30). "4.1" takes sub-field 1 of the char(7)-separated cell.
    const Case cases[] = {
        {"text kept with -1", u"1", u"0", u"N", u"-1", "abc"},
        {"text with empty decimals is 0", u"1", u"0", u"N", u"", "0"},
        {"text with 0 decimals is 0", u"1", u"0", u"N", u"0", "0"},
        {"padded decimals", u"1", u"7", u"N", u"3", "10.000"},
        {"date letter", u"1", u"D3", u"N", u"-1", "2024-01-31"},
        {"lower date letter", u"1", u"d3", u"N", u"-1", "2024-01-31"},
        {"year and month", u"1", u"M3", u"N", u"-1", "2024-01"},
        {"year", u"1", u"Y3", u"N", u"-1", "2024"},
        {"month of empty cell", u"1", u"M9", u"N", u"-1", "-"},
        {"every tenth character", u"1", u"A5", u"N", u"-1", "0AaK"},
        {"sub-field", u"1", u"4.1", u"N", u"-1", "b"},
        {"sub-field beyond", u"1", u"4.5", u"N", u"-1", ""},
        {"whole cell as field 0", u"1", u"0.0", u"N", u"-1", "abc"},
        {"memory variable", u"0", u"7", u"N", u"-1", "seven"},
        {"memory out of range", u"0", u"120", u"N", u"-1", ""},
        {"negative column", u"1", u"-2", u"N", u"-1", ""},
        {"empty record set", u"5", u"0", u"N", u"-1", ""},
        {"calculation left to right", u"1", u"1+2*7", u"C", u"-1", "30"},
        {"row count", u"1", u"[2]*[RC]", u"C", u"-1", "2"},
        {"memory out of range is one", u"1", u"7/[MM150]", u"C", u"-1", "10"},
        {"bracketed numbers", u"1", u"[10]-[4]", u"C", u"-1", "6"},
        {"empty first term is column 0", u"1", u"-[4]", u"C", u"-1", "-4"},
        {"five decimals", u"1", u"[1]/[3]", u"C", u"-1", "0.33333"},
        {"then the decimals", u"1", u"[1]/[3]", u"C", u"2", "0.33"},
        {"lower c is a column", u"1", u"7", u"c", u"-1", "10"},
        {"memory terms", u"1", u"[<MM8>]+[<RVAR(8)>]+[<RVAR8>]+[MM8]", u"C", u"-1", "10"},
        {"division by zero", u"1", u"7/[0]", u"C", u"-1", "#W_DIVISON_BY_ZERO_W#"},
    };
    // Set after the table but before the loop, so only "memory terms" reads it: four terms of 2.5
    // give 10.
    job_.mmValues[8] = u"2.5";
    // A field printed as its cell is stored may hand over the stored text
    // instead: it must be the formatted value.
    int storedCells = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        EXPECT_EQ(job_.FormatFieldValue(c.set, c.column, c.type, c.decimals).ToUtf8(), c.expected);
        // Returns null unless the field is printed exactly as the cell is stored. The two cells
        // counted below must match the formatted text.
        const char* cell = job_.UnchangedFieldCell(TextToInt(c.set), c.column, c.type, TextToInt(c.decimals));
        if (cell != nullptr) {
            EXPECT_EQ(std::string(cell), c.expected);
            ++storedCells;
        }
    }
    EXPECT_EQ(storedCells, 2);
}

// The value sits in memory variable 1 and is read through set "0". Rounding goes half away from
// zero on the decimal text: -1234.5 gives -1235, and 2.675 gives 2.68. An empty thousands
// separator turns grouping off.
TEST_F(FieldValuesTest, NumberFormatting) {
    struct Case {
        Text value, decimals, decimalSeparator, thousandsSeparator;
        std::string expected;
    };
    const Case cases[] = {
        {u"1234567.891", u"2", u",", u".", "1.234.567,89"},
        {u"-1234.5", u"0", u".", u" ", "-1 235"},
        {u"-123456", u"0", u".", u",", "-123,456"},
        {u"0.5", u"0", u".", u"", "1"},
        {u"2.675", u"2", u".", u"", "2.68"},
        {u"12", u"0", u".", u"", "12"},
        {u"1234567", u"0", u".", u"", "1234567"},
    };
    for (const Case& c : cases) {
        job_.mmValues[1] = c.value;
        job_.decimalSeparator = c.decimalSeparator;
        job_.thousandsSeparator = c.thousandsSeparator;
        EXPECT_EQ(job_.FormatFieldValue(u"0", u"1", u"N", c.decimals).ToUtf8(), c.expected) << c.value.ToUtf8();
    }
}

// Letters A to F compare as numbers (>, <, =, >=, <=, <>), and text that is not a number compares
// as 0, so "abc" equals 0. G and H compare text for equality and difference. A leading quote on
// the right drops the last character, so 'abcd becomes abc.
TEST_F(FieldValuesTest, Comparisons) {
    job_.mmValues[3] = u"10";
    struct Case {
        const char* label;
        Text set, column, op, right;
        int expected;  // outputEnabled afterwards, starting from 1
    };
    const Case cases[] = {
        {"9.5 > 10", u"1", u"6", u"A", u"10", 0},
        {"9.5 < 10", u"1", u"6", u"B", u"10", 1},
        {"10 = 10.0", u"1", u"7", u"C", u"10.0", 1},
        {"abc = 0", u"1", u"0", u"C", u"0", 1},
        {"abc is not ABC", u"1", u"0", u"G", u"ABC", 0},
        {"10 differs from 10.0 as text", u"1", u"7", u"H", u"10.0", 1},
        {">=", u"1", u"7", u"D", u"10", 1},
        {"<=", u"1", u"6", u"E", u"9", 0},
        {"<>", u"1", u"6", u"F", u"9.5", 0},
        {"quoted right", u"1", u"0", u"G", u"'abc'", 1},
        {"quoted cuts the last", u"1", u"0", u"G", u"'abcd", 1},
        {"memory right", u"1", u"7", u"G", u"'[MM3]'", 1},
        {"memory 150 is empty", u"0", u"99", u"G", u"[MM150]", 1},
        {"memory -1 is empty", u"0", u"99", u"G", u"[MM-1]", 1},
        {"angle memory", u"1", u"7", u"G", u"[<MM3>]", 1},
        {"report variable", u"1", u"7", u"G", u"[<RVAR(3)>]", 1},
        {"report variable bare", u"1", u"7", u"G", u"[<RVAR3>]", 1},
        {"memory on the left", u"0", u"3", u"C", u"10", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        job_.outputEnabled = 1;
        // The command returns 1 whether or not the comparison holds; only outputEnabled carries
        // the outcome.
        EXPECT_EQ(Condition(u"if", {c.set, c.column, c.op, c.right}), 1);
        EXPECT_EQ(job_.outputEnabled, c.expected);
    }
}

TEST_F(FieldValuesTest, ConditionCommands) {
    job_.outputEnabled = 0;
    // Command names are matched without regard to case: "if", "IF" and "/if" all work.
    EXPECT_EQ(Condition(u"IF", {u"1", u"6", u"a", u"1"}), 1);  // no operator letter: unchanged
    EXPECT_EQ(job_.outputEnabled, 0);
    EXPECT_EQ(Condition(u"EL", {}), 1);
    EXPECT_EQ(job_.outputEnabled, 1);
    // IA needs both comparisons: 9.5 < 10 holds but 10 = 9 does not, so output turns off. IO below
    // needs only one of them.
    EXPECT_EQ(Condition(u"IA", {u"1", u"6", u"B", u"10", u"1", u"7", u"C", u"9"}), 1);
    EXPECT_EQ(job_.outputEnabled, 0);
    EXPECT_EQ(Condition(u"IO", {u"1", u"6", u"B", u"10", u"1", u"7", u"C", u"9"}), 1);
    EXPECT_EQ(job_.outputEnabled, 1);
    // Inside IO an unknown operator letter counts as false, while a lone IF with one leaves the
    // state alone.
    EXPECT_EQ(Condition(u"IO", {u"1", u"6", u"x", u"10", u"1", u"7", u"C", u"9"}), 1);
    EXPECT_EQ(job_.outputEnabled, 0);
    EXPECT_EQ(Condition(u"/if", {}), 1);
    EXPECT_EQ(job_.outputEnabled, 1);
    // An unknown command name is not an error.
    EXPECT_EQ(Condition(u"XY", {u"1"}), 1);

    struct Wrong {
        const char16_t* name;
        int count;
        std::string error;
    };
    const Wrong wrong[] = {
        {u"IF", 3, "19:Wrong Number of arguments for the function:IF"},
        {u"IA", 7, "20:Wrong Number of arguments for the function:IA"},
        {u"IO", 9, "21:Wrong Number of arguments for the function:IO"},
        {u"EL", 1, "1005:Wrong Number of arguments for the function:EL"},
        {u"/IF", 1, "22:Wrong Number of arguments for the function:/IF"},
    };
    // Only count is checked, so an empty parameter array is enough. Each failure returns 0, writes
    // its own code and leaves outputEnabled untouched.
    for (const Wrong& w : wrong) {
        job_.errorText.Empty();
        job_.outputEnabled = 1;
        TemplateCommand command;
        command.name = w.name;
        command.count = w.count;
        EXPECT_EQ(job_.ExecuteConditionCommand(command), 0);
        EXPECT_EQ(job_.errorText.ToUtf8(), w.error);
        EXPECT_EQ(job_.outputEnabled, 1);
    }
}

}  // namespace
}  // namespace wc
