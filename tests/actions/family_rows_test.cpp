// The rows of the actions as the families register them: every built action
// has one, and the labels say what the routines do.
#include <gtest/gtest.h>

#include "actions/action_families.h"
#include "interpreter/action_rows.h"
#include "interpreter/actions.h"

namespace wc {
namespace {

TEST(FamilyRows, EveryBuiltActionHasALabelledRow) {
    RegisterActionFamilies();
    for (int n = 1; n <= kActionNumberCount; ++n) {
        SCOPED_TRACE(n);
        const ActionNumberInfo* info = FindActionNumber(n);
        if (info->actionClass == ActionClass::Routine && !IsActionRoutineRegistered(n)) continue;
        const ActionRow* row = FindActionRow(n);
        ASSERT_NE(row, nullptr);
        EXPECT_FALSE(row->label.empty());
    }
}

// Numbers whose label once named a neighbour, another action's purpose or
// a routine instead of what the routine does.
TEST(FamilyRows, LabelsFollowWhatTheRoutinesDo) {
    RegisterActionFamilies();
    struct Case {
        int number;
        std::u16string_view label;
    };
    constexpr Case kCases[] = {
        {21, u"Refresh every control of the page"},
        {24, u"Refresh one control"},
        {52, u"Clear a port's waiting input"},
        {56, u"Read a value from an INI file"},
        {58, u"Split GS1 data into the values of its identifiers"},
        {88, u"Set the connection message texts"},
        {90, u"Apply a voice profile"},
        {107, u"Switch spoken feedback on or off"},
        {113, u"Test whether a file exists on the FTP server"},
        {207, u"Close the message store session"},
        {208, u"Listen for a spoken answer with confirmation"},
        {241, u"End a process"},
        {263, u"Repeat the last spoken text"},
        {265, u"Describe the selected recognition grammar"},
        {408, u"Build GS1 data from identifiers and values"},
        {430, u"List the network adapters"},
        {459, u"Set the CAEN reader's tag passwords"},
        {461, u"Kill a tag with the CAEN reader"},
        {487, u"Set the RFID API3 reader's tag passwords"},
        {489, u"Kill a tag with the RFID API3 reader"},
        {518, u"Set the NUR reader's tag passwords"},
        {521, u"Read the NUR reader's module setup"},
        {31, u"IF"},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.number);
        EXPECT_EQ(ActionLabel(c.number), c.label);
    }
    EXPECT_EQ(FindActionNumber(88)->subsystem, Subsystem::SystemServices);
}

}  // namespace
}  // namespace wc
