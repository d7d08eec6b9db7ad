// The window calls the program offers by name to the libraries it loads: the
// speech libraries look up PostMessageW and MessageBoxW in the running
// program, as they would in the device's system library. Only these two
// names are exported (host_exports.list).
#include <cstdint>

#include "platform/message_box.h"
#include "platform/text.h"
#include "platform/ui/message_loop.h"
#include "platform/ui/ui_thread.h"

extern "C" int PostMessageW(std::uintptr_t window, std::uint32_t message, std::uintptr_t wParam,
                            std::intptr_t lParam) {
    return wc::ui::PostMessage(static_cast<wc::ui::WindowHandle>(window), message, wParam, lParam) ? 1 : 0;
}

extern "C" int MessageBoxW(std::uintptr_t, const char16_t* text, const char16_t* caption, std::uint32_t type) {
    wc::Text body(text);
    wc::Text title(caption);
    if (wc::ui::IsUiThread()) return wc::ShowMessageBox(body, title, type);
    // A library's own thread neither runs a box's loop nor waits for the UI
    // thread, which may itself be waiting for that thread to end: the UI
    // thread shows the box, and the caller goes on with the default answer.
    wc::ui::PostToUiThread([body, title, type] { wc::ShowMessageBox(body, title, type); });
    return wc::DefaultMessageBoxAnswer(type);
}
