// Painting what has no window of its own on one plane: the controls drawn
// on the form's surface (shapes) and the frames of the radio groups. The form
// paints them over its background, and into the brushes of transparent
// controls.
#include "forms/control_collection.h"
#include "forms/control_families.h"
#include "forms/form_dialog.h"
#include "foundation/colour_texts.h"
#include "platform/ui/system.h"

namespace wc {

namespace {

bool OnPlane(const ControlInterface& c, int plane) { return c.plane == 0 || c.plane == plane; }

}  // namespace

void ControlCollection::PaintShapes(ui::Canvas& canvas, int plane, int scrollX, int scrollY) {
    for (ControlInterface* c : OfType(kControlShape)) {
        auto* surface = c->As<SurfaceControl>();
        if (!surface || !c->visible || !OnPlane(*c, plane) || !c->IsControlCreated()) continue;
        surface->PaintOnSurface(canvas, scrollX, scrollY);
    }
    for (ControlInterface* group : OfType(kControlRadioGroup)) {
        if (!group->IsControlCreated() || !group->visible || !OnPlane(*group, plane)) continue;
        const ui::Rect& design = group->rect[static_cast<std::size_t>(group->CurrentLayout())];
        ui::Rect moved = design.Offset(group->offsetX, group->offsetY);
        ui::Rect r = form ? form->ScaleRect(moved.left, moved.top, moved.right, moved.bottom) : moved;
        if (!IsTransparentColor(group->backColor)) canvas.FillSolidRect(r, ParseColorTextWhite(group->backColor));
        if (group->borderMode == 1) canvas.FrameRect(r, ui::Brush::Solid(ui::GetSysColor(ui::COLOR_WINDOWFRAME)));
    }
}

}  // namespace wc
