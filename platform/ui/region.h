// A region: a set of pixels made of rectangles (over cairo's regions). The
// window layer clips painting to the visible region of a window with it.
#pragma once

#include <cairo.h>

#include <vector>

#include "platform/ui/types.h"

namespace wc::ui {

class Region {
public:
    Region() : r_(cairo_region_create()) {}
    explicit Region(const Rect& rect);
    Region(const Region& other) : r_(cairo_region_copy(other.r_)) {}
    Region& operator=(const Region& other);
    Region(Region&& other) noexcept : r_(other.r_) { other.r_ = cairo_region_create(); }
    Region& operator=(Region&& other) noexcept;
    ~Region() { cairo_region_destroy(r_); }

    bool IsEmpty() const { return cairo_region_is_empty(r_); }
    bool Contains(Point p) const { return cairo_region_contains_point(r_, p.x, p.y); }
    Rect Bounds() const;
    std::vector<Rect> Rects() const;

    void Intersect(const Rect& rect);
    void Intersect(const Region& other) { cairo_region_intersect(r_, other.r_); }
    void Subtract(const Rect& rect);
    void Unite(const Rect& rect);
    void Offset(int dx, int dy) { cairo_region_translate(r_, dx, dy); }

    const cairo_region_t* Raw() const { return r_; }

private:
    cairo_region_t* r_;
};

}  // namespace wc::ui
