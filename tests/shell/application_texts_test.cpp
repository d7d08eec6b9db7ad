// The application state's text tables.
#include <gtest/gtest.h>

#include "shell/application_state.h"

namespace wc {
namespace {

TEST(ApplicationTexts, PrintTextsByIndexAndJoined) {
    ApplicationState state;
    // Print texts are empty until LoadDefaultPrintTexts fills them.
    state.LoadDefaultPrintTexts();
    EXPECT_EQ(state.GetPrintText(25), Text(u"Error creating file!"));
    EXPECT_EQ(state.GetPrintText(11), Text());
    EXPECT_EQ(state.GetPrintText(26), Text());
    EXPECT_EQ(state.GetPrintText(-1), Text());

    struct Case { int first; const char16_t* middle; int second; const char16_t* end; const char16_t* joined; };
    // Cases are the same as in ApplicationStateTest. An index of -1 on one side is skipped, -1 on
    // both sides gives "", and an index of 26 or more empties the result.
    const Case cases[] = {
        {5, u"LEFT(", -1, u")", u"Wrong Number of arguments for the function:LEFT()"},
        {0, u"a.txt", 1, u"!", u"Can't open file\"a.txt\"!"},
        {-1, u"x", 1, u"y", u"x\"y"},
        {-1, u"x", -1, u"y", u""},
        {26, u"x", 1, u"y", u""},
        {0, u"x", 26, u"y", u""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(state.JoinPrintTexts(c.first, c.middle, c.second, c.end), Text(c.joined)) << c.first << "," << c.second;
    }
}

// Reads SlotTexts directly rather than through GetSlotText.
TEST(ApplicationTexts, SlotTextsStartInEnglishAndTakeReplacements) {
    ApplicationState state;
    state.LoadDefaultConnectionTexts();
    EXPECT_EQ(state.SlotTexts[0], Text(u"Establishing local connection..."));
    EXPECT_EQ(state.SlotTexts[54], Text(u"Yes"));
    EXPECT_EQ(state.SlotTexts[55], Text());
    static_assert(ApplicationState::kSlotTextCount == 60);
    state.SetSlotText(59, u"last");
    // Both writes fall outside slots 0 to 59 and must change nothing, which the checks on slots 59
    // and 0 confirm.
    state.SetSlotText(60, u"beyond");
    state.SetSlotText(-1, u"before");
    EXPECT_EQ(state.SlotTexts[59], Text(u"last"));
    EXPECT_EQ(state.SlotTexts[0], Text(u"Establishing local connection..."));
}

}  // namespace
}  // namespace wc
