// A key picture: a static window drawn over one of an input dialog's push
// buttons, which it hides. It paints the project's key image (stretched,
// with the chosen transparency), the hidden button's caption and, in the
// bevelled style, a raised or sunken frame; a tap on it clicks the hidden
// button, so the dialog's handler for the key runs as for the button itself.
// Dragging the finger off a picture with pressed feedback un-presses it.
#pragma once

#include <cstdint>

#include "platform/image/image.h"
#include "platform/ui/font.h"
#include "platform/ui/widgets/static_control.h"

namespace wc {

namespace ui {
class Button;
}

class CTeclImage : public ui::StaticControl {
public:
    // Styles (the project's key type less one): 1 flat, 2 bevelled with
    // pressed feedback, 3 pressed feedback with a second image.
    static constexpr int kFlatStyle = 1;
    static constexpr int kBevelStyle = 2;
    static constexpr int kPressedImageStyle = 3;
    static constexpr std::uintptr_t kPressTimer = 1;
    static constexpr std::uint32_t kPressPollMilliseconds = 250;

    struct Setup {
        Image* image = nullptr;          // not owned; null draws no image
        Image* pressedImage = nullptr;   // not owned
        ui::FontRef font;                // null keeps the canvas's font
        ui::ColorRef captionColour = 0;
        int transparencyMode = 0;        // 2 top-left pixel, 3 the image's own, 4 `transparentColour`
        ui::ColorRef transparentColour = 0;
        ui::ColorRef backColour = 0;
        int keyStyle = kFlatStyle;
        bool border = false;
    };

    CTeclImage() = default;
    ~CTeclImage() override;

    // Creates the picture over `rect` (the dialog's client coordinates) for
    // the hidden button.
    bool Create(const Setup& setup, const ui::Rect& rect, ui::Window* dialog, ui::Button* hiddenButton);

    bool Pressed() const { return pressed_; }
    ui::Button* HiddenButton() const { return hiddenButton_; }

protected:
    void OnPaint(ui::Canvas& canvas) override;
    void OnLButtonDown(ui::WParam keys, ui::Point p) override;
    void OnLButtonUp(ui::WParam keys, ui::Point p) override;
    void OnLButtonDblClk(ui::WParam keys, ui::Point p) override;
    void OnTimer(std::uintptr_t id) override;

private:
    void RepaintNow();
    void StopTimer();
    void DrawImage(ui::Canvas& canvas, const ui::Rect& client);
    void DrawCaption(ui::Canvas& canvas, const ui::Rect& client);
    void DrawBevel(ui::Canvas& canvas, const ui::Rect& client);

    Setup setup_;
    ui::Button* hiddenButton_ = nullptr;
    bool pressed_ = false;
    std::uintptr_t timer_ = 0;
};

}  // namespace wc
