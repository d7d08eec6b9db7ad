// Action 22: the exact statements of its four kinds on a local data table
// (seen by the database) and on a remote table (seen by a fake pool), the
// synchronisation flag, the WHERE guard, SELECT into references and the
// refusal of an unknown kind.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include "actions/action_families.h"
#include "data/database_connection.h"
#include "data/query.h"
#include "forms/form_dialog.h"
#include "forms/forms_fixture.h"
#include "interpreter/action_call_reader.h"
#include "interpreter/expression.h"
#include "support/fake_remote_database_pool.h"

namespace wc {
namespace {

using test::FakeRemoteDatabasePool;
using test::Params;

// A column item of kinds 1 and 2: COL(column), type code, format, value.
std::string ColumnItem(const std::string& column, const std::string& type, const std::string& format,
                       const std::string& value) {
    // Four pieces joined by \x05 in the order column, type, format, value; items are later joined
    // by \x04.
    return "COL(" + column + ")\x05" + type + "\x05" + format + "\x05" + value;
}

// A select item of kind 3.
std::string SelectItem(const std::string& table, const std::string& columns, const std::string& types,
                       const std::string& formats, const std::string& functions, const std::string& targets) {
    // Columns, types, formats, functions and targets are comma lists matched by position. For
    // example "COL(PRICE),COL(ID)" with "SUM," sums PRICE only, and each result goes to the target
    // in the same place.
    return "TBL(" + table + ")\x05" + columns + "\x05" + types + "\x05" + formats + "\x05" + functions + "\x05" +
           targets;
}

class TableStatementTest : public test::FormsTest {
protected:
    TableStatementTest() {
        RegisterTableStatementActions();
        app.DataConnection = std::make_unique<DatabaseConnection>();
        EXPECT_TRUE(app.DataConnection->Open(Text(u"\\data.wdb"), Text(), 1000, false));
        Data("Create Table ITEMS (ID Integer, NAME Text, PRICE Real, M_SYN NVARCHAR(1))");
        Data("Insert Into ITEMS Values (1, 'Nut', 2.5, 'Y'), (2, 'Bolt', 4, 'Y')");
        // TABIDP 0 keeps ITEMS local; the remote tests change it to 5.
        Insert("MFTAB", {{"TABIDO", 1}, {"TABTAB", "ITEMS"}, {"TABIDP", 0}});
        Page(1, "P", 240, 320);
        // The action writes its error and record count through these pointers into the fixture's
        // members, which are read after each Act.
        context_.error = &error_;
        context_.recordCount = &recordCount_;
        // Records the text of every statement the data database runs, in the order they run.
        sqlite3_trace_v2(*app.DataConnection->HandleRef(), SQLITE_TRACE_STMT, &TableStatementTest::Trace, this);
    }
    // The callback is removed before the fixture and its vector go away, since it writes through
    // `this`.
    ~TableStatementTest() override { sqlite3_trace_v2(*app.DataConnection->HandleRef(), 0, nullptr, nullptr); }

    static int Trace(unsigned, void* self, void*, void* sql) {
        static_cast<TableStatementTest*>(self)->statements.push_back(static_cast<const char*>(sql));
        return 0;
    }
    void Data(const std::string& sql) {
        Query query(app.DataConnection.get());
        ASSERT_TRUE(query.Execute(Text::FromUtf8(sql))) << query.lastError.ToUtf8();
    }
    // Rows read as "ID,NAME,M_SYN", separated by ";" and ordered by ID.
    Text Rows() {
        Query query(app.DataConnection.get());
        EXPECT_TRUE(query.Execute(u"Select ID, NAME, M_SYN From ITEMS Order By ID"));
        Text all;
        for (bool more = query.MoveFirst(); more; more = query.MoveNext()) {
            if (!all.IsEmpty()) all += u";";
            all += query.GetFieldText(0) + u"," + query.GetFieldText(1) + u"," + query.GetFieldText(2);
        }
        return all;
    }
    // Runs action 22 and gives the statement the database saw ("" for none).
    std::string Act(const std::string& parameters) {
        // Clearing first means Act reports only this call's statements, never the Select run by
        // Rows between calls.
        statements.clear();
        error_ = ActionError{};
        ActionCall call;
        call.actionId = 22;
        call.parameters = Text::FromUtf8(parameters);
        call.context = &context_;
        RunActionRoutine(RoutineOf(22), Current(), call);
        // The last statement traced is returned, so a refusal that sends nothing gives "".
        return statements.empty() ? std::string() : statements.back();
    }
    Text Var(int n) { return EvaluateText(Current(), (u"VAR(" + IntText(n) + u")").view(), nullptr); }

