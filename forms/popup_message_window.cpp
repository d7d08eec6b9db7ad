// The popup message window and its thread.
#include "forms/popup_message_window.h"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <mutex>

#include "forms/control_font.h"
#include "foundation/colour_texts.h"
#include "platform/log.h"
#include "platform/sync_event.h"
#include "platform/ui/bitmap.h"
#include "platform/ui/message_box_window.h"
#include "platform/ui/canvas.h"
#include "platform/ui/desktop.h"
#include "platform/ui/message_loop.h"
#include "platform/ui/shell.h"
#include "platform/ui/system.h"
#include "platform/ui/window.h"
#include "shell/application_state.h"

namespace wc {

namespace {

// Messages to the window's thread.
constexpr ui::MessageId kPopupRefresh = 0x8000 + 0x110;
// Sets the window's ended flag, so its loop stops after this message and the thread destroys the
// window.
constexpr ui::MessageId kPopupEnd = 0x8000 + 0x111;
// Longest waits for the window's thread to start and to end.
constexpr std::uint32_t kStartWaitMs = 2000;
// Both bounds are walked in 10 ms steps by WaitServingSends, so each wait takes at most 200 steps.
constexpr std::uint32_t kEndWaitMs = 2000;
constexpr std::uint32_t kServeStepMs = 10;

// Waits for the window's thread while serving what that thread sends to this
// one (creating and destroying its window notifies the active page), so
// that neither thread holds the other up until the bound.
bool WaitServingSends(SyncEvent& event, std::uint32_t milliseconds) {
    // Each step waits 10 ms for the event, then peeks without removing anything, which lets
    // messages sent by the other thread be handled meanwhile. A set that comes after the last step
    // is still caught by the final check.
    for (std::uint32_t waited = 0; waited < milliseconds; waited += kServeStepMs) {
        if (event.Wait(kServeStepMs)) return true;
        ui::Message message;
        ui::PeekMessage(message, ui::WindowHandle::None, 0, 0, ui::PM_NOREMOVE);
    }
    return event.IsSet();
}

// A text column with no room for a character shows nothing: laid out there
// the text would take one line per character.
bool HasRoom(const ui::Rect& column) { return column.Width() > 0; }

// Texts are stored as ShownMessageText gives them, so LayOut measures what Paint draws.
PopupMessageWindow::Block Shown(const PopupMessageWindow::Block& block) {
    PopupMessageWindow::Block shown = block;
    shown.text = ui::ShownMessageText(shown.text);
    return shown;
}

// Any code but 1 and 2, 0 included, aligns right.
unsigned AlignFlags(int code) {
    switch (code) {
        case 1: return ui::DT_LEFT;
        case 2: return ui::DT_CENTER;
        default: return ui::DT_RIGHT;
    }
}

}  // namespace

// Shared by the owner and the window's thread through shared_ptr. The mutex guards texts, fonts,
// requests and layout; running and handle are atomics read without it; started and ended carry the
// thread's start and end to Setup and Close.
struct PopupMessageWindow::State {
    mutable std::mutex mutex;
    std::condition_variable laidOutChanged;
    Block block1;
    Block block2;
    ui::FontRef font1;
    ui::FontRef font2;
    Text backColor;
    // -1 means automatic; LayOut resolves position and size from the texts and the screen.
    int requestedX = -1;
    int requestedY = -1;
    int requestedWidth = -1;
    int requestedHeight = -1;
    bool showTaskBar = true;
    bool showMenuBar = true;
    Layout layout;

    std::atomic<bool> running{false};
    std::atomic<ui::WindowHandle> handle{ui::WindowHandle::None};
    SyncEvent started;
    SyncEvent ended;

