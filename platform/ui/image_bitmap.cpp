// Copying a picture's pixels into a bitmap.
#include "platform/ui/image_bitmap.h"

namespace wc::ui {

Bitmap BitmapFromImage(const Image& image) {
    if (image.Width() <= 0 || image.Height() <= 0) return Bitmap();
    Bitmap bitmap(image.Width(), image.Height());
    bitmap.Flush();
    for (int y = 0; y < image.Height(); ++y) {
        std::uint32_t* row = bitmap.Row(y);
        for (int x = 0; x < image.Width(); ++x) {
            Rgba p = image.GetPixel(x, y);
            row[x] = PixelFromColor(Rgb(p.red, p.green, p.blue));
        }
    }
    bitmap.MarkDirty({0, 0, image.Width(), image.Height()});
    return bitmap;
}

}  // namespace wc::ui
