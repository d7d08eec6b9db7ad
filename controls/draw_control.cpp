// The draw control: its picture, strokes by hand, the drawing operations of
// the draw actions and the loading of pictures into it.
#include "controls/draw_control.h"

#include <algorithm>
#include <optional>

#include "forms/control_font.h"
#include "forms/form_dialog.h"
#include "forms/page_builder.h"
#include "foundation/colour_texts.h"
#include "foundation/graphics.h"
#include "platform/ui/canvas.h"
#include "platform/ui/input.h"
#include "shell/application_state.h"
#include "shell/project_images.h"

namespace wc {

namespace {

// NoteColour counts only these two colours as keeping the picture black and white.
constexpr ui::ColorRef kBlack = 0x000000;
constexpr ui::ColorRef kWhite = 0xFFFFFF;

// Pen style codes: 1 dash, 2 dot, 5 no line; every other code draws solid.
ui::PenStyle PenStyleOf(int code) {
    switch (code) {
        case 1: return ui::PenStyle::Dash;
        case 2: return ui::PenStyle::Dot;
        case 5: return ui::PenStyle::Null;
        default: return ui::PenStyle::Solid;
    }
}

}  // namespace

// X10, X11 and X12 fire on stylus down, move and up.
CMySignature::CMySignature() : WindowControl({u"X10", u"X11", u"X12"}) {
    controlType = kControlDraw;
    backColor = Text(u"255255255");
}

// Destruction stops the stroke timer so no timer is left running for the window.
CMySignature::~CMySignature() { StopStrokeTimer(); }

// Visible, enabled field, class columns and then window creation, in that order.
void CMySignature::BuildFromRow(ControlBuild& build) {
    build.Visible();
    build.EnabledField();
    build.ClassColumns();
    build.Create(false, false);
}

// --- Properties

void CMySignature::SetAlignment(int code) {
    alignment = code;
    // Alignment 2 is centre, 3 is right, anything else is left. DrawTextAt uses these flags until
    // SetTextStyle replaces them.
    textAlignment_ = code == 2 ? ui::DT_CENTER : code == 3 ? ui::DT_RIGHT : ui::DT_LEFT;
}

void CMySignature::SetForeColor(const Text& color) {
    foreColor = color;
    // The one colour serves as both the hand-stroke pen and the text colour, until SetTextStyle
    // sets another text colour.
    penColour_ = ParseColorText(color);
    textColour_ = penColour_;
}

void CMySignature::SetBorder(int mode) {
    WindowControl::SetBorder(mode);
    if (IsCreated()) Invalidate(true);
}

void CMySignature::Relayout() {
    if (!IsCreated()) return;
    MoveWindow(ScreenRect(), true);
    // The picture is resized after the move so it matches the new client area.
    ResizePicture();
}

void CMySignature::SetWidth(int width) {
    WindowControl::SetWidth(width);
    ResizePicture();
}

void CMySignature::SetHeight(int height) {
    WindowControl::SetHeight(height);
    ResizePicture();
}

bool CMySignature::Create(ui::Window* parent, int windowId) {
    // An already created control is only re-laid out, and it keeps its picture.
    if (IsCreated()) {
        Relayout();
        return true;
    }
    if (!WindowControl::Create(parent, windowId)) return false;
    // Disabled, the control still reports the stylus; it only draws nothing.
    EnableWindow(true);
    SetBorder(borderMode);
    // A picture kept from before is resized rather than replaced, so earlier drawing survives
    // re-creation.
    if (!picture_.IsValid()) CreatePicture();
    else ResizePicture();
    UpdateWindow();
    // Brought to the top of the z-order without moving or resizing.
    SetWindowPos(ui::HWND_TOP, 0, 0, 0, 0, ui::SWP_NOMOVE | ui::SWP_NOSIZE);
    return true;
}

void CMySignature::Destroy() {
    // The timer is stopped while the window still exists, since StopStrokeTimer kills it only
    // while the control is created.
    StopStrokeTimer();
    strokeActive_ = false;
    WindowControl::Destroy();
}

// --- The picture

void CMySignature::CreatePicture() {
    ui::Rect client = GetClientRect();
    // At least 1 by 1 pixel, so the bitmap is valid even for an empty client area, filled with the
    // back colour.
    picture_ = ui::Bitmap(std::max(client.Width(), 1), std::max(client.Height(), 1));
    picture_.Fill(ParseColorTextWhite(backColor));
}

void CMySignature::ResizePicture() {
    if (!IsCreated()) return;
    ui::Rect client = GetClientRect();
    int width = std::max(client.Width(), 1);
    int height = std::max(client.Height(), 1);
    // At the same size nothing happens, so the drawing is kept and no repaint is made.
    if (picture_.IsValid() && picture_.Width() == width && picture_.Height() == height) return;
    ui::Bitmap resized(width, height);
    resized.Fill(ParseColorTextWhite(backColor));
    if (picture_.IsValid()) {
        // The drawing keeps its top-left part.
        ui::Canvas canvas(resized);
        // Only the overlap is copied: going from 200x100 to 150x120 keeps the top-left 150x100,
        // and the rest is back colour.
        int w = std::min(width, picture_.Width());
        int h = std::min(height, picture_.Height());
        canvas.DrawBitmap({0, 0, w, h}, picture_, {0, 0, w, h});
    }
    picture_ = std::move(resized);
    Invalidate(true);
}

bool CMySignature::OnEraseBackground(ui::Canvas& canvas) {
    (void)canvas;
    return true;  // the picture covers the whole client area
}

void CMySignature::OnPaint(ui::Canvas& canvas) {
    // A missing picture is made on first paint, so an invalid bitmap is never drawn.
    if (!picture_.IsValid()) CreatePicture();
    ui::Rect all{0, 0, picture_.Width(), picture_.Height()};
    canvas.DrawBitmap(all, picture_, all);
}

void CMySignature::RepaintAll() {
    if (IsCreated()) Invalidate(true);
}

void CMySignature::NoteColour(ui::ColorRef colour) {
    // This only ever clears the flag. Pure black or white leave it as it is.
    if (colour != kBlack && colour != kWhite) blackAndWhite_ = false;
}

// --- Strokes by hand

void CMySignature::OnLButtonDown(ui::WParam keys, ui::Point p) {
    // Each press starts the stroke timer; OnTimer uses it to end the stroke when the stylus
    // leaves.
    SetTimer(kStrokeTimer, kStrokeCheckMs);
    strokeTimer_ = true;
    last_ = p;
    down_ = p;
    strokeActive_ = true;
    WindowControl::OnLButtonDown(keys, p);
    FireEvent(u"X10");
}

void CMySignature::OnMouseMove(ui::WParam keys, ui::Point p) {
    // Moves without a press are ignored; X11 fires for each move during a stroke.
    if (!strokeActive_) return;
    FireEvent(u"X11");
    // The actions may have closed the page.
    if (!IsCreated()) return;
    // strokeActive_ is checked again because X11's actions may have ended the stroke. A disabled
    // control fires its events but draws nothing.
    if (strokeActive_ && enabled && picture_.IsValid()) {
        {
            ui::Canvas canvas(picture_);
            canvas.SelectPen(ui::Pen::Solid(penColour_, penWidth_));
            canvas.MoveTo(last_);
            canvas.LineTo(p);
        }
        NoteColour(penColour_);
        // Only the segment's bounding box, grown by the pen width, is repainted: (10,10) to
        // (14,20) with width 2 gives (8,8)-(16,22).
        ui::Rect segment{std::min(last_.x, p.x), std::min(last_.y, p.y), std::max(last_.x, p.x),
                         std::max(last_.y, p.y)};
        segment = segment.Inflate(penWidth_, penWidth_);
        InvalidateRect(&segment, true);
        last_ = p;
        drawn_ = true;
    }
    if (strokeActive_) WindowControl::OnMouseMove(keys, p);
}

void CMySignature::OnLButtonUp(ui::WParam keys, ui::Point p) {
    (void)keys;
    // X12 fires even when no stroke was active or the control is disabled.
    StopStrokeTimer();
    FireEvent(u"X12");
    if (!IsCreated()) return;
    bool wasActive = strokeActive_;
    strokeActive_ = false;
    if (!wasActive || !enabled || !picture_.IsValid()) return;
    // A release at exactly the press point counts as a tap, even if the stylus moved and came
    // back.
    if (p == down_) {
        // A tap leaves a dot of two by two pixels.
        for (ui::Point dot : {p, ui::Point{p.x + 1, p.y}, ui::Point{p.x, p.y + 1}, ui::Point{p.x + 1, p.y + 1}}) {
            // Pixels past the picture's edges are skipped, so a tap in the last column sets only
            // the pixels that fit.
            if (dot.x < picture_.Width() && dot.y < picture_.Height() && dot.x >= 0 && dot.y >= 0) {
                picture_.SetPixel(dot.x, dot.y, penColour_);
            }
        }
        NoteColour(penColour_);
        drawn_ = true;
    }
    Invalidate(true);
}

void CMySignature::OnTimer(std::uintptr_t timerId) {
    // Other timers go to the base class.
    if (timerId != kStrokeTimer) {
        WindowControl::OnTimer(timerId);
        return;
    }
    // The stroke ends once the stylus has left the control: moves outside
    // it never reach the control, so it would otherwise go on at return.
    if (!GetWindowRect().Contains(ui::LastStylusPosition())) {
        StopStrokeTimer();
        strokeActive_ = false;
    }
}

void CMySignature::StopStrokeTimer() {
    // The flag keeps KillTimer from being called twice. The timer is killed only while the window
    // exists.
    if (!strokeTimer_) return;
    strokeTimer_ = false;
    if (IsCreated()) KillTimer(kStrokeTimer);
}

// --- Drawing operations

void CMySignature::DrawLine(int x1, int y1, int x2, int y2, ui::ColorRef colour, int width, int penStyle) {
    if (!picture_.IsValid()) return;
    {
        ui::Canvas canvas(picture_);
        // With style code 5 nothing shows, yet the colour is still noted.
        canvas.SelectPen(ui::Pen{PenStyleOf(penStyle), width, colour});
        canvas.MoveTo({x1, y1});
        canvas.LineTo({x2, y2});
    }
    NoteColour(colour);
    RepaintAll();
}

void CMySignature::DrawFrame(int x, int y, int w, int h, ui::ColorRef frameColour, int thickness, bool fill,
                             ui::ColorRef fillColour) {
    if (!picture_.IsValid()) return;
    {
        ui::Canvas canvas(picture_);
        if (fill) {
            // The fill goes first so the frame is drawn over it.
            canvas.FillSolidRect({x, y, x + w, y + h}, fillColour);
            NoteColour(fillColour);
        }
        ui::Brush frame = ui::Brush::Solid(frameColour);
        // thickness gives that many nested one-pixel frames, at least one. A 10x10 box with
        // thickness 3 frames 10x10, 8x8 and 6x6, stopping early once width or height is gone.
        int outlines = std::max(thickness, 1);
        for (int i = 0; i < outlines && w > 0 && h > 0; ++i) {
            canvas.FrameRect({x, y, x + w, y + h}, frame);
            x += 1;
            y += 1;
            w -= 2;
            h -= 2;
        }
    }
    NoteColour(frameColour);
    RepaintAll();
}

void CMySignature::DrawFilledFigure(int x, int y, int w, int h, ui::ColorRef penColour, int penWidth, bool fill,
                                    ui::ColorRef fillColour) {
    if (!picture_.IsValid()) return;
    {
        ui::Canvas canvas(picture_);
        canvas.SelectPen(ui::Pen::Solid(penColour, penWidth));
        // Without fill, a null brush leaves the inside of the ellipse untouched.
        canvas.SelectBrush(fill ? ui::Brush::Solid(fillColour) : ui::Brush::Null());
        canvas.Ellipse({x, y, x + w, y + h});
    }
    NoteColour(penColour);
    if (fill) NoteColour(fillColour);
    RepaintAll();
}

void CMySignature::SetTextStyle(const Text& fontName, int fontSize, int fontStyle, int alignmentFlags,
                                ui::ColorRef colour) {
    textFont_ = CreateControlFont(form, fontName, fontSize, fontStyle);
    // fontChosen_ keeps DrawTextAt from applying its defaults.
    fontChosen_ = true;
    // These flags replace those that SetAlignment set.
    textAlignment_ = static_cast<unsigned>(alignmentFlags);
    textColour_ = colour;
}

void CMySignature::DrawTextAt(const Text& textToDraw, int x, int y, int w, int h) {
    // If no text style was chosen, the first text drawn uses a System font of size 12, style 0,
    // left alignment, in black.
    if (!fontChosen_) SetTextStyle(Text(u"System"), 12, 0, 0, kBlack);
    if (!picture_.IsValid()) return;
    {
        ui::Canvas canvas(picture_);
        if (textFont_) canvas.SelectFont(textFont_);
        canvas.SetTextColor(textColour_);
        canvas.SetBkMode(ui::TRANSPARENT);
        ui::Rect box{x, y, x + w, y + h};
        // The text wraps within the box, and the transparent mode keeps the picture under it.
        canvas.DrawText(textToDraw, box, textAlignment_ | ui::DT_WORDBREAK);
    }
    NoteColour(textColour_);
    RepaintAll();
}

Text CMySignature::LoadPicture(int x, int y, int width, int height, int fitMode, const Text& pictureName,
                               int pictureType, int transparencyMode, ui::ColorRef transparentColour) {
    // Any picture may bring colours: the picture no longer counts as black and white.
    blackAndWhite_ = false;
    ApplicationState* app = appState;
    // Without application state there is no image library to search.
    const ResourceModule* library = app ? FindProjectImage(*app, Text()) : nullptr;
    std::optional<std::uint32_t> reported;
    int bw = 0;
    int bh = 0;
    std::unique_ptr<ui::Bitmap> bitmap =
        LoadImageToBitmap(pictureName, library, pictureType, &reported, transparencyMode, &bw, &bh, false, 0,
                          app && app->OrientImagesByExif);
    // A failed load, or a missing picture, returns this text; the black-and-white flag has already
    // been cleared.
    if (!bitmap || !picture_.IsValid()) return Text(u"Unable to load file!");
    bw = bitmap->Width();
    bh = bitmap->Height();
    // Mode 4 takes the caller's transparent colour; otherwise the loader's reported colour is
    // used, or white. Modes 1 and below draw with no transparent colour.
    ui::ColorRef key = transparencyMode == 4 ? transparentColour : reported ? *reported : kWhite;
    if (transparencyMode <= 1) key = ui::kInvalidColor;

    // The room left from x,y to the picture's edges; a width or height of 0 means all of that
    // room.
    int pw = picture_.Width() - x;
    int ph = picture_.Height() - y;
    int w = width != 0 ? width : pw;
    int h = height != 0 ? height : ph;
    ui::Rect dest;
    ui::Rect source{0, 0, bw, bh};
    if (fitMode == kFitStretch) {
        // Stretch: the whole bitmap goes into the box clipped to the room; a 200-wide picture, x
        // 50 and width 300 give 150.
        dest = {x, y, x + std::min(pw, w), y + std::min(ph, h)};
    } else if (fitMode == kFitProportional) {
        // Proportional: the box shrinks to the room, keeping its own shape, and the bitmap is
        // scaled by the smaller ratio and centred. A 200x100 box and a 100x100 bitmap give scale 1
        // and dx 50.
        double bw_ = w;
        double bh_ = h;
        if (bw_ > pw && bw_ > 0) {
            bh_ = bh_ * pw / bw_;
            bw_ = pw;
        }
        if (bh_ > ph && bh_ > 0) {
            bw_ = bw_ * ph / bh_;
            bh_ = ph;
        }
        double scale = std::min(bw_ / bw, bh_ / bh);
        int sw = static_cast<int>(bw * scale);
        int sh = static_cast<int>(bh * scale);
        int dx = static_cast<int>((bw_ - sw) / 2);
        int dy = static_cast<int>((bh_ - sh) / 2);
        dest = {x + dx, y + dy, x + dx + sw, y + dy + sh};
    } else {
        // Otherwise the bitmap is copied unscaled from its top-left, clipped to the room. A
        // 300x200 bitmap with no size, in a 150x400 room, copies 150x200.
        int uw = std::min(pw, width != 0 ? width : bw);
        int uh = std::min(ph, height != 0 ? height : bh);
        dest = {x, y, x + uw, y + uh};
        source = {0, 0, uw, uh};
    }
    // Nothing is drawn when the target is empty, as when x lies past the picture's width.
    if (dest.Width() > 0 && dest.Height() > 0) {
        ui::Canvas canvas(picture_);
        canvas.DrawBitmap(dest, *bitmap, source, key);
    }
    RepaintAll();
    return Text();
}

void CMySignature::RefreshArea(int x, int y, int w, int h) {
    if (!picture_.IsValid()) return;
    ui::ColorRef back = ParseColorTextWhite(backColor);
    NoteColour(back);
    // All four zero clears the whole picture and resets drawn_. Any other area is filled with back
    // colour, and drawn_ stays as it was.
    if (x == 0 && y == 0 && w == 0 && h == 0) {
        picture_.Fill(back);
        drawn_ = false;
    } else {
        ui::Canvas canvas(picture_);
        canvas.FillSolidRect({x, y, x + w, y + h}, back);
    }
    RepaintAll();
}

// Neither notes the colour nor repaints, so the window shows the change only at a later repaint.
void CMySignature::FillModules(const ui::Rect& area, bool dark) {
    if (!picture_.IsValid()) return;
    ui::Canvas canvas(picture_);
    canvas.FillSolidRect(area, dark ? kBlack : kWhite);
}

}  // namespace wc
