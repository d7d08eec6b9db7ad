// The picture control: picture names and paths, decoding, the sizing and
// transparency modes, the caption, the pressed look and its two events.
#include "controls/image_control.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "controls/control_input.h"
#include "controls/shape_control.h"
#include "forms/control_collection.h"
#include "forms/control_font.h"
#include "forms/form_dialog.h"
#include "forms/page_builder.h"
#include "forms/page_row.h"
#include "foundation/colour_texts.h"
#include "foundation/numbers.h"
#include "foundation/pictures.h"
#include "interpreter/expression.h"
#include "platform/ui/image_bitmap.h"
#include "shell/application_state.h"
#include "shell/project_images.h"

namespace wc {

namespace {

// Timer id and period of the press check: while the control is pressed, OnTimer looks every 250 ms
// at whether the stylus has left the control.
constexpr std::uintptr_t kPressTimer = 1;
constexpr std::uint32_t kPressTimerMs = 250;
// The class property code that SetClassProperty routes to SetPressedPicture.
constexpr int kPropertyPressedPicture = 18;

// A colour text whose number is below zero means the control has no background of its own. The
// constructor's "-1" is such a value, and OnPaint then has the form paint what lies behind.
bool IsNegative(const Text& colour) { return TextToInt(colour) < 0; }

// Swaps the edges where needed so that left <= right and top <= bottom before widths and heights
// are taken.
ui::Rect Normalised(ui::Rect r) {
    if (r.left > r.right) std::swap(r.left, r.right);
    if (r.top > r.bottom) std::swap(r.top, r.bottom);
    return r;
}

// The old pen is selected back after drawing, so the canvas is left as it was found.
void Polyline(ui::Canvas& canvas, ui::ColorRef colour, std::initializer_list<ui::Point> points) {
    ui::Pen old = canvas.SelectPen(ui::Pen::Solid(colour));
    canvas.Polyline(std::span<const ui::Point>(points.begin(), points.size()));
    canvas.SelectPen(old);
}

}  // namespace

// The scale is one minus the larger overflow fraction, so it can also enlarge. Example: 200x100
// into 100x100 gives overflows 0.5 and 0, so s = 0.5 and the result is 100x50. 50x25 into 100x100
// gives overflows -1 and -3, so s = 2 and the result is again 100x50.
ui::Size FitRectKeepAspect(int w, int h, int areaWidth, int areaHeight) {
    if (w <= 0 || h <= 0) return {0, 0};
    double s = 1.0 - std::max(double(w - areaWidth) / w, double(h - areaHeight) / h);
    return {static_cast<int>(w * s), static_cast<int>(h * s)};
}

// The constructor sets the events "X1" and "X18" and starts with the "-1" background and a null
// brush, so a new control shows what lies behind it.
CMyImage::CMyImage() : WindowControl({u"X1", u"X18"}) {
    controlType = kControlImage;
    backColor = Text(u"-1");
    hasOwnBrush = false;
    ownBrush = ui::Brush::Null();
}

// The timer can only be killed while the window still exists.
CMyImage::~CMyImage() {
    if (pressTimer_ && IsCreated()) KillTimer(kPressTimer);
}

void CMyImage::BuildFromRow(ControlBuild& build) {
    ControlInterface& c = build.control;
    const PageControlRow& row = build.row;
    c.sourceTable = row.Get(PGDSID);
    c.sourceField = row.Get(PGDSFD);
    c.displayField = row.Get(PGDDFD);
    build.LookUpColumn();
    c.valueExpression = row.Get(PGDLEP);
    build.Visible();
    build.Enabled();
    build.ClassColumns();
    // The picture name is the row's value expression evaluated against the form. Going through
    // SetValue resolves it to a path at once.
    c.SetValue(EvaluateText(build.form, c.valueExpression.view(), nullptr));
    build.Caption();
    build.ForeColor();
    build.Create(true, false);
}

void CMyImage::ApplyPageRow(const PageControlRow& row) {
    // Row positions become form-scaled pixels: axis 1 for x and widths, axis 2 for y and heights.
    // Without a form the raw numbers are used.
    auto scaled = [&](PageColumn column, int axis) { return form ? form->Scale(row.Int(column), axis) : row.Int(column); };
    if (row.Int(PGDADS) == 1) {
        SetImageRegions(true, scaled(PGDIMX, 1), scaled(PGDIMY, 2), scaled(PGDIMW, 1), scaled(PGDIMH, 2),
                        scaled(PGDITX, 1), scaled(PGDITY, 2), scaled(PGDITW, 1), scaled(PGDITH, 2));
    } else {
        SetImageRegions(false, 0, 0, 0, 0, 0, 0, 0, 0);
    }
    sizingMode = row.Int(PGDSTP);
    SetTransparency(row.Int(PGDTPM), ParseColorText(row.Get(PGDTPC)));
    // The picture folder must be set before SetPressedPicture below, because that call resolves
    // the pressed path with the folder.
    if (form) pictureFolder = EvaluateText(*form, row.Get(PGDPTH).view(), nullptr);
    SetPressedPicture(row.Get(PGDIM2));
    pressMode = row.Int(PGDBDE);
}

void CMyImage::SetClassProperty(int code, const Text& newValue) {
    // Every other property code is ignored by this control.
    if (code == kPropertyPressedPicture) SetPressedPicture(newValue);
}

void CMyImage::ApplyFont() {
    if (!IsCreated()) return;
    // The font uses the size of the current layout, and it is built only once the window exists.
    font_ = CreateControlFont(form, fontName, fontSize[static_cast<std::size_t>(CurrentLayout())], fontStyle);
}

void CMyImage::RepaintAfterSetting() {
    // A control without its own background is invalidated by itself. An opaque one is reported to
    // the form through MarkModified with its id.
    if (IsNegative(backColor)) {
        InvalidateControl();
    } else if (form) {
        form->MarkModified(id);
    }
}

void CMyImage::SetAlignment(int code) {
    // Setting the same code again does nothing.
    if (code == alignment) return;
    alignment = code;
    if (IsCreated() && form) form->MarkModified(id);
}

void CMyImage::SetForeColor(const Text& color) {
    foreColor = color;
    if (IsCreated()) RepaintAfterSetting();
}

void CMyImage::SetBackColor(const Text& color) {
    backColor = color;
    hasOwnBrush = !IsNegative(color);
    ownBrush = hasOwnBrush ? ui::Brush::Solid(ParseColorText(color)) : ui::Brush::Null();
    if (IsCreated()) RepaintAfterSetting();
}

void CMyImage::SetBorder(int mode) {
    borderMode = mode;
    if (!IsCreated()) return;
    // The automatic areas depend on borderMode (mode 2 reads the frame shape), so they are
    // recomputed before the base border is applied.
    if (!explicitAreas_) ComputeAutomaticAreas();
    WindowControl::SetBorder(mode);
    Invalidate(true);
}

void CMyImage::Relayout() {
    if (!IsCreated()) return;
    ApplyFont();
    if (!explicitAreas_) ComputeAutomaticAreas();
    MoveWindow(ScreenRect(), true);
}

// Both the picture area and the caption area become the client area less the inner inset, for the
// current layout only.
void CMyImage::ComputeAutomaticAreas() {
    ui::Rect r = ScreenRect();
    int dx = 0;
    int dy = 0;
    GetInnerRect(dx, dy);
    int x = dx;
    int y = dy;
    int right = dx;
    int bottom = dy;
    auto* frame = borderMode == 2 && frameShape ? dynamic_cast<ShapeControl*>(frameShape) : nullptr;
    // A rectangular frame drawn on only some sides keeps the inset only on the sides whose
    // character is "1", in the order left, top, right, bottom. Example: sides "1010" with dx = dy
    // = 3 on a 100x50 control gives the area {3,0,97,50}.
    if (frame && frame->shapeKind == ShapeControl::kRectangle && frame->sides != u"1111") {
        auto counts = [&](int side) { return frame->sides.Mid(side, 1) == u"1"; };
        x = counts(0) ? dx : 0;
        y = counts(1) ? dy : 0;
        right = counts(2) ? dx : 0;
        bottom = counts(3) ? dy : 0;
    }
    // Clamped so that an inset wider than the control yields an empty area rather than a negative
    // one.
    int width = std::max(0, r.Width() - x - right);
    int height = std::max(0, r.Height() - y - bottom);
    ui::Rect area{x, y, x + width, y + height};
    areas_[static_cast<std::size_t>(CurrentLayout())] = {area, area};
}

void CMyImage::SetImageRegions(bool isExplicit, int x, int y, int w, int h, int tx, int ty, int tw, int th) {
    explicitAreas_ = isExplicit;
    // Layout 0 always takes the values as given. Layout 1 copies them, unless rotation mode 1 or 2
    // derives it by scaling.
    areas_[0] = {{x, y, x + w, y + h}, {tx, ty, tx + tw, ty + th}};
    bool derived = appState && form && (appState->RotationMode == 1 || appState->RotationMode == 2);
    if (!derived) {
        areas_[1] = areas_[0];
        return;
    }
    auto sx = [&](int v) { return form->ScaleX(v); };
    auto sy = [&](int v) { return form->ScaleY(v); };
    // Each origin and each size is scaled on its own, and right and bottom are built from those
    // scaled parts.
    areas_[1] = {{sx(x), sy(y), sx(x) + sx(w), sy(y) + sy(h)}, {sx(tx), sy(ty), sx(tx) + sx(tw), sy(ty) + sy(th)}};
}

void CMyImage::SetTransparency(int mode, std::uint32_t colour) {
    std::lock_guard<std::mutex> guard(lock_);
    // Both decoded pictures are dropped, because DrawPicture converts them in place for
    // transparency; the next paint decodes them again under the new mode.
    picture_.reset();
    pressedPicture_.reset();
    transparencyMode_ = mode;
    // The colour is stored only for mode 4. Other modes leave any earlier colour in place.
    if (mode == 4) transparentColour_ = colour;
}

Text CMyImage::ResolvePath(const Text& name) const {
    // An empty name resolves to an empty path, and an empty path draws nothing.
    if (name.IsEmpty()) return Text();
    if (pictureFolder.IsEmpty()) {
        // Without a picture folder, a name that contains a backslash is taken as a path. Any other
        // name is joined to the project folder.
        if (name.Find(u'\\') >= 0) return name;
        Text folder = appState ? appState->ProjectFolder : Text();
        return folder + u"\\" + name;
    }
    // The folder and the name are joined with exactly one backslash between them. Example: "Pics\"
    // with "\a.bmp" gives "Pics\a.bmp", and "Pics" with "a.bmp" gives "Pics\a.bmp".
    bool nameRooted = name.Left(1) == u"\\";
    if (pictureFolder.Right(1) == u"\\") return pictureFolder + (nameRooted ? name.Mid(1) : name);
    return nameRooted ? pictureFolder + name : pictureFolder + u"\\" + name;
}

void CMyImage::SetValue(const Text& name) {
    // The raw name is kept in value, and the path and the cached picture are changed under the
    // lock that painting also takes.
    value = name;
    {
        std::lock_guard<std::mutex> guard(lock_);
        picture_.reset();
        picturePath_ = ResolvePath(name);
    }
    if (IsNegative(backColor)) {
        InvalidateControl();
    } else if (form) {
        form->MarkModified(id);
    }
}

Text CMyImage::GetValue() {
    // Returns the resolved path, not the name that was set.
    std::lock_guard<std::mutex> guard(lock_);
    return picturePath_;
}

void CMyImage::SetPressedPicture(const Text& name) {
    std::lock_guard<std::mutex> guard(lock_);
    pressedName_ = name;
    pressedPath_ = ResolvePath(name);
    pressedPicture_.reset();
}

void CMyImage::SetText(const Text& newText) {
    text = newText;
    RepaintAfterSetting();
}

bool CMyImage::Create(ui::Window* parent, int windowId) {
    // A second Create on a live window only lays it out again.
    if (IsCreated()) {
        Relayout();
        return true;
    }
    std::uint32_t style = ui::WS_CHILD;
    if (visible && OnShownPlane()) style |= ui::WS_VISIBLE;
    bool made = ui::Window::Create(parent, ScreenRect(), style, windowId, Text());
    if (made) {
        // Each stored setting is replayed once the window exists, because these setters build the
        // brush, the areas and the paths only for a created control.
        SetBackColor(Text(backColor));
        SetEnabled(enabled);
        SetBorder(borderMode);
        SetValue(Text(value));
        SetPressedPicture(Text(pressedName_));
    }
    // ApplyFont is still called when creation fails, but it returns at once because no window
    // exists.
    ApplyFont();
    return made;
}

void CMyImage::Destroy() {
    if (pressTimer_ && IsCreated()) KillTimer(kPressTimer);
    pressTimer_ = false;
    WindowControl::Destroy();
}

bool CMyImage::KeepsDecodedPictures() const {
    // Decoded pictures are kept between paints only when preloading is on and the control is not
    // in a collection that has a looper.
    return appState && appState->PreloadPictures && !(collection && collection->looper);
}

void CMyImage::UpdatePicture(bool normal, bool pressed) {
    // The caller must hold lock_. A slot whose path is empty, or whose file cannot be loaded,
    // stays empty.
    auto load = [&](std::unique_ptr<Image>& slot, const Text& path) {
        slot.reset();
        if (path.IsEmpty()) return;
        auto image = std::make_unique<Image>();
        const ResourceModule* library = appState ? FindProjectImage(*appState, Text()) : nullptr;
        bool orient = appState && appState->OrientImagesByExif;
        // A missing or unreadable file leaves nothing to draw.
        if (LoadImageByName(path, library, PictureByExtension, *image, orient)) slot = std::move(image);
    };
    if (normal) load(picture_, picturePath_);
    if (pressed) load(pressedPicture_, pressedPath_);
}

void CMyImage::DrawPicture(ui::Canvas& canvas) {
    std::lock_guard<std::mutex> guard(lock_);
    // The pressed picture is used only in press mode 3, while pressed, and when a pressed path
    // exists. Only that one slot is decoded if it is missing.
    bool usePressed = pressMode == 3 && pressed_ && !pressedPath_.IsEmpty();
    std::unique_ptr<Image>& slot = usePressed ? pressedPicture_ : picture_;
    if (!slot) UpdatePicture(!usePressed, usePressed);
    if (!slot) return;
    Image& image = *slot;

    ui::ColorRef key = ui::kInvalidColor;
    // Modes 2 to 4 convert the image to 24 bits per pixel and pick a key colour. Mode 4 without a
    // stored colour is left as it is and gets no key. Any other mode draws with no key.
    if (transparencyMode_ >= 2 && transparencyMode_ <= 4) {
        if (transparencyMode_ != 4 || transparentColour_) image.IncreaseBpp(24);
        if (transparencyMode_ == 4) {
            if (transparentColour_) key = *transparentColour_;
        } else if (auto colour = RequestedTransparentColour(image, transparencyMode_)) {
            key = *colour;
        }
    }

    ui::Rect area = Normalised(GetClientRect());
    ui::Rect client = area;
    // Explicit areas and border mode 2 draw into the stored area of the current layout, cut at the
    // client's right and bottom.
    if (explicitAreas_ || borderMode == 2) {
        area = areas_[static_cast<std::size_t>(CurrentLayout())].picture;
        area.right = std::min(area.right, client.right);
        area.bottom = std::min(area.bottom, client.bottom);
    }
    int w = image.Width();
    int h = image.Height();
    int shiftX = 0;
    int shiftY = 0;
    switch (sizingMode) {
        // Modes 0 and 1 never enlarge: the area is capped at the picture's own size. Mode 0 still
        // shrinks the picture into a smaller area, while mode 1 clips it below.
        case 0:
        case 1:
            area.right = std::min(area.right, area.left + w);
            area.bottom = std::min(area.bottom, area.top + h);
            break;
        // The area is trimmed evenly on the side the fitted size does not fill. Example: 200x100
        // in 100x100 fits as 100x50, so cut = 25 and the area becomes 100 wide by 50 high,
        // centred.
        case 3:
        case 5: {
            ui::Size fit = FitRectKeepAspect(w, h, area.Width(), area.Height());
            if (std::abs(fit.cx - area.Width()) <= 1) {
                int cut = (area.Height() - fit.cy) / 2;
                area.top += cut;
                area.bottom -= cut;
            } else if (std::abs(fit.cy - area.Height()) <= 1) {
                int cut = (area.Width() - fit.cx) / 2;
                area.left += cut;
                area.right -= cut;
            }
            break;
        }
        // Centring: where the area is larger, it shrinks to the picture's size in the middle.
        // Where the picture is larger, it is shifted by the negative half-difference. Example: a
        // 160-wide picture in a 100-wide area gives a shift of -30, and the clip shows columns 30
        // to 129.
        case 4: {
            int dx = (area.Width() - w) / 2;
            int dy = (area.Height() - h) / 2;
            if (dx >= 0) {
                area.left += dx;
                area.right -= dx;
            } else {
                shiftX = dx;
            }
            if (dy >= 0) {
                area.top += dy;
                area.bottom -= dy;
            } else {
                shiftY = dy;
            }
            break;
        }
        default: break;
    }

    ui::Bitmap bitmap = ui::BitmapFromImage(image);
    // Modes 1 and 4 draw at the picture's own size, clipped to the area. Every other mode
    // stretches the whole picture over the area.
    if (sizingMode == 1 || sizingMode == 4) {
        area.right = std::min(area.right, area.left + w);
        area.bottom = std::min(area.bottom, area.top + h);
        canvas.Save();
        canvas.IntersectClipRect(area);
        ui::Rect dest{area.left + shiftX, area.top + shiftY, area.left + shiftX + w, area.top + shiftY + h};
        canvas.DrawBitmap(dest, bitmap, {0, 0, w, h}, key);
        canvas.Restore();
    } else {
        canvas.DrawBitmap(area, bitmap, {0, 0, w, h}, key);
    }
    // The decoded image is freed after each paint unless it is kept, so the next paint decodes the
    // file again.
    if (!KeepsDecodedPictures()) slot.reset();
}

void CMyImage::DrawCaption(ui::Canvas& canvas, const ui::Rect& client) {
    if (text.IsEmpty()) return;
    ui::Rect r = client;
    if (explicitAreas_ || borderMode == 2) {
        r = areas_[static_cast<std::size_t>(CurrentLayout())].caption;
        r.right = std::min(r.right, client.right);
        r.bottom = std::min(r.bottom, client.bottom);
    }
    unsigned horizontal = ui::DT_CENTER;
    // Alignments 1, 4 and 7 put the caption at the left, 3, 6 and 9 at the right, and all others
    // in the centre.
    if (alignment == 1 || alignment == 4 || alignment == 7) horizontal = 0;
    if (alignment == 3 || alignment == 6 || alignment == 9) horizontal = ui::DT_RIGHT;
    canvas.Save();
    canvas.SetBkMode(ui::TRANSPARENT);
    if (font_) canvas.SelectFont(font_);
    canvas.SetTextColor(ParseColorText(foreColor));
    ui::Rect measured = r;
    canvas.DrawText(text, measured, ui::DT_CALCRECT | ui::DT_WORDBREAK | horizontal);
    // The measured height places the text vertically: 4 to 6 at the top, 7 to 9 at the bottom, and
    // otherwise centred. Example: a 60-high area with 20 of text moves the top down by 20.
    int slack = r.Height() - measured.Height();
    if (slack > 0) {
        if (alignment >= 4 && alignment <= 6) {
            r.bottom -= slack;
        } else if (alignment >= 7 && alignment <= 9) {
            r.top += slack;
        } else {
            r.top += slack / 2;
        }
    }
    canvas.DrawText(text, r, ui::DT_WORDBREAK | horizontal);
    canvas.Restore();
}

void CMyImage::DrawPressFrame(ui::Canvas& canvas, const ui::Rect& c) {
    const ui::ColorRef white = ui::Rgb(255, 255, 255);
    const ui::ColorRef grey = ui::Rgb(127, 127, 127);
    int L = c.left, T = c.top, R = c.right, B = c.bottom;
    // Unpressed, the frame is raised, with light lines at the top and left and dark lines at the
    // bottom and right. Pressed, it is sunken, with one grey and one white line.
    if (!pressed_) {
        Polyline(canvas, white, {{L, B - 1}, {L, T}, {R - 1, T}});
        Polyline(canvas, ui::Rgb(223, 223, 223), {{L + 1, B - 2}, {L + 1, T + 1}, {R - 2, T + 1}});
        Polyline(canvas, grey, {{L + 1, B - 1}, {R - 1, B - 1}, {R - 1, T - 1}});
        Polyline(canvas, ui::Rgb(85, 85, 85), {{L + 2, B - 2}, {R - 2, B - 2}, {R - 2, T}});
    } else {
        Polyline(canvas, grey, {{L, B - 1}, {L, T}, {R - 1, T}});
        Polyline(canvas, white, {{L + 1, B - 1}, {R - 1, B - 1}, {R - 1, T - 1}});
    }
}

bool CMyImage::OnEraseBackground(ui::Canvas& canvas) {
    // Returning true skips the erase. An opaque control fills its whole client area in OnPaint
    // anyway.
    if (!IsNegative(backColor)) return true;  // the paint covers it
    return WindowControl::OnEraseBackground(canvas);
}

void CMyImage::OnPaint(ui::Canvas& canvas) {
    ui::Rect client = Normalised(GetClientRect());
    if (IsNegative(backColor)) {
        ui::Brush behind = ui::Brush::Null();
        // With border mode 1, the window border offsets are passed to the form so that the
        // background behind lines up with this control.
        int dx = borderMode == 1 && appState ? appState->WindowBorderWidth : 0;
        int dy = borderMode == 1 && appState ? appState->WindowBorderHeight : 0;
        if (form && form->PaintBackgroundBehind(this, &behind, dx, dy)) canvas.FillRect(client, behind);
    } else {
        canvas.FillSolidRect(client, ParseColorTextWhite(backColor));
    }
    // The caption is drawn over the picture, and the press frame over both.
    DrawPicture(canvas);
    DrawCaption(canvas, client);
    if (pressMode == 2) DrawPressFrame(canvas, client);
}

void CMyImage::OnLButtonDown(ui::WParam keys, ui::Point p) {
    pressed_ = true;
    lastStylus_ = p;
    // Only press modes above 1 show a pressed look. The timer lets the control notice when the
    // stylus leaves it.
    if (pressMode > 1) {
        pressTimer_ = SetTimer(kPressTimer, kPressTimerMs) != 0;
        Invalidate(true);
        UpdateWindow();
    }
    RepaintFormUnder(*this);
    // When a hold is recognised, the base handler is skipped and the next button-up is swallowed,
    // so "X1" does not also run.
    if (RunHoldIfRecognised(*this, p)) {
        if (IsCreated()) swallowClick_ = true;
        return;
    }
    WindowControl::OnLButtonDown(keys, p);
}

void CMyImage::OnMouseMove(ui::WParam keys, ui::Point p) {
    // Remembered so that OnTimer can test whether the stylus is still over the control.
    lastStylus_ = p;
    WindowControl::OnMouseMove(keys, p);
}

void CMyImage::EndPress() {
    if (pressTimer_) KillTimer(kPressTimer);
    pressTimer_ = false;
    pressed_ = false;
}

void CMyImage::OnTimer(std::uintptr_t timerId) {
    // A press that has left the control ends early and is redrawn unpressed. While the stylus
    // stays inside, the timer keeps running.
    if (timerId == kPressTimer && pressed_ && !GetClientRect().Contains(lastStylus_)) {
        EndPress();
        Invalidate(true);
        UpdateWindow();
        RepaintFormUnder(*this);
    }
    WindowControl::OnTimer(timerId);
}

void CMyImage::OnLButtonUp(ui::WParam keys, ui::Point p) {
    // The press ends before any repaint, so the control is drawn unpressed.
    EndPress();
    RepaintFormUnder(*this);
    if (pressMode > 1) {
        Invalidate(true);
        UpdateWindow();
    }
    if (swallowClick_) {
        // The swallow flag covers only one button-up, then clears.
        swallowClick_ = false;
    } else {
        FireEvent(u"X1");
        // The click's actions may have closed the page with this control.
        if (!IsCreated()) return;
    }
    WindowControl::OnLButtonUp(keys, p);
}

}  // namespace wc
