// The picture steps of printing a rendered page: a 24-bit page of A4 at
// 8 dots per millimetre reduced to one bit, turned for a landscape printer,
// and written as PCX and BMP.
#include <benchmark/benchmark.h>

#include "platform/image/image.h"

namespace {

// The page is A4 at 8 dots per millimetre: 210 × 8 = 1680 columns and 297 × 8 = 2376 rows.
constexpr int kPageWidth = 1680;
constexpr int kPageHeight = 2376;

wc::Image Page(int bits) {
    wc::Image page;
    page.Create(kPageWidth, kPageHeight, 24);
    // Text-like content: dark strokes on white with some grey.
    for (int y = 0; y < kPageHeight; ++y)
        for (int x = 0; x < kPageWidth; ++x) {
            // Rows fall into 24-row bands and only the even bands carry ink. Inside them, 4 of the
            // 11 residues of x*7+y are dark, so about 4/11 of a band's pixels are ink; for
            // example, x=0, y=0 gives 0 and is ink.
            bool ink = (y / 24) % 2 == 0 && (x * 7 + y) % 11 < 4;
            // Pixels without ink are grey (180) in the 200 × 300 blocks whose summed block indices
            // are a multiple of 5, and white elsewhere.
            std::uint8_t v = ink ? 20 : ((x / 200 + y / 300) % 5 == 0 ? 180 : 255);
            page.SetPixel(x, y, wc::Rgba{v, v, v, 255});
        }
    // The one-bit page is built once, outside any timed loop, so the rotate and encode figures
    // leave out the reduction.
    if (bits == 1)
        page.DecreaseBpp(1, false);
    return page;
}

void BM_PageToOneBitWithDiffusion(benchmark::State& state) {
    const wc::Image page = Page(24);
    for (auto _ : state) {
        // The copy is made inside the timed loop and is measured too, so each iteration reduces a
        // fresh 24-bit page.
        wc::Image copy = page;
        copy.DecreaseBpp(1, true);
        benchmark::DoNotOptimize(copy.Row(0));
    }
}
BENCHMARK(BM_PageToOneBitWithDiffusion)->Unit(benchmark::kMillisecond);

void BM_OneBitPageRotateRight(benchmark::State& state) {
    const wc::Image page = Page(1);
    for (auto _ : state) {
        wc::Image copy = page;
        copy.RotateRight();
        benchmark::DoNotOptimize(copy.Row(0));
    }
}
BENCHMARK(BM_OneBitPageRotateRight)->Unit(benchmark::kMillisecond);

void BM_OneBitPageEncode(benchmark::State& state) {
    wc::Image page = Page(1);
    // The Arg values registered below carry each format's integer value.
    const auto format = static_cast<wc::ImageFormat>(state.range(0));
    std::vector<std::uint8_t> bytes;
    for (auto _ : state) {
        page.Encode(format, bytes);
        benchmark::DoNotOptimize(bytes.data());
    }
}
BENCHMARK(BM_OneBitPageEncode)
    ->Arg(int(wc::ImageFormat::Pcx))
    ->Arg(int(wc::ImageFormat::Bmp))
    ->Unit(benchmark::kMillisecond);

void BM_PhotoResampleBicubic(benchmark::State& state) {
    wc::Image photo;
    photo.Create(1280, 960, 24);
    for (int y = 0; y < 960; ++y)
        for (int x = 0; x < 1280; ++x)
            photo.SetPixel(x, y, wc::Rgba{std::uint8_t(x), std::uint8_t(y), std::uint8_t(x ^ y), 255});
    for (auto _ : state) {
        wc::Image copy = photo;
        copy.Resample(640, 480, wc::ResampleMode::Bicubic);
        benchmark::DoNotOptimize(copy.Row(0));
    }
}
BENCHMARK(BM_PhotoResampleBicubic)->Unit(benchmark::kMillisecond);

}  // namespace
