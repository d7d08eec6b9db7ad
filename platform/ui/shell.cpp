// The shell stand-in's state.
#include "platform/ui/shell.h"

#include <algorithm>
#include <mutex>

#include "platform/ui/message_loop.h"
#include "platform/ui/messages.h"
#include "platform/ui/system.h"

namespace wc::ui {

namespace {
// One process-wide state. Every Shell member takes this mutex, so calls from any thread see a
// consistent state.
std::mutex lock;
ShellState state;
}  // namespace

ShellState Shell::State() {
    std::lock_guard<std::mutex> guard(lock);
    // Returns a copy, so later calls do not change the caller's snapshot.
    return state;
}

void Shell::SetTitle(const Text& title) {
    std::lock_guard<std::mutex> guard(lock);
    state.title = title;
}

void Shell::ShowDoneButton(bool shown) {
    std::lock_guard<std::mutex> guard(lock);
    state.doneButton = shown;
}

bool Shell::FullScreen(WindowHandle window, std::uint32_t flags) {
    std::lock_guard<std::mutex> guard(lock);
    // The window is recorded whatever the flags are. When both show and hide of a pair are passed,
    // hide wins because it is applied second.
    state.fullScreenWindow = window;
    if (flags & SHFS_SHOWTASKBAR) state.taskBarShown = true;
    if (flags & SHFS_HIDETASKBAR) state.taskBarShown = false;
    if (flags & SHFS_SHOWSIPBUTTON) state.inputPanelButtonShown = true;
    if (flags & SHFS_HIDESIPBUTTON) state.inputPanelButtonShown = false;
    if (flags & SHFS_SHOWSTARTICON) state.startIconShown = true;
    if (flags & SHFS_HIDESTARTICON) state.startIconShown = false;
    return true;
}

void Shell::ShowInputPanel(bool shown) {
    std::lock_guard<std::mutex> guard(lock);
    state.inputPanelShown = shown;
}

bool Shell::AddTrayIcon(const TrayIcon& icon) {
    std::lock_guard<std::mutex> guard(lock);
    // An icon is keyed by window and id; adding the same pair again fails and keeps the first.
    for (const TrayIcon& t : state.trayIcons)
        if (t.window == icon.window && t.id == icon.id) return false;
    state.trayIcons.push_back(icon);
    return true;
}

bool Shell::RemoveTrayIcon(WindowHandle window, int id) {
    std::lock_guard<std::mutex> guard(lock);
    auto it = std::find_if(state.trayIcons.begin(), state.trayIcons.end(),
                           [&](const TrayIcon& t) { return t.window == window && t.id == id; });
    if (it == state.trayIcons.end()) return false;
    state.trayIcons.erase(it);
    return true;
}

bool Shell::TapTrayIcon(WindowHandle window, int id) {
    // The callback is read under the lock and posted after the lock is released. A callback of 0
    // counts as no icon.
    MessageId callback = 0;
    {
        std::lock_guard<std::mutex> guard(lock);
        for (const TrayIcon& t : state.trayIcons)
            if (t.window == window && t.id == id) callback = t.callbackMessage;
    }
    if (!callback) return false;
    // Posts a press and then a release, with the id as wParam and the mouse message as lParam, as
    // a tap on the icon.
    PostMessage(window, callback, static_cast<WParam>(id), WM_LBUTTONDOWN);
    PostMessage(window, callback, static_cast<WParam>(id), WM_LBUTTONUP);
    return true;
}

int Shell::TaskBarHeight() { return ScaleToDpi(26); }
int Shell::MenuBarHeight() { return ScaleToDpi(26); }

void Shell::Reset() {
    std::lock_guard<std::mutex> guard(lock);
    // Restores every field to its default, the tray icons included.
    state = ShellState{};
}

}  // namespace wc::ui
