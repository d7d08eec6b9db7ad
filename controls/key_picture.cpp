// Key pictures: creation over a hidden button, painting (image, caption,
// bevel), and the press with its drag-off poll and the forwarded click.
#include "controls/key_picture.h"

#include <algorithm>
#include <array>
#include <optional>

#include "foundation/graphics.h"
#include "platform/ui/message_loop.h"
#include "platform/ui/messages.h"
#include "platform/ui/widgets/button.h"

namespace wc {

namespace {

// The client point at which the hidden button is told it was tapped.
constexpr ui::LParam kForwardedTapPoint = 5 | (5 << 16);

// Orders the corners so that left <= right and top <= bottom, which lets OnTimer's Contains test
// work even when the edges arrive swapped. For example, left 50 and right 10 become left 10 and
// right 50.
ui::Rect Normalised(ui::Rect r) {
    if (r.left > r.right) std::swap(r.left, r.right);
    if (r.top > r.bottom) std::swap(r.top, r.bottom);
    return r;
}

// Selects a solid pen in the given colour and draws through every point. It then puts the previous
// pen back, so the canvas is left as the other draw steps expect it.
void Line(ui::Canvas& canvas, ui::ColorRef colour, std::initializer_list<ui::Point> points) {
    ui::Pen old = canvas.SelectPen(ui::Pen::Solid(colour));
    std::vector<ui::Point> line(points);
    canvas.Polyline(line);
    canvas.SelectPen(old);
}

}  // namespace

// StopTimer kills the poll timer only while the window still exists, so destroying an already
// closed picture does not touch a dead window.
CTeclImage::~CTeclImage() { StopTimer(); }

// Resets the press state and the timer id, so a picture created again starts unpressed and without
// a running poll. The static shows a bitmap and gets a border only when the setup asks for one.
bool CTeclImage::Create(const Setup& setup, const ui::Rect& rect, ui::Window* dialog, ui::Button* hiddenButton) {
    setup_ = setup;
    hiddenButton_ = hiddenButton;
    pressed_ = false;
    timer_ = 0;
    std::uint32_t style = ui::WS_CHILD | ui::WS_VISIBLE | ui::SS_BITMAP;
    if (setup.border) style |= ui::WS_BORDER;
    return CreateControl(dialog, rect, style, 0xFFFF);
}

// The id is cleared even when nothing was killed, so OnLButtonDown can always start a fresh timer
// after calling this.
void CTeclImage::StopTimer() {
    if (timer_ && IsCreated()) KillTimer(timer_);
    timer_ = 0;
}

// Invalidates and then forces the paint at once, so the pressed or released look is drawn before
// the handler goes on, for example before the release posts the tap to the hidden button.
void CTeclImage::RepaintNow() {
    Invalidate();
    UpdateWindow();
}

// The steps run in painting order: the background, then the stretched image, then the caption over
// it, and the bevel last so its frame stays on top.
void CTeclImage::OnPaint(ui::Canvas& canvas) {
    ui::Rect client = GetClientRect();
    canvas.FillSolidRect(client, setup_.backColour);
    DrawImage(canvas, client);
    DrawCaption(canvas, client);
    if (setup_.keyStyle == kBevelStyle) DrawBevel(canvas, client);
}

void CTeclImage::DrawImage(ui::Canvas& canvas, const ui::Rect& client) {
    Image* image = setup_.image;
    // The second image is used only in style 3, only while pressed and only if one is set.
    // Otherwise the normal image is drawn.
    if (setup_.keyStyle == kPressedImageStyle && pressed_ && setup_.pressedImage) image = setup_.pressedImage;
    if (!image || !image->IsValid()) return;
    const int mode = setup_.transparencyMode;
    std::optional<std::uint32_t> transparent;
    // Modes 2 to 4 raise the image itself to 24 bits per pixel before it is converted. The setup
    // does not own this image.
    if (mode >= 2 && mode <= 4) image->IncreaseBpp(24);
    if (mode == 4) transparent = setup_.transparentColour;
    int width = 0;
    int height = 0;
    // Only modes 2 and 3 are passed on as the conversion mode; mode 4 passes 0 with the setup's
    // colour already in `transparent`. Whatever `transparent` holds after the call decides the
    // colour left out when drawing.
    std::unique_ptr<ui::Bitmap> bitmap =
        ImageToBitmap(*image, &transparent, mode == 2 || mode == 3 ? mode : 0, &width, &height, false, 0);
    if (!bitmap || !bitmap->IsValid()) return;
    // The whole bitmap is stretched over the whole client area.
    canvas.DrawBitmap(client, *bitmap, {0, 0, bitmap->Width(), bitmap->Height()},
                      transparent ? *transparent : ui::kInvalidColor);
}

void CTeclImage::DrawCaption(ui::Canvas& canvas, const ui::Rect& client) {
    if (!hiddenButton_) return;
    // The caption is read from the hidden button at every paint, so a new button text shows on the
    // next repaint.
    Text caption = hiddenButton_->GetWindowText();
    if (caption.IsEmpty()) return;
    int oldMode = canvas.SetBkMode(ui::TRANSPARENT);
    ui::FontRef oldFont;
    if (setup_.font) oldFont = canvas.SelectFont(setup_.font);
    ui::ColorRef oldColour = canvas.SetTextColor(setup_.captionColour);
    constexpr unsigned kFormat = ui::DT_CENTER | ui::DT_WORDBREAK;
    ui::Rect measured = client;
    // DT_CALCRECT only measures, into a copy of the client rectangle, using the same centring and
    // wrapping flags as the real draw.
    canvas.DrawText(caption, measured, kFormat | ui::DT_CALCRECT);
    ui::Rect area = client;
    // Centred vertically when the wrapped text is shorter than the key.
    if (measured.Height() < client.Height()) area.top += (client.Height() - measured.Height()) / 2;
    canvas.DrawText(caption, area, kFormat);
    // Restores the colour, font and background mode in reverse order of setting them. The font is
    // restored only if one was selected.
    canvas.SetTextColor(oldColour);
    if (setup_.font) canvas.SelectFont(oldFont);
    canvas.SetBkMode(oldMode);
}

void CTeclImage::DrawBevel(ui::Canvas& canvas, const ui::Rect& c) {
    const ui::ColorRef white = ui::Rgb(255, 255, 255);
    const ui::ColorRef grey = ui::Rgb(127, 127, 127);
    // A polyline leaves out its last point, as the frame's corners need.
    if (pressed_) {
        // When pressed, the frame is sunken: grey on the top and left edges, and white on the
        // bottom and right edges.
        Line(canvas, grey, {{c.left, c.bottom - 1}, {c.left, c.top}, {c.right - 1, c.top}});
        Line(canvas, white, {{c.left + 1, c.bottom - 1}, {c.right - 1, c.bottom - 1}, {c.right - 1, c.top - 1}});
        return;
    }
    // When released, the frame is raised and two pixels deep: white and light grey on the top and
    // left, grey and dark grey on the bottom and right.
    Line(canvas, white, {{c.left, c.bottom - 1}, {c.left, c.top}, {c.right - 1, c.top}});
    Line(canvas, ui::Rgb(223, 223, 223), {{c.left + 1, c.bottom - 2}, {c.left + 1, c.top + 1}, {c.right - 2, c.top + 1}});
    Line(canvas, grey, {{c.left + 1, c.bottom - 1}, {c.right - 1, c.bottom - 1}, {c.right - 1, c.top - 1}});
    Line(canvas, ui::Rgb(85, 85, 85), {{c.left + 2, c.bottom - 2}, {c.right - 2, c.bottom - 2}, {c.right - 2, c.top}});
}

void CTeclImage::OnLButtonDown(ui::WParam, ui::Point) {
    pressed_ = true;
    // Every style records the press. Only styles above flat start the drag-off poll and repaint,
    // so a flat key looks the same pressed or not.
    if (setup_.keyStyle > kFlatStyle) {
        // An earlier timer is killed first, so a second press does not leave two polls running.
        StopTimer();
        timer_ = SetTimer(kPressTimer, kPressPollMilliseconds);
        RepaintNow();
    }
}

// A double tap is two taps on a key.
void CTeclImage::OnLButtonDblClk(ui::WParam keys, ui::Point p) { OnLButtonDown(keys, p); }

void CTeclImage::OnTimer(std::uintptr_t id) {
    // Other timer ids are ignored, and so is a key that was already released.
    if (id != kPressTimer || !pressed_) return;
    ui::Rect area = Normalised(GetWindowRect());
    // The message position and the window rectangle are both in screen coordinates. While the
    // point stays inside, the poll just keeps running.
    ui::Point where = ui::GetMessagePos();
    if (area.Contains(where)) return;
    // Once the finger leaves, the poll stops and the key is drawn released. The release that
    // follows still taps the hidden button.
    StopTimer();
    pressed_ = false;
    RepaintNow();
}

void CTeclImage::OnLButtonUp(ui::WParam, ui::Point) {
    // Every release on the picture taps the key; one lifted elsewhere never
    // reaches it.
    StopTimer();
    pressed_ = false;
    if (setup_.keyStyle > kFlatStyle) RepaintNow();
    if (!hiddenButton_ || !hiddenButton_->IsCreated()) return;
    // A button down and then a button up are posted, so the hidden button sees a full click after
    // this handler returns, and its own click handling runs the dialog's action.
    hiddenButton_->PostMessage(ui::WM_LBUTTONDOWN, ui::MK_LBUTTON, kForwardedTapPoint);
    hiddenButton_->PostMessage(ui::WM_LBUTTONUP, 0, kForwardedTapPoint);
}

}  // namespace wc
