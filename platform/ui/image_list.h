// Image lists: pictures of one size kept in order and drawn by their index,
// as list views draw the images of their rows. A picture may leave out one
// key colour (drawn transparent when asked), be blended with the system
// highlight colour for a selected row, and carry an overlay: one of up to 15
// pictures of the same list named as overlays, drawn over it.
//
// An image list is not a window; a list view holds it by pointer and the
// owner keeps it alive as long as the list view uses it.
#pragma once

#include <array>
#include <vector>

#include "platform/ui/bitmap.h"
#include "platform/ui/types.h"

namespace wc::ui {

class Canvas;

constexpr unsigned ILD_NORMAL = 0x0000;
constexpr unsigned ILD_TRANSPARENT = 0x0001;
constexpr unsigned ILD_BLEND25 = 0x0002;
constexpr unsigned ILD_BLEND50 = 0x0004;
constexpr unsigned ILD_OVERLAYMASK = 0x0F00;
constexpr unsigned ILD_SELECTED = ILD_BLEND50;
constexpr unsigned ILD_FOCUS = ILD_BLEND25;

// The overlay number (1 to 15) as the bits of a draw style or item state.
constexpr unsigned IndexToOverlayMask(int overlay) { return static_cast<unsigned>(overlay) << 8; }
// The state image number (1 to 15) as the bits of an item state.
constexpr unsigned IndexToStateImageMask(int image) { return static_cast<unsigned>(image) << 12; }

class ImageList {
public:
    ImageList(int width, int height) : width_(width), height_(height) {}

    int ImageWidth() const { return width_; }
    int ImageHeight() const { return height_; }
    int Count() const { return static_cast<int>(images_.size()); }
    // Adds a copy of the picture's top left image; `key` is its transparent
    // colour (kInvalidColor: none). The new index, -1 for an invalid picture.
    int Add(const Bitmap& picture, ColorRef key = kInvalidColor);
    // Names image `image` overlay `overlay` (1 to 15); false outside.
    bool SetOverlayImage(int image, int overlay);
    // Draws image `index` with its top left at `at`. The style's overlay bits
    // draw that overlay over it, ILD_TRANSPARENT leaves out the key colour
    // (else it is drawn as it is) and ILD_BLEND25 or ILD_BLEND50 mixes the
    // picture with the system highlight colour. False for an index outside
    // the list.
    bool Draw(Canvas& canvas, int index, Point at, unsigned style) const;

private:
    struct Image {
        Bitmap picture;
        ColorRef key = kInvalidColor;
    };
    void DrawOne(Canvas& canvas, const Image& image, Point at, unsigned style) const;

    int width_;
    int height_;
    std::vector<Image> images_;
    std::array<int, 16> overlays_{-1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1};
};

// Draws through a list that may be absent: false without a list.
bool ImageList_Draw(const ImageList* list, int index, Canvas& canvas, int x, int y, unsigned style);

}  // namespace wc::ui
