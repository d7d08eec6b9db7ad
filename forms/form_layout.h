// The scale factors that pages share: computed once when a project opens
// from the design size and the screen (per-layout resize mode).
#pragma once

namespace wc {

class ApplicationState;

// The x and y factors of both layouts: layout 0 in the design's orientation,
// layout 1 measured in the rotated design space. When all four come out 1.0
// the resize mode becomes 0 (one factor of 1.0 for everything).
void ComputeLayoutScale(ApplicationState& app);

}  // namespace wc
