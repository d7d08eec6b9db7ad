// Message boxes: the button sets and their answers, the default handler, and
// boxes shown as windows answered by taps, keys and scripted answers.
#include <gtest/gtest.h>

#include "platform/message_box.h"
#include "platform/ui/input.h"
#include "platform/ui/message_box_window.h"
#include "platform/ui/shell.h"
#include "support/recording_window.h"
#include "support/ui_fixture.h"

namespace wc::ui {
namespace {

// MessageBoxButtons lists a type's buttons in order; the Escape answer is 0 for sets without a
// Cancel, AbortRetryIgnore and YesNo, while OK alone answers IDOK.
TEST(MessageBoxSets, ButtonsAndEscape) {
    struct Case {
        unsigned type;
        std::vector<int> buttons;
        int escape;
    };
    const Case cases[] = {
        {kMbOk, {IDOK}, IDOK},
        {kMbOkCancel | kMbDefaultButton2, {IDOK, IDCANCEL}, IDCANCEL},
        {kMbAbortRetryIgnore, {IDABORT, IDRETRY, IDIGNORE}, 0},
        {kMbYesNoCancel, {IDYES, IDNO, IDCANCEL}, IDCANCEL},
        {kMbYesNo | kMbIconQuestion, {IDYES, IDNO}, 0},
        {kMbRetryCancel, {IDRETRY, IDCANCEL}, IDCANCEL},
    };
    for (const Case& c : cases) {
        auto buttons = MessageBoxButtons(c.type);
        // The returned range is copied into a vector so it compares with the expected list.
        EXPECT_EQ(std::vector<int>(buttons.begin(), buttons.end()), c.buttons) << c.type;
        EXPECT_EQ(EscapeMessageBoxAnswer(c.type), c.escape) << c.type;
    }
    EXPECT_EQ(MessageBoxButtonLabel(IDNO), Text(u"No"));
}

class MessageBoxWindowTest : public test::UiTest {
protected:
    void SetUp() override {
        // Installed before any box is shown, so ShowMessageBox opens boxes as windows for these
        // tests.
        InstallMessageBoxWindows();
        ASSERT_TRUE(form.CreateTopLevel({0, 0, 240, 320}, WS_POPUP | WS_VISIBLE));
        Drain();
    }
    // Runs `action` once the box is open (from the box's own loop).
    int ShowWith(unsigned type, std::function<void()> action) {
        // The action runs when the form handles WM_USER + 50; posted before ShowMessageBox, that
        // message is dispatched by the box's own loop.
        form.onMessage = [action](MessageId m, WParam, LParam) -> std::optional<LResult> {
            if (m == WM_USER + 50) action();
            return std::nullopt;
        };
        form.PostMessage(WM_USER + 50);
        // Blocks until the box is answered and returns the answer.
        return ShowMessageBox(u"Save the changes?", u"WClient", type);
    }
    test::RecordingWindow form;
};

TEST_F(MessageBoxWindowTest, KeysPickTheFocusedOrCancelButton) {
    // kMbDefaultButton2 puts the focus on No, so Return answers IDNO; without it Tab moves the
    // focus from Yes to No.
    EXPECT_EQ(ShowWith(kMbYesNo | kMbDefaultButton2, [] { InjectKeyPress(VK_RETURN); }), IDNO);
    EXPECT_EQ(ShowWith(kMbYesNo, [] { InjectKeyPress(VK_TAB); InjectKeyPress(VK_RETURN); }), IDNO);
    EXPECT_EQ(ShowWith(kMbOkCancel, [] { InjectKeyPress(VK_ESCAPE); }), IDCANCEL);
    // Escape means nothing to Yes/No; the answer that follows counts.
    EXPECT_EQ(ShowWith(kMbYesNo, [] { InjectKeyPress(VK_ESCAPE); AnswerMessageBox(IDYES); }), IDYES);
    // Once the boxes are answered their owner is enabled again and no box stays open.
    EXPECT_TRUE(form.IsWindowEnabled());
    EXPECT_FALSE(MessageBoxOpen());
}

TEST_F(MessageBoxWindowTest, TappingAButtonAnswersWithIt) {
    int answer = ShowWith(kMbYesNoCancel, [] {
        // While open, the box is the active window, and its buttons' child ids are the answers
        // they give.
        Window* box = GetActiveWindow();
        ASSERT_NE(box, nullptr);
        Window* no = box->GetDlgItem(IDNO);
        ASSERT_NE(no, nullptr);
        Rect r = no->GetWindowRect();
        // Taps the centre of the No button's screen rectangle.
        InjectTap({(r.left + r.right) / 2, (r.top + r.bottom) / 2});
    });
    EXPECT_EQ(answer, IDNO);
}

TEST_F(MessageBoxWindowTest, TheOpenBoxIsOnTheScreen) {
    ColorRef middle = 0;
    ShowWith(kMbOk, [&] {
        // Pumps first so the box has painted before the screen is read.
        PumpUntilIdle();
        Window* box = GetActiveWindow();
        Rect r = box->GetWindowRect();
        // Three pixels below the box's top edge, halfway across, falls in its caption bar.
        middle = ScreenPixel((r.left + r.right) / 2, r.top + 3);
        AnswerMessageBox(IDOK);
    });
    EXPECT_EQ(middle, GetSysColor(COLOR_ACTIVECAPTION)) << "its caption bar";
}

TEST_F(MessageBoxWindowTest, AScriptedAnswerEndsTheNextBoxAtOnce) {
    // An answer given while no box is open ends the next box shown.
    AnswerMessageBox(IDCANCEL);
    EXPECT_EQ(ShowMessageBox(u"Delete?", u"", kMbOkCancel), IDCANCEL);
    EXPECT_FALSE(MessageBoxOpen());
}

TEST(ShellState, FullScreenFlagsAndTrayIcons) {
    // Shell state is global, so it is reset to keep flags and icons from other tests out.
    Shell::Reset();
    // Hides the taskbar and the input panel button and shows the start icon.
    Shell::FullScreen(WindowHandle::None, SHFS_HIDETASKBAR | SHFS_HIDESIPBUTTON | SHFS_SHOWSTARTICON);
    ShellState s = Shell::State();
    EXPECT_FALSE(s.taskBarShown);
    EXPECT_FALSE(s.inputPanelButtonShown);
    EXPECT_TRUE(s.startIconShown);
    Shell::SetTitle(u"Orders");
    EXPECT_EQ(Shell::State().title, Text(u"Orders"));

    test::RecordingWindow w;
    ASSERT_TRUE(w.CreateTopLevel({0, 0, 1, 1}, 0));
    // Icon id 1 whose taps call the window back with message 1030; a second add of the same window
    // and id is refused.
    ASSERT_TRUE(Shell::AddTrayIcon({w.Handle(), 1, 1030, u"Demo"}));
    EXPECT_FALSE(Shell::AddTrayIcon({w.Handle(), 1, 1030, u"Demo"}));
    // A tap sends the callback message twice; the second carries WM_LBUTTONUP in lParam.
    EXPECT_TRUE(Shell::TapTrayIcon(w.Handle(), 1));
    PumpUntilIdle();
    auto calls = w.Of(1030);
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[1].lParam, static_cast<LParam>(WM_LBUTTONUP));
    EXPECT_TRUE(Shell::RemoveTrayIcon(w.Handle(), 1));
    // Once removed, the icon can no longer be tapped.
    EXPECT_FALSE(Shell::TapTrayIcon(w.Handle(), 1));
}

}  // namespace
}  // namespace wc::ui
