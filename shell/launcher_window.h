// What the project loop and project opening ask of the launcher's window:
// showing and hiding it, its navigation-bar text, and ending its modal run.
// The launcher dialog implements it; tests record the calls.
#pragma once

#include "platform/text.h"

namespace wc {

class LauncherWindow {
public:
    virtual ~LauncherWindow() = default;
    virtual void ShowLauncher(bool visible) = 0;
    virtual void BringLauncherToFront() = 0;
    virtual void SetNavigationText(const Text& text) = 0;
    // Handles the window messages waiting for the launcher, then all others.
    virtual void DispatchPendingMessages() = 0;
    // Ends the launcher's modal run; the client ends when the run returns.
    virtual void EndLauncher(int result) = 0;
};

}  // namespace wc
