// The splash of a project: a borderless window centred on the screen that
// shows the project's splash image (from its image library or a file),
// optionally with parts of one colour see-through to the screen behind it
// and with a text over it, for a fixed time before the first page appears.
#pragma once

#include "platform/ui/bitmap.h"
#include "platform/ui/dialog.h"
#include "platform/ui/font.h"
#include "shell/project_settings.h"

namespace wc {

class ApplicationState;

class SplashWindow : public ui::Dialog {
public:
    // text: the splash text, already evaluated in the first page's context.
    SplashWindow(ApplicationState& app, const SplashSettings& settings, Text text);

    // Whether the image loaded, and whether it is drawn with a key colour.
    bool HasImage() const { return image_.IsValid(); }
    bool IsTransparent() const { return transparent_; }
    ui::ColorRef TransparencyColour() const { return transparencyColour_; }
    // The font of the splash text; null without a text.
    const ui::FontRef& TextFont() const { return font_; }

protected:
    bool OnInitDialog() override;
    void OnPaint(ui::Canvas& canvas) override;

private:
    void LoadSplashImage();
    ui::FontRef MakeFont() const;

    ApplicationState& app_;
    SplashSettings settings_;
    Text text_;
    ui::Bitmap image_;
    ui::Bitmap screen_;          // the screen before the window came, when transparent
    bool transparent_ = false;
    ui::ColorRef transparencyColour_ = 0;
    ui::FontRef font_;
};

// Shows the splash modally for its duration.
void ShowSplash(ApplicationState& app, const SplashSettings& settings, const Text& evaluatedText);

}  // namespace wc
