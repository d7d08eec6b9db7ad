// The popup choice window over a page stand-in: choosing an entry counts
// only the entries that are not separators, giving up gives none, the wait
// leaves the page's own messages queued, and the window is moved onto the
// screen.
#include <gtest/gtest.h>

#include <vector>

#include "controls/popup_choice.h"
#include "platform/ui/input.h"
#include "platform/ui/message_loop.h"
#include "platform/ui/system.h"
#include "support/recording_window.h"
#include "support/ui_fixture.h"

namespace wc {
namespace {

using namespace ui;

// The row height given to the popup's look, which RowPoint also assumes.
constexpr int kEntryHeight = 20;
// A user message posted to the page to check that it stays queued while the popup waits.
constexpr MessageId kPageMessage = WM_USER + 7;

// Notes where the window stood whenever it painted.
class ProbedPopup : public CMyPopupWnd {
public:
    std::vector<Rect> placed;

protected:
    LResult WindowProc(MessageId message, WParam wParam, LParam lParam) override {
        if (message == WM_PAINT) placed.push_back(GetWindowRect());
        return CMyPopupWnd::WindowProc(message, wParam, lParam);
    }
};

class PopupChoiceTest : public test::UiTest {
protected:
    // The page is a visible white top-level window of the whole 240 by 320 screen. Its queue is
    // drained and its record cleared, so each test counts from zero.
    void SetUp() override {
        page.paintColor = Rgb(255, 255, 255);
        ASSERT_TRUE(page.CreateTopLevel({0, 0, 240, 320}, WS_POPUP | WS_VISIBLE));
        Drain();
        page.seen.clear();
    }

    PopupChoiceLook Look(int width = 100) {
        PopupChoiceLook look;
        // With a width of 100 the window is 102 wide, its border included: 20 to 122 in the
        // placement cases.
        look.width = width;
        look.itemHeight = kEntryHeight;
        look.backColour = Text(u"255255224");
        return look;
    }

    // The screen point of a row's middle for a window at (x, y): its border,
    // then rows of 20 pixels and separators of 3.
    static Point RowPoint(int x, int y, const std::vector<Text>& entries, int row) {
        int top = y + 1;
        for (int i = 0; i < row; ++i) top += entries[static_cast<std::size_t>(i)].IsEmpty() ? 3 : kEntryHeight;
        return {x + 1 + 30, top + kEntryHeight / 2};
    }

