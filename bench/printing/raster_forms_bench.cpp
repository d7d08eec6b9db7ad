// The raster conversions on a receipt page of 576 by 3,000 dots (a text-like
// mix of runs and noise), each form appending the whole picture to an empty
// output, beside a plain read of the same file.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>

#include "platform/device_fs.h"
#include "printing/engine/print_job.h"
#include "printing/raster/raster_forms.h"
#include "shell/application_state.h"

namespace {

constexpr int kWidth = 576;
constexpr int kHeight = 3000;

// Appends value as n little-endian bytes; for example, Put(s, 62, 4) adds 3E 00 00 00.
void Put(std::string& out, std::uint32_t value, int n) {
    for (int i = 0; i < n; ++i) out += static_cast<char>((value >> (8 * i)) & 0xFF);
}

// A one-bit BMP with black first in its colour table, written once.
class PageFile {
public:
    PageFile() {
        std::string pattern = (std::filesystem::temp_directory_path() / "wc-raster-XXXXXX").string();
        // mkdtemp replaces the XXXXXX in pattern's own buffer and returns it. The device root then
        // points at this directory, where "\\page.bmp" is written below.
        root_ = mkdtemp(pattern.data());
        wc::SetDeviceRoot(root_);
        // Rows are padded to a multiple of 4 bytes: (72 + 3) / 4 * 4 = 72, so 3,000 rows give
        // 216,000 bytes of data.
        const int stride = (kWidth / 8 + 3) / 4 * 4;
        std::string data;
        std::mt19937 rng(5);
        std::uniform_int_distribution<int> percent(0, 99);
        for (int y = 0; y < kHeight; ++y) {
            const bool textLine = (y / 24) % 2 == 0;
            for (int b = 0; b < stride; ++b) {
                // Colour index 1 is white, so 0xFF is eight white dots. On the even 24-row bands,
                // a byte has a 40% chance of being a random even value from 0 to 198, which leaves
                // dark dots.
                data += static_cast<char>(textLine && percent(rng) < 40 ? percent(rng) * 2 : 0xFF);
            }
        }
        std::string file = "BM";
        Put(file, 62 + static_cast<std::uint32_t>(data.size()), 4);
        Put(file, 0, 4);
        // Pixel data starts at 62: 14 bytes of file header, 40 of info header and 8 of colour
        // table.
        Put(file, 62, 4);
        Put(file, 40, 4);
        Put(file, kWidth, 4);
        // A positive height means the rows are stored bottom-up.
        Put(file, kHeight, 4);
        Put(file, 1, 2);
        Put(file, 1, 2);
        // Zero compression, image size, resolutions and colour counts.
        file += std::string(24, '\0');
        file += std::string("\x00\x00\x00\x00\xFF\xFF\xFF\x00", 8);
        std::ofstream(root_ / "page.bmp", std::ios::binary) << file << data;
        size_ = file.size() + data.size();
    }
    ~PageFile() { std::filesystem::remove_all(root_); }
    std::size_t Size() const { return size_; }

private:
    std::filesystem::path root_;
    std::size_t size_ = 0;
};

PageFile& Page() {
    // Built on first use and shared by all benchmarks; its destructor removes the directory at
    // exit.
    static PageFile page;
    return page;
}

template <int Form>
void BM_RasterForm(benchmark::State& state) {
    const std::size_t size = Page().Size();
    wc::ApplicationState app;
    app.CurrentPrinter.rasterOption = 4900;
    wc::PrintJob job;
    job.appState = &app;
    for (auto _ : state) {
        // Cleared on each pass so output_bytes reports one page's output, not an accumulation.
        job.outData.clear();
        int ok = 0;
        switch (Form) {
        case 0: ok = wc::AppendBmpAsEscBitImage(job, u"\\page.bmp", 0); break;
        // Forms B1 and B2 call the same function and differ only in the printerTypeCode set before
        // it.
        case 1: job.printerTypeCode = -29; ok = wc::AppendBmpAsEscRaster(job, u"\\page.bmp"); break;
        case 2: job.printerTypeCode = -25; ok = wc::AppendBmpAsEscRaster(job, u"\\page.bmp"); break;
        case 3: ok = wc::AppendBmpAsPackBitsRaster(job, u"\\page.bmp"); break;
        case 4: ok = wc::AppendBmpAsEscVRaster(job, u"\\page.bmp"); break;
        }
        if (!ok) state.SkipWithError("conversion failed");
        benchmark::DoNotOptimize(job.outData.data());
    }
    // Throughput is counted on the input file's size, so every form and the plain read are
    // measured against the same 216,062 bytes.
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * size));
    state.counters["output_bytes"] = static_cast<double>(job.outData.size());
}
BENCHMARK(BM_RasterForm<0>)->Name("RasterForm/A_bit_image")->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RasterForm<1>)->Name("RasterForm/B1_compressed")->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RasterForm<2>)->Name("RasterForm/B2_gs_v_0")->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RasterForm<3>)->Name("RasterForm/C_packbits")->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RasterForm<4>)->Name("RasterForm/D_esc_v")->Unit(benchmark::kMillisecond);

// The floor: reading the same file into memory with stdio.
void BM_ReadPageFile(benchmark::State& state) {
    const std::size_t size = Page().Size();
    const std::string path = wc::ToHostPath(u"\\page.bmp").string();
    // The buffer is allocated once, outside the timing.
    std::string buffer(size, '\0');
    for (auto _ : state) {
        std::FILE* file = std::fopen(path.c_str(), "rb");
        benchmark::DoNotOptimize(std::fread(buffer.data(), 1, size, file));
        std::fclose(file);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * size));
}
BENCHMARK(BM_ReadPageFile)->Unit(benchmark::kMillisecond);

}  // namespace
