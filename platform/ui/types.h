// Basic values of the window layer: points, sizes, rectangles, colours, the
// message parameter types and the window handle. Rectangles follow the
// platform's convention: right and bottom lie just outside the rectangle.
#pragma once

#include <algorithm>
#include <cstdint>

namespace wc::ui {

using MessageId = std::uint32_t;
using WParam = std::uintptr_t;
using LParam = std::intptr_t;
using LResult = std::intptr_t;

// A window handle: valid across threads, unlike the window object itself.
// Handles are never reused within a run, so a message to a destroyed window
// finds nothing instead of a newer window.
enum class WindowHandle : std::uintptr_t { None = 0 };

inline LParam HandleToLParam(WindowHandle h) { return static_cast<LParam>(h); }
inline WindowHandle LParamToHandle(LParam l) { return static_cast<WindowHandle>(l); }
inline WParam HandleToWParam(WindowHandle h) { return static_cast<WParam>(h); }
inline WindowHandle WParamToHandle(WParam w) { return static_cast<WindowHandle>(w); }

// Packing of two 16-bit values, as mouse and command messages carry them.
constexpr LParam MakeLParam(int low, int high) {
    return static_cast<LParam>(static_cast<std::uint32_t>((static_cast<std::uint32_t>(low) & 0xFFFFu) |
                                                          ((static_cast<std::uint32_t>(high) & 0xFFFFu) << 16)));
}
constexpr WParam MakeWParam(int low, int high) { return static_cast<WParam>(static_cast<std::uint32_t>(MakeLParam(low, high))); }
constexpr int LowWord(std::uintptr_t v) { return static_cast<int>(v & 0xFFFFu); }
constexpr int HighWord(std::uintptr_t v) { return static_cast<int>((v >> 16) & 0xFFFFu); }
// Signed coordinates packed in an lParam.
constexpr int XFromLParam(LParam l) { return static_cast<std::int16_t>(static_cast<std::uint32_t>(l) & 0xFFFFu); }
constexpr int YFromLParam(LParam l) { return static_cast<std::int16_t>((static_cast<std::uint32_t>(l) >> 16) & 0xFFFFu); }

struct Point {
    int x = 0;
    int y = 0;
    friend bool operator==(const Point&, const Point&) = default;
};

struct Size {
    int cx = 0;
    int cy = 0;
    friend bool operator==(const Size&, const Size&) = default;
};

struct Rect {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;

    static Rect FromSize(int x, int y, int width, int height) { return {x, y, x + width, y + height}; }
    int Width() const { return right - left; }
    int Height() const { return bottom - top; }
    bool IsEmpty() const { return right <= left || bottom <= top; }
    bool Contains(Point p) const { return p.x >= left && p.x < right && p.y >= top && p.y < bottom; }
    Point TopLeft() const { return {left, top}; }
    Rect Offset(int dx, int dy) const { return {left + dx, top + dy, right + dx, bottom + dy}; }
    Rect Inflate(int dx, int dy) const { return {left - dx, top - dy, right + dx, bottom + dy}; }
    Rect Intersect(const Rect& o) const {
        Rect r{std::max(left, o.left), std::max(top, o.top), std::min(right, o.right), std::min(bottom, o.bottom)};
        return r.IsEmpty() ? Rect{} : r;
    }
    // The smallest rectangle holding both; an empty rectangle adds nothing.
    Rect Union(const Rect& o) const {
        if (IsEmpty()) return o;
        if (o.IsEmpty()) return *this;
        return {std::min(left, o.left), std::min(top, o.top), std::max(right, o.right), std::max(bottom, o.bottom)};
    }
    bool Intersects(const Rect& o) const { return !Intersect(o).IsEmpty(); }
    friend bool operator==(const Rect&, const Rect&) = default;
};

// A queued message as a message loop takes it.
struct Message {
    WindowHandle window = WindowHandle::None;
    MessageId message = 0;
    WParam wParam = 0;
    LParam lParam = 0;
    std::uint32_t time = 0;  // tick count when it was queued
    Point pt;               // screen position of the stylus then
};

// A colour as the platform stores it: 0x00BBGGRR.
using ColorRef = std::uint32_t;
constexpr ColorRef Rgb(int r, int g, int b) {
    return static_cast<ColorRef>((r & 0xFF) | ((g & 0xFF) << 8) | ((b & 0xFF) << 16));
}
constexpr int RedOf(ColorRef c) { return static_cast<int>(c & 0xFF); }
constexpr int GreenOf(ColorRef c) { return static_cast<int>((c >> 8) & 0xFF); }
constexpr int BlueOf(ColorRef c) { return static_cast<int>((c >> 16) & 0xFF); }
// "No colour": an invalid pixel read, a transparent key left unset.
constexpr ColorRef kInvalidColor = 0xFFFFFFFFu;

}  // namespace wc::ui