    test::RecordingWindow page;
};

TEST_F(PopupChoiceTest, TheChosenEntryCountsOnlyEntriesThatAreNoSeparators) {
    struct Case {
        const char* name;
        std::vector<Text> entries;
        int tappedRow;
        int chosen;
    };
    const Case cases[] = {
        {"A, separator, B: B", {Text(u"A"), Text(), Text(u"B")}, 2, 1},
        {"A, separator, B: A", {Text(u"A"), Text(), Text(u"B")}, 0, 0},
        {"separators first", {Text(), Text(), Text(u"X"), Text(u"Y")}, 3, 1},
    };
    for (const Case& c : cases) {
        // The tap is queued before the popup opens, and the popup's own wait then handles it.
        InjectTap(RowPoint(20, 30, c.entries, c.tappedRow));
        ProbedPopup popup;
        int chosen = -2;
        // `chosen` counts only entries that are not separators, so tapping "Y" after two
        // separators gives 1.
        EXPECT_TRUE(ShowPopupChoice(popup, nullptr, c.entries, 20, 30, Look(), chosen)) << c.name;
        EXPECT_EQ(chosen, c.chosen) << c.name;
        // By the time ShowPopupChoice returns, the popup window no longer exists.
        EXPECT_FALSE(popup.IsCreated()) << c.name;
    }
}

TEST_F(PopupChoiceTest, GivingUpChoosesNothingAndTheTapStaysForThePage) {
    const std::vector<Text> entries = {Text(u"A"), Text(u"B")};
    struct Case {
        const char* name;
        std::function<void()> input;
        int pageTaps;  // the page's stylus presses after the popup closed
    };
    // A tap on the page outside the popup ends the choice with -1 and is left queued for the page.
    // Escape is used up by the popup.
    const Case cases[] = {
        {"tap on the page", [] { InjectTap({200, 300}); }, 1},
        {"escape", [] { InjectKeyPress(VK_ESCAPE); }, 0},
    };
    for (const Case& c : cases) {
        page.seen.clear();
        c.input();
        ProbedPopup popup;
        int chosen = -2;
        EXPECT_TRUE(ShowPopupChoice(popup, nullptr, entries, 20, 30, Look(), chosen)) << c.name;
        EXPECT_EQ(chosen, -1) << c.name;
        EXPECT_EQ(page.Count(WM_LBUTTONDOWN), 0) << c.name << ": not while the popup waited";
        Drain();
        EXPECT_EQ(page.Count(WM_LBUTTONDOWN), c.pageTaps) << c.name;
    }
}

TEST_F(PopupChoiceTest, ThePagesMessagesAndTimersWaitUntilThePopupHasClosed) {
    const std::vector<Text> entries = {Text(u"A"), Text(u"B")};
    page.PostMessage(kPageMessage);
    page.SetTimer(3, 10);
    // Advancing the clock by 50 makes the 10 ms timer due before the popup opens.
    clock.Advance(50);
    InjectTap(RowPoint(20, 30, entries, 1));
    ProbedPopup popup;
    int chosen = -2;
    EXPECT_TRUE(ShowPopupChoice(popup, nullptr, entries, 20, 30, Look(), chosen));
    EXPECT_EQ(chosen, 1);
    EXPECT_EQ(page.Count(kPageMessage), 0);
    EXPECT_EQ(page.Count(WM_TIMER), 0);
    Drain();
    EXPECT_EQ(page.Count(kPageMessage), 1);
    EXPECT_GE(page.Count(WM_TIMER), 1);
    page.KillTimer(3);
}

TEST_F(PopupChoiceTest, TheWindowIsMovedOntoTheUsableScreen) {
    struct Case {
        const char* name;
        int x, y, entries, topMargin;
        Rect placed;
    };
    // Two entries give 2 x 20 + 2 = 42 pixels of height, so a popup asked at (200, 300) is pushed
    // to x 138 to 240 and y 278 to 320. With a margin of 26, three entries end at 294, which is 26
    // above the bottom. Twenty entries start at 26, and a vertical scroll bar's width is added to
    // the window.
    const Case cases[] = {
        {"fits", 20, 30, 2, 0, {20, 30, 122, 72}},
        {"past the right and bottom edges", 200, 300, 2, 0, {138, 278, 240, 320}},
        {"above the bottom bar", 20, 250, 3, 26, {20, 232, 122, 294}},
        {"taller than the screen", 20, 30, 20, 26, {20, 26, 122 + GetSystemMetrics(SM_CXVSCROLL) + 2, 320}},
    };
    for (const Case& c : cases) {
        std::vector<Text> entries;
        for (int i = 0; i < c.entries; ++i) entries.push_back(Text(u"E") + Text(std::u16string(1, u'a' + i)));
        // The queued Escape ends each popup after it has been shown and painted.
        InjectKeyPress(VK_ESCAPE);
        ProbedPopup popup;
        PopupChoiceLook look = Look();
        look.topMargin = c.topMargin;
        int chosen = -2;
        EXPECT_TRUE(ShowPopupChoice(popup, nullptr, entries, c.x, c.y, look, chosen)) << c.name;
        ASSERT_FALSE(popup.placed.empty()) << c.name;
        EXPECT_EQ(popup.placed.back(), c.placed) << c.name;
    }
}

TEST_F(PopupChoiceTest, AnEmptyListShowsNothing) {
    ProbedPopup popup;
    int chosen = -2;
    // An empty list still returns true, chooses -1 and never paints.
    EXPECT_TRUE(ShowPopupChoice(popup, nullptr, {}, 20, 30, Look(), chosen));
    EXPECT_EQ(chosen, -1);
    EXPECT_TRUE(popup.placed.empty());
}

}  // namespace
}  // namespace wc
