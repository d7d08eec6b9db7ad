// Input and display changes made by the program itself.
#include "platform/ui/input_simulation.h"

#include <mutex>

#include "platform/clock.h"
#include "platform/ui/desktop.h"
#include "platform/ui/input.h"
#include "platform/ui/window_system.h"

namespace wc::ui {

namespace {

std::mutex observerMutex;
std::function<void(const SynthesizedInput&)> observer;
std::mutex orientationMutex;
int orientation = DMDO_DEFAULT;

// The observer is copied under the mutex and called outside it, so the observer may itself call
// SetSynthesizedInputObserver without deadlock.
void Tell(const SynthesizedInput& event) {
    std::function<void(const SynthesizedInput&)> current;
    {
        std::lock_guard<std::mutex> lock(observerMutex);
        current = observer;
    }
    if (current) current(event);
}

// Only the 90 and 270 degree turns swap the screen's sides; going between 0 and 180, or between 90
// and 270, does not.
bool Sideways(int value) { return value == DMDO_90 || value == DMDO_270; }

// Absolute input coordinates back to a screen pixel on one axis.
int ToPixel(int absolute, int screenSide) {
    if (screenSide <= 1) return 0;
    // Scales 0 to 65535 onto 0 to side minus 1 in 64-bit arithmetic: 32768 on a 240-pixel side
    // gives 32768 * 239 / 65535 = 119, and 65535 gives 239. A side of 0 or 1 gives 0.
    return static_cast<int>(static_cast<long long>(absolute) * (screenSide - 1) / kAbsoluteInputRange);
}

}  // namespace

void SendKeyEvent(int virtualKey, bool keyUp) {
    SynthesizedInput event;
    event.kind = keyUp ? SynthesizedInput::Kind::KeyUp : SynthesizedInput::Kind::KeyDown;
    event.key = virtualKey;
    // The observer sees the event before it is queued.
    Tell(event);
    SynthesizeKeyEvent(virtualKey, keyUp);
}

void PostKeyboardCharacters(const Text& characters) {
    SynthesizedInput event;
    event.kind = SynthesizedInput::Kind::Characters;
    event.characters = characters;
    Tell(event);
    // Only WM_CHAR input is queued, one per unit, with no key events, so the key state does not
    // change.
    for (int i = 0; i < characters.GetLength(); ++i) InjectInput({InputKind::Char, {}, 0, characters[i]});
}

void SendMouseEvent(std::uint32_t flags, int x, int y, std::uint32_t delayMs) {
    SynthesizedInput event;
    event.kind = SynthesizedInput::Kind::Mouse;
    event.flags = flags;
    event.x = x;
    event.y = y;
    event.delay = delayMs;
    // The observer gets the coordinates as passed, before conversion to pixels.
    Tell(event);
    Point pt{x, y};
    if (flags & MOUSEEVENTF_ABSOLUTE) {
        Size screen = ScreenSize();
        pt = {ToPixel(x, screen.cx), ToPixel(y, screen.cy)};
    }
    // Move, down and up are queued in that order, all for the same tick; the right-button flags
    // queue nothing.
    std::uint32_t at = GetClock().TickCount() + delayMs;
    if (flags & MOUSEEVENTF_MOVE) InjectInput({InputKind::StylusMove, pt}, at);
    if (flags & MOUSEEVENTF_LEFTDOWN) InjectInput({InputKind::StylusDown, pt}, at);
    if (flags & MOUSEEVENTF_LEFTUP) InjectInput({InputKind::StylusUp, pt}, at);
}

void SetSynthesizedInputObserver(std::function<void(const SynthesizedInput&)> newObserver) {
    std::lock_guard<std::mutex> lock(observerMutex);
    observer = std::move(newObserver);
}

int ChangeDisplayOrientation(int requested) {
    if (requested != DMDO_DEFAULT && requested != DMDO_90 && requested != DMDO_180 && requested != DMDO_270) {
        return DISP_CHANGE_BADPARAM;
    }
    bool turn = false;
    {
        std::lock_guard<std::mutex> lock(orientationMutex);
        // The sideways test and the store happen under one lock; RotateScreen runs after the lock
        // is released, so CurrentDisplayOrientation already reports the new value.
        turn = Sideways(orientation) != Sideways(requested);
        orientation = requested;
    }
    if (turn) RotateScreen();
    return DISP_CHANGE_SUCCESSFUL;
}

int CurrentDisplayOrientation() {
    std::lock_guard<std::mutex> lock(orientationMutex);
    return orientation;
}

void ResetDisplayOrientation() {
    std::lock_guard<std::mutex> lock(orientationMutex);
    // Only the stored value changes: a sideways screen stays rotated.
    orientation = DMDO_DEFAULT;
}

std::vector<WindowHandle> TopLevelWindows() {
    std::lock_guard<std::recursive_mutex> lock(WindowSystem::TreeLock());
    std::vector<WindowHandle> out;
    std::vector<Window*> children = WindowSystem::Desktop().Children();
    // The result runs in the reverse of Desktop().Children() order.
    for (auto it = children.rbegin(); it != children.rend(); ++it) out.push_back((*it)->Handle());
    return out;
}

WindowHandle FindTopLevelWindow(const Text& title) {
    // The tree lock is not held here, so each handle is resolved again, and any that FromHandle
    // does not resolve are skipped.
    for (WindowHandle handle : TopLevelWindows()) {
        Window* window = Window::FromHandle(handle);
        if (window && window->GetWindowText() == title) return handle;
    }
    return WindowHandle::None;
}

}  // namespace wc::ui
