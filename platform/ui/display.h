// The display backend: where the screen's pixels are shown and where input
// comes from. The window layer draws into one screen bitmap whatever the
// backend; a backend only shows it (Present) and feeds input (InjectInput).
// Forms and controls never ask which backend runs.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "platform/ui/bitmap.h"
#include "platform/ui/cursor.h"
#include "platform/ui/types.h"

namespace wc::ui {

class Display {
public:
    virtual ~Display() = default;
    virtual std::string Name() const = 0;
    // Shows the changed part of the screen.
    virtual void Present(const Bitmap& screen, const Rect& dirty) = 0;
    // The screen changed size (rotation).
    virtual void ScreenResized(Size size) { (void)size; }
    // A backend with its own event source waits here instead of on the
    // message queue: up to `milliseconds` (Clock::kForever: no bound), handing
    // in input it receives, returning early on Wake.
    virtual bool HasOwnWait() const { return false; }
    virtual void WaitForEvents(std::uint32_t milliseconds) { (void)milliseconds; }
    // From any thread: makes WaitForEvents return.
    virtual void Wake() {}
    // Writes what the display shows as PNG.
    virtual bool SaveScreenshot(const Bitmap& screen, const std::string& path, std::string* error) {
        return screen.SavePng(path, error);
    }
    // The mouse cursor over the screen (ui/cursor.h keeps which one it is).
    virtual void ShowCursor(CursorShape shape) { (void)shape; }
    // The icon of the active top-level window, for the backend's own window
    // (the title bar or task switcher of the desktop).
    virtual void ShowWindowIcon(const Bitmap& icon) { (void)icon; }
};

// The in-memory display: nothing is shown; screenshots are the screen bitmap.
class HeadlessDisplay final : public Display {
public:
    std::string Name() const override { return "headless"; }
    void Present(const Bitmap& screen, const Rect& dirty) override {
        (void)screen;
        (void)dirty;
    }
    void ShowWindowIcon(const Bitmap& icon) override { shownIconSize_ = icon.GetSize(); }
    // The size of the icon last shown (0 x 0 before any), for tests.
    Size ShownIconSize() const { return shownIconSize_; }

private:
    Size shownIconSize_;
};

// An SDL2 window showing the screen: the mouse is the stylus, the keyboard
// gives keys and text, the wheel scrolls, F2 rotates the screen and closing
// the window ends the program. Null with the reason in *error when SDL cannot
// open a window (no display). zoom > 1 draws each device pixel as a square of
// zoom x zoom window pixels; the mouse still reports device pixels.
std::unique_ptr<Display> CreateSdlDisplay(Size screen, std::string* error, int zoom = 1);
// Whether a windowing display seems reachable ($DISPLAY or $WAYLAND_DISPLAY).
bool DesktopDisplayAvailable();

}  // namespace wc::ui
