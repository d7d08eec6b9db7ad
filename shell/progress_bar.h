// The progress bar the client draws itself: a flat bar in a chosen colour over
// a chosen background, the position written as a number in its middle, and an
// optional thin marker at a second value of the range (the voice dialogs show
// a level with a threshold this way). It is a platform progress control, so
// the platform keeps the range and position in step, but none of the
// platform's drawing shows.
#pragma once

#include "platform/ui/progress_control.h"

namespace wc {

class ProgressBar : public ui::ProgressControl {
public:
    ProgressBar();

    // Sets the range; the position and the marker go to the minimum. Does not repaint.
    void SetRange(int minimum, int maximum);
    // Sets the position and repaints at once; returns the platform control's
    // previous position.
    int SetPos(int position);
    void SetBarColor(ui::ColorRef color, bool redraw);
    void SetMarker(bool shown, int position, ui::ColorRef color, bool redraw);

protected:
    void OnPaint(ui::Canvas& canvas) override;

private:
    void RepaintNow();

    int textMode_ = 1;  // 1: the position is written in the middle
    bool markerShown_ = false;
    int markerPosition_ = 0;
    ui::ColorRef markerColor_ = ui::Rgb(255, 0, 0);
    ui::ColorRef backColor_;
    ui::ColorRef barColor_ = ui::Rgb(50, 150, 255);
    ui::ColorRef textColor_ = ui::Rgb(0, 0, 0);
    int position_ = 0;
    int minimum_ = 0;
    int maximum_ = 100;
};

}  // namespace wc
