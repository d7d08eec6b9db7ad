// The self-drawn progress bar.
#include "shell/progress_bar.h"

#include "platform/text.h"
#include "platform/ui/system.h"

namespace wc {

// The background starts as the system button-face colour, and none of the setters in this class
// change it.
ProgressBar::ProgressBar() : backColor_(ui::GetSysColor(ui::COLOR_BTNFACE)) {}

void ProgressBar::SetRange(int minimum, int maximum) {
    minimum_ = minimum;
    maximum_ = maximum;
    position_ = minimum;
    markerPosition_ = minimum;
    // PBM_SETRANGE32 takes the minimum in wParam and the maximum in lParam; the cast goes through
    // std::intptr_t so that a negative minimum keeps its sign when it is widened.
    SendMessage(ui::PBM_SETRANGE32, static_cast<ui::WParam>(static_cast<std::intptr_t>(minimum)), maximum);
}

int ProgressBar::SetPos(int position) {
    position_ = position;
    // The return value is the platform control's previous position, while position_ is what
    // OnPaint draws.
    int previous = static_cast<int>(SendMessage(ui::PBM_SETPOS, static_cast<ui::WParam>(static_cast<std::intptr_t>(position))));
    RepaintNow();
    return previous;
}

void ProgressBar::SetBarColor(ui::ColorRef color, bool redraw) {
    barColor_ = color;
    if (redraw) RepaintNow();
}

void ProgressBar::SetMarker(bool shown, int position, ui::ColorRef color, bool redraw) {
    markerShown_ = shown;
    markerPosition_ = position;
    markerColor_ = color;
    if (redraw) RepaintNow();
}

void ProgressBar::RepaintNow() {
    // Invalidating with erase and then calling UpdateWindow paints at once, so the new value shows
    // even while the caller keeps the message loop waiting.
    InvalidateRect(nullptr, true);
    UpdateWindow();
}

void ProgressBar::OnPaint(ui::Canvas& canvas) {
    ui::Rect r = GetClientRect();
    // An empty range has no fractions: the bar stays empty and the marker at
    // the left edge.
    double span = static_cast<double>(maximum_) - minimum_;
    // Worked example: with range 0..200 and position 50, f is 0.25, so a 400-pixel-wide bar fills
    // its left 100 pixels.
    double f = span != 0 ? (static_cast<double>(position_) - minimum_) / span : 0.0;
    double g = span != 0 ? (static_cast<double>(markerPosition_) - minimum_) / span : 0.0;
    canvas.FillSolidRect(r, backColor_);
    canvas.FillSolidRect({r.left, r.top, r.left + static_cast<int>(r.Width() * f), r.bottom}, barColor_);
    if (textMode_ == 1) {
        canvas.SetBkMode(ui::TRANSPARENT);
        canvas.SetTextColor(textColor_);
        ui::Rect textRect = r;
        // The position is written as a raw value, not a percentage: position 50 in range 0..200
        // shows "50".
        canvas.DrawText(IntText(position_), textRect, ui::DT_CENTER | ui::DT_VCENTER | ui::DT_SINGLELINE);
    }
    if (markerShown_) {
        // The marker is two pixels wide, from x - 1 to x + 1. With range 0..100, marker 30 and a
        // 200-pixel client area starting at 0, x is 60.
        int x = static_cast<int>(r.Width() * g + r.left);
        canvas.FillSolidRect({x - 1, r.top, x + 1, r.bottom}, markerColor_);
    }
}

}  // namespace wc
