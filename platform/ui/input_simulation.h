// What a program does to the device's input and display on its own behalf:
// key strokes and typed characters as if from the keyboard, stylus events at
// absolute input coordinates, the display orientation, and the position of
// the last stylus message taken from the queue. Key and stylus events join
// the input queue like the user's own; the right button has no counterpart
// on a stylus screen and reaches no window.
//
// Every synthesized event is also handed to an observer when one is set, so
// that a caller's sequence can be checked without a window to receive it.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "platform/text.h"
#include "platform/ui/types.h"

namespace wc::ui {

// mouse_event flags.
constexpr std::uint32_t MOUSEEVENTF_MOVE = 0x0001;
constexpr std::uint32_t MOUSEEVENTF_LEFTDOWN = 0x0002;
constexpr std::uint32_t MOUSEEVENTF_LEFTUP = 0x0004;
constexpr std::uint32_t MOUSEEVENTF_RIGHTDOWN = 0x0008;
constexpr std::uint32_t MOUSEEVENTF_RIGHTUP = 0x0010;
constexpr std::uint32_t MOUSEEVENTF_ABSOLUTE = 0x8000;

// The far edge of the absolute input coordinates on either axis.
constexpr int kAbsoluteInputRange = 65535;

struct SynthesizedInput {
    enum class Kind { KeyDown, KeyUp, Characters, Mouse } kind = Kind::KeyDown;
    int key = 0;                // KeyDown, KeyUp: the virtual key
    Text characters;            // Characters
    std::uint32_t flags = 0;    // Mouse: MOUSEEVENTF_ flags
    int x = 0;                  // Mouse: absolute input coordinates
    int y = 0;
    std::uint32_t delay = 0;    // Mouse: milliseconds after the call that it takes effect
};

// A key pressed or released (keybd_event).
void SendKeyEvent(int virtualKey, bool keyUp);
// Characters posted to the window with the focus, one WM_CHAR each.
void PostKeyboardCharacters(const Text& characters);
// A stylus event (mouse_event); with MOUSEEVENTF_ABSOLUTE the coordinates
// run 0 .. 65535 across the screen, otherwise they are screen pixels. The
// event is queued for `delayMs` milliseconds later on the client's clock.
void SendMouseEvent(std::uint32_t flags, int x, int y, std::uint32_t delayMs = 0);

// Observer of every synthesized event (null: none).
void SetSynthesizedInputObserver(std::function<void(const SynthesizedInput&)> observer);

// Display orientations (DMDO_) and the results of a change (DISP_CHANGE_).
constexpr int DMDO_DEFAULT = 0;
constexpr int DMDO_90 = 1;
constexpr int DMDO_180 = 2;
constexpr int DMDO_270 = 4;
constexpr int DISP_CHANGE_SUCCESSFUL = 0;
constexpr int DISP_CHANGE_BADPARAM = -5;

// Turns the display: the screen swaps its width and height whenever the
// turn changes between upright and sideways. Gives a DISP_CHANGE_ result.
int ChangeDisplayOrientation(int orientation);
// The orientation the display was last turned to (DMDO_DEFAULT at start).
int CurrentDisplayOrientation();
// Back to the default orientation without touching the screen (tests).
void ResetDisplayOrientation();

// Top-level windows from the top of the z-order down, and the first whose
// title equals a text exactly (None when none has it).
std::vector<WindowHandle> TopLevelWindows();
WindowHandle FindTopLevelWindow(const Text& title);

}  // namespace wc::ui
