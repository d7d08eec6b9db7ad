// The windowless shape control.
#include "controls/shape_control.h"

#include <algorithm>
#include <cmath>

#include "forms/form_dialog.h"
#include "forms/page_builder.h"
#include "forms/page_row.h"
#include "shell/application_state.h"

namespace wc {

ShapeControl::ShapeControl() { controlType = kControlShape; }

void ShapeControl::BuildFromRow(ControlBuild& build) {
    build.Visible();
    build.ClassColumns();
    build.Create(false, false);
}

void ShapeControl::Show(bool show) {
    (void)show;
    // The show flag is ignored: the area is only invalidated, and the next paint of the form
    // decides what appears.
    InvalidateArea(true);
}

void ShapeControl::SetForeColor(const Text& color) {
    foreColor = color;
    InvalidateArea(true);
}

void ShapeControl::SetBackColor(const Text& color) {
    backColor = color;
    // Only the flag is kept; no brush object is made here.
    hasOwnBrush = !IsTransparentColor(color);
    InvalidateArea(true);
}

void ShapeControl::ComputeScreenRect() {
    ui::Rect next = ScreenRect();
    // E.g. a line painted as 100 by 0 keeps a height of 0 after a resize, even if ScreenRect gives
    // it some height.
    if (shapeKind == kLine && created) {
        // A painted line has dropped its smaller extent: a width or height of
        // 0 marks its direction, which later geometry changes keep.
        if (screenRect.Height() == 0 && screenRect.Width() != 0) next.bottom = next.top;
        if (screenRect.Width() == 0 && screenRect.Height() != 0) next.right = next.left;
    }
    screenRect = next;
}

void ShapeControl::InvalidateArea(bool erase) {
    if (!created || !form || !form->IsCreated()) return;
    // The extra pixel on each side means a line collapsed to 0 height still invalidates a band 2
    // pixels tall.
    ui::Rect r = screenRect.Offset(-form->ScrollX(), -form->ScrollY()).Inflate(1, 1);
    form->InvalidateRect(&r, erase);
}

void ShapeControl::Relayout() {
    if (!created) return;
    // The old area is invalidated before the rectangle is recomputed and the new one after, so
    // both places repaint.
    InvalidateArea(true);
    ComputeScreenRect();
    InvalidateArea(true);
}

void ShapeControl::Redraw() {
    InvalidateArea(false);
    // Invalidates without erasing and then paints the form at once.
    if (form && form->IsCreated()) form->UpdateWindow();
}

void ShapeControl::SetGeometry(const ui::Rect& designRect) {
    ui::Rect& r = LayoutRect();
    // Shapes from kRectangle to kCircle take the whole design rectangle; any other kind only
    // moves, keeping its size.
    if (shapeKind >= kRectangle && shapeKind <= kCircle) {
        r = designRect;
    } else {
        r = r.Offset(designRect.left - r.left, designRect.top - r.top);
    }
    if (created) Relayout();
}

void ShapeControl::SetLeft(int left) {
    ui::Rect& r = LayoutRect();
    r = r.Offset(left - r.left, 0);
    Relayout();
}

void ShapeControl::SetTop(int top) {
    ui::Rect& r = LayoutRect();
    r = r.Offset(0, top - r.top);
    Relayout();
}

void ShapeControl::SetWidth(int width) {
    LayoutRect().right = LayoutRect().left + width;
    Relayout();
    if (form) form->MarkModified(id);
}

void ShapeControl::SetHeight(int height) {
    LayoutRect().bottom = LayoutRect().top + height;
    Relayout();
    if (form) form->MarkModified(id);
}

bool ShapeControl::Create(ui::Window* parent, int windowId) {
    (void)parent;
    (void)windowId;
    if (sides.IsEmpty()) sides = Text(u"1111");
    created = true;
    ComputeScreenRect();
    InvalidateArea(true);
    return true;
}

void ShapeControl::Destroy() {
    // Must come before clearing created, since InvalidateArea does nothing afterwards.
    InvalidateArea(true);
    created = false;
}

void ShapeControl::ApplyPageRow(const PageControlRow& row) {
    foreColor = row.Get(PGDFCR);
    shapeKind = row.Int(PGDSTP);
    lineWidth = row.Int(PGDLHG);
    lineStyle = row.Int(PGDLNS);
    rounded = row.Int(PGDRDC) == 1;
    cornerRadius[0] = row.Int(PGDCRP);
    // The second layout's corner radius is read only in rotation mode 3.
    if (appState && appState->RotationMode == 3) cornerRadius[1] = row.Int(PGDCRL);
    const Text& acl = row.Get(PGDACL);
    int cut = acl.Find(u'\x02');
    // The sides text is the part before the first \x02, or the whole text if there is none.
    Text side = cut < 0 ? acl : acl.Left(cut);
    // A row without a sides text draws all four sides.
    sides = side.IsEmpty() ? Text(u"1111") : side;
    SetGeometry(LayoutRect());
    if (shapeKind == kLine) {
        rect[0].bottom = rect[0].top + lineWidth;
        double scaleY = form ? form->GetScaleY() : 1.0;
        // The second layout's height is scaled and rounded to the nearest pixel: lineWidth 3 with
        // scale 1.5 gives 4.5 + 0.5, so 5.
        rect[1].bottom = rect[1].top + static_cast<int>(lineWidth * scaleY + 0.5);
    }
}

void ShapeControl::FrameMargins(int width, int height, int layout, int& marginX, int& marginY) const {
    int lw = form ? form->ScaleFontSize(lineWidth) : lineWidth;
    // A circle lies in the square centred in the rectangle: the content keeps
    // inside the square inscribed in that circle.
    if (shapeKind == kCircle) {
        int s = std::min(width, height);
        int radius = s / 2 - lw;
        int m = 0;
        // A circle no wider than twice the line gives a radius of 0 or less, and then only the
        // centring offsets apply.
        if (radius > 0) {
            double rr = radius;
            m = static_cast<int>(rr - std::sqrt(rr * rr / 2.0) + lw);
        }
        if (height < width) {
            marginX = (width - height) / 2 + m;
            marginY = m;
        } else {
            marginX = m;
            marginY = m + (height - width) / 2;
        }
        return;
    }
    marginX = lw;
    if (rounded) {
        int radius = cornerRadius[static_cast<std::size_t>(layout)];
        // Rounded corners widen the horizontal margin to the scaled corner radius of this layout
        // when it exceeds the line width; the vertical margin stays the line width.
        marginX = std::max(lw, form ? form->ScaleFontSize(radius) : radius);
    }
    marginY = lw;
}

}  // namespace wc
