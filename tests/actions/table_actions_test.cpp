// The table actions on the slots of a running page and on the data
// database: slot queries (local and through the remote pool), record
// navigation, filter, refresh and lookup, transactions and savepoints,
// closing the remote links, the synchronisation flag and deleting by it.
#include <gtest/gtest.h>

#include "actions/action_families.h"
#include "data/database_connection.h"
#include "data/query.h"
#include "data/result_table.h"
#include "forms/form_dialog.h"
#include "forms/forms_fixture.h"
#include "forms/table_slots.h"
#include "interpreter/action_call_reader.h"
#include "support/fake_remote_database_pool.h"

namespace wc {
namespace {

using test::FakeRemoteDatabasePool;
using test::Params;
using test::StepDriver;

constexpr char16_t kOrdersSelect[] = u"Select \"ORDERS\".\"ORDNUM\", \"ORDERS\".\"NAME\" From \"ORDERS\"";

// Page 1 shows ORDERS (ORDNUM, NAME) in two inputs; the data database holds
// three orders, the first two sent ('Y'), the third not ('N').
class TableActionsTest : public test::FormsTest {
protected:
    // Each test builds a fresh fixture, so the data database is recreated with the same three
    // rows. The two inputs bound to ORDERS.ORDNUM and ORDERS.NAME give the page one table slot,
    // and that slot's select is kOrdersSelect.
    TableActionsTest() {
        RegisterTableActions();
        app.DataConnection = std::make_unique<DatabaseConnection>();
        EXPECT_TRUE(app.DataConnection->Open(Text(u"\\data.wdb"), Text(), 1000, false));
        Data("Create Table ORDERS (ORDNUM Integer, NAME Text, M_SYN NVARCHAR(1))");
        Data("Insert Into ORDERS Values (1, 'Ann', 'Y'), (2, 'Bob', 'Y'), (3, 'Cy', 'N')");
        Insert("MFTAB", {{"TABIDO", 1}, {"TABTAB", "ORDERS"}, {"TABIDP", 0}});
        Page(1, "P", 240, 320);
        Control(1, 1, kControlInput, 0, 0, 100, 20, {{"PGDSID", "ORDERS"}, {"PGDSFD", ""}, {"PGDDFD", "ORDNUM"}});
        Control(1, 2, kControlInput, 0, 30, 100, 20, {{"PGDSID", "ORDERS"}, {"PGDSFD", ""}, {"PGDDFD", "NAME"}});
        // Actions write their error and record count through the context, so pointing it at these
        // members lets every test read the outcome directly.
        context_.error = &error_;
        context_.recordCount = &recordCount_;
    }

    // This uses ASSERT_TRUE, which only compiles in a function returning void. DataText must
    // return a value, so it uses EXPECT_TRUE instead.
    void Data(const std::string& sql) {
        Query query(app.DataConnection.get());
        ASSERT_TRUE(query.Execute(Text::FromUtf8(sql))) << query.lastError.ToUtf8();
    }
    Text DataText(const std::string& sql) {
        Query query(app.DataConnection.get());
        EXPECT_TRUE(query.Execute(Text::FromUtf8(sql))) << query.lastError.ToUtf8();
        Text all;
        // Joins the first column of every row with ";". For example, ORDNUM over the three orders
        // gives "1;2;3". An empty result gives empty text, which the delete test relies on.
        for (bool more = query.MoveFirst(); more; more = query.MoveNext()) {
            all += (all.IsEmpty() ? Text() : Text(u";")) + query.GetFieldText(0);
        }
        return all;
    }

    // Runs an action's routine on the running page; the run's error record
    // and record count are the fixture's.
    void Act(int number, const std::string& parameters) {
        ActionCall call;
        // The error record keeps this id. After a last Act(11) it reads 70 + 11 = 81, as the
        // navigation test checks.
        call.actionId = 70 + number;
        call.parameters = Text::FromUtf8(parameters);
        call.context = &context_;
        RunActionRoutine(RoutineOf(number), Current(), call);
    }
    // The default code -99 and the "earlier" message show whether an action set the error, cleared
    // it to 0, or left it untouched.
    void Prime(int code = -99) { error_ = ActionError{code, u"earlier", u"9.9", 1}; }

