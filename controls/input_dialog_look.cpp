// The shared layout of the input dialogs.
#include "controls/input_dialog_look.h"

#include <cmath>

#include "foundation/graphics.h"
#include "foundation/pictures.h"
#include "platform/ui/desktop.h"
#include "platform/ui/messages.h"
#include "platform/ui/system.h"
#include "platform/ui/widgets/button.h"
#include "shell/application_state.h"
#include "shell/project_images.h"

namespace wc {

// For example, a 144-dpi screen gives 1.5.
double DialogDpiFactor() { return ui::ScreenDpi() / 96.0; }

// Each edge is truncated separately. For example, x=10 and width=20 at scale 1 and 96 dpi give
// left 17 (17.5 cut) and right 17+35=52.
ui::Rect ScaledItemRect(const DialogItemLayout& item, double scaleX, double scaleY) {
    scaleX *= DialogDpiFactor();
    scaleY *= DialogDpiFactor();
    int x = static_cast<int>(item.x * kDialogUnitX * scaleX);
    int y = static_cast<int>(item.y * kDialogUnitY * scaleY);
    return {x, y, x + static_cast<int>(item.width * kDialogUnitX * scaleX),
            y + static_cast<int>(item.height * kDialogUnitY * scaleY)};
}

// The caller's factors and the dpi scale only the unit part; the fixed part scales by dpi alone,
// and heightCut is taken off last. For example, 100 width units at scale 1 on 96 dpi give 175
// pixels plus the fixed part. A dialog larger than the screen gets a negative left or top.
ui::Rect CentredDialogRect(int widthUnits, int heightUnits, double scaleX, double scaleY, int heightCut) {
    ui::Size screen = ui::ScreenSize();
    const double dpi = DialogDpiFactor();
    int width = static_cast<int>(widthUnits * kDialogUnitX * scaleX * dpi) + ui::ScaleToDpi(kDialogFixedPart);
    int height = static_cast<int>(heightUnits * kDialogUnitY * scaleY * dpi) + ui::ScaleToDpi(kDialogFixedPart) - heightCut;
    int left = (screen.cx - width) / 2;
    int top = (screen.cy - height) / 2;
    return {left, top, left + width, top + height};
}

namespace {

// The dialogs' style codes count from 2 for bold (0, 1 and unknown codes are
// plain); the shared font table counts from 1.
int SharedStyleCode(int dialogCode) { return dialogCode >= 2 && dialogCode <= 8 ? dialogCode - 1 : 0; }

}  // namespace

// For example, 10 points at a factor of 1.25 give 12.
int ScaledFontPoints(int points, double scaleY) { return static_cast<int>(std::floor(points * scaleY)); }

InputDialogLook::InputDialogLook() = default;
InputDialogLook::~InputDialogLook() {
    // The pictures go before the images they draw.
    pictures_.clear();
}

void InputDialogLook::MakeFonts(ApplicationState* app, double scaleY, int inputPoints) {
    app_ = app;
    // The state is remembered even when it is null; Dress, CoverKeys and BackColour then fall back
    // to doing nothing or to white.
    if (!app) return;
    const SoftKeyboardLook& look = app->KeyboardLook;
    auto make = [&](const Text& face, int points, int style, ui::FontRef* font) {
        CreateStyledFont(face, FontHeightFromPoints(ScaledFontPoints(points, scaleY), app->ScreenDpi),
                         SharedStyleCode(style), font);
    };
    make(look.inputFont, inputPoints > 0 ? inputPoints : look.inputFontSize, look.inputFontProperties, &inputFont_);
    make(look.keyFont, look.keyFontSize, look.keyFontProperties, &keyFont_);
}

void InputDialogLook::Dress(ui::Window& item, DialogItemKind kind) const {
    if (!app_ || kind == DialogItemKind::Plain) return;
    const SoftKeyboardLook& look = app_->KeyboardLook;
    const bool input = kind == DialogItemKind::InputField;
    const ui::FontRef& font = input ? inputFont_ : keyFont_;
    // A font that was not made leaves the item's own font in place. The border style is changed
    // with SWP_FRAMECHANGED so that the frame is redrawn.
    if (font) item.SetFont(font, true);
    if (input ? look.inputBorder : look.keyBorder) {
        item.ModifyStyle(0, ui::WS_BORDER, ui::SWP_FRAMECHANGED);
    } else {
        item.ModifyStyle(ui::WS_BORDER, 0, ui::SWP_FRAMECHANGED);
    }
}

void InputDialogLook::CoverKeys(ui::Dialog& dialog, std::span<const int> keyIds) {
    // Key types below 2 draw no pictures. Only type 4 loads a pressed image. An empty name or a
    // failed load leaves that image null.
    if (!app_ || app_->KeyboardLook.keyType < 2) return;
    const SoftKeyboardLook& look = app_->KeyboardLook;
    auto load = [&](const Text& name) -> std::unique_ptr<Image> {
        if (name.IsEmpty()) return nullptr;
        auto image = std::make_unique<Image>();
        if (!LoadImageByName(name, FindProjectImage(*app_, Text()), PictureByExtension, *image, false)) return nullptr;
        return image;
    };
    image_ = load(look.keyImage1);
    if (look.keyType == 4) pressedImage_ = load(look.keyImage2);
    CTeclImage::Setup setup;
    setup.image = image_.get();
    setup.pressedImage = pressedImage_.get();
    setup.font = keyFont_;
    setup.captionColour = look.keyForeColour;
    setup.transparencyMode = look.keyTransparencyMode;
    setup.transparentColour = look.keyTransparencyColour;
    setup.backColour = look.keyBackColour;
    setup.keyStyle = look.keyType - 1;
    setup.border = look.keyBorder;
    for (int id : keyIds) {
        // An id that is not a button in the dialog is skipped. The key's rectangle and visibility
        // are read before it is hidden.
        auto* key = dynamic_cast<ui::Button*>(dialog.GetDlgItem(id));
        if (!key) continue;
        const bool shown = (key->GetStyle() & ui::WS_VISIBLE) != 0;
        ui::Rect rect = dialog.ScreenToClient(key->GetWindowRect());
        key->ShowWindow(ui::SW_HIDE);
        auto picture = std::make_unique<CTeclImage>();
        picture->Create(setup, rect, &dialog, key);
        if (!shown) picture->ShowWindow(ui::SW_HIDE);
        pictures_.push_back(std::move(picture));
    }
}

void InputDialogLook::RepaintPictures() {
    // A picture whose window was not created is skipped.
    for (auto& picture : pictures_)
        if (picture->IsCreated()) picture->Invalidate(false);
}

ui::ColorRef InputDialogLook::BackColour() const {
    return app_ ? app_->KeyboardLook.backColour : ui::Rgb(255, 255, 255);
}

}  // namespace wc
