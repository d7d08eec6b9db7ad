// Small generated pictures for the image tests: a pattern at each depth, and
// a pixel-by-pixel comparison that reports the first difference.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "platform/image/image.h"

namespace wc::test {

// A picture whose pixels all differ from their neighbours, at 1, 8, 24 or 32
// bits (8 bits with a palette of distinct colours, 32 with varying alpha).
inline Image PatternImage(int width, int height, int bitsPerPixel) {
    Image image;
    image.Create(width, height, bitsPerPixel);
    if (bitsPerPixel == 8) {
        std::vector<Rgba> palette;
        for (int i = 0; i < 256; ++i)
            palette.push_back(Rgba{std::uint8_t(i), std::uint8_t(255 - i), std::uint8_t(i * 7), 255});
        image.SetPalette(palette);
    }
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            if (bitsPerPixel == 1)
                image.SetPixelIndex(x, y, (x + y) % 3 == 0 ? 1 : 0);
            else if (bitsPerPixel == 8)
                image.SetPixelIndex(x, y, (x * 3 + y * 5) & 255);
            else
                image.SetPixel(x, y,
                               Rgba{std::uint8_t(x * 20), std::uint8_t(y * 30),
                                    std::uint8_t((x + y) * 10),
                                    std::uint8_t(bitsPerPixel == 32 ? 255 - x * 15 : 255)});
        }
    return image;
}

// A 24-bit picture of one colour.
inline Image FilledImage(int width, int height, Rgba colour) {
    Image image;
    image.Create(width, height, 24);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            image.SetPixel(x, y, colour);
    return image;
}

// Whether two pictures show the same colours; alpha counts only when both
// have it. With a tolerance, each channel may differ by that much.
inline ::testing::AssertionResult SamePixels(const Image& a, const Image& b, int tolerance = 0) {
    if (a.Width() != b.Width() || a.Height() != b.Height())
        return ::testing::AssertionFailure()
               << "size " << a.Width() << "x" << a.Height() << " vs " << b.Width() << "x"
               << b.Height();
    bool alpha = a.HasAlpha() && b.HasAlpha();
    for (int y = 0; y < a.Height(); ++y)
        for (int x = 0; x < a.Width(); ++x) {
            Rgba p = a.GetPixel(x, y);
            Rgba q = b.GetPixel(x, y);
            int d = std::max({std::abs(p.red - q.red), std::abs(p.green - q.green),
                              std::abs(p.blue - q.blue), alpha ? std::abs(p.alpha - q.alpha) : 0});
            if (d > tolerance)
                return ::testing::AssertionFailure()
                       << "pixel (" << x << ", " << y << "): " << int(p.red) << "," << int(p.green)
                       << "," << int(p.blue) << "," << int(p.alpha) << " vs " << int(q.red) << ","
                       << int(q.green) << "," << int(q.blue) << "," << int(q.alpha);
        }
    return ::testing::AssertionSuccess();
}

inline std::vector<std::uint8_t> EncodeAs(Image image, ImageFormat format) {
    std::vector<std::uint8_t> bytes;
    EXPECT_TRUE(image.Encode(format, bytes)) << image.LastError();
    return bytes;
}

}  // namespace wc::test
