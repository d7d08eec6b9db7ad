// The parameter notes of the designer's reference describe built actions, in
// order, and the action table names the routines as they behave.
#include <gtest/gtest.h>

#include "actions/action_families.h"
#include "actions/action_parameters.h"
#include "interpreter/actions.h"

namespace wc {
namespace {

TEST(ActionParameterNotes, DescribeBuiltActionsInOrder) {
    RegisterActionFamilies();
    int previous = 0;
    for (const ActionParameterNote& note : ActionParameterNotes()) {
        SCOPED_TRACE(note.number);
        EXPECT_GT(note.number, previous);
        previous = note.number;
        const ActionNumberInfo* info = FindActionNumber(note.number);
        ASSERT_NE(info, nullptr);
        bool runs = info->actionClass == ActionClass::ControlFlow ||
                    (info->actionClass == ActionClass::Routine && IsActionRoutineRegistered(note.number));
        EXPECT_TRUE(runs) << "a note for an action this client does not run";
        EXPECT_FALSE(note.pieces.empty());
        EXPECT_FALSE(note.effect.empty());
        EXPECT_EQ(FindActionParameterNote(note.number), &note);
    }
    EXPECT_EQ(FindActionParameterNote(0), nullptr);
    EXPECT_EQ(FindActionParameterNote(kActionNumberCount + 1), nullptr);
}

// Numbers whose table name once said something the routine does not do.
TEST(ActionNames, FollowWhatTheRoutinesDo) {
    struct Case {
        int number;
        std::u16string_view name;
    };
    constexpr Case kCases[] = {
        {6, u"TableInsertRecordAction"},       {7, u"insert the form's record"},
        {44, u"RefreshTableAction"},           {47, u"call action set"},
        {226, u"call global action set"},      {231, u"SetTableFilterAction"},
        {254, u"show popup message"},          {408, u"Gs1BuildDataAction"},
        {468, u"route received files"},        {602, u"FileDialogAction"},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.number);
        EXPECT_EQ(FindActionNumber(c.number)->name, c.name);
    }
}

}  // namespace
}  // namespace wc
