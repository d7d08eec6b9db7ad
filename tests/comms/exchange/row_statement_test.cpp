// The text of an import's row statement by its data source and flags, and
// each value converted by its column's settings.
#include <gtest/gtest.h>

#include "comms/exchange/row_statement.h"
#include "exchange_fixture.h"

namespace wc::test {
namespace {

// The fixture's state_, context_ and form_ give these cases their data source, call context and
// form.
class RowStatementTest : public ExchangeTest {};

// Begin, add every column, and the statement as Finish would write it.
std::string StatementText(RowStatement& row, const std::vector<std::pair<Text, ColumnSettings>>& columns,
                          const Text& value) {
    // Begin starts the row's lists. Each Add then appends a column name and its converted value,
    // each followed by a comma, and the next lines rely on that comma.
    row.Begin();
    for (const auto& [name, settings] : columns) row.Add(name, value, settings);
    const RowLists& lists = row.Lists();
    // Dropping the last character removes the trailing comma, so "Insert Into T(M_SYN,A," becomes
    // "Insert Into T(M_SYN,A". With no column and no M_SYN, the dropped character is the opening
    // parenthesis, which gives the remote no-columns text below.
    return (lists.columns.Left(lists.columns.GetLength() - 1) + u") " + lists.values.Left(lists.values.GetLength() - 1) +
            u")")
        .ToUtf8();
}

TEST_F(RowStatementTest, HeadsByDataSourceAndFlags) {
    // As these cases and ValuesByType show, the first ColumnSettings field is the type (1 text, 2
    // number, 3 date), the second the quoting (1 in apostrophes, 2 bare), the third a length to
    // cut to (0 for none) and the fourth a date pattern.
    const ColumnSettings number{2, 2, 0, {}};
    const ColumnSettings text{1, 1, 0, {}};
    struct Case {
        const char* name;
        bool local;
        int type;
        Text prefix;
        bool quote;
        bool replace;
        std::vector<std::pair<Text, ColumnSettings>> columns;
        const char* statement;
    } cases[] = {
        {"local quoted", true, 1, u"", true, false, {{u"NUM", number}, {u"NAME", text}},
         "Insert Into \"ORDERS\"(M_SYN,\"NUM\",\"NAME\") Values('N',15,'15')"},
        {"remote prefixed", false, 1, u"P.", false, true, {{u"NUM", number}, {u"NAME", text}},
         "Insert Into P.ORDERS(NUM,NAME) Values(15,'15')"},
        {"profile file replaces", true, 3, u"db.", false, true, {{u"NUM", number}},
         "Insert Or Replace Into db.ORDERS(NUM) Values(15)"},
        {"no columns", true, 1, u"", false, false, {}, "Insert Into ORDERS(M_SYN) Values('N')"},
        {"remote no columns", false, 1, u"", false, false, {}, "Insert Into ORDERS) Values)"},
    };
    // A local profile adds M_SYN with 'N' first, the quote flag puts table and column names in
    // double quotes and the prefix goes before the table. Only the profile type 3 case turns the
    // replace flag into Insert Or Replace; the remote type 1 case with replace set still writes
    // Insert Into.
    for (const Case& c : cases) {
        DataSource source(state_);
        source.profile.local = c.local;
        source.profile.profileType = c.type;
        source.profile.tablePrefix = c.prefix;
        // The table name and the replace and quote flags are the only RowSettings fields these
        // cases vary.
        RowStatement row(source, RowSettings{u"ORDERS", c.replace, false, false, {}, c.quote}, u"stop", u"log");
        EXPECT_EQ(StatementText(row, c.columns, u"15"), c.statement) << c.name;
    }
}

TEST_F(RowStatementTest, ValuesByType) {
    struct Case {
        const char* name;
        Text value;
        ColumnSettings settings;
        bool trim;
        Text decimal;
        const char* converted;
    } cases[] = {
        {"apostrophe kept here", u"O'Neil", {1, 1, 0, {}}, false, {}, "O'Neil"},
        {"empty number", u"", {2, 1, 0, {}}, false, {}, "0"},
        {"decimal comma", u"12,5", {2, 2, 0, {}}, false, u",", "12.5"},
        {"no decimal separator", u"12,5", {2, 2, 0, {}}, false, {}, "12,5"},
        {"trim and cut", u"  abcdef ", {1, 1, 3, {}}, true, {}, "abc"},
        {"numbers are not cut", u"  abcdef ", {2, 1, 3, {}}, true, {}, "  abcdef "},
        {"date by pattern", u"31/01/2024", {3, 1, 0, u"DD/MM/YYYY"}, false, {}, "20240131"},
        {"date without pattern cut", u"31/01/2024", {3, 1, 2, {}}, false, {}, "31"},
        {"other type unchanged", u" x ", {9, 1, 1, {}}, true, {}, " x "},
    };
    // ConvertRowValue leaves apostrophes alone, turns an empty number into 0, swaps a given
    // decimal separator for a dot, and trims and cuts only text. A date with a pattern is
    // rewritten, so 31/01/2024 under DD/MM/YYYY gives 20240131; a date without one is only cut,
    // and type 9 passes through even with trim and a length.
    for (const Case& c : cases) {
        EXPECT_EQ(ConvertRowValue(c.value, c.settings, c.trim, c.decimal).ToUtf8(), c.converted) << c.name;
    }
    // In the statement text every apostrophe is doubled, with apostrophes around or not.
    DataSource source(state_);
    // The source keeps its profile as constructed, and the statement still starts with M_SYN.
    RowStatement row(source, RowSettings{u"T", false, false, false, {}, false}, u"stop", u"log");
    EXPECT_EQ(StatementText(row, {{u"A", {1, 1, 0, {}}}, {u"B", {1, 2, 0, {}}}}, u"O'Neil"),
              "Insert Into T(M_SYN,A,B) Values('N','O''Neil',O''Neil)");
}

TEST_F(RowStatementTest, ARecordWithoutTableJoinsItsParentsRow) {
    DataSource source(state_);
    // An empty table name makes Finish append this row's lists to the parent's instead of closing
    // a statement of its own.
    RowStatement row(source, RowSettings{{}, false, false, false, {}, false}, u"stop", u"log");
    // The parent is partway through a statement: column A with the value '1' and one bound value
    // are already in it.
    RowLists parent{u"Insert Into T(M_SYN,A,", u"Values('N','1',", {BoundValue{u"1", false}}, {}};
    row.Begin();
    row.Add(u"B", u"2", ColumnSettings{1, 2, 0, {}});
    static const ActionArgs args;
    // The call with action id 567 and the fixture's context gives Finish the reader it takes.
    ActionCall call{567, Text(), &context_};
    ActionCallReader reader(form_, call, args);
    // Finish returns true, and the parent gains B after A, its bare value 2 after '1', and a
    // second bound value. The trailing commas stay for the parent to close its own statement.
    EXPECT_TRUE(row.Finish(reader, &parent));
    EXPECT_EQ(parent.columns.ToUtf8(), "Insert Into T(M_SYN,A,B,");
    EXPECT_EQ(parent.values.ToUtf8(), "Values('N','1',2,");
    EXPECT_EQ(parent.bound.size(), 2u);
}

}  // namespace
}  // namespace wc::test