    void LayOut(ui::Window& window);
    void Paint(ui::Window& window, ui::Canvas& canvas);
};

class PopupMessageWindow::Window final : public ui::Window {
public:
    // A null background brush leaves all filling to Paint.
    explicit Window(State& state) : state_(state) { SetBackgroundBrush(ui::Brush::Null()); }
    bool ended = false;

protected:
    ui::LResult WindowProc(ui::MessageId message, ui::WParam wParam, ui::LParam lParam) override {
        // Refresh clears laidOut under the lock, so the paint forced at once by UpdateWindow lays
        // out the new texts and moves the window before drawing.
        if (message == kPopupRefresh) {
            {
                std::lock_guard<std::mutex> lock(state_.mutex);
                state_.layout.laidOut = false;
            }
            Invalidate(false);
            UpdateWindow();
            return 0;
        }
        if (message == kPopupEnd) {
            ended = true;
            return 0;
        }
        return ui::Window::WindowProc(message, wParam, lParam);
    }
    void OnPaint(ui::Canvas& canvas) override { state_.Paint(*this, canvas); }

private:
    State& state_;
};

PopupMessageWindow::PopupMessageWindow() : state_(std::make_shared<State>()) {}

PopupMessageWindow::~PopupMessageWindow() { Close(); }

bool PopupMessageWindow::IsRunning() const { return state_->running.load(); }

bool PopupMessageWindow::Setup(const ui::Rect& area, int x, int y, int width, int height, const Text& backColor,
                               const Block& block1, const Block& block2, bool showTaskBar, bool showMenuBar,
                               const CMyFormDlg* form) {
    State& st = *state_;
    // Two empty texts clear the stored blocks, so a paint still pending draws nothing, and close a
    // running window.
    if (block1.text.IsEmpty() && block2.text.IsEmpty()) {
        {
            std::lock_guard<std::mutex> lock(st.mutex);
            st.block1.text.Empty();
            st.block2.text.Empty();
        }
        if (st.running) Close();
        return false;
    }
    {
        std::lock_guard<std::mutex> lock(st.mutex);
        st.showTaskBar = showTaskBar;
        st.showMenuBar = showMenuBar;
        st.layout.laidOut = false;
        st.block1 = Shown(block1);
        st.block2 = Shown(block2);
        // Figures past any screen stand for the largest, so the window's
        // corners and the text columns stay inside an int.
        constexpr int kMostFigure = 1 << 16;
        st.requestedX = x;
        st.requestedY = y;
        st.requestedWidth = std::min(width, kMostFigure);
        st.requestedHeight = std::min(height, kMostFigure);
        st.backColor = backColor;
        // A negative width takes the area's width less 15, a negative height the area's height
        // less 10. Example: area 240 wide, width -1 gives 225, so texts wrap within x 5 to 210
        // before LayOut shrinks the window to fit them.
        int w = width < 0 ? area.right - area.left - 15 : st.requestedWidth;
        int h = height < 0 ? area.bottom - area.top - 10 : st.requestedHeight;
        // Negative x or y start at 0 here; LayOut then centres them.
        st.layout.window = ui::Rect::FromSize(std::clamp(x, 0, kMostFigure), std::clamp(y, 0, kMostFigure), w, h);
        // A font is made only for a block that has text.
        st.font1 = block1.text.IsEmpty() ? nullptr : CreateControlFont(form, block1.fontFace, block1.fontSize, block1.fontStyle);
        st.font2 = block2.text.IsEmpty() ? nullptr : CreateControlFont(form, block2.fontFace, block2.fontSize, block2.fontStyle);
    }
    // An open window only gets a refresh; its own thread lays out again on its next paint.
    if (st.running) {
        ui::PostMessage(st.handle.load(), kPopupRefresh);
        return true;
    }
    // A thread that ended by itself is joined before a new one starts, and both events are reset
    // so the waits see only the new thread.
    if (thread_.joinable()) thread_.join();
    st.started.Reset();
    st.ended.Reset();
    thread_ = std::thread(ThreadMain, state_);
    // Setup reports true even when the start was not seen in time.
    if (!WaitServingSends(st.started, kStartWaitMs)) {
        LogLine("forms", Text(u"The popup message window did not start in time."));
    }
    return true;
}

// The thread holds its own shared_ptr, so the state lives on after Close detaches it and replaces
// the owner's state.
void PopupMessageWindow::ThreadMain(std::shared_ptr<State> state) {
    State& st = *state;
    Window window(st);
    bool showTaskBar;
    bool showMenuBar;
    {
        std::lock_guard<std::mutex> lock(st.mutex);
        showTaskBar = st.showTaskBar;
        showMenuBar = st.showMenuBar;
    }
    // Created 1x1; the first paint lays out and moves it into place. On failure both events are
    // set so the waits in Setup and Close end at once.
    if (!window.CreateTopLevel({0, 0, 1, 1}, ui::WS_POPUP | ui::WS_BORDER | ui::WS_VISIBLE, u"", nullptr,
                               ui::WS_EX_TOPMOST)) {
        st.started.Set();
        st.ended.Set();
        return;
    }
    // The bar choices are read once, at creation; later setups change only texts and layout.
    if (!showTaskBar) ui::Shell::FullScreen(window.Handle(), ui::SHFS_HIDESTARTICON | ui::SHFS_HIDETASKBAR);
    if (!showMenuBar) ui::Shell::FullScreen(window.Handle(), ui::SHFS_HIDESIPBUTTON);
    // The handle is stored before started is set, so a Setup that saw the start posts refreshes to
    // this window.
    st.handle.store(window.Handle());
    st.running = true;
    st.started.Set();
    window.Invalidate(false);
    window.UpdateWindow();
    // The loop ends on kPopupEnd, when the window is destroyed, or when GetMessage returns false.
    while (!window.ended && window.IsCreated()) {
        ui::Message message;
        if (!ui::GetMessage(message)) break;
        ui::ProcessMessage(message, &window);
    }
    // running and handle are cleared before the window goes and before ended is set, so no later
    // Setup posts to a dead window.
    st.running = false;
    st.handle.store(ui::WindowHandle::None);
    window.DestroyWindow();
    st.ended.Set();
}

void PopupMessageWindow::Close() {
    // No joinable thread means none was started, or an earlier Close joined or detached it.
    if (!thread_.joinable()) return;
    state_->running = false;
    // running is cleared first so IsRunning turns false at once.
    ui::PostMessage(state_->handle.load(), kPopupEnd);
    if (WaitServingSends(state_->ended, kEndWaitMs)) {
        thread_.join();
        return;
    }
    // The window's thread did not answer; it is left to end on its own with
    // the state it shares, rather than holding up the page.
    LogLine("forms", Text(u"The popup message window did not close in time."));
    // A new state lets the next Setup start a thread with fresh events and fields, apart from the
    // detached one.
    thread_.detach();
    state_ = std::make_shared<State>();
}

PopupMessageWindow::Layout PopupMessageWindow::CurrentLayout() const {
    std::lock_guard<std::mutex> lock(state_->mutex);
    return state_->layout;
}

bool PopupMessageWindow::WaitLaidOut(std::uint32_t milliseconds) {
    State& st = *state_;
    std::unique_lock<std::mutex> lock(st.mutex);
    // False when the bound passes before LayOut sets laidOut and notifies.
    return st.laidOutChanged.wait_for(lock, std::chrono::milliseconds(milliseconds), [&st] { return st.layout.laidOut; });
}

// Measures the texts, sizes and places the window (on its own thread).
void PopupMessageWindow::State::LayOut(ui::Window& window) {
    // The lock covers measuring and is released before MoveWindow, so messages the move causes
    // find the mutex free.
    std::unique_lock<std::mutex> lock(mutex);
    // The 1x1 bitmap only gives a canvas for measuring with DT_CALCRECT.
    ui::Bitmap scratch(1, 1);
    ui::Canvas canvas(scratch);
    bool has1 = !block1.text.IsEmpty();
    bool has2 = !block2.text.IsEmpty();
    ui::Rect& win = layout.window;
    int w = win.Width();
    // a ends as the widest measured text and b as the height: first block height plus 10, plus the
    // second's. Example: blocks 40 and 20 high give b 70 and, when automatic, a window 80 high.
    int a = 0;
    int b = 10;
    ui::Rect r1;
    ui::Rect r2;
    if (has1) {
        if (font1) canvas.SelectFont(font1);
        r1 = {5, 5, w - 15, 5};
        // With a second block, a line holding "." is measured after the first, leaving a line's
        // gap above the second, which starts at r1.bottom.
        Text measured = has2 ? block1.text + u"\r\n." : block1.text;
        if (HasRoom(r1)) canvas.DrawText(measured, r1, ui::DT_WORDBREAK | ui::DT_CALCRECT | AlignFlags(block1.alignCode));
        else r1.right = r1.left;
        a = r1.Width();
        b = r1.Height() + 10;
        // A requested width replaces the measured column: 15 less than requested.
        if (requestedWidth >= 0) r1.right = r1.left + requestedWidth - 15;
    }
    if (has2) {
        if (font2) canvas.SelectFont(font2);
        int t = has1 ? r1.bottom : 5;
        r2 = {5, t, w - 15, t};
        if (HasRoom(r2)) canvas.DrawText(block2.text, r2, ui::DT_WORDBREAK | ui::DT_CALCRECT | AlignFlags(block2.alignCode));
        else r2.right = r2.left;
        a = std::max(a, r2.Width());
        if (requestedWidth >= 0) r2.right = r2.left + requestedWidth - 15;
        b += r2.Height();
    }
    // Both columns take the wider right edge, so the two blocks share one width.
    if (has1 && has2) {
        if (r1.right < r2.right) r1.right = r2.right;
        else r2.right = r1.right;
    }
    if (requestedHeight < 0) win.bottom = win.top + b + 10;
    if (requestedWidth < 0) win.right = win.left + a + 15;
    ui::Size screen = ui::ScreenSize();
    // Automatic x centres on the screen; automatic y centres within the screen less the menu bar;
    // neither goes below 0. Example: screen 240 wide, window 200 gives x 20.
    if (requestedX < 0) win = win.Offset(std::max(0, (screen.cx - win.Width()) / 2) - win.left, 0);
    if (requestedY < 0) {
        int y = std::max(0, (screen.cy - ui::Shell::MenuBarHeight() - win.Height()) / 2);
        win = win.Offset(0, y - win.top);
    }
    layout.rect1 = r1;
    layout.rect2 = r2;
    layout.laidOut = true;
    ui::Rect target = win;
    lock.unlock();
    window.MoveWindow(target, true);
    laidOutChanged.notify_all();
}

void PopupMessageWindow::State::Paint(ui::Window& window, ui::Canvas& canvas) {
    bool isLaidOut;
    {
        std::lock_guard<std::mutex> lock(mutex);
        // Nothing is painted while both texts are empty.
        if (block1.text.IsEmpty() && block2.text.IsEmpty()) return;
        isLaidOut = layout.laidOut;
    }
    // The lock is not held here because LayOut takes the same non-recursive mutex.
    if (!isLaidOut) LayOut(window);
    std::lock_guard<std::mutex> lock(mutex);
    ui::Rect client = window.GetClientRect();
    // An empty back colour uses the system window colour.
    canvas.FillSolidRect(client, backColor.IsEmpty() ? ui::GetSysColor(ui::COLOR_WINDOW) : ParseColorText(backColor));
    canvas.SetBkMode(ui::TRANSPARENT);
    if (!block1.text.IsEmpty()) {
        if (font1) canvas.SelectFont(font1);
        canvas.SetTextColor(block1.color);
        ui::Rect r = layout.rect1;
        if (HasRoom(r)) canvas.DrawText(block1.text, r, ui::DT_WORDBREAK | AlignFlags(block1.alignCode));
    }
    if (!block2.text.IsEmpty()) {
        if (font2) canvas.SelectFont(font2);
        canvas.SetTextColor(block2.color);
        ui::Rect r = layout.rect2;
        if (HasRoom(r)) canvas.DrawText(block2.text, r, ui::DT_WORDBREAK | AlignFlags(block2.alignCode));
    }
}

// Does nothing when the state has no popup window.
void ClosePopupMessageWindow(ApplicationState& app) {
    if (app.PopupWindow) app.PopupWindow->Close();
}

}  // namespace wc
