// Image lists: the pictures kept, their overlays and drawing by index.
#include "platform/ui/image_list.h"

#include <algorithm>

#include "platform/ui/canvas.h"
#include "platform/ui/system.h"

namespace wc::ui {

namespace {

// Moves `from` toward `to` by `percent` hundredths with truncating division: from 200 to 0 at 50
// gives 200 + (-200) * 50 / 100 = 100.
int Mix(int from, int to, int percent) { return from + (to - from) * percent / 100; }

}  // namespace

int ImageList::Add(const Bitmap& picture, ColorRef key) {
    // Without a valid picture, or with a list size below 1 by 1, nothing is stored and the index
    // is -1.
    if (!picture.IsValid() || width_ < 1 || height_ < 1) return -1;
    Bitmap copy(width_, height_);
    // The cell starts out in the key colour (black when there is none), so any part a smaller
    // picture leaves uncovered is also left out under ILD_TRANSPARENT.
    copy.Fill(key == kInvalidColor ? Rgb(0, 0, 0) : key);
    {
        Canvas canvas(copy);
        // Only the overlap of picture and cell is copied: a 32 by 32 picture in a 16 by 16 list
        // keeps its top left 16 by 16.
        Rect part{0, 0, std::min(width_, picture.Width()), std::min(height_, picture.Height())};
        canvas.DrawBitmap(part, picture, part);
    }
    images_.push_back(Image{std::move(copy), key});
    return Count() - 1;
}

bool ImageList::SetOverlayImage(int image, int overlay) {
    // Slot 0 is never set, so overlay bits of 0 in a draw style mean no overlay.
    if (image < 0 || image >= Count() || overlay < 1 || overlay > 15) return false;
    overlays_[static_cast<std::size_t>(overlay)] = image;
    return true;
}

void ImageList::DrawOne(Canvas& canvas, const Image& image, Point at, unsigned style) const {
    Rect whole{0, 0, width_, height_};
    Rect dest{at.x, at.y, at.x + width_, at.y + height_};
    ColorRef key = (style & ILD_TRANSPARENT) ? image.key : kInvalidColor;
    // With both blend bits set, ILD_BLEND50 wins.
    int percent = (style & ILD_BLEND50) ? 50 : (style & ILD_BLEND25) ? 25 : 0;
    if (percent == 0) {
        canvas.DrawBitmap(dest, image.picture, whole, key);
        return;
    }
    // The picture's own pixels take the highlight colour; the key stays
    // the key so that it is still left out.
    Bitmap blended = image.picture.Clone();
    ColorRef highlight = GetSysColor(COLOR_HIGHLIGHT);
    for (int y = 0; y < height_; ++y) {
        for (int x = 0; x < width_; ++x) {
            ColorRef pixel = blended.GetPixel(x, y);
            if (image.key != kInvalidColor && pixel == image.key) continue;
            blended.SetPixel(x, y, Rgb(Mix(RedOf(pixel), RedOf(highlight), percent),
                                       Mix(GreenOf(pixel), GreenOf(highlight), percent),
                                       Mix(BlueOf(pixel), BlueOf(highlight), percent)));
        }
    }
    canvas.DrawBitmap(dest, blended, whole, key);
}

bool ImageList::Draw(Canvas& canvas, int index, Point at, unsigned style) const {
    if (index < 0 || index >= Count()) return false;
    DrawOne(canvas, images_[static_cast<std::size_t>(index)], at, style);
    // Bits 8 to 11 of the style: IndexToOverlayMask(3) is 0x300, which gives 3 here.
    int overlay = static_cast<int>((style & ILD_OVERLAYMASK) >> 8);
    int overlayImage = overlays_[static_cast<std::size_t>(overlay)];
    // The overlay keeps the caller's blend bits but loses its overlay bits; a number with no image
    // named for it draws nothing more.
    if (overlay > 0 && overlayImage >= 0) {
        // Overlays are always drawn without their key colour.
        DrawOne(canvas, images_[static_cast<std::size_t>(overlayImage)], at,
                (style & ~ILD_OVERLAYMASK) | ILD_TRANSPARENT);
    }
    return true;
}

bool ImageList_Draw(const ImageList* list, int index, Canvas& canvas, int x, int y, unsigned style) {
    // A null list gives false without drawing.
    return list && list->Draw(canvas, index, {x, y}, style);
}

}  // namespace wc::ui
