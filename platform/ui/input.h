// Input: what the stylus and the keys do, as the backends, the script driver
// and tests hand it in. Input is queued on the input thread (the thread that
// installed the display) and routed to a window when its loop takes it: the
// stylus to the window holding the capture or the one under the point, keys
// first to the low-level keyboard hooks (keyboard_hook.h), then to their
// hot key's window as WM_HOTKEY or to the focus window (or the active
// window), characters to the focus window.
#pragma once

#include <cstdint>
#include <optional>

#include "platform/text.h"
#include "platform/ui/types.h"

namespace wc::ui {

enum class InputKind { StylusDown, StylusUp, StylusMove, Wheel, KeyDown, KeyUp, Char };

struct InputEvent {
    InputKind kind = InputKind::StylusMove;
    Point pt;            // screen position (stylus and wheel)
    int key = 0;         // virtual key (KeyDown, KeyUp)
    char16_t unit = 0;   // Char
    int wheelDelta = 0;  // Wheel: multiples of WHEEL_DELTA, away from the user positive
};

// Queues input, taken when the clock reaches `atTick` (now when not given).
void InjectInput(const InputEvent& event, std::optional<std::uint32_t> atTick = std::nullopt);
// A press and release at a point; a press held for `holdMilliseconds`.
void InjectTap(Point screen);
void InjectHold(Point screen, std::uint32_t holdMilliseconds);
// The screen position of the stylus input routed last (down, move or up).
Point LastStylusPosition();
// A key pressed and released; printable keys give WM_CHAR on translation.
void InjectKeyPress(int virtualKey);
// Typed text: each character as WM_CHAR, with key presses for letters,
// digits and space as a keyboard gives them.
void InjectText(const Text& text);
// A key event made by the program itself (the platform's keybd_event).
void SynthesizeKeyEvent(int virtualKey, bool keyUp);

// Hot keys: the key (with these MOD_ modifiers) goes to the window as
// WM_HOTKEY(id, MAKELPARAM(modifiers, key)) instead of as key messages. With
// MOD_KEYUP the release comes as well, its modifier word holding MOD_KEYUP.
bool RegisterHotKey(WindowHandle window, int id, std::uint32_t modifiers, int virtualKey);
bool UnregisterHotKey(WindowHandle window, int id);

// The character a key gives when typed (0 when none), for translation.
char16_t CharacterOfKey(int virtualKey, bool shift);

}  // namespace wc::ui
