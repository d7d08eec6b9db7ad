// The built-in functions as projects call them: terms evaluated by the
// expression evaluator, with arguments cut at the separator of their level
// and evaluated as texts or numbers; the functions that reach outside the
// expression (SUM(, TIMESYS(), MLTEXT(, LOOKUP(, YESNO() on fakes and SQLite.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "data/database_connection.h"
#include "data/query.h"
#include "fixtures.h"
#include "function_cases.h"
#include "interpreter/builtin_call.h"
#include "interpreter/functions/builtin_functions.h"
#include "platform/clock.h"
#include "platform/message_box.h"
#include "platform/ui/message_loop.h"
#include "support/scoped_tz.h"
#include "support/temp_root.h"

namespace wc {
namespace {

using test::Mark;
using test::Op;

// Fake form for the SUM( tests: TableControls returns a pointer to the rows of each entry in
// `tables` whose id matches, in insertion order, so one id can stand for several tables.
class TableForm : public test::FakeForm {
public:
    using FakeForm::FakeForm;
    // The pointers point into `tables` and stay valid only while that vector is not resized, so
    // tests fill it completely before they evaluate anything.
    std::vector<const TableControlRows*> TableControls(int id) override {
        std::vector<const TableControlRows*> found;
        for (auto& [tableId, rows] : tables)
            if (tableId == id) found.push_back(&rows);
        return found;
    }
    // Pairs of control id and rows. Ids may repeat, and SumAddsTheColumnOfEveryTableWithTheId
    // relies on that to check that every matching table is added.
    std::vector<std::pair<int, test::TableRows>> tables;
};

// Each test gets a fresh interpreter state, a form bound to it, a recording presenter, an event
// context for that form and a fixed zone. Members are built in declaration order, so `app` must
// come before `form`, and `form` before `context`.
class BuiltinCalls : public ::testing::Test {
protected:
    test::TestInterpreterState app;
    TableForm form{app};
    // Tests read presenter.messages to check that a failing function showed its error, or that a
    // correct call showed none.
    test::RecordingPresenter presenter;
    std::unique_ptr<EventContext> context = MakeEventContext(form);
    // Fixes the zone to UTC0, so clock-based results such as DATESYS() and TIMESYS() are the same
    // on any host.
    test::ScopedTz zone{"UTC0"};

