// The popup choice list: measuring, ordering and drawing its rows, keeping
// the selection off separators, and the taps and keys that choose a row or
// give up.
#include "controls/popup_list_box.h"

#include <algorithm>

#include "platform/ui/system.h"
#include "platform/ui/widgets/control_support.h"

namespace wc {

namespace {

// Text rows measure at least this much wider than their text, and the list
// is never widened to less than the minimum.
constexpr int kTextMargin = 32;
constexpr int kMinimumWidth = 80;
// How far the two lines of a separator lie from the row's colour.
constexpr int kSeparatorShade = 32;

const Text& TextOfData(std::uintptr_t data) {
    static const Text kEmpty;
    return data ? *reinterpret_cast<const Text*>(data) : kEmpty;
}

ui::ColorRef Shaded(ui::ColorRef colour, int delta) {
    auto channel = [delta](int value) { return std::clamp(value + delta, 0, 255); };
    return ui::Rgb(channel(ui::RedOf(colour)), channel(ui::GreenOf(colour)), channel(ui::BlueOf(colour)));
}

}  // namespace

CPopupListBox::CPopupListBox()
    : normalBackColor(ui::GetSysColor(ui::COLOR_MENU)),
      normalBrush(ui::Brush::Solid(normalBackColor)),
      normalTextColor(ui::GetSysColor(ui::COLOR_WINDOWTEXT)),
      selectedBackColor(ui::GetSysColor(ui::COLOR_HIGHLIGHT)),
      selectedBrush(ui::Brush::Solid(selectedBackColor)),
      selectedTextColor(ui::GetSysColor(ui::COLOR_HIGHLIGHTTEXT)) {}

// A row's text: the line itself in a list with strings, otherwise the item
// data taken as a Text pointer.
Text CPopupListBox::RowText(int index, std::uintptr_t data) {
    if (HasStrings()) return GetText(index);
    if (!data) {
        ui::LResult stored = SendMessage(ui::LB_GETITEMDATA, static_cast<ui::WParam>(index));
        data = stored == ui::LB_ERR ? 0 : static_cast<std::uintptr_t>(stored);
    }
    return TextOfData(data);
}

// --- Owner draw

void CPopupListBox::MeasureItem(ui::MeasureItemStruct& measure) {
    measure.itemHeight = TextOfData(measure.itemData).IsEmpty() ? separatorHeight : itemHeight;
}

int CPopupListBox::CompareItem(const ui::CompareItemStruct& compare) {
    int order = TextOfData(compare.itemData1).Compare(TextOfData(compare.itemData2));
    return order < 0 ? -1 : (order > 0 ? 1 : 0);
}

void CPopupListBox::DrawItem(ui::DrawItemStruct& item) {
    if (item.itemId < 0 || !item.canvas) return;
    ui::Canvas& canvas = *item.canvas;
    Text text = RowText(item.itemId, item.itemData);
    // A selected separator looks like any other separator.
    bool selected = (item.itemState & ui::ODS_SELECTED) && !text.IsEmpty();
    canvas.SelectFont(GetFont());
    canvas.FillRect(item.rcItem, selected ? selectedBrush : normalBrush);
    canvas.SetTextColor(selected ? selectedTextColor : normalTextColor);
    canvas.SetBkColor(selected ? selectedBackColor : normalBackColor);

    int blank = canvas.GetTextExtent(Text(u" ")).cx;
    ui::Rect inner = item.rcItem;
    inner.left += blank - 1;
    inner.right -= 2 * blank - 2;

    if (text.IsEmpty()) {
        DrawSeparator(canvas, inner);
        return;
    }
    if (fixedWidth == 0) WidenTo(canvas.GetTextExtent(text).cx);
    int mode = canvas.SetBkMode(ui::TRANSPARENT);
    canvas.DrawText(text, inner, ui::DT_SINGLELINE | ui::DT_VCENTER | ui::DT_NOPREFIX);
    canvas.SetBkMode(mode);
    if (selected) canvas.DrawFocusRect(item.rcItem);
}

// A sunken line: darker above and to the left, lighter below and to the right.
void CPopupListBox::DrawSeparator(ui::Canvas& canvas, const ui::Rect& rect) {
    ui::Draw3dRect(canvas, rect, Shaded(normalBackColor, -kSeparatorShade), Shaded(normalBackColor, kSeparatorShade));
}

// Widens the popup window and the list when a text needs more room than any
// before it; they never shrink.
void CPopupListBox::WidenTo(int textWidth) {
    if (textWidth + kTextMargin <= widestText_) return;
    widestText_ = std::max(textWidth + kTextMargin, kMinimumWidth);
    constexpr std::uint32_t kSizeOnly = ui::SWP_NOMOVE | ui::SWP_NOZORDER | ui::SWP_NOACTIVATE;
    if (popupWindow && popupWindow->IsCreated())
        popupWindow->SetWindowPos(ui::HWND_TOP, 0, 0, widestText_, popupWindow->GetWindowRect().Height(), kSizeOnly);
    SetWindowPos(ui::HWND_TOP, 0, 0, widestText_, GetWindowRect().Height(), kSizeOnly);
    KeepPopupOnScreen();
    Invalidate();
}

// Moves a popup window that now reaches past the screen's right or bottom
// edge back so that it ends there, without pushing it past the left or top.
void CPopupListBox::KeepPopupOnScreen() {
    if (!popupWindow || !popupWindow->IsCreated()) return;
    ui::Rect screen = popupWindow->GetWindowRect();
    int screenWidth = ui::GetSystemMetrics(ui::SM_CXSCREEN);
    int screenHeight = ui::GetSystemMetrics(ui::SM_CYSCREEN);
    if (screen.right <= screenWidth && screen.bottom <= screenHeight) return;
    int left = screen.right > screenWidth ? std::max(0, screen.left - (screen.right - screenWidth)) : screen.left;
    int top = screen.bottom > screenHeight ? std::max(0, screen.top - (screen.bottom - screenHeight)) : screen.top;
    ui::Rect inParent = popupWindow->GetRectInParent();
    popupWindow->SetWindowPos(ui::HWND_TOP, inParent.left + left - screen.left, inParent.top + top - screen.top, 0, 0,
                              ui::SWP_NOSIZE | ui::SWP_NOZORDER | ui::SWP_NOACTIVATE);
}

bool CPopupListBox::OnChildNotify(ui::MessageId message, ui::WParam wParam, ui::LParam lParam, ui::LResult* result) {
    switch (message) {
    case ui::WM_MEASUREITEM: MeasureItem(*reinterpret_cast<ui::MeasureItemStruct*>(lParam)); break;
    case ui::WM_COMPAREITEM:
        *result = CompareItem(*reinterpret_cast<const ui::CompareItemStruct*>(lParam));
        return true;
    case ui::WM_DRAWITEM: DrawItem(*reinterpret_cast<ui::DrawItemStruct*>(lParam)); break;
    case ui::WM_COMMAND:
        if (ui::HighWord(wParam) != ui::LBN_SELCHANGE) return false;
        OnSelectionChange();
        break;
    default: return false;
    }
    *result = 1;
    return true;
}

// --- Selection

// A separator the user moved onto hands the selection on to the nearest row
// with text in the direction of the move; with none there the separator
// stays selected.
void CPopupListBox::OnSelectionChange() {
    int selection = GetCurSel();
    if (selection < 0) return;
    if (!IsSeparator(selection)) {
        previousSelection_ = selection;
        return;
    }
    int step = selection < previousSelection_ ? -1 : 1;
    int count = GetCount();
    for (int row = selection + step; row >= 0 && row < count; row += step) {
        if (!IsSeparator(row)) {
            SetCurSel(row);
            break;
        }
    }
    previousSelection_ = GetCurSel();
}

// --- Choosing and giving up

void CPopupListBox::OnLButtonUp(ui::WParam keys, ui::Point p) {
    ListBox::OnLButtonUp(keys, p);
    if (!GetClientRect().Contains(p)) {
        done = true;
        return;
    }
    int row = ItemAt(p);
    if (row < 0) return;
    if (IsSeparator(row)) {
        SetCurSel(-1);
        return;
    }
    chosenIndex = row;
    done = true;
}

void CPopupListBox::OnChar(char16_t unit, ui::LParam flags) {
    if (unit == u'\r') {
        int selection = GetCurSel();
        if (selection >= 0 && !IsSeparator(selection)) {
            chosenIndex = selection;
            done = true;
        }
    } else if (unit == 0x1B) {
        done = true;
    }
    ListBox::OnChar(unit, flags);
}

void CPopupListBox::OnKillFocus(ui::WindowHandle next) {
    ListBox::OnKillFocus(next);
    done = true;
}

}  // namespace wc
