// What the input dialogs (numeric keypad, date and time) share: their
// layout in dialog units scaled by the caller's two factors, a fixed part of
// the dialog's size (caption bar and frame) that does not scale, and the
// placement centred on the screen. The result every caller reads as accepted.
#pragma once

#include "platform/ui/dialog.h"
#include "platform/ui/types.h"

namespace wc {

// The result of an input dialog that was accepted; every other result is a
// cancel.
constexpr int kDialogAccepted = 5;

// An item of a dialog in dialog units: x, y, width, height.
struct DialogItemLayout {
    int x, y, width, height;
};

// Pixels per dialog unit at the designed size.
constexpr double kDialogUnitX = 1.75;
constexpr double kDialogUnitY = 2.0;
constexpr int kDialogFixedPart = 25;

// An item's rectangle in the dialog's client area.
ui::Rect ScaledItemRect(const DialogItemLayout& item, double scaleX, double scaleY);
// The dialog's screen rectangle, centred; `heightCut` pixels shorter.
ui::Rect CentredDialogRect(int widthUnits, int heightUnits, double scaleX, double scaleY, int heightCut = 0);

// Runs a dialog modally while `running` points at it, so scripts and tests
// find the innermost open dialog of a kind; the outer one is noted again after.
template <class D>
int RunNoted(D*& running, D& dialog, ui::Window* owner) {
    D* outer = running;
    running = &dialog;
    int result = dialog.RunModal(owner);
    running = outer;
    return result;
}

}  // namespace wc
