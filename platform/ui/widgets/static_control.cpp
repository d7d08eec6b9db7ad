// The static control: painting its text or bitmap, and its tap notifications.
#include "platform/ui/widgets/static_control.h"

#include "platform/ui/system.h"
#include "platform/ui/widgets/control_support.h"

namespace wc::ui {

bool StaticControl::CreateControl(Window* parent, const Rect& rect, std::uint32_t style, int id, const Text& text) {
    // Double clicks are taken only with SS_NOTIFY, the one style under which OnLButtonDblClk
    // reports anything. WS_CHILD is always added, so the control is placed inside its parent's
    // client area.
    SetAcceptsDoubleClicks((style & SS_NOTIFY) != 0);
    return Create(parent, rect, style | WS_CHILD, id, text);
}

void StaticControl::SetBitmap(std::shared_ptr<const Bitmap> bitmap) {
    // Once the window exists, the bitmap goes through STM_SETIMAGE so that a hook or a derived
    // WindowProc sees the change and the control repaints. The message carries the address of this
    // local shared_ptr, and WindowProc copies it during the synchronous send. Before creation the
    // bitmap is only stored.
    if (IsCreated()) SendMessage(STM_SETIMAGE, 0, reinterpret_cast<LParam>(&bitmap));
    else bitmap_ = std::move(bitmap);
}

unsigned StaticControl::TextFormatOfStyle(std::uint32_t style) {
    unsigned format = (style & SS_NOPREFIX) ? DT_NOPREFIX : 0u;
    switch (style & SS_TYPEMASK) {
    case SS_CENTER: format |= DT_CENTER | DT_WORDBREAK; break;
    case SS_RIGHT: format |= DT_RIGHT | DT_WORDBREAK; break;
    case SS_LEFTNOWORDWRAP: format |= DT_LEFT; break;
    default: format |= DT_LEFT | DT_WORDBREAK; break;
    }
    // SS_CENTERIMAGE overrides wrapping. For example, SS_CENTER | SS_CENTERIMAGE gives DT_CENTER |
    // DT_SINGLELINE | DT_VCENTER, with DT_WORDBREAK cleared.
    if (style & SS_CENTERIMAGE) format = (format & ~unsigned{DT_WORDBREAK}) | DT_SINGLELINE | DT_VCENTER;
    return format;
}

LResult StaticControl::WindowProc(MessageId message, WParam wParam, LParam lParam) {
    switch (message) {
    case WM_SETTEXT: {
        // The default handler stores the text first, so the invalidation that follows paints the
        // new text.
        LResult r = Window::WindowProc(message, wParam, lParam);
        Invalidate();
        return r;
    }
    case WM_ENABLE:
        Invalidate();
        return 0;
    case STM_SETIMAGE: {
        const auto* bitmap = reinterpret_cast<const std::shared_ptr<const Bitmap>*>(lParam);
        // A zero lParam clears the bitmap instead of replacing it.
        bitmap_ = bitmap ? *bitmap : nullptr;
        Invalidate();
        return 0;
    }
    // Returns a non-owning address that stays valid only while bitmap_ keeps the bitmap.
    case STM_GETIMAGE: return reinterpret_cast<LResult>(bitmap_.get());
    default: return Window::WindowProc(message, wParam, lParam);
    }
}

void StaticControl::OnPaint(Canvas& canvas) {
    Rect client = GetClientRect();
    // The brush the parent returns for WM_CTLCOLORSTATIC fills the whole client area. A null brush
    // leaves whatever is already there.
    const Brush& brush = RequestControlColors(*this, canvas, WM_CTLCOLORSTATIC);
    if (!brush.IsNull()) canvas.FillRect(client, brush);
    std::uint32_t style = GetStyle();
    if ((style & SS_TYPEMASK) == SS_BITMAP) {
        if (bitmap_ && bitmap_->IsValid()) {
            Rect source{0, 0, bitmap_->Width(), bitmap_->Height()};
            // The bitmap is drawn unscaled at the client's top-left corner, and anything larger is
            // cut off by the canvas clip.
            canvas.DrawBitmap(source, *bitmap_, source);
        }
        return;
    }
    // A disabled control draws its text in the system grey text colour in place of the colour the
    // parent chose.
    if (!IsWindowEnabled()) canvas.SetTextColor(GetSysColor(COLOR_GRAYTEXT));
    canvas.DrawText(GetWindowText(), client, TextFormatOfStyle(style));
}

void StaticControl::OnLButtonUp(WParam, Point) {
    if (GetStyle() & SS_NOTIFY) NotifyCommand(*this, STN_CLICKED);
}

void StaticControl::OnLButtonDblClk(WParam, Point) {
    if (GetStyle() & SS_NOTIFY) NotifyCommand(*this, STN_DBLCLK);
}

}  // namespace wc::ui
