// The page on top of the stack. The user-interface thread changes it as pages
// open and close; other threads (the named-event watch, drivers) read only
// its window handle, which stays valid to post to even after the page went.
#pragma once

#include "platform/ui/types.h"

namespace wc {

class ApplicationState;
class CMyFormDlg;

// Makes the form the current form of the application state (null: none) and
// the receiver of the private messages when no redirector exists.
void SetCurrentForm(ApplicationState& app, CMyFormDlg* form);
// The current form's window, from any thread.
ui::WindowHandle CurrentFormWindow();

}  // namespace wc
