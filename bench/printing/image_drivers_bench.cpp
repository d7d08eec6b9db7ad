// One 100 x 150 mm label page (texts, frames and a Code 128 barcode) printed
// through each page-image driver to a loopback printer, beside the page
// image file the same template renders to (-11): the anchor is the
// rendering alone, so the difference is what a driver adds to wrap and send
// the picture. PR 8 draws every page at 8 dots per millimetre, the image
// drivers' resolution, also for the anchor and PCL. The channel's pauses run
// on a fake clock.
#include <benchmark/benchmark.h>

#include <fstream>

#include "platform/clock.h"
#include "platform/device_fs.h"
#include "printing/engine/driver_table.h"
#include "printing/engine/print_job.h"
#include "shell/application_state.h"
#include "tests/printing/loopback_sessions.h"
#include "tests/support/temp_root.h"

namespace {

constexpr char kTemplate[] =
    "<PR 8><PP 100 150 2 2 2 2><CX 0 0 96 146 0><FS 24><CT L 5 5 80>Delivery note 2026/1214</CT>"
    "<CT L 5 20 80>Customer 0042, Main Street 7</CT><LN 5 35 90 35 0>"
    "<IB 0 1 1 5 40 80 25 0 2 3 0 0 0 0><CT L 5 70 80>Thank you</CT><EF>";

void PrintPage(benchmark::State& state, int printerType) {
    wc::test::TempRoot root;
    wc::FakeClock clock(0);
    wc::SetClock(&clock);
    std::filesystem::create_directories(root.path() / "forms");
    std::ofstream(root.path() / "forms" / "t.txt", std::ios::binary) << kTemplate;
    wc::test::LoopbackSessions printer;
    wc::ApplicationState app;
    app.LoadDefaultPrintTexts();
    app.CurrentPrinter.connectionType = 4;
    app.CurrentPrinter.server = u"127.0.0.1";
    app.CurrentPrinter.portText = wc::IntText(printer.port);
    wc::StandardPrintDrivers drivers;
    for (auto _ : state) {
        wc::PrintJob job;
        job.appState = &app;
        job.drivers = &drivers;
        job.printerTypeCode = printerType;
        job.mmInitial[1] = u"WCLIENT-30";
        wc::Text output = u"\\page.bmp";
        if (job.Print(u"\\forms\\t.txt", u"", u"", u"", u"", &output, 0, 0, u"Doc", u"", wc::ui::WindowHandle::None) != 1) {
            state.SkipWithError(job.errorText.ToUtf8().c_str());
            break;
        }
    }
    wc::SetClock(nullptr);
}

void BM_PageImageFile(benchmark::State& state) { PrintPage(state, -11); }
BENCHMARK(BM_PageImageFile)->Name("ImageDriver/anchor_page_image_file")->Unit(benchmark::kMillisecond);

void BM_EscRaster(benchmark::State& state) { PrintPage(state, -25); }
BENCHMARK(BM_EscRaster)->Name("ImageDriver/esc_gs_v_0")->Unit(benchmark::kMillisecond);

void BM_EscBitImage(benchmark::State& state) { PrintPage(state, -24); }
BENCHMARK(BM_EscBitImage)->Name("ImageDriver/esc_bit_image")->Unit(benchmark::kMillisecond);

void BM_Tspl(benchmark::State& state) { PrintPage(state, -20); }
BENCHMARK(BM_Tspl)->Name("ImageDriver/tspl_pcx")->Unit(benchmark::kMillisecond);

void BM_Pcl(benchmark::State& state) { PrintPage(state, -23); }
BENCHMARK(BM_Pcl)->Name("ImageDriver/pcl_raster")->Unit(benchmark::kMillisecond);

void BM_Zpl(benchmark::State& state) { PrintPage(state, -16); }
BENCHMARK(BM_Zpl)->Name("ImageDriver/zpl_graphic_field")->Unit(benchmark::kMillisecond);

}  // namespace
