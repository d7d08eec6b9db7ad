// Action 222: the terminal number stored in the terminal database, held in
// an exclusive transaction as the client holds it, and in the application
// state.
#include <filesystem>

#include "data/database_fixture.h"
#include "data/terminal_parameters.h"
#include "database_action_fixture.h"

namespace wc {
namespace {

namespace fs = std::filesystem;

// Each test starts from a file whose MFTER table holds the parameter COD with the value 3. The
// state's terminal connection is open on that file for the whole test.
class TerminalNumberActionTest : public test::DatabaseTest {
protected:
    void SetUp() override {
        {
            // The inner scope ends this setup connection before the terminal connection opens the
            // same file, which it opens with its last argument true.
            DatabaseConnection setup;
            ASSERT_TRUE(setup.Open(u"\\Wendrel.wdb", u"", 1000, false));
            Run(setup, u"Create Table MFTER(TERPAR Text, TERVAL Text)");
            Run(setup, u"Insert Into MFTER Values('COD', '3')");
        }
        ASSERT_TRUE(state_.TerminalConnection.Open(u"\\Wendrel.wdb", u"", 1000, true));
    }

    // The form and the recording reader are built anew for each call. The reader answers the
    // action's evaluations from record_, so a test sets an expression's result before acting.
    void Act(const ActionCall& call) {
        test::ProjectForm form(state_, prefix_);
        test::RecordingReader reader(form, call, record_);
        SetTerminalNumberAction(reader);
    }

    // What is on disk now, seen through a copy of the file (the terminal
    // connection keeps its lock).
    std::string OnDisk(const Text& key) {
        // Overwriting lets a test call OnDisk more than once.
        fs::copy_file(Host(u"\\Wendrel.wdb"), Host(u"\\snapshot.db"), fs::copy_options::overwrite_existing);
        DatabaseConnection snapshot;
        EXPECT_TRUE(snapshot.Open(u"\\snapshot.db", u"", 1000, false));
        Query query(&snapshot);
        return ReadTerminalParameter(query, key).ToUtf8();
    }

    ApplicationState state_;
    Text prefix_;
    test::ReaderRecord record_;
};

TEST_F(TerminalNumberActionTest, Action222StoresTheTerminalNumberAndCommitsAtOnce) {
    // The action evaluates its parameter, and the reader answers "3+4" with "7". A stored "7"
    // therefore shows the evaluated value was written, not the raw text.
    record_.evaluate.values[u"3+4"] = u"7";
    ActionError error;
    // The error starts filled in, so the checks below prove that success clears it rather than
    // leaving it untouched.
    ActionError::Set(&error, -5, u"old", u"1.1", 9);
    EventContext context;
    context.error = &error;
    ActionCall call;
    call.actionId = 42;
    call.parameters = u"3+4";
    call.context = &context;

    Act(ActionCall::Copy(call));
    EXPECT_EQ(error.code, 0);
    EXPECT_EQ(error.errorId, Text());
    EXPECT_EQ(state_.TerminalNumber, Text(u"7"));
    // The copy is read through a separate connection, so "7" there means the write was committed,
    // although the terminal connection is in a transaction again.
    EXPECT_EQ(OnDisk(u"COD"), "7");
    EXPECT_TRUE(state_.TerminalConnection.InTransaction());  // the hold is renewed
    // A count of 1 shows the existing COD row was updated rather than a second row added.
    EXPECT_EQ(Value(state_.TerminalConnection, u"Select Count(*) From MFTER Where TERPAR = 'COD'"), "1");
}

TEST_F(TerminalNumberActionTest, Action222ReportsAFailedWrite) {
    // With the table gone the write fails. This test checks the error record and that the number
    // in the state keeps its old value of 3.
    Run(state_.TerminalConnection, u"Drop Table MFTER");
    state_.TerminalNumber = u"3";
    ActionError error;
    EventContext context;
    context.error = &error;
    ActionCall call;
    call.actionId = 42;
    call.parameters = u"8";
    call.context = &context;
    Act(call);
    // The record carries code -103, error id 1.797, the call's action id 42 and the database's own
    // message text.
    EXPECT_EQ(error.code, -103);
    EXPECT_EQ(error.errorId, Text(u"1.797"));
    EXPECT_EQ(error.actionId, 42);
    EXPECT_TRUE(Contains(error.message.ToUtf8(), "no such table: Main.MFTER"));
    EXPECT_EQ(state_.TerminalNumber, Text(u"3"));
}

}  // namespace
}  // namespace wc
