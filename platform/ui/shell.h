// The shell stand-in: what the device's shell keeps for the running program
// (the title in the navigation bar, the Done button, full-screen state of the
// task bar, start icon and input-panel button, the input panel itself and the
// tray icons). It is state only: nothing draws a task bar here, and the
// heights it reports are those of the device's bars.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/text.h"
#include "platform/ui/types.h"

namespace wc::ui {

// Full-screen flags (the shell's full-screen call).
constexpr std::uint32_t SHFS_SHOWTASKBAR = 0x0001;
constexpr std::uint32_t SHFS_HIDETASKBAR = 0x0002;
constexpr std::uint32_t SHFS_SHOWSIPBUTTON = 0x0004;
constexpr std::uint32_t SHFS_HIDESIPBUTTON = 0x0008;
constexpr std::uint32_t SHFS_SHOWSTARTICON = 0x0010;
constexpr std::uint32_t SHFS_HIDESTARTICON = 0x0020;

struct TrayIcon {
    WindowHandle window = WindowHandle::None;
    int id = 0;
    MessageId callbackMessage = 0;
    Text tip;
};

struct ShellState {
    Text title;
    bool doneButton = true;
    WindowHandle fullScreenWindow = WindowHandle::None;
    bool taskBarShown = true;
    bool startIconShown = true;
    bool inputPanelButtonShown = true;
    bool inputPanelShown = false;
    std::vector<TrayIcon> trayIcons;
};

class Shell {
public:
    static ShellState State();
    static void SetTitle(const Text& title);
    static void ShowDoneButton(bool shown);
    // Applies SHFS_ flags for a window; shows and hides are applied in that order.
    static bool FullScreen(WindowHandle window, std::uint32_t flags);
    static void ShowInputPanel(bool shown);
    static bool AddTrayIcon(const TrayIcon& icon);
    static bool RemoveTrayIcon(WindowHandle window, int id);
    // A tap on a tray icon: its callback message goes to its window with the
    // icon id and the stylus message (down, then up) as the device sends them.
    static bool TapTrayIcon(WindowHandle window, int id);
    // Heights of the device's task bar and menu (input-panel) bar.
    static int TaskBarHeight();
    static int MenuBarHeight();
    // Back to the start state (tests).
    static void Reset();
};

}  // namespace wc::ui
