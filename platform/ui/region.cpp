// Regions over cairo's pixman regions.
#include "platform/ui/region.h"

namespace wc::ui {

namespace {
// Cairo takes x, y, width and height, where Rect has edges: left 10, top 20, right 30, bottom 50
// becomes {10, 20, 20, 30}.
cairo_rectangle_int_t ToCairo(const Rect& r) { return {r.left, r.top, r.Width(), r.Height()}; }
}  // namespace

Region::Region(const Rect& rect) {
    // An empty rectangle gives an empty region rather than a rectangle of zero or negative size.
    if (rect.IsEmpty()) {
        r_ = cairo_region_create();
    } else {
        cairo_rectangle_int_t c = ToCairo(rect);
        r_ = cairo_region_create_rectangle(&c);
    }
}

Region& Region::operator=(const Region& other) {
    // Without this check, self-assignment would destroy the region it is about to copy.
    if (this != &other) {
        cairo_region_destroy(r_);
        r_ = cairo_region_copy(other.r_);
    }
    return *this;
}

Region& Region::operator=(Region&& other) noexcept {
    if (this != &other) {
        cairo_region_destroy(r_);
        r_ = other.r_;
        // The moved-from Region gets a fresh empty region, so it still owns a valid one for its
        // later use and destruction.
        other.r_ = cairo_region_create();
    }
    return *this;
}

Rect Region::Bounds() const {
    cairo_rectangle_int_t c;
    cairo_region_get_extents(r_, &c);
    // Returns the extents of every rectangle together, the one box that covers them all.
    return Rect::FromSize(c.x, c.y, c.width, c.height);
}

std::vector<Rect> Region::Rects() const {
    int n = cairo_region_num_rectangles(r_);
    std::vector<Rect> out;
    out.reserve(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i) {
        cairo_rectangle_int_t c;
        cairo_region_get_rectangle(r_, i, &c);
        out.push_back(Rect::FromSize(c.x, c.y, c.width, c.height));
    }
    return out;
}

void Region::Intersect(const Rect& rect) {
    // Intersecting with an empty rectangle empties the region outright, so ToCairo never gets an
    // empty rectangle.
    if (rect.IsEmpty()) {
        cairo_region_destroy(r_);
        r_ = cairo_region_create();
        return;
    }
    cairo_rectangle_int_t c = ToCairo(rect);
    cairo_region_intersect_rectangle(r_, &c);
}

void Region::Subtract(const Rect& rect) {
    // Subtracting an empty rectangle, like uniting with one, leaves the region as it is.
    if (rect.IsEmpty()) return;
    cairo_rectangle_int_t c = ToCairo(rect);
    cairo_region_subtract_rectangle(r_, &c);
}

void Region::Unite(const Rect& rect) {
    if (rect.IsEmpty()) return;
    cairo_rectangle_int_t c = ToCairo(rect);
    cairo_region_union_rectangle(r_, &c);
}

}  // namespace wc::ui
