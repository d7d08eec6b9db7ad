// The shared layout of the input dialogs.
#include "controls/input_dialog_look.h"

#include "platform/ui/desktop.h"

namespace wc {

ui::Rect ScaledItemRect(const DialogItemLayout& item, double scaleX, double scaleY) {
    int x = static_cast<int>(item.x * kDialogUnitX * scaleX);
    int y = static_cast<int>(item.y * kDialogUnitY * scaleY);
    return {x, y, x + static_cast<int>(item.width * kDialogUnitX * scaleX),
            y + static_cast<int>(item.height * kDialogUnitY * scaleY)};
}

ui::Rect CentredDialogRect(int widthUnits, int heightUnits, double scaleX, double scaleY, int heightCut) {
    ui::Size screen = ui::ScreenSize();
    int width = static_cast<int>(widthUnits * kDialogUnitX * scaleX) + kDialogFixedPart;
    int height = static_cast<int>(heightUnits * kDialogUnitY * scaleY) + kDialogFixedPart - heightCut;
    int left = (screen.cx - width) / 2;
    int top = (screen.cy - height) / 2;
    return {left, top, left + width, top + height};
}

}  // namespace wc
