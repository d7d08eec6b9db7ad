// Tap-and-hold recognition on the clock service.
#include "platform/ui/gesture.h"

#include <cstdlib>

#include "platform/clock.h"
#include "platform/ui/message_loop.h"
#include "platform/ui/system.h"
#include "platform/ui/window.h"
#include "platform/ui/window_system.h"

namespace wc::ui {

// The press is turned into screen coordinates because each queued message's pt is compared against
// it in that space.
int RecognizeGesture(Window& window, Point clientPoint, std::uint32_t flags) {
    Point start = window.ClientToScreen(clientPoint);
    std::uint32_t hold = kHoldMilliseconds * ((flags & SHRG_LONGDELAY) ? 2 : 1);
    std::uint32_t deadline = GetClock().TickCount() + hold;
    // A move farther than the double-click width along either axis from the press ends the gesture
    // with 0.
    int slop = GetSystemMetrics(SM_CXDOUBLECLK);
    std::shared_ptr<ThreadQueue> queue = CurrentQueue();
    for (;;) {
        Message m;
        // Every queued mouse move is removed as it is checked, so those moves never reach the
        // window's handlers.
        while (PeekMessage(m, WindowHandle::None, WM_MOUSEMOVE, WM_MOUSEMOVE, PM_REMOVE)) {
            if (std::abs(m.pt.x - start.x) > slop || std::abs(m.pt.y - start.y) > slop) return 0;
        }
        // The release stays queued for the window's own handler.
        if (PeekMessage(m, WindowHandle::None, WM_LBUTTONUP, WM_LBUTTONUP, PM_NOREMOVE) ||
            PeekMessage(m, WindowHandle::None, WM_NCLBUTTONUP, WM_NCLBUTTONUP, PM_NOREMOVE)) {
            return 0;
        }
        // The deadline is checked only after the queue is drained, so a move or release queued
        // before it wins over the hold.
        if (TickReached(GetClock().TickCount(), deadline)) break;
        // Sleeps until the deadline or a new message, then loops to check the queue again.
        queue->Wait(deadline, true);
    }
    // Without a parent no notification is sent, but the hold still answers GN_CONTEXTMENU.
    if ((flags & SHRG_NOTIFYPARENT) && window.Parent()) {
        NotifyHeader header{window.Handle(), static_cast<std::uintptr_t>(window.GetDlgCtrlID()), GN_CONTEXTMENU};
        window.Parent()->SendMessage(WM_NOTIFY, static_cast<WParam>(window.GetDlgCtrlID()),
                                     reinterpret_cast<LParam>(&header));
    }
    return GN_CONTEXTMENU;
}

}  // namespace wc::ui
