// The row actions that write the page's record: the pieces the column
// mapping builds, the statements of insert, update and delete on a local
// data table (with the synchronisation flag) and on a remote one through a
// fake pool, the key checks and their errors, insert-or-update, and a run of
// stores killed halfway.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include <sqlite3.h>

#include "actions/action_families.h"
#include "data/database_connection.h"
#include "data/query.h"
#include "data/result_table.h"
#include "data/sql_text.h"
#include "forms/control_interface.h"
#include "forms/form_dialog.h"
#include "forms/form_record_columns.h"
#include "forms/forms_fixture.h"
#include "forms/page_opening.h"
#include "platform/device_fs.h"
#include "interpreter/action_call_reader.h"
#include "support/child_test_process.h"
#include "support/fake_remote_database_pool.h"

namespace wc {
namespace {

using test::FakeRemoteDatabasePool;
using test::StepDriver;

// Page 1 edits a customer: CODE (number, key), NAME (text, required) and
// CITY (text) of CUST, which also has a slot showing CODE and NAME. The
// data database holds customers 1 and 2, both sent.
class RecordWriteTest : public test::FormsTest {
protected:
    RecordWriteTest() {
        RegisterTableActions();
        RegisterTableWriteActions();
        app.DataConnection = std::make_unique<DatabaseConnection>();
        EXPECT_TRUE(app.DataConnection->Open(Text(u"\\data.wdb"), Text(), 1000, false));
        Data("Create Table CUST (CODE Integer, NAME Text, CITY Text, M_SYN NVARCHAR(1))");
        Data("Insert Into CUST Values (1, 'Ann', 'Cork', 'Y'), (2, 'Bob', 'Lima', 'Y')");
        Insert("MFTAB", {{"TABIDO", 1}, {"TABTAB", "CUST"}, {"TABIDP", 0}});
        Column(1, "CODE", 2, 1);
        Column(1, "NAME", 1, 0);
        Column(1, "CITY", 1, 0);
        Page(1, "P", 240, 320);
        Control(1, 1, kControlInput, 0, 0, 100, 20,
                {{"PGDSID", "CUST"}, {"PGDSFD", ""}, {"PGDDFD", "CODE"}, {"PGDTID", "CUST"}, {"PGDTFD", "CODE"}});
        Control(1, 2, kControlInput, 0, 30, 100, 20,
                {{"PGDSID", "CUST"}, {"PGDSFD", ""}, {"PGDDFD", "NAME"}, {"PGDTID", "CUST"}, {"PGDTFD", "NAME"},
                 {"PGDMND", 1}});
        Control(1, 3, kControlInput, 0, 60, 100, 20, {{"PGDTID", "cust"}, {"PGDTFD", "CITY"}});
        context_.error = &error_;
    }

    void Column(int table, const std::string& name, int type, int key, const std::string& pattern = "") {
        Insert("MFTBC", {{"TBCIDO", table}, {"TBCCOL", name}, {"TBCTYP", type}, {"TBCKEY", key}, {"TBCIMK", pattern}});
    }
    void Data(const std::string& sql) {
        Query query(app.DataConnection.get());
        ASSERT_TRUE(query.Execute(Text::FromUtf8(sql))) << query.lastError.ToUtf8();
    }
    Text Rows() {
        Query query(app.DataConnection.get());
        EXPECT_TRUE(query.Execute(u"Select CODE, NAME, CITY, M_SYN From CUST Order By CODE, NAME"));
        Text all;
        for (bool more = query.MoveFirst(); more; more = query.MoveNext()) {
            if (!all.IsEmpty()) all += u";";
            for (int i = 0; i < 4; ++i) all += (i ? Text(u",") : Text()) + query.GetFieldText(i);
        }
        return all;
    }
    void Values(const char16_t* code, const char16_t* name, const char16_t* city) {
        Current().FindControl(1)->SetValue(code);
        Current().FindControl(2)->SetValue(name);
        Current().FindControl(3)->SetValue(city);
    }
    void Act(int number, const char* parameters = "TBL(CUST)") {
        ActionCall call;
        call.actionId = 500 + number;
        call.parameters = Text::FromUtf8(parameters);
        call.context = &context_;
        error_ = ActionError{};
        RunActionRoutine(RoutineOf(number), Current(), call);
    }
    void ExpectError(int code, const char16_t* errorId, const char* what) {
        EXPECT_EQ(error_.code, code) << what << ": " << error_.message.ToUtf8();
        EXPECT_EQ(error_.errorId, Text(errorId)) << what;
    }
    ResultTable& SlotRows() { return *Current().TableSlots().at(0).result; }

