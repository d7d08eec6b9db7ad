// The button and static controls driven by taps and keys: clicks and where
// they are refused, automatic check boxes and radio groups, owner drawing,
// the colours the parent gives, and the caption's place and wrapping.
#include <gtest/gtest.h>

#include "platform/ui/gesture.h"
#include "platform/ui/widgets/button.h"
#include "platform/ui/widgets/owner_draw.h"
#include "platform/ui/widgets/static_control.h"
#include "widget_fixture.h"

namespace wc::ui {
namespace {

// White, which the static-control test expects to read at a screen point away from both statics;
// nothing else in this file uses it.
constexpr ColorRef kWhite = Rgb(255, 255, 255);

// Adds nothing to the shared widget fixture; the form, clock and input helpers used by the tests
// below are reached through it.
class ButtonTest : public test::WidgetTest {};

TEST_F(ButtonTest, ATapOrSpaceClicksAndAPressSlidOffDoesNot) {
    Button push;
    ASSERT_TRUE(push.CreateControl(&form, {20, 20, 120, 50}, WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON, 3, u"OK"));
    Tap(push, {10, 10});
    EXPECT_EQ(Commands(3), std::vector<int>{BN_CLICKED});
    EXPECT_TRUE(push.HasFocus());
    Forget();
    // Injected input is in screen coordinates, so the press at client (10,10) is converted first;
    // the later (200,200) is already a screen point and lies outside the button's 20..120 by
    // 20..50 rectangle.
    InjectInput({InputKind::StylusDown, push.ClientToScreen(Point{10, 10})});
    Drain();
    // The button shows itself pushed while the stylus is still down, before any release decides
    // whether a click happens.
    EXPECT_EQ(push.GetState() & BST_PUSHED, BST_PUSHED);
    InjectInput({InputKind::StylusMove, {200, 200}});
    InjectInput({InputKind::StylusUp, {200, 200}});
    Drain();
    EXPECT_TRUE(Commands(3).empty());
    // Releasing off the button both refuses the click and clears the pushed look.
    EXPECT_EQ(push.GetState() & BST_PUSHED, 0);
    // Space reaches the button only because the earlier tap gave it the focus.
    Key(VK_SPACE);
    EXPECT_EQ(Commands(3), std::vector<int>{BN_CLICKED});
}

TEST_F(ButtonTest, AHoldTakenByTheControlClicksNothing) {
    // A control that runs its own action on tap-and-hold and keeps the press.
    class HoldButton : public Button {
    public:
        int holds = 0;

    protected:
        void OnLButtonDown(WParam keys, Point p) override {
            // On a hold, the override returns without calling the base handler, so the button
            // never sees the press and cannot send BN_CLICKED.
            if (RecognizeGesture(*this, p) == GN_CONTEXTMENU) {
                ++holds;
                return;
            }
            Button::OnLButtonDown(keys, p);
        }
    } button;
    ASSERT_TRUE(button.CreateControl(&form, {20, 20, 120, 50}, WS_VISIBLE, 4, u"Hold"));
    InjectHold(button.ClientToScreen(Point{5, 5}), 800);
    Drain();
    EXPECT_EQ(button.holds, 1);
    EXPECT_TRUE(Commands(4).empty());
    // An ordinary tap still reaches the base handler and clicks, so the earlier hold left the
    // button in its normal state.
    Tap(button, {5, 5});
    EXPECT_EQ(Commands(4), std::vector<int>{BN_CLICKED});
}

TEST_F(ButtonTest, AutomaticBoxesChangeTheirStateBeforeTellingTheParent) {
    struct Case {
        std::uint32_t kind;
        std::vector<int> statesAfterTaps;
    };
    // Each list holds the state read inside the parent's BN_CLICKED handler, one entry per tap, so
    // an entry that already differs from the state before the tap proves the state changed before
    // the parent was told; an auto three-state box cycles checked, indeterminate, unchecked.
    const Case cases[] = {
        {BS_AUTOCHECKBOX, {BST_CHECKED, BST_UNCHECKED, BST_CHECKED}},
        {BS_AUTO3STATE, {BST_CHECKED, BST_INDETERMINATE, BST_UNCHECKED}},
        {BS_CHECKBOX, {BST_UNCHECKED, BST_UNCHECKED, BST_UNCHECKED}},  // the parent decides
        {BS_OWNERDRAW, {BST_UNCHECKED, BST_UNCHECKED, BST_UNCHECKED}},
    };
    for (const Case& c : cases) {
        Button box;
        // Every case reuses id 5 and the same rectangle; the box of the previous case is destroyed
        // at the end of its iteration, before the next one is created.
        ASSERT_TRUE(box.CreateControl(&form, {20, 20, 200, 44}, WS_VISIBLE | c.kind, 5, u"Box"));
        std::vector<int> seenAtClick;
        form.onMessage = [&](MessageId m, WParam w, LParam) -> std::optional<LResult> {
            if (m == WM_COMMAND && HighWord(w) == BN_CLICKED) seenAtClick.push_back(box.GetCheck());
            return std::nullopt;
        };
        for (std::size_t i = 0; i < c.statesAfterTaps.size(); ++i) {
            // Taps at the same point are spaced 1000 apart on the fixture clock so they count as
            // separate taps rather than a double tap.
            clock.Advance(1000);
            Tap(box, {3, 3});
        }
        EXPECT_EQ(seenAtClick, c.statesAfterTaps) << "kind " << c.kind;
        // The handler refers to this iteration's box and vector by reference, so it is dropped
        // before both go out of scope.
        form.onMessage = nullptr;
        box.DestroyWindow();
    }
}

TEST_F(ButtonTest, ARadioButtonClearsTheOthersOfItsGroupOnly) {
    Button a, b, c, d;
    // WS_GROUP on a and on c splits the four buttons into the groups {a, b} and {c, d}.
    ASSERT_TRUE(a.CreateControl(&form, {0, 0, 100, 20}, WS_VISIBLE | WS_GROUP | BS_AUTORADIOBUTTON, 1, u"a"));
    ASSERT_TRUE(b.CreateControl(&form, {0, 20, 100, 40}, WS_VISIBLE | BS_AUTORADIOBUTTON, 2, u"b"));
    ASSERT_TRUE(c.CreateControl(&form, {0, 40, 100, 60}, WS_VISIBLE | WS_GROUP | BS_AUTORADIOBUTTON, 3, u"c"));
    ASSERT_TRUE(d.CreateControl(&form, {0, 60, 100, 80}, WS_VISIBLE | BS_AUTORADIOBUTTON, 4, u"d"));
    Tap(a, {3, 3});
    Tap(c, {3, 3});
    clock.Advance(1000);
    // Tapping b clears a, the only other member of its group, while c in the other group stays
    // checked.
    Tap(b, {3, 3});
    EXPECT_EQ(std::vector<int>({a.GetCheck(), b.GetCheck(), c.GetCheck(), d.GetCheck()}),
              std::vector<int>({BST_UNCHECKED, BST_CHECKED, BST_CHECKED, BST_UNCHECKED}));
}

TEST_F(ButtonTest, AnOwnerDrawnButtonAsksItsParentToDrawItInItsState) {
    std::vector<DrawItemStruct> draws;
    form.onMessage = [&](MessageId m, WParam, LParam l) -> std::optional<LResult> {
        if (m != WM_DRAWITEM) return std::nullopt;
        auto* item = reinterpret_cast<DrawItemStruct*>(l);
        draws.push_back(*item);
        item->canvas->FillSolidRect(item->rcItem, Rgb(200, 0, 0));
        // Returning 1 after filling the item rectangle red tells the button the parent has drawn
        // it.
        return 1;
    };
    Button button;
    ASSERT_TRUE(button.CreateControl(&form, {20, 20, 80, 50}, WS_VISIBLE | BS_OWNERDRAW, 9));
    Drain();
    ASSERT_FALSE(draws.empty());
    EXPECT_EQ(draws.back().ctlType, ODT_BUTTON);
    EXPECT_EQ(draws.back().ctlId, 9);
    // The item rectangle is the button's client area: 80 - 20 = 60 wide and 50 - 20 = 30 high.
    EXPECT_EQ(draws.back().rcItem, (Rect{0, 0, 60, 30}));
    EXPECT_EQ(ScreenPixel(50, 35), Rgb(200, 0, 0));
    InjectInput({InputKind::StylusDown, button.ClientToScreen(Point{5, 5})});
    Drain();
    // While pressed, the button asks to be drawn both selected and focused, since the press also
    // gives it the focus.
    EXPECT_EQ(draws.back().itemState & (ODS_SELECTED | ODS_FOCUS), ODS_SELECTED | ODS_FOCUS);
    InjectInput({InputKind::StylusUp, button.ClientToScreen(Point{5, 5})});
    Drain();
    // The release redraws it without ODS_SELECTED and sends the click.
    EXPECT_EQ(draws.back().itemState & ODS_SELECTED, 0u);
    EXPECT_EQ(Commands(9), std::vector<int>{BN_CLICKED});
}

TEST_F(ButtonTest, TheFaceTakesTheParentsBrushAndTheCaptionItsPlace) {
    Brush teal = Brush::Solid(Rgb(0, 128, 128));
    form.onMessage = [&](MessageId m, WParam, LParam) -> std::optional<LResult> {
        // The brush is handed back through the result as a pointer and must outlive the drawing,
        // which it does as a local of the whole test.
        if (m == WM_CTLCOLORBTN) return reinterpret_cast<LResult>(&teal);
        return std::nullopt;
    };
    struct Case {
        std::uint32_t style;
        bool textLeft;   // caption in the left third
        bool textRight;  // caption in the right third
    };
    const Case cases[] = {
        {BS_PUSHBUTTON | BS_LEFT, true, false},
        {BS_PUSHBUTTON | BS_RIGHT, false, true},
        {BS_PUSHBUTTON, false, false},                     // centred
        {BS_AUTOCHECKBOX | BS_PUSHLIKE, false, false},     // a push-like box centres too
    };
    for (const Case& c : cases) {
        Button b;
        ASSERT_TRUE(b.CreateControl(&form, {10, 10, 220, 40}, WS_VISIBLE | c.style, 2, u"Mid"));
        b.UpdateWindow();
        Rect r = b.GetClientRect();
        EXPECT_EQ(ScreenPixel(10 + 2, 10 + 2), Rgb(0, 128, 128)) << "face " << c.style;
        // The scan bands start 4 pixels in to stay clear of the edge; for the 210-wide client the
        // left band is x 4..70 and the right band is x 140..206, so a centred "Mid" inks neither.
        bool left = FirstPixelNot(b, {4, 4, r.right / 3, r.bottom - 4}, Rgb(0, 128, 128)) != Point{-1, -1};
        bool right = FirstPixelNot(b, {2 * r.right / 3, 4, r.right - 4, r.bottom - 4}, Rgb(0, 128, 128)) != Point{-1, -1};
        EXPECT_EQ(left, c.textLeft) << c.style;
        EXPECT_EQ(right, c.textRight) << c.style;
        b.DestroyWindow();
    }
}

TEST_F(ButtonTest, AMultiLineCaptionWrapsInsideTheButton) {
    Button wide;
    Button wrapped;
    const Text caption(u"Several words that do not fit");
    ASSERT_TRUE(wide.CreateControl(&form, {10, 10, 80, 60}, WS_VISIBLE, 1, caption));
    ASSERT_TRUE(wrapped.CreateControl(&form, {10, 70, 80, 120}, WS_VISIBLE | BS_MULTILINE, 2, caption));
    Drain();
    auto rowsWithText = [&](Button& b) {
        int rows = 0;
        Rect r = b.GetClientRect();
        for (int y = 3; y < r.bottom - 3; ++y)
            if (FirstPixelNot(b, {3, y, r.right - 3, y + 1}, GetSysColor(COLOR_BTNFACE)) != Point{-1, -1}) ++rows;
        return rows;
    };
    // With 8 as the line height, fewer than 16 inked rows means one line of caption and more than
    // 16 means at least two.
    int lineHeight = 8;
    EXPECT_LT(rowsWithText(wide), 2 * lineHeight) << "one line";
    EXPECT_GT(rowsWithText(wrapped), 2 * lineHeight) << "two lines or more";
}

TEST_F(ButtonTest, AStaticDrawsItsTextInTheParentsColoursAndReportsTapsWithNotify) {
    Brush yellow = Brush::Solid(Rgb(255, 255, 0));
    form.onMessage = [&](MessageId m, WParam w, LParam) -> std::optional<LResult> {
        if (m != WM_CTLCOLORSTATIC) return std::nullopt;
        // The canvas arrives in wParam; transparent background mode keeps the text from painting
        // its own background over the yellow brush.
        reinterpret_cast<Canvas*>(w)->SetBkMode(TRANSPARENT);
        return reinterpret_cast<LResult>(&yellow);
    };
    StaticControl quiet;
    StaticControl notifying;
    ASSERT_TRUE(quiet.CreateControl(&form, {10, 10, 200, 30}, WS_VISIBLE | SS_RIGHT, 1, u"Right"));
    ASSERT_TRUE(notifying.CreateControl(&form, {10, 40, 200, 60}, WS_VISIBLE | SS_NOTIFY, 2, u"Tap me"));
    Drain();
    EXPECT_EQ(ScreenPixel(12, 12), Rgb(255, 255, 0));
    // With SS_RIGHT the short word sits against the right edge of the 190-wide static, so its left
    // 120 pixels stay yellow.
    EXPECT_EQ(FirstPixelNot(quiet, {0, 0, 120, 20}, Rgb(255, 255, 0)), (Point{-1, -1})) << "right-aligned";
    Tap(quiet, {5, 5});
    clock.Advance(1000);
    DoubleTap(notifying, {5, 5});
    // Without SS_NOTIFY the first static reports no tap at all.
    EXPECT_TRUE(Commands(1).empty());
    // A double tap on a static with SS_NOTIFY reports the first tap, then the double tap, then the
    // second tap.
    EXPECT_EQ(Commands(2), (std::vector<int>{STN_CLICKED, STN_DBLCLK, STN_CLICKED}));
    // TextFormatOfStyle is static and maps a style to text-drawing flags without needing a window.
    EXPECT_EQ(StaticControl::TextFormatOfStyle(SS_LEFTNOWORDWRAP) & DT_WORDBREAK, 0u);
    EXPECT_NE(StaticControl::TextFormatOfStyle(SS_CENTER) & DT_CENTER, 0u);
    EXPECT_EQ(ScreenPixel(230, 300), kWhite);
}

}  // namespace
}  // namespace wc::ui
