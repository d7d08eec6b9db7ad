// The form's own window handling: the colours it answers for its controls,
// scrolling of its client area, moving, activation and settings changes.
#include <algorithm>

#include "forms/control_families.h"
#include "forms/form_dialog.h"
#include "forms/placeholder_control.h"
#include "foundation/colour_texts.h"
#include "platform/ui/desktop.h"
#include "platform/ui/system.h"
#include "shell/application_state.h"

namespace wc {

namespace {

// How one control class answers a colour request.
struct ColourRule {
    int type;
    bool setsBackColour;     // the opaque case sets the background colour and mode
    bool withOffset;         // a bordered transparent control's brush is shifted by the border
    bool image = false;      // no text colour; a transparent image gets the empty brush
    bool draw = false;       // always the form's white brush
    bool needsBrush = false; // without an own brush the search goes on
};

// The handlers of the four kinds, each searching its classes in order.
constexpr ColourRule kStatic[] = {
    {kControlLabel, false, true},
    {kControlDataLabel, false, true},
    {kControlInput, false, true},
    {kControlImage, false, true, true},
    {kControlCheckBox, true, true, false, false, true},
    {kControlDraw, false, false, false, true},
};
// Edit requests are not preset to transparent mode: both classes paint their background colour
// opaque, unless backColor is transparent.
constexpr ColourRule kEdit[] = {{kControlInput, true, true}, {kControlComboBox, true, false}};
constexpr ColourRule kListBox[] = {{kControlList, false, true}};
constexpr ColourRule kButton[] = {{kControlButton, false, true}, {kControlCheckBox, true, true, false, false, true}};

}  // namespace

// Answers with the first brush found: the kind's rules in order, then the radio groups, then a
// placeholder, and last the dialog's default. A null answer moves the search on, keeping any text
// colour already set.
const ui::Brush* CMyFormDlg::OnCtlColor(ui::Canvas& canvas, ui::Window* child, int kind) {
    if (!m_controls || !child) return ui::Dialog::OnCtlColor(canvas, child, kind);
    std::span<const ColourRule> rules;
    bool transparentFirst = true;
    switch (kind) {
        case ui::CTLCOLOR_STATIC: rules = kStatic; break;
        case ui::CTLCOLOR_EDIT: rules = kEdit; transparentFirst = false; break;
        case ui::CTLCOLOR_LISTBOX: rules = kListBox; break;
        case ui::CTLCOLOR_BTN: rules = kButton; break;
        default: return ui::Dialog::OnCtlColor(canvas, child, kind);
    }
    // Static, list box and button requests start in TRANSPARENT mode, so a control that sets no
    // mode of its own draws its text over what is behind it.
    if (transparentFirst) canvas.SetBkMode(ui::TRANSPARENT);
    auto answer = [&](ControlInterface& c, const ColourRule& rule) -> const ui::Brush* {
        if (rule.draw) return &m_whiteBrush;
        if (!rule.image) canvas.SetTextColor(ParseColorText(c.foreColor));
        if (IsTransparentColor(c.backColor)) {
            if (rule.image) return &m_nullBrush;
            canvas.SetBkMode(ui::TRANSPARENT);
            // Only borderMode 1 under a rule with withOffset takes the border sizes; with
            // WindowBorderWidth and WindowBorderHeight both 2, dx = dy = 2, otherwise both are 0.
            int dx = rule.withOffset && c.borderMode == 1 ? m_app.WindowBorderWidth : 0;
            int dy = rule.withOffset && c.borderMode == 1 ? m_app.WindowBorderHeight : 0;
            // The brush is kept in the control, so the pointer returned stays valid after this
            // call.
            c.behindBrush = CreateBackgroundBrush(c.GetWindow(), nullptr, dx, dy);
            c.hasBehindBrush = true;
            return &c.behindBrush;
        }
        // An opaque image or check box with no own brush answers null before its background is
        // touched.
        if ((rule.image || rule.needsBrush) && !c.hasOwnBrush) return nullptr;
        if (rule.setsBackColour) {
            canvas.SetBkColor(ParseColorTextWhite(c.backColor));
            canvas.SetBkMode(ui::OPAQUE);
        }
        return c.hasOwnBrush ? &c.ownBrush : nullptr;
    };
    for (const ColourRule& rule : rules) {
        ControlInterface* c = m_controls->FindByWindow(child, rule.type);
        if (!c) continue;
        if (const ui::Brush* brush = answer(*c, rule)) return brush;
    }
    // The buttons of radio groups take the colours of their group.
    if (kind == ui::CTLCOLOR_STATIC || kind == ui::CTLCOLOR_BTN) {
        for (ControlInterface* group : m_controls->OfType(kControlRadioGroup)) {
            auto* buttons = group->As<RadioButtonOwner>();
            if (!buttons || !buttons->OwnsButton(child)) continue;
            // A group answers opaque with its background colour and without border offset, and
            // only when it has its own brush or a transparent background.
            if (const ui::Brush* brush = answer(*group, {kControlRadioGroup, true, false, false, false, true})) {
                return brush;
            }
        }
    }
    // A stand-in of a class not built yet answers like a label.
    if (auto* placeholder = dynamic_cast<PlaceholderControl*>(child); placeholder && placeholder->form == this) {
        // The rule takes the placeholder's own controlType with a label's settings: text colour, a
        // transparent brush shifted by the border, no opaque background.
        if (const ui::Brush* brush = answer(*placeholder, {placeholder->controlType, false, true})) return brush;
    }
    return ui::Dialog::OnCtlColor(canvas, child, kind);
}

// --- Scrolling of the client area

void CMyFormDlg::OnVScroll(int code, int pos, ui::WindowHandle bar) {
    (void)bar;
    ScrollBy(ui::SB_VERT, code, pos);
}

void CMyFormDlg::OnHScroll(int code, int pos, ui::WindowHandle bar) {
    (void)bar;
    ScrollBy(ui::SB_HORZ, code, pos);
}

// Lines move one unit, pages half the screen. With a screen 320 high and limit 400, page up goes
// from 300 to 140 and from 100 to 0, and page down from 380 to 400.
void CMyFormDlg::ScrollBy(int bar, int code, int pos) {
    bool vertical = bar == ui::SB_VERT;
    int& offset = vertical ? m_scrollY : m_scrollX;
    int limit = vertical ? m_maxScrollY : m_maxScrollX;
    ui::Size screen = ui::ScreenSize();
    int step = (vertical ? screen.cy : screen.cx) / 2;
    int newOffset = offset;
    switch (code) {
        case ui::SB_LINEUP:
            if (offset > 0) newOffset = offset - 1;
            break;
        case ui::SB_LINEDOWN:
            if (offset < limit) newOffset = offset + 1;
            break;
        case ui::SB_PAGEUP:
            if (offset > 0) newOffset = offset < step ? 0 : offset - step;
            break;
        case ui::SB_PAGEDOWN: newOffset = offset + std::min(step, limit - offset); break;
        case ui::SB_THUMBPOSITION:
        case ui::SB_THUMBTRACK: newOffset = pos; break;
        default: break;
    }
    // An unchanged offset, as at either end, only passes the message on to the default handling,
    // without scrolling or repainting.
    if (newOffset == offset) {
        Default();
        return;
    }
    int shift = offset - newOffset;
    offset = newOffset;
    ScrollWindow(vertical ? 0 : shift, vertical ? shift : 0);
    SetScrollPos(bar, offset);
    Invalidate(true);
    UpdateWindow();
    Default();
}

bool CMyFormDlg::ScrollToPosition(int bar, int position) {
    bool vertical = bar == ui::SB_VERT;
    if (!(vertical ? m_vScroll : m_hScroll)) return false;
    int& offset = vertical ? m_scrollY : m_scrollX;
    // A form no larger than the screen has a negative limit, which max pins to 0, so any position
    // then clamps to 0.
    int limit = std::max(0, vertical ? m_maxScrollY : m_maxScrollX);
    int newOffset = std::clamp(position, 0, limit);
    int shift = offset - newOffset;
    offset = newOffset;
    if (shift != 0) ScrollWindow(vertical ? 0 : shift, vertical ? shift : 0);
    SetScrollPos(bar, offset);
    Invalidate(true);
    UpdateWindow();
    return true;
}

// --- Moving, activation, settings, hot keys

void CMyFormDlg::OnMove(int x, int y) {
    ui::Dialog::OnMove(x, y);
    // Only a full-screen form with neither task bar nor menu bar is pushed back to cover the whole
    // screen whenever a move leaves it elsewhere.
    if (!m_fullScreen || m_showTaskBar || m_showMenuBar) return;
    ui::Size screen = ui::ScreenSize();
    ui::Rect whole{0, 0, screen.cx, screen.cy};
    if (GetWindowRect() != whole) MoveWindow(whole, true);
}

void CMyFormDlg::OnActivate(int state, ui::WindowHandle other) {
    ui::Dialog::OnActivate(state, other);
    if (state != ui::WA_INACTIVE) ApplyWindowRect();
}

void CMyFormDlg::OnSettingChange() {
    SetFullScreen(false);
    // Orientation is followed only in rotation modes 2 and 3; the layout index changes here only
    // with ResizeMode 3, yet ScreenRotation gets the new layout in either case.
    if (m_app.RotationMode != 2 && m_app.RotationMode != 3) return;
    int layout = PresentLayout();
    if (layout == m_layout) return;
    if (m_app.ResizeMode == 3) m_layout = layout;
    ScreenRotation(layout);
}

}  // namespace wc
