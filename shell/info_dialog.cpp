// The Info dialog: its controls in dialog units, the ini labels and the
// drawing of its texts and logo.
#include "shell/info_dialog.h"

#include <algorithm>

#include "foundation/ini_file.h"
#include "foundation/terminal_identifier.h"
#include "platform/ui/desktop.h"
#include "platform/ui/shell.h"
#include "platform/ui/system.h"
#include "platform/ui/widgets/control_support.h"
#include "shell/application_state.h"

namespace wc {

namespace {

// The dialog's size and its controls, in dialog units.
constexpr ui::Rect kDialogUnits{0, 0, 160, 140};
// Each rectangle is left, top, left plus width, top plus height, in dialog units that DialogUnits
// turns into pixels through the dialog font.
constexpr ui::Rect kLogoUnits = {35, 0, 35 + 89, 40};
constexpr ui::Rect kVersionUnits = {71, 78, 71 + 83, 78 + 8};
constexpr ui::Rect kSeparatorUnits = {4, 83, 4 + 153, 83 + 9};
constexpr ui::Rect kLabelUnits[3] = {{4, 93, 4 + 153, 93 + 9}, {4, 101, 4 + 153, 101 + 9}, {4, 109, 4 + 153, 109 + 9}};
constexpr ui::Rect kOkUnits = {107, 120, 107 + 50, 120 + 14};
constexpr int kLabelIds[3] = {kInfoLabel1Id, kInfoLabel2Id, kInfoLabel3Id};
constexpr const char16_t* kLabelKeys[3] = {u"Label1", u"Label2", u"Label3"};

constexpr ui::ColorRef kLogoBack = ui::Rgb(0, 84, 166);
constexpr ui::ColorRef kWhite = ui::Rgb(255, 255, 255);

// This font is also the base of every dialog-unit conversion, so its size sets the size of all
// controls and of the box.
ui::FontRef DialogFont() {
    ui::LogFont lf;
    lf.faceName = u"Arial";
    lf.height = ui::PixelHeightFromPoints(8);
    return ui::Font::Create(lf);
}

}  // namespace

InfoDialog::InfoDialog(ApplicationState& state) : state_(state), font_(DialogFont()) {
    SetFont(font_, false);
    // A box of the resource's size, centred on the screen.
    ui::Rect client = DialogUnits(kDialogUnits);
    int border = ui::GetSystemMetrics(ui::SM_CXBORDER);
    ui::Size screen = ui::ScreenSize();
    // Each side is capped at the screen's side, so a box wider than the screen starts at x 0.
    int width = std::min(client.Width() + 2 * border, screen.cx);
    int height = std::min(client.Height() + 2 * border + ui::GetSystemMetrics(ui::SM_CYCAPTION), screen.cy);
    SetDialogRect(ui::Rect::FromSize((screen.cx - width) / 2, (screen.cy - height) / 2, width, height));
    SetDialogStyle(ui::WS_POPUP | ui::WS_CAPTION);
    SetBackgroundBrush(ui::Brush::Solid(kWhite));
}

ui::Rect InfoDialog::DialogUnits(const ui::Rect& units) const { return ui::MapDialogRect(units, font_); }

ui::Rect InfoDialog::LogoRect() const { return DialogUnits(kLogoUnits); }

bool InfoDialog::OnInitDialog() {
    ui::Shell::ShowDoneButton(false);
    const Text title(u"Wendrel - Info");
    ui::Shell::SetTitle(title);
    SetWindowText(title);
    ShowWindow(ui::SW_SHOWNORMAL);
    // The texts are hidden controls: the dialog draws them.
    version_.CreateControl(this, DialogUnits(kVersionUnits), ui::SS_RIGHT, kInfoVersionId, kClientVersionText);
    // The separator is a line of 64 underscores, painted like the other static texts.
    separator_.CreateControl(this, DialogUnits(kSeparatorUnits), ui::SS_LEFT, 0, Text(64, u'_'));
    IniFile ini;
    ini.SetFileName(state_.ProgramFolder + u"\\WClient.ini");
    for (int i = 0; i < 3; ++i) {
        // A missing key gives an empty label.
        Text label = ini.ReadValue(u"WConfig", kLabelKeys[i], u"");
        labels_[static_cast<std::size_t>(i)].CreateControl(this, DialogUnits(kLabelUnits[i]), ui::SS_CENTER, kLabelIds[i],
                                                           label);
    }
    ok_.CreateControl(this, DialogUnits(kOkUnits), ui::WS_VISIBLE | ui::WS_TABSTOP | ui::BS_DEFPUSHBUTTON, kInfoOkId,
                      u"OK");
    // Every child created above, the OK button included, takes the 8-point font.
    for (ui::Window* child : ChildrenInCreationOrder()) child->SetFont(font_, false);
    return true;
}

bool InfoDialog::OnCommand(ui::WParam wParam, ui::LParam lParam) {
    if (ui::LowWord(wParam) == kInfoOkId && ui::HighWord(wParam) == ui::BN_CLICKED) {
        OnOK();
        return true;
    }
    return Dialog::OnCommand(wParam, lParam);
}

void InfoDialog::PaintLogo(ui::Canvas& canvas) {
    ui::Rect logo = LogoRect();
    ui::Pen oldPen = canvas.SelectPen(ui::Pen::Null());
    // The null pen leaves the rounded box without an outline. Pen and brush are restored before
    // the text is drawn.
    ui::Brush oldBrush = canvas.SelectBrush(ui::Brush::Solid(kLogoBack));
    int corner = logo.Height() / 3;
    canvas.RoundRect(logo, corner, corner);
    canvas.SelectPen(oldPen);
    canvas.SelectBrush(oldBrush);
    // The name in white, as large as fits the box.
    ui::LogFont lf;
    lf.faceName = u"Arial";
    lf.weight = ui::FW_BOLD;
    ui::FontRef name;
    // The search starts at half the box height and shrinks one pixel at a time until the name fits
    // in five sixths of the width. It stops at 2 pixels and keeps that last font even if the name
    // is still too wide. A 40-pixel box tries 20, then 19, and so on.
    for (int height = std::max(1, logo.Height() / 2); height > 1; --height) {
        lf.height = -height;
        name = ui::Font::Create(lf);
        if (ui::TextWidth(name, u"Wendrel") <= logo.Width() * 5 / 6) break;
    }
    // A box under 4 pixels high never enters the loop, so the dialog font is used instead.
    ui::FontRef oldFont = canvas.SelectFont(name ? name : font_);
    canvas.SetTextColor(kWhite);
    canvas.DrawText(u"Wendrel", logo, ui::DT_CENTER | ui::DT_VCENTER | ui::DT_SINGLELINE | ui::DT_NOPREFIX);
    canvas.SelectFont(oldFont);
}

// White, the logo, then the text of every static control at its place.
void InfoDialog::OnPaint(ui::Canvas& canvas) {
    canvas.FillSolidRect(GetClientRect(), kWhite);
    canvas.SetBkMode(ui::TRANSPARENT);
    PaintLogo(canvas);
    canvas.SetTextColor(ui::Rgb(0, 0, 0));
    // Only static controls are drawn here; the OK button paints itself.
    for (ui::Window* child : ChildrenInCreationOrder()) {
        auto* text = dynamic_cast<ui::StaticControl*>(child);
        if (!text) continue;
        std::uint32_t style = text->GetStyle();
        // Centre needs SS_CENTER without SS_RIGHT, and right needs the opposite. Both bits set, or
        // neither, fall back to left.
        unsigned format = (style & ui::SS_CENTER) && !(style & ui::SS_RIGHT) ? ui::DT_CENTER
                          : (style & ui::SS_RIGHT) && !(style & ui::SS_CENTER) ? ui::DT_RIGHT
                                                                                 : ui::DT_LEFT;
        if (style & ui::SS_NOPREFIX) format |= ui::DT_NOPREFIX;
        // Either bit of this mask gives a single line; neither gives word wrapping.
        format |= (style & 0x000Cu) ? ui::DT_SINGLELINE : ui::DT_WORDBREAK;
        // The control's screen rectangle is turned into client coordinates, so the text lands
        // where the hidden control sits.
        ui::Rect place = ScreenToClient(text->GetWindowRect());
        canvas.DrawText(text->GetWindowText(), place, format);
    }
}

}  // namespace wc
