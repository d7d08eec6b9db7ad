// Painting what has no window of its own on one plane: the controls drawn
// on the form's surface (shapes, and the backgrounds and borders of radio
// groups). The form paints them over its background, and into the brushes of
// transparent controls.
#include "forms/control_collection.h"
#include "forms/control_families.h"
#include "forms/form_dialog.h"

namespace wc {

namespace {

bool OnPlane(const ControlInterface& c, int plane) { return c.plane == 0 || c.plane == plane; }

}  // namespace

void ControlCollection::PaintShapes(ui::Canvas& canvas, int plane, int scrollX, int scrollY) {
    // Shapes first; the radio groups' backgrounds and borders lie above them.
    for (int type : {kControlShape, kControlRadioGroup}) {
        for (ControlInterface* c : OfType(type)) {
            auto* surface = c->As<SurfaceControl>();
            if (!surface || !c->visible || !OnPlane(*c, plane) || !c->IsControlCreated()) continue;
            surface->PaintOnSurface(canvas, scrollX, scrollY);
        }
    }
}

}  // namespace wc
