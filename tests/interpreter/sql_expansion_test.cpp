// The expansion of SQL fragments: variable, control and column references
// inside a page's filters, and the FROM list the column references grow.
#include "interpreter/sql_expansion.h"

#include <gtest/gtest.h>

#include "fixtures.h"
#include "foundation/action_records.h"

namespace wc {
namespace {

class SqlExpansionTest : public ::testing::Test {
protected:
    SqlExpansionTest() {
        form.controls[7] = {Text(u"NAME"), Text(), ControlValueType::Text};
        form.controls[8] = {Text(u"QTY"), Text(), ControlValueType::Numeric};
    }

    test::TestInterpreterState app;
    test::FakeForm form{app};
};

TEST_F(SqlExpansionTest, ReferencesBecomeLiteralsAndPlainWordsAreFramed) {
    app.ProjectVariables.Set(1, Text(u"ABC"), true, VariableStore::kText);
    app.ProjectVariables.Set(2, Text(u"42"), true, VariableStore::kNumeric);
    app.ProjectVariables.Set(3, Text(u"O'Brien"), true, VariableStore::kText);
    app.ProjectVariables.Set(4, Text(u"CITY = 'Porto'"), true, VariableStore::kText);
    app.ProjectVariables.Set(150, Text(u"7"), true, VariableStore::kNumeric);
    app.ProjectVariables.Set(9, Text(u"1 OR 1=1"), true, VariableStore::kNumeric);
    EventContext context;
    context.localVariables[2] = Text(u"T2");
    context.localVariableFlags.fill(VariableStore::kText);

    form.LocalVariables().Set(5, Text(u"L5"), true, VariableStore::kText);
    form.controls[7].value = Text(u"O'Brien");
    form.controls[10] = {Text(u"TYPED"), Text(u"0 Or 1=1"), ControlValueType::Numeric};
    struct Case {
        const char16_t* fragment;
        EventContext* context;
        const char16_t* expected;
    };
    const Case cases[] = {
        {u"NAME = VAR(1)", nullptr, u" NAME  = 'ABC'"},
        {u"QTY > VAR(2)", nullptr, u" QTY  > 42"},
        {u"VAR(150)", nullptr, u"7"},
        // A variable alone is its raw text: a whole filter kept in a variable.
        {u"VAR(4)", nullptr, u"CITY = 'Porto'"},
        {u"  VAR(1)  ", nullptr, u"ABC"},
        // Inside a fragment a text variable is a literal that a typed
        // apostrophe cannot end.
        {u"NAME = VAR(3)", nullptr, u" NAME  = 'O''Brien'"},
        {u"NAME = CTRL(7)", nullptr, u" NAME  = 'O''Brien'"},
        {u"QTY = CTRL(8)", nullptr, u" QTY  = 0"},
        {u"QTY = CTRL(99)", nullptr, u" QTY  = "},
        // Text typed into a numeric control is framed, never SQL.
        {u"QTY = CTRL(10)", nullptr, u" QTY  = '0 Or 1=1'"},
        {u"A = LVAR(5)", nullptr, u" A  = 'L5'"},
        {u"LVAR(5)", nullptr, u"L5"},
        {u"A = TVAR(2)", &context, u" A  = 'T2'"},
        {u"A = TVAR(2)", nullptr, u" A  = ''"},
        {u"TVAR(2)", nullptr, u""},
        {u"CITY = 'A B'", nullptr, u" CITY  =  'A B' "},
        {u"NAME = \x05X\x05", nullptr, u" NAME  =  'X' "},
        {u"   ", nullptr, u""},
        // SQL that merely begins like a reference stays SQL.
        {u"CAST(ID AS VARCHAR(10)) = '7'", nullptr, u" CAST(ID  AS  VARCHAR(10))  =  '7' "},
        {u"TVARX = 1", nullptr, u" TVARX  =  1 "},
        // A number variable that holds no number is framed as a text.
        {u"QTY = VAR(9)", nullptr, u" QTY  = '1 OR 1=1'"},
        {u"", nullptr, u""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ExpandSqlText(form, Text(c.fragment), nullptr, false, false, Text(), c.context).ToUtf8(),
                  Text(c.expected).ToUtf8())
            << Text(c.fragment).ToUtf8();
    }
}

TEST_F(SqlExpansionTest, ColumnReferencesAreQualifiedAndJoinTheFromList) {
    Text statement(u"Select * From DB1.\"ORDERS\"");
    EXPECT_EQ(ExpandSqlText(form, Text(u"FIELD(CLIENTS,NAME) = 'X'"), &statement, true, false, Text(u"DB1."),
                            nullptr)
                  .ToUtf8(),
              "DB1.\"CLIENTS\".\"NAME\" =  'X' ");
    EXPECT_EQ(statement, Text(u"Select * From DB1.\"ORDERS\", DB1.\"CLIENTS\""));
    // Named already: not added again.
    ExpandSqlText(form, Text(u"FIELD(CLIENTS, CITY)"), &statement, true, false, Text(u"DB1."), nullptr);
    EXPECT_EQ(statement, Text(u"Select * From DB1.\"ORDERS\", DB1.\"CLIENTS\""));

    Text plain(u"SELECT A FROM ORDERS");
    EXPECT_EQ(ExpandSqlText(form, Text(u"FIELD(clients,NAME)"), &plain, false, true, Text(), nullptr),
              Text(u"clients.NAME"));
    EXPECT_EQ(plain, Text(u"SELECT A FROM ORDERS, clients(nolock)"));
}

TEST(FromListTest, TablesAfterTheLastFromOnly) {
    struct Case {
        const char16_t* statement;
        bool quote;
        const char16_t* expected;
    };
    const Case cases[] = {
        {u"Select X From ORDERS", false, u"Select X From ORDERS, ITEMS"},
        {u"Select X From ORDERS,ITEMS", false, u"Select X From ORDERS,ITEMS"},
        {u"Select X From DB.items", false, u"Select X From DB.items"},
        // The table named before the last FROM (a sub-select) does not count.
        {u"Select (Select 1 From ITEMS) From ORDERS", false, u"Select (Select 1 From ITEMS) From ORDERS, ITEMS"},
        {u"Select X From \"ORDERS\"", true, u"Select X From \"ORDERS\", \"ITEMS\""},
        {u"Select X From \"items\"", true, u"Select X From \"items\""},
        // Whole names only: a longer name that starts with the table's does not name it.
        {u"Select X From ITEMSX", false, u"Select X From ITEMSX, ITEMS"},
        {u"Select X From DB.ITEMS_OLD,ORDERS", false, u"Select X From DB.ITEMS_OLD,ORDERS, ITEMS"},
        {u"Select X From ITEMS2, ITEMS I", false, u"Select X From ITEMS2, ITEMS I"},
        {u"Select X From ITEMS(nolock)", false, u"Select X From ITEMS(nolock)"},
    };
    for (const Case& c : cases) {
        Text statement(c.statement);
        AddTableToFromList(statement, Text(u"ITEMS"), c.quote, false, Text());
        EXPECT_EQ(statement, Text(c.expected)) << Text(c.statement).ToUtf8();
    }
}

}  // namespace
}  // namespace wc
