// Conversions between pictures and bitmaps. Bitmaps keep alpha premultiplied
// (as cairo does), pictures keep it straight.
#include "platform/ui/image_bitmap.h"

namespace wc::ui {

Bitmap BitmapFromImage(const Image& image) {
    if (!image.IsValid()) return Bitmap();
    Bitmap b(image.Width(), image.Height(), image.HasAlpha());
    if (!b.IsValid()) return b;
    // Pending drawing is flushed before the rows are written directly; MarkDirty afterwards
    // reports the whole area as changed.
    b.Flush();
    for (int y = 0; y < image.Height(); ++y) {
        std::uint32_t* row = b.Row(y);
        for (int x = 0; x < image.Width(); ++x) {
            Rgba c = image.GetPixel(x, y);
            // A picture without alpha gives opaque pixels, so its colours pass through unchanged.
            std::uint32_t a = image.HasAlpha() ? c.alpha : 255u;
            // Premultiplying truncates: red 200 at alpha 128 gives 200*128/255 = 100.
            std::uint32_t r = c.red * a / 255;
            std::uint32_t g = c.green * a / 255;
            std::uint32_t bl = c.blue * a / 255;
            row[x] = (a << 24) | (r << 16) | (g << 8) | bl;
        }
    }
    b.MarkDirty({0, 0, b.Width(), b.Height()});
    return b;
}

Image ImageFromBitmap(const Bitmap& bitmap) {
    Image image;
    // A bitmap with alpha becomes a 32-bit picture, one without alpha a 24-bit one.
    if (!bitmap.IsValid() || !image.Create(bitmap.Width(), bitmap.Height(), bitmap.HasAlpha() ? 32 : 24)) return image;
    bitmap.Flush();
    for (int y = 0; y < bitmap.Height(); ++y) {
        const std::uint32_t* row = bitmap.Row(y);
        for (int x = 0; x < bitmap.Width(); ++x) {
            std::uint32_t p = row[x];
            std::uint32_t a = bitmap.HasAlpha() ? p >> 24 : 255u;
            auto unpremultiply = [a](std::uint32_t v) {
                // Rounds to nearest and clamps to 255. Red 100 at alpha 128 gives (25500+64)/128 =
                // 199, so a round trip can lose a step. Fully transparent pixels come out black.
                return static_cast<std::uint8_t>(a == 0 ? 0 : std::min<std::uint32_t>(255, (v * 255 + a / 2) / a));
            };
            image.SetPixel(x, y, Rgba{unpremultiply((p >> 16) & 0xFF), unpremultiply((p >> 8) & 0xFF),
                                      unpremultiply(p & 0xFF), static_cast<std::uint8_t>(a)});
        }
    }
    return image;
}

}  // namespace wc::ui