    EventContext context_;
    ActionError error_;
};

TEST_F(RecordWriteTest, PiecesOfTheRecordByWhereTheTableLives) {
    struct Case {
        const char* name;
        RecordTarget target;
        const char16_t* insert;
        const char16_t* values;
        const char16_t* update;
        const char16_t* key;
    };
    const Case cases[] = {
        {"local data table keeps M_SYN", {Text(), u"CUST", true, 1, true},
         u"Insert Into \"CUST\" (M_SYN, \"CODE\", \"NAME\", \"CITY\"",
         u" Values('N', 5, 'O''Brien', '')",
         u"Update \"CUST\" Set M_SYN = 'N', \"CODE\" = 5, \"NAME\" = 'O''Brien', \"CITY\" = ''",
         u" \"CODE\" = 5"},
        {"attached database: no M_SYN", {u"ARCH.", u"CUST", true, 3, true},
         u"Insert Into ARCH.\"CUST\" (\"CODE\", \"NAME\", \"CITY\"", u" Values(5, 'O''Brien', '')",
         u"Update ARCH.\"CUST\" Set \"CODE\" = 5, \"NAME\" = 'O''Brien', \"CITY\" = ''", u" \"CODE\" = 5"},
        {"remote, names unquoted", {u"dbo.", u"CUST", false, 1, false},
         u"Insert Into dbo.CUST (CODE, NAME, CITY", u" Values(5, 'O''Brien', '')",
         u"Update dbo.CUST Set CODE = 5, NAME = 'O''Brien', CITY = ''", u" CODE = 5"},
    };
    WithPage([&](CMyFormDlg& form) {
        Values(u"5", u"O'Brien", u"");
        for (const Case& c : cases) {
            FormRecordPieces pieces;
            ActionCall call;
            ASSERT_TRUE(MapTableColumnsToForm(form, call, c.target, pieces)) << c.name;
            EXPECT_EQ(pieces.insertHead + u")", Text(c.insert) + u")") << c.name;
            EXPECT_EQ(pieces.valuesList + u")", Text(c.values)) << c.name;
            EXPECT_EQ(pieces.updateText, Text(c.update)) << c.name;
            EXPECT_EQ(pieces.keyCondition, Text(c.key)) << c.name;
            EXPECT_EQ(pieces.columns, 3) << c.name;
            EXPECT_EQ(pieces.keyColumns, 1) << c.name;
        }
    });
}

TEST_F(RecordWriteTest, NumberColumnsTakeNumbersOnly) {
    struct Case {
        const char16_t* typed;
        const char16_t* written;  // null: refused
    };
    const Case cases[] = {
        {u"", u"0"}, {u".5", u"0.5"}, {u"-12.25", u"-12.25"}, {u"1e3", u"1e3"},
        {u"5; Drop Table CUST", nullptr}, {u"5 Or 1=1", nullptr}, {u"abc", nullptr}, {u"1.2.3", nullptr},
        {u"1e400", nullptr}, {u"-1e400", nullptr}, {u"1e-400", u"1e-400"},
    };
    WithPage([&](CMyFormDlg& form) {
        for (const Case& c : cases) {
            Values(c.typed, u"x", u"");
            FormRecordPieces pieces;
            ActionCall call;
            call.context = &context_;
            error_ = ActionError{};
            bool mapped = MapTableColumnsToForm(form, call, RecordTarget{Text(), u"CUST", true, 1, true}, pieces);
            EXPECT_EQ(mapped, c.written != nullptr) << Text(c.typed).ToUtf8();
            if (c.written) {
                EXPECT_EQ(pieces.keyCondition, u" \"CODE\" = " + Text(c.written)) << Text(c.typed).ToUtf8();
            } else {
                EXPECT_EQ(error_.code, -302);
                EXPECT_EQ(error_.errorId, u"1.17");
            }
        }
    });
}

// A server function in a remote column's pattern wraps the date's digits as
// they are: a value that is not digits alone would stand in the statement
// as SQL ("1)--" ends the function and comments the rest out), so it is
// refused.
TEST_F(RecordWriteTest, ADateInAServerFunctionTakesItsDigitsOnly) {
    Column(1, "DAY", 4, 0, "CONVERT(date,YYYYMMDD)");
    Control(1, 4, kControlInput, 0, 90, 100, 20, {{"PGDTID", "CUST"}, {"PGDTFD", "DAY"}});
    struct Case {
        const char16_t* typed;
        const char16_t* written;  // null: refused
    };
    const Case cases[] = {
        {u"20240131", u"CONVERT(date,20240131)"}, {u"1)--", nullptr}, {u"2024) Or (1", nullptr},
    };
    WithPage([&](CMyFormDlg& form) {
        for (const Case& c : cases) {
            SCOPED_TRACE(Text(c.typed).ToUtf8());
            Values(u"5", u"x", u"");
            Current().FindControl(4)->SetValue(c.typed);
            FormRecordPieces pieces;
            ActionCall call;
            call.context = &context_;
            error_ = ActionError{};
            bool mapped = MapTableColumnsToForm(form, call, RecordTarget{u"dbo.", u"CUST", false, 1, false}, pieces);
            EXPECT_EQ(mapped, c.written != nullptr);
            if (c.written) {
                EXPECT_EQ(pieces.updateText, u"Update dbo.CUST Set CODE = 5, NAME = 'x', CITY = '', DAY = " +
                                                 Text(c.written));
            } else {
                EXPECT_EQ(error_.code, -302);
                EXPECT_EQ(error_.errorId, u"1.17");
                EXPECT_EQ(error_.message,
                          u"The control linked to the field DAY of the table CUST does not hold a date!");
            }
        }
    });
}

TEST_F(RecordWriteTest, InsertUpdateDeleteOnALocalDataTable) {
    WithPage([&](CMyFormDlg&) {
        Act(12);
        Act(13);
        ASSERT_EQ(SlotRows().currentRow, 1);
        struct Step {
            const char* name;
            int number;
            const char16_t* code;
            const char16_t* nameValue;
            const char16_t* city;
            int errorCode;
            const char16_t* errorId;
            const char16_t* rows;
        };
        const Step steps[] = {
            {"insert", 7, u"3", u"O'Brien", u"Rome", 0, u"", u"1,Ann,Cork,Y;2,Bob,Lima,Y;3,O'Brien,Rome,N"},
            {"insert a duplicate key", 7, u"1", u"Dup", u"", -306, u"1.31",
             u"1,Ann,Cork,Y;2,Bob,Lima,Y;3,O'Brien,Rome,N"},
            {"required control empty", 7, u"4", u"", u"", -302, u"1.15", u"1,Ann,Cork,Y;2,Bob,Lima,Y;3,O'Brien,Rome,N"},
            {"update", 8, u"1", u"Anne", u"Cobh", 0, u"", u"1,Anne,Cobh,N;2,Bob,Lima,Y;3,O'Brien,Rome,N"},
            {"delete", 9, u"2", u"Bob", u"", 0, u"", u"1,Anne,Cobh,N;3,O'Brien,Rome,N"},
            {"store an existing key updates", 6, u"3", u"Cy", u"Oslo", 0, u"", u"1,Anne,Cobh,N;3,Cy,Oslo,N"},
            {"store a new key inserts", 6, u"4", u"Di", u"Nice", 0, u"", u"1,Anne,Cobh,N;3,Cy,Oslo,N;4,Di,Nice,N"},
        };
        for (const Step& s : steps) {
            Values(s.code, s.nameValue, s.city);
            Act(s.number);
            ExpectError(s.errorCode, s.errorId, s.name);
            EXPECT_EQ(Rows(), Text(s.rows)) << s.name;
        }
        EXPECT_EQ(error_.actionId, 0);
        EXPECT_EQ(SlotRows().rowCount, 3) << "the slot was read again";
        EXPECT_EQ(SlotRows().currentRow, 1) << "and kept its position";
        EXPECT_EQ(ResultTable::CellText(&SlotRows(), 1, -1), u"Cy");
        Data("Delete From CUST Where CODE > 1");
        Values(u"1", u"Ann", u"");
        Act(9);
        EXPECT_EQ(SlotRows().rowCount, 0);
        EXPECT_EQ(SlotRows().currentRow, -1);
    });
}

// A write the database refuses undoes only itself: the rows written before
// and after it stay, whether each write is its own transaction or all run in
// one the project opened; inside one, the transaction is still open after it.
TEST_F(RecordWriteTest, ARefusedWriteUndoesOnlyItself) {
    // A trigger's body holds a ";", which the guard refuses from the client.
    app.DataConnection->injectionGuard = false;
    Data("Create Trigger CUST_REFUSE Before Insert On CUST When NEW.NAME = 'Refused' "
         "Begin Select Raise(Abort, 'refused'); End");
    Data("Create Trigger CUST_REFUSE_CHANGE Before Update On CUST When NEW.NAME = 'Refused' "
         "Begin Select Raise(Abort, 'refused'); End");
    app.DataConnection->injectionGuard = true;
    struct Step {
        int number;
        const char16_t* code;
        const char16_t* name;
        int errorCode;
        const char16_t* errorId;
    };
    const Step steps[] = {
        {7, u"3", u"Cy", 0, u""},          {7, u"4", u"Refused", -305, u"1.30"}, {6, u"5", u"Refused", -305, u"1.104"},
        {6, u"1", u"Refused", -309, u"1.105"}, {6, u"5", u"Eve", 0, u""},
    };
    for (bool inTransaction : {false, true}) {
        const char* name = inTransaction ? "in the project's transaction" : "each write alone";
        Data("Delete From CUST Where CODE > 2");
        WithPage([&](CMyFormDlg&) {
            if (inTransaction) Data("Begin");
            for (const Step& s : steps) {
                Values(s.code, s.name, u"");
                Act(s.number);
                ExpectError(s.errorCode, s.errorId, name);
            }
            EXPECT_EQ(app.DataConnection->InTransaction(), inTransaction) << name;
            if (inTransaction) Data("Commit");
        });
        EXPECT_EQ(Rows(), Text(u"1,Ann,Cork,Y;2,Bob,Lima,Y;3,Cy,,N;5,Eve,,N")) << name;
    }
}

// A numeric input bound to a text column stores its text: a number as its
// digits, an empty value as "0", and any other text as it stands (written
// into the statement, such a text used to leave it unreadable).
TEST_F(RecordWriteTest, ANumericInputBoundToATextColumnStoresItsText) {
    WithPage([&](CMyFormDlg&) {
        Current().FindControl(3)->valueType = 2;
        struct Case {
            const char16_t* code;
            const char16_t* city;
            const char* stored;
        };
        const Case cases[] = {{u"5", u"12", "text:12"}, {u"6", u"", "text:0"}, {u"7", u"Rome", "text:Rome"},
                              {u"8", u"it's", "text:it's"}};
        for (const Case& c : cases) {
            Values(c.code, u"x", c.city);
            Act(7);
            ExpectError(0, u"", Text(c.city).ToUtf8().c_str());
            Query query(app.DataConnection.get());
            ASSERT_TRUE(query.Execute(u"Select typeof(CITY) || ':' || CITY From CUST Where CODE = " + Text(c.code)));
            ASSERT_TRUE(query.MoveFirst());
            EXPECT_EQ(query.GetFieldText(0).ToUtf8(), c.stored);
        }
    });
}

TEST_F(RecordWriteTest, KeyChecks) {
    Insert("MFTAB", {{"TABIDO", 2}, {"TABTAB", "LINES"}, {"TABIDP", 0}});
    Column(2, "ORD", 2, 1);
    Column(2, "LINE", 2, 1);
    Column(2, "QTY", 2, 0);
    Insert("MFTAB", {{"TABIDO", 3}, {"TABTAB", "NOTES"}, {"TABIDP", 0}});
    Column(3, "TXT", 1, 0);
    Insert("MFTAB", {{"TABIDO", 4}, {"TABTAB", "EMPTY"}, {"TABIDP", 0}});
    Data("Create Table LINES (ORD Integer, LINE Integer, QTY Integer, M_SYN Text)");
    Data("Create Table NOTES (TXT Text, M_SYN Text)");
    Control(1, 4, kControlInput, 0, 90, 100, 20, {{"PGDTID", "LINES"}, {"PGDTFD", "ORD"}});
    Control(1, 5, kControlInput, 0, 120, 100, 20, {{"PGDTID", "LINES"}, {"PGDTFD", "QTY"}});
    Control(1, 6, kControlInput, 0, 150, 100, 20, {{"PGDTID", "NOTES"}, {"PGDTFD", "TXT"}});
    Control(1, 7, kControlInput, 0, 180, 100, 20, {{"PGDTID", "LINES"}, {"PGDTFD", "NOPE"}});
    struct Case {
        const char* name;
        int number;
        const char* table;
        int code;
        const char16_t* errorId;
    };
    const Case cases[] = {
        {"a field the table does not have", 7, "TBL(LINES)", -409, u"1.16"},
        {"insert into a table without key", 7, "TBL(NOTES)", 0, u""},
        {"twice gives two rows", 6, "TBL(NOTES)", 0, u""},
        {"update without key", 8, "TBL(NOTES)", -308, u"1.79"},
        {"delete without key", 9, "TBL(NOTES)", -308, u"1.54"},
        {"insert with no column", 7, "TBL(EMPTY)", -303, u"1.28"},
        {"update with no column", 8, "TBL(EMPTY)", -303, u"1.77"},
        {"store with no column", 6, "TBL(EMPTY)", -303, u"1.102"},
    };
    WithPage([&](CMyFormDlg& form) {
        form.FindControl(6)->SetValue(u"note");
        for (const Case& c : cases) {
            Act(c.number, c.table);
            ExpectError(c.code, c.errorId, c.name);
        }
        Query notes(app.DataConnection.get());
        ASSERT_TRUE(notes.Execute(u"Select Count(*) From NOTES Where M_SYN = 'N'"));
        ASSERT_TRUE(notes.MoveFirst());
        EXPECT_EQ(notes.GetFieldText(0), u"2");
        // Half the key bound: insert goes straight in, the others refuse.
        form.FindControl(7)->targetField = u"";
        form.FindControl(4)->SetValue(u"1");
        const std::pair<int, const char16_t*> incomplete[] = {{8, u"1.520"}, {9, u"1.522"}, {6, u"1.518"}};
        for (auto [number, id] : incomplete) {
            Act(number, "TBL(LINES)");
            ExpectError(-7, id, "incomplete key");
            EXPECT_EQ(error_.message, u"Primary key for table \"LINES\" not specified!");
        }
        Act(7, "TBL(LINES)");
        ExpectError(0, u"", "insert with part of the key");
    });
}

// A page that writes to a table the project does not define hears that the
// definition is missing, not that a column is.
TEST_F(RecordWriteTest, ATableWithoutItsDefinitionIsNamedAsSuch) {
    Insert("MFTAB", {{"TABIDO", 5}, {"TABTAB", "BARE"}, {"TABIDP", 0}});
    Data("Create Table BARE (TXT Text, M_SYN Text)");
    Data("Create Table GHOST (TXT Text, M_SYN Text)");
    Control(1, 4, kControlInput, 0, 90, 100, 20, {{"PGDTID", "BARE"}, {"PGDTFD", "TXT"}});
    Control(1, 5, kControlInput, 0, 120, 100, 20, {{"PGDTID", "GHOST"}, {"PGDTFD", "TXT"}});
    Control(1, 6, kControlInput, 0, 150, 100, 20, {{"PGDTID", "CUST"}, {"PGDTFD", "NOPE"}});
    struct Case {
        const char* name;
        const char* table;
        const char16_t* message;
    };
    const Case cases[] = {
        {"an MFTAB row without MFTBC rows", "TBL(BARE)",
         u"The table BARE has no definition: add its row to MFTAB and a row for each of its columns to MFTBC"},
        {"neither row", "TBL(GHOST)",
         u"The table GHOST has no definition: add its row to MFTAB and a row for each of its columns to MFTBC"},
        {"a defined table without the column", "TBL(CUST)", u"There is no field NOPE on the table CUST"},
    };
    WithPage([&](CMyFormDlg&) {
        Values(u"9", u"Ida", u"Rome");
        for (const Case& c : cases) {
            Act(7, c.table);
            ExpectError(-409, u"1.16", c.name);
            EXPECT_EQ(error_.message, Text(c.message)) << c.name;
        }
    });
    EXPECT_EQ(Rows(), u"1,Ann,Cork,Y;2,Bob,Lima,Y") << "nothing is written";
}

TEST_F(RecordWriteTest, StatementsOnARemoteTable) {
    Insert("MFODB", {{"ODBIDP", 5}, {"ODBNUM", 1}, {"ODBTYP", 1}, {"ODBUAQ", 0}, {"ODBNLO", 1}, {"ODBPRF", "dbo"}});
    Insert("MFSYN", {{"SYNNUM", 1}, {"SYNSRV", "127.0.0.1"}, {"SYNPRT", "7001"}});
    Exec("Update MFTAB Set TABIDP = 5");
    auto owned = std::make_unique<FakeRemoteDatabasePool>();
    FakeRemoteDatabasePool& pool = *owned;
    app.RemoteDatabasePool = std::move(owned);
    const Text check = u"Select * From dbo.CUST(nolock) Where  CODE = 7";
    WithPage([&](CMyFormDlg&) {
        Values(u"7", u"Zed", u"Oslo");
        pool.executed.clear();
        Act(7);
        ExpectError(0, u"", "insert");
        Act(8);
        ExpectError(0, u"", "update");
        Act(9);
        ExpectError(0, u"", "delete");
        std::vector<Text> statements;
        for (const auto& [slot, sql] : pool.executed) statements.push_back(sql);
        const std::vector<Text> expected = {
            check,
            u"Insert Into dbo.CUST (CODE, NAME, CITY) Values(7, 'Zed', 'Oslo')",
            u"Select dbo.CUST.CODE, dbo.CUST.NAME From dbo.CUST (nolock)",
            u"Update dbo.CUST Set CODE = 7, NAME = 'Zed', CITY = 'Oslo' Where  CODE = 7",
            u"Select dbo.CUST.CODE, dbo.CUST.NAME From dbo.CUST (nolock)",
            u"Delete From dbo.CUST Where  CODE = 7",
            u"Select dbo.CUST.CODE, dbo.CUST.NAME From dbo.CUST (nolock)",
        };
        EXPECT_EQ(statements, expected);
        pool.replies[check] = {0, Text(), 3, {Text(u"7\x05" u"Zed\x05" u"Oslo")}};
        Act(7);
        ExpectError(-306, u"1.31", "a remote duplicate");
    });
}


// The child half of the test below, run in a process of its own: it stores
// customers 100 and up with action 6 into the data database of the device
// root it is given and prints each code whose action returned without error.
TEST_F(RecordWriteTest, StoreLoopChild) {
    const char* root = std::getenv("WC_STORE_LOOP_ROOT");
    if (!root) GTEST_SKIP() << "runs only as the child of AKilledRunOfStoresKeepsEveryWriteThatReturned";
    SetDeviceRoot(root);
    app.DataConnection = std::make_unique<DatabaseConnection>();
    ASSERT_TRUE(app.DataConnection->Open(Text(u"\\data.wdb"), Text(), 1000, false));
    WithPage([&](CMyFormDlg&) {
        for (int code = 100; code < 10100; ++code) {
            const Text text = Text::FromUtf8(std::to_string(code));
            const Text name = u"Name " + text;
            Values(text.c_str(), name.c_str(), u"City");
            Act(6);
            if (error_.code != 0) continue;
            std::printf("%d\n", code);
            std::fflush(stdout);
        }
    });
}

// A client killed in the middle of 10,000 stores leaves a database that
// opens and checks whole, holding every row whose store had returned.
TEST_F(RecordWriteTest, AKilledRunOfStoresKeepsEveryWriteThatReturned) {
    test::ChildTestProcess child;
    ASSERT_TRUE(child.Start("RecordWriteTest.StoreLoopChild", "WC_STORE_LOOP_ROOT=" + DeviceRoot().string()));
    // Kill it once 300 stores have returned; the codes it printed before it
    // died are read to the end of its output.
    std::set<int> returned;
    std::string line;
    bool killed = false;
    while (child.NextLine(line)) {
        const int code = std::atoi(line.c_str());
        if (code >= 100) returned.insert(code);
        if (!killed && returned.size() >= 300) {
            child.Kill();
            killed = true;
        }
    }
    ASSERT_TRUE(killed) << "the child ended before 300 stores returned";
    ASSERT_TRUE(child.EndedByKill()) << "the child finished all its stores";

    app.DataConnection = std::make_unique<DatabaseConnection>();
    ASSERT_TRUE(app.DataConnection->Open(Text(u"\\data.wdb"), Text(), 1000, false));
    Query check(app.DataConnection.get());
    ASSERT_TRUE(check.Execute(u"PRAGMA integrity_check"));
    check.MoveFirst();
    EXPECT_EQ(check.GetFieldText(0), u"ok");
    Query rows(app.DataConnection.get());
    ASSERT_TRUE(rows.Execute(u"Select CODE From CUST Where CODE >= 100 And M_SYN = 'N'"));
    std::set<int> stored;
    for (bool more = rows.MoveFirst(); more; more = rows.MoveNext()) stored.insert(std::atoi(rows.GetFieldText(0).ToUtf8().c_str()));
    for (int code : returned) EXPECT_TRUE(stored.count(code)) << "customer " << code << " returned but is missing";
    EXPECT_LT(stored.size(), 10000u);
}

// The table's definition is read once and kept between writes; a change to
// the project definition between two writes, made through the project's own
// connection (also inside a transaction it holds open, as the client holds
// one on the project) or another one, is seen by the next write.
TEST_F(RecordWriteTest, DefinitionChangesReachTheNextWrite) {
    struct Case {
        const char* name;
        const char* change;  // run on the project definition between two mappings
        bool otherConnection;
        bool mapped;
        int keyCount;
        const char16_t* values;  // the VALUES list after the change
        bool inTransaction = false;  // the change is made inside an open transaction
        // The change is written through SQLite's own file layer, as another
        // program would write it: only the file's data version tells it,
        // once the project's connection has read the file again.
        bool outsideTheClient = false;
    };
    const Case cases[] = {
        {"CITY becomes a number column", "Update MFTBC Set TBCTYP = 2 Where TBCCOL = 'CITY'", false, true, 1,
         u" Values('N', 5, 'Zoe', 7)"},
        {"NAME joins the key", "Update MFTBC Set TBCKEY = 1 Where TBCCOL = 'NAME'", false, true, 2,
         u" Values('N', 5, 'Zoe', '7')"},
        {"CITY is dropped", "Delete From MFTBC Where TBCCOL = 'CITY'", false, false, 1, nullptr},
        {"changed by another connection", "Update MFTBC Set TBCTYP = 2 Where TBCCOL = 'CITY'", true, true, 1,
         u" Values('N', 5, 'Zoe', 7)"},
        {"changed inside an open transaction", "Update MFTBC Set TBCTYP = 2 Where TBCCOL = 'CITY'", false, true, 1,
         u" Values('N', 5, 'Zoe', 7)", true},
        {"changed outside the client", "Update MFTBC Set TBCTYP = 2 Where TBCCOL = 'CITY'", false, true, 1,
         u" Values('N', 5, 'Zoe', 7)", false, true},
    };
    for (const Case& c : cases) {
        Exec("Update MFTBC Set TBCTYP = 1, TBCKEY = 0 Where TBCCOL In ('NAME', 'CITY')");
        Exec("Delete From MFTBC Where TBCCOL = 'CITY'");
        Column(1, "CITY", 1, 0);
        WithPage([&](CMyFormDlg& form) {
            Values(u"5", u"Zoe", u"7");
            RecordTarget target{Text(), u"CUST", true, 1, true};
            FormRecordPieces pieces;
            ActionCall call;
            call.context = &context_;
            ASSERT_TRUE(MapTableColumnsToForm(form, call, target, pieces)) << c.name;
            ASSERT_EQ(pieces.valuesList + u")", Text(u" Values('N', 5, 'Zoe', '7')")) << c.name;
            ASSERT_EQ(CountTableKeyColumns(form, u"CUST"), 1) << c.name;
            if (c.outsideTheClient) {
                sqlite3* other = nullptr;
                ASSERT_EQ(sqlite3_open_v2(ToHostPath(u"\\project.wpr").string().c_str(), &other, SQLITE_OPEN_READWRITE,
                                          nullptr),
                          SQLITE_OK);
                sqlite3_busy_timeout(other, 1000);
                EXPECT_EQ(sqlite3_exec(other, c.change, nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(other);
                sqlite3_close(other);
                Query read(app.ProjectConnection.get());
                ASSERT_TRUE(read.Execute(u"Select Count(*) From MFTAB")) << read.lastError.ToUtf8();
            } else if (c.otherConnection) {
                DatabaseConnection other;
                ASSERT_TRUE(other.Open(Text(u"\\project.wpr"), Text(), 1000, false));
                other.injectionGuard = false;
                Query query(&other);
                ASSERT_TRUE(query.Execute(Text::FromUtf8(c.change))) << query.lastError.ToUtf8();
            } else {
                if (c.inTransaction) Exec("Begin Exclusive Transaction");
                Exec(c.change);
            }
            error_ = ActionError{};
            EXPECT_EQ(MapTableColumnsToForm(form, call, target, pieces), c.mapped) << c.name;
            EXPECT_EQ(CountTableKeyColumns(form, u"CUST"), c.keyCount) << c.name;
            if (c.values) {
                EXPECT_EQ(pieces.valuesList + u")", Text(c.values)) << c.name;
            } else {
                EXPECT_EQ(error_.code, -409) << c.name;
            }
            if (c.inTransaction) Exec("Commit");
        });
    }
}

// A write that only binds keeps its "?" texts from one record to the next:
// a later write with other values gets the same texts and its own values, a
// change of the definition reaches the next write's texts, and a page
// writing fewer columns of the table gets texts of its own.
TEST_F(RecordWriteTest, KeptBoundTextsFollowTheDefinitionAndTheColumns) {
    auto values = [](const FormRecordPieces& pieces) {
        Text all;
        for (const BoundValue& value : pieces.values) all += (value.number ? u"#" : u"$") + value.text + u";";
        return all;
    };
    WithPage([&](CMyFormDlg& form) {
        RecordTarget target{Text(), u"CUST", true, 1, true};
        ActionCall call;
        call.context = &context_;
        FormRecordPieces pieces;
        for (const char16_t* code : {u"5", u"6"}) {
            Values(code, u"Zoe", u"7");
            ASSERT_TRUE(MapTableColumnsToForm(form, call, target, pieces, RecordTexts::kBoundOnly));
            EXPECT_EQ(pieces.insertHead, Text(u"Insert Into \"CUST\" (M_SYN, \"CODE\", \"NAME\", \"CITY\""));
            EXPECT_EQ(pieces.valuesBound, Text(u" Values('N', ?, ?, ?"));
            EXPECT_EQ(pieces.updateBound, Text(u"Update \"CUST\" Set M_SYN = 'N', \"CODE\" = ?, \"NAME\" = ?, \"CITY\" = ?"));
            EXPECT_EQ(pieces.keyBound, Text(u" \"CODE\" = ?"));
            EXPECT_EQ(values(pieces), u"#" + Text(code) + u";$Zoe;$7;");
            EXPECT_EQ(pieces.keyValues.size(), 1u);
            EXPECT_TRUE(pieces.valuesList.IsEmpty());
        }
        // A required control left empty still stops a write with kept texts.
        Values(u"6", u"", u"7");
        EXPECT_FALSE(MapTableColumnsToForm(form, call, target, pieces, RecordTexts::kBoundOnly));
        ExpectError(-302, u"1.15", "empty NAME");
        Values(u"5", u"Zoe", u"x");
        Exec("Update MFTBC Set TBCTYP = 2 Where TBCCOL = 'CITY'");
        EXPECT_FALSE(MapTableColumnsToForm(form, call, target, pieces, RecordTexts::kBoundOnly));
        ExpectError(-302, u"1.17", "CITY became a number column");
        Values(u"5", u"Zoe", u"7");
        Exec("Update MFTBC Set TBCKEY = 1 Where TBCCOL = 'NAME'");
        ASSERT_TRUE(MapTableColumnsToForm(form, call, target, pieces, RecordTexts::kBoundOnly));
        EXPECT_EQ(pieces.keyBound, Text(u" \"CODE\" = ? And  \"NAME\" = ?"));
        EXPECT_EQ(values(pieces), Text(u"#5;$Zoe;#7;"));
        EXPECT_EQ(pieces.keyColumns, 2);
        Exec("Delete From MFTBC Where TBCCOL = 'CITY'");
        error_ = ActionError{};
        EXPECT_FALSE(MapTableColumnsToForm(form, call, target, pieces, RecordTexts::kBoundOnly));
        EXPECT_EQ(error_.code, -409);
        // The page without its CITY control writes two columns.
        form.FindControl(3)->targetField = Text();
        ASSERT_TRUE(MapTableColumnsToForm(form, call, target, pieces, RecordTexts::kBoundOnly));
        EXPECT_EQ(pieces.valuesBound, Text(u" Values('N', ?, ?"));
        EXPECT_EQ(values(pieces), Text(u"#5;$Zoe;"));
    });
}

// Writes that alternate between targets and column lists each get the texts
// of their own target and columns, in the page's order, whichever write came
// before.
TEST_F(RecordWriteTest, KeptBoundTextsPerTargetAndColumnOrder) {
    struct Case {
        const char* name;
        RecordTarget target;
        const char* fields[3];  // the columns controls 1, 2 and 3 write
        const char16_t* insertHead;
        const char16_t* valuesBound;
        const char16_t* keyBound;
    };
    const Case cases[] = {
        {"the page as it is", {Text(), u"CUST", true, 1, true}, {"CODE", "NAME", "CITY"},
         u"Insert Into \"CUST\" (M_SYN, \"CODE\", \"NAME\", \"CITY\"", u" Values('N', ?, ?, ?", u" \"CODE\" = ?"},
        {"NAME and CITY change places", {Text(), u"CUST", true, 1, true}, {"CODE", "CITY", "NAME"},
         u"Insert Into \"CUST\" (M_SYN, \"CODE\", \"CITY\", \"NAME\"", u" Values('N', ?, ?, ?", u" \"CODE\" = ?"},
        {"the key written last", {Text(), u"CUST", true, 1, true}, {"NAME", "CITY", "CODE"},
         u"Insert Into \"CUST\" (M_SYN, \"NAME\", \"CITY\", \"CODE\"", u" Values('N', ?, ?, ?", u" \"CODE\" = ?"},
        {"a table of an attached file", {u"SALES.", u"CUST", true, 3, true}, {"CODE", "NAME", "CITY"},
         u"Insert Into SALES.\"CUST\" (\"CODE\", \"NAME\", \"CITY\"", u" Values(?, ?, ?", u" \"CODE\" = ?"},
        {"a table of another attached file", {u"STOCK.", u"CUST", true, 3, true}, {"CODE", "NAME", "CITY"},
         u"Insert Into STOCK.\"CUST\" (\"CODE\", \"NAME\", \"CITY\"", u" Values(?, ?, ?", u" \"CODE\" = ?"},
        {"names not quoted", {u"SALES.", u"CUST", true, 3, false}, {"CODE", "NAME", "CITY"},
         u"Insert Into SALES.CUST (CODE, NAME, CITY", u" Values(?, ?, ?", u" CODE = ?"},
        {"CITY not written", {Text(), u"CUST", true, 1, true}, {"CODE", "NAME", ""},
         u"Insert Into \"CUST\" (M_SYN, \"CODE\", \"NAME\"", u" Values('N', ?, ?", u" \"CODE\" = ?"},
    };
    WithPage([&](CMyFormDlg& form) {
        ActionCall call;
        call.context = &context_;
        // Values that any of the columns takes.
        Values(u"5", u"6", u"7");
        // Forward, then backward: each case follows two different ones.
        for (int pass = 0; pass < 2; ++pass) {
            for (std::size_t i = 0; i < std::size(cases); ++i) {
                const Case& c = cases[pass == 0 ? i : std::size(cases) - 1 - i];
                for (int id = 1; id <= 3; ++id) form.FindControl(id)->targetField = Text::FromUtf8(c.fields[id - 1]);
                FormRecordPieces pieces;
                ASSERT_TRUE(MapTableColumnsToForm(form, call, c.target, pieces, RecordTexts::kBoundOnly)) << c.name;
                EXPECT_EQ(pieces.insertHead, Text(c.insertHead)) << c.name;
                EXPECT_EQ(pieces.valuesBound, Text(c.valuesBound)) << c.name;
                EXPECT_EQ(pieces.keyBound, Text(c.keyBound)) << c.name;
                ASSERT_NE(pieces.statements, nullptr) << c.name;
                EXPECT_EQ(pieces.statements->insert, pieces.insertHead + u")" + pieces.valuesBound + u")") << c.name;
                // Each control's value goes to its own column, the key's to
                // the key condition.
                std::size_t column = 0;
                for (int id = 1; id <= 3; ++id) {
                    if (*c.fields[id - 1] == 0) continue;
                    const Text value = form.FindControl(id)->GetValue();
                    ASSERT_LT(column, pieces.values.size()) << c.name;
                    EXPECT_EQ(pieces.values[column++].text, value) << c.name;
                    if (std::string(c.fields[id - 1]) == "CODE") {
                        ASSERT_EQ(pieces.keyValues.size(), 1u) << c.name;
                        EXPECT_EQ(pieces.keyValues[0].text, value) << c.name;
                    }
                }
                EXPECT_EQ(pieces.values.size(), column) << c.name;
                // A write that runs the kept statements gets them and the
                // same values, without the texts.
                FormRecordPieces statementsOnly;
                ASSERT_TRUE(MapTableColumnsToForm(form, call, c.target, statementsOnly, RecordTexts::kStatementsOnly))
                    << c.name;
                EXPECT_EQ(statementsOnly.statements, pieces.statements) << c.name;
                EXPECT_TRUE(statementsOnly.insertHead.IsEmpty() && statementsOnly.keyBound.IsEmpty()) << c.name;
                ASSERT_EQ(statementsOnly.values.size(), pieces.values.size()) << c.name;
                for (std::size_t v = 0; v < pieces.values.size(); ++v) {
                    EXPECT_EQ(statementsOnly.values[v].text, pieces.values[v].text) << c.name;
                    EXPECT_EQ(statementsOnly.values[v].number, pieces.values[v].number) << c.name;
                }
                EXPECT_EQ(statementsOnly.keyColumns, pieces.keyColumns) << c.name;
            }
        }
    });
}

// An insert into a table whose key a unique index or the primary key holds
// runs without looking for the key first; the table refuses a duplicate by
// itself. Every outcome is the one the look-up first gives: the same errors,
// messages and rows, whether the key is new, already there, or the row
// fails on another column, for single and composite keys. Tables that could
// take a duplicate, skip or replace a row in silence, or run a trigger keep
// the look-up first; a change of the schema between two writes is seen.
TEST_F(RecordWriteTest, AnInsertIntoAUniqueKeyRefusesDuplicatesAsTheLookUpDoes) {
    Insert("MFTAB", {{"TABIDO", 2}, {"TABTAB", "LINES"}, {"TABIDP", 0}});
    Column(2, "ORD", 2, 1);
    Column(2, "LINE", 1, 1);
    Column(2, "QTY", 2, 0);
    Control(1, 4, kControlInput, 0, 90, 100, 20, {{"PGDTID", "LINES"}, {"PGDTFD", "ORD"}});
    Control(1, 5, kControlInput, 0, 120, 100, 20, {{"PGDTID", "LINES"}, {"PGDTFD", "LINE"}});
    Control(1, 6, kControlInput, 0, 150, 100, 20, {{"PGDTID", "LINES"}, {"PGDTFD", "QTY"}});
    int lookUps = 0;
    sqlite3_trace_v2(
        *app.DataConnection->HandleRef(), SQLITE_TRACE_STMT,
        [](unsigned, void* count, void* statement, void*) {
            const char* sql = sqlite3_sql(static_cast<sqlite3_stmt*>(statement));
            if (sql && std::string_view(sql).starts_with("Select 1 From \"")) ++*static_cast<int*>(count);
            return 0;
        },
        &lookUps);
    // CUST's key is CODE, LINES' key is ORD and LINE (a text); CITY and QTY
    // refuse one value each, so a new key can still fail.
    constexpr char kCust[] = "Create Table CUST (CODE Integer, NAME Text, CITY Text Check (CITY <> 'Nowhere'), M_SYN Text)";
    constexpr char kLines[] = "Create Table LINES (ORD Integer, LINE Text, QTY Integer Check (QTY <> 99), M_SYN Text)";
    struct Case {
        const char* name;
        const char* table;
        const char* create;
        const char* index;  // made after the table, if any
        bool keyed;         // whether the insert refuses a duplicate by itself
    };
    const Case cases[] = {
        {"no index", "CUST", kCust, nullptr, false},
        {"an index that allows duplicates", "CUST", kCust, "Create Index CUST_CODE On CUST (CODE)", false},
        {"a unique index", "CUST", kCust, "Create Unique Index CUST_CODE On CUST (CODE)", true},
        {"the rowid", "CUST",
         "Create Table CUST (CODE Integer Primary Key, NAME Text, CITY Text Check (CITY <> 'Nowhere'), M_SYN Text)",
         nullptr, true},
        {"a primary key without rowid", "CUST",
         "Create Table CUST (CODE Integer Primary Key, NAME Text, CITY Text Check (CITY <> 'Nowhere'), M_SYN Text) "
         "Without Rowid",
         nullptr, true},
        {"a unique index with a condition", "CUST", kCust, "Create Unique Index CUST_CODE On CUST (CODE) Where CODE > 1",
         false},
        {"a unique index on an expression", "CUST", kCust, "Create Unique Index CUST_CODE On CUST (CODE + 0)", false},
        {"a key that replaces", "CUST",
         "Create Table CUST (CODE Integer Unique On Conflict Replace, NAME Text, CITY Text Check (CITY <> 'Nowhere'), "
         "M_SYN Text)",
         nullptr, false},
        {"a trigger", "CUST", kCust, "Create Trigger CUST_SEEN Before Insert On CUST Begin Select 1; End", false},
        {"composite, no index", "LINES", kLines, nullptr, false},
        {"composite, a unique index on both", "LINES", kLines, "Create Unique Index LINES_KEY On LINES (LINE, ORD)",
         true},
        {"composite, a unique index on one", "LINES", kLines, "Create Unique Index LINES_KEY On LINES (ORD)", true},
        {"composite, a primary key", "LINES",
         "Create Table LINES (ORD Integer, LINE Text, QTY Integer Check (QTY <> 99), M_SYN Text, Primary Key (ORD, LINE))",
         nullptr, true},
        {"composite, a unique index beyond the key", "LINES", kLines,
         "Create Unique Index LINES_KEY On LINES (ORD, LINE, QTY)", false},
        {"composite, a unique index on another collation", "LINES", kLines,
         "Create Unique Index LINES_KEY On LINES (ORD, LINE Collate Nocase)", false},
        {"composite, a key column that ignores case", "LINES",
         "Create Table LINES (ORD Integer, LINE Text Collate Nocase, QTY Integer Check (QTY <> 99), M_SYN Text)",
         "Create Unique Index LINES_KEY On LINES (ORD, LINE)", true},
    };
    struct Record {
        const char16_t* key;     // CODE or ORD
        const char16_t* line;    // LINE
        const char16_t* value;   // CITY or QTY
    };
    const Record records[] = {
        {u"3", u"a", u"7"},        // a new key
        {u"1", u"a", u"7"},        // a duplicate key
        {u"4", u"b", u"Nowhere"},  // a new key refused by another column
        {u"1", u"a", u"Nowhere"},  // a duplicate refused by another column too
        {u"5", u"a", u"8"},        // a new key
        {u"5", u"A", u"8"},        // one that differs from it in case only
        {u"3", u"a", u"9"},        // the first key again
    };
    // The outcomes of the records on the table as the case makes it, with a
    // trigger that does nothing when lookedUp: such a table always looks the
    // key up first, as every table did.
    auto outcomesOf = [&](const Case& c, bool lookedUp) {
        const bool lines = std::string_view(c.table) == "LINES";
        app.DataConnection->injectionGuard = false;
        Data("Drop Table If Exists " + std::string(c.table));
        Data(c.create);
        if (c.index) Data(c.index);
        if (lookedUp) Data("Create Trigger T_QUIET After Insert On " + std::string(c.table) + " Begin Select 1; End");
        app.DataConnection->injectionGuard = true;
        Data(lines ? "Insert Into LINES Values (1, 'a', 5, 'Y'), (2, 'a', 6, 'Y')"
                   : "Insert Into CUST Values (1, 'Ann', 'Cork', 'Y'), (2, 'Bob', 'Lima', 'Y')");
        std::vector<std::string> outcomes;
        WithPage([&](CMyFormDlg& form) {
            for (const Record& r : records) {
                if (lines) {
                    form.FindControl(4)->SetValue(r.key);
                    form.FindControl(5)->SetValue(r.line);
                    form.FindControl(6)->SetValue(Text(r.value) == u"Nowhere" ? u"99" : r.value);
                } else {
                    Values(r.key, u"Name", r.value);
                }
                lookUps = 0;
                Act(7, lines ? "TBL(LINES)" : "TBL(CUST)");
                // A keyed insert looks for the key only after it failed.
                const bool keyed = c.keyed && !lookedUp;
                EXPECT_EQ(lookUps, keyed && error_.code == 0 ? 0 : 1) << c.name << " " << Text(r.key).ToUtf8();
                Query query(app.DataConnection.get());
                EXPECT_TRUE(query.Execute(lines ? u"Select Group_Concat(ORD || LINE || QTY || M_SYN, ';') From "
                                                  u"(Select * From LINES Order By ORD, LINE)"
                                                : u"Select Group_Concat(CODE || NAME || CITY || M_SYN, ';') From "
                                                  u"(Select * From CUST Order By CODE)"));
                outcomes.push_back(std::to_string(error_.code) + " " + error_.errorId.ToUtf8() + " " +
                                   error_.message.ToUtf8() + " | " +
                                   (query.MoveFirst() ? query.GetFieldText(0).ToUtf8() : std::string()));
            }
        });
        return outcomes;
    };
    for (const Case& c : cases) {
        const std::vector<std::string> lookedUp = outcomesOf(c, true);
        ASSERT_EQ(lookedUp.size(), std::size(records));
        EXPECT_TRUE(lookedUp[0].starts_with("0 ")) << c.name << ": " << lookedUp[0];
        EXPECT_TRUE(lookedUp[1].starts_with("-306 1.31 It's not possible to insert a record in the table")) << lookedUp[1];
        EXPECT_TRUE(lookedUp[2].starts_with("-305 1.30 Error inserting a record on the table")) << lookedUp[2];
        EXPECT_TRUE(lookedUp[3].starts_with("-306 1.31")) << lookedUp[3];
        EXPECT_TRUE(lookedUp[6].starts_with("-306 1.31")) << lookedUp[6];
        EXPECT_EQ(outcomesOf(c, false), lookedUp) << c.name;
    }
    // The schema changes between two writes of a page: the unique index goes
    // and the next duplicate is still refused, by the look-up. A page that
    // opens after it came back inserts without a look-up again.
    Data("Drop Table CUST");
    Data("Create Table CUST (CODE Integer, NAME Text, CITY Text, M_SYN Text)");
    Data("Create Unique Index CUST_CODE On CUST (CODE)");
    Data("Insert Into CUST Values (1, 'Ann', 'Cork', 'Y')");
    WithPage([&](CMyFormDlg&) {
        Values(u"2", u"Bob", u"Lima");
        Act(7);
        ExpectError(0, u"", "before the change");
        Data("Drop Index CUST_CODE");
        Data("Create Index CUST_CODE On CUST (CODE)");
        lookUps = 0;
        Values(u"1", u"Dup", u"Lima");
        Act(7);
        ExpectError(-306, u"1.31", "after the unique index went");
        EXPECT_EQ(lookUps, 1);
        Data("Drop Index CUST_CODE");
        Data("Create Unique Index CUST_CODE On CUST (CODE)");
        Values(u"3", u"Cy", u"Rome");
        Act(7);
        ExpectError(0, u"", "after it came back");
    });
    WithPage([&](CMyFormDlg&) {
        lookUps = 0;
        Values(u"4", u"Di", u"Nice");
        Act(7);
        ExpectError(0, u"", "on the next page");
        EXPECT_EQ(lookUps, 0);
    });
    EXPECT_EQ(Rows(), Text(u"1,Ann,Cork,Y;2,Bob,Lima,N;3,Cy,Rome,N;4,Di,Nice,N"));
    sqlite3_trace_v2(*app.DataConnection->HandleRef(), 0, nullptr, nullptr);
}

// The statements a write keeps belong to the data connection as it is open
// and to the table as it is: after the connection closed and opened again
// (on the same file or on another one), or the table was dropped and made
// again with other columns, the next writes run against the database as it
// is then, and one the database refuses is prepared afresh next time.
TEST_F(RecordWriteTest, KeptStatementsFollowTheConnectionAndTheTable) {
    auto reopen = [&](const char16_t* path) {
        app.DataConnection->Close();
        ASSERT_TRUE(app.DataConnection->Open(Text(path), Text(), 1000, false));
    };
    auto makeTable = [&](const char* columns) {
        Data("Drop Table If Exists CUST");
        Data("Create Table CUST (" + std::string(columns) + ")");
    };
    constexpr char kColumns[] = "CODE Integer, NAME Text, CITY Text, M_SYN NVARCHAR(1)";
    struct Case {
        const char* name;
        std::function<void()> change;  // made between the writes that keep their statements and the next ones
        int insertError;               // of the insert after the change
        const char16_t* rows;          // CUST on the data connection at the end
    };
    const Case cases[] = {
        {"closed and opened again", [&] { reopen(u"\\data.wdb"); }, 0,
         u"1,Ann,Cork,Y;2,Bob,Lima,N;5,Zoe,Cork,N;6,Yan,Rome,N"},
        {"opened again on another file",
         [&] {
             reopen(u"\\other.wdb");
             makeTable(kColumns);
         },
         0, u"6,Yan,Rome,N"},
        {"table made again with other columns",
         [&] { makeTable("M_SYN NVARCHAR(1), EXTRA Text Default 'x', CITY Text, NAME Text, CODE Integer"); }, 0,
         u"6,Yan,Rome,N"},
        {"table made again without a written column", [&] { makeTable("CODE Integer, NAME Text, M_SYN NVARCHAR(1)"); },
         -305, u"6,Yan,Rome,N"},
    };
    for (const Case& c : cases) {
        reopen(u"\\data.wdb");
        makeTable(kColumns);
        Data("Insert Into CUST Values (1, 'Ann', 'Cork', 'Y'), (2, 'Bob', 'Lima', 'Y')");
        WithPage([&](CMyFormDlg&) {
            // Every statement a write keeps runs once: the key look-up, the
            // insert, the update and the delete.
            Values(u"5", u"Zoe", u"Lima");
            Act(7);
            Values(u"5", u"Zoe", u"Cork");
            Act(8);
            Values(u"2", u"Bob", u"");
            Act(9);
            Values(u"2", u"Bob", u"Lima");
            Act(7);
            ExpectError(0, u"", c.name);
            c.change();
            Values(u"6", u"Yan", u"Oslo");
            Act(7);
            if (c.insertError != 0) {
                ExpectError(c.insertError, u"1.30", c.name);
                makeTable(kColumns);
                Act(7);
            }
            ExpectError(0, u"", c.name);
            Values(u"6", u"Yan", u"Rome");
            Act(8);
            ExpectError(0, u"", c.name);
            EXPECT_EQ(Rows(), Text(c.rows)) << c.name;
        });
    }
    // The file left behind got nothing after the connection moved away.
    reopen(u"\\data.wdb");
    makeTable(kColumns);
    Data("Insert Into CUST Values (1, 'Ann', 'Cork', 'Y')");
    WithPage([&](CMyFormDlg&) {
        Values(u"5", u"Zoe", u"Lima");
        Act(7);
        reopen(u"\\other.wdb");
        makeTable(kColumns);
        Values(u"6", u"Yan", u"Oslo");
        Act(7);
        ExpectError(0, u"", "moved to another file");
        EXPECT_EQ(Rows(), Text(u"6,Yan,Oslo,N"));
        reopen(u"\\data.wdb");
        EXPECT_EQ(Rows(), Text(u"1,Ann,Cork,Y;5,Zoe,Lima,N"));
    });
}

// A page that writes record after record reads each record's values from
// its controls afresh, refuses a bad one with its own error and goes on with
// the next, with no value of a refused or earlier record left behind.
TEST_F(RecordWriteTest, ALongRunOfRecordsTakesEachRecordsOwnValues) {
    struct Record {
        const char16_t* code;
        const char16_t* name;
        const char16_t* city;
        int errorCode;
        const char16_t* errorId;
    };
    const Record records[] = {
        {u"5", u"Zoe", u"Lima", 0, u""},
        {u"6", u"Yan", u"Oslo", 0, u""},
        {u"7", u"Ugo", u"", 0, u""},
        {u"8", u"", u"Rome", -302, u"1.15"},    // NAME is required
        {u"8a", u"Eva", u"Rome", -302, u"1.17"},  // CODE is a number
        {u"6", u"Ida", u"Kiev", -306, u"1.31"},   // the key is there already
        {u"8", u"Eva", u"Rome", 0, u""},
        {u"9", u"Max", u"A city name long enough to need room of its own", 0, u""},
        {u"10", u"Noa", u"Bern", 0, u""},
    };
    WithPage([&](CMyFormDlg&) {
        for (const Record& r : records) {
            Values(r.code, r.name, r.city);
            Act(7);
            ExpectError(r.errorCode, r.errorId, Text(r.code).ToUtf8().c_str());
        }
    });
    EXPECT_EQ(Rows(), Text(u"1,Ann,Cork,Y;2,Bob,Lima,Y;5,Zoe,Lima,N;6,Yan,Oslo,N;7,Ugo,,N;8,Eva,Rome,N;"
                           u"9,Max,A city name long enough to need room of its own,N;10,Noa,Bern,N"));
}

// A page's next record to the same table reads its number from the
// control it found for the column before; it stores what the page's first
// write stores, and refuses what that refuses: plain digits of any length,
// signs, points, exponents, digits of other scripts.
TEST_F(RecordWriteTest, AKeptWriteStoresTheNumbersAFirstWriteStores) {
    const char16_t* typed[] = {
        u"",     u".5",  u"-12",  u"+7",  u"007", u"5.",  u"1e3",     u"123456789012345678", u"1234567890123456789",
        u"12345678901234567890", u"99999999999999999999999", u"12a", u"1 2", u"\u0663", u"-",
    };
    WithPage([&](CMyFormDlg& form) {
        for (const char16_t* code : typed) {
            Text stored[2];
            ActionError errors[2];
            for (int pass = 0; pass < 2; ++pass) {
                if (pass == 0) {
                    // The page's first write maps its record afresh.
                    form.KeptWrite().reset();
                } else {
                    // A written record leaves the page its kept write.
                    Values(u"98", u"Kim", u"");
                    Act(7);
                    ASSERT_EQ(error_.code, 0) << error_.message.ToUtf8();
                    Data("Delete From CUST Where NAME = 'Kim'");
                }
                Values(code, u"Kim", u"");
                Act(7);
                errors[pass] = error_;
                stored[pass] = Rows();
                Data("Delete From CUST Where NAME = 'Kim'");
            }
            const std::string name = Text(code).ToUtf8();
            // Taken exactly when the whole number test takes it.
            Text number = code;
            if (number.IsEmpty()) number = u"0";
            if (number.view().front() == u'.') number = u"0" + number;
            EXPECT_EQ(errors[0].code, IsSqlNumber(number) ? 0 : -302) << name;
            EXPECT_EQ(stored[1], stored[0]) << name;
            EXPECT_EQ(errors[1].code, errors[0].code) << name;
            EXPECT_EQ(errors[1].errorId, errors[0].errorId) << name;
            EXPECT_EQ(errors[1].message, errors[0].message) << name;
        }
    });
}

// A page writes its next record to the same table with what it kept from
// the last one only while nothing that went into it changed: a change
// between two writes of one page reaches the second exactly as it reaches
// a page's first write.
TEST_F(RecordWriteTest, APageWritesItsNextRecordAfreshWhenWhatItKeptChanged) {
    Insert("MFODB", {{"ODBIDP", 5}, {"ODBNUM", 1}, {"ODBTYP", 1}, {"ODBUAQ", 0}, {"ODBPRF", "dbo"}});
    Insert("MFSYN", {{"SYNNUM", 1}, {"SYNSRV", "127.0.0.1"}, {"SYNPRT", "7001"}});
    Insert("MFTAB", {{"TABIDO", 2}, {"TABTAB", "NOTES"}, {"TABIDP", 0}});
    Column(2, "TXT", 1, 0);
    auto owned = std::make_unique<FakeRemoteDatabasePool>();
    FakeRemoteDatabasePool& pool = *owned;
    app.RemoteDatabasePool = std::move(owned);
    auto reopen = [&](const char16_t* path) {
        app.DataConnection->Close();
        ASSERT_TRUE(app.DataConnection->Open(Text(path), Text(), 1000, false));
    };
    struct Case {
        const char* name;
        std::function<void(CMyFormDlg&)> change;  // made between the page's two writes
        const char* parameters;                   // of the second write
        const char16_t* code;                     // the second record
        const char16_t* city;
        int errorCode;
        const char16_t* errorId;
        const char16_t* rows;    // CUST on the data connection after the second write
        const char16_t* remote;  // the statement the pool got, if any
    };
    const Case cases[] = {
        {"nothing changed", [](CMyFormDlg&) {}, "TBL(CUST)", u"6", u"Oslo", 0, u"",
         u"1,Ann,Cork,Y;2,Bob,Lima,Y;5,Zoe,Lima,N;6,Yan,Oslo,N", nullptr},
        {"nothing changed, a duplicate key", [](CMyFormDlg&) {}, "TBL(CUST)", u"5", u"Oslo", -306, u"1.31",
         u"1,Ann,Cork,Y;2,Bob,Lima,Y;5,Zoe,Lima,N", nullptr},
        {"CITY became a number column", [&](CMyFormDlg&) { Exec("Update MFTBC Set TBCTYP = 2 Where TBCCOL = 'CITY'"); },
         "TBL(CUST)", u"6", u"Oslo", -302, u"1.17", u"1,Ann,Cork,Y;2,Bob,Lima,Y;5,Zoe,Lima,N", nullptr},
        {"NAME joined the key", [&](CMyFormDlg&) { Exec("Update MFTBC Set TBCKEY = 1 Where TBCCOL = 'NAME'"); },
         "TBL(CUST)", u"5", u"Oslo", 0, u"", u"1,Ann,Cork,Y;2,Bob,Lima,Y;5,Yan,Oslo,N;5,Zoe,Lima,N", nullptr},
        {"the table moved to a remote database", [&](CMyFormDlg&) { Exec("Update MFTAB Set TABIDP = 5 Where TABIDO = 1"); },
         "TBL(CUST)", u"6", u"Oslo", 0, u"", u"1,Ann,Cork,Y;2,Bob,Lima,Y;5,Zoe,Lima,N",
         u"Insert Into dbo.CUST (CODE, NAME, CITY) Values(6, 'Yan', 'Oslo')"},
        {"the action names another table", [](CMyFormDlg&) {}, "TBL(NOTES)", u"6", u"Oslo", -303, u"1.28",
         u"1,Ann,Cork,Y;2,Bob,Lima,Y;5,Zoe,Lima,N", nullptr},
        {"the page no longer writes CITY", [](CMyFormDlg& form) { form.FindControl(3)->targetField = Text(); },
         "TBL(CUST)", u"6", u"Oslo", 0, u"", u"1,Ann,Cork,Y;2,Bob,Lima,Y;5,Zoe,Lima,N;6,Yan,,N", nullptr},
        {"NAME and CITY changed places",
         [](CMyFormDlg& form) {
             form.FindControl(2)->targetField = u"CITY";
             form.FindControl(3)->targetField = u"NAME";
         },
         "TBL(CUST)", u"6", u"Oslo", 0, u"", u"1,Ann,Cork,Y;2,Bob,Lima,Y;5,Zoe,Lima,N;6,Oslo,Yan,N", nullptr},
        {"the data connection opened again on another file",
         [&](CMyFormDlg&) {
             reopen(u"\\other.wdb");
             Data("Create Table CUST (CODE Integer, NAME Text, CITY Text, M_SYN NVARCHAR(1))");
         },
         "TBL(CUST)", u"6", u"Oslo", 0, u"", u"6,Yan,Oslo,N", nullptr},
    };
    for (const Case& c : cases) {
        Exec("Update MFTBC Set TBCTYP = 1, TBCKEY = 0 Where TBCCOL In ('NAME', 'CITY')");
        Exec("Update MFTAB Set TABIDP = 0 Where TABIDO = 1");
        reopen(u"\\data.wdb");
        Data("Delete From CUST Where CODE > 2");
        pool.executed.clear();
        WithPage([&](CMyFormDlg& form) {
            Values(u"5", u"Zoe", u"Lima");
            Act(7);
            ExpectError(0, u"", c.name);
            c.change(form);
            Values(c.code, u"Yan", c.city);
            Act(7, c.parameters);
            ExpectError(c.errorCode, c.errorId, c.name);
            EXPECT_EQ(Rows(), Text(c.rows)) << c.name;
            bool sent = false;
            for (const auto& [slot, sql] : pool.executed) sent = sent || (c.remote && sql == Text(c.remote));
            EXPECT_EQ(sent, c.remote != nullptr) << c.name;
        });
    }
    // A page opened on top writes other columns of the table between two
    // writes of the page below: each page writes its own columns.
    Page(2, "Q", 240, 320);
    Control(2, 11, kControlInput, 0, 0, 100, 20, {{"PGDTID", "CUST"}, {"PGDTFD", "CITY"}});
    Control(2, 12, kControlInput, 0, 30, 100, 20, {{"PGDTID", "CUST"}, {"PGDTFD", "CODE"}});
    reopen(u"\\data.wdb");
    Data("Delete From CUST Where CODE > 2");
    {
        StepDriver steps;
        steps
            .Then([&] {
                Values(u"5", u"Zoe", u"Lima");
                Act(7);
                ExpectError(0, u"", "the page below, before");
                CMyFormDlg& below = Current();
                PageOpening opening;
                opening.page = u"FORM(2)";
                OpenPageOnStack(below, opening, &context_);
                ASSERT_EQ(&Current(), &below);
                Values(u"6", u"Yan", u"Oslo");
                Act(7);
                ExpectError(0, u"", "the page below, after");
                Current().EndPage(5, ActionCall());
            })
            .Then([&] {
                Current().FindControl(11)->SetValue(u"Rome");
                Current().FindControl(12)->SetValue(u"7");
                Act(7);
                ExpectError(0, u"", "the page on top");
                Current().EndPage(0, ActionCall());
            });
        EXPECT_EQ(RunMain(1), 5);
    }
    EXPECT_EQ(Rows(), Text(u"1,Ann,Cork,Y;2,Bob,Lima,Y;5,Zoe,Lima,N;6,Yan,Oslo,N;7,,Rome,N"));
    // A page opened again writes with nothing of the closed one's.
    reopen(u"\\data.wdb");
    Data("Delete From CUST Where CODE > 2");
    WithPage([&](CMyFormDlg&) {
        Values(u"5", u"Zoe", u"Lima");
        Act(7);
    });
    Exec("Update MFTBC Set TBCTYP = 2 Where TBCCOL = 'CITY'");
    WithPage([&](CMyFormDlg&) {
        Values(u"6", u"Yan", u"Oslo");
        Act(7);
        ExpectError(-302, u"1.17", "a page opened again");
        Values(u"6", u"Yan", u"7");
        Act(7);
        ExpectError(0, u"", "a page opened again");
    });
    EXPECT_EQ(Rows(), Text(u"1,Ann,Cork,Y;2,Bob,Lima,Y;5,Zoe,Lima,N;6,Yan,7,N"));
}

}  // namespace
}  // namespace wc
