// Pictures of the image layer as bitmaps of the window layer, so that what
// was loaded from a file or an image library can be drawn on a canvas.
#pragma once

#include "platform/image/image.h"
#include "platform/ui/bitmap.h"

namespace wc::ui {

// An opaque bitmap of the picture's pixels (alpha dropped); an invalid bitmap
// for an empty picture.
Bitmap BitmapFromImage(const Image& image);

}  // namespace wc::ui
