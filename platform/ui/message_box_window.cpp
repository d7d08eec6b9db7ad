// The message-box window: layout, its buttons and scripted answers.
#include "platform/ui/message_box_window.h"

#include <algorithm>
#include <cstdio>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

#include "platform/ui/desktop.h"
#include "platform/ui/dialog.h"
#include "platform/ui/message_loop.h"
#include "platform/ui/system.h"

namespace wc::ui {

namespace {

// answerLock guards pendingAnswer and openBoxHandle. A box opening on one thread and a scripted
// answer given on another both take it, so each sees the other's change: either the answer is left
// for the box, or the box is already registered to receive it.
std::mutex answerLock;
// An answer given while no box was registered. The next box to finish OnInitDialog ends itself
// with it and clears it, so each pending answer is used once; a second answer before any box opens
// replaces the first.
std::optional<int> pendingAnswer;
// The box that most recently finished OnInitDialog without a pending answer, or None.
// AnswerMessageBox posts to it and MessageBoxOpen reports it.
WindowHandle openBoxHandle = WindowHandle::None;

// A push button of the box: tapping it, or Space while it has the focus,
// sends BN_CLICKED with its answer as id.
class BoxButton final : public Window {
public:
    // Set by OnInitDialog before Create. A default button draws a second frame one pixel inside
    // the first and receives the initial focus.
    bool isDefault = false;

protected:
    void OnPaint(Canvas& c) override {
        Rect r = GetClientRect();
        c.FillSolidRect(r, GetSysColor(pressed_ ? COLOR_BTNSHADOW : COLOR_BTNFACE));
        c.FrameRect(r, Brush::Solid(GetSysColor(COLOR_WINDOWFRAME)));
        if (isDefault) c.FrameRect(r.Inflate(-1, -1), Brush::Solid(GetSysColor(COLOR_WINDOWFRAME)));
        if (HasFocus()) c.DrawFocusRect(r.Inflate(-3, -3));
        c.SetBkMode(TRANSPARENT);
        c.SetTextColor(GetSysColor(COLOR_BTNTEXT));
        c.DrawText(GetWindowText(), r, DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
    }
    // Capture makes the button-up come here even when the pointer is released outside the button.
    // pressed_ switches the face to the shadow colour until then.
    void OnLButtonDown(WParam, Point) override {
        pressed_ = true;
        SetCapture(this);
        SetFocus();
        Invalidate();
    }
    // A click counts only when the press started on this button and the release lands inside it,
    // so dragging off the button before letting go cancels it.
    void OnLButtonUp(WParam, Point p) override {
        bool wasPressed = pressed_;
        pressed_ = false;
        if (GetCaptureWindow() == this) ReleaseCapture();
        Invalidate();
        if (wasPressed && GetClientRect().Contains(p)) Click();
    }
    // Space acts on release rather than on press, so holding it down does not repeat the click.
    void OnKeyUp(int key, LParam) override {
        if (key == VK_SPACE) Click();
    }
    void OnSetFocus(WindowHandle) override { Invalidate(); }
    void OnKillFocus(WindowHandle) override { Invalidate(); }

private:
    // The low word of wParam is the control id, which is the button's answer. The nonzero handle
    // in lParam is what tells the box's OnCommand that the command came from a button and not from
    // Enter or Escape.
    void Click() {
        if (Window* parent = Parent())
            parent->SendMessage(WM_COMMAND, MakeWParam(GetDlgCtrlID(), BN_CLICKED), HandleToLParam(Handle()));
    }
    bool pressed_ = false;
};

class MessageBoxWindow final : public Dialog {
public:
    // Layout runs in the constructor, so the dialog's rectangle is fixed before RunModal. It reads
    // text_ and type_, which are declared, and so initialised, before the size fields it
    // overwrites.
    MessageBoxWindow(const Text& text, const Text& caption, unsigned type)
        : text_(ShownMessageText(text)), type_(type) {
        SetDialogTitle(caption);
        SetDialogStyle(WS_POPUP | WS_CAPTION);
        SetDialogRect(Layout());
    }

