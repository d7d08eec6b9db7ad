// Coordinates, scaling and layouts of a form: design units of the project's
// design size become screen pixels by the factors of the layout in use; the
// second layout is the other screen orientation; the window is placed,
// centred or made full screen.
#include <algorithm>

#include "forms/form_dialog.h"
#include "foundation/numbers.h"
#include "platform/ui/desktop.h"
#include "platform/ui/shell.h"
#include "platform/ui/system.h"
#include "shell/application_state.h"

namespace wc {

namespace {

// A design value times a factor, plus one half, cut toward zero: -3 with
// factor 1.0 gives -2. A value a project gives may be any int: the result
// stays in the int range.
int Rounded(int value, double factor) { return SaturatedInt(static_cast<double>(value) * factor + 0.5); }
// Converts between design units and screen pixels, and places the form's window. ComputeLayout
// fills the X and Y factors of both layouts and scales the stored window rectangles in place, so
// those must hold design units when it runs. The scale functions choose by ResizeMode: 2 leaves
// values alone, 3 uses the per-axis factors of a layout, and any other mode uses UniformScale.
// ApplyWindowRect, CenterOnScreen, SetFullScreen and ApplyWindowStyle then move the created window
// and set the shell flags. Divided undoes Rounded, and a factor of zero returns the value
// unchanged: 7 with factor 2.0 gives 7/2 + 0.5 = 4.
int Divided(int value, double factor) {
    return factor == 0.0 ? value : SaturatedInt(static_cast<double>(value) / factor + 0.5);
}

// A zero divisor gives 1.0, so a zero design or screen size leaves the scale at 1.
double Ratio(double a, double b) { return b == 0.0 ? 1.0 : a / b; }

}  // namespace

// Axis 2 uses the Y factor, axis 3 the smaller of the two factors, and any other axis the X
// factor. With mode 3, x 1.5 and y 1.25, the value 10 on axis 3 gives 12.5 + 0.5 = 13.
int CMyFormDlg::ScaleToScreen(int value, int axis, int layout) const {
    int mode = m_app.ResizeMode;
    if (mode == 2) return value;
    if (mode != 3) return Rounded(value, m_app.UniformScale);
    // Only the lowest bit of layout is used, so the index is always 0 or 1.
    double x = m_scaleX[static_cast<std::size_t>(layout & 1)];
    double y = m_scaleY[static_cast<std::size_t>(layout & 1)];
    double factor = axis == 2 ? y : axis == 3 ? (y <= x ? y : x) : x;
    return Rounded(value, factor);
}

ui::Rect CMyFormDlg::ScaleRect(int left, int top, int right, int bottom) const {
    return {Scale(left, 1), Scale(top, 2), Scale(right, 1), Scale(bottom, 2)};
}

// It always uses the smaller factor of the current layout, so text never grows beyond either axis.
int CMyFormDlg::ScaleFontSize(int size) const {
    int mode = m_app.ResizeMode;
    if (mode == 2) return size;
    if (mode != 3) return Rounded(size, m_app.UniformScale);
    double x = m_scaleX[static_cast<std::size_t>(m_layout & 1)];
    double y = m_scaleY[static_cast<std::size_t>(m_layout & 1)];
    return Rounded(size, y < x ? y : x);
}

int CMyFormDlg::ScaleFontHeight(int size) const {
    int h = size;
    // Mode -1 turns points into a negative pixel height: size 9 at 96 dpi gives -864/72 = -12, and
    // factor 1.5 then gives -17.5, cut to -17. Mode -2 only negates the size.
    if (m_app.FontSizeMode == -1) {
        // A ScreenDpi of 0 falls back to the system's value.
        int dpi = m_app.ScreenDpi != 0 ? m_app.ScreenDpi : ui::ScreenDpi();
        h = SaturatedInt(-(std::int64_t{size} * dpi) / 72);
    } else if (m_app.FontSizeMode == -2) {
        h = SaturatedInt(-std::int64_t{size});
    }
    return ScaleToScreen(h, m_app.FontResizeMode == 2 ? 2 : m_app.FontResizeMode == 3 ? 3 : 1, m_layout);
}

int CMyFormDlg::UnscaleForLayout(int value, int axis, int layout) const {
    int mode = m_app.ResizeMode;
    if (mode == 2) return value;
    if (mode != 3) return Divided(value, m_app.UniformScale);
    // Unlike ScaleToScreen there is no smaller-factor case here: axis 2 divides by Y and every
    // other axis by X.
    double factor = axis == 2 ? m_scaleY[static_cast<std::size_t>(layout & 1)] : m_scaleX[static_cast<std::size_t>(layout & 1)];
    return Divided(value, factor);
}

// The value is multiplied by the design height/width ratio, without the half that Rounded adds: on
// a 240x320 design, 30 gives 40.
int CMyFormDlg::ScaleX(int value) const { return SaturatedInt(static_cast<double>(value) * m_heightToWidth); }

int CMyFormDlg::ScaleY(int value) const { return SaturatedInt(static_cast<double>(value) * m_widthToHeight); }

ui::Rect CMyFormDlg::LayoutRect(int layout) const {
    std::size_t l = static_cast<std::size_t>(layout & 1);
    return ui::Rect::FromSize(m_left[l], m_top[l], m_width[l], m_height[l]);
}

void CMyFormDlg::ComputeLayout() {
    const double designW = m_app.DesignWidth;
    const double designH = m_app.DesignHeight;
    const int screenW = m_app.ScreenWidth;
    const int screenH = m_app.ScreenHeight;
    const bool designLandscape = designW > designH;
    for (int layout = 0; layout < 2; ++layout) {
        std::size_t l = static_cast<std::size_t>(layout);
        // When the form is not full screen, the factors come from LayoutScale in pairs, X at 2*l
        // and Y at 2*l+1.
        if (!m_fullScreen) {
            m_scaleX[l] = m_app.LayoutScale[2 * l];
            m_scaleY[l] = m_app.LayoutScale[2 * l + 1];
        } else {
            double sw = screenW;
            double sh = screenH;
            bool screenLandscape = screenW > screenH;
            // Layout 0 takes the screen in the design's orientation and layout 1 in the other one.
            // For a 240x320 design on a 320x240 screen, layout 0 gets 240x320 and layout 1 gets
            // 320x240.
            if (layout == 0) {
                if (screenLandscape != designLandscape) std::swap(sw, sh);
            } else {
                std::swap(sw, sh);
                if ((sw > sh) == designLandscape) std::swap(sw, sh);
            }
            double longer = std::max(designW, designH);
            double shorter = std::min(designW, designH);
            double dw = sw > sh ? longer : shorter;
            double dh = sw > sh ? shorter : longer;
            // The task bar reduces both the screen height and the design height. The menu bar
            // reduces only the screen height, and the design's lower bar only the design height.
            if (m_showTaskBar) {
                sh -= m_app.TaskBarHeight;
                dh -= m_app.DesignUpperBar;
            }
            if (m_showMenuBar) sh -= m_app.InputPanelHeight;
            if (m_designLowerBar) dh -= m_app.DesignLowerBar;
            m_scaleX[l] = Ratio(sw, dw);
            m_scaleY[l] = Ratio(sh, dh);
        }
        double fx = m_app.ResizeMode == 3 ? m_scaleX[l] : m_app.UniformScale;
        double fy = m_app.ResizeMode == 3 ? m_scaleY[l] : m_app.UniformScale;
        if (m_app.ResizeMode != 2) {
            m_left[l] = Rounded(m_left[l], fx);
            m_width[l] = Rounded(m_width[l], fx);
            m_top[l] = Rounded(m_top[l], fy);
            m_height[l] = Rounded(m_height[l], fy);
        }
    }
    m_heightToWidth = Ratio(designH, designW);
    // Full screen takes the shown bars off both design sides before the ratio is formed.
    if (m_fullScreen) {
        double bars = (m_showTaskBar ? m_app.DesignUpperBar : 0) + (m_showMenuBar ? m_app.DesignLowerBar : 0);
        m_widthToHeight = Ratio(designW - bars, designH - bars);
    } else {
        m_widthToHeight = Ratio(designW, designH);
    }
}

void CMyFormDlg::CenterOnScreen() {
    if (m_fullScreen || !IsCreated()) return;
    ui::Size screen = ui::ScreenSize();
    std::size_t l = static_cast<std::size_t>(m_layout & 1);
    // A window larger than the screen is pinned at 0 instead of a negative offset, and the menu
    // bar height is left out of the vertical centring.
    int x = std::max(0, (screen.cx - m_width[l]) / 2);
    int y = std::max(0, (screen.cy - ui::Shell::MenuBarHeight() - m_height[l]) / 2);
    SetWindowPos(ui::HWND_TOP, x, y, 0, 0, ui::SWP_NOSIZE | ui::SWP_NOZORDER);
}

void CMyFormDlg::ApplyWindowRect() {
    if (!m_windowPlaced || m_fullScreen || !IsCreated()) return;
    std::size_t l = static_cast<std::size_t>(m_layout & 1);
    // The task bar height is added to the window so that the client area keeps the scaled height.
    // Centring afterwards replaces only the position.
    int height = m_height[l] + (m_showTaskBar ? m_app.TaskBarHeight : 0);
    MoveWindow(ui::Rect::FromSize(m_left[l], m_top[l], m_width[l], height), true);
    if (m_centred) CenterOnScreen();
}

void CMyFormDlg::SetFullScreen(bool bringToFront) {
    // The title is set even when the form is not full screen or not yet created.
    ui::Shell::SetTitle(m_caption);
    if (!m_fullScreen || !IsCreated()) return;
    if (m_showTaskBar) {
        ui::Shell::FullScreen(Handle(), ui::SHFS_SHOWTASKBAR | ui::SHFS_SHOWSTARTICON);
    } else {
        ui::Shell::FullScreen(Handle(), ui::SHFS_HIDESTARTICON | ui::SHFS_HIDETASKBAR);
        ui::Size screen = ui::ScreenSize();
        MoveWindow({0, 0, screen.cx, screen.cy}, true);
        if (bringToFront) ui::SetForegroundWindow(this);
    }
    // The input panel button is hidden only when there is no menu bar and the panel is not
    // showing.
    if (!m_showMenuBar && !ui::Shell::State().inputPanelShown) {
        ui::Shell::FullScreen(Handle(), ui::SHFS_HIDESIPBUTTON);
    }
}

void CMyFormDlg::ApplyWindowStyle() {
    if (!IsCreated()) return;
    constexpr std::uint32_t kFrame = ui::WS_CAPTION | ui::WS_BORDER | ui::WS_DLGFRAME;
    constexpr std::uint32_t kFrameChange = ui::SWP_FRAMECHANGED | ui::SWP_NOMOVE | ui::SWP_NOSIZE | ui::SWP_NOZORDER;
    // A form that is not full screen loses its frame only when the task bar is hidden.
    if (!m_fullScreen) {
        if (!m_showTaskBar) ModifyStyle(kFrame, 0, kFrameChange);
        return;
    }
    if (!m_showTaskBar) {
        ModifyStyle(kFrame, 0, kFrameChange);
        ui::Shell::FullScreen(Handle(), ui::SHFS_HIDESTARTICON | ui::SHFS_HIDETASKBAR);
        ui::Size screen = ui::ScreenSize();
        MoveWindow({0, 0, screen.cx, screen.cy}, true);
        ui::SetForegroundWindow(this);
    }
    if (!m_showMenuBar) ui::Shell::FullScreen(Handle(), ui::SHFS_HIDESIPBUTTON);
    SetFullScreen(true);
}

}  // namespace wc
