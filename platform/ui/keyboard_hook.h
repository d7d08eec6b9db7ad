// Low-level keyboard hooks: procedures that see each key press and release
// before the window layer routes it (to a hot key or the focus window), as
// the device's system-wide hooks do. A hook is called on the thread that
// routes the key: the thread whose message call (a loop, a wait, a look at
// the queue) takes the key input from its queue. It receives HC_ACTION,
// WM_KEYDOWN or WM_KEYUP and a pointer to a KeyboardHookRecord in lParam,
// and hands the key on with CallNextHookEx; a nonzero result swallows the
// key, which then reaches no window. The newest hook is called first.
//
// RunKeyboardHooks feeds one key to the chain directly (the routing does the
// same), so a driver's hook can be exercised without a screen.
#pragma once

#include <cstdint>
#include <span>

#include "platform/ui/types.h"

namespace wc::ui {

constexpr int WH_KEYBOARD_LL = 20;
constexpr int HC_ACTION = 0;
// The flag of a release in KeyboardHookRecord::flags.
constexpr std::uint32_t LLKHF_UP = 0x80;

// What a low-level hook is told of a key (the platform's KBDLLHOOKSTRUCT).
struct KeyboardHookRecord {
    std::uint32_t vkCode = 0;
    std::uint32_t scanCode = 0;
    std::uint32_t flags = 0;
    std::uint32_t time = 0;
    std::uintptr_t extraInfo = 0;
};

enum class HookHandle : std::uintptr_t { None = 0 };
using HookProcedure = LResult (*)(int code, WParam wParam, LParam lParam);

// Installs a hook of type WH_KEYBOARD_LL (the only type there is here);
// `module` and `threadId` are accepted as the platform takes them and not
// used. None for another type or no procedure.
HookHandle SetWindowsHookEx(int hookType, HookProcedure procedure, const void* module, std::uint32_t threadId);
// The same hook, called only for the keys listed: a driver that watches its
// trigger keys never sees any other keystroke.
HookHandle SetKeyboardHookForKeys(HookProcedure procedure, std::span<const int> virtualKeys);
// Removes the hook; false when it is not installed.
bool UnhookWindowsHookEx(HookHandle hook);
// Calls the hook installed before `hook` (the next in the chain) and gives
// its result; 0 at the end of the chain.
LResult CallNextHookEx(HookHandle hook, int code, WParam wParam, LParam lParam);

// Feeds one key event to the hooks on the calling thread; true when a hook
// swallowed it.
bool RunKeyboardHooks(int virtualKey, bool keyUp, std::uint32_t time = 0);

}  // namespace wc::ui
