// The canvas: everything the client draws goes through it, on the screen (a
// window's paint) or on a memory bitmap. It keeps the platform's drawing
// state (pen, brush, font, text colours and mode, clip, origin) and its
// drawing rules: right and bottom edges excluded, lines without their last
// pixel, no antialiasing on shapes so colours stay exact. Text is laid out by
// pango and antialiased; tests pin its geometry, not its pixels.
#pragma once

#include <cairo.h>
#include <pango/pango.h>

#include <memory>
#include <span>
#include <vector>

#include "platform/text.h"
#include "platform/ui/bitmap.h"
#include "platform/ui/font.h"
#include "platform/ui/region.h"
#include "platform/ui/types.h"

namespace wc::ui {

enum class PenStyle { Solid = 0, Dash = 1, Dot = 2, Null = 5 };

struct Pen {
    PenStyle style = PenStyle::Solid;
    int width = 1;  // wide pens draw inside the figure's rectangle
    ColorRef color = Rgb(0, 0, 0);

    static Pen Solid(ColorRef c, int w = 1) { return {PenStyle::Solid, w, c}; }
    static Pen Dashed(ColorRef c) { return {PenStyle::Dash, 1, c}; }
    static Pen Null() { return {PenStyle::Null, 0, 0}; }
    bool IsNull() const { return style == PenStyle::Null || width <= 0; }
};

// A brush: a solid colour, nothing (hollow), or a bitmap repeated as a
// pattern. The pattern's top-left pixel lies at `origin` in the canvas's
// coordinates, shifted further by the canvas's brush origin.
class Brush {
public:
    enum class Kind { Solid, Null, Pattern };

    Brush() = default;  // solid black
    static Brush Solid(ColorRef color) { Brush b; b.kind_ = Kind::Solid; b.color_ = color; return b; }
    static Brush Null() { Brush b; b.kind_ = Kind::Null; return b; }
    static Brush Pattern(std::shared_ptr<const Bitmap> bitmap, Point origin = {}) {
        Brush b;
        b.kind_ = bitmap && bitmap->IsValid() ? Kind::Pattern : Kind::Null;
        b.pattern_ = std::move(bitmap);
        b.origin_ = origin;
        return b;
    }

    Kind GetKind() const { return kind_; }
    bool IsNull() const { return kind_ == Kind::Null; }
    ColorRef Color() const { return color_; }
    const std::shared_ptr<const Bitmap>& PatternBitmap() const { return pattern_; }
    Point Origin() const { return origin_; }

private:
    Kind kind_ = Kind::Solid;
    ColorRef color_ = Rgb(0, 0, 0);
    std::shared_ptr<const Bitmap> pattern_;
    Point origin_;
};

// Text background modes.
constexpr int TRANSPARENT = 1;
constexpr int OPAQUE = 2;

// DrawText formats.
constexpr unsigned DT_TOP = 0x0000;
constexpr unsigned DT_LEFT = 0x0000;
constexpr unsigned DT_CENTER = 0x0001;
constexpr unsigned DT_RIGHT = 0x0002;
constexpr unsigned DT_VCENTER = 0x0004;
constexpr unsigned DT_BOTTOM = 0x0008;
constexpr unsigned DT_WORDBREAK = 0x0010;
constexpr unsigned DT_SINGLELINE = 0x0020;
constexpr unsigned DT_EXPANDTABS = 0x0040;
constexpr unsigned DT_NOCLIP = 0x0100;
constexpr unsigned DT_CALCRECT = 0x0400;
constexpr unsigned DT_NOPREFIX = 0x0800;
constexpr unsigned DT_END_ELLIPSIS = 0x8000;

class Canvas {
public:
    // A memory canvas drawing on a bitmap (the caller keeps it alive).
    explicit Canvas(Bitmap& target);
    // A canvas whose logical (0,0) lies at `origin` of the target, limited to
    // `clip` (target coordinates). Windows paint through these.
    Canvas(Bitmap& target, Point origin, const Region& clip);
    ~Canvas();
    Canvas(const Canvas&) = delete;
    Canvas& operator=(const Canvas&) = delete;

    Bitmap& Target() const { return *target_; }