    TableSlot& Slot() { return Current().TableSlots().at(0); }
    ResultTable& Result() { return *Slot().result; }
    // Column 1 of the result is NAME, following the column order of kOrdersSelect.
    Text CurrentName() { return ResultTable::CellText(&Result(), 1, -1); }

    // Makes the slot remote, reached through a fake pool.
    FakeRemoteDatabasePool& MakeRemote(bool quote, bool noLock) {
        // Each call installs a new fake pool. A loop that calls this once per case therefore sees
        // only that case's statements in executed.
        auto pool = std::make_unique<FakeRemoteDatabasePool>();
        FakeRemoteDatabasePool& fake = *pool;
        app.RemoteDatabasePool = std::move(pool);
        TableSlot& slot = Slot();
        slot.remote = true;
        slot.profile.local = false;
        slot.profile.linkServer = u"127.0.0.1";
        slot.profile.linkPort = u"7001";
        slot.profile.databaseName = u"SALES";
        slot.quoteNames = quote;
        slot.noLock = noLock;
        slot.prefix = u"dbo.";
        // The select is set by hand here. Quoting wraps the column and table names, and the prefix
        // comes before the table name in both forms.
        slot.selectText = quote ? u"Select \"ORDNUM\" From dbo.\"ORDERS\"" : u"Select ORDNUM From dbo.ORDERS";
        if (noLock) slot.selectText += u" (nolock)";
        return fake;
    }

