// Dialogs and modal loops. RunModal creates the dialog window over its owner,
// disables the owner, initialises the dialog (OnInitDialog) and runs a
// message loop of its own until EndDialog; it returns the code given to
// EndDialog. Modal runs nest: a dialog may run another one modally from any
// handler, and EndDialog on a dialog whose loop is not the innermost takes
// effect when its loop regains control. WM_QUIT ends every loop with -1 and
// stays posted for the loops below.
//
// The dialog's own keyboard handling (the framework's dialog pre-translation)
// moves the focus with Tab and Shift+Tab among tab-stop children and turns
// Enter and Escape into the commands IDOK and IDCANCEL.
#pragma once

#include "platform/ui/window.h"

namespace wc::ui {

class Dialog : public Window {
public:
    Dialog();

    // Where RunModal places the dialog (screen coordinates; default the whole
    // screen) and with which styles.
    void SetDialogRect(const Rect& rect) { dialogRect_ = rect; }
    void SetDialogStyle(std::uint32_t style, std::uint32_t exStyle = 0) {
        dialogStyle_ = style;
        dialogExStyle_ = exStyle;
    }
    void SetDialogTitle(const Text& title) { title_ = title; }

    // Runs the dialog modally; -1 when it could not be created or WM_QUIT ended it.
    // From any thread but the user-interface thread the run is handed to that
    // thread (the caller waits), so the dialog is made and served there.
    int RunModal(Window* owner = nullptr);
    void EndDialog(int result);
    bool IsRunningModal() const { return running_; }
    // True from EndDialog until the next RunModal: the run is ending.
    bool EndAsked() const { return ended_; }

protected:
    // True lets the dialog give the focus to its first tab stop.
    virtual bool OnInitDialog() { return true; }
    virtual void OnOK() { EndDialog(IDOK); }
    virtual void OnCancel() { EndDialog(IDCANCEL); }

    LResult WindowProc(MessageId message, WParam wParam, LParam lParam) override;
    bool PreTranslateMessage(Message& message) override;
    bool OnCommand(WParam wParam, LParam lParam) override;
    void OnActivate(int state, WindowHandle other) override;
    void OnClose() override;

    // Moves the focus to the next (or previous) tab stop.
    void NextTabStop(bool forward);

private:
    Rect dialogRect_;
    std::uint32_t dialogStyle_ = WS_POPUP;
    std::uint32_t dialogExStyle_ = 0;
    Text title_;
    bool running_ = false;
    bool ended_ = false;
    int result_ = 0;
    WindowHandle lastFocus_ = WindowHandle::None;
};

}  // namespace wc::ui
