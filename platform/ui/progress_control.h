// The platform's progress control: a range, a position kept inside it, a
// step, and its own drawing (the done part in the highlight colour). Drawn
// controls derive from it and paint themselves; the platform still keeps the
// range and position in step through the PBM_ messages.
#pragma once

#include <utility>

#include "platform/ui/window.h"

namespace wc::ui {

constexpr MessageId PBM_SETRANGE = WM_USER + 1;    // lParam: MAKELPARAM(min, max), 16-bit
constexpr MessageId PBM_SETPOS = WM_USER + 2;      // wParam: position; returns the previous
constexpr MessageId PBM_DELTAPOS = WM_USER + 3;    // wParam: increment; returns the previous
constexpr MessageId PBM_SETSTEP = WM_USER + 4;     // wParam: step; returns the previous
constexpr MessageId PBM_STEPIT = WM_USER + 5;      // returns the previous position
constexpr MessageId PBM_SETRANGE32 = WM_USER + 6;  // wParam: min, lParam: max
constexpr MessageId PBM_GETRANGE = WM_USER + 7;    // wParam: true for the minimum, false for the maximum
constexpr MessageId PBM_GETPOS = WM_USER + 8;

class ProgressControl : public Window {
public:
    bool CreateControl(Window* parent, const Rect& rect, std::uint32_t style, int id);

    std::pair<int, int> GetRange() const { return {min_, max_}; }
    int GetPos() const { return pos_; }

protected:
    LResult WindowProc(MessageId message, WParam wParam, LParam lParam) override;
    void OnPaint(Canvas& canvas) override;

private:
    int Clamp(int pos) const;

    int min_ = 0;
    int max_ = 100;
    int pos_ = 0;
    int step_ = 10;
};

}  // namespace wc::ui
