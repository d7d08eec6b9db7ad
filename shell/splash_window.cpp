// Loading, placing and drawing the splash, and its wait.
#include "shell/splash_window.h"

#include "foundation/colour_texts.h"
#include "foundation/graphics.h"
#include "foundation/numbers.h"
#include "foundation/pictures.h"
#include "platform/clock.h"
#include "platform/ui/desktop.h"
#include "platform/ui/image_bitmap.h"
#include "platform/ui/shell.h"
#include "platform/ui/system.h"
#include "shell/application_state.h"
#include "shell/project_images.h"

namespace wc {

namespace {

// The size of the window when the image does not load (the default picture).
constexpr ui::Size kDefaultSplashSize{176, 117};

// A colour reference as the colour texts give it (0x00BBGGRR).
ui::ColorRef FromColourReference(std::uint32_t colour) {
    // The low byte is red and the third byte is blue: 0x00336699 gives red 0x99, green 0x66 and
    // blue 0x33.
    return ui::Rgb(static_cast<int>(colour & 0xFF), static_cast<int>((colour >> 8) & 0xFF),
                   static_cast<int>((colour >> 16) & 0xFF));
}

}  // namespace

SplashWindow::SplashWindow(ApplicationState& app, const SplashSettings& settings, Text text)
    : app_(app), settings_(settings), text_(std::move(text)) {}

void SplashWindow::LoadSplashImage() {
    Image picture;
    // When the image does not load, image_ stays invalid and transparent_ stays false. The window
    // then takes the default size, and OnPaint fills it with the button-face colour.
    if (!LoadImageByName(settings_.image, FindProjectImage(app_, Text()), PictureByExtension, picture,
                         app_.OrientImagesByExif)) {
        return;
    }
    image_ = ui::BitmapFromImage(picture);
    // Modes 2 and 3 take the key colour from the picture and get none when
    // RequestedTransparentColour finds none. Mode 4 uses the stored colour, and any other mode
    // draws the image opaque.
    switch (settings_.transparencyMode) {
        case 2:
        case 3:
            if (auto colour = RequestedTransparentColour(picture, settings_.transparencyMode)) {
                transparent_ = true;
                transparencyColour_ = FromColourReference(*colour);
            }
            break;
        case 4:
            transparent_ = true;
            transparencyColour_ = FromColourReference(settings_.transparencyColour);
            break;
        default:
            break;
    }
}

ui::FontRef SplashWindow::MakeFont() const {
    // The project's font style table and size mode, at the resolution the
    // application state measured, as every other text of the project.
    ui::FontRef font;
    CreateFontForDevice(FontSizeSettings{app_.FontSizeMode, app_.ScreenDpi}, settings_.fontName, settings_.fontSize,
                        settings_.fontProperties, &font);
    return font;
}

bool SplashWindow::OnInitDialog() {
    ui::Shell::ShowDoneButton(false);
    LoadSplashImage();
    // The screen is copied before the window is shown, so OnPaint can draw what lay behind it
    // where the key colour makes the image see-through.
    if (transparent_) {
        ui::ScreenPixelsLock lock;
        screen_ = ui::ScreenPixels().Clone();
    }
    ui::Size size = image_.IsValid() ? ui::Size{image_.Width(), image_.Height()} : kDefaultSplashSize;
    if (!text_.IsEmpty()) font_ = MakeFont();
    ui::Size screen = ui::ScreenSize();
    // For example, a 200 by 100 image on a 240 by 320 screen gives left 20 and top 110.
    int left = (screen.cx - size.cx) / 2;
    int top = (screen.cy - size.cy) / 2;
    MoveWindow({left, top, left + size.cx, top + size.cy});
    ShowWindow(ui::SW_SHOW);
    ui::SetForegroundWindow(this);
    // The window is painted and presented before the sleep, since the thread does nothing else
    // while it waits.
    UpdateWindow();
    ui::PresentScreen();
    // The user-interface thread waits here on purpose: nothing else runs
    // while the splash shows.
    GetClock().Sleep(static_cast<std::uint32_t>(settings_.duration > 0 ? settings_.duration : 0));
    // The dialog ends inside OnInitDialog after the sleep; a negative duration counts as no wait
    // at all.
    EndDialog(0);
    return false;
}

void SplashWindow::OnPaint(ui::Canvas& canvas) {
    ui::Rect client = GetClientRect();
    if (!image_.IsValid()) {
        canvas.FillSolidRect(client, ui::GetSysColor(ui::COLOR_BTNFACE));
        return;
    }
    // The saved screen part under the window is drawn first, so the keyed-out pixels of the image
    // show it.
    if (screen_.IsValid()) {
        ui::Rect onScreen = GetWindowRect();
        canvas.DrawBitmap(client, screen_, onScreen);
    }
    ui::Rect whole{0, 0, image_.Width(), image_.Height()};
    canvas.DrawBitmap(whole, image_, whole, transparent_ ? transparencyColour_ : ui::kInvalidColor);
    if (text_.IsEmpty()) return;
    if (font_) canvas.SelectFont(font_);
    canvas.SetTextColor(FromColourReference(settings_.textColour));
    // A text background of "-1" leaves the image visible behind the text. Any other value is
    // parsed into an opaque background colour.
    if (settings_.textBackColour == u"-1") {
        canvas.SetBkMode(ui::TRANSPARENT);
    } else {
        canvas.SetBkMode(ui::OPAQUE);
        canvas.SetBkColor(FromColourReference(ParseColorText(settings_.textBackColour)));
    }
    unsigned format = ui::DT_NOPREFIX;
    format |= settings_.horizontalAlignment == 1   ? ui::DT_LEFT
              : settings_.horizontalAlignment == 3 ? ui::DT_RIGHT
                                                   : ui::DT_CENTER;
    // Top alignment keeps the text's own line breaks. Centre and bottom need DT_SINGLELINE,
    // because DrawText aligns vertically only single-line text.
    if (settings_.verticalAlignment == 1) {
        format |= ui::DT_TOP;
    } else {
        format |= ui::DT_SINGLELINE | (settings_.verticalAlignment == 3 ? ui::DT_BOTTOM : ui::DT_VCENTER);
    }
    // The text box is the image's own rectangle, the size the window was given in OnInitDialog.
    ui::Rect box = whole;
    canvas.DrawText(text_, box, format);
}

// RunModal returns once OnInitDialog has ended the dialog after its wait.
void ShowSplash(ApplicationState& app, const SplashSettings& settings, const Text& evaluatedText) {
    SplashWindow splash(app, settings, evaluatedText);
    splash.RunModal();
}

}  // namespace wc
