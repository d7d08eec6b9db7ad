// Between the picture layer and the drawing layer: a picture (any depth) as
// a bitmap a canvas can draw, and what a bitmap shows as a picture the
// picture layer can save. Pictures with alpha become bitmaps with alpha.
#pragma once

#include "platform/image/image.h"
#include "platform/ui/bitmap.h"

namespace wc::ui {

// An invalid bitmap for an invalid picture.
Bitmap BitmapFromImage(const Image& image);
// A 24-bit picture (32-bit with alpha when the bitmap has alpha).
Image ImageFromBitmap(const Bitmap& bitmap);

}  // namespace wc::ui
