// Geometry: exact quarter turns and mirrors at any depth, turning upright by
// the EXIF orientation, rotation by any angle with bilinear interpolation,
// and resampling (nearest pixel or a two-pass cubic filter).
#include <algorithm>
#include <cmath>
#include <numbers>

#include "platform/image/codecs.h"

namespace wc {

namespace {

// Copies one pixel's stored value (index or channels) between two pictures
// of the same depth.
void CopyPixel(const Image& from, int fx, int fy, Image& to, int tx, int ty) {
    // Paletted pictures go through the index accessors, because their pixels may be packed below a
    // byte. Every other depth is copied byte for byte.
    if (from.IsPaletted()) {
        to.SetPixelIndex(tx, ty, from.GetPixelIndex(fx, fy));
        return;
    }
    // n is bytes per pixel. At 24 bits that is 3, so pixel 10 starts at byte 30 of its row.
    int n = from.BitsPerPixel() / 8;
    std::copy_n(from.Row(fy) + std::size_t(fx) * std::size_t(n), n,
                to.Row(ty) + std::size_t(tx) * std::size_t(n));
}

// Keys' cubic convolution kernel with a = -0.5.
double Cubic(double x) {
    // Only |x| matters, since the kernel is symmetric. The weight is 1 at 0, 0.5625 at 0.5, 0 at 1
    // and 2, and 0 from 2 on.
    constexpr double a = -0.5;
    x = std::fabs(x);
    if (x < 1)
        return ((a + 2) * x - (a + 3)) * x * x + 1;
    if (x < 2)
        return ((a * x - 5 * a) * x + 8 * a) * x - 4 * a;
    return 0;
}

// Weights of one resampling pass: for each target position, the first
// source position and the normalised weights of the sources from there.
struct Contribution {
    // May be negative or past the last source pixel; callers clamp each index to the edge.
    int first = 0;
    // weights[i] belongs to source position first + i.
    std::vector<double> weights;
};

// Gives one window per target position. Example: source 4 to target 2 gives scale 0.5, stretch 2
// and support 4. For t=0 the centre is 0.5, first is floor(-3.5)+1 = -3 and last is floor(4.5) =
// 4, so there are eight weights.
std::vector<Contribution> Contributions(int sourceSize, int targetSize) {
    double scale = double(targetSize) / sourceSize;
    // Shrinking widens the filter so every source pixel counts.
    double stretch = scale < 1 ? 1 / scale : 1;
    double support = 2 * stretch;
    std::vector<Contribution> result(static_cast<std::size_t>(targetSize));
    for (int t = 0; t < targetSize; ++t) {
        // Aligns pixel centres rather than corners. At scale 2, target 0 maps to source -0.25 and
        // target 1 to 0.25.
        double centre = (t + 0.5) / scale - 0.5;
        // first is the lowest s with s > centre - support, and last is the highest s with s <=
        // centre + support.
        int first = int(std::floor(centre - support)) + 1;
        int last = int(std::floor(centre + support));
        Contribution& c = result[std::size_t(t)];
        c.first = first;
        double total = 0;
        for (int s = first; s <= last; ++s) {
            // Dividing by stretch spreads the kernel over stretch times as many source pixels when
            // shrinking.
            double w = Cubic((s - centre) / stretch);
            c.weights.push_back(w);
            total += w;
        }
        // Makes the weights sum to 1, so a flat area keeps its value. A zero total leaves the
        // weights as they are.
        if (total != 0)
            for (double& w : c.weights)
                w /= total;
    }
    return result;
}

}  // namespace

// --- Exact turns and mirrors

namespace {

// Values cross Remap as plain ints and are cast back, and TurnUpright's table stores them, so this
// order is shared by all three.
enum class Mapping { Right, Left, Half, MirrorX, MirrorY, Transpose, Transverse };

// Creates the target (sides swapped for quarter turns and transpositions). It then finds the
// source of each target pixel and copies its stored value, so any depth, including packed paletted
// pixels, comes out exact. Fails only when Create fails.
bool MapPixels(const Image& source, Mapping mapping, Image& target) {
    int w = source.Width();
    int h = source.Height();
    bool swapSides = mapping == Mapping::Right || mapping == Mapping::Left ||
                     mapping == Mapping::Transpose || mapping == Mapping::Transverse;
    if (!target.Create(swapSides ? h : w, swapSides ? w : h, source.BitsPerPixel()))
        return false;
    if (source.IsPaletted())
        target.SetPalette(source.Palette());
    for (int ty = 0; ty < target.Height(); ++ty) {
        for (int tx = 0; tx < target.Width(); ++tx) {
            int sx = tx;
            int sy = ty;
            switch (mapping) {
            // Clockwise: target column tx comes from source row h-1-tx. With w=3 and h=2, target
            // (0,0) takes source (0,1), the bottom-left pixel.
            case Mapping::Right: sx = ty; sy = h - 1 - tx; break;
            case Mapping::Left: sx = w - 1 - ty; sy = tx; break;
            case Mapping::Half: sx = w - 1 - tx; sy = h - 1 - ty; break;
            case Mapping::MirrorX: sx = w - 1 - tx; break;
            case Mapping::MirrorY: sy = h - 1 - ty; break;
            // Transpose mirrors about the main diagonal; Transverse mirrors about the other one.
            case Mapping::Transpose: sx = ty; sy = tx; break;
            case Mapping::Transverse: sx = w - 1 - ty; sy = h - 1 - tx; break;
            }
            CopyPixel(source, sx, sy, target, tx, ty);
        }
    }
    return true;
}

}  // namespace

// The picture changes only after the new pixels are complete, so a failure leaves it as it was.
bool Image::Remap(int mapping) {
    if (!IsValid())
        return Fail("no picture");
    Image turned;
    if (!MapPixels(*this, Mapping(mapping), turned))
        return Fail(turned.LastError());
    // Resolution follows the axes, so a quarter turn or transposition swaps horizontal and
    // vertical dpi.
    Mapping m = Mapping(mapping);
    if (m == Mapping::Right || m == Mapping::Left || m == Mapping::Transpose ||
        m == Mapping::Transverse)
        std::swap(dpiX, dpiY);
    TakePixels(std::move(turned));
    return true;
}

bool Image::RotateRight() { return Remap(int(Mapping::Right)); }
bool Image::RotateLeft() { return Remap(int(Mapping::Left)); }
bool Image::Rotate180() { return Remap(int(Mapping::Half)); }
bool Image::FlipHorizontal() { return Remap(int(Mapping::MirrorX)); }
bool Image::FlipVertical() { return Remap(int(Mapping::MirrorY)); }

// orientation 0 means use the stored exifOrientation. Values outside 2..8 leave the pixels alone.
// Every successful path sets exifOrientation to 1, so a second call does not turn the picture
// again.
bool Image::TurnUpright(int orientation) {
    if (!IsValid())
        return Fail("no picture");
    if (orientation == 0)
        orientation = exifOrientation;
    // What each orientation asks of the stored picture to show it upright.
    static constexpr Mapping kUpright[9] = {
        Mapping::Half,  // unused
        Mapping::Half,  // 1: already upright (unused)
        Mapping::MirrorX, Mapping::Half, Mapping::MirrorY,
        Mapping::Transpose, Mapping::Right, Mapping::Transverse, Mapping::Left,
    };
    // For example, 6 gives Mapping::Right, a clockwise quarter turn. If Remap fails, the stored
    // orientation is kept.
    if (orientation >= 2 && orientation <= 8 && !Remap(int(kUpright[orientation])))
        return false;
    exifOrientation = 1;
    return true;
}

// --- Rotation by any angle

bool Image::Rotate(float degrees) {
    if (!IsValid())
        return Fail("no picture");
    if (!std::isfinite(degrees))
        return Fail("invalid angle");
    // std::numbers::pi needs C++20.
    double radians = double(degrees) * std::numbers::pi / 180.0;
    double c = std::cos(radians);
    double s = std::sin(radians);
    // Sides of the bounding box, rounded so that quarter turns give the
    // exact swapped size despite rounding in the sine and cosine.
    double boxWidth = std::fabs(width_ * c) + std::fabs(height_ * s);
    double boxHeight = std::fabs(width_ * s) + std::fabs(height_ * c);
    // Example: 100x50 at 90 degrees gives a width of about 6e-15 + 50 and a height of 100 + about
    // 3e-15, which round to 50x100. std::max keeps each side at least 1.
    int newWidth = std::max(1, int(std::lround(boxWidth)));
    int newHeight = std::max(1, int(std::lround(boxHeight)));
    // The result is always truecolour, 32 bits with alpha and 24 without, so paletted input
    // becomes RGB.
    bool alpha = HasAlpha();
    Image turned;
    if (!turned.Create(newWidth, newHeight, alpha ? 32 : 24))
        return Fail(turned.LastError());

    // Centres at (size-1)/2 make pixel centres line up. A width of 4 gives 1.5, the point between
    // pixels 1 and 2.
    double sourceCentreX = (width_ - 1) / 2.0;
    double sourceCentreY = (height_ - 1) / 2.0;
    double targetCentreX = (newWidth - 1) / 2.0;
    double targetCentreY = (newHeight - 1) / 2.0;
    Rgba back = background;
    auto sample = [&](int x, int y) {
        // Neighbours outside the source read as the background, so edge pixels blend into it
        // instead of reading out of range.
        return (x < 0 || y < 0 || x >= width_ || y >= height_) ? back : GetPixel(x, y);
    };
    for (int ty = 0; ty < newHeight; ++ty) {
        for (int tx = 0; tx < newWidth; ++tx) {
            // Clockwise on screen (rows run down), so the source lies at the
            // counter-clockwise turn of the target position.
            double dx = tx - targetCentreX;
            double dy = ty - targetCentreY;
            // Inverse turn. At 90 degrees c=0 and s=1, so a target point one pixel below the
            // centre (dy=1) samples one pixel right of the source centre.
            double sx = dx * c + dy * s + sourceCentreX;
            double sy = -dx * s + dy * c + sourceCentreY;
            // Points a full pixel or more outside take the background directly. Points closer than
            // that still blend with the edge, because sx in (-1, width) keeps x0 within
            // -1..width-1.
            if (sx <= -1 || sy <= -1 || sx >= width_ || sy >= height_) {
                turned.SetPixel(tx, ty, back);
                continue;
            }
            // x0 and y0 name the top-left neighbour; fx and fy lie in [0,1).
            int x0 = int(std::floor(sx));
            int y0 = int(std::floor(sy));
            double fx = sx - x0;
            double fy = sy - y0;
            Rgba p00 = sample(x0, y0);
            Rgba p10 = sample(x0 + 1, y0);
            Rgba p01 = sample(x0, y0 + 1);
            Rgba p11 = sample(x0 + 1, y0 + 1);
            // Interpolates along x on both rows, then along y, then rounds and clamps. fx=0.25
            // between 0 and 200 on a row gives 50.
            auto mix = [&](std::uint8_t Rgba::*channel) {
                double top = p00.*channel * (1 - fx) + p10.*channel * fx;
                double bottom = p01.*channel * (1 - fx) + p11.*channel * fx;
                return std::uint8_t(std::clamp(std::lround(top * (1 - fy) + bottom * fy), 0L, 255L));
            };
            turned.SetPixel(tx, ty, Rgba{mix(&Rgba::red), mix(&Rgba::green), mix(&Rgba::blue),
                                         alpha ? mix(&Rgba::alpha) : std::uint8_t(255)});
        }
    }
    TakePixels(std::move(turned));
    // Blended pixels no longer hold exactly the key colour, so the key is cleared.
    transparentColour.reset();
    return true;
}

// --- Resampling

bool Image::Resample(int newWidth, int newHeight, ResampleMode mode) {
    if (!IsValid())
        return Fail("no picture");
    if (newWidth <= 0 || newHeight <= 0)
        return Fail("invalid size " + std::to_string(newWidth) + " x " + std::to_string(newHeight));
    // Nearest keeps the depth and palette and copies stored values, so no colours are mixed.
    if (mode == ResampleMode::Nearest) {
        Image scaled;
        if (!scaled.Create(newWidth, newHeight, bitsPerPixel_))
            return Fail(scaled.LastError());
        if (IsPaletted())
            scaled.SetPalette(palette_);
        // Each target column uses the source column holding its centre: (2x+1)*w/(2*newWidth).
        // Shrinking w=3 to 6 gives 0,0,1,1,2,2. The 64-bit product cannot overflow, and min keeps
        // the column inside.
        std::vector<int> columns(std::size_t(newWidth), 0);
        for (int x = 0; x < newWidth; ++x)
            columns[std::size_t(x)] =
                int(std::min<std::int64_t>((2 * std::int64_t(x) + 1) * width_ / (2 * std::int64_t(newWidth)), width_ - 1));
        for (int y = 0; y < newHeight; ++y) {
            // Same rule for rows, computed once per target row.
            int sy = int(std::min<std::int64_t>((2 * std::int64_t(y) + 1) * height_ / (2 * std::int64_t(newHeight)), height_ - 1));
            for (int x = 0; x < newWidth; ++x)
                CopyPixel(*this, columns[std::size_t(x)], sy, scaled, x, y);
        }
        TakePixels(std::move(scaled));
        return true;
    }

    // Cubic: rows first into a wide buffer, then columns; edges repeat.
    bool alpha = HasAlpha();
    int channels = alpha ? 4 : 3;
    Image target;
    if (!target.Create(newWidth, newHeight, alpha ? 32 : 24))
        return Fail(target.LastError());
    // Weights are computed once per axis and reused for every row and column.
    std::vector<Contribution> across = Contributions(width_, newWidth);
    std::vector<Contribution> down = Contributions(height_, newHeight);
    // The intermediate buffer is newWidth by the old height, in floats. Overshoot from the
    // negative lobes is kept here and clamped only once, at the end.
    std::vector<float> pass(std::size_t(newWidth) * std::size_t(height_) * std::size_t(channels));
    // Reading through GetPixel gives every source depth, paletted included, the same Rgba form.
    std::vector<Rgba> sourceRow(static_cast<std::size_t>(width_));
    for (int y = 0; y < height_; ++y) {
        for (int x = 0; x < width_; ++x)
            sourceRow[std::size_t(x)] = GetPixel(x, y);
        for (int tx = 0; tx < newWidth; ++tx) {
            const Contribution& c = across[std::size_t(tx)];
            double sum[4] = {0, 0, 0, 0};
            for (std::size_t i = 0; i < c.weights.size(); ++i) {
                // Clamping repeats the edge pixel for window positions outside the source.
                int sx = std::clamp(c.first + int(i), 0, width_ - 1);
                const Rgba& p = sourceRow[std::size_t(sx)];
                sum[0] += c.weights[i] * p.red;
                sum[1] += c.weights[i] * p.green;
                sum[2] += c.weights[i] * p.blue;
                // The alpha sum is always gathered but only stored when channels is 4.
                sum[3] += c.weights[i] * p.alpha;
            }
            float* out = pass.data() + (std::size_t(y) * std::size_t(newWidth) + std::size_t(tx)) *
                                           std::size_t(channels);
            for (int k = 0; k < channels; ++k)
                out[k] = float(sum[k]);
        }
    }
    for (int ty = 0; ty < newHeight; ++ty) {
        const Contribution& c = down[std::size_t(ty)];
        std::uint8_t* dst = target.Row(ty);
        for (int tx = 0; tx < newWidth; ++tx) {
            double sum[4] = {0, 0, 0, 0};
            for (std::size_t i = 0; i < c.weights.size(); ++i) {
                int sy = std::clamp(c.first + int(i), 0, height_ - 1);
                const float* in = pass.data() + (std::size_t(sy) * std::size_t(newWidth) +
                                                 std::size_t(tx)) * std::size_t(channels);
                for (int k = 0; k < channels; ++k)
                    sum[k] += c.weights[i] * in[k];
            }
            // Negative lobes can push sums below 0 or above 255 near sharp edges, hence the clamp.
            for (int k = 0; k < channels; ++k)
                dst[std::size_t(tx) * std::size_t(channels) + std::size_t(k)] =
                    std::uint8_t(std::clamp(std::lround(sum[k]), 0L, 255L));
        }
    }
    // The key is read from the old picture before its pixels are replaced, and set again with full
    // alpha on the resampled one.
    std::optional<Rgba> key = TransparentColour();
    TakePixels(std::move(target));
    if (key)
        transparentColour = Rgba{key->red, key->green, key->blue, 255};
    return true;
}

}  // namespace wc
