// The canvas: drawing state, clipping, shapes, pixels and copies. Text is in
// canvas_text.cpp.
#include "platform/ui/canvas.h"

#include <utility>
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <numbers>

namespace wc::ui {

namespace {

// Puts the smaller coordinate of each axis first, so a rectangle given by opposite corners in
// either order works: {10, 5, 2, 8} becomes {2, 5, 10, 8}.
Rect Normalized(const Rect& r) {
    return {std::min(r.left, r.right), std::min(r.top, r.bottom), std::max(r.left, r.right),
            std::max(r.top, r.bottom)};
}

// Dash patterns of thin pens: pixels on, pixels off.
constexpr int kDashOn = 6;
// Together with kDashOn this gives a dash period of 9 in PlotLine: phases 0 to 5 draw and 6 to 8
// are gaps. Ellipse uses the same pair as cairo dash lengths.
constexpr int kDashOff = 3;

// Each radius is clamped to half its side, so rx 20 on a 30-wide rectangle becomes 15 and the
// corners meet. A zero or negative radius gives a plain rectangle, and an empty size adds no path.
void RoundedRectPath(cairo_t* cr, double x, double y, double w, double h, double rx, double ry) {
    if (w <= 0 || h <= 0) return;
    rx = std::min(rx, w / 2);
    ry = std::min(ry, h / 2);
    if (rx <= 0 || ry <= 0) {
        cairo_rectangle(cr, x, y, w, h);
        return;
    }
    // Each corner is an arc of the unit circle drawn under a scale by rx and ry, which makes it an
    // elliptical quarter. cairo stores path points when they are added, so the save and restore
    // drop the transform but the arc keeps its shape.
    auto corner = [&](double cx, double cy, double a0, double a1) {
        cairo_save(cr);
        cairo_translate(cr, cx, cy);
        cairo_scale(cr, rx, ry);
        cairo_arc(cr, 0, 0, 1, a0, a1);
        cairo_restore(cr);
    };
    // The corners run clockwise from the top right. cairo_arc joins each arc to the previous point
    // with a line, which draws the straight sides. The new sub-path keeps the first arc from
    // joining any current point.
    cairo_new_sub_path(cr);
    corner(x + w - rx, y + ry, -std::numbers::pi / 2, 0);
    corner(x + w - rx, y + h - ry, 0, std::numbers::pi / 2);
    corner(x + rx, y + h - ry, std::numbers::pi / 2, std::numbers::pi);
    corner(x + rx, y + ry, std::numbers::pi, 3 * std::numbers::pi / 2);
    cairo_close_path(cr);
}

// The ellipse is drawn the same way as RoundedRectPath's corners: a unit circle under a scale by
// the radii. A zero or negative radius adds nothing to the path.
void EllipsePath(cairo_t* cr, double cx, double cy, double rx, double ry) {
    if (rx <= 0 || ry <= 0) return;
    cairo_save(cr);
    cairo_translate(cr, cx, cy);
    cairo_scale(cr, rx, ry);
    cairo_new_sub_path(cr);
    cairo_arc(cr, 0, 0, 1, 0, 2 * std::numbers::pi);
    cairo_restore(cr);
}

}  // namespace

Canvas::Canvas(Bitmap& target) : Canvas(target, {0, 0}, Region(Rect{0, 0, target.Width(), target.Height()})) {}

// Antialiasing is off so shapes cover whole pixels. base_ holds the clip in device pixels, cut to
// the bitmap's bounds, and ResetClip returns to it.
Canvas::Canvas(Bitmap& target, Point origin, const Region& clip) : target_(&target), base_(clip) {
    cr_ = cairo_create(target.Surface());
    cairo_set_antialias(cr_, CAIRO_ANTIALIAS_NONE);
    base_.Intersect(Rect{0, 0, target.Width(), target.Height()});
    state_.font = SystemFont();
    state_.origin = origin;
    state_.clip = base_;
    ApplyClip();
}

// layout_ is released only when the text code has created one.
Canvas::~Canvas() {
    if (layout_) g_object_unref(layout_);
    cairo_destroy(cr_);
}

// --- State

Pen Canvas::SelectPen(const Pen& pen) { return std::exchange(state_.pen, pen); }
Brush Canvas::SelectBrush(const Brush& brush) { return std::exchange(state_.brush, brush); }
// A null font is replaced by the system font, so state_.font is never null after this call.
FontRef Canvas::SelectFont(FontRef font) { return std::exchange(state_.font, font ? std::move(font) : SystemFont()); }
ColorRef Canvas::SetTextColor(ColorRef color) { return std::exchange(state_.textColor, color); }
ColorRef Canvas::SetBkColor(ColorRef color) { return std::exchange(state_.bkColor, color); }
// Any mode other than TRANSPARENT is stored as OPAQUE.
int Canvas::SetBkMode(int mode) { return std::exchange(state_.bkMode, mode == TRANSPARENT ? TRANSPARENT : OPAQUE); }
Point Canvas::SetBrushOrigin(Point origin) { return std::exchange(state_.brushOrigin, origin); }

// Only the matrix changes here. The clip is kept in device pixels, so it stays where it is on the
// bitmap.
void Canvas::OffsetOrigin(int dx, int dy) {
    state_.origin.x += dx;
    state_.origin.y += dy;
    ApplyMatrix();
}

// Returns the depth after the push, so the first Save returns 1.
int Canvas::Save() {
    saved_.push_back(state_);
    return static_cast<int>(saved_.size());
}

// A negative depth pops the latest state. Depth n brings back the state pushed by the nth Save and
// drops it and every later one: after three saves, Restore(2) takes saved_[1] and leaves one
// entry. Depth 0 or a depth past the stack fails.
bool Canvas::Restore(int depth) {
    if (saved_.empty()) return false;
    std::size_t index = depth < 0 ? saved_.size() - 1 : static_cast<std::size_t>(depth - 1);
    if (depth == 0 || index >= saved_.size()) return false;
    state_ = saved_[index];
    saved_.resize(index);
    ApplyClip();
    return true;
}

void Canvas::ApplyMatrix() {
    cairo_identity_matrix(cr_);
    cairo_translate(cr_, state_.origin.x, state_.origin.y);
}

// The matrix is reset so the clip rectangles are taken in device pixels. It is rebuilt only after
// cairo_clip has fixed the clip. An empty region adds a zero-size rectangle, so the clip is empty.
void Canvas::ApplyClip() {
    cairo_identity_matrix(cr_);
    cairo_reset_clip(cr_);
    std::vector<Rect> rects = state_.clip.Rects();
    if (rects.empty()) {
        cairo_rectangle(cr_, 0, 0, 0, 0);
    }
    for (const Rect& r : rects) cairo_rectangle(cr_, r.left, r.top, r.Width(), r.Height());
    cairo_clip(cr_);
    ApplyMatrix();
}

// --- Clip

void Canvas::IntersectClipRect(const Rect& rect) {
    // The rectangle is moved into device coordinates by the origin, because the clip is stored in
    // device coordinates.
    state_.clip.Intersect(Normalized(rect).Offset(state_.origin.x, state_.origin.y));
    ApplyClip();
}

void Canvas::ExcludeClipRect(const Rect& rect) {
    state_.clip.Subtract(Normalized(rect).Offset(state_.origin.x, state_.origin.y));
    ApplyClip();
}

void Canvas::ResetClip() {
    state_.clip = base_;
    ApplyClip();
}

// The device-space bounds are moved back into logical coordinates.
Rect Canvas::GetClipBox() const {
    return state_.clip.Bounds().Offset(-state_.origin.x, -state_.origin.y);
}

bool Canvas::IsVisible(Point p) const { return DeviceVisible(p.x + state_.origin.x, p.y + state_.origin.y); }

// --- Shapes

void Canvas::SetSourceColor(ColorRef c) {
    // cairo takes each channel as 0 to 1, so 255 maps to 1.0.
    cairo_set_source_rgb(cr_, RedOf(c) / 255.0, GreenOf(c) / 255.0, BlueOf(c) / 255.0);
}

// A null brush clears the path so it does not carry into the next fill. A pattern brush tiles its
// bitmap. The pattern matrix translates by minus the sum of the brush origin and the canvas brush
// origin, so with a sum of (3, 2) logical point (3, 2) samples tile pixel (0, 0).
void Canvas::FillPathWith(const Brush& brush) {
    switch (brush.GetKind()) {
    case Brush::Kind::Null:
        cairo_new_path(cr_);
        return;
    case Brush::Kind::Solid:
        SetSourceColor(brush.Color());
        cairo_fill(cr_);
        return;
    case Brush::Kind::Pattern: {
        cairo_pattern_t* p = cairo_pattern_create_for_surface(brush.PatternBitmap()->Surface());
        cairo_pattern_set_extend(p, CAIRO_EXTEND_REPEAT);
        cairo_pattern_set_filter(p, CAIRO_FILTER_NEAREST);
        cairo_matrix_t m;
        cairo_matrix_init_translate(&m, -(brush.Origin().x + state_.brushOrigin.x),
                                    -(brush.Origin().y + state_.brushOrigin.y));
        cairo_pattern_set_matrix(p, &m);
        cairo_set_source(cr_, p);
        cairo_fill(cr_);
        cairo_pattern_destroy(p);
        return;
    }
    }
}

// Fills up to, but not including, the right and bottom edges, in logical coordinates.
void Canvas::FillRect(const Rect& rect, const Brush& brush) {
    Rect r = Normalized(rect);
    if (r.IsEmpty() || brush.IsNull()) return;
    cairo_rectangle(cr_, r.left, r.top, r.Width(), r.Height());
    FillPathWith(brush);
}

// Draws four one-pixel bands: the top and bottom rows at full width, and the side columns between
// them. For a rectangle one pixel tall, both rows are the same row and the side bands are empty.
void Canvas::FrameRect(const Rect& rect, const Brush& brush) {
    Rect r = Normalized(rect);
    if (r.IsEmpty()) return;
    FillRect({r.left, r.top, r.right, r.top + 1}, brush);
    FillRect({r.left, r.bottom - 1, r.right, r.bottom}, brush);
    FillRect({r.left, r.top + 1, r.left + 1, r.bottom - 1}, brush);
    FillRect({r.right - 1, r.top + 1, r.right, r.bottom - 1}, brush);
}

// With a pen of width w, the interior is inset by w and the border is drawn as w nested one-pixel
// frames. For example, {0,0,10,10} with w 2 fills {2,2,8,8} and frames {0,0,10,10} and {1,1,9,9}.
// Wide styled pens are drawn solid.
void Canvas::Rectangle(const Rect& rect) {
    Rect r = Normalized(rect);
    const Pen& pen = state_.pen;
    if (pen.IsNull()) {
        // Without a pen the figure ends one pixel short on the right and bottom.
        FillRect({r.left, r.top, r.right - 1, r.bottom - 1}, state_.brush);
        return;
    }
    int w = std::max(1, pen.width);
    FillRect(r.Inflate(-w, -w), state_.brush);
    if (pen.style == PenStyle::Solid || w > 1) {
        Brush edge = Brush::Solid(pen.color);
        for (int i = 0; i < w; ++i) FrameRect(r.Inflate(-i, -i), edge);
        return;
    }
    // Thin styled edges share one dash phase, so the dashes run on around the corners. PlotLine
    // leaves out end points, so each corner pixel is drawn once.
    int phase = 0;
    Point corners[] = {{r.left, r.top}, {r.right - 1, r.top}, {r.right - 1, r.bottom - 1}, {r.left, r.bottom - 1}};
    for (int i = 0; i < 4; ++i) PlotLine(corners[i], corners[(i + 1) % 4], pen, &phase);
}

void Canvas::Ellipse(const Rect& rect) {
    Rect r = Normalized(rect);
    const Pen& pen = state_.pen;
    if (pen.IsNull()) {
        r.right -= 1;
        r.bottom -= 1;
    }
    // The fill ellipse spans the whole rectangle. With a null pen, it spans the rectangle shrunk
    // by one pixel on the right and bottom.
    EllipsePath(cr_, (r.left + r.right) / 2.0, (r.top + r.bottom) / 2.0, r.Width() / 2.0, r.Height() / 2.0);
    FillPathWith(state_.brush);
    if (pen.IsNull()) return;
    double w = std::max(1, pen.width);
    // The stroke follows an ellipse inset by w/2, so its outer edge meets the rectangle. With
    // width 20 and w 4, the radius is 8 and the stroke covers 6 to 10 from the centre.
    EllipsePath(cr_, (r.left + r.right) / 2.0, (r.top + r.bottom) / 2.0, (r.Width() - w) / 2.0, (r.Height() - w) / 2.0);
    SetSourceColor(pen.color);
    cairo_set_line_width(cr_, w);
    if (pen.style != PenStyle::Solid) {
        double dash[] = {static_cast<double>(pen.style == PenStyle::Dot ? 1 : kDashOn),
                         static_cast<double>(pen.style == PenStyle::Dot ? 1 : kDashOff)};
        cairo_set_dash(cr_, dash, 2, 0);
    }
    cairo_stroke(cr_);
    // Clears the dash so later strokes are solid.
    cairo_set_dash(cr_, nullptr, 0, 0);
}

// The ellipse width and height are corner diameters, so they are halved into radii. The outline is
// stroked solid whatever the pen style, inset by w/2 with its radii cut by w/2.
void Canvas::RoundRect(const Rect& rect, int ellipseWidth, int ellipseHeight) {
    Rect r = Normalized(rect);
    const Pen& pen = state_.pen;
    if (pen.IsNull()) {
        r.right -= 1;
        r.bottom -= 1;
    }
    double rx = ellipseWidth / 2.0;
    double ry = ellipseHeight / 2.0;
    RoundedRectPath(cr_, r.left, r.top, r.Width(), r.Height(), rx, ry);
    FillPathWith(state_.brush);
    if (pen.IsNull()) return;
    double w = std::max(1, pen.width);
    RoundedRectPath(cr_, r.left + w / 2, r.top + w / 2, r.Width() - w, r.Height() - w, rx - w / 2, ry - w / 2);
    SetSourceColor(pen.color);
    cairo_set_line_width(cr_, w);
    cairo_stroke(cr_);
}

// Wide pens are stroked by cairo through pixel centres with round caps, whatever the style. The
// cap is then set back to butt. Thin pens are plotted straight into the bitmap in device pixels:
// Flush comes first, and MarkDirty on the touched box comes after. *dashPhase carries the dash
// position between segments.
void Canvas::PlotLine(Point a, Point b, const Pen& pen, int* dashPhase) {
    if (pen.IsNull()) return;
    if (pen.width > 1) {
        SetSourceColor(pen.color);
        cairo_set_line_width(cr_, pen.width);
        cairo_set_line_cap(cr_, CAIRO_LINE_CAP_ROUND);
        cairo_move_to(cr_, a.x + 0.5, a.y + 0.5);
        cairo_line_to(cr_, b.x + 0.5, b.y + 0.5);
        cairo_stroke(cr_);
        cairo_set_line_cap(cr_, CAIRO_LINE_CAP_BUTT);
        return;
    }
    // Bresenham, without the end point, as the platform draws thin lines.
    Bitmap& bmp = *target_;
    bmp.Flush();
    std::uint32_t on = PixelFromColor(pen.color);
    std::uint32_t off = PixelFromColor(state_.bkColor);
    bool opaqueGaps = state_.bkMode == OPAQUE;
    // dy is kept negative so a single error term serves both axes. From (0,0) to (3,1), err starts
    // at 2, and the loop plots (0,0), (1,0) and (2,1).
    int dx = std::abs(b.x - a.x);
    int dy = -std::abs(b.y - a.y);
    int sx = a.x < b.x ? 1 : -1;
    int sy = a.y < b.y ? 1 : -1;
    int err = dx + dy;
    int x = a.x;
    int y = a.y;
    int ox = state_.origin.x;
    int oy = state_.origin.y;
    // A dot pen alternates one pixel on and one off. A dash pen uses the 6-on, 3-off period.
    int period = pen.style == PenStyle::Dot ? 2 : kDashOn + kDashOff;
    int onLength = pen.style == PenStyle::Dot ? 1 : kDashOn;
    Rect touched;
    // The loop stops on reaching b, so the end pixel is never drawn and a line with a equal to b
    // draws nothing.
    while (x != b.x || y != b.y) {
        int px = x + ox;
        int py = y + oy;
        bool drawOn = true;
        if (pen.style != PenStyle::Solid) {
            drawOn = (*dashPhase % period) < onLength;
            ++*dashPhase;
        }
        // In OPAQUE mode, gap pixels take the background colour. Only pixels inside the bitmap
        // that DeviceVisible accepts are written.
        if ((drawOn || opaqueGaps) && px >= 0 && py >= 0 && px < bmp.Width() && py < bmp.Height() &&
            DeviceVisible(px, py)) {
            bmp.Row(py)[px] = drawOn ? on : off;
            touched = touched.Union({px, py, px + 1, py + 1});
        }
        int e2 = 2 * err;
        if (e2 >= dy) {
            err += dy;
            x += sx;
        }
        if (e2 <= dx) {
            err += dx;
            y += sy;
        }
    }
    if (!touched.IsEmpty()) bmp.MarkDirty(touched);
}

// Each call starts a fresh dash phase. The position moves to p even when the pen is null.
void Canvas::LineTo(Point p) {
    int phase = 0;
    PlotLine(state_.position, p, state_.pen, &phase);
    state_.position = p;
}

// One phase runs through all segments. Fewer than two points draws nothing.
void Canvas::Polyline(std::span<const Point> points) {
    int phase = 0;
    for (std::size_t i = 1; i < points.size(); ++i) PlotLine(points[i - 1], points[i], state_.pen, &phase);
}

// The fill uses the even-odd rule, and the rule is then set back to winding, cairo's default, for
// later fills. The outline closes from the last point back to the first.
void Canvas::Polygon(std::span<const Point> points) {
    if (points.size() < 2) return;
    cairo_set_fill_rule(cr_, CAIRO_FILL_RULE_EVEN_ODD);
    cairo_move_to(cr_, points[0].x, points[0].y);
    for (std::size_t i = 1; i < points.size(); ++i) cairo_line_to(cr_, points[i].x, points[i].y);
    cairo_close_path(cr_);
    FillPathWith(state_.brush);
    cairo_set_fill_rule(cr_, CAIRO_FILL_RULE_WINDING);
    int phase = 0;
    for (std::size_t i = 0; i < points.size(); ++i)
        PlotLine(points[i], points[(i + 1) % points.size()], state_.pen, &phase);
}

// Inverts the RGB bits of every pixel on the border whose logical x + y is even, so drawing the
// same rectangle twice restores it. The checks for one-pixel-wide or one-pixel-tall rectangles
// keep a pixel from being flipped twice, which would cancel out.
void Canvas::DrawFocusRect(const Rect& rect) {
    Rect r = Normalized(rect);
    if (r.IsEmpty()) return;
    Bitmap& bmp = *target_;
    bmp.Flush();
    auto flip = [&](int x, int y) {
        int px = x + state_.origin.x;
        int py = y + state_.origin.y;
        if (((x + y) & 1) != 0 || px < 0 || py < 0 || px >= bmp.Width() || py >= bmp.Height()) return;
        if (!DeviceVisible(px, py)) return;
        bmp.Row(py)[px] ^= 0x00FFFFFFu;
    };
    for (int x = r.left; x < r.right; ++x) {
        flip(x, r.top);
        if (r.bottom - 1 != r.top) flip(x, r.bottom - 1);
    }
    for (int y = r.top + 1; y < r.bottom - 1; ++y) {
        flip(r.left, y);
        if (r.right - 1 != r.left) flip(r.right - 1, y);
    }
    bmp.MarkDirty(r.Offset(state_.origin.x, state_.origin.y).Intersect({0, 0, bmp.Width(), bmp.Height()}));
}

// The rectangle is cut to the bitmap first. XOR with 0x00FFFFFF inverts the colour and leaves the
// top byte alone.
void Canvas::InvertRect(const Rect& rect) {
    Rect d = Normalized(rect).Offset(state_.origin.x, state_.origin.y).Intersect({0, 0, target_->Width(), target_->Height()});
    if (d.IsEmpty()) return;
    Bitmap& bmp = *target_;
    bmp.Flush();
    for (int y = d.top; y < d.bottom; ++y)
        for (int x = d.left; x < d.right; ++x)
            if (DeviceVisible(x, y)) bmp.Row(y)[x] ^= 0x00FFFFFFu;
    bmp.MarkDirty(d);
}

// Returns kInvalidColor for a point that DeviceVisible rejects.
ColorRef Canvas::GetPixel(Point p) const {
    int x = p.x + state_.origin.x;
    int y = p.y + state_.origin.y;
    if (!DeviceVisible(x, y)) return kInvalidColor;
    return target_->GetPixel(x, y);
}

ColorRef Canvas::SetPixel(Point p, ColorRef color) {
    int x = p.x + state_.origin.x;
    int y = p.y + state_.origin.y;
    // Returns the colour written, or kInvalidColor when the point is rejected or outside the
    // bitmap.
    if (!DeviceVisible(x, y) || x >= target_->Width() || y >= target_->Height() || x < 0 || y < 0) return kInvalidColor;
    target_->SetPixel(x, y, color);
    return color;
}

// --- Copies

void Canvas::BitBlt(const Rect& dest, const Canvas& source, Point sourcePos) {
    // The source rectangle has the destination's size and sits in the source canvas's device
    // pixels. dest stays in this canvas's logical coordinates.
    Rect src = Rect::FromSize(sourcePos.x + source.state_.origin.x, sourcePos.y + source.state_.origin.y,
                              dest.Width(), dest.Height());
    CopyPixels(dest, *source.target_, src, kInvalidColor);
}

void Canvas::StretchBlt(const Rect& dest, const Canvas& source, const Rect& sourceRect) {
    // The two sizes may differ, and CopyPixels scales between them.
    CopyPixels(dest, *source.target_, sourceRect.Offset(source.state_.origin.x, source.state_.origin.y), kInvalidColor);
}

void Canvas::TransparentBlt(const Rect& dest, const Canvas& source, const Rect& sourceRect, ColorRef key) {
    CopyPixels(dest, *source.target_, sourceRect.Offset(source.state_.origin.x, source.state_.origin.y), key);
}

// sourceRect is already in the bitmap's own pixels, so no origin is added.
void Canvas::DrawBitmap(const Rect& dest, const Bitmap& bitmap, const Rect& sourceRect, ColorRef key) {
    CopyPixels(dest, bitmap, sourceRect, key);
}

// Copies srcRect of src onto dest. Without a key the copy goes through cairo, so this canvas's
// clip and origin apply. With a key, pixels are copied one by one.
void Canvas::CopyPixels(const Rect& dest, const Bitmap& src, const Rect& srcRect, ColorRef key) {
    if (dest.IsEmpty() || srcRect.IsEmpty() || !src.IsValid()) return;
    if (&src == target_) {
        // Copying within one bitmap: take the source pixels first.
        Bitmap copy = src.Clone();
        CopyPixels(dest, copy, srcRect, key);
        return;
    }
    if (key == kInvalidColor) {
        cairo_save(cr_);
        cairo_rectangle(cr_, dest.left, dest.top, dest.Width(), dest.Height());
        cairo_clip(cr_);
        cairo_translate(cr_, dest.left, dest.top);
        // The scale maps srcRect onto dest: a 10-pixel source into a 20-pixel destination gives
        // 2.0, so each source pixel covers two. With EXTEND_NONE, the area outside the source adds
        // nothing.
        cairo_scale(cr_, static_cast<double>(dest.Width()) / srcRect.Width(),
                    static_cast<double>(dest.Height()) / srcRect.Height());
        cairo_set_source_surface(cr_, src.Surface(), -srcRect.left, -srcRect.top);
        cairo_pattern_set_filter(cairo_get_source(cr_), CAIRO_FILTER_NEAREST);
        cairo_pattern_set_extend(cairo_get_source(cr_), CAIRO_EXTEND_NONE);
        cairo_paint(cr_);
        cairo_restore(cr_);
        return;
    }
    // Colour-keyed copy, pixel by pixel with nearest sampling.
    Bitmap& dst = *target_;
    src.Flush();
    dst.Flush();
    Rect d = dest.Offset(state_.origin.x, state_.origin.y);
    Rect visible = d.Intersect({0, 0, dst.Width(), dst.Height()});
    std::uint32_t keyPixel = PixelFromColor(key) & 0x00FFFFFFu;
    for (int y = visible.top; y < visible.bottom; ++y) {
        // Nearest source row. With a destination 20 tall and a source 10 tall, row offset 7 maps
        // to 7*10/20 = 3. The long long keeps the product from overflowing.
        int sy = srcRect.top + static_cast<int>(static_cast<long long>(y - d.top) * srcRect.Height() / d.Height());
        if (sy < 0 || sy >= src.Height()) continue;
        const std::uint32_t* srow = src.Row(sy);
        std::uint32_t* drow = dst.Row(y);
        for (int x = visible.left; x < visible.right; ++x) {
            int sx = srcRect.left + static_cast<int>(static_cast<long long>(x - d.left) * srcRect.Width() / d.Width());
            if (sx < 0 || sx >= src.Width()) continue;
            std::uint32_t p = srow[sx];
            // The key is compared on RGB alone. Pixels with zero alpha in an alpha source are
            // skipped too.
            if ((p & 0x00FFFFFFu) == keyPixel) continue;
            if (src.HasAlpha() && (p >> 24) == 0) continue;
            if (!DeviceVisible(x, y)) continue;
            // The top byte is forced to 0xFF, as opaque pixels carry it.
            drow[x] = p | 0xFF000000u;
        }
    }
    if (!visible.IsEmpty()) dst.MarkDirty(visible);
}

}  // namespace wc::ui
