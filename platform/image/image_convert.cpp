// Depth and colour conversions: grey scale, raising to 8 or 24 bits, reducing
// to one bit (threshold or Floyd-Steinberg error diffusion) or to 256 colours,
// and flattening an alpha channel onto a background colour.
#include <algorithm>
#include <array>
#include <unordered_map>

#include "platform/image/codecs.h"

namespace wc {

namespace {

// The fixed 256-colour palette for pictures with more colours: a 6 x 6 x 6
// colour cube and 40 further greys.
constexpr int kCubeLevels = 6;
// 51 is 255 / 5, so the six levels 0, 51, 102, 153, 204 and 255 span the full range.
constexpr int kCubeStep = 51;
constexpr int kExtraGreys = 40;

// The 216 cube colours come first, in the order red, green, blue, which NearestFixed relies on
// when it computes a cube index; the 40 greys then fill indexes 216 to 255.
std::vector<Rgba> FixedPalette() {
    std::vector<Rgba> palette;
    palette.reserve(256);
    for (int r = 0; r < kCubeLevels; ++r)
        for (int g = 0; g < kCubeLevels; ++g)
            for (int b = 0; b < kCubeLevels; ++b)
                palette.push_back(Rgba{std::uint8_t(r * kCubeStep), std::uint8_t(g * kCubeStep),
                                       std::uint8_t(b * kCubeStep), 255});
    for (int i = 0; i < kExtraGreys; ++i) {
        // Greys between the cube's six grey levels.
        int level = (i + 1) * 255 / (kExtraGreys + 1);
        palette.push_back(Rgba{std::uint8_t(level), std::uint8_t(level), std::uint8_t(level), 255});
    }
    return palette;
}

// Squared distance only ranks candidates, so the square root is never needed.
int Distance(Rgba a, int r, int g, int b) {
    int dr = a.red - r;
    int dg = a.green - g;
    int db = a.blue - b;
    return dr * dr + dg * dg + db * db;
}

// Nearest entry of the fixed palette: the nearest cube colour or the
// nearest extra grey, whichever is closer.
int NearestFixed(const std::vector<Rgba>& palette, int r, int g, int b) {
    // Each channel is rounded to its nearest cube level: with r = 200, g = 100, b = 50 the levels
    // are 225/51 = 4, 125/51 = 2 and 75/51 = 1, so the cube index is (4*6+2)*6+1 = 157.
    auto level = [](int v) { return std::clamp((v + kCubeStep / 2) / kCubeStep, 0, kCubeLevels - 1); };
    int cube = (level(r) * kCubeLevels + level(g)) * kCubeLevels + level(b);
    int mean = (r + g + b) / 3;
    // This inverts the grey formula of FixedPalette: for the same colour the mean 116 gives
    // (116*41+127)/255 - 1 = 18, which is index 234 and the grey level 118.
    int grey = std::clamp((mean * (kExtraGreys + 1) + 127) / 255 - 1, 0, kExtraGreys - 1);
    int greyIndex = kCubeLevels * kCubeLevels * kCubeLevels + grey;
    // On a tie the cube colour is chosen.
    return Distance(palette[std::size_t(cube)], r, g, b) <=
                   Distance(palette[std::size_t(greyIndex)], r, g, b)
               ? cube
               : greyIndex;
}

std::uint8_t Clamp8(int v) { return std::uint8_t(std::clamp(v, 0, 255)); }

}  // namespace

bool Image::IsGrayScale() const {
    if (!IsPaletted())
        return false;
    return std::all_of(palette_.begin(), palette_.end(),
                       [](const Rgba& c) { return c.red == c.green && c.green == c.blue; });
}

bool Image::GrayScale() {
    if (!IsValid())
        return Fail("no picture");
    Image grey;
    if (!grey.Create(width_, height_, 8))
        return Fail(grey.LastError());
    for (int y = 0; y < height_; ++y) {
        std::uint8_t* dst = grey.Row(y);
        for (int x = 0; x < width_; ++x)
            dst[x] = Luminance(GetPixel(x, y));
    }
    // The grey ramp maps index i to grey i, so the luminance of the old transparent colour is its
    // index in the new picture: pure red gives (255*299+500)/1000 = 76.
    if (transparentIndex >= 0 || transparentColour) {
        std::optional<Rgba> key = TransparentColour();
        // This must happen before TakePixels, which keeps transparentIndex only for a paletted
        // result, and the new picture is always 8-bit.
        transparentIndex = key ? Luminance(*key) : -1;
        transparentColour.reset();
    }
    TakePixels(std::move(grey));
    return true;
}

bool Image::IncreaseBpp(int bits) {
    if (!IsValid())
        return Fail("no picture");
    if (bits != 8 && bits != 24)
        return Fail("cannot raise the depth to " + std::to_string(bits) + " bits");
    if (bitsPerPixel_ >= bits)
        return true;
    Image deeper;
    if (!deeper.Create(width_, height_, bits))
        return Fail(deeper.LastError());
    if (bits == 8) {
        // A rise to 8 bits can only start from 1 bit, so the two-entry palette is copied and
        // padded with black, and each pixel keeps its index; transparentIndex stays valid as it
        // is.
        deeper.SetPalette(palette_);
        for (int y = 0; y < height_; ++y)
            for (int x = 0; x < width_; ++x)
                deeper.SetPixelIndex(x, y, GetPixelIndex(x, y));
        TakePixels(std::move(deeper));
        return true;
    }
    for (int y = 0; y < height_; ++y)
        for (int x = 0; x < width_; ++x)
            deeper.SetPixel(x, y, GetPixel(x, y));
    // The key is read before TakePixels because, once the picture is 24-bit, the old palette and
    // transparentIndex no longer give the colour.
    std::optional<Rgba> key = TransparentColour();
    TakePixels(std::move(deeper));
    if (key)
        transparentColour = Rgba{key->red, key->green, key->blue, 255};
    return true;
}

bool Image::DecreaseBpp(int bits, bool errorDiffusion) {
    if (!IsValid())
        return Fail("no picture");
    if (bits != 1 && bits != 8)
        return Fail("cannot reduce the depth to " + std::to_string(bits) + " bits");
    if (bitsPerPixel_ <= bits)
        return true;
    Image reduced;
    if (!reduced.Create(width_, height_, bits))
        return Fail(reduced.LastError());

    if (bits == 1) {
        // Brightness per pixel; with diffusion each pixel's error spreads
        // 7/16 right, 3/16 down-left, 5/16 down, 1/16 down-right.
        std::vector<int> current(std::size_t(width_) + 2, 0);
        std::vector<int> next(std::size_t(width_) + 2, 0);
        for (int y = 0; y < height_; ++y) {
            std::fill(next.begin(), next.end(), 0);
            for (int x = 0; x < width_; ++x) {
                int value = Luminance(GetPixel(x, y));
                if (errorDiffusion)
                    value += current[std::size_t(x) + 1] / 16;
                int chosen = value < 128 ? 0 : 255;
                reduced.SetPixelIndex(x, y, chosen ? 1 : 0);
                if (!errorDiffusion)
                    continue;
                int error = value - chosen;
                current[std::size_t(x) + 2] += error * 7;
                next[std::size_t(x)] += error * 3;
                next[std::size_t(x) + 1] += error * 5;
                next[std::size_t(x) + 2] += error;
            }
            // After the swap, the shares collected for the row below become that row's current
            // errors, and the filled row is cleared at the top of the next pass.
            std::swap(current, next);
        }
        TakePixels(std::move(reduced));
        transparentColour.reset();
        return true;
    }

    // Eight bits: the picture's own colours when there are few enough.
    std::unordered_map<std::uint32_t, int> colours;
    // Counting stops at 257 entries, which is enough to know that the exact palette will not fit.
    for (int y = 0; y < height_ && colours.size() <= 256; ++y)
        for (int x = 0; x < width_ && colours.size() <= 256; ++x)
            colours.emplace(ToColorRef(GetPixel(x, y)), int(colours.size()));
    // The key is read now because TakePixels below keeps transparentColour, and it is then reset
    // once it has become an index.
    std::optional<Rgba> key = transparentColour;
    if (colours.size() <= 256) {
        std::vector<Rgba> palette(colours.size());
        for (const auto& [ref, index] : colours)
            palette[std::size_t(index)] = FromColorRef(ref);
        reduced.SetPalette(palette);
        for (int y = 0; y < height_; ++y)
            for (int x = 0; x < width_; ++x)
                reduced.Row(y)[x] = std::uint8_t(colours[ToColorRef(GetPixel(x, y))]);
        TakePixels(std::move(reduced));
        transparentColour.reset();
        if (key) {
            auto it = colours.find(ToColorRef(*key));
            transparentIndex = it != colours.end() ? it->second : -1;
        }
        return true;
    }

    std::vector<Rgba> palette = FixedPalette();
    reduced.SetPalette(palette);
    // Error carried per channel, as in the one-bit case.
    std::vector<std::array<int, 3>> current(std::size_t(width_) + 2, {0, 0, 0});
    std::vector<std::array<int, 3>> next(std::size_t(width_) + 2, {0, 0, 0});
    for (int y = 0; y < height_; ++y) {
        std::fill(next.begin(), next.end(), std::array<int, 3>{0, 0, 0});
        for (int x = 0; x < width_; ++x) {
            Rgba c = GetPixel(x, y);
            int v[3] = {c.red, c.green, c.blue};
            if (errorDiffusion)
                for (int k = 0; k < 3; ++k)
                    v[k] = std::clamp(v[k] + current[std::size_t(x) + 1][std::size_t(k)] / 16, 0, 255);
            int index = NearestFixed(palette, v[0], v[1], v[2]);
            reduced.Row(y)[x] = std::uint8_t(index);
            if (!errorDiffusion)
                continue;
            const Rgba& chosen = palette[std::size_t(index)];
            int error[3] = {v[0] - chosen.red, v[1] - chosen.green, v[2] - chosen.blue};
            for (std::size_t k = 0; k < 3; ++k) {
                current[std::size_t(x) + 2][k] += error[k] * 7;
                next[std::size_t(x)][k] += error[k] * 3;
                next[std::size_t(x) + 1][k] += error[k] * 5;
                next[std::size_t(x) + 2][k] += error[k];
            }
        }
        std::swap(current, next);
    }
    TakePixels(std::move(reduced));
    transparentColour.reset();
    if (key)
        transparentIndex = NearestFixed(palette, key->red, key->green, key->blue);
    return true;
}

bool Image::FlattenAlpha(Rgba backgroundColour) {
    if (!IsValid())
        return Fail("no picture");
    if (!HasAlpha())
        return true;
    Image flat;
    if (!flat.Create(width_, height_, 24))
        return Fail(flat.LastError());
    for (int y = 0; y < height_; ++y) {
        const std::uint8_t* src = Row(y);
        std::uint8_t* dst = flat.Row(y);
        for (int x = 0; x < width_; ++x) {
            const std::uint8_t* p = src + 4 * std::size_t(x);
            int a = p[3];
            // Straight alpha blend rounded to nearest: red 200 at alpha 128 over a white
            // background gives (25600 + 32385 + 127) / 255 = 227.
            dst[3 * x] = Clamp8((p[0] * a + backgroundColour.red * (255 - a) + 127) / 255);
            dst[3 * x + 1] = Clamp8((p[1] * a + backgroundColour.green * (255 - a) + 127) / 255);
            dst[3 * x + 2] = Clamp8((p[2] * a + backgroundColour.blue * (255 - a) + 127) / 255);
        }
    }
    TakePixels(std::move(flat));
    return true;
}

}  // namespace wc