    void Answer(int answer) { EndDialog(answer); }

protected:
    // Buttons form one centred row along the bottom. For example, with three buttons at width 60
    // and gap 6 the row is 3*60 + 2*6 = 192 wide, so in a 300-wide client area it starts at x =
    // 54.
    bool OnInitDialog() override {
        std::span<const int> answers = MessageBoxButtons(type_);
        int defaultAnswer = DefaultMessageBoxAnswer(type_);
        Rect client = GetClientRect();
        int count = static_cast<int>(answers.size());
        int rowWidth = count * buttonWidth_ + (count - 1) * gap_;
        int x = (client.Width() - rowWidth) / 2;
        int y = client.Height() - pad_ - buttonHeight_;
        BoxButton* focus = nullptr;
        for (int i = 0; i < count; ++i) {
            buttons_.push_back(std::make_unique<BoxButton>());
            BoxButton& b = *buttons_.back();
            b.isDefault = answers[static_cast<std::size_t>(i)] == defaultAnswer;
            b.Create(this, Rect::FromSize(x, y, buttonWidth_, buttonHeight_), WS_CHILD | WS_VISIBLE | WS_TABSTOP,
                     answers[static_cast<std::size_t>(i)], MessageBoxButtonLabel(answers[static_cast<std::size_t>(i)]));
            if (b.isDefault) focus = &b;
            x += buttonWidth_ + gap_;
        }
        // A button is focused only when one of the set's answers equals the default answer.
        if (focus) focus->SetFocus();
        std::lock_guard<std::mutex> lock(answerLock);
        // A scripted answer that arrived before this box opened ends it at once, and the box is
        // never registered as open.
        if (pendingAnswer) {
            EndDialog(*pendingAnswer);
            pendingAnswer.reset();
        } else {
            openBoxHandle = Handle();
        }
        return false;
    }

    // The handle is cleared only when it still names this box, so a box that has already replaced
    // this one keeps its registration.
    void OnDestroy() override {
        std::lock_guard<std::mutex> lock(answerLock);
        if (openBoxHandle == Handle()) openBoxHandle = WindowHandle::None;
    }

    // A nonzero lParam comes from a BoxButton or from AnswerMessageBox, which posts -1; either way
    // the id itself is the answer. A zero lParam means Enter (IDOK) or Escape (IDCANCEL).
    bool OnCommand(WParam wParam, LParam lParam) override {
        int id = LowWord(wParam);
        if (HighWord(wParam) != BN_CLICKED) return false;
        if (lParam != 0) {  // a button
            EndDialog(id);
            return true;
        }
        if (id == IDOK) {  // Enter
            Window* focus = GetFocusWindow();
            for (auto& b : buttons_) {
                if (b.get() == focus) {
                    EndDialog(b->GetDlgCtrlID());
                    return true;
                }
            }
            EndDialog(DefaultMessageBoxAnswer(type_));
            return true;
        }
        // When the set has no Escape answer (0), the box stays open, but the command is still
        // reported as handled.
        if (id == IDCANCEL) {  // Escape
            int answer = EscapeMessageBoxAnswer(type_);
            if (answer) EndDialog(answer);
            return true;
        }
        return false;
    }

