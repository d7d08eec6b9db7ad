// The current form and its window handle.
#include "forms/current_form.h"

#include <atomic>

#include "forms/form_dialog.h"
#include "shell/application_state.h"

namespace wc {

namespace {

std::atomic<ui::WindowHandle> currentWindow{ui::WindowHandle::None};

}  // namespace

void SetCurrentForm(ApplicationState& app, CMyFormDlg* form) {
    app.CurrentForm = form;
    // A form whose window is not created yet counts as no window, so readers never get a handle
    // that does not exist.
    ui::WindowHandle window = form && form->IsCreated() ? form->Handle() : ui::WindowHandle::None;
    currentWindow.store(window);
    // While a redirector exists, the message window is left to it.
    if (!app.MessageRedirector) app.MessageWindow = window;
}

ui::WindowHandle CurrentFormWindow() { return currentWindow.load(); }

}  // namespace wc
