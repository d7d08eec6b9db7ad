// The static control: a text (or a bitmap) drawn in the colours its parent
// gives on WM_CTLCOLORSTATIC. The alignment styles decide where the text
// goes and whether it wraps; SS_NOTIFY makes taps report STN_CLICKED and
// double taps STN_DBLCLK. The control receives the stylus whatever its style,
// so a class derived from it can react to taps and holds itself.
#pragma once

#include <memory>

#include "platform/ui/bitmap.h"
#include "platform/ui/window.h"

namespace wc::ui {

constexpr std::uint32_t SS_LEFT = 0x0000;
constexpr std::uint32_t SS_CENTER = 0x0001;
constexpr std::uint32_t SS_RIGHT = 0x0002;
constexpr std::uint32_t SS_LEFTNOWORDWRAP = 0x000C;
constexpr std::uint32_t SS_BITMAP = 0x000E;
constexpr std::uint32_t SS_TYPEMASK = 0x001F;
constexpr std::uint32_t SS_NOPREFIX = 0x0080;
constexpr std::uint32_t SS_NOTIFY = 0x0100;
constexpr std::uint32_t SS_CENTERIMAGE = 0x0200;

constexpr MessageId STM_SETIMAGE = 0x0172;  // lParam: const std::shared_ptr<const Bitmap>*; returns 0
constexpr MessageId STM_GETIMAGE = 0x0173;  // returns the bitmap's address or 0

class StaticControl : public Window {
public:
    bool CreateControl(Window* parent, const Rect& rect, std::uint32_t style, int id, const Text& text = {});

    // The bitmap an SS_BITMAP static shows at its top-left corner.
    void SetBitmap(std::shared_ptr<const Bitmap> bitmap);
    // The DrawText format its style gives the text.
    static unsigned TextFormatOfStyle(std::uint32_t style);

protected:
    LResult WindowProc(MessageId message, WParam wParam, LParam lParam) override;
    void OnPaint(Canvas& canvas) override;
    void OnLButtonUp(WParam keys, Point p) override;
    void OnLButtonDblClk(WParam keys, Point p) override;

private:
    std::shared_ptr<const Bitmap> bitmap_;
};

}  // namespace wc::ui
