/*
 * Checks CreateProjectTables, which builds the tables and indexes of the data database from the
 * MFTAB, MFTBC and MFIND rows of the definition database and sets TABSYN and TBCSYN to "Y". An
 * unchanged definition leaves the data alone. A changed table is rebuilt through a transfer table
 * that keeps its rows. A failure anywhere undoes the whole run. ColumnTypeText, tested on its own,
 * turns a type code and a size text into SQL type text.
 */
#include "sync/project_tables.h"

#include "sync_fixture.h"

namespace wc::test {
namespace {

class ProjectTablesTest : public SyncTest {
protected:
    // CUSTOMERS: CODE text(10) key, NAME text(40), QTY integer; index 1 on NAME descending.
    void DefineCustomers() {
        AddTable(1, u"CUSTOMERS");
        // The fifth argument 1 puts CODE in the primary key, and the last argument gives the
        // column's place. Type 2 needs no size, so QTY's size is empty.
        AddColumn(1, u"CODE", 1, u"10", 1, 1);
        AddColumn(1, u"NAME", 1, u"40", 0, 2);
        AddColumn(1, u"QTY", 2, u"", 0, 3);
        // Index id 1 yields the name INDEX_CUSTOMERS_1. Direction 2 is written Desc and direction
        // 1 Asc.
        AddIndexColumn(1, 1, u"CUSTOMERS", u"NAME", 2, 1);
    }
    std::string Schema(const char16_t* name) {
        // Returns the stored CREATE text of a table or index, or an empty string when
        // sqlite_master has no such entry.
        return Rows(data, u"Select sql From sqlite_master Where name = '" + Text(name) + u"'");
    }
};

TEST_F(ProjectTablesTest, CreatesTablesAndIndexesAndMarksTheDefinition) {
    DefineCustomers();
    ASSERT_EQ(CreateProjectTables(&definition, &data), 1) << (messages.empty() ? "" : messages[0]);
    // M_SYN NVARCHAR(1) is appended after the defined columns, ahead of the primary key clause.
    EXPECT_EQ(Schema(u"CUSTOMERS"),
              "CREATE TABLE \"CUSTOMERS\" (\"CODE\" NVARCHAR(10), \"NAME\" NVARCHAR(40), \"QTY\" INT, M_SYN "
              "NVARCHAR(1),PRIMARY KEY (\"CODE\"))");
    EXPECT_EQ(Schema(u"INDEX_CUSTOMERS_1"), "CREATE INDEX \"INDEX_CUSTOMERS_1\" On \"CUSTOMERS\" (\"NAME\" Desc)");
    EXPECT_EQ(Rows(definition, u"Select distinct TABSYN From MFTAB"), "Y");
    EXPECT_EQ(Rows(definition, u"Select distinct TBCSYN From MFTBC"), "Y");
}

TEST_F(ProjectTablesTest, SecondRunChangesNothing) {
    DefineCustomers();
    ASSERT_EQ(CreateProjectTables(&definition, &data), 1);
    Run(data, u"Insert Into CUSTOMERS Values('C1', 'Ann', 3, 'N')");
    ASSERT_EQ(CreateProjectTables(&definition, &data), 1);
    // The absent transfer table and the untouched row show that the second run rebuilt nothing.
    EXPECT_EQ(Rows(data, u"Select count(*) From sqlite_master Where name = '_Wendrel_Temp_Table_For_Data_Transfer_'"),
              "0");
    EXPECT_EQ(Rows(data, u"Select * From CUSTOMERS"), "C1|Ann|3|N");
}

TEST_F(ProjectTablesTest, AddedAndDroppedColumnsKeepTheRows) {
    DefineCustomers();
    ASSERT_EQ(CreateProjectTables(&definition, &data), 1);
    Run(data, u"Insert Into CUSTOMERS Values('C1', 'Ann', 3, 'N')");
    // QTY is removed, PRICE (type 3, so NUMERIC(10,2)) and NOTE (size 300 is over 255, so NTEXT)
    // are added, and NAME becomes lower case, which forces a rebuild.
    Run(definition, u"Delete From MFTBC Where TBCCOL = 'QTY'");
    AddColumn(1, u"PRICE", 3, u"10", 0, 4);
    AddColumn(1, u"NOTE", 1, u"300", 0, 5);
    Run(definition, u"Update MFTBC Set TBCCOL = 'name' Where TBCCOL = 'NAME'");
    ASSERT_EQ(CreateProjectTables(&definition, &data), 1) << (messages.empty() ? "" : messages[0]);
    // Ann carries over into name, QTY's 3 is gone, PRICE reads 0 and NOTE is empty.
    EXPECT_EQ(Rows(data, u"Select CODE, name, PRICE, NOTE, M_SYN From CUSTOMERS"), "C1|Ann|0||N");
    EXPECT_EQ(Schema(u"CUSTOMERS"),
              "CREATE TABLE \"CUSTOMERS\" (\"CODE\" NVARCHAR(10), \"name\" NVARCHAR(40), \"PRICE\" NUMERIC(10,2), "
              "\"NOTE\" NTEXT, M_SYN NVARCHAR(1),PRIMARY KEY (\"CODE\"))");
    // Unlike the unchanged run, a rebuild leaves the transfer table behind, holding the copied
    // row.
    EXPECT_EQ(Rows(data, u"Select count(*) From _Wendrel_Temp_Table_For_Data_Transfer_"), "1");
    // The index of the rebuilt table is made again on the new table.
    EXPECT_EQ(Rows(data, u"Select tbl_name From sqlite_master Where name = 'INDEX_CUSTOMERS_1'"), "CUSTOMERS");
}

TEST_F(ProjectTablesTest, IndexesFollowTheirDefinition) {
    DefineCustomers();
    AddIndexColumn(2, 1, u"CUSTOMERS", u"QTY", 1, 1);
    ASSERT_EQ(CreateProjectTables(&definition, &data), 1);
    // Removing index 2 and making index 1 ascending must drop INDEX_CUSTOMERS_2 and remake
    // INDEX_CUSTOMERS_1 with Asc.
    Run(definition, u"Delete From MFIND Where INDIDI = 2");
    Run(definition, u"Update MFIND Set INDWAY = 1 Where INDIDI = 1");
    ASSERT_EQ(CreateProjectTables(&definition, &data), 1);
    EXPECT_EQ(Schema(u"INDEX_CUSTOMERS_2"), "");
    EXPECT_EQ(Schema(u"INDEX_CUSTOMERS_1"), "CREATE INDEX \"INDEX_CUSTOMERS_1\" On \"CUSTOMERS\" (\"NAME\" Asc)");
}

TEST_F(ProjectTablesTest, ColumnTypes) {
    struct Case {
        int type;
        const char16_t* size;
        const char16_t* expected;  // nullptr: refused
    } cases[] = {
        {1, u"255", u" NVARCHAR(255)"}, {1, u"256", u" NTEXT"}, {1, u"-1", u" NTEXT"}, {1, u"0", u" NVARCHAR(0)"},
        {2, u"", u" INT"},  {3, u"10", u" NUMERIC(10,2)"}, {4, u"", u" NTEXT"}, {5, u"", u" NTEXT"},
        {6, u"", u" NTEXT"}, {7, u"", nullptr}, {3, u"1) ; drop", nullptr},
    };
    // Type 1 gives NVARCHAR for sizes up to 255, and NTEXT above that or for -1. Type 7 is
    // refused, and so is a size holding other characters.
    for (const Case& c : cases) {
        Text out;
        bool ok = ColumnTypeText(c.type, c.size, u"2", &out);
        if (!c.expected) {
            EXPECT_FALSE(ok) << c.type;
        } else {
            EXPECT_TRUE(ok) << c.type;
            EXPECT_EQ(out.ToUtf8(), Text(c.expected).ToUtf8());
        }
    }
}

TEST_F(ProjectTablesTest, RemoteTablesAreSkippedButMarked) {
    // ODBIDP 5 matches AddTable's third argument, so REMOTE is not created but is still marked.
    Run(definition, u"Insert Into MFODB (ODBIDP, ODBNUM, ODBTYP) Values(5, 1, 0)");
    AddTable(2, u"REMOTE", 5);
    AddColumn(2, u"ID", 2, u"", 1, 1);
    ASSERT_EQ(CreateProjectTables(&definition, &data), 1);
    EXPECT_EQ(Schema(u"REMOTE"), "");
    EXPECT_EQ(Rows(definition, u"Select TABSYN From MFTAB"), "Y");
}

TEST_F(ProjectTablesTest, AFailureAtTheLastTableRollsBackTheWholeRun) {
    DefineCustomers();
    AddTable(2, u"BROKEN");
    // Type 9 fails the second table after CUSTOMERS was already made. Everything is undone, and
    // TABSYN stays "N".
    AddColumn(2, u"X", 9, u"", 0, 1);
    EXPECT_EQ(CreateProjectTables(&definition, &data), 0);
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0], "Invalid column type!");
    EXPECT_EQ(Schema(u"CUSTOMERS"), "");
    EXPECT_EQ(Rows(definition, u"Select distinct TABSYN From MFTAB"), "N");
}

TEST_F(ProjectTablesTest, UnsafeNamesInTheDefinitionAreRefused) {
    // A quote and a second statement in the table name make the run return 0, with nothing created
    // in the data database.
    AddTable(1, u"T\"; Drop Table MFTAB; --");
    AddColumn(1, u"A", 2, u"", 0, 1);
    EXPECT_EQ(CreateProjectTables(&definition, &data), 0);
    EXPECT_EQ(Rows(data, u"Select count(*) From sqlite_master"), "0");
}

}  // namespace
}  // namespace wc::test
