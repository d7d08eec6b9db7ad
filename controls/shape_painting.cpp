// Painting a shape on the form's surface: lines, rectangles with all or some
// sides, ellipses, circles.
#include <algorithm>

#include "controls/shape_control.h"
#include "forms/form_dialog.h"
#include "foundation/colour_texts.h"
#include "platform/ui/system.h"

namespace wc {

namespace {

// The strokes of one shape. The canvas draws a wide pen inside the figure's
// rectangle, which is where a pen as wide as the border, centred on the
// rectangle inset by half the border, lies.
void PaintShape(ui::Canvas& canvas, ShapeControl& shape, const CMyFormDlg* form, int scrollX, int scrollY) {
    int layout = shape.CurrentLayout();
    int width = shape.shapeKind == ShapeControl::kLine ? shape.lineWidth
                                                        : (form ? form->ScaleFontSize(shape.lineWidth) : shape.lineWidth);
    if (width < 1 && shape.lineWidth > 0) width = 1;
    bool partial = shape.shapeKind == ShapeControl::kRectangle && shape.sides != u"1111";
    bool strokes = shape.lineStyle == 2 || partial;
    ui::ColorRef lineColour = ParseColorText(shape.foreColor);
    bool filled = !IsTransparentColor(shape.backColor);
    ui::Brush fill = filled ? ui::Brush::Solid(ParseColorTextWhite(shape.backColor)) : ui::Brush::Null();

    ui::Rect& r = shape.screenRect;
    if (shape.shapeKind == ShapeControl::kLine) {
        // A line is horizontal or vertical: its smaller extent is dropped.
        if (r.Height() < r.Width()) r.bottom = r.top;
        else if (r.Width() < r.Height()) r.right = r.left;
    }
    int left = r.left - scrollX;
    int top = r.top - scrollY;
    int w = r.Width();
    int h = r.Height();

    canvas.Save();
    canvas.SetBkMode(ui::TRANSPARENT);
    if (shape.shapeKind == ShapeControl::kLine) {
        if (strokes) {
            canvas.SelectPen(shape.lineStyle == 2 ? ui::Pen::Dashed(lineColour) : ui::Pen::Solid(lineColour));
            for (int i = 0; i < std::max(width, 1); ++i) {
                canvas.MoveTo({left, top + i});
                canvas.LineTo({left + w, top + h + i});
            }
        } else if (width > 0) {
            int inset = width / 2;
            canvas.SelectPen(ui::Pen::Solid(lineColour, width));
            canvas.MoveTo({left, top + inset});
            canvas.LineTo({left + w, top + h + inset});
        }
        canvas.Restore();
        return;
    }

    int count = strokes ? std::max(width, 1) : 1;
    if (!strokes) canvas.SelectPen(width > 0 ? ui::Pen::Solid(lineColour, width) : ui::Pen::Null());
    else canvas.SelectPen(shape.lineStyle == 2 ? ui::Pen::Dashed(lineColour) : ui::Pen::Solid(lineColour));
    canvas.SelectBrush(fill);
    auto side = [&](int index) { return !partial || shape.sides.GetAt(index) == u'1'; };
    for (int i = 0; i < count; ++i) {
        int step = strokes ? i : 0;
        ui::Rect s{left + (side(0) ? step : 0), top + (side(1) ? step : 0), left + w - (side(2) ? step : 0),
                   top + h - (side(3) ? step : 0)};
        switch (shape.shapeKind) {
            case ShapeControl::kEllipse: canvas.Ellipse(s); break;
            case ShapeControl::kCircle: {
                int sw = s.Width();
                int sh = s.Height();
                if (sw > sh) {
                    int d = sw - sh;
                    s.left += d - d / 2;
                    s.right -= d / 2;
                } else if (sh > sw) {
                    int d = sh - sw;
                    s.top += d - d / 2;
                    s.bottom -= d / 2;
                }
                canvas.Ellipse(s);
                break;
            }
            default:
                if (!partial) {
                    if (shape.rounded) {
                        int radius = form ? form->ScaleFontSize(shape.cornerRadius[static_cast<std::size_t>(layout)])
                                          : shape.cornerRadius[static_cast<std::size_t>(layout)];
                        canvas.RoundRect(s, 2 * radius, 2 * radius);
                    } else {
                        canvas.Rectangle(s);
                    }
                    break;
                }
                if (i == 0 && filled) canvas.FillRect(s, fill);
                // Corner to corner: the right and bottom sides lie on the
                // rectangle's right and bottom coordinates, one pixel beyond
                // its fill, as the device draws them.
                if (side(0)) { canvas.MoveTo({s.left, s.top}); canvas.LineTo({s.left, s.bottom}); }
                if (side(1)) { canvas.MoveTo({s.left, s.top}); canvas.LineTo({s.right, s.top}); }
                if (side(2)) { canvas.MoveTo({s.right, s.top}); canvas.LineTo({s.right, s.bottom}); }
                if (side(3)) { canvas.MoveTo({s.left, s.bottom}); canvas.LineTo({s.right, s.bottom}); }
                break;
        }
    }
    canvas.Restore();
}

}  // namespace

void ShapeControl::PaintOnSurface(ui::Canvas& canvas, int scrollX, int scrollY) {
    PaintShape(canvas, *this, form, scrollX, scrollY);
}

}  // namespace wc
