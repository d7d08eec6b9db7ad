// Input injection and routing: stylus to the capture or the window under the
// point (with double clicks and click activation), keys to hot keys or the
// focus, and the key state.
#include "platform/ui/input.h"

#include <array>
#include <atomic>
#include <cstdlib>
#include <vector>

#include "platform/clock.h"
#include "platform/ui/keyboard_hook.h"
#include "platform/ui/messages.h"
#include "platform/ui/system.h"
#include "platform/ui/window_system.h"

namespace wc::ui {

namespace {

// Key state by virtual key, 0 to 255; atomic because IsKeyDown may read it from any thread while
// routing writes it.
std::array<std::atomic<bool>, 256> keyDown{};
std::atomic<bool> stylusDown{false};

struct HotKey {
    WindowHandle window;
    int id;
    std::uint32_t modifiers;
    int key;
};
// Registrations are unique by key with modifiers (MOD_KEYUP aside) and by window with id, so at
// most one entry matches a key event.
std::vector<HotKey> hotKeys;  // guarded by the tree lock

// The last client press that could still become the first half of a double click.
struct LastPress {
    WindowHandle window = WindowHandle::None;
    std::uint32_t time = 0;
    Point pt;
    bool valid = false;
} lastPress;

constexpr std::uint32_t kDoubleClickMilliseconds = 500;

// Modifier state as MOD_ bits, built from the key state, which routing updates before matching hot
// keys.
std::uint32_t CurrentModifiers() {
    std::uint32_t m = 0;
    if (keyDown[VK_SHIFT]) m |= MOD_SHIFT;
    if (keyDown[VK_CONTROL]) m |= MOD_CONTROL;
    if (keyDown[VK_MENU]) m |= MOD_ALT;
    return m;
}

// MK_ bits for stylus messages: MK_LBUTTON stands for the stylus being down.
WParam MouseKeys() {
    WParam k = stylusDown ? MK_LBUTTON : 0;
    if (keyDown[VK_SHIFT]) k |= MK_SHIFT;
    if (keyDown[VK_CONTROL]) k |= MK_CONTROL;
    return k;
}

WindowHandle KeyboardTarget() {
    std::lock_guard<std::recursive_mutex> lock(WindowSystem::TreeLock());
    // The focus window, else the active window; both are read under the tree lock.
    return WindowSystem::focus != WindowHandle::None ? WindowSystem::focus : WindowSystem::active;
}

Point lastStylusPosition;

bool RouteStylus(const InputEvent& in, Message& out) {
    lastStylusPosition = in.pt;
    WindowHandle target = WindowHandle::None;
    bool client = true;
    {
        std::lock_guard<std::recursive_mutex> lock(WindowSystem::TreeLock());
        // While a window holds the capture, every stylus event goes to it, and `client` stays
        // true, so it gets client messages even outside its client area.
        target = WindowSystem::capture;
    }
    Window* window = nullptr;
    if (target != WindowHandle::None) {
        window = WindowSystem::Lookup(target);
    } else {
        LResult hit = HTCLIENT;
        window = WindowSystem::HitTest(in.pt, &hit);
        // Windows of this thread may let the point through to their parent.
        while (window && Window::FromHandle(window->Handle()) == window &&
               window->SendMessage(WM_NCHITTEST, 0, MakeLParam(in.pt.x, in.pt.y)) == HTTRANSPARENT) {
            window = window->Parent();
        }
        if (!window) return false;
        target = window->Handle();
        // A point inside the window but outside its client area makes non-client messages.
        client = WindowSystem::ClientScreenRect(*window).Contains(in.pt);
    }
    if (!window) return false;
    Rect clientRect = WindowSystem::ClientScreenRect(*window);
    Point local{in.pt.x - clientRect.left, in.pt.y - clientRect.top};
    out.window = target;
    switch (in.kind) {
    case InputKind::StylusDown: {
        stylusDown = true;
        Window* top = window->TopLevel();
        // Activation happens only when FromHandle maps the top-level window's handle back to the
        // same object, the same test the hit-test loop uses.
        if (top && GetActiveWindow() != top && Window::FromHandle(top->Handle()) == top) SetActiveWindow(top);
        if (!client) {
            out.message = WM_NCLBUTTONDOWN;
            // A non-client press carries the hit-test code and screen coordinates, and returns
            // before MouseKeys would overwrite wParam; it also ends any pending double click.
            out.wParam = static_cast<WParam>(window->SendMessage(WM_NCHITTEST, 0, MakeLParam(in.pt.x, in.pt.y)));
            out.lParam = MakeLParam(in.pt.x, in.pt.y);
            lastPress.valid = false;
            return true;
        }
        // The same slop is allowed on both axes: with a double-click width of 4, a second press up
        // to 2 pixels away in x and in y still counts.
        int slop = GetSystemMetrics(SM_CXDOUBLECLK) / 2;
        // The unsigned difference of tick counts stays correct when the tick count wraps between
        // the two presses.
        bool twice = window->AcceptsDoubleClicks() && lastPress.valid && lastPress.window == target &&
                     out.time - lastPress.time <= kDoubleClickMilliseconds &&
                     std::abs(in.pt.x - lastPress.pt.x) <= slop && std::abs(in.pt.y - lastPress.pt.y) <= slop;
        out.message = twice ? WM_LBUTTONDBLCLK : WM_LBUTTONDOWN;
        // After a double click the record is cleared, so a third quick press starts a new pair
        // instead of making another double click.
        lastPress = twice ? LastPress{} : LastPress{target, out.time, in.pt, true};
        break;
    }
    case InputKind::StylusUp:
        stylusDown = false;
        out.message = client ? WM_LBUTTONUP : WM_NCLBUTTONUP;
        break;
    default:
        out.message = client ? WM_MOUSEMOVE : WM_NCMOUSEMOVE;
        break;
    }
    out.wParam = MouseKeys();
    // Client messages carry client coordinates: a client area at (10, 30) and a point at (50, 100)
    // give (40, 70).
    out.lParam = client ? MakeLParam(local.x, local.y) : MakeLParam(in.pt.x, in.pt.y);
    return true;
}

bool RouteKey(const InputEvent& in, Message& out) {
    bool down = in.kind == InputKind::KeyDown;
    // Masked so that the key always indexes the 256-entry key state.
    int key = in.key & 0xFF;
    // The low-level hooks see the key first; one they swallow reaches no
    // window and leaves the key state as it was.
    if (RunKeyboardHooks(key, !down, out.time)) return false;
    bool wasDown = keyDown[key];
    // The previous state feeds the repeat flag below: a second KeyDown without a KeyUp between
    // them sets bit 30.
    keyDown[key] = down;
    std::uint32_t mods = CurrentModifiers();
    {
        std::lock_guard<std::recursive_mutex> lock(WindowSystem::TreeLock());
        for (const HotKey& h : hotKeys) {
            // The modifiers must match exactly, so a hot key registered with Shift does not fire
            // for Shift with Control.
            if (h.key != key || (h.modifiers & ~MOD_KEYUP) != mods) continue;
            // Leaving the loop here sends the release on as WM_KEYUP to the keyboard target.
            if (!down && (h.modifiers & MOD_KEYUP) == 0) break;  // the release goes on as a key
            out.window = h.window;
            out.message = WM_HOTKEY;
            out.wParam = static_cast<WParam>(h.id);
            // The low word holds the modifiers (with MOD_KEYUP on a release), the high word holds
            // the key.
            out.lParam = MakeLParam(static_cast<int>(mods | (down ? 0 : MOD_KEYUP)), key);
            return true;
        }
    }
    out.window = KeyboardTarget();
    if (out.window == WindowHandle::None) return false;
    out.message = down ? WM_KEYDOWN : WM_KEYUP;
    out.wParam = static_cast<WParam>(key);
    LParam flags = 1;
    // Keystroke flags as in the platform's key messages: a repeat count of 1, bit 30 the previous
    // key state and bit 31 set on release.
    if (!down) flags |= (LParam{1} << 30) | (LParam{1} << 31);
    else if (wasDown) flags |= LParam{1} << 30;
    out.lParam = flags;
    return true;
}

}  // namespace

bool RouteInput(const InputEvent& in, std::uint32_t time, Message& out) {
    // Fields that a route leaves unset come out zero.
    out = Message{};
    out.time = time;
    out.pt = in.pt;
    switch (in.kind) {
    case InputKind::StylusDown:
    case InputKind::StylusUp:
    case InputKind::StylusMove: return RouteStylus(in, out);
    case InputKind::Wheel:
        out.window = KeyboardTarget();
        out.message = WM_MOUSEWHEEL;
        // The wheel goes to the keyboard target rather than the window under the point; the low
        // word holds the MK_ bits, the high word the delta.
        out.wParam = MakeWParam(static_cast<int>(MouseKeys()), in.wheelDelta);
        out.lParam = MakeLParam(in.pt.x, in.pt.y);
        return out.window != WindowHandle::None;
    case InputKind::KeyDown:
    case InputKind::KeyUp: {
        bool fromText = in.unit != 0;
        bool ok = RouteKey(in, out);
        // Key events that carry a character get kKeyFromText, except WM_HOTKEY, whose lParam holds
        // modifiers and key.
        if (ok && fromText && out.message != WM_HOTKEY) out.lParam |= kKeyFromText;
        return ok;
    }
    case InputKind::Char:
        out.window = KeyboardTarget();
        out.message = WM_CHAR;
        out.wParam = in.unit;
        out.lParam = 1;
        return out.window != WindowHandle::None;
    }
    return false;
}

void InjectInput(const InputEvent& event, std::optional<std::uint32_t> atTick) {
    WindowSystem::InputQueue()->PostInput(event, atTick.value_or(GetClock().TickCount()));
}

Point LastStylusPosition() { return lastStylusPosition; }

void InjectTap(Point screen) {
    InjectInput({InputKind::StylusDown, screen});
    InjectInput({InputKind::StylusUp, screen});
}

void InjectHold(Point screen, std::uint32_t holdMilliseconds) {
    std::uint32_t now = GetClock().TickCount();
    InjectInput({InputKind::StylusDown, screen}, now);
    // Both times come from one reading of the clock, so the release follows the press by exactly
    // `holdMilliseconds`.
    InjectInput({InputKind::StylusUp, screen}, now + holdMilliseconds);
}

void InjectKeyPress(int virtualKey) {
    InjectInput({InputKind::KeyDown, {}, virtualKey});
    InjectInput({InputKind::KeyUp, {}, virtualKey});
}

void InjectText(const Text& text) {
    for (int i = 0; i < text.GetLength(); ++i) {
        char16_t c = text[i];
        int key = 0;
        // Letter keys are the uppercase codes, so 'q' is sent as key 'Q' along with its character;
        // punctuation gets no key events, only WM_CHAR.
        if (c >= u'a' && c <= u'z') key = 'A' + (c - u'a');
        else if ((c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9')) key = c;
        else if (c == u' ') key = VK_SPACE;
        // Keys that come with text carry their character, so translation does
        // not type it a second time.
        if (key) InjectInput({InputKind::KeyDown, {}, key, c});
        InjectInput({InputKind::Char, {}, 0, c});
        if (key) InjectInput({InputKind::KeyUp, {}, key, c});
    }
}

void SynthesizeKeyEvent(int virtualKey, bool keyUp) {
    InjectInput({keyUp ? InputKind::KeyUp : InputKind::KeyDown, {}, virtualKey});
}

bool IsKeyDown(int virtualKey) { return virtualKey >= 0 && virtualKey < 256 && keyDown[virtualKey]; }

bool RegisterHotKey(WindowHandle window, int id, std::uint32_t modifiers, int virtualKey) {
    std::lock_guard<std::recursive_mutex> lock(WindowSystem::TreeLock());
    for (const HotKey& h : hotKeys) {
        // Refused when the key with the same modifiers (MOD_KEYUP aside) is taken, or when the
        // window already uses this id.
        if (h.key == virtualKey && (h.modifiers & ~MOD_KEYUP) == (modifiers & ~MOD_KEYUP)) return false;
        if (h.window == window && h.id == id) return false;
    }
    // Stored masked, as RouteKey masks the key it compares with.
    hotKeys.push_back({window, id, modifiers, virtualKey & 0xFF});
    return true;
}

bool UnregisterHotKey(WindowHandle window, int id) {
    std::lock_guard<std::recursive_mutex> lock(WindowSystem::TreeLock());
    for (auto it = hotKeys.begin(); it != hotKeys.end(); ++it) {
        if (it->window == window && it->id == id) {
            hotKeys.erase(it);
            return true;
        }
    }
    return false;
}

void UnregisterHotKeysOf(WindowHandle window) {
    std::lock_guard<std::recursive_mutex> lock(WindowSystem::TreeLock());
    std::erase_if(hotKeys, [&](const HotKey& h) { return h.window == window; });
}

char16_t CharacterOfKey(int virtualKey, bool shift) {
    // Adding 32 gives the lowercase letter: 'A' (65) becomes 'a' (97); digits ignore shift.
    if (virtualKey >= 'A' && virtualKey <= 'Z') return static_cast<char16_t>(shift ? virtualKey : virtualKey + 32);
    if (virtualKey >= '0' && virtualKey <= '9') return static_cast<char16_t>(virtualKey);
    switch (virtualKey) {
    case VK_SPACE: return u' ';
    case VK_RETURN: return u'\r';
    case VK_TAB: return u'\t';
    case VK_BACK: return u'\b';
    case VK_ESCAPE: return 0x1B;
    default: return 0;
    }
}

}  // namespace wc::ui