    // keyword + arguments joined by the separator of level 1 + ")".
    static Text Term(const char16_t* keyword, std::initializer_list<Text> arguments) {
        // Example: Term(u"LEFT(", {Q(u"abc"), u"2"}) builds LEFT("abc", then Mark(2), then 2),
        // with no separator before the first argument and a closing bracket after the last.
        Text term(keyword);
        bool first = true;
        for (const Text& argument : arguments) {
            if (!first) term += Mark(2);
            term += argument;
            first = false;
        }
        return term + u")";
    }
    // Every result comes back as text, numbers included, so expectations compare texts such as
    // u"3.75".
    Text Eval(const Text& term) { return EvaluateTerm(form, term, context.get()); }
    Text Call(const char16_t* keyword, std::initializer_list<Text> arguments) {
        return Eval(Term(keyword, arguments));
    }
};

// The streamed keyword names the entry that has no registered body.
TEST_F(BuiltinCalls, EveryKeywordHasItsFunction) {
    for (const BuiltinKeyword& keyword : BuiltinKeywords())
        EXPECT_TRUE(IsBuiltinRegistered(keyword.keyword)) << Text(keyword.keyword).ToUtf8();
}

// The designer's reference lists each function with its arguments and what
// it gives, from the note beside its binding.
TEST_F(BuiltinCalls, EveryKeywordHasItsArgumentsAndMeaning) {
    for (const BuiltinKeyword& keyword : BuiltinKeywords()) {
        // Labels every failure inside the loop with the keyword being checked.
        SCOPED_TRACE(Text(keyword.keyword).ToUtf8());
        const BuiltinDoc* doc = FindBuiltinDoc(keyword.keyword);
        ASSERT_NE(doc, nullptr);
        EXPECT_FALSE(doc->arguments.empty());
        EXPECT_FALSE(doc->meaning.empty());
    }
    // An unknown keyword gives null, not an empty entry.
    EXPECT_EQ(FindBuiltinDoc(u"NOSUCH("), nullptr);
}

TEST_F(BuiltinCalls, TheDocumentationListsEveryFunction) {
    // Two table rows are matched by their exact text. The count line must start with the number of
    // keywords, so adding a keyword without building it changes that line.
    std::string doc = BuiltinListMarkdown().ToUtf8();
    EXPECT_NE(doc.find("| `LEFT(` | text | yes |"), std::string::npos);
    EXPECT_NE(doc.find("| `LOOKUP(` | number | yes |"), std::string::npos);
    EXPECT_NE(doc.find("Functions built: " + std::to_string(BuiltinKeywords().size()) + " of "),
              std::string::npos);
}

// Wraps a text in double quotes, the form of a text literal in a term. Unquoted arguments such as
// u"2" are evaluated as numbers.
Text Q(const char16_t* text) { return u"\"" + Text(text) + u"\""; }

// One call of every function of the language with plain arguments: the
// arguments reach each body in order and in the right kind.
TEST_F(BuiltinCalls, EachFunctionThroughTheEvaluator) {
    // The keyword includes its opening bracket, because Term appends only the arguments and the
    // closing bracket.
    struct Case {
        const char16_t* keyword;
        std::initializer_list<Text> arguments;
        Text expected;
    };
    // Worked results: MID( counts from 1, so position 2 and length 3 of "abcdef" give "bcd".
    // SETSTRING( adds empty fields, so field 4 of "a;b" gives "a;b;;x". STRINGCOUNT( finds "aa"
    // twice in "aaaa", without overlaps. RANDOM( with equal bounds is the only random case with a
    // fixed answer. RADIANTODEGREE( gives 180.0000000006 because its input is pi cut to ten
    // decimals.
    const Case cases[] = {
        {u"LEFT(", {Q(u"abc"), u"2"}, u"ab"},
        {u"MID(", {Q(u"abcdef"), u"2", u"3"}, u"bcd"},
        {u"RIGHT(", {Q(u"abcdef"), u"2"}, u"ef"},
        {u"REPLACE(", {Q(u"a-b"), Q(u"-"), Q(u"+")}, u"a+b"},
        {u"UPPERCASE(", {Q(u"abc")}, u"ABC"},
        {u"LOWERCASE(", {Q(u"ABC")}, u"abc"},
        {u"EXTRACTSTRING(", {Q(u"a;b;c"), u"2", Q(u";")}, u"b"},
        {u"SETSTRING(", {Q(u"a;b"), u"4", Q(u"x"), Q(u";")}, u"a;b;;x"},
        {u"STRINGCOUNT(", {Q(u"aaaa"), Q(u"aa")}, u"2"},
        {u"COMPLETE(", {Q(u"7"), Q(u"0"), u"3", u"1", u"0"}, u"007"},
        {u"TRIM(", {Q(u"  a  "), u"TRUE", Q(u"")}, u"a  "},
        {u"LENGTH(", {Q(u"abc")}, u"3"},
        {u"FIND(", {Q(u"banana"), Q(u"an"), u"3"}, u"4"},
        {u"YEAR(", {Q(u"20190205"), u"2"}, u"19"},
        {u"MONTH(", {Q(u"20190205")}, u"02"},
        {u"DAY(", {Q(u"20190205")}, u"05"},
        {u"WDAY(", {Q(u"20190203")}, u"0"},
        {u"WNUMBER(", {Q(u"20190106")}, u"2"},
        {u"ADDDAYS(", {Q(u"20190228"), u"1"}, u"20190301"},
        {u"SUBDAYS(", {Q(u"20190301"), u"1"}, u"20190228"},
        {u"DATEDIFF(", {Q(u"20190101"), Q(u"20190110")}, u"9"},
        {u"JULIAN(", {Q(u"20191231")}, u"365"},
        {u"DATETIMEDIFF(", {Q(u"20190101000000"), Q(u"20190102013005"), Q(u"HHMMSS")}, u"253005"},
        {u"DATETIMEADD(", {Q(u"20191231235959"), Q(u"1"), Q(u"S")}, u"20200101000000000"},
        {u"DATETIMESUB(", {Q(u"20200101000000"), Q(u"1"), Q(u"S")}, u"20191231235959000"},
        {u"TIMEDIFF(", {Q(u"080000"), Q(u"093015")}, u"013015"},
        {u"HOUR(", {Q(u"134501")}, u"13"},
        {u"MINUTE(", {Q(u"134501")}, u"45"},
        {u"SECOND(", {Q(u"134501")}, u"01"},
        {u"UTCTOLOCALTIME(", {Q(u"20190718120000123")}, u"20190718120000123"},
        {u"LOCALTOUTCTIME(", {Q(u"20190718120000")}, u"20190718120000"},
        {u"DATETOSTRING(", {Q(u"20190205"), Q(u"DD/MM/YYYY")}, u"05/02/2019"},
        {u"TIMETOSTRING(", {Q(u"134501"), Q(u"H AM/PM")}, u"1 PM"},
        {u"ROUND(", {u"2.5", u"0"}, u"3"},
        {u"FLOOR(", {u"-2.5"}, u"-3"},
        {u"CEILING(", {u"2.1"}, u"3"},
        {u"DECPART(", {u"3.25"}, u"25"},
        {u"INTPART(", {u"-3.75"}, u"-3"},
        {u"POWER(", {u"2", u"10"}, u"1024"},
        {u"NROOT(", {u"27", u"3"}, u"3"},
        {u"EXP(", {u"0"}, u"1"},
        {u"LOG(", {u"1"}, u"0"},
        {u"LOG10(", {u"1000"}, u"3"},
        {u"COS(", {u"0"}, u"1"},
        {u"SIN(", {u"0"}, u"0"},
        {u"TAN(", {u"0"}, u"0"},
        {u"ACOS(", {u"1"}, u"0"},
        {u"ASIN(", {u"0"}, u"0"},
        {u"ATAN(", {u"0"}, u"0"},
        {u"ABS(", {u"-0.5"}, u"0.5"},
        {u"DEGREETORADIAN(", {u"180"}, u"3.1415926536"},
        {u"RADIANTODEGREE(", {u"3.1415926536"}, u"180.0000000006"},
        {u"RANDOM(", {u"5", u"5"}, u"5"},
        {u"CHARACT(", {u"65"}, u"A"},
        {u"ASCII(", {Q(u"A")}, u"65"},
        {u"HEXTOSTRING(", {Q(u"4142")}, u"AB"},
        {u"STRINGTOHEX(", {Q(u"Az")}, u"417A"},
        {u"HEXTODECIMAL(", {Q(u"ff")}, u"255"},
        {u"DECIMALTOHEX(", {u"10"}, u"0A"},
        {u"BINTODECIMAL(", {Q(u"101")}, u"5"},
        {u"DECIMALTOBIN(", {u"5"}, u"101"},
        {u"BINTOHEX(", {Q(u"11111111")}, u"FF"},
        {u"HEXTOBIN(", {Q(u"F")}, u"1111"},
        {u"BITAND(", {u"12", u"10"}, u"8"},
        {u"BITOR(", {u"12", u"10"}, u"14"},
        {u"BITXOR(", {u"12", u"10"}, u"6"},
        {u"UTF8TOSTRING(", {Q(u"\u00c3\u00a9")}, u"\u00e9"},
        {u"STRINGTOUTF8(", {Q(u"\u00e9")}, u"\u00c3\u00a9"},
        {u"UTF7TOSTRING(", {Q(u"+AOk-")}, u"\u00e9"},
        {u"STRINGTOUTF7(", {Q(u"\u00e9")}, u"+AOk-"},
        {u"ANSITOSTRING(", {Q(u"\u0080")}, u"\u20ac"},
        {u"STRINGTOANSI(", {Q(u"\u20ac")}, u"\u0080"},
        {u"ENCODE(", {Q(u"a<b")}, u"a<60>b"},
        {u"FULLENCODE(", {Q(u"AB")}, u"<65><66>"},
        {u"DECODE(", {Q(u"<65>")}, u"A"},
        {u"BASE64ENCODE(", {Q(u"abc")}, u"YWJj"},
        {u"BASE64DECODE(", {Q(u"YWJj")}, u"abc"},
        {u"NUMTOSTRING(", {Q(u"")}, u"0"},
        {u"MASKNUMBER(", {u"1234.5", Q(u"Allways"), u"1", Q(u","), u"0", u"0", Q(u"."), u"0"},
         u"+1,234.5"},
        {u"VAL(", {Q(u"12.50")}, u"12.5"},
        {u"FILEEXTRACTPART(", {Q(u"\\Temp\\c.txt"), Q(u"FILE_NAME")}, u"c"},
        {u"URLENCODE(", {Q(u"a b")}, u"a%20b"},
        {u"URLDECODE(", {Q(u"a+b")}, u"a b"},
        {u"XMLENCODE(", {Q(u"a<b")}, u"a&lt;b"},
        {u"XMLDECODE(", {Q(u"&lt;")}, u"<"},
        {u"JSONENCODE(", {Q(u"a\"b")}, u"a\\\"b"},
        {u"JSONDECODE(", {Q(u"a\\tb")}, u"a\tb"},
    };
    // The streamed keyword names the failing case, since one loop runs every function.
    for (const Case& c : cases)
        EXPECT_EQ(Call(c.keyword, c.arguments), c.expected) << Text(c.keyword).ToUtf8();
}

TEST_F(BuiltinCalls, ArgumentsAreCutAndEvaluatedAsEachFunctionTakesThem) {
    // A number argument is an arithmetic expression one level deeper.
    EXPECT_EQ(Call(u"LEFT(", {Q(u"abcd"), u"1" + Op(u"+", 1, 2) + u"2"}), u"abc");
    // A text argument joins its terms.
    EXPECT_EQ(Call(u"LENGTH(", {Q(u"ab") + Op(u"+", 1, 2) + Q(u"cd")}), u"4");
    // Numeric functions of one argument cut and take the first piece.
    EXPECT_EQ(Call(u"ABS(", {u"-2", u"99"}), u"2");
    // Other functions of one argument take the whole inner text, separator
    // and all.
    EXPECT_EQ(Call(u"UPPERCASE(", {Q(u"ab"), Q(u"c")}), Text(u"AB\"") + Mark(2) + u"\"C");
    // A call inside an argument has separators of its own level.
    Text inner = Text(u"MID(") + Q(u"abcdef") + Mark(2, 2) + u"2" + Mark(2, 2) + u"3)";
    // The inner MID( uses separators of level 2, so the outer cut at level 1 leaves it whole. It
    // gives "bcd", and LEFT( of 2 gives "bc".
    EXPECT_EQ(Call(u"LEFT(", {inner, u"2"}), u"bc");
    // Missing arguments are empty; surplus ones are ignored.
    EXPECT_EQ(Call(u"MID(", {Q(u"abc"), u"2"}), u"");
    // The third argument "junk" is never evaluated into the result.
    EXPECT_EQ(Call(u"LEFT(", {Q(u"abc"), u"1", u"junk"}), u"a");
    // Without the final ")" the function runs on empty arguments.
    EXPECT_EQ(Eval(u"LENGTH(\"abc\""), u"0");
    // Keywords match in any case.
    EXPECT_EQ(Eval(u"length(\"abc\")"), u"3");
}

TEST_F(BuiltinCalls, CompleteReadsItsSidesOnlyWhenWritten) {
    // With no side arguments the fill goes on the right: "7" filled with "0" to length 3 gives
    // "700".
    EXPECT_EQ(Call(u"COMPLETE(", {Q(u"7"), Q(u"0"), u"3"}), u"700");
    // An empty text written as the fourth argument is an argument: no side.
    EXPECT_EQ(Call(u"COMPLETE(", {Q(u"7"), Q(u"0"), u"3", Q(u""), Q(u"")}), u"7");
    // Both sides are on: 3 characters are needed, 2 go on the left and 1 on the right, giving "  7
    // ".
    EXPECT_EQ(Call(u"COMPLETE(", {Q(u"7"), Q(u" "), u"4", u"1", u"1"}), u"  7 ");
    // The fill text repeats and is cut to the 3 characters needed on the left: "ab" becomes "aba".
    EXPECT_EQ(Call(u"COMPLETE(", {Q(u"7"), Q(u"ab"), u"4", u"1", u"0"}), u"aba7");
}

TEST_F(BuiltinCalls, SumAddsTheColumnOfEveryTableWithTheId) {
    using R = std::vector<std::vector<Text>>;
    // Column 2 of the two tables with id 4 holds 1.5, 2, "abc" and 0.25. The text adds nothing, so
    // the sum is 1.5 + 2 + 0.25 = 3.75.
    form.tables.emplace_back(4, test::TableRows(R{{u"a", u"1.5"}, {u"b", u"2"}, {u"c", u"abc"}}));
    form.tables.emplace_back(4, test::TableRows(R{{u"d", u"0.25"}}));
    form.tables.emplace_back(5, test::TableRows(R{{u"e", u"100"}}));
    form.tables.emplace_back(6, test::TableRows(R{}));
    EXPECT_EQ(Call(u"SUM(", {u"CTRL(4)", u"COL_IND(2)"}), u"3.75");
    // Lower-case keywords work, and COL_IND( takes an expression: 1 + 1 selects column 2 of table
    // 5, which holds 100.
    EXPECT_EQ(Call(u"SUM(", {u"ctrl(5)", u"col_ind(1" + Op(u"+", 1, 2) + u"1)"}), u"100");
    // An empty table adds nothing.
    EXPECT_EQ(Call(u"SUM(", {u"CTRL(6)", u"COL_IND(2)"}), u"0");
    // No table has id 9, so nothing is added.
    EXPECT_EQ(Call(u"SUM(", {u"CTRL(9)", u"COL_IND(2)"}), u"0");
    // Bare numbers without CTRL( and COL_IND( select no table and give 0.
    EXPECT_EQ(Call(u"SUM(", {u"4", u"2"}), u"0");
}

TEST_F(BuiltinCalls, ClockFunctionsReadTheClockAndTheFormsStampState) {
    // The fake clock starts at the instant noted beside it. Ticks count only what Advance adds.
    FakeClock clock(1549374301000);  // 2019-02-05 13:45:01 UTC
    SetClock(&clock);
    EXPECT_EQ(Eval(u"DATESYS()"), u"20190205");
    // Within one clock second, each reading counts on by one millisecond: 000, then 001.
    EXPECT_EQ(Eval(u"timesys()"), u"134501000");
    EXPECT_EQ(Eval(u"TIMESYS()"), u"134501001");
    // After both readings, the form's stamp state holds the time to the second, 134501, with no
    // milliseconds.
    EXPECT_EQ(form.timeStamps.text, u"134501");
    clock.Advance(40);
    // TICKCOUNT() gives the milliseconds the fake clock was advanced: 40.
    EXPECT_EQ(Eval(u"TICKCOUNT()"), u"40");
    // Advancing 40 ms moves the clock's own milliseconds to 040, which is above the counted-on
    // 001, so the reading shows 040.
    EXPECT_EQ(Eval(u"TIMESYS()"), u"134501040");
    // Removes the fake clock so later tests read no stale instant.
    SetClock(nullptr);
}

TEST_F(BuiltinCalls, GuidsThroughTheEvaluator) {
    Text guid = Eval(u"GETGUID()");
    // 36 characters is the textual GUID form: 32 hex digits and 4 hyphens.
    EXPECT_EQ(guid.GetLength(), 36);
    EXPECT_NE(Eval(u"GETGUID()"), guid);
}

// --- MLTEXT( on the project's label table

class LabelTexts : public BuiltinCalls {
protected:
    // Tests read project.statements to see exactly which SQL the label lookup ran, and how many
    // statements.
    test::ProjectDb project;

