// The platform's progress control.
#include "platform/ui/progress_control.h"

#include <utility>
#include <algorithm>

#include "platform/ui/system.h"

namespace wc::ui {

// WS_CHILD is ORed in, so the control is created as a child of `parent` whatever style the caller
// passes.
bool ProgressControl::CreateControl(Window* parent, const Rect& rect, std::uint32_t style, int id) {
    return Create(parent, rect, style | WS_CHILD, id);
}

// The range may be reversed. With min 100 and max 0, the bounds are swapped before std::clamp,
// which needs its low bound not above its high bound.
int ProgressControl::Clamp(int pos) const {
    return min_ <= max_ ? std::clamp(pos, min_, max_) : std::clamp(pos, max_, min_);
}

LResult ProgressControl::WindowProc(MessageId message, WParam wParam, LParam lParam) {
    switch (message) {
    case PBM_SETRANGE: {
        LResult old = MakeLParam(min_, max_);
        min_ = static_cast<std::int16_t>(LowWord(static_cast<std::uintptr_t>(lParam)));
        // The halves are read as signed 16-bit, so 0xFFFF in the high word gives a maximum of -1.
        max_ = static_cast<std::int16_t>(HighWord(static_cast<std::uintptr_t>(lParam)));
        // The position is pulled into the new range: position 80 with a range set to 0..50 becomes
        // 50.
        pos_ = Clamp(pos_);
        Invalidate();
        return old;
    }
    case PBM_SETRANGE32: {
        LResult old = MakeLParam(min_, max_);
        min_ = static_cast<int>(static_cast<std::intptr_t>(wParam));
        max_ = static_cast<int>(lParam);
        pos_ = Clamp(pos_);
        Invalidate();
        return old;
    }
    // A nonzero wParam asks for the minimum.
    case PBM_GETRANGE: return wParam ? min_ : max_;
    case PBM_SETPOS: {
        int old = pos_;
        pos_ = Clamp(static_cast<int>(static_cast<std::intptr_t>(wParam)));
        if (pos_ != old) Invalidate();
        return old;
    }
    case PBM_DELTAPOS: {
        int old = pos_;
        pos_ = Clamp(pos_ + static_cast<int>(static_cast<std::intptr_t>(wParam)));
        if (pos_ != old) Invalidate();
        return old;
    }
    case PBM_SETSTEP: return std::exchange(step_, static_cast<int>(static_cast<std::intptr_t>(wParam)));
    case PBM_STEPIT: {
        int old = pos_;
        // A step past the maximum wraps around from the minimum. With position 95, step 10 and
        // range 0..100, 105 > 100 gives 0 + 5 = 5. A step below the minimum is only clamped: -5
        // becomes 0.
        pos_ = pos_ + step_ > max_ ? min_ + (pos_ + step_ - max_) : pos_ + step_;
        pos_ = Clamp(pos_);
        Invalidate();
        return old;
    }
    case PBM_GETPOS: return pos_;
    default: return Window::WindowProc(message, wParam, lParam);
    }
}

void ProgressControl::OnPaint(Canvas& canvas) {
    Rect r = GetClientRect();
    canvas.FillSolidRect(r, GetSysColor(COLOR_BTNFACE));
    long long span = static_cast<long long>(max_) - min_;
    // The span is widened to long long so max - min can't overflow. With width 200, position 30
    // and range 0..100, done = 200 * 30 / 100 = 60; a span of zero or less fills nothing.
    int done = span > 0 ? static_cast<int>(static_cast<long long>(r.Width()) * (pos_ - min_) / span) : 0;
    canvas.FillSolidRect({r.left, r.top, r.left + done, r.bottom}, GetSysColor(COLOR_HIGHLIGHT));
}

}  // namespace wc::ui