    void OnPaint(Canvas& c) override {
        Rect client = GetClientRect();
        int textLeft = pad_;
        // Error draws a red x, warning an amber !, question a blue ?, and any other icon bits a
        // blue i.
        unsigned icon = type_ & kMbIconMask;
        if (icon) {
            int size = iconSize_;
            Rect circle = Rect::FromSize(pad_, pad_, size, size);
            ColorRef color = icon == kMbIconError ? Rgb(200, 0, 0) : icon == kMbIconWarning ? Rgb(220, 160, 0) : Rgb(0, 70, 160);
            c.SelectPen(Pen::Null());
            c.SelectBrush(Brush::Solid(color));
            c.Ellipse(circle);
            c.SetBkMode(TRANSPARENT);
            c.SetTextColor(Rgb(255, 255, 255));
            const char16_t* glyph = icon == kMbIconError ? u"x" : icon == kMbIconQuestion ? u"?" : icon == kMbIconWarning ? u"!" : u"i";
            c.DrawText(glyph, circle, DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
            textLeft += size + pad_;
        }
        c.SetBkMode(TRANSPARENT);
        c.SetTextColor(GetSysColor(COLOR_WINDOWTEXT));
        // The text fills the space to the right of the icon and above the button row, with padding
        // on every side.
        Rect textRect{textLeft, pad_, client.right - pad_, client.bottom - 2 * pad_ - buttonHeight_};
        c.DrawText(text_, textRect, DT_WORDBREAK | DT_NOPREFIX);
    }

private:
    // The box's screen rectangle: as wide as the screen allows, as high as
    // its text needs, centred.
    Rect Layout() {
        Size screen = ScreenSize();
        pad_ = ScaleToDpi(8);
        gap_ = ScaleToDpi(6);
        buttonWidth_ = ScaleToDpi(60);
        buttonHeight_ = ScaleToDpi(22);
        iconSize_ = (type_ & kMbIconMask) ? ScaleToDpi(24) : 0;
        // The box is the screen's width less a margin on each side, but never narrower than one
        // button with its padding.
        int width = std::max(screen.cx - 2 * ScaleToDpi(8), buttonWidth_ + 2 * pad_);
        int border = GetSystemMetrics(SM_CXBORDER);
        int textWidth = width - 2 * border - 2 * pad_ - (iconSize_ ? iconSize_ + pad_ : 0);
        // The text is measured with DT_CALCRECT on a 1x1 scratch canvas, wrapped at the width it
        // will have when drawn. std::max keeps that width at 1 or more.
        Bitmap scratch(1, 1);
        Canvas measure(scratch);
        Rect textRect{0, 0, std::max(1, textWidth), 0};
        measure.DrawText(text_, textRect, DT_WORDBREAK | DT_NOPREFIX | DT_CALCRECT);
        int textHeight = std::max(textRect.Height(), iconSize_);
        // The three pads sit above the text, between the text and the buttons, and below the
        // buttons. The result is capped at the screen's height, so a very long text is cut off
        // rather than pushing the box off the screen.
        int height = GetSystemMetrics(SM_CYCAPTION) + 2 * border + 3 * pad_ + textHeight + buttonHeight_;
        height = std::min(height, screen.cy);
        return Rect::FromSize((screen.cx - width) / 2, (screen.cy - height) / 2, width, height);
    }

    Text text_;
    unsigned type_;
    std::vector<std::unique_ptr<BoxButton>> buttons_;
    int pad_ = 8;
    int gap_ = 6;
    int buttonWidth_ = 60;
    int buttonHeight_ = 22;
    int iconSize_ = 0;
};

}  // namespace

// A negative result from RunModal is replaced by the set's default answer.
int RunMessageBoxWindow(const Text& text, const Text& caption, unsigned type) {
    MessageBoxWindow box(text, caption, type);
    int answer = box.RunModal(GetActiveWindow());
    return answer < 0 ? DefaultMessageBoxAnswer(type) : answer;
}

// With echo, line breaks become spaces so each box gives exactly one stderr line. That line is
// flushed before the box runs modally, so a script reading stderr sees it while the box is
// waiting.
void InstallMessageBoxWindows(bool echo) {
    if (!echo) {
        SetMessageBoxHandler(RunMessageBoxWindow);
        return;
    }
    SetMessageBoxHandler([](const Text& text, const Text& caption, unsigned type) {
        Text shown = text;
        shown.Replace(u"\r\n", u" ");
        shown.Replace(u"\n", u" ");
        std::fprintf(stderr, "wclient: message box \"%s\": %s\n", caption.ToUtf8().c_str(), shown.ToUtf8().c_str());
        std::fflush(stderr);
        return RunMessageBoxWindow(text, caption, type);
    });
}

// The handle is read under the lock, but the post is made after the lock is released. When no box
// is open, the answer is stored for the next one.
void AnswerMessageBox(int answer) {
    WindowHandle box;
    {
        std::lock_guard<std::mutex> lock(answerLock);
        box = openBoxHandle;
        if (box == WindowHandle::None) {
            pendingAnswer = answer;
            return;
        }
    }
    // The box may belong to another thread: ask its own thread to end it.
    PostMessage(box, WM_COMMAND, MakeWParam(answer, BN_CLICKED), static_cast<LParam>(-1));
}

// True from a box's OnInitDialog, when it had no pending answer, until its OnDestroy.
bool MessageBoxOpen() {
    std::lock_guard<std::mutex> lock(answerLock);
    return openBoxHandle != WindowHandle::None;
}

}  // namespace wc::ui
