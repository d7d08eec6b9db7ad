// The popup choice window: making the window and its list, fitting it on the
// screen, and the wait that handles only the popup's own messages.
#include "controls/popup_choice.h"

#include <algorithm>

#include "forms/control_font.h"
#include "forms/control_interface.h"
#include "foundation/colour_texts.h"
#include "platform/clock.h"
#include "platform/ui/bitmap.h"
#include "platform/ui/message_loop.h"
#include "platform/ui/system.h"
#include "platform/ui/ui_thread.h"

namespace wc {

namespace {

constexpr int kEntryPadding = 17;
// The longest the wait sleeps before it looks again (input wakes it at once).
constexpr std::uint32_t kWaitStepMs = 100;
constexpr std::uint32_t kPauseMs = 10;

ui::ColorRef ColourOr(const Text& colour, int systemColour) {
    if (colour.IsEmpty() || IsTransparentColor(colour)) return ui::GetSysColor(systemColour);
    return ParseColorTextWhite(colour);
}

// Moves the window back onto the screen (above the usable bottom, below the
// top margin); a list taller than the usable height gets that height and a
// scroll bar.
void FitOnScreen(CMyPopupWnd& window, int topMargin) {
    int w = ui::GetSystemMetrics(ui::SM_CXSCREEN);
    int h = ui::GetSystemMetrics(ui::SM_CYSCREEN);
    int usableBottom = h - topMargin;
    ui::Rect r = window.GetWindowRect();
    bool belowBottom = r.bottom > usableBottom && r.top >= 0 && r.top < h;
    bool beyondRight = r.right > w && r.left >= 0 && r.left < w;
    if (belowBottom || beyondRight) {
        int left = r.right > w ? std::max(r.left + w - r.right, 0) : r.left;
        int top = r.bottom > usableBottom ? std::max(r.top + usableBottom - r.bottom, topMargin) : r.top;
        window.SetWindowPos(ui::HWND_TOP, left, top, 0, 0, ui::SWP_NOSIZE | ui::SWP_NOZORDER | ui::SWP_NOACTIVATE);
        r = window.GetWindowRect();
    }
    if (r.Height() > usableBottom) {
        int width = r.Width() + ui::GetSystemMetrics(ui::SM_CXVSCROLL) + 2;
        window.SetWindowPos(ui::HWND_TOP, r.left, topMargin, width, usableBottom, ui::SWP_NOZORDER | ui::SWP_NOACTIVATE);
        window.list.ModifyStyle(0, ui::WS_VSCROLL);
        ui::Rect client = window.GetClientRect();
        window.list.MoveWindow({0, 0, client.right, client.bottom});
    }
}

// Handles the popup's messages until the list is done. Nothing else of the
// thread runs meanwhile except repaints; a stylus message for another window
// ends the wait and is left where it is.
void WaitForChoice(CMyPopupWnd& window) {
    CPopupListBox& list = window.list;
    while (!list.done && window.IsCreated() && list.IsCreated()) {
        ui::Message message;
        bool took = false;
        for (ui::WindowHandle own : {list.Handle(), window.Handle()}) {
            if (ui::PeekMessage(message, own, 0, 0, ui::PM_REMOVE)) {
                ui::ProcessMessage(message, &window);
                took = true;
                break;
            }
        }
        if (took) continue;
        if (ui::PeekMessage(message, ui::WindowHandle::None, ui::WM_LBUTTONDOWN, ui::WM_MBUTTONDBLCLK,
                            ui::PM_NOREMOVE)) {
            break;
        }
        if (ui::PeekMessage(message, ui::WindowHandle::None, ui::WM_PAINT, ui::WM_PAINT, ui::PM_REMOVE)) {
            ui::DispatchMessage(message);
            continue;
        }
        ui::WaitMessage(kWaitStepMs);
        // A page timer that is due stays due while the popup waits, and the
        // wait above returns at once for it: a short pause keeps the loop
        // from spinning.
        GetClock().Sleep(kPauseMs);
    }
}

}  // namespace

int PopupEntryHeight(const ui::FontRef& font) {
    ui::FontRef measured = font ? font : ui::SystemFont();
    const ui::TextMetrics& metrics = measured->Metrics();
    return metrics.height + metrics.externalLeading + kEntryPadding;
}

bool ShowPopupChoice(CMyPopupWnd& window, const CMyFormDlg* form, const std::vector<Text>& entries, int x, int y,
                     const PopupChoiceLook& look, int& chosen) {
    chosen = -1;
    if (entries.empty()) return true;
    // The popup and its wait belong to the user-interface thread, whichever
    // thread asks.
    if (!ui::IsUiThread()) {
        bool shown = false;
        ui::RunOnUiThread([&] { shown = ShowPopupChoice(window, form, entries, x, y, look, chosen); });
        return shown;
    }
    CPopupListBox& list = window.list;
    list.normalBackColor = ColourOr(look.backColour, ui::COLOR_MENU);
    list.normalBrush = ui::Brush::Solid(list.normalBackColor);
    list.normalTextColor = ColourOr(look.textColour, ui::COLOR_WINDOWTEXT);
    list.selectedBackColor = ColourOr(look.selectedBackColour, ui::COLOR_HIGHLIGHT);
    list.selectedBrush = ui::Brush::Solid(list.selectedBackColor);
    list.selectedTextColor = ColourOr(look.selectedTextColour, ui::COLOR_HIGHLIGHTTEXT);

    if (!window.CreateTopLevel({x, y, x + 100, y + 100}, ui::WS_POPUP | ui::WS_BORDER, Text(), nullptr,
                               ui::WS_EX_TOPMOST)) {
        return false;
    }
    if (!look.fontName.IsEmpty()) window.font = CreateControlFont(form, look.fontName, look.fontSize, look.fontStyle);
    list.popupWindow = &window;
    list.fixedWidth = look.width;
    list.itemHeight = look.itemHeight;
    if (!list.CreateControl(&window, {0, 0, 10, 10},
                            ui::WS_VISIBLE | ui::LBS_NOTIFY | ui::LBS_OWNERDRAWVARIABLE | ui::LBS_HASSTRINGS, 1)) {
        window.DestroyWindow();
        return false;
    }
    if (list.itemHeight == 0) list.itemHeight = PopupEntryHeight(window.font ? window.font : list.GetFont());
    if (window.font) list.SetFont(window.font, true);
    int contentHeight = 0;
    for (const Text& entry : entries) {
        list.InsertString(-1, entry);
        contentHeight += entry.IsEmpty() ? list.separatorHeight : list.itemHeight;
    }
    window.SetWindowPos(ui::HWND_TOP, 0, 0, look.width + 2, contentHeight + 2,
                        ui::SWP_NOMOVE | ui::SWP_NOZORDER | ui::SWP_NOACTIVATE);
    ui::Rect client = window.GetClientRect();
    list.MoveWindow({0, 0, client.right, client.bottom});
    FitOnScreen(window, look.topMargin);

    window.ShowWindow(ui::SW_SHOWNORMAL);
    ui::SetForegroundWindow(&window);
    list.SetFocus();
    list.done = false;
    list.chosenIndex = -1;
    // Painted now, so that a list that widens to its texts has its size
    // before the first tap reaches it.
    window.UpdateWindow();
    list.UpdateWindow();
    WaitForChoice(window);

    int index = list.chosenIndex;
    if (list.IsCreated()) list.DestroyWindow();
    window.DestroyWindow();
    window.font.reset();
    if (index >= 0 && index < static_cast<int>(entries.size())) {
        int separators = 0;
        for (int i = 0; i < index; ++i) {
            if (entries[static_cast<std::size_t>(i)].IsEmpty()) ++separators;
        }
        chosen = index - separators;
    }
    return true;
}

}  // namespace wc
