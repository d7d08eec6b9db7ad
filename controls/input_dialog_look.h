// What the input dialogs (numeric keypad, date and time) share: their
// layout in dialog units scaled by the caller's two factors, a fixed part of
// the dialog's size (caption bar and frame) that does not scale, and the
// placement centred on the screen; the project's look (background, input and
// key fonts, borders, key pictures). The result every caller reads as
// accepted.
#pragma once

#include <memory>
#include <span>
#include <vector>

#include "controls/key_picture.h"
#include "platform/image/image.h"
#include "platform/ui/dialog.h"
#include "platform/ui/font.h"
#include "platform/ui/types.h"

namespace wc {

class ApplicationState;

// The result of an input dialog that was accepted; every other result is a
// cancel.
constexpr int kDialogAccepted = 5;

// An item of a dialog in dialog units: x, y, width, height.
struct DialogItemLayout {
    int x, y, width, height;
};

// Pixels per dialog unit at the designed size on a 96-dpi screen, and the
// caption bar and frame there; a denser screen multiplies both by its dpi
// over 96, as it does the fonts, so the items keep their size beside their
// texts.
constexpr double kDialogUnitX = 1.75;
constexpr double kDialogUnitY = 2.0;
constexpr int kDialogFixedPart = 25;

// The screen's dpi over 96.
double DialogDpiFactor();
// An item's rectangle in the dialog's client area.
ui::Rect ScaledItemRect(const DialogItemLayout& item, double scaleX, double scaleY);
// The dialog's screen rectangle, centred; `heightCut` pixels shorter.
ui::Rect CentredDialogRect(int widthUnits, int heightUnits, double scaleX, double scaleY, int heightCut = 0);

// What a dialog item is to the look: a plain item keeps its font and border,
// an input field takes the input font and border, a key the key font and border.
enum class DialogItemKind { Plain = 0, InputField = 1, Key = 2 };

// A font size in points scaled by the vertical factor, rounded down.
int ScaledFontPoints(int points, double scaleY);

// The project's look of one input dialog: its two fonts, the key images
// (when the key type draws pictures) and the pictures over its keys. The
// dialog owns it; the pictures go with it.
class InputDialogLook {
public:
    InputDialogLook();
    ~InputDialogLook();
    InputDialogLook(const InputDialogLook&) = delete;
    InputDialogLook& operator=(const InputDialogLook&) = delete;

    // Makes the fonts from the application state's look; a positive
    // `inputPoints` replaces the input font's size. Without a state the
    // items keep the dialog's font.
    void MakeFonts(ApplicationState* app, double scaleY, int inputPoints = 0);
    // Gives an item the font and border of its kind.
    void Dress(ui::Window& item, DialogItemKind kind) const;
    // When the key type asks for pictures, hides each listed key and puts a
    // picture over it, in the order given. A key that was hidden stays
    // hidden: its picture is not shown either.
    void CoverKeys(ui::Dialog& dialog, std::span<const int> keyIds);
    // Repaints every picture (after a key's caption changed).
    void RepaintPictures();
    // The dialog's background colour.
    ui::ColorRef BackColour() const;

    const ui::FontRef& InputFont() const { return inputFont_; }
    const ui::FontRef& KeyFont() const { return keyFont_; }
    const std::vector<std::unique_ptr<CTeclImage>>& Pictures() const { return pictures_; }

private:
    ApplicationState* app_ = nullptr;
    ui::FontRef inputFont_;
    ui::FontRef keyFont_;
    std::unique_ptr<Image> image_;
    std::unique_ptr<Image> pressedImage_;
    std::vector<std::unique_ptr<CTeclImage>> pictures_;
};

// Runs a dialog modally while `running` points at it, so scripts and tests
// find the innermost open dialog of a kind; the outer one is noted again after.
template <class D>
int RunNoted(D*& running, D& dialog, ui::Window* owner) {
    D* outer = running;
    running = &dialog;
    int result = dialog.RunModal(owner);
    running = outer;
    return result;
}

}  // namespace wc