    EventContext context_;
    ActionError error_;
    // The count starts at -1 so that a write of 0 by an action can be told apart from no write.
    int recordCount_ = -1;
};

TEST_F(TableActionsTest, NavigationQueriesAFreshSlotAndStopsAtEitherEnd) {
    WithPage([&](CMyFormDlg&) {
        // This checks that the slot's select was built from the two bound columns before any
        // action reads it.
        ASSERT_EQ(Slot().selectText, Text(kOrdersSelect));
        struct Step {
            int number;
            int row;
            int code;
            const char16_t* errorId;
        };
        const Step steps[] = {
            {10, 0, 0, u""},        // a fresh slot is read and shows its first row, not its second
            {10, 1, 0, u""},
            {13, 2, 0, u""},
            {10, 2, -301, u"1.3"},  // past the end: back on the last row
            {12, 0, 0, u""},
            {11, 0, -301, u"1.5"},  // before the first: stays on it
        };
        // Prime(0) before each step means the checked code belongs to that step alone. A -301
        // appears only when the move goes past either end, and the row is then clamped.
        for (const Step& s : steps) {
            Prime(0);
            Act(s.number, "TBL(orders)");
            EXPECT_EQ(Result().currentRow, s.row) << s.number;
            EXPECT_FALSE(Result().end) << s.number;
            EXPECT_EQ(error_.code, s.code) << s.number;
            EXPECT_EQ(error_.errorId, Text(s.errorId)) << s.number;
        }
        // All three rows were counted. The last step was 11, so the action id is 81 and the row is
        // back on Ann.
        EXPECT_EQ(recordCount_, 3);
        EXPECT_EQ(error_.actionId, 81);
        EXPECT_EQ(error_.message, u"Record not found or was already on first record!");
        EXPECT_EQ(CurrentName(), u"Ann");
    });
}

TEST_F(TableActionsTest, NavigationOnAnEmptyTableOrAnUnknownSlot) {
    Data("Delete From ORDERS");
    WithPage([&](CMyFormDlg&) {
        const std::pair<int, const char16_t*> failures[] = {{10, u"1.3"}, {11, u"1.5"}, {12, u"1.7"}, {13, u"1.9"}};
        for (auto [number, id] : failures) {
            Prime(0);
            Act(number, "TBL(ORDERS)");
            EXPECT_EQ(error_.code, -301) << number;
            EXPECT_EQ(error_.errorId, Text(id)) << number;
            // Even an empty result marks the slot as queried, with end set and a record count of
            // 0.
            EXPECT_TRUE(Slot().queried);
            EXPECT_TRUE(Result().end) << number;
            EXPECT_EQ(recordCount_, 0);
        }
        // No such slot: 10 changes nothing at all, 11-13 clear the error.
        for (int number : {10, 11, 12, 13}) {
            Prime();
            Act(number, "TBL(NONE)");
            // With an unknown slot, 10 leaves the primed -99 in place, while 11 to 13 reset the
            // code to 0.
            EXPECT_EQ(error_.code, number == 10 ? -99 : 0) << number;
        }
    });
}

TEST_F(TableActionsTest, AFailedQueryLeavesTheSlotEmptyAndTheNextStartsFromItsSelect) {
    WithPage([&](CMyFormDlg&) {
        Act(13, "TBL(ORDERS)");
        ASSERT_EQ(Result().rowCount, 3);
        // The filter is only stored here. The bad column shows up when 44 reads the slot.
        Act(231, Params({"2.4", "TBL(ORDERS)", "", "NOCOLUMN = 1", "", ""}));
        Act(44, "TBL(ORDERS)");
        EXPECT_EQ(error_.code, -103);
        EXPECT_EQ(error_.errorId, u"1.1178");
        const Text head = u"Error executing query on table!\r\nno such column: NOCOLUMN";
        EXPECT_EQ(error_.message.Left(head.GetLength()), head);
        // The expanded filter puts a blank on each side of every token, so "NOCOLUMN = 1" becomes
        // " NOCOLUMN  =  1 " after "Where ".
        const Text statement = Text(kOrdersSelect) + u" Where  NOCOLUMN  =  1 ";
        EXPECT_EQ(error_.message.Right(statement.GetLength()), statement) << "the statement ends the message";
        // After the failure the slot is unqueried and empty, with no current row.
        EXPECT_FALSE(Slot().queried);
        EXPECT_EQ(Result().rowCount, 0);
        EXPECT_EQ(Result().currentRow, -1);
        Act(231, Params({"2.4", "TBL(ORDERS)", "", "ORDNUM > 1", "", "NAME Desc"}));
        // Because the slot is unqueried, 10 reads it afresh with ORDNUM > 1 ordered by NAME Desc.
        // That gives Cy then Bob, and 10 stays on the first row, Cy.
        Act(10, "TBL(ORDERS)");
        EXPECT_EQ(error_.code, 0);
        EXPECT_EQ(CurrentName(), u"Cy");
        EXPECT_EQ(Slot().expandedFilter, u" ORDNUM  >  1 ");
    });
}

// The statement of a slot with its filter and order, seen by the server.
TEST_F(TableActionsTest, RemoteSlotStatementsWithFilterAndOrder) {
    // Each case pairs a filter and order with the exact statement that the fake pool records.
    struct Case {
        const char* name;
        bool quote;
        bool noLock;
        const char* filter;
        const char* order;
        const char16_t* statement;
    };
    const Case cases[] = {
        {"no filter, no order", true, false, "", "", u"Select \"ORDNUM\" From dbo.\"ORDERS\""},
        {"order only", true, false, "", "NAME", u"Select \"ORDNUM\" From dbo.\"ORDERS\" Order By  NAME "},
        {"filter starting with order by", true, false, "order by NAME", "",
         u"Select \"ORDNUM\" From dbo.\"ORDERS\" Where  1=1  order  by  NAME "},
        {"group  by with two blanks", true, false, "  GROUP  BY NAME", "",
         u"Select \"ORDNUM\" From dbo.\"ORDERS\" Where  1=1  GROUP  BY  NAME "},
        {"nolock before where", false, true, "ORDNUM = 2", "",
         u"Select ORDNUM From dbo.ORDERS (nolock) Where  ORDNUM  =  2 "},
    };
    WithPage([&](CMyFormDlg&) {
        for (const Case& c : cases) {
            // A fresh pool per case is why executed must hold exactly one statement.
            FakeRemoteDatabasePool& pool = MakeRemote(c.quote, c.noLock);
            Act(231, Params({"2.4", "TBL(ORDERS)", "", c.filter, "", c.order}));
            Act(44, "TBL(ORDERS)");
            ASSERT_EQ(pool.executed.size(), 1u) << c.name;
            EXPECT_EQ(pool.executed[0].second, Text(c.statement)) << c.name;
        }
    });
}

TEST_F(TableActionsTest, RemoteSlotRowsAndFailuresThroughThePool) {
    WithPage([&](CMyFormDlg&) {
        FakeRemoteDatabasePool& pool = MakeRemote(true, false);
        app.TerminalNumber = u"42";
        const Text sql = u"Select \"ORDNUM\" From dbo.\"ORDERS\"";
        // Each reply row carries ORDNUM and NAME separated by \x05. 13 lands on the second row,
        // Yan.
        pool.replies[sql] = {0, Text(), 2, {Text(u"7\x05" u"Zed"), Text(u"8\x05" u"Yan")}};
        Act(13, "TBL(ORDERS)");
        EXPECT_EQ(error_.code, 0);
        EXPECT_TRUE(Result().remoteRows);
        EXPECT_EQ(Result().currentRow, 1);
        EXPECT_EQ(CurrentName(), u"Yan");
        EXPECT_EQ(recordCount_, 2);
        ASSERT_EQ(pool.opened.size(), 1u);
        EXPECT_EQ(pool.opened[0].linkServer, u"127.0.0.1");
        // The profile's port text "7001" and the terminal text "42" reach the pool as numbers.
        EXPECT_EQ(pool.opened[0].linkPort, 7001);
        EXPECT_EQ(pool.opened[0].databaseName, u"SALES");
        EXPECT_EQ(pool.opened[0].terminalNumber, 42);

        struct Failure {
            const char* name;
            int openAnswer;
            int code;
            int expectedCode;
            const char16_t* errorId;
            const char16_t* message;
        };
        // A non-zero open answer gives -201 with the open error text. A negative reply code also
        // gives -201, but with a different id. A positive reply code gives -202.
        const Failure failures[] = {
            {"open fails", 5, 0, -201, u"1.1179",
             u"Error executing query on table! Unable to connect to remote database!\r\nno route"},
            {"unreachable", 0, -1, -201, u"1.1587", u"Error connecting to remote database!\r\nlost\r\n"},
            {"refused", 0, 3, -202, u"1.1180",
             u"Error executing query on table! Error executing an SQL query in a remote database!\r\nbad\r\n"},
        };
        for (const Failure& f : failures) {
            pool.openAnswer = f.openAnswer;
            pool.openError = u"no route";
            pool.replies[sql] = {f.code, f.code < 0 ? Text(u"lost") : Text(u"bad"), 0, {}};
            Act(44, "TBL(ORDERS)");
            EXPECT_EQ(error_.code, f.expectedCode) << f.name;
            EXPECT_EQ(error_.errorId, Text(f.errorId)) << f.name;
            Text expected = f.message;
            // Only when the link opened does the message end with the statement sent.
            if (f.openAnswer == 0) expected += sql;
            EXPECT_EQ(error_.message, expected) << f.name;
            EXPECT_FALSE(Slot().queried) << f.name;
            EXPECT_EQ(Result().rowCount, 0) << f.name;
            // After every failure, no pool slot is left in use.
            for (int i = 0; i < RemoteDatabasePool::kSlotCount; ++i) EXPECT_FALSE(pool.SlotInUse(i)) << f.name;
        }
        // 299 ends every link; the next query opens a fresh one.
        pool.openAnswer = 0;
        pool.replies.clear();
        Act(299, "");
        EXPECT_EQ(pool.closeAllCount, 1);
        Act(44, "TBL(ORDERS)");
        EXPECT_EQ(error_.code, 0);
        // That makes five opens: one for the first query, one per failure case, and one after 299.
        EXPECT_EQ(pool.opened.size(), 5u);
    });
}

TEST_F(TableActionsTest, AFilterTakesEffectAtTheNextRefreshWhichKeepsThePosition) {
    WithPage([&](CMyFormDlg&) {
        Act(13, "TBL(ORDERS)");
        Prime();
        Act(231, Params({"2.4", "TBL(ORDERS)", "", "ORDNUM >= 2", "", "ORDNUM Desc"}));
        EXPECT_EQ(error_.code, -99) << "231 neither sets nor clears the error";
        // The first parameter is kept as the slot's filter marker.
        EXPECT_EQ(Slot().filterMarker, u"2.4");
        // The old three-row result is still shown, so 11 steps from row 2 back to row 1, Bob.
        Act(11, "TBL(ORDERS)");
        EXPECT_EQ(CurrentName(), u"Bob") << "the old result until the slot is read again";
        Act(44, "TBL(ORDERS)");
        EXPECT_EQ(error_.code, 0);
        // The refreshed rows are Cy and Bob. Row 1 still exists there, so the position is kept and
        // it is Bob again.
        EXPECT_EQ(Result().currentRow, 1) << "row 1 still exists";
        EXPECT_EQ(CurrentName(), u"Bob");
        Act(231, Params({"2.4", "TBL(ORDERS)", "", "ORDNUM = 3", "", ""}));
        Act(44, "TBL(ORDERS)");
        // ORDNUM = 3 yields one row, so the old row 1 is out of range and the slot goes to row 0.
        EXPECT_EQ(Result().currentRow, 0) << "a shorter result goes to its first row";
        Prime();
        Act(231, Params({"2.4", "TBL(NONE)", "", "x", "", ""}));
        EXPECT_EQ(error_.code, -99);
        Act(44, "TBL(NONE)");
        EXPECT_EQ(error_.code, 0) << "44 without a slot clears the error";
    });
}

TEST_F(TableActionsTest, LookupMovesToTheFirstRowMeetingEveryCondition) {
    // The rows become Ann, ABC, Cy, 10.0 and abc at rows 0 to 4.
    Data("Update ORDERS Set NAME = 'ABC' Where ORDNUM = 2");
    Data("Insert Into ORDERS Values (4, '10.0', 'N'), (5, 'abc', 'N')");
    struct Case {
        const char* name;
        std::string criteria;
        int row;
        const char16_t* errorId;
    };
    // A condition is column, middle field and value joined by \x05, and conditions are joined by
    // \x04. The middle field differs between the number case ("2") and the text cases ("1").
    const std::string field = "\x05";
    const Case cases[] = {
        {"empty criteria: first row", "", 0, u""},
        {"number 10 matches 10.0", "NAME" + field + "2" + field + "10", 3, u""},
        {"text 10 does not match 10.0", "NAME" + field + "1" + field + "\"10\"", 3, u"1.1493"},
        {"text is case-sensitive", "NAME" + field + "1" + field + "\"abc\"", 4, u""},
        {"two conditions", "NAME" + field + "1" + field + "\"ABC\"\x04" "ORDNUM" + field + "2" + field + "2", 1, u""},
        {"a trailing item separator ends the list", "NAME" + field + "1" + field + "\"Cy\"\x04", 2, u""},
        {"an unbound column matches nothing", "CITY" + field + "1" + field + "\"\"", 2, u"1.1493"},
    };
    WithPage([&](CMyFormDlg&) {
        for (const Case& c : cases) {
            // Cases run in order on one result, so a failing case stays on the row that the case
            // before it reached. For example, "text 10" stays on row 3, and "CITY" stays on row 2.
            Prime(0);
            Act(431, Params({"TBL(ORDERS)", c.criteria}));
            EXPECT_EQ(error_.errorId, Text(c.errorId)) << c.name;
            EXPECT_EQ(Result().currentRow, c.row) << c.name << ": a failed lookup stays where it was";
        }
        Act(231, Params({"2.4", "TBL(ORDERS)", "", "ORDNUM < 0", "", ""}));
        Act(44, "TBL(ORDERS)");
        // An empty result makes even empty criteria fail, with -301.
        Act(431, Params({"TBL(ORDERS)", ""}));
        EXPECT_EQ(error_.code, -301);
        EXPECT_EQ(error_.errorId, u"1.1494");
    });
}

TEST_F(TableActionsTest, SavepointsRollBackAndKeepEarlierRows) {
    WithPage([&](CMyFormDlg&) {
        // "" with 211 begins a transaction. "S1" then marks a savepoint after Dee is inserted, and
        // 213 "S1" undoes only Eve.
        Act(211, "\"\"");
        EXPECT_EQ(error_.code, 0);
        Data("Insert Into ORDERS Values (4, 'Dee', 'N')");
        Act(211, "\"S1\"");
        Data("Insert Into ORDERS Values (5, 'Eve', 'N')");
        Act(213, "\"S1\"");
        EXPECT_EQ(error_.code, 0);
        Act(211, "\"\"");
        EXPECT_EQ(error_.code, -105) << "a transaction is open already";
        EXPECT_EQ(error_.errorId, u"1.775");
        EXPECT_EQ(error_.message.Left(28), u"Error in begin transaction!\n");
        // 212 "" commits, so Dee survives and Eve does not. A second 212 or a 213 with no
        // transaction open fails.
        Act(212, "\"\"");
        EXPECT_EQ(error_.code, 0);
        EXPECT_EQ(DataText("Select ORDNUM From ORDERS Order By ORDNUM"), u"1;2;3;4");
        Act(212, "\"\"");
        EXPECT_EQ(error_.code, -106);
        EXPECT_EQ(error_.errorId, u"1.776");
        Act(213, "\"\"");
        EXPECT_EQ(error_.errorId, u"1.777");
        // A savepoint outside a transaction opens one; releasing it commits.
        Act(211, "\"Outer\"");
        Data("Insert Into ORDERS Values (6, 'Fay', 'N')");
        Act(212, "\"Outer\"");
        EXPECT_EQ(error_.code, 0);
        // Five rows remain: 1 to 4 from the earlier commit plus Fay from the Outer savepoint.
        EXPECT_EQ(DataText("Select Count(*) From ORDERS"), u"5");
    });
}

TEST_F(TableActionsTest, SetSyncFlag) {
    struct Case {
        const char* name;
        std::string parameters;
        const char16_t* flags;
    };
    // The third parameter "1" writes Y. Any other value writes N, for example "Y" gives N on
    // ORDNUM 1. With marker "3.0" the filter is an expression, and one that yields empty text
    // applies to every row.
    const Case cases[] = {
        {"no filter: every row to Y", Params({"2.4", "TBL(ORDERS)", "1", ""}), u"Y;Y;Y"},
        {"Y is not 1: N", Params({"2.4", "TBL(ORDERS)", "Y", "ORDNUM = 1"}), u"N;Y;N"},
        {"expression filter", Params({"3.0", "TBL(ORDERS)", "", "\"ORDNUM = 2\""}), u"Y;N;N"},
        {"expression giving nothing: every row", Params({"3.0", "TBL(ORDERS)", "1", "\"\""}), u"Y;Y;Y"},
    };
    WithPage([&](CMyFormDlg&) {
        for (const Case& c : cases) {
            // The flags are reset to Y, Y, N before each case, so the cases do not depend on one
            // another.
            Data("Update ORDERS Set M_SYN = Case When ORDNUM < 3 Then 'Y' Else 'N' End");
            Act(136, c.parameters);
            EXPECT_EQ(error_.code, 0) << c.name << error_.message.ToUtf8();
            EXPECT_EQ(DataText("Select M_SYN From ORDERS Order By ORDNUM"), Text(c.flags)) << c.name;
        }
        Act(136, Params({"2.4", "TBL(NOTABLE)", "1", ""}));
        EXPECT_EQ(error_.code, -103);
        EXPECT_EQ(error_.errorId, u"1.460");
    });
}

TEST_F(TableActionsTest, DeleteByFlagNeverDeletesAnUnsentRow) {
    struct Case {
        const char* name;
        std::string parameters;
        const char16_t* left;
    };
    // Third parameter 2 deletes the Y rows, 3 deletes the N rows, 1 deletes all rows, and 0 uses
    // only the filter.
    const Case cases[] = {
        {"sent rows only", Params({"2.4", "TBL(ORDERS)", "2", ""}), u"3"},
        {"unsent rows only", Params({"2.4", "TBL(ORDERS)", "3", ""}), u"1;2"},
        {"every row", Params({"2.4", "TBL(ORDERS)", "1", ""}), u""},
        {"a filter with OR stays bracketed", Params({"2.4", "TBL(ORDERS)", "2", "ORDNUM = 1 OR ORDNUM = 3"}), u"2;3"},
        {"filter without flag", Params({"2.4", "TBL(ORDERS)", "0", "ORDNUM = 3"}), u"1;2"},
    };
    WithPage([&](CMyFormDlg&) {
        for (const Case& c : cases) {
            Data("Delete From ORDERS");
            Data("Insert Into ORDERS Values (1, 'Ann', 'Y'), (2, 'Bob', 'Y'), (3, 'Cy', 'N')");
            // Clearing the filter and re-reading puts each case on the full three rows, with 13 on
            // row 2 before the delete.
            Act(231, Params({"2.4", "TBL(ORDERS)", "", "", "", ""}));
            Act(44, "TBL(ORDERS)");
            Act(13, "TBL(ORDERS)");
            Act(20, c.parameters);
            EXPECT_EQ(error_.code, 0) << c.name << error_.message.ToUtf8();
            EXPECT_EQ(DataText("Select ORDNUM From ORDERS Order By ORDNUM"), Text(c.left)) << c.name;
            int rows = Result().rowCount;
            // The slot is re-read after the delete. Three rows left keep row 2, none gives -1, and
            // a shorter result goes to row 0.
            EXPECT_EQ(Result().currentRow, rows == 0 ? -1 : rows == 3 ? 2 : 0) << c.name << ": the slot was re-read";
        }
    });
}

TEST_F(TableActionsTest, DeleteByFlagRefusesARemoteTable) {
    // These rows, together with TABIDP 5, make ORDERS a remote table. Action 20 then refuses it
    // with -205 and deletes nothing locally.
    Insert("MFODB", {{"ODBIDP", 5}, {"ODBNUM", 1}, {"ODBTYP", 1}});
    Insert("MFSYN", {{"SYNNUM", 1}, {"SYNSRV", "127.0.0.1"}, {"SYNPRT", "7001"}});
    Exec("Update MFTAB Set TABIDP = 5");
    app.RemoteDatabasePool = std::make_unique<FakeRemoteDatabasePool>();
    WithPage([&](CMyFormDlg&) {
        Act(20, Params({"2.4", "TBL(ORDERS)", "2", ""}));
        EXPECT_EQ(error_.code, -205);
        EXPECT_EQ(error_.errorId, u"1.114");
        EXPECT_EQ(DataText("Select Count(*) From ORDERS"), u"3");
    });
}

}  // namespace
}  // namespace wc
