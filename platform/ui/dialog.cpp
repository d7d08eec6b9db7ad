// Dialogs: the modal run, ending it, and the dialog's keyboard handling.
#include "platform/ui/dialog.h"

#include "platform/ui/desktop.h"
#include "platform/ui/input.h"
#include "platform/ui/message_loop.h"
#include "platform/ui/system.h"
#include "platform/ui/ui_thread.h"

namespace wc::ui {

// The background defaults to the system window colour.
Dialog::Dialog() { SetBackgroundBrush(Brush::Solid(GetSysColor(COLOR_WINDOW))); }

int Dialog::RunModal(Window* owner) {
    // Every window opens on the user-interface thread: asked from another
    // thread (an action set running on its own), the whole run is handed
    // there and waited for, so no modal loop runs where nobody serves it.
    if (!IsUiThread()) {
        // Set by the lambda on the user-interface thread. If handing the run over fails, -1 is
        // returned.
        int result = -1;
        if (!RunOnUiThread([&] { result = RunModal(owner); })) return -1;
        return result;
    }
    // A dialog already inside its own modal loop cannot be run again; re-entry returns -1.
    if (running_) return -1;
    Window* ownerTop = owner ? owner->TopLevel() : GetActiveWindow();
    // Without this, a dialog that is itself the active window would disable itself as its own
    // owner.
    if (ownerTop == this) ownerTop = nullptr;
    bool createdHere = false;
    if (!IsCreated()) {
        Rect r = dialogRect_;
        if (r.IsEmpty()) r = {0, 0, ScreenSize().cx, ScreenSize().cy};
        // WS_VISIBLE and WS_CHILD are stripped and WS_POPUP forced, so the window appears only
        // after WM_INITDIALOG, at ShowWindow.
        if (!CreateTopLevel(r, (dialogStyle_ & ~(WS_VISIBLE | WS_CHILD)) | WS_POPUP, title_, ownerTop, dialogExStyle_))
            return -1;
        // Only a window made by this run is destroyed at its end; a dialog created beforehand
        // survives.
        createdHere = true;
    }
    ended_ = false;
    result_ = 0;
    running_ = true;
    // The owner is disabled only if it was enabled, so an owner that was already disabled is not
    // re-enabled afterwards.
    bool ownerDisabled = ownerTop && ownerTop->IsCreated() && ownerTop->IsWindowEnabled();
    if (ownerDisabled) ownerTop->EnableWindow(false);

    // WindowProc turns this into OnInitDialog. A non-zero result asks for the first tab stop. The
    // handler may already end or destroy the dialog, in which case showing and the loop are
    // skipped.
    bool focusFirst = SendMessage(WM_INITDIALOG, 0, 0) != 0;
    if (!ended_ && IsCreated()) {
        // A dialog that set the focus itself keeps it when it is shown and
        // activated.
        Window* chosen = focusFirst ? nullptr : GetFocusWindow();
        // When OnInitDialog placed the focus itself, that child is remembered so OnActivate
        // restores it when the dialog shows.
        if (chosen && IsChild(chosen)) lastFocus_ = chosen->Handle();
        ShowWindow(SW_SHOW);
        if (focusFirst) {
            Window* focus = GetFocusWindow();
            // The first tab stop gets the focus only if no child of the dialog already has it.
            if (!focus || !IsChild(focus)) NextTabStop(true);
        }
    }
    // The loop ends on EndDialog or when the window is destroyed; in the latter case the result is
    // 0 unless EndDialog set one.
    while (!ended_ && IsCreated()) {
        Message msg;
        // On WM_QUIT, the quit code is posted again so every enclosing loop also ends, and this
        // run returns -1.
        if (!GetMessage(msg)) {
            PostQuitMessage(static_cast<int>(msg.wParam));
            result_ = -1;
            break;
        }
        ProcessMessage(msg, this);
    }
    running_ = false;
    // The owner comes back before the dialog goes, so it takes the activation.
    if (ownerDisabled && ownerTop->IsCreated()) ownerTop->EnableWindow(true);
    if (IsCreated()) ShowWindow(SW_HIDE);
    if (ownerTop && ownerTop->IsCreated() && ownerTop->IsWindowVisible()) SetActiveWindow(ownerTop);
    // Runs after hiding and reactivating the owner, so the owner is never left without activation.
    if (createdHere && IsCreated()) DestroyWindow();
    return result_;
}

// Only sets flags; the loop checks ended_ after its next message. WM_NULL gives a GetMessage that
// is waiting something to return.
void Dialog::EndDialog(int result) {
    result_ = result;
    ended_ = true;
    PostMessage(WM_NULL);  // wakes the loop when it waits
}

LResult Dialog::WindowProc(MessageId message, WParam wParam, LParam lParam) {
    if (message == WM_INITDIALOG) return OnInitDialog() ? 1 : 0;
    return Window::WindowProc(message, wParam, lParam);
}

// Handles only BN_CLICKED for IDOK and IDCANCEL; anything else returns false and is left to other
// handlers.
bool Dialog::OnCommand(WParam wParam, LParam lParam) {
    (void)lParam;
    int id = LowWord(wParam);
    int code = HighWord(wParam);
    if (code != BN_CLICKED) return false;
    if (id == IDOK) {
        OnOK();
        return true;
    }
    if (id == IDCANCEL) {
        OnCancel();
        return true;
    }
    return false;
}

// Closing is sent as the IDCANCEL command, so it takes the same path as Escape and the Cancel
// button.
void Dialog::OnClose() { SendMessage(WM_COMMAND, MakeWParam(IDCANCEL, BN_CLICKED), 0); }

void Dialog::OnActivate(int state, WindowHandle other) {
    (void)other;
    // On deactivation, the focused child is remembered. On activation it gets the focus back if it
    // is still a visible, enabled child; otherwise default handling applies.
    if (state == WA_INACTIVE) {
        Window* focus = GetFocusWindow();
        if (focus && IsChild(focus)) lastFocus_ = focus->Handle();
        return;
    }
    Window* remembered = FromHandle(lastFocus_);
    if (remembered && IsChild(remembered) && remembered->IsWindowVisible() && remembered->IsWindowEnabled()) {
        remembered->SetFocus();
        return;
    }
    Default();
}

// The stops are the visible, enabled WS_TABSTOP children in creation order. If there are none, the
// dialog itself takes the focus.
void Dialog::NextTabStop(bool forward) {
    std::vector<Window*> stops;
    for (Window* c : ChildrenInCreationOrder()) {
        if ((c->GetStyle() & WS_TABSTOP) && c->IsWindowVisible() && c->IsWindowEnabled()) stops.push_back(c);
    }
    if (stops.empty()) {
        SetFocus();
        return;
    }
    Window* focus = GetFocusWindow();
    while (focus && focus->Parent() != this) focus = focus->Parent();
    auto it = std::find(stops.begin(), stops.end(), focus);
    std::size_t index;
    // With no current stop, forward goes to the first and backward to the last. Moves wrap: with 3
    // stops, forward from index 2 gives 0, and backward from 0 gives (0+3-1)%3 = 2.
    if (it == stops.end()) index = forward ? 0 : stops.size() - 1;
    else if (forward) index = (static_cast<std::size_t>(it - stops.begin()) + 1) % stops.size();
    else index = (static_cast<std::size_t>(it - stops.begin()) + stops.size() - 1) % stops.size();
    stops[index]->SetFocus();
}

// Handles only key messages aimed at the dialog or its descendants. WM_CHAR is mapped to key codes
// so the character that follows a handled key-down is swallowed too; only WM_KEYDOWN acts.
bool Dialog::PreTranslateMessage(Message& message) {
    if (message.message != WM_KEYDOWN && message.message != WM_KEYUP && message.message != WM_CHAR) return false;
    Window* target = FromHandle(message.window);
    if (!target || (target != this && !IsChild(target))) return false;
    int key = static_cast<int>(message.wParam);
    if (message.message == WM_CHAR) {
        key = key == u'\t' ? VK_TAB : key == u'\r' ? VK_RETURN : key == 0x1B ? VK_ESCAPE : 0;
    }
    if (key != VK_TAB && key != VK_RETURN && key != VK_ESCAPE) return false;
    // Controls that report DLGC_WANTALLKEYS keep Tab, Enter and Escape. DLGC_WANTTAB keeps only
    // Tab. The dialog itself asks no code.
    LResult code = target == this ? 0 : target->SendMessage(WM_GETDLGCODE, message.wParam, 0);
    if (code & DLGC_WANTALLKEYS) return false;
    if (key == VK_TAB && (code & DLGC_WANTTAB)) return false;
    if (message.message == WM_KEYDOWN) {
        if (key == VK_TAB) NextTabStop(!IsKeyDown(VK_SHIFT));
        else SendMessage(WM_COMMAND, MakeWParam(key == VK_RETURN ? IDOK : IDCANCEL, BN_CLICKED), 0);
    }
    return true;
}

}  // namespace wc::ui
