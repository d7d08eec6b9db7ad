// Input routing: taps, holds and moves to the right windows, capture, modal
// owners, double taps, keys and characters, hot keys, low-level keyboard
// hooks, tap-and-hold.
#include <gtest/gtest.h>

#include "platform/ui/dialog.h"
#include "platform/ui/gesture.h"
#include "platform/ui/input.h"
#include "platform/ui/keyboard_hook.h"
#include "support/recording_window.h"
#include "support/ui_fixture.h"

namespace wc::ui {
namespace {

using test::RecordingWindow;

// Builds a 240x320 popup form holding a button and a bordered field, then drains creation traffic
// and clears all three logs so each test counts only its own messages.
class InputTest : public test::UiTest {
protected:
    void SetUp() override {
        ASSERT_TRUE(form.CreateTopLevel({0, 0, 240, 320}, WS_POPUP | WS_VISIBLE));
        ASSERT_TRUE(button.Create(&form, {20, 20, 120, 60}, WS_CHILD | WS_VISIBLE, 1));
        ASSERT_TRUE(field.Create(&form, {20, 100, 220, 130}, WS_CHILD | WS_VISIBLE | WS_BORDER, 2));
        Drain();
        form.seen.clear();
        button.seen.clear();
        field.seen.clear();
    }
    RecordingWindow form;
    RecordingWindow button;
    RecordingWindow field;
};

TEST_F(InputTest, TapsGoToTheWindowUnderThePointInItsCoordinates) {
    struct Case {
        Point screen;
        RecordingWindow* target;
        Point local;
    };
    // Local points are the screen point minus the window's origin: the button at (20, 20) gets
    // (30, 25) as (10, 5); the field at (20, 100) gets (25, 105) as (5, 5), less its 1-pixel
    // border, so (4, 4).
    std::vector<Case> cases = {
        {{30, 25}, &button, {10, 5}},
        {{25, 105}, &field, {4, 4}},  // inside the 1-pixel border
        {{200, 300}, &form, {200, 300}},
    };
    for (const Case& c : cases) {
        InjectTap(c.screen);
        Drain();
        auto downs = c.target->Of(WM_LBUTTONDOWN);
        ASSERT_EQ(downs.size(), 1u);
        EXPECT_EQ(downs[0].lParam, MakeLParam(c.local.x, c.local.y));
        // The down message carries MK_LBUTTON in wParam.
        EXPECT_EQ(downs[0].wParam & MK_LBUTTON, MK_LBUTTON);
        EXPECT_EQ(c.target->Count(WM_LBUTTONUP), 1);
        // Cleared so the next case counts from zero; a down that any window got after its own log
        // was cleared would still show in the sum below.
        c.target->seen.clear();
    }
    EXPECT_EQ(button.Count(WM_LBUTTONDOWN) + field.Count(WM_LBUTTONDOWN) + form.Count(WM_LBUTTONDOWN), 0);
}

TEST_F(InputTest, CaptureTakesTheStylusWhereverItGoes) {
    // Takes capture on the press and gives it up on the release, so the move and release far
    // outside the button still come to it.
    button.onMessage = [&](MessageId m, WParam, LParam) -> std::optional<LResult> {
        if (m == WM_LBUTTONDOWN) SetCapture(&button);
        if (m == WM_LBUTTONUP) ReleaseCapture();
        return std::nullopt;
    };
    InjectInput({InputKind::StylusDown, {30, 25}});
    Drain();
    InjectInput({InputKind::StylusMove, {200, 300}});
    InjectInput({InputKind::StylusUp, {200, 300}});
    Drain();
    ASSERT_EQ(button.Count(WM_LBUTTONUP), 1);
    // (200, 300) less the button's origin (20, 20) gives (180, 280).
    EXPECT_EQ(button.Of(WM_LBUTTONUP)[0].lParam, MakeLParam(180, 280)) << "client coordinates, outside the window";
    EXPECT_EQ(form.Count(WM_LBUTTONUP), 0);
    // The release handler's ReleaseCapture leaves no window holding capture.
    EXPECT_EQ(GetCaptureWindow(), nullptr);
}

TEST_F(InputTest, TheOwnerOfAModalDialogGetsNoInput) {
    // Both taps and WM_USER + 1 are queued while the dialog starts; WM_USER + 1 arrives after
    // them, so its taps count becomes the RunModal result.
    struct Small : Dialog {
        bool OnInitDialog() override {
            InjectTap({30, 25});   // on the owner, outside the dialog
            InjectTap({150, 250});  // on the dialog
            PostMessage(WM_USER + 1);
            return true;
        }
        int taps = 0;
        LResult WindowProc(MessageId m, WParam w, LParam l) override {
            if (m == WM_LBUTTONDOWN) ++taps;
            if (m == WM_USER + 1) EndDialog(taps);
            return Dialog::WindowProc(m, w, l);
        }
    } dialog;
    // The rectangle (100, 200)-(200, 300) holds the tap at (150, 250) but not the one at (30, 25)
    // on the owner's button.
    dialog.SetDialogRect({100, 200, 200, 300});
    EXPECT_EQ(dialog.RunModal(&form), 1);
    EXPECT_EQ(button.Count(WM_LBUTTONDOWN), 0);
}

TEST_F(InputTest, DoubleTapsNeedTheClassStyleAndAQuickSecondTap) {
    // Only the field opts in to double clicks; the button is the case without them.
    field.SetAcceptsDoubleClicks(true);
    struct Case {
        RecordingWindow* window;
        Point at;
        std::int64_t pause;
        int doubles;
    };
    // The double-tap interval lies between 200 ms, which pairs the taps, and 600 ms, which does
    // not.
    std::vector<Case> cases = {
        {&field, {30, 110}, 200, 1},
        {&field, {30, 110}, 600, 0},   // too slow
        {&button, {30, 25}, 100, 0},   // no double clicks for this window
    };
    for (const Case& c : cases) {
        c.window->seen.clear();
        InjectTap(c.at);
        Drain();
        clock.Advance(c.pause);
        InjectTap(c.at);
        Drain();
        EXPECT_EQ(c.window->Count(WM_LBUTTONDBLCLK), c.doubles);
        // A recognised double tap comes as WM_LBUTTONDBLCLK in place of the second down, so downs
        // plus doubles is always 2.
        EXPECT_EQ(c.window->Count(WM_LBUTTONDOWN), 2 - c.doubles);
        // Puts a second between cases so the next case's first tap is not paired with this one's
        // last.
        clock.Advance(1000);
    }
}

TEST_F(InputTest, KeysAndCharactersGoToTheFocus) {
    field.SetFocus();
    InjectKeyPress('A');
    InjectKeyPress(VK_RETURN);
    InjectText(u"b2!");
    Drain();
    std::u16string typed;
    for (const auto& s : field.Of(WM_CHAR)) typed += static_cast<char16_t>(s.wParam);
    // 'A' without shift gives 'a', and VK_RETURN gives '\r'.
    EXPECT_EQ(typed, u"a\rb2!") << "each character once";
    EXPECT_EQ(field.Sequence({WM_KEYDOWN, WM_KEYUP}).size(), 8u);
    EXPECT_EQ(button.Count(WM_KEYDOWN), 0);

    // While VK_SHIFT is held down, the press of 'C' gives the upper-case character.
    InjectInput({InputKind::KeyDown, {}, VK_SHIFT});
    Drain();
    EXPECT_TRUE(IsKeyDown(VK_SHIFT));
    InjectKeyPress('C');
    InjectInput({InputKind::KeyUp, {}, VK_SHIFT});
    Drain();
    EXPECT_FALSE(IsKeyDown(VK_SHIFT));
    EXPECT_EQ(static_cast<char16_t>(field.Of(WM_CHAR).back().wParam), u'C');
}

TEST_F(InputTest, HotKeysComeAsWmHotkeyWithPressAndRelease) {
    RecordingWindow hidden;
    // A zero-size, hidden top-level window is enough to receive WM_HOTKEY.
    ASSERT_TRUE(hidden.CreateTopLevel({0, 0, 0, 0}, 0));
    // Hot key id 274 on F3; MOD_KEYUP asks for the release as well as the press.
    ASSERT_TRUE(RegisterHotKey(hidden.Handle(), 274, MOD_KEYUP, VK_F1 + 2));
    // A key can have only one hot key, even for another window.
    EXPECT_FALSE(RegisterHotKey(form.Handle(), 1, 0, VK_F1 + 2)) << "a key has one hot key";
    field.SetFocus();
    InjectKeyPress(VK_F1 + 2);
    InjectKeyPress(VK_F1 + 3);
    Drain();
    auto hot = hidden.Of(WM_HOTKEY);
    // Because of MOD_KEYUP the window gets two messages: one for the press, one for the release.
    ASSERT_EQ(hot.size(), 2u);
    EXPECT_EQ(hot[0].wParam, 274u);
    // The low word of lParam is 0 for the press and 4096 for the release; the high word is the
    // virtual key.
    EXPECT_EQ(LowWord(static_cast<std::uintptr_t>(hot[0].lParam)), 0);
    EXPECT_EQ(LowWord(static_cast<std::uintptr_t>(hot[1].lParam)), 4096);
    EXPECT_EQ(HighWord(static_cast<std::uintptr_t>(hot[1].lParam)), VK_F1 + 2);
    // F3 is taken by the hot key, so of the two keys only F4 reaches the focus.
    EXPECT_EQ(field.Count(WM_KEYDOWN), 1) << "only the other key reaches the focus";
    EXPECT_TRUE(UnregisterHotKey(hidden.Handle(), 274));
}

// What the two hooks of the hook test saw, newest first in each event.
std::vector<std::string> hookLog;
// Kept at file scope because the hook procedures are plain functions that need their own handle
// for CallNextHookEx.
HookHandle outerHook = HookHandle::None;
HookHandle innerHook = HookHandle::None;

std::string KeyEvent(const char* hook, WParam message, LParam record) {
    // For these hooks lParam points at a KeyboardHookRecord.
    const auto* key = reinterpret_cast<const KeyboardHookRecord*>(record);
    return std::string(hook) + (message == WM_KEYDOWN ? " down " : " up ") + std::to_string(key->vkCode) +
           ((key->flags & LLKHF_UP) ? " up-flag" : "");
}
// Swallows key 0x2A; hands every other key on.
LResult OuterHook(int code, WParam message, LParam record) {
    hookLog.push_back(KeyEvent("outer", message, record));
    // Returning 1 without calling on ends the chain, so the inner hook never logs key 0x2A.
    if (reinterpret_cast<const KeyboardHookRecord*>(record)->vkCode == 0x2A) return 1;
    return CallNextHookEx(outerHook, code, message, record);
}
LResult InnerHook(int code, WParam message, LParam record) {
    hookLog.push_back(KeyEvent("inner", message, record));
    return CallNextHookEx(innerHook, code, message, record);
}

TEST_F(InputTest, KeyboardHooksSeeKeysBeforeHotKeysAndTheFocusAndMaySwallowThem) {
    hookLog.clear();
    // Any hook type but WH_KEYBOARD_LL is refused with HookHandle::None.
    EXPECT_EQ(SetWindowsHookEx(13, InnerHook, nullptr, 0), HookHandle::None) << "only low-level keyboard hooks";
    innerHook = SetWindowsHookEx(WH_KEYBOARD_LL, InnerHook, nullptr, 0);
    // Installed last, the outer hook runs first: the log shows the newest hook seeing each event
    // before the older one.
    outerHook = SetWindowsHookEx(WH_KEYBOARD_LL, OuterHook, nullptr, 0);
    ASSERT_NE(innerHook, HookHandle::None);
    ASSERT_NE(outerHook, HookHandle::None);
    RecordingWindow hidden;
    ASSERT_TRUE(hidden.CreateTopLevel({0, 0, 0, 0}, 0));
    ASSERT_TRUE(RegisterHotKey(hidden.Handle(), 273, MOD_KEYUP, VK_F1 + 5));
    field.SetFocus();
    InjectKeyPress('A');
    InjectKeyPress(0x2A);
    InjectKeyPress(VK_F1 + 5);
    Drain();
    const std::string f6 = std::to_string(VK_F1 + 5);
    // Each press gives a down and an up event, and the up carries LLKHF_UP; for the swallowed 0x2A
    // only the outer hook logs.
    EXPECT_EQ(hookLog, (std::vector<std::string>{"outer down 65", "inner down 65", "outer up 65 up-flag",
                                                 "inner up 65 up-flag", "outer down 42", "outer up 42 up-flag",
                                                 "outer down " + f6, "inner down " + f6, "outer up " + f6 + " up-flag",
                                                 "inner up " + f6 + " up-flag"}));
    EXPECT_EQ(field.Count(WM_KEYDOWN), 1) << "the swallowed key reaches no window";
    EXPECT_EQ(hidden.Count(WM_HOTKEY), 2) << "a key the hooks hand on still makes its hot key";
    // A swallowed key is never recorded as down.
    EXPECT_FALSE(IsKeyDown(0x2A));

    // Removed hooks see nothing; a look at the queue routes the key too.
    EXPECT_TRUE(UnhookWindowsHookEx(outerHook));
    // A handle that was already removed cannot be removed again.
    EXPECT_FALSE(UnhookWindowsHookEx(outerHook));
    hookLog.clear();
    InjectKeyPress(0x2A);
    Message peeked;
    // A non-removing peek already routes the injected key: the remaining inner hook logs its down
    // before any dispatch.
    PeekMessage(peeked, WindowHandle::None, 0, 0, PM_NOREMOVE);
    EXPECT_EQ(hookLog, (std::vector<std::string>{"inner down 42"}));
    Drain();
    // With the swallowing hook gone, 0x2A now reaches the field, making two key downs.
    EXPECT_EQ(field.Count(WM_KEYDOWN), 2);
    hookLog.clear();
    // The second argument asks for a key-up event; false means no hook swallowed it.
    EXPECT_FALSE(RunKeyboardHooks(0x2A, true)) << "fed directly, without a screen";
    EXPECT_EQ(hookLog, (std::vector<std::string>{"inner up 42 up-flag"}));
    EXPECT_TRUE(UnhookWindowsHookEx(innerHook));
    EXPECT_TRUE(UnregisterHotKey(hidden.Handle(), 273));

    // A hook for some keys is never shown another key.
    const int triggerKeys[] = {0xC1};
    // Registers the outer hook only for key 0xC1, so of the two keys fed below only 0xC1 reaches
    // it.
    outerHook = SetKeyboardHookForKeys(OuterHook, triggerKeys);
    hookLog.clear();
    RunKeyboardHooks('A', false);
    RunKeyboardHooks(0xC1, false);
    EXPECT_EQ(hookLog, (std::vector<std::string>{"outer down 193"}));
    EXPECT_TRUE(UnhookWindowsHookEx(outerHook));
}

// Synthesized key events go through the same queue as real input and reach the focus in the order
// they were made.
TEST_F(InputTest, SynthesizedKeysComeBackThroughTheLoop) {
    field.SetFocus();
    SynthesizeKeyEvent(VK_SHIFT, false);
    SynthesizeKeyEvent(VK_TAB, false);
    SynthesizeKeyEvent(VK_TAB, true);
    SynthesizeKeyEvent(VK_SHIFT, true);
    Drain();
    auto downs = field.Of(WM_KEYDOWN);
    ASSERT_EQ(downs.size(), 2u);
    EXPECT_EQ(downs[0].wParam, static_cast<WParam>(VK_SHIFT));
    EXPECT_EQ(downs[1].wParam, static_cast<WParam>(VK_TAB));
}

// A window that asks for tap-and-hold on every press, as forms and controls do.
class HoldingWindow : public RecordingWindow {
public:
    // Each press's RecognizeGesture result, one entry per press.
    std::vector<int> gestures;

protected:
    // Recognition runs inside the press handler and watches the stylus until it decides, giving
    // GN_CONTEXTMENU for a hold and 0 otherwise.
    void OnLButtonDown(WParam, Point p) override { gestures.push_back(RecognizeGesture(*this, p)); }
};

TEST_F(InputTest, TapAndHoldIsRecognisedOnTheClock) {
    HoldingWindow w;
    ASSERT_TRUE(w.Create(&form, {0, 200, 240, 320}, WS_CHILD | WS_VISIBLE, 5));
    struct Case {
        const char* name;
        std::function<void()> stylus;
        int gesture;
    };
    // 800 ms held in place gives the context menu and 300 ms does not; a move of 40 pixels gives 0
    // even though the release comes 900 ms later.
    std::vector<Case> cases = {
        {"a tap", [] { InjectTap({50, 250}); }, 0},
        {"held long enough", [] { InjectHold({50, 250}, 800); }, GN_CONTEXTMENU},
        {"lifted too soon", [] { InjectHold({50, 250}, 300); }, 0},
        {"moved away while held", [this] {
             // Times are taken from the test clock, so the move and release are stamped 100 and
             // 900 ms after the press.
             std::uint32_t now = clock.TickCount();
             InjectInput({InputKind::StylusDown, {50, 250}}, now);
             InjectInput({InputKind::StylusMove, {90, 250}}, now + 100);
             InjectInput({InputKind::StylusUp, {90, 250}}, now + 900);
         }, 0},
    };
    for (const Case& c : cases) {
        w.gestures.clear();
        w.seen.clear();
        c.stylus();
        Drain();
        // Holds wait for their release: let the clock reach it.
        for (int i = 0; i < 5 && w.Count(WM_LBUTTONUP) == 0; ++i) {
            clock.Advance(1000);
            Drain();
        }
        ASSERT_EQ(w.gestures.size(), 1u) << c.name;
        EXPECT_EQ(w.gestures[0], c.gesture) << c.name;
        // Recognition does not swallow the release: it reaches the window either way.
        EXPECT_EQ(w.Count(WM_LBUTTONUP), 1) << c.name << ": the release still arrives";
    }
}

}  // namespace
}  // namespace wc::ui