    std::vector<std::string> statements;
    EventContext context_;
    ActionError error_;
    int recordCount_ = -1;
};

TEST_F(TableStatementTest, StatementsOfEachKindOnALocalDataTable) {
    const std::string twoColumns =
        ColumnItem("ID", "2", "", "7") + "\x04" + ColumnItem("NAME", "1", "", "\"O'Neil\"") + "\x04";
    struct Case {
        const char* name;
        std::string parameters;
        const char* statement;
        const char16_t* rows;
    };
    // The second piece picks the kind: 1 inserts, 2 updates, 4 deletes. The cases share the table,
    // so each expected row list follows from the ones before; for example the row with ID 7 is
    // added first and deleted third.
    const Case cases[] = {
        {"insert writes M_SYN 'N' first", Params({"3.0", "1", "TBL(ITEMS)", twoColumns, "0", "0"}),
         "Insert Into \"ITEMS\" (M_SYN, \"ID\", \"NAME\") Values('N', 7, 'O''Neil')",
         u"1,Nut,Y;2,Bolt,Y;7,O'Neil,N"},
        {"update sets M_SYN 'N' first", Params({"2.4", "2", "TBL(ITEMS)", ColumnItem("NAME", "1", "", "\"Pin\""),
                                                "ID = 1", "0", "0"}),
         "Update  \"ITEMS\"  Set M_SYN  = 'N', \"NAME\" = 'Pin' Where  ID  =  1", u"1,Pin,N;2,Bolt,Y;7,O'Neil,N"},
        {"VARCHAR(10) is SQL, not a variable",
         Params({"2.4", "4", "TBL(ITEMS)", "CAST(ID AS VARCHAR(10)) = '7'"}),
         "Delete From  \"ITEMS\"  Where  CAST(ID  AS  VARCHAR(10))  =  '7'", u"1,Pin,N;2,Bolt,Y"},
        {"an expression filter", Params({"3.0", "4", "TBL(ITEMS)", "\"ID = 2\""}),
         "Delete From  \"ITEMS\"  Where ID = 2", u"1,Pin,N"},
        {"a filter of blanks only runs on every row while the guard is off",
         Params({"2.4", "2", "TBL(ITEMS)", ColumnItem("NAME", "1", "", "\"All\""), "   "}),
         "Update  \"ITEMS\"  Set M_SYN  = 'N', \"NAME\" = 'All'", u"1,All,N"},
    };
    WithPage([&](CMyFormDlg&) {
        for (const Case& c : cases) {
            EXPECT_EQ(Act(c.parameters), c.statement) << c.name;
            EXPECT_EQ(error_.code, 0) << c.name << ": " << error_.message.ToUtf8();
            EXPECT_EQ(Rows(), Text(c.rows)) << c.name;
        }
    });
}

TEST_F(TableStatementTest, SelectIntoReferences) {
    WithPage([&](CMyFormDlg&) {
        // Both items name ITEMS, yet the table appears once in From. SUM applies to PRICE only, so
        // the results are Bolt, 4.0 and 2.
        std::string items = SelectItem("ITEMS", "COL(NAME)", "1", "", "", "VAR(1)") + "\x04" +
                            SelectItem("ITEMS", "COL(PRICE),COL(ID)", "2,0", ",", "SUM,", "VAR(2),VAR(3)");
        EXPECT_EQ(Act(Params({"2.4", "3", items, "ID = 2 Group By NAME", "0", "0"})),
                  "Select \"ITEMS\".\"NAME\", SUM(\"ITEMS\".\"PRICE\"), \"ITEMS\".\"ID\" From \"ITEMS\" Where  ID  =  2 "
                  " Group  By  NAME ")
            << "the table of two items is named once";
        EXPECT_EQ(error_.code, 0) << error_.message.ToUtf8();
        EXPECT_EQ(Var(1), u"Bolt");
        EXPECT_EQ(Var(2), u"4.0");
        EXPECT_EQ(Var(3), u"2");
        EXPECT_EQ(recordCount_, 1);
        // No row: targets stay, unless the empty-result flag asks for "".
        Act(Params({"2.4", "3", items, "ID = 99 Group By NAME", "0", "0"}));
        EXPECT_EQ(error_.code, 0);
        EXPECT_EQ(recordCount_, 0);
        EXPECT_EQ(Var(1), u"Bolt");
        Act(Params({"2.4", "3", items, "ID = 99 Group By NAME", "0", "1"}));
        EXPECT_EQ(Var(1), u"");
        // A filter that expands to nothing: no WHERE clause.
        EXPECT_EQ(Act(Params({"2.4", "3", SelectItem("ITEMS", "COL(ID)", "2", "", "", "VAR(4)"), "  "})),
                  "Select \"ITEMS\".\"ID\" From \"ITEMS\"");
    });
}

TEST_F(TableStatementTest, TheWhereGuardAndAnUnknownKind) {
    const std::string update = Params({"2.4", "2", "TBL(ITEMS)", ColumnItem("NAME", "1", "", "\"X\""), ""});
    const std::string remove = Params({"2.4", "4", "TBL(ITEMS)", ""});
    app.AllowUnfilteredWrites = true;  // BLOCK_DEL_UP_NO_WHERE_OFF: local writes need a filter
    app.BlockUnfilteredWrites = false;
    WithPage([&](CMyFormDlg&) {
        // Both writes are refused before reaching the database, so nothing is traced and the rows
        // stay as they were.
        EXPECT_EQ(Act(update), "");
        EXPECT_EQ(error_.code, -104);
        EXPECT_EQ(error_.errorId, u"1.129");
        EXPECT_EQ(error_.message,
                  u"Error executing an SQL query!\r\nThis is a safety feature from Wendrel to prevent an update statment "
                  u"offline without a filter!\r\nPlease contact your software vendor.");
        EXPECT_EQ(Act(remove), "");
        EXPECT_EQ(error_.errorId, u"1.131");
        EXPECT_EQ(Rows(), u"1,Nut,Y;2,Bolt,Y");
        // Kind 9 and a column the table lacks both end with -103 and 1.133.
        EXPECT_EQ(Act(Params({"2.4", "9", "TBL(ITEMS)"})), "");
        EXPECT_EQ(error_.code, -103);
        EXPECT_EQ(error_.errorId, u"1.133");
        Act(Params({"2.4", "1", "TBL(ITEMS)", ColumnItem("NOCOL", "1", "", "\"x\"")}));
        EXPECT_EQ(error_.code, -103) << "a failed statement";
        EXPECT_EQ(error_.errorId, u"1.133");
    });
}

TEST_F(TableStatementTest, ARemoteTableHasNoSyncFlagAndItsOwnGuard) {
    Insert("MFODB", {{"ODBIDP", 5}, {"ODBNUM", 1}, {"ODBTYP", 1}, {"ODBUAQ", 0}, {"ODBPRF", "dbo"}});
    Insert("MFSYN", {{"SYNNUM", 1}, {"SYNSRV", "127.0.0.1"}, {"SYNPRT", "7001"}});
    // TABIDP 5 with its MFODB and MFSYN rows sends ITEMS to the remote pool, whose statements use
    // the dbo prefix and carry no M_SYN.
    Exec("Update MFTAB Set TABIDP = 5");
    auto owned = std::make_unique<FakeRemoteDatabasePool>();
    FakeRemoteDatabasePool& pool = *owned;
    // The app owns the pool after the move; `pool` still refers to it and is used to read what was
    // sent.
    app.RemoteDatabasePool = std::move(owned);
    app.BlockUnfilteredWrites = true;
    WithPage([&](CMyFormDlg&) {
        const std::string columns =
            ColumnItem("ID", "2", "", "7") + "\x04" + ColumnItem("DAY", "3", "YYYY-MM-DD", "\"20240131\"") + "\x04" +
            ColumnItem("AT", "3", "CONVERT(date,YYYYMMDD)", "\"\"");
        Act(Params({"3.0", "1", "TBL(ITEMS)", columns, "0", "0"}));
        EXPECT_EQ(error_.code, 0) << error_.message.ToUtf8();
        Act(Params({"2.4", "4", "TBL(ITEMS)", ""}));
        // With BlockUnfilteredWrites set, a remote delete without a filter is refused with its own
        // code and id.
        EXPECT_EQ(error_.code, -204);
        EXPECT_EQ(error_.errorId, u"1.132");
        Act(Params({"3.0", "4", "TBL(ITEMS)", "\"ID = 7\""}));
        std::vector<Text> sent;
        // executed holds (slot, statement) pairs; only the statements are compared.
        for (const auto& [slot, sql] : pool.executed) sent.push_back(sql);
        EXPECT_EQ(sent, (std::vector<Text>{u"Insert Into dbo.ITEMS (ID, DAY, AT) Values(7, '2024-01-31', null)",
                                           u"Delete From  dbo.ITEMS  Where ID = 7"}));
        Act(Params({"3.0", "1", "TBL(ITEMS)", ColumnItem("BAD NAME", "1", "", "\"x\""), "0", "0"}));
        EXPECT_EQ(error_.code, -103) << "an unquoted name must be a plain identifier";
        // The refused insert with "BAD NAME" added nothing to the two earlier statements.
        EXPECT_EQ(pool.executed.size(), 2u);
    });
}


// Values that would change what the statement does never reach it: a date in
// a server function takes only the digits of a date, a number column only a
// finite number as it stands.
TEST_F(TableStatementTest, ValuesThatAreNotWhatTheColumnHoldsAreRefused) {
    Insert("MFODB", {{"ODBIDP", 5}, {"ODBNUM", 1}, {"ODBTYP", 1}, {"ODBUAQ", 0}, {"ODBPRF", "dbo"}});
    Insert("MFSYN", {{"SYNNUM", 1}, {"SYNSRV", "127.0.0.1"}, {"SYNPRT", "7001"}});
    auto owned = std::make_unique<FakeRemoteDatabasePool>();
    FakeRemoteDatabasePool& pool = *owned;
    app.RemoteDatabasePool = std::move(owned);
    struct Case {
        const char* name;
        bool remote;
        const char* type;
        const char* format;
        const char16_t* value;
        const char16_t* written;  // null: refused
    };
    // Each case either gives what lands after "Set AT =", or null when the value is refused.
    const Case cases[] = {
        {"a date in a server function", true, "3", "CONVERT(date,YYYYMMDD)", u"20240131",
         u"CONVERT(date,20240131)"},
        {"a comment in a server function", true, "3", "CONVERT(date,YYYYMMDD)", u"1)--", nullptr},
        {"a time in a server function", true, "4", "CONVERT(time,HHMMSS)", u"1) Or (1", nullptr},
        {"a date and time in a server function", true, "8", "F(YYYYMMDDHHMISS)", u"2024)--", nullptr},
        {"a number", true, "2", "", u"12.5", u"12.5"},
        {"a condition for a number", true, "2", "", u"0 Or 1=1", nullptr},
        {"an infinite number", true, "2", "", u"1e400", nullptr},
        {"an infinite number locally", false, "2", "", u"1e400", nullptr},
        {"a condition for a number locally", false, "2", "", u"0 Or 1=1", nullptr},
    };
    WithPage([&](CMyFormDlg&) {
        for (const Case& c : cases) {
            SCOPED_TRACE(c.name);
            // Each case points ITEMS at the remote profile (5) or keeps it local (0).
            Exec(std::string("Update MFTAB Set TABIDP = ") + (c.remote ? "5" : "0"));
            app.ProjectVariables.Set(1, Text(c.value), true, VariableStore::kText);
            pool.executed.clear();
            // Remote cases write AT through its format; local cases write PRICE, a number column.
            const std::string columns = ColumnItem(c.remote ? "AT" : "PRICE", c.type, c.format, "VAR(1)");
            Act(Params({"3.0", "2", "TBL(ITEMS)", columns, "\"ID = 7\"", "0", "0"}));
            // A refused value leaves both the pool and the local trace empty, so no statement ran
            // in either place.
            if (!c.written) {
                EXPECT_EQ(error_.code, -103) << error_.message.ToUtf8();
                EXPECT_EQ(error_.errorId, u"1.133");
                EXPECT_TRUE(pool.executed.empty());
                EXPECT_TRUE(statements.empty());
                continue;
            }
            EXPECT_EQ(error_.code, 0) << error_.message.ToUtf8();
            ASSERT_EQ(pool.executed.size(), 1u);
            EXPECT_EQ(pool.executed[0].second, u"Update  dbo.ITEMS  Set AT = " + Text(c.written) + u" Where ID = 7");
        }
    });
}

}  // namespace
}  // namespace wc
