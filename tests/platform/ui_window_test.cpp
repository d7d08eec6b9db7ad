// The window tree: geometry and mapping, frames, z-order and hit testing,
// states and focus, text and hooks, colour requests and reflected
// notifications, invalidation and painting, frame scroll bars, destruction.
#include <gtest/gtest.h>

#include "platform/ui/cursor.h"
#include "platform/ui/input.h"
#include "platform/ui/messages.h"
#include "platform/ui/window.h"
#include "support/recording_window.h"
#include "support/ui_fixture.h"

namespace wc::ui {
namespace {

using test::RecordingWindow;

// top is a bordered popup at (10, 20) to (110, 220) on the screen; child, ID 7, is a bordered
// child at (5, 5) to (55, 35) in top's client coordinates.
class WindowTest : public test::UiTest {
protected:
    void SetUp() override {
        ASSERT_TRUE(top.CreateTopLevel({10, 20, 110, 220}, WS_POPUP | WS_VISIBLE | WS_BORDER));
        ASSERT_TRUE(child.Create(&top, {5, 5, 55, 35}, WS_CHILD | WS_VISIBLE | WS_BORDER, 7));
    }
    RecordingWindow top;
    RecordingWindow child;
};

// Each border is 1 pixel, so top's client area is 100 - 2 by 200 - 2 and starts at (11, 21) on the
// screen; child's window is (11 + 5, 21 + 5) = (16, 26) and its client origin is (17, 27).
TEST_F(WindowTest, GeometryAndMapping) {
    EXPECT_EQ(top.GetWindowRect(), (Rect{10, 20, 110, 220}));
    EXPECT_EQ(top.GetClientRect(), (Rect{0, 0, 98, 198}));
    EXPECT_EQ(child.GetWindowRect(), (Rect{16, 26, 66, 56}));
    EXPECT_EQ(child.GetClientRect(), (Rect{0, 0, 48, 28}));
    EXPECT_EQ(child.ClientToScreen(Point{0, 0}), (Point{17, 27}));
    EXPECT_EQ(child.ScreenToClient(Point{17, 27}), (Point{0, 0}));
    // Each corner moves by the client origin (17, 27): (1, 2) becomes (18, 29) and (3, 4) becomes
    // (20, 31).
    EXPECT_EQ(child.ClientToScreen(Rect{1, 2, 3, 4}), (Rect{18, 29, 20, 31}));
    EXPECT_EQ(child.Parent(), &top);
    EXPECT_EQ(top.Parent(), nullptr);
    EXPECT_EQ(child.TopLevel(), &top);
    EXPECT_EQ(top.GetDlgItem(7), &child);
    EXPECT_TRUE(top.IsChild(&child));
    EXPECT_FALSE(child.IsChild(&top));

    // Moving top to (30, 40) puts its client origin at (31, 41), which WM_MOVE reports and which
    // moves child to (36, 46).
    top.MoveWindow({30, 40, 130, 240});
    EXPECT_EQ(child.GetWindowRect(), (Rect{36, 46, 86, 76}));
    EXPECT_EQ(top.Of(WM_MOVE).back().lParam, MakeLParam(31, 41));  // client origin
}

// Adding WS_VSCROLL with SWP_FRAMECHANGED narrows the client area at once and sends one WM_SIZE;
// the expected width of 35 means a scroll bar 13 pixels wide here (48 - 13).
TEST_F(WindowTest, StyleChangesRecomputeTheFrame) {
    child.seen.clear();
    child.ModifyStyle(0, WS_VSCROLL, SWP_FRAMECHANGED);
    EXPECT_EQ(child.GetClientRect().Width(), 48 - GetSystemMetrics(SM_CXVSCROLL));
    ASSERT_EQ(child.Count(WM_SIZE), 1);
    EXPECT_EQ(LowWord(static_cast<std::uintptr_t>(child.Of(WM_SIZE)[0].lParam)), 35);

    // A style change alone keeps the frame until it is recomputed.
    child.SetStyle(child.GetStyle() & ~(WS_VSCROLL | WS_BORDER));
    // SetStyle alone leaves the client width at 35 even though the bar and border are gone.
    EXPECT_EQ(child.GetClientRect().Width(), 35);
    // With no border and no bar the client area covers the whole 50 by 30 window.
    child.RecalcFrame();
    EXPECT_EQ(child.GetClientRect(), (Rect{0, 0, 50, 30}));

    // A client edge takes 2 pixels on each side: 50 - 4 by 30 - 4.
    child.SetExStyle(WS_EX_CLIENTEDGE);
    child.RecalcFrame();
    EXPECT_EQ(child.GetClientRect(), (Rect{0, 0, 46, 26}));
}

// over is created after child and overlaps it, so it starts on top; BringWindowToTop and
// HWND_BOTTOM reorder the siblings, and the topmost visible sibling under the point wins.
TEST_F(WindowTest, ZOrderDecidesHitTesting) {
    RecordingWindow over;
    ASSERT_TRUE(over.Create(&top, {30, 10, 80, 60}, WS_CHILD | WS_VISIBLE, 8));
    Point shared = top.ClientToScreen(Point{40, 20});  // inside both children
    EXPECT_EQ(WindowFromPoint(shared), &over);
    child.BringWindowToTop();
    EXPECT_EQ(WindowFromPoint(shared), &child);
    child.SetWindowPos(HWND_BOTTOM, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
    EXPECT_EQ(WindowFromPoint(shared), &over);

    struct Case {
        const char* name;
        std::function<void()> change;
        Window* expected;
    };
    // The changes add up: each case keeps the state left by the one before, and the last one
    // re-enables child before making it answer HTTRANSPARENT.
    Case cases[] = {
        {"hidden window is passed over", [&] { over.ShowWindow(SW_HIDE); }, &child},
        {"disabled window gives the point to its parent", [&] { child.EnableWindow(false); }, &top},
        {"a transparent answer passes the point on", [&] {
             child.EnableWindow(true);
             child.onMessage = [](MessageId m, WParam, LParam) -> std::optional<LResult> {
                 if (m == WM_NCHITTEST) return HTTRANSPARENT;
                 return std::nullopt;
             };
         }, &top},
    };
    for (Case& c : cases) {
        c.change();
        EXPECT_EQ(WindowFromPoint(shared), c.expected) << c.name;
    }
    // A point outside every window finds nothing.
    EXPECT_EQ(WindowFromPoint({200, 300}), nullptr) << "bare desktop";
}

// ShowWindow returns whether the window was visible before: true when hiding the visible top,
// false when showing it again while hidden.
TEST_F(WindowTest, ShowEnableAndFocus) {
    EXPECT_TRUE(child.IsWindowVisible());
    EXPECT_TRUE(top.ShowWindow(SW_HIDE));
    EXPECT_FALSE(child.IsWindowVisible()) << "a child of a hidden window is not visible";
    EXPECT_FALSE(top.ShowWindow(SW_SHOW));
    EXPECT_EQ(GetActiveWindow(), &top);

    RecordingWindow other;
    ASSERT_TRUE(other.Create(&top, {0, 100, 20, 120}, WS_CHILD | WS_VISIBLE, 9));
    child.SetFocus();
    child.seen.clear();
    other.seen.clear();
    other.SetFocus();
    ASSERT_EQ(child.Count(WM_KILLFOCUS), 1);
    // WM_KILLFOCUS carries the window taking the focus and WM_SETFOCUS the window losing it, each
    // as a handle in wParam.
    EXPECT_EQ(child.Of(WM_KILLFOCUS)[0].wParam, HandleToWParam(other.Handle()));
    ASSERT_EQ(other.Count(WM_SETFOCUS), 1);
    EXPECT_EQ(other.Of(WM_SETFOCUS)[0].wParam, HandleToWParam(child.Handle()));
    EXPECT_TRUE(other.HasFocus());

    // EnableWindow returns whether the window was disabled before: false when disabling the
    // enabled window, true when enabling it again.
    EXPECT_FALSE(other.EnableWindow(false));
    EXPECT_EQ(GetFocusWindow(), nullptr) << "disabling the focus window takes the focus away";
    EXPECT_EQ(other.Count(WM_ENABLE), 1);
    EXPECT_TRUE(other.EnableWindow(true));
}

TEST_F(WindowTest, TextGoesThroughMessagesAndHooks) {
    child.SetWindowText(u"Hello");
    EXPECT_EQ(child.GetWindowText(), Text(u"Hello"));
    EXPECT_EQ(child.SendMessage(WM_GETTEXTLENGTH), 5);

    std::vector<int> order;
    // Trace for WM_USER + 1 with wParam 5: the newest hook logs 2 and passes wParam 6 on, the
    // first hook logs 1 and passes it unchanged, onMessage logs 3 and returns 6, and the newest
    // hook adds 100 for 106.
    int first = child.AddSubclass([&](Window& w, MessageId m, WParam wp, LParam lp, const NextProc& next) {
        (void)w;
        if (m == WM_USER + 1) order.push_back(1);
        return next(m, wp, lp);
    });
    child.AddSubclass([&](Window& w, MessageId m, WParam wp, LParam lp, const NextProc& next) -> LResult {
        (void)w;
        if (m == WM_USER + 1) {
            order.push_back(2);
            return next(m, wp + 1, lp) + 100;  // hooks may change what goes on
        }
        return next(m, wp, lp);
    });
    child.onMessage = [&](MessageId m, WParam wp, LParam) -> std::optional<LResult> {
        if (m == WM_USER + 1) {
            order.push_back(3);
            return static_cast<LResult>(wp);
        }
        return std::nullopt;
    };
    EXPECT_EQ(child.SendMessage(WM_USER + 1, 5), 106);
    EXPECT_EQ(order, (std::vector<int>{2, 1, 3})) << "newest hook first, window procedure last";
    // The id AddSubclass returned removes that hook once; a second removal reports false.
    EXPECT_TRUE(child.RemoveSubclass(first));
    EXPECT_FALSE(child.RemoveSubclass(first));
}

// A parent that answers the colour request of its children, and a child that
// handles its own notifications when they are reflected to it.
class ColourParent : public RecordingWindow {
public:
    // Returned only for static controls; other kinds get nullptr after the text colour is set.
    // With answer false the base class handles the request.
    Brush brush = Brush::Solid(Rgb(1, 2, 3));
    bool answer = true;
    int commands = 0;

protected:
    const Brush* OnCtlColor(Canvas& canvas, Window* child, int kind) override {
        if (!answer) return RecordingWindow::OnCtlColor(canvas, child, kind);
        canvas.SetTextColor(Rgb(200, 0, 0));
        return kind == CTLCOLOR_STATIC ? &brush : nullptr;
    }
    // Counts each WM_COMMAND that reaches the parent's own handling.
    bool OnCommand(WParam, LParam) override {
        ++commands;
        return true;
    }
};

class SelfHandlingChild : public RecordingWindow {
public:
    bool handleCommands = false;
    Brush own = Brush::Solid(Rgb(9, 9, 9));

protected:
    // Receives notifications reflected from the parent; returning true with a result ends their
    // handling there. It answers the static colour request with its own brush and, while
    // handleCommands is set, every command.
    bool OnChildNotify(MessageId message, WParam, LParam, LResult* result) override {
        if (message == WM_CTLCOLORSTATIC) {
            *result = reinterpret_cast<LResult>(&own);
            return true;
        }
        if (message == WM_COMMAND && handleCommands) {
            *result = 0;
            return true;
        }
        return false;
    }
};

TEST_F(WindowTest, ParentsAnswerColourRequestsAndChildrenSeeTheirNotificationsFirst) {
    ColourParent parent;
    SelfHandlingChild kid;
    ASSERT_TRUE(parent.CreateTopLevel({0, 0, 100, 100}, WS_POPUP));
    ASSERT_TRUE(kid.Create(&parent, {0, 0, 10, 10}, WS_CHILD, 3));
    Bitmap scratch(4, 4);
    Canvas canvas(scratch);

    // The parent answers the static request: its brush and red text.
    const Brush& answered = RequestControlColors(kid, canvas, WM_CTLCOLORSTATIC);
    EXPECT_EQ(&answered, &parent.brush);
    EXPECT_EQ(canvas.GetTextColor(), Rgb(200, 0, 0));

    parent.answer = false;  // the default handling offers the request back to the child
    EXPECT_EQ(&RequestControlColors(kid, canvas, WM_CTLCOLORSTATIC), &kid.own);
    // Neither parent nor child answers the edit request, so the system window colour and window
    // text colour apply.
    const Brush& fallback = RequestControlColors(kid, canvas, WM_CTLCOLOREDIT);
    EXPECT_EQ(fallback.Color(), GetSysColor(COLOR_WINDOW)) << "the system answers what nobody does";
    EXPECT_EQ(canvas.GetTextColor(), GetSysColor(COLOR_WINDOWTEXT));

    WParam click = MakeWParam(3, BN_CLICKED);
    // A WM_COMMAND whose lParam is the child's handle is offered to the child first; only when the
    // child declines does the parent's OnCommand count it.
    parent.SendMessage(WM_COMMAND, click, HandleToLParam(kid.Handle()));
    EXPECT_EQ(parent.commands, 1);
    kid.handleCommands = true;
    parent.SendMessage(WM_COMMAND, click, HandleToLParam(kid.Handle()));
    EXPECT_EQ(parent.commands, 1) << "a child that handles its reflected command ends it there";
}

TEST_F(WindowTest, InvalidRegionsArePaintedAndChildrenClipped) {
    top.paintColor = Rgb(255, 0, 0);
    child.paintColor = Rgb(0, 0, 255);
    // Drain delivers the pending paints; ScreenPixel then reads the composed screen.
    Drain();
    Point inChild = child.ClientToScreen(Point{10, 10});
    Point inTop = top.ClientToScreen(Point{80, 150});
    EXPECT_EQ(ScreenPixel(inChild.x, inChild.y), Rgb(0, 0, 255));
    EXPECT_EQ(ScreenPixel(inTop.x, inTop.y), Rgb(255, 0, 0));
    // The child's left window edge is its 1-pixel border.
    EXPECT_EQ(ScreenPixel(child.GetWindowRect().left, inChild.y), GetSysColor(COLOR_WINDOWFRAME)) << "border";

    // Painting the parent leaves the child's pixels alone.
    top.paintColor = Rgb(0, 255, 0);
    top.Invalidate();
    top.seen.clear();
    child.seen.clear();
    Drain();
    // Only top is painted; child keeps its blue because it is clipped out of top's painting.
    EXPECT_EQ(top.Count(WM_PAINT), 1);
    EXPECT_EQ(child.Count(WM_PAINT), 0);
    EXPECT_EQ(ScreenPixel(inChild.x, inChild.y), Rgb(0, 0, 255));
    EXPECT_EQ(ScreenPixel(inTop.x, inTop.y), Rgb(0, 255, 0));

    // UpdateWindow paints at once; a valid window is not painted again.
    child.paintColor = Rgb(0, 0, 0);
    child.Invalidate();
    // UpdateWindow paints the invalid child immediately, without a Drain.
    child.UpdateWindow();
    EXPECT_EQ(ScreenPixel(inChild.x, inChild.y), Rgb(0, 0, 0));
    child.UpdateWindow();
    // seen was cleared before this block, so one WM_PAINT means the second UpdateWindow on a valid
    // window sent none.
    EXPECT_EQ(child.Count(WM_PAINT), 1);

    // Hiding the child uncovers the parent, which paints that part again.
    child.ShowWindow(SW_HIDE);
    // Hiding child invalidates the area it covered, and top repaints it green.
    Drain();
    EXPECT_EQ(ScreenPixel(inChild.x, inChild.y), Rgb(0, 255, 0));
}

TEST_F(WindowTest, FrameScrollBarsFollowTheirRangeAndSendScrollCodes) {
    RecordingWindow list;
    ASSERT_TRUE(list.Create(&top, {0, 40, 60, 140}, WS_CHILD | WS_VISIBLE, 11));
    // The position the test expects after dragging to the bottom is 100 - 10 + 1 = 91, the last
    // one a page of 10 can show.
    list.SetScrollInfo(SB_VERT, {0, 100, 10, 0});
    EXPECT_TRUE(list.GetStyle() & WS_VSCROLL) << "a range shows the bar";
    int bar = GetSystemMetrics(SM_CXVSCROLL);
    EXPECT_EQ(list.GetClientRect().Width(), 60 - bar);
    Rect window = list.GetWindowRect();
    // x is the middle column of the bar at the window's right edge.
    int x = window.right - bar / 2;

    struct Case {
        const char* part;
        int y;
        int code;
    };
    // Taps near the top and bottom ends hit the arrows; 5 pixels above the down arrow lies the
    // track below the thumb, which sits at the top while the position is 0.
    Case cases[] = {
        {"up arrow", window.top + 2, SB_LINEUP},
        {"down arrow", window.bottom - 2, SB_LINEDOWN},
        {"track below the thumb", window.bottom - bar - 5, SB_PAGEDOWN},
    };
    for (const Case& c : cases) {
        list.seen.clear();
        InjectTap({x, c.y});
        Drain();
        auto scrolls = list.Of(WM_VSCROLL);
        // Each tap gives its scroll code followed by SB_ENDSCROLL.
        ASSERT_EQ(scrolls.size(), 2u) << c.part;
        EXPECT_EQ(LowWord(scrolls[0].wParam), c.code) << c.part;
        EXPECT_EQ(LowWord(scrolls[1].wParam), SB_ENDSCROLL) << c.part;
    }

    // Dragging the thumb to the bottom of the track.
    list.seen.clear();
    // Just below the up arrow, where the thumb starts at position 0.
    int thumbY = window.top + bar + 2;
    InjectInput({InputKind::StylusDown, {x, thumbY}});
    InjectInput({InputKind::StylusMove, {x, window.bottom - 1}});
    InjectInput({InputKind::StylusUp, {x, window.bottom - 1}});
    Drain();
    auto scrolls = list.Of(WM_VSCROLL);
    // The drag gives SB_THUMBTRACK, then SB_THUMBPOSITION carrying the final position in the high
    // word, then a third message, and releases the capture.
    ASSERT_EQ(scrolls.size(), 3u);
    EXPECT_EQ(LowWord(scrolls[0].wParam), SB_THUMBTRACK);
    EXPECT_EQ(LowWord(scrolls[1].wParam), SB_THUMBPOSITION);
    EXPECT_EQ(HighWord(scrolls[1].wParam), 91) << "the last position a page of 10 can show";
    EXPECT_EQ(GetCaptureWindow(), nullptr);

    // A zero range hides the bar and returns its width to the client area.
    list.SetScrollInfo(SB_VERT, {0, 0, 0, 0});
    EXPECT_FALSE(list.GetStyle() & WS_VSCROLL) << "an empty range removes the bar";
    EXPECT_EQ(list.GetClientRect().Width(), 60);
}

TEST_F(WindowTest, AChildReachingUnderTheScrollBarLeavesTheBarWhole) {
    // The child reaches past the parent's client area into its scroll bar:
    // the bar is still painted over its whole length, the child stays inside.
    RecordingWindow page;
    // page's client area is 80 - bar wide, while wide runs from x 10 to 80, past the client edge
    // into the bar's column.
    ASSERT_TRUE(page.Create(&top, {0, 40, 80, 140}, WS_CHILD | WS_VISIBLE, 12));
    page.SetScrollInfo(SB_VERT, {0, 100, 10, 0});
    RecordingWindow wide;
    ASSERT_TRUE(wide.Create(&page, {10, 40, 80, 70}, WS_CHILD | WS_VISIBLE, 13));
    page.paintColor = Rgb(255, 0, 0);
    wide.paintColor = Rgb(0, 0, 255);
    page.Invalidate();
    Drain();
    int bar = GetSystemMetrics(SM_CXVSCROLL);
    Rect window = page.GetWindowRect();
    int x = window.right - bar / 2;
    Point besideChild{x, wide.GetWindowRect().top + 10};
    Point belowChild{x, wide.GetWindowRect().bottom + 5};
    EXPECT_EQ(ScreenPixel(belowChild.x, belowChild.y), GetSysColor(COLOR_SCROLLBAR)) << "the track";
    EXPECT_EQ(ScreenPixel(besideChild.x, besideChild.y), GetSysColor(COLOR_SCROLLBAR)) << "the track beside the child";
    Point lastOfChild = wide.ClientToScreen(Point{0, 10});
    // The column just left of the bar, page's last client column, still shows wide's blue.
    lastOfChild.x = window.right - bar - 1;
    EXPECT_EQ(ScreenPixel(lastOfChild.x, lastOfChild.y), Rgb(0, 0, 255)) << "the child up to the bar";
}

TEST_F(WindowTest, TheDisplayShowsTheIconOfTheActiveWindowTheBigOneFirst) {
    // A reference dynamic_cast throws unless the fixture's display is headless.
    auto& display = dynamic_cast<HeadlessDisplay&>(CurrentDisplay());
    ASSERT_EQ(GetActiveWindow(), &top);
    RecordingWindow other;
    ASSERT_TRUE(other.CreateTopLevel({0, 0, 50, 50}, WS_POPUP | WS_VISIBLE));
    // Creating other made it the active window, so its big icon is shown at once.
    other.SetIcon(IconKind::Big, Bitmap(32, 32));
    EXPECT_EQ(display.ShownIconSize(), (Size{32, 32}));
    other.SetIcon(IconKind::Small, Bitmap(16, 16));
    EXPECT_EQ(display.ShownIconSize(), (Size{32, 32})) << "the big icon goes first";
    top.SetIcon(IconKind::Small, Bitmap(16, 16));
    EXPECT_EQ(display.ShownIconSize(), (Size{32, 32})) << "an inactive window's icon waits for its activation";
    // Activating top shows its small icon, its only one.
    SetActiveWindow(&top);
    EXPECT_EQ(display.ShownIconSize(), (Size{16, 16}));
    ASSERT_NE(top.GetIcon(IconKind::Small), nullptr);
    EXPECT_EQ(top.GetIcon(IconKind::Big), nullptr);
    // An invalid bitmap clears the icon instead of setting one.
    top.SetIcon(IconKind::Small, Bitmap());
    EXPECT_EQ(top.GetIcon(IconKind::Small), nullptr) << "an invalid bitmap removes the icon";
}

TEST_F(WindowTest, TheCursorShapeIsKeptAndTheOldOneReturned) {
    EXPECT_EQ(CurrentCursorShape(), CursorShape::Arrow);
    // SetCursorShape returns the shape it replaced.
    EXPECT_EQ(SetCursorShape(CursorShape::Wait), CursorShape::Arrow);
    EXPECT_EQ(CurrentCursorShape(), CursorShape::Wait);
    EXPECT_EQ(SetCursorShape(CursorShape::Arrow), CursorShape::Wait);
}

TEST_F(WindowTest, DestroyingAParentDestroysItsChildrenAndTheirHandles) {
    WindowHandle childHandle = child.Handle();
    child.PostMessage(WM_USER + 5);
    child.SetTimer(1, 10);
    // Destroying top destroys child: the object reports not created, its old handle resolves to
    // nothing, posting to it fails and sending to it returns 0.
    top.DestroyWindow();
    EXPECT_FALSE(child.IsCreated());
    EXPECT_EQ(Window::FromHandle(childHandle), nullptr);
    EXPECT_FALSE(PostMessage(childHandle, WM_USER));
    EXPECT_EQ(SendMessage(childHandle, WM_USER), 0);
    child.seen.clear();
    // Advancing past the 10 ms timer and draining shows that neither the posted WM_USER + 5 nor
    // the timer reaches the destroyed window.
    clock.Advance(100);
    Drain();
    EXPECT_TRUE(child.seen.empty()) << "queued messages and timers of a destroyed window go nowhere";
    // Creating the same object again gives it a fresh handle.
    ASSERT_TRUE(child.Create(nullptr, {0, 0, 5, 5}, WS_POPUP));
    EXPECT_NE(child.Handle(), childHandle) << "handles are not reused";
}

}  // namespace
}  // namespace wc::ui
