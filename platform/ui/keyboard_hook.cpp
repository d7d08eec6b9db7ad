// The chain of low-level keyboard hooks (keyboard_hook.h). The chain is
// guarded by a lock that a running hook keeps, so a hook may remove itself
// or call the next one, and another thread's install waits until the key
// has passed the chain.
#include "platform/ui/keyboard_hook.h"

#include <algorithm>
#include <mutex>
#include <vector>

#include "platform/ui/messages.h"

namespace wc::ui {

namespace {

struct InstalledHook {
    HookHandle handle;
    HookProcedure procedure;
};

std::recursive_mutex& ChainLock() {
    static std::recursive_mutex lock;
    return lock;
}
// Newest first.
std::vector<InstalledHook>& Chain() {
    static std::vector<InstalledHook> chain;
    return chain;
}
std::uintptr_t lastHandle = 0;   // guarded by the chain lock

// The procedure at `index` of the chain, or 0 past its end.
LResult CallAt(std::size_t index, int code, WParam wParam, LParam lParam) {
    std::lock_guard<std::recursive_mutex> lock(ChainLock());
    if (index >= Chain().size()) return 0;
    return Chain()[index].procedure(code, wParam, lParam);
}

}  // namespace

HookHandle SetWindowsHookEx(int hookType, HookProcedure procedure, const void*, std::uint32_t) {
    if (hookType != WH_KEYBOARD_LL || !procedure) return HookHandle::None;
    std::lock_guard<std::recursive_mutex> lock(ChainLock());
    HookHandle handle = static_cast<HookHandle>(++lastHandle);
    Chain().insert(Chain().begin(), {handle, procedure});
    return handle;
}

bool UnhookWindowsHookEx(HookHandle hook) {
    std::lock_guard<std::recursive_mutex> lock(ChainLock());
    auto found = std::find_if(Chain().begin(), Chain().end(), [&](const InstalledHook& h) { return h.handle == hook; });
    if (found == Chain().end()) return false;
    Chain().erase(found);
    return true;
}

LResult CallNextHookEx(HookHandle hook, int code, WParam wParam, LParam lParam) {
    std::lock_guard<std::recursive_mutex> lock(ChainLock());
    auto found = std::find_if(Chain().begin(), Chain().end(), [&](const InstalledHook& h) { return h.handle == hook; });
    // A hook no longer installed hands the key to the whole chain's end.
    if (found == Chain().end()) return 0;
    return CallAt(static_cast<std::size_t>(found - Chain().begin()) + 1, code, wParam, lParam);
}

bool RunKeyboardHooks(int virtualKey, bool keyUp, std::uint32_t time) {
    KeyboardHookRecord record;
    record.vkCode = static_cast<std::uint32_t>(virtualKey & 0xFF);
    record.flags = keyUp ? LLKHF_UP : 0;
    record.time = time;
    return CallAt(0, HC_ACTION, keyUp ? WM_KEYUP : WM_KEYDOWN, reinterpret_cast<LParam>(&record)) != 0;
}

}  // namespace wc::ui
