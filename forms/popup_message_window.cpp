// The popup message window and its thread.
#include "forms/popup_message_window.h"

#include <algorithm>

#include "forms/control_font.h"
#include "foundation/colour_texts.h"
#include "platform/log.h"
#include "platform/ui/bitmap.h"
#include "platform/ui/canvas.h"
#include "platform/ui/desktop.h"
#include "platform/ui/message_loop.h"
#include "platform/ui/shell.h"
#include "platform/ui/window.h"
#include "shell/application_state.h"

namespace wc {

namespace {

// Messages to the window's thread.
constexpr ui::MessageId kPopupRefresh = 0x8000 + 0x110;
constexpr ui::MessageId kPopupEnd = 0x8000 + 0x111;
// Longest waits for the window's thread to start and to end.
constexpr std::uint32_t kStartWaitMs = 2000;
constexpr std::uint32_t kEndWaitMs = 2000;

unsigned AlignFlags(int code) {
    switch (code) {
        case 1: return ui::DT_LEFT;
        case 2: return ui::DT_CENTER;
        default: return ui::DT_RIGHT;
    }
}

}  // namespace

class PopupMessageWindow::Window final : public ui::Window {
public:
    explicit Window(PopupMessageWindow& owner) : owner_(owner) { SetBackgroundBrush(ui::Brush::Null()); }
    bool ended = false;

protected:
    ui::LResult WindowProc(ui::MessageId message, ui::WParam wParam, ui::LParam lParam) override {
        if (message == kPopupRefresh) {
            {
                std::lock_guard<std::mutex> lock(owner_.mutex_);
                owner_.layout_.laidOut = false;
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
    void OnPaint(ui::Canvas& canvas) override { owner_.Paint(*this, canvas); }

private:
    PopupMessageWindow& owner_;
};

PopupMessageWindow::PopupMessageWindow() = default;

PopupMessageWindow::~PopupMessageWindow() { Close(); }

bool PopupMessageWindow::Setup(const ui::Rect& area, int x, int y, int width, int height, const Text& backColor,
                               const Block& block1, const Block& block2, bool showTaskBar, bool showMenuBar,
                               const CMyFormDlg* form) {
    if (block1.text.IsEmpty() && block2.text.IsEmpty()) {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            block1_.text.Empty();
            block2_.text.Empty();
        }
        if (running_) Close();
        return false;
    }
    {
        std::lock_guard<std::mutex> lock(mutex_);
        showTaskBar_ = showTaskBar;
        showMenuBar_ = showMenuBar;
        layout_.laidOut = false;
        block1_ = block1;
        block2_ = block2;
        requestedX_ = x;
        requestedY_ = y;
        requestedWidth_ = width;
        requestedHeight_ = height;
        backColor_ = backColor;
        int w = width < 0 ? area.right - area.left - 15 : width;
        int h = height < 0 ? area.bottom - area.top - 10 : height;
        int left = std::max(x, 0);
        int top = std::max(y, 0);
        layout_.window = ui::Rect::FromSize(left, top, w, h);
        font1_ = block1.text.IsEmpty() ? nullptr : CreateControlFont(form, block1.fontFace, block1.fontSize, block1.fontStyle);
        font2_ = block2.text.IsEmpty() ? nullptr : CreateControlFont(form, block2.fontFace, block2.fontSize, block2.fontStyle);
    }
    if (running_) {
        ui::PostMessage(handle_.load(), kPopupRefresh);
        return true;
    }
    if (thread_.joinable()) thread_.join();
    started_.Reset();
    ended_.Reset();
    thread_ = std::thread([this] { ThreadMain(); });
    if (!started_.Wait(kStartWaitMs)) LogLine("forms", Text(u"The popup message window did not start in time."));
    return true;
}

void PopupMessageWindow::ThreadMain() {
    Window window(*this);
    bool showTaskBar;
    bool showMenuBar;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        showTaskBar = showTaskBar_;
        showMenuBar = showMenuBar_;
    }
    if (!window.CreateTopLevel({0, 0, 1, 1}, ui::WS_POPUP | ui::WS_BORDER | ui::WS_VISIBLE, u"", nullptr,
                               ui::WS_EX_TOPMOST)) {
        started_.Set();
        ended_.Set();
        return;
    }
    if (!showTaskBar) ui::Shell::FullScreen(window.Handle(), ui::SHFS_HIDESTARTICON | ui::SHFS_HIDETASKBAR);
    if (!showMenuBar) ui::Shell::FullScreen(window.Handle(), ui::SHFS_HIDESIPBUTTON);
    handle_.store(window.Handle());
    running_ = true;
    started_.Set();
    window.Invalidate(false);
    window.UpdateWindow();
    while (!window.ended && window.IsCreated()) {
        ui::Message message;
        if (!ui::GetMessage(message)) break;
        ui::ProcessMessage(message, &window);
    }
    running_ = false;
    handle_.store(ui::WindowHandle::None);
    window.DestroyWindow();
    ended_.Set();
}

void PopupMessageWindow::Close() {
    if (!thread_.joinable()) return;
    running_ = false;
    ui::PostMessage(handle_.load(), kPopupEnd);
    if (ended_.Wait(kEndWaitMs)) {
        thread_.join();
        return;
    }
    // The window's thread did not answer; it is left to end on its own
    // rather than holding up the page.
    LogLine("forms", Text(u"The popup message window did not close in time."));
    thread_.detach();
}

PopupMessageWindow::Layout PopupMessageWindow::CurrentLayout() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return layout_;
}

bool PopupMessageWindow::WaitLaidOut(std::uint32_t milliseconds) {
    std::unique_lock<std::mutex> lock(mutex_);
    return laidOutChanged_.wait_for(lock, std::chrono::milliseconds(milliseconds), [this] { return layout_.laidOut; });
}

// Measures the texts, sizes and places the window (on its own thread).
void PopupMessageWindow::LayOut(Window& window) {
    std::unique_lock<std::mutex> lock(mutex_);
    ui::Bitmap scratch(1, 1);
    ui::Canvas canvas(scratch);
    bool has1 = !block1_.text.IsEmpty();
    bool has2 = !block2_.text.IsEmpty();
    ui::Rect& win = layout_.window;
    int w = win.Width();
    int a = 0;
    int b = 10;
    ui::Rect r1;
    ui::Rect r2;
    if (has1) {
        if (font1_) canvas.SelectFont(font1_);
        r1 = {5, 5, w - 15, 5};
        Text measured = has2 ? block1_.text + u"\r\n." : block1_.text;
        canvas.DrawText(measured, r1, ui::DT_WORDBREAK | ui::DT_CALCRECT | AlignFlags(block1_.alignCode));
        a = r1.Width();
        b = r1.Height() + 10;
        if (requestedWidth_ >= 0) r1.right = r1.left + requestedWidth_ - 15;
    }
    if (has2) {
        if (font2_) canvas.SelectFont(font2_);
        int t = has1 ? r1.bottom : 5;
        r2 = {5, t, w - 15, t};
        canvas.DrawText(block2_.text, r2, ui::DT_WORDBREAK | ui::DT_CALCRECT | AlignFlags(block2_.alignCode));
        a = std::max(a, r2.Width());
        if (requestedWidth_ >= 0) r2.right = r2.left + requestedWidth_ - 15;
        b += r2.Height();
    }
    if (has1 && has2) {
        if (r1.right < r2.right) r1.right = r2.right;
        else r2.right = r1.right;
    }
    if (requestedHeight_ < 0) win.bottom = win.top + b + 10;
    if (requestedWidth_ < 0) win.right = win.left + a + 15;
    ui::Size screen = ui::ScreenSize();
    if (requestedX_ < 0) win = win.Offset(std::max(0, (screen.cx - win.Width()) / 2) - win.left, 0);
    if (requestedY_ < 0) {
        int y = std::max(0, (screen.cy - ui::Shell::MenuBarHeight() - win.Height()) / 2);
        win = win.Offset(0, y - win.top);
    }
    layout_.rect1 = r1;
    layout_.rect2 = r2;
    layout_.laidOut = true;
    ui::Rect target = win;
    lock.unlock();
    window.MoveWindow(target, true);
    laidOutChanged_.notify_all();
}

void PopupMessageWindow::Paint(Window& window, ui::Canvas& canvas) {
    bool laidOut;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        if (block1_.text.IsEmpty() && block2_.text.IsEmpty()) return;
        laidOut = layout_.laidOut;
    }
    if (!laidOut) LayOut(window);
    std::lock_guard<std::mutex> lock(mutex_);
    ui::Rect client = window.GetClientRect();
    if (!backColor_.IsEmpty()) canvas.FillSolidRect(client, ParseColorText(backColor_));
    else canvas.FillSolidRect(client, ui::Rgb(255, 255, 255));
    canvas.SetBkMode(ui::TRANSPARENT);
    if (!block1_.text.IsEmpty()) {
        if (font1_) canvas.SelectFont(font1_);
        canvas.SetTextColor(block1_.color);
        ui::Rect r = layout_.rect1;
        canvas.DrawText(block1_.text, r, ui::DT_WORDBREAK | AlignFlags(block1_.alignCode));
    }
    if (!block2_.text.IsEmpty()) {
        if (font2_) canvas.SelectFont(font2_);
        canvas.SetTextColor(block2_.color);
        ui::Rect r = layout_.rect2;
        canvas.DrawText(block2_.text, r, ui::DT_WORDBREAK | AlignFlags(block2_.alignCode));
    }
}

void ClosePopupMessageWindow(ApplicationState& app) {
    if (app.PopupWindow) app.PopupWindow->Close();
}

}  // namespace wc
