// The shape control (control type 10): a line, rectangle, ellipse or circle
// drawn by the surface it lies on (it has no window of its own). A shape also
// serves as the drawn frame of the controls that follow it with border mode
// 2. The page's control collection paints the shapes of the current plane.
#pragma once

#include <array>

#include "forms/control_families.h"

namespace wc {

class ShapeControl : public ControlInterface, public SurfaceControl, public FrameShapeControl {
public:
    // Shape kinds (PGDSTP).
    static constexpr int kLine = 1;
    static constexpr int kRectangle = 2;
    static constexpr int kEllipse = 3;
    static constexpr int kCircle = 4;

    ShapeControl();

    static void BuildFromRow(ControlBuild& build);

    void Show(bool show) override;
    void ApplyFont() override {}
    void SetAlignment(int code) override { alignment = code; }
    void SetForeColor(const Text& color) override;
    void SetBackColor(const Text& color) override;
    void SetBorder(int mode) override { borderMode = mode; }
    void SetEnabled(bool on) override { enabled = on; }
    void SetEvents(const Text& list) override { (void)list; }
    ui::Window* GetWindow() override { return nullptr; }
    void Relayout() override;
    void SetValue(const Text& newValue) override { value = newValue; }
    Text GetValue() override { return value; }
    void SetText(const Text& newText) override { text = newText; }
    Text GetText() override { return text; }
    void SetLeft(int left) override;
    void SetTop(int top) override;
    void SetWidth(int width) override;
    void SetHeight(int height) override;
    bool Create(ui::Window* parent, int windowId) override;
    void Destroy() override;
    bool IsControlCreated() const override { return created; }
    void Redraw() override;
    void ApplyPageRow(const PageControlRow& row) override;

    // --- Drawn on the surface, framing controls
    void PaintOnSurface(ui::Canvas& canvas, int scrollX, int scrollY) override;
    // Marks the shape's area on the form for repaint.
    void InvalidateArea(bool erase) override;
    void SetFramesControl() override { framesControl = true; }
    // Inside a circle, the square inscribed in it; otherwise the line width
    // (the corner radius when rounded and larger).
    void FrameMargins(int width, int height, int layout, int& marginX, int& marginY) const override;

    // Stores the position and, for kinds 2 to 4, the size.
    void SetGeometry(const ui::Rect& designRect);
    // Recomputes the screen rectangle from the current layout.
    void ComputeScreenRect();

    int shapeKind = kRectangle;
    int lineWidth = 0;             // design units
    int lineStyle = 0;             // 2 dashed, anything else solid
    bool rounded = false;
    std::array<int, 2> cornerRadius{};
    Text sides = Text(u"1111");    // left, top, right, bottom
    bool framesControl = false;
    bool created = false;
    ui::Rect screenRect;           // pixels in the parent, before scrolling
};

}  // namespace wc
