// The chain of low-level keyboard hooks (keyboard_hook.h). The chain is
// guarded by a lock that a running hook keeps, so a hook may remove itself
// or call the next one, and another thread's install waits until the key
// has passed the chain.
#include "platform/ui/keyboard_hook.h"

#include <algorithm>
#include <bitset>
#include <mutex>
#include <vector>

#include "platform/ui/messages.h"

namespace wc::ui {

namespace {

struct InstalledHook {
    HookHandle handle;
    HookProcedure procedure;
    std::bitset<256> keys;   // the keys it is called for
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

// The first procedure from `index` on that watches the key, or 0 past the
// chain's end.
LResult CallAt(std::size_t index, int code, WParam wParam, LParam lParam) {
    std::lock_guard<std::recursive_mutex> lock(ChainLock());
    const std::uint32_t key = reinterpret_cast<const KeyboardHookRecord*>(lParam)->vkCode & 0xFF;
    for (; index < Chain().size(); ++index) {
        if (Chain()[index].keys.test(key)) return Chain()[index].procedure(code, wParam, lParam);
    }
    return 0;
}

HookHandle Install(HookProcedure procedure, const std::bitset<256>& keys) {
    std::lock_guard<std::recursive_mutex> lock(ChainLock());
    HookHandle handle = static_cast<HookHandle>(++lastHandle);
    Chain().insert(Chain().begin(), {handle, procedure, keys});
    return handle;
}

}  // namespace

HookHandle SetWindowsHookEx(int hookType, HookProcedure procedure, const void*, std::uint32_t) {
    if (hookType != WH_KEYBOARD_LL || !procedure) return HookHandle::None;
    return Install(procedure, std::bitset<256>().set());
}

HookHandle SetKeyboardHookForKeys(HookProcedure procedure, std::span<const int> virtualKeys) {
    if (!procedure) return HookHandle::None;
    std::bitset<256> keys;
    for (int key : virtualKeys) keys.set(static_cast<std::size_t>(key & 0xFF));
    return Install(procedure, keys);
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
