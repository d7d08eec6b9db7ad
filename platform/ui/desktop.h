// The desktop: the screen bitmap every window paints into, the display that
// shows it and the root of the window tree. Without an installed display a
// headless 240x320 screen is made on first use.
#pragma once

#include <memory>
#include <string>

#include "platform/ui/bitmap.h"
#include "platform/ui/display.h"
#include "platform/ui/types.h"

namespace wc::ui {

// Installs the display and a screen of that size; the calling thread becomes
// the input thread. Windows that exist are kept and repainted.
void InstallDisplay(std::unique_ptr<Display> display, Size screen);
Display& CurrentDisplay();
Size ScreenSize();
// The screen's pixels. Lock ScreenPixelsLock while reading them from a thread
// other than the one that paints.
const Bitmap& ScreenPixels();
class ScreenPixelsLock {
public:
    ScreenPixelsLock();
    ~ScreenPixelsLock();
    ScreenPixelsLock(const ScreenPixelsLock&) = delete;
    ScreenPixelsLock& operator=(const ScreenPixelsLock&) = delete;
};
// Swaps the screen's width and height, tells every top-level window
// (WM_SETTINGCHANGE) and repaints everything.
void RotateScreen();
// Writes what the display shows as PNG.
bool SaveScreenshot(const std::string& path, std::string* error = nullptr);
// Shows what was painted since the last call (loops do it before they wait).
void PresentScreen();

}  // namespace wc::ui
