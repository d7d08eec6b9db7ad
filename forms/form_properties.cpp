// The form's own properties as the property actions set and read them by
// code: 1 visible, 4 caption, 6 background colour, 7 to 10 the window's
// position and size in design units, 12 the window state. Codes that change
// what the form shows mark the whole form for one repaint at the end of the
// running list.
#include "forms/form_dialog.h"
#include "foundation/colour_texts.h"
#include "foundation/numbers.h"
#include "platform/ui/shell.h"

namespace wc {

namespace {

enum FormPropertyCode : int {
    kFormVisible = 1, kFormCaption = 4, kFormBackColor = 6, kFormLeft = 7, kFormTop = 8, kFormWidth = 9,
    kFormHeight = 10, kFormWindowState = 12,
};

}  // namespace

void CMyFormDlg::SetFormProperty(int code, const Text& value) {
    switch (code) {
        case kFormVisible:
            m_visible = value == u"1";
            if (IsCreated()) ShowWindow(m_visible ? ui::SW_SHOW : ui::SW_HIDE);
            break;
        case kFormCaption:
            m_caption = value;
            if (IsCreated()) SetWindowText(value);
            if (m_fullScreen) ui::Shell::SetTitle(value);
            return;
        case kFormBackColor:
            m_backColour = ParseColorTextWhite(value);
            m_backBrush = ui::Brush::Solid(m_backColour);
            break;
        case kFormLeft:
        case kFormTop:
        case kFormWidth:
        case kFormHeight: SetFormGeometry(code, TextToInt(value)); break;
        case kFormWindowState:
            if (!IsCreated()) return;
            if (value == u"2") {
                ShowWindow(ui::SW_MINIMIZE);
            } else {
                ShowWindow(ui::SW_SHOWNORMAL);
                ui::SetForegroundWindow(this);
            }
            return;
        default: return;
    }
    m_redrawAll = true;
}

Text CMyFormDlg::GetFormProperty(int code) {
    ui::Rect r = IsCreated() ? GetWindowRect() : ui::Rect{};
    switch (code) {
        case kFormVisible: return Text(m_visible ? u"1" : u"2");
        case kFormBackColor: return ColorToText(m_backColour);
        case kFormLeft: return IntToText(UnscaleForLayout(r.left, 1, m_layout));
        case kFormTop: return IntToText(UnscaleForLayout(r.top, 2, m_layout));
        case kFormWidth: return IntToText(UnscaleForLayout(r.Width(), 1, m_layout));
        case kFormHeight: return IntToText(UnscaleForLayout(r.Height(), 2, m_layout));
        default: return Text();
    }
}

void CMyFormDlg::SetFormGeometry(int code, int value) {
    bool horizontal = code == kFormLeft || code == kFormWidth;
    int pixels = ScaleToScreen(value, horizontal ? 1 : 2, m_layout);
    std::size_t l = static_cast<std::size_t>(m_layout & 1);
    std::size_t other = 1 - l;
    // A full-screen page turned on its side keeps the screen's other side,
    // less (or plus) the bars it shows.
    int upperBar = m_showTaskBar ? m_app.DesignUpperBar : 0;
    int lowerBar = m_showMenuBar ? m_app.DesignLowerBar : 0;
    if (code == kFormWidth) {
        m_width[l] = pixels;
        if (m_fullScreen) m_height[other] = pixels - upperBar - lowerBar + (m_showTaskBar ? m_app.ExtraPageHeight : 0);
    }
    if (code == kFormHeight) {
        m_height[l] = pixels;
        if (m_fullScreen) m_width[other] = pixels + upperBar + lowerBar;
    }
    if (code == kFormWidth || code == kFormHeight) LoadBackgroundImage();
    if (!IsCreated()) return;
    ui::Rect r = GetWindowRect();
    int width = r.Width();
    int height = r.Height();
    switch (code) {
        case kFormLeft: r.left = pixels - m_scrollX; r.right = r.left + width; break;
        case kFormTop: r.top = pixels - m_scrollY; r.bottom = r.top + height; break;
        case kFormWidth: r.right = r.left + pixels; break;
        default: r.bottom = r.top + pixels; break;
    }
    SetWindowPos(ui::WindowHandle::None, r.left, r.top, r.Width(), r.Height(),
                 ui::SWP_NOZORDER | ui::SWP_NOACTIVATE | ui::SWP_NOREDRAW);
}

}  // namespace wc