    // --- State; each setter returns the previous value.
    Pen SelectPen(const Pen& pen);
    Brush SelectBrush(const Brush& brush);
    FontRef SelectFont(FontRef font);
    const Pen& CurrentPen() const { return state_.pen; }
    const Brush& CurrentBrush() const { return state_.brush; }
    const FontRef& CurrentFont() const { return state_.font; }
    ColorRef SetTextColor(ColorRef color);
    ColorRef SetBkColor(ColorRef color);
    int SetBkMode(int mode);
    ColorRef GetTextColor() const { return state_.textColor; }
    ColorRef GetBkColor() const { return state_.bkColor; }
    int GetBkMode() const { return state_.bkMode; }
    Point SetBrushOrigin(Point origin);
    // Moves the logical origin by (dx, dy) device pixels.
    void OffsetOrigin(int dx, int dy);
    Point Origin() const { return state_.origin; }
    // Saves the whole state; returns the new depth (1 for the first save).
    int Save();
    // Restores the state of that depth (-1: the last save). False when there is none.
    bool Restore(int depth = -1);

    // --- Clip (logical coordinates)
    void IntersectClipRect(const Rect& rect);
    void ExcludeClipRect(const Rect& rect);
    // Back to the whole area the canvas was made for.
    void ResetClip();
    Rect GetClipBox() const;
    bool IsVisible(Point p) const;

    // --- Shapes, with the current pen and brush
    void Rectangle(const Rect& rect);
    void RoundRect(const Rect& rect, int ellipseWidth, int ellipseHeight);
    void Ellipse(const Rect& rect);
    void MoveTo(Point p) { state_.position = p; }
    Point CurrentPosition() const { return state_.position; }
    // A line from the current position to p, without p; p becomes current.
    void LineTo(Point p);
    void Polyline(std::span<const Point> points);
    void Polygon(std::span<const Point> points);
    void FillRect(const Rect& rect, const Brush& brush);
    void FillSolidRect(const Rect& rect, ColorRef color) { FillRect(rect, Brush::Solid(color)); }
    // A one-pixel frame in the brush.
    void FrameRect(const Rect& rect, const Brush& brush);
    // The dotted focus frame; drawn twice it disappears.
    void DrawFocusRect(const Rect& rect);
    void InvertRect(const Rect& rect);
    ColorRef GetPixel(Point p) const;
    // Sets a pixel (inside the clip); returns the colour set or kInvalidColor.
    ColorRef SetPixel(Point p, ColorRef color);

    // --- Text, with the current font, colours and mode
    // Draws (or with DT_CALCRECT measures, adjusting rect) text in the
    // rectangle; returns the height of the text.
    int DrawText(const Text& text, Rect& rect, unsigned format);
    void TextOut(Point p, const Text& text);
    Size GetTextExtent(const Text& text);
    const TextMetrics& GetTextMetrics() const { return state_.font->Metrics(); }

    // --- Copies from another canvas (its logical coordinates)
    void BitBlt(const Rect& dest, const Canvas& source, Point sourcePos);
    void StretchBlt(const Rect& dest, const Canvas& source, const Rect& sourceRect);
    // A stretch copy that leaves out the source pixels of the key colour.
    void TransparentBlt(const Rect& dest, const Canvas& source, const Rect& sourceRect, ColorRef key);
    // The same from a bitmap (kInvalidColor: no key). Bitmaps with alpha blend.
    void DrawBitmap(const Rect& dest, const Bitmap& bitmap, const Rect& sourceRect, ColorRef key = kInvalidColor);

private:
    struct State {
        Pen pen;
        Brush brush = Brush::Solid(Rgb(255, 255, 255));
        FontRef font;
        ColorRef textColor = Rgb(0, 0, 0);
        ColorRef bkColor = Rgb(255, 255, 255);
        int bkMode = OPAQUE;
        Point brushOrigin;
        Point origin;
        Point position;
        Region clip;  // device coordinates
    };

    void ApplyClip();
    void ApplyMatrix();
    void SetSourceColor(ColorRef c);
    // Fills the current cairo path with a brush.
    void FillPathWith(const Brush& brush);
    // Pixel lines for thin pens, in logical coordinates.
    void PlotLine(Point a, Point b, const Pen& pen, int* dashPhase);
    bool DeviceVisible(int x, int y) const { return state_.clip.Contains({x, y}); }
    void CopyPixels(const Rect& dest, const Bitmap& src, const Rect& srcRect, ColorRef key);
    PangoLayout* Layout();

    Bitmap* target_;
    cairo_t* cr_;
    Region base_;  // the area the canvas was made for, device coordinates
    State state_;
    std::vector<State> saved_;
    PangoLayout* layout_ = nullptr;
};

}  // namespace wc::ui
