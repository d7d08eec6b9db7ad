// The table of action numbers: every number from 1 to 622 reaches its
// routine, does nothing or reports that it is not available; numbers outside
// the table touch nothing; routines receive the extra arguments of their
// number.
#include <gtest/gtest.h>

#include <map>

#include "fixtures.h"
#include "interpreter/action_call_reader.h"

namespace wc {
namespace {

// SetUp tries to register a routine for every number from 1 to kActionNumberCount. Each routine
// counts its calls under its own number and keeps the arguments it was handed. Registration is
// refused for a control-flow number such as 31, and that result is ignored here. TearDown
// unregisters every number, so no routine outlives the test.
class ActionTableTest : public ::testing::Test {
protected:
    test::TestInterpreterState app;
    test::FakeForm form{app};
    std::map<int, int> calls;
    std::map<int, ActionArgs> seen;

    void SetUp() override {
        for (int n = 1; n <= kActionNumberCount; ++n) {
            RegisterActionRoutine(n, [this, n](ActionCallReader& action) {
                ++calls[n];
                seen[n] = action.Args();
                return 0;
            });
        }
    }
    void TearDown() override {
        for (int n = 1; n <= kActionNumberCount; ++n) UnregisterActionRoutine(n);
    }
    void RunOne(int number, int controlId = 12, ActionSetResult* values = nullptr) {
        // The call's id is 900 plus the number, so an error an action reports can be matched to
        // that number through actionId.
        std::vector<ActionCall> list = {ActionCall{900 + number, Text(), nullptr}};
        std::vector<int> numbers = {number};
        ExecuteActions(form, list, numbers, controlId, 0, {}, nullptr, nullptr, values, false);
    }
};

// The shared error is set to a sentinel with code -77 before each run. A run that leaves the error
// untouched keeps -77. Only Unavailable numbers replace it, with code -10, the number's error id,
// the call id, and a message whose wording changes at 613.
TEST_F(ActionTableTest, EveryNumberReachesWhatItsClassSays) {
    std::map<ActionClass, int> counts;
    const ActionError sentinel{-77, Text(u"before"), Text(u"9.9"), 5};
    for (int n = 1; n <= kActionNumberCount; ++n) {
        const ActionNumberInfo* info = FindActionNumber(n);
        ASSERT_NE(info, nullptr) << n;
        ++counts[info->actionClass];
        // The interpreter runs control-flow numbers itself, so none may have a routine, and they
        // are not run here.
        if (info->actionClass == ActionClass::ControlFlow) {
            EXPECT_FALSE(IsActionRoutineRegistered(n)) << n;
            continue;
        }
        app.SharedActionError = sentinel;
        calls.clear();
        RunOne(n);
        const ActionError& e = app.SharedActionError;
        switch (info->actionClass) {
            case ActionClass::Routine:
                EXPECT_EQ(calls[n], 1) << n;
                EXPECT_EQ(e.code, -77) << n;
                break;
            case ActionClass::NoRoutine:
            case ActionClass::Empty:
                EXPECT_TRUE(calls.empty()) << n;
                EXPECT_EQ(e.code, -77) << n;
                break;
            case ActionClass::Unavailable:
                EXPECT_TRUE(calls.empty()) << n;
                EXPECT_EQ(e.code, -10) << n;
                EXPECT_EQ(e.errorId, Text(info->errorId)) << n;
                EXPECT_EQ(e.actionId, 900 + n) << n;
                EXPECT_EQ(e.message.ToUtf8(), n >= 613 ? "Action not available in this Wendrel client!"
                                                       : "Action not available for this Wendrel Client!")
                    << n;
                break;
            default: break;
        }
    }
    // The class counts 14 + 25 + 5 + 25 + 553 add up to 622, so every number in the table falls
    // into one of these five classes.
    EXPECT_EQ(counts[ActionClass::ControlFlow], 14);
    EXPECT_EQ(counts[ActionClass::NoRoutine], 25);
    EXPECT_EQ(counts[ActionClass::Empty], 5);
    EXPECT_EQ(counts[ActionClass::Unavailable], 25);
    EXPECT_EQ(counts[ActionClass::Routine], 553);
    EXPECT_EQ(FindActionNumber(574)->errorId, u"1.2173");
}

TEST_F(ActionTableTest, NumbersOutsideTheTableTouchNothing) {
    // These four lie outside 1..622. Running them calls nothing and leaves the error alone,
    // FindActionNumber gives null, and registering a routine for them is refused.
    for (int n : {0, 623, -1, 100000}) {
        app.SharedActionError = {-77, Text(u"before"), Text(u"9.9"), 5};
        calls.clear();
        RunOne(n);
        EXPECT_TRUE(calls.empty()) << n;
        EXPECT_EQ(app.SharedActionError.code, -77) << n;
        EXPECT_EQ(FindActionNumber(n), nullptr) << n;
        EXPECT_FALSE(RegisterActionRoutine(n, [](ActionCallReader&) { return 0; }));
    }
    // 31 is inside the table, but as the IF control-flow step it cannot take a routine.
    EXPECT_FALSE(RegisterActionRoutine(31, [](ActionCallReader&) { return 0; }));
}

TEST_F(ActionTableTest, RoutinesReceiveTheirExtraArguments) {
    // The extra arguments depend on the number. 33, 46 and 371 get the caller's control id, 44
    // here. 358 and 446 get the constants 1 and 2. 47 and 226 get the page ids "7" and "-1". 491
    // gets the result pointer given to ExecuteActions, and 77 gets a cancel flag.
    for (int n : {33, 46, 371}) {
        RunOne(n, 44);
        EXPECT_EQ(seen[n].controlId, 44) << n;
    }
    RunOne(358);
    RunOne(446);
    EXPECT_EQ(seen[358].constant, 1);
    EXPECT_EQ(seen[446].constant, 2);
    RunOne(47);
    RunOne(226);
    EXPECT_EQ(seen[47].setPageId, Text(u"7"));
    EXPECT_EQ(seen[226].setPageId, Text(u"-1"));
    ActionSetResult values;
    RunOne(491, 12, &values);
    EXPECT_EQ(seen[491].returnValues, &values);
    RunOne(77);
    EXPECT_NE(seen[77].cancelled, nullptr);
    // seen's operator[] builds a fresh ActionArgs for 16 before it has run, so 0 is the default
    // value. 5 is what the number itself hands on.
    EXPECT_EQ(seen[16].constant, 0);
    RunOne(16);
    EXPECT_EQ(seen[16].constant, 5);
}

// A plain function rather than a lambda, so both registrations below pass the same function
// pointer.
int PlainRoutineFor101(ActionCallReader&) { return 101; }

// A routine is looked up without a lock on every action: one replaced while
// it runs (a routine registering another) must finish, and a family
// registered again with the same functions keeps the routines it has.
TEST(ActionRoutines, AReplacedRoutineFinishesAndTheSameFunctionIsKept) {
    test::TestInterpreterState app;
    test::FakeForm form{app};
    constexpr int kNumber = 7;
    std::string trail;
    ASSERT_TRUE(RegisterActionRoutine(kNumber, [&trail](ActionCallReader&) {
        trail = "first";
        RegisterActionRoutine(kNumber, [&trail](ActionCallReader&) {
            trail += ",second";
            return 2;
        });
        trail += ",still first";  // its captures are still there
        return 1;
    }));
    // The pointer is taken before the routine runs. After the first call, FindRoutine gives the
    // replacement, so the calls return 1 and then 2, and trail records that order.
    const ActionRoutine* first = FindRoutine(kNumber);
    ASSERT_NE(first, nullptr);
    ActionCall call;
    EXPECT_EQ(RunActionRoutine(*first, form, call), 1);
    EXPECT_EQ(RunActionRoutine(*FindRoutine(kNumber), form, call), 2);
    EXPECT_EQ(trail, "first,still first,second");

    ASSERT_TRUE(RegisterActionRoutine(kNumber, &PlainRoutineFor101));
    const ActionRoutine* plain = FindRoutine(kNumber);
    ASSERT_TRUE(RegisterActionRoutine(kNumber, &PlainRoutineFor101));
    // The pointer taken before the second registration must still be the one FindRoutine gives.
    EXPECT_EQ(FindRoutine(kNumber), plain);
    EXPECT_EQ(RunActionRoutine(RoutineOf(kNumber), form, call), 101);
    UnregisterActionRoutine(kNumber);
    EXPECT_EQ(FindRoutine(kNumber), nullptr);
    // RoutineOf converts to false once the number has no routine.
    EXPECT_FALSE(RoutineOf(kNumber));
}

TEST(ActionList, MarkdownNamesEveryNumber) {
    std::string doc = ActionListMarkdown().ToUtf8();
    // A routine's label comes with its family's row, which no family has
    // registered here; a control-flow step has the interpreter's own.
    EXPECT_NE(doc.find("| 1 |  | routine | Form runtime | no |"), std::string::npos);
    // A number with an entry in the designer's reference links to it.
    EXPECT_NE(doc.find("| [31](designer.md#action-31) | IF | control flow |"), std::string::npos);
    EXPECT_NE(doc.find("| 18 |  | no routine |"), std::string::npos);
    EXPECT_NE(doc.find("| 622 |"), std::string::npos);
    // No routine is registered in this test, so none of the 553 Routine-class numbers count as
    // built.
    EXPECT_NE(doc.find("Routines built: 0 of 553."), std::string::npos);
}

}  // namespace
}  // namespace wc