    void SetUp() override {
        app.DefaultLanguage = 1;  // as the project's opening sets it
        project.Exec("Create Table MFLBL (LBLIDR Integer, LBLIDL Integer, LBLVAL Text)");
        // Label 6 in language 1 has an empty text. Label 5 exists in languages 1 and 2.
        project.Exec("Insert Into MFLBL Values (5, 1, 'Client'), (5, 2, 'Cliente'), (6, 1, '')");
    }
};

TEST_F(LabelTexts, ReadsTheLabelInTheCurrentLanguage) {
    EXPECT_EQ(Call(u"MLTEXT(", {u"5"}), u"Client");
    // The language and the label id are written into the statement as plain numbers.
    EXPECT_EQ(project.statements.back(), "Select LBLVAL From MFLBL Where LBLIDL=1 And LBLIDR=5");
    app.DefaultLanguage = 2;
    // The language is now 2 and the id 2 + 3 evaluates to 5, so the Portuguese row is read.
    EXPECT_EQ(Call(u"MLTEXT(", {u"2" + Op(u"+", 1, 2) + u"3"}), u"Cliente");
    // No row has id 99, and a missing label gives the empty text.
    EXPECT_EQ(Call(u"MLTEXT(", {u"99"}), u"");
}

TEST_F(LabelTexts, LinkedProjectsReadTheirOwnTable) {
    project.AttachEmpty("SUB");
    project.Exec("Create Table SUB.MFLBL (LBLIDR Integer, LBLIDL Integer, LBLVAL Text)");
    project.Exec("Insert Into SUB.MFLBL Values (5, 1, 'Customer')");
    // The context's table prefix goes in front of MFLBL, so a linked project reads SUB.MFLBL.
    context->tablePrefix = u"SUB.";
    EXPECT_EQ(Call(u"MLTEXT(", {u"5"}), u"Customer");
    EXPECT_EQ(project.statements.back(), "Select LBLVAL From SUB.MFLBL Where LBLIDL=1 And LBLIDR=5");
}

TEST_F(LabelTexts, LabelIdsThatAreNoNumberNeverReachTheStatement) {
    std::size_t before = project.statements.size();
    // A text id that is not a number runs no statement and returns the placeholder, which shows
    // the id as written.
    EXPECT_EQ(Call(u"MLTEXT(", {Q(u"5 Or 1=1")}), u"#MultiLanguageText(5 Or 1=1)#");
    // The empty id reads as 0 and does run a query, which finds no row. That is why the count
    // below grows by exactly 1.
    EXPECT_EQ(Call(u"MLTEXT(", {Q(u"")}), u"");  // an empty id reads as 0
    EXPECT_EQ(project.statements.size(), before + 1);
    // Neither the rejected id nor the empty result shows a message.
    EXPECT_TRUE(presenter.messages.empty());
}

TEST(LabelTextsWithoutTable, ShowThePlaceholder) {
    test::TestInterpreterState app;
    test::FakeForm form(app);
    test::ProjectDb project;
    // The database has no MFLBL table, so the statement fails and the placeholder is returned.
    EXPECT_EQ(EvaluateTerm(form, u"MLTEXT(5)", nullptr), u"#MultiLanguageText(5)#");
    EXPECT_EQ(project.statements.size(), 1u);  // it ran and failed
    // With no reader set, no statement runs and the same placeholder is returned.
    SetProjectTableReader(nullptr);
    EXPECT_EQ(EvaluateTerm(form, u"MLTEXT(5)", nullptr), u"#MultiLanguageText(5)#");
}

// --- LOOKUP( on a data database

class TableLookups : public BuiltinCalls {
protected:
    test::TempRoot root;

