// Tap-and-hold recognition, as the device's shell offers it to a window that
// received a stylus press: it watches the stylus until it is lifted, moves
// away or has been held long enough. A hold answers GN_CONTEXTMENU; the
// release that follows still arrives, so callers that fired on the hold
// swallow it. Time is the clock service's, so tests hold with a FakeClock.
#pragma once

#include <cstdint>

#include "platform/ui/types.h"

namespace wc::ui {

class Window;

constexpr std::uint32_t SHRG_RETURNCMD = 0x1;
constexpr std::uint32_t SHRG_NOTIFYPARENT = 0x2;
constexpr std::uint32_t SHRG_LONGDELAY = 0x8;
constexpr int GN_CONTEXTMENU = 1000;
// How long the stylus must stay down (doubled with SHRG_LONGDELAY).
constexpr std::uint32_t kHoldMilliseconds = 500;

// Called while handling the press at `clientPoint` of `window`. Returns
// GN_CONTEXTMENU for a hold, 0 otherwise. With SHRG_NOTIFYPARENT the parent
// also receives WM_NOTIFY with code GN_CONTEXTMENU.
int RecognizeGesture(Window& window, Point clientPoint, std::uint32_t flags = SHRG_RETURNCMD);

}  // namespace wc::ui
