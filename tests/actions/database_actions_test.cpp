// The database actions as the interpreter runs them: registered under their
// numbers, with parameters evaluated by the expression language and results
// stored into variables.
#include "actions/action_families.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <thread>

#include "data/query.h"
#include "data/qvx_database.h"
#include "data/qvx_link.h"
#include "interpreter/actions.h"
#include "interpreter/expression.h"
#include "platform/named_event.h"
#include "shell/application_state.h"
#include "support/action_pieces.h"
#include "support/temp_root.h"

namespace wc {
namespace {

// The smallest form host the interpreter needs: page 1, an empty table prefix and its own local
// variables, tied to the test's state.
class Form : public FormHost {
public:
    explicit Form(ApplicationState& app) : app_(app) {}
    ApplicationState& App() override { return app_; }
    const Text& PageId() const override { return page_; }
    const Text& TablePrefix() const override { return prefix_; }
    VariableStore& LocalVariables() override { return locals_; }

private:
    ApplicationState& app_;
    Text page_{u"1"};
    Text prefix_;
    VariableStore locals_{kLocalVariables};
};

class DatabaseActionsTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Registers every action family so the numbers below resolve to routines.
        RegisterActionFamilies();
        app_.DataConnection = std::make_unique<DatabaseConnection>();
        // The main data database, opened with an empty key, is the connection that 300 attaches to
        // and the queries below run on.
        ASSERT_TRUE(app_.DataConnection->Open(u"\\Main.WDB", u"", 1000, false));
    }

    // Runs one action; the run's error record is the state's shared one.
    const ActionError& Run(int number, std::initializer_list<Text> pieces) {
        // The pieces are joined into one call and run through ExecuteActions as the interpreter
        // would run them.
        std::vector<ActionCall> calls{ActionCall{9, test::JoinPieces(pieces), nullptr}};
        std::vector<int> numbers{number};
        ExecuteActions(form_, calls, numbers, -2, 0, {}, nullptr, nullptr, nullptr, false);
        // The reference is the state's shared record, so a later Run changes what an earlier
        // result reads; each result is checked before the next run.
        return app_.SharedActionError;
    }

    Text Evaluate(const Text& expression) { return EvaluateText(form_, expression.view(), nullptr); }

    // Declared before app_ so the temporary root is set up first and removed last, since members
    // are built in declaration order.
    test::TempRoot root_;
    ApplicationState app_;
    Form form_{app_};
};

TEST_F(DatabaseActionsTest, EveryDatabaseActionIsRegistered) {
    for (int number : {134, 222, 300, 301, 317, 318, 319, 320}) EXPECT_TRUE(IsActionRoutineRegistered(number)) << number;
}

TEST_F(DatabaseActionsTest, AttachAndDetachEvaluateTheirPieces) {
    {
        DatabaseConnection sales;
        ASSERT_TRUE(sales.Open(u"\\Sales.db", u"", 1000, false));
        Query query(&sales);
        ASSERT_TRUE(query.Execute(u"Create Table T(V Text)"));
    }
    const ActionError& attached = Run(300, {u"", u"\"Sales\"", u"\"\\Sales.db\"", u""});
    EXPECT_EQ(attached.code, 0) << attached.message.ToUtf8();
    Query query(app_.DataConnection.get());
    EXPECT_TRUE(query.Execute(u"Select * From Sales.T"));
    const ActionError& detached = Run(301, {u"", u"\"Sales\""});
    EXPECT_EQ(detached.code, 0) << detached.message.ToUtf8();
    // The same query fails once the alias is detached.
    EXPECT_FALSE(query.Execute(u"Select * From Sales.T"));
}

TEST_F(DatabaseActionsTest, AQvxRequestLandsInVariablesAsNumbersAndTexts) {
    // Named events are scoped by process id so concurrent test runs do not share them.
    SetNamedEventScope("actiontest" + std::to_string(getpid()));
    {
        DatabaseConnection qvx;
        ASSERT_TRUE(qvx.Open(u"\\Qvx.db", u"", 1000, false));
        Query query(&qvx);
        ASSERT_TRUE(query.Execute(u"Create Table MSTER(TERPAR Text, TERVAL Text, TERST3 Text)"));
        WriteQvxParameter(query, u"WRequestCode", u"12");
        WriteQvxParameter(query, u"WRequestType", u"yes");
        WriteQvxParameter(query, u"WRequestP1", u"true");
    }
    auto clientEvent = NamedEvent::Create(kClientWaitEventName);
    ASSERT_NE(clientEvent, nullptr);
    // The client event is created and signalled before 317 runs.
    clientEvent->Set();
    const ActionError& error = Run(317, {u"\"\\Qvx.db\"", u"5000", u"VAR(1)", u"VAR(2)", u"VAR(3)"});
    EXPECT_EQ(error.code, 0) << error.message.ToUtf8();
    EXPECT_EQ(Evaluate(u"VAR(1)"), u"12");
    EXPECT_EQ(IsNumericExpression(form_, u"VAR(1)", nullptr), 1);
    EXPECT_EQ(Evaluate(u"VAR(2)"), u"0");      // a type that is no number reads as 0
    EXPECT_EQ(Evaluate(u"VAR(3)"), u"true");   // a text value is stored as it is
    EXPECT_EQ(IsNumericExpression(form_, u"VAR(3)", nullptr), 0);
    // Both events and the scope are removed so later tests start without them.
    NamedEvent::Remove(kClientWaitEventName);
    NamedEvent::Remove(kQvxWaitEventName);
    SetNamedEventScope("");
}

}  // namespace
}  // namespace wc