    void SetUp() override {
        app.DataConnection = std::make_unique<DatabaseConnection>();
        // ASSERT in SetUp stops the test before any lookup if the data database cannot be opened.
        ASSERT_TRUE(app.DataConnection->Open(u"\\data.wdb", u"", 1000, false));
        Run(u"Create Table CLI (NAME Text, AGE Integer)");
        // The doubled apostrophe stores the name O'Neil. The tests below look it up as a value.
        Run(u"Insert Into CLI Values ('Ann', 30), ('O''Neil', 17), ('Bob', 45)");
    }
    // Drops the connection in TearDown, which runs before the fixture's members, such as the
    // temporary root, are destroyed.
    void TearDown() override { app.DataConnection.reset(); }
    void Run(const Text& sql) {
        Query query(app.DataConnection.get());
        // A failing setup statement fails the test and reports the connection's error text.
        ASSERT_TRUE(query.Execute(sql)) << query.lastError.ToUtf8();
    }
    // Pieces are the table, then one triple of column, operator and value for each condition.
    Text Lookup(std::initializer_list<Text> pieces) { return Call(u"LOOKUP(", pieces); }
};

TEST_F(TableLookups, FindsRowsMeetingEveryCondition) {
    const Text name = u"COL(NAME)";
    const Text age = u"col(AGE)";
    // A match gives 1 and no match gives 0, not a row count.
    EXPECT_EQ(Lookup({u"TBL(CLI)", name, u"=", Q(u"Ann")}), u"1");
    EXPECT_EQ(Lookup({u"TBL(CLI)", name, u"=", Q(u"Zoe")}), u"0");
    EXPECT_EQ(Lookup({u"tbl(CLI)", age, u">=", u"45"}), u"1");
    // The value 40 + 10 evaluates to 50, and no age is above 50.
    EXPECT_EQ(Lookup({u"TBL(CLI)", age, u">", u"40" + Op(u"+", 1, 2) + u"10"}), u"0");
    // All conditions must hold together: Ann is 30, so < 31 matches and < 30 does not.
    EXPECT_EQ(Lookup({u"TBL(CLI)", name, u"=", Q(u"Ann"), age, u"<", u"31"}), u"1");
    EXPECT_EQ(Lookup({u"TBL(CLI)", name, u"=", Q(u"Ann"), age, u"<", u"30"}), u"0");
    EXPECT_TRUE(presenter.messages.empty());
}

TEST_F(TableLookups, MalformedArgumentListsQueryNothing) {
    // A condition without its value, or a trailing column without operator and value, gives the
    // empty text rather than 0, and shows no message.
    EXPECT_EQ(Lookup({u"TBL(CLI)", u"COL(NAME)", u"="}), u"");
    EXPECT_EQ(Lookup({u"TBL(CLI)", u"COL(NAME)", u"=", Q(u"Ann"), u"COL(AGE)"}), u"");
    EXPECT_EQ(Eval(u"LOOKUP()"), u"");
    EXPECT_TRUE(presenter.messages.empty());
}

// Values from outside stay values: a text keeps its apostrophes inside its
// literal, and a "numeric" value that is no number is written as a literal.
TEST_F(TableLookups, ValuesCannotChangeTheStatement) {
    // The apostrophe stays inside the literal, so the stored O'Neil is found.
    EXPECT_EQ(Lookup({u"TBL(CLI)", u"COL(NAME)", u"=", Q(u"O'Neil")}), u"1");
    // The whole text is compared as one name, so no row matches.
    EXPECT_EQ(Lookup({u"TBL(CLI)", u"COL(NAME)", u"=", Q(u"x' Or '1'='1")}), u"0");
    context->localVariables[1] = u"0 Or 1=1";
    context->localVariableFlags[1] = 0;  // numeric
    // The variable is flagged numeric but is not a number, so it is written as a literal and
    // matches no age.
    EXPECT_EQ(Lookup({u"TBL(CLI)", u"COL(AGE)", u"=", u"TVAR(1)"}), u"0");
    context->localVariables[1] = u"17";
    // With a real number, 17 matches O'Neil's age.
    EXPECT_EQ(Lookup({u"TBL(CLI)", u"COL(AGE)", u"=", u"TVAR(1)"}), u"1");
    EXPECT_TRUE(presenter.messages.empty());
}

TEST_F(TableLookups, FailuresAreShownAndAnswerNo) {
    // A missing table answers 0 and shows one message that starts with this text.
    EXPECT_EQ(Lookup({u"TBL(NOPE)", u"COL(NAME)", u"=", Q(u"Ann")}), u"0");
    ASSERT_EQ(presenter.messages.size(), 1u);
    EXPECT_EQ(presenter.messages[0].rfind("Error verifying if the value exists on a table!\r\n", 0), 0u);
    // With no connection at all, the lookup still answers 0 and shows a second message.
    app.DataConnection.reset();
    EXPECT_EQ(Lookup({u"TBL(CLI)", u"COL(NAME)", u"=", Q(u"Ann")}), u"0");
    EXPECT_EQ(presenter.messages.size(), 2u);
}

// A remote table's data source writes names its own way.
TEST_F(TableLookups, TheTablesDataSourceDecidesTheSqlForm) {
    struct Remote : builtins::TableLookupSource {
        Text* seen;
        Text* prefix;
        bool Open(const Text& tablePrefix, const Text&, Text&) override {
            *prefix = tablePrefix;
            return true;
        }
        // The expected statement below shows the form this choice produces: the table written as
        // dbo.ORD(nolock) and the value 7 unquoted.
        builtins::TableSqlForm SqlForm() const override { return {false, true, u"dbo."}; }
        bool FindsRow(const Text& statement, bool& found, Text&) override {
            *seen = statement;
            found = true;
            return true;
        }
    };
    Text statement, prefix;
    // The factory gets the interpreter state and hands back a fresh Remote. The locals it points
    // to outlive every call because the factory is cleared at the end of the test.
    builtins::SetTableLookupSourceFactory([&](InterpreterState&) {
        auto source = std::make_unique<Remote>();
        source->seen = &statement;
        source->prefix = &prefix;
        return source;
    });
    context->tablePrefix = u"SUB.";
    // The source reported a found row, so LOOKUP( gives 1.
    EXPECT_EQ(Lookup({u"TBL(ORD)", u"COL(NUM)", u"=", u"7"}), u"1");
    EXPECT_EQ(statement, u"Select NUM From dbo.ORD(nolock)  Where  NUM = 7 ");
    // The context prefix reaches Open unchanged but does not appear in the statement.
    EXPECT_EQ(prefix, u"SUB.");
    builtins::SetTableLookupSourceFactory(nullptr);
}

// --- YESNO(

class Questions : public BuiltinCalls {
protected:
    // One record per question shown, including the thread it ran on, so the thread tests can check
    // where the box appeared.
    struct Asked {
        Text text;
        Text caption;
        unsigned type = 0;
        std::thread::id thread;
    };
    std::vector<Asked> asked;
    // The button the fake box returns. Tests change it between calls.
    int answer = kIdYes;
    // Restored in TearDown, so no other test sees this fixture's handler.
    MessageBoxHandler previous;

