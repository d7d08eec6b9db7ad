// Drawing Code 128 symbols into pictures: 10,000 symbols of 20 characters per
// run, ours beside libzint drawing the same symbols into its own raster. Both
// use modules of 2 pixels, bars of 60 pixels and a quiet zone of 10 modules
// and draw no human-readable text. The per_symbol counter is the time of one
// symbol; the ratio of the two runs is the figure to watch.
#include <benchmark/benchmark.h>
#include <zint.h>

#include <string>
#include <vector>

#include "printing/barcodes/code128_symbol.h"

namespace {

constexpr int kSymbols = 10000;

// Texts that exercise every set: letters, lower case, digit pairs, punctuation.
const std::vector<std::string>& Texts() {
    static const std::vector<std::string> texts = [] {
        std::vector<std::string> out;
        const std::string alphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-./ ";
        unsigned seed = 12345;
        for (int i = 0; i < kSymbols; ++i) {
            std::string text;
            for (int j = 0; j < 20; ++j) {
                seed = seed * 1103515245u + 12345u;
                // Every third symbol is mostly digits, as order numbers are.
                text += i % 3 == 0 && j > 3 ? char('0' + (seed >> 16) % 10)
                                            : alphabet[(seed >> 16) % alphabet.size()];
            }
            out.push_back(text);
        }
        return out;
    }();
    return texts;
}

void PerSymbol(benchmark::State& state) {
    state.counters["per_symbol"] = benchmark::Counter(double(state.iterations()) * kSymbols,
                                                      benchmark::Counter::kIsRate |
                                                          benchmark::Counter::kInvert);
}

void BM_Code128Draw10000(benchmark::State& state) {
    std::vector<std::u16string> texts;
    for (const std::string& t : Texts())
        texts.emplace_back(t.begin(), t.end());
    wc::BarcodeGeometry geometry;
    geometry.moduleWidth = 2;
    geometry.barHeight = 60;
    geometry.left = 20;
    wc::Image image;
    for (auto _ : state) {
        for (const std::u16string& text : texts) {
            wc::Code128Symbol symbol;
            symbol.Setup(text, geometry);
            symbol.CreateImage(image);
            wc::ImageBarcodeSurface surface(image);
            symbol.Encode(surface);
            benchmark::DoNotOptimize(image.Row(0));
        }
    }
    PerSymbol(state);
    state.counters["width_px"] = image.Width();
}
BENCHMARK(BM_Code128Draw10000)->Unit(benchmark::kMillisecond);

void BM_Code128ZintDraw10000(benchmark::State& state) {
    const std::vector<std::string>& texts = Texts();
    int width = 0;
    for (auto _ : state) {
        for (const std::string& text : texts) {
            zint_symbol* symbol = ZBarcode_Create();
            symbol->symbology = BARCODE_CODE128;
            symbol->height = 30;
            symbol->whitespace_width = 10;
            symbol->show_hrt = 0;
            symbol->scale = 1;
            ZBarcode_Encode_and_Buffer(symbol, reinterpret_cast<const unsigned char*>(text.data()),
                                       int(text.size()), 0);
            benchmark::DoNotOptimize(symbol->bitmap);
            width = symbol->bitmap_width;
            ZBarcode_Delete(symbol);
        }
    }
    PerSymbol(state);
    state.counters["width_px"] = width;
}
BENCHMARK(BM_Code128ZintDraw10000)->Unit(benchmark::kMillisecond);

}  // namespace
