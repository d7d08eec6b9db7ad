// The Table control's header: custom drawing of its captions in the
// table's header colours, font and line colour.
#include "controls/table_header.h"

#include "controls/table_control.h"
#include "foundation/colour_texts.h"
#include "platform/ui/system.h"

namespace wc {

namespace {

// The length of the buffer a caption is read into.
constexpr int kCaptionBuffer = 260;

}  // namespace

// Only custom-draw notifications are handled here and reported as handled; everything else goes to
// the base header control.
bool CMyHeaderListCtrl::OnChildNotify(ui::MessageId message, ui::WParam wParam, ui::LParam lParam,
                                      ui::LResult* result) {
    auto* header = reinterpret_cast<ui::NotifyHeader*>(lParam);
    if (message != ui::WM_NOTIFY || !header || header->code != ui::NM_CUSTOMDRAW) {
        return HeaderControl::OnChildNotify(message, wParam, lParam, result);
    }
    ui::LResult answer = OnCustomDraw(*reinterpret_cast<ui::NmCustomDraw*>(lParam));
    if (result) *result = answer;
    return true;
}

ui::LResult CMyHeaderListCtrl::OnCustomDraw(ui::NmCustomDraw& draw) {
    // With no owner, or with back colour "-2", the system draws the header. Otherwise the
    // pre-paint stage asks for per-item notifications, and each item is painted here with default
    // drawing skipped.
    if (!owner_ || owner_->HeaderStyle().backColor == u"-2") return ui::CDRF_DODEFAULT;
    if (draw.drawStage == ui::CDDS_PREPAINT) return ui::CDRF_NOTIFYITEMDRAW;
    if (draw.drawStage != ui::CDDS_ITEMPREPAINT || !draw.canvas) return ui::CDRF_DODEFAULT;
    PaintItem(draw);
    return ui::CDRF_SKIPDEFAULT;
}

void CMyHeaderListCtrl::PaintItem(ui::NmCustomDraw& draw) {
    ui::Canvas& canvas = *draw.canvas;
    const TableHeaderStyle& style = owner_->HeaderStyle();
    ui::ColorRef back = (draw.itemState & ui::CDIS_SELECTED) ? ui::GetSysColor(ui::COLOR_BTNHIGHLIGHT)
                                                            : ParseColorTextWhite(style.backColor);
    char16_t buffer[kCaptionBuffer] = {};
    ui::HdItem item;
    item.mask = ui::HDI_TEXT;
    item.pszText = buffer;
    item.cchTextMax = kCaptionBuffer;
    SendMessage(ui::HDM_GETITEM, static_cast<ui::WParam>(draw.itemSpec), reinterpret_cast<ui::LParam>(&item));
    canvas.SetTextColor(ParseColorText(style.textColor));
    canvas.SetBkColor(back);
    ui::FontRef previous = canvas.SelectFont(owner_->HeaderFont() ? owner_->HeaderFont() : GetFont());
    ui::Rect rect = draw.rc;
    // The bottom two pixels are left unpainted. The separator runs along the right edge from just
    // above that gap up to the top.
    rect.bottom -= 2;
    canvas.FillSolidRect(rect, back);
    // The previous pen is selected back after the line, and the previous font at the end, so the
    // canvas is returned as it was received.
    ui::Pen previousPen = canvas.SelectPen(ui::Pen::Solid(owner_->LineColor(), 1));
    canvas.MoveTo({rect.right - 1, rect.bottom - 1});
    canvas.LineTo({rect.right - 1, rect.top});
    canvas.SelectPen(previousPen);
    ui::Rect place = rect;
    place.left += 2;
    place.right += 2;
    // A transparent mode draws the caption over the filled back colour; the caption rectangle is
    // shifted two pixels right.
    canvas.SetBkMode(ui::TRANSPARENT);
    canvas.DrawText(Text(buffer), place, ui::DT_LEFT | ui::DT_SINGLELINE | ui::DT_VCENTER | ui::DT_NOPREFIX);
    canvas.SelectFont(previous);
}

}  // namespace wc