    void SetUp() override {
        previous = SetMessageBoxHandler([this](const Text& text, const Text& caption, unsigned type) {
            asked.push_back({text, caption, type, std::this_thread::get_id()});
            return answer;
        });
    }
    void TearDown() override { SetMessageBoxHandler(previous); }
};

TEST_F(Questions, AskOnTheCallingUserInterfaceThread) {
    // Argument order is the default answer, then the caption, then the text. "yes" preselects Yes,
    // and the answer Yes gives 1.
    EXPECT_EQ(Call(u"YESNO(", {Q(u"yes"), Q(u"Title"), Q(u"Go on?")}), u"1");
    answer = kIdNo;
    EXPECT_EQ(Call(u"YESNO(", {Q(u"0"), Q(u"Title"), Q(u"Go on?")}), u"0");
    // An empty default preselects No, like "0", and the answer is still No.
    EXPECT_EQ(Call(u"YESNO(", {Q(u""), Q(u"T"), Q(u"M")}), u"0");
    ASSERT_EQ(asked.size(), 3u);
    EXPECT_EQ(asked[0].text, u"Go on?");
    EXPECT_EQ(asked[0].caption, u"Title");
    EXPECT_EQ(asked[0].type, 0x24u);   // Yes preselected
    EXPECT_EQ(asked[1].type, 0x124u);  // No preselected
    EXPECT_EQ(asked[2].type, 0x124u);
}

TEST_F(Questions, OtherThreadsAskThroughTheUserInterfaceThread) {
    std::atomic<bool> done{false};
    Text result;
    // The worker calls YESNO( off the user-interface thread, so the question has to be posted to
    // the main thread.
    std::thread worker([&] {
        result = Call(u"YESNO(", {u"TRUE", Q(u"Timer"), Q(u"Print now?")});
        done = true;
    });
    // This (main) thread is the user-interface thread: it serves its queue.
    while (!done) {
        // The posted question runs only when this loop pumps the queue. `done` ends the loop once
        // the worker has its answer.
        ui::PumpUntilIdle();
        std::this_thread::yield();
    }
    worker.join();
    EXPECT_EQ(result, u"1");
    ASSERT_EQ(asked.size(), 1u);
    // The box ran on the main thread, not on the worker.
    EXPECT_EQ(asked[0].thread, std::this_thread::get_id());
}

// A user-interface thread that goes away drops what was posted to it; the
// waiting thread then takes the answer No instead of waiting for ever.
TEST_F(Questions, ADroppedQuestionAnswersNo) {
    // Reports that it is never the current thread and discards every posted task, so the question
    // never runs.
    struct Closing : UiThread {
        bool IsCurrent() const override { return false; }
        void Post(std::function<void()> task) override { (void)task; }
    } closing;
    SetUiThread(&closing);
    // The posted question is dropped, and the waiting call answers No, which gives 0.
    EXPECT_EQ(Call(u"YESNO(", {u"TRUE", Q(u"T"), Q(u"M")}), u"0");
    SetUiThread(nullptr);
    // The handler never ran, because the task carrying the question was discarded.
    EXPECT_TRUE(asked.empty());
}

}  // namespace
}  // namespace wc
