// Full repaints of a 480x800 screen: a window that paints 200 rectangles and
// 200 text runs, invalidated and painted through the window layer each
// iteration; the frames-per-second counter is the figure to watch.
#include <benchmark/benchmark.h>

#include <memory>

#include "platform/ui/desktop.h"
#include "platform/ui/message_loop.h"
#include "platform/ui/system.h"
#include "platform/ui/window.h"

namespace {

using namespace wc::ui;

// Fills the client area white, then draws 200 framed, coloured cells of 116 × 14 in a 4 × 50 grid,
// with one text run in each.
class BusyPage final : public Window {
protected:
    void OnPaint(Canvas& c) override {
        c.FillSolidRect(GetClientRect(), Rgb(255, 255, 255));
        c.SetBkMode(TRANSPARENT);
        for (int i = 0; i < 200; ++i) {
            int col = i % 4;
            int row = i / 4;
            // Cells step 120 across and 16 down with a 2-pixel offset, so 4 × 120 = 480 and 50 ×
            // 16 = 800 cover the screen. For example, i = 5 gives column 1, row 1, at (122, 18).
            Rect cell = Rect::FromSize(col * 120 + 2, row * 16 + 2, 116, 14);
            c.SelectPen(Pen::Solid(Rgb(0, 0, 0)));
            // The fill colour changes per cell. For example, i = 5 gives (185, 199, 200), since
            // 455 % 256 = 199.
            c.SelectBrush(Brush::Solid(Rgb((i * 37) % 256, (i * 91) % 256, 200)));
            c.Rectangle(cell);
            Rect text = cell.Inflate(-2, 0);
            c.SetTextColor(Rgb(0, 0, 0));
            c.DrawText(u"Item 123 - quantity 4", text, DT_SINGLELINE | DT_VCENTER | DT_END_ELLIPSIS);
        }
    }
};

void BM_FullRepaint480x800(benchmark::State& state) {
    SetScreenDpi(96);
    // The display is installed before the window is created, and the window's rectangle matches
    // its 480 × 800 size.
    InstallDisplay(std::make_unique<HeadlessDisplay>(), {480, 800});
    BusyPage page;
    page.CreateTopLevel({0, 0, 480, 800}, WS_POPUP | WS_VISIBLE);
    // Messages from creation are handled before timing starts, so the loop measures only the
    // repaints it forces.
    PumpUntilIdle();
    for (auto _ : state) {
        page.Invalidate(false);
        page.UpdateWindow();
    }
    // The iteration count is reported as a rate; one iteration is one full repaint, so this reads
    // as frames per second.
    state.counters["fps"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
    page.DestroyWindow();
}
BENCHMARK(BM_FullRepaint480x800)->Unit(benchmark::kMillisecond)->UseRealTime();

// The same drawing on a memory canvas, without the window layer around it.
void BM_CanvasOnly480x800(benchmark::State& state) {
    // A Canvas is built on the bitmap in each iteration and that cost is counted. Unlike OnPaint,
    // this loop selects no pen or text colour per cell.
    Bitmap screen(480, 800);
    for (auto _ : state) {
        Canvas c(screen);
        c.FillSolidRect({0, 0, 480, 800}, Rgb(255, 255, 255));
        c.SetBkMode(TRANSPARENT);
        for (int i = 0; i < 200; ++i) {
            Rect cell = Rect::FromSize((i % 4) * 120 + 2, (i / 4) * 16 + 2, 116, 14);
            c.SelectBrush(Brush::Solid(Rgb((i * 37) % 256, (i * 91) % 256, 200)));
            c.Rectangle(cell);
            Rect text = cell.Inflate(-2, 0);
            c.DrawText(u"Item 123 - quantity 4", text, DT_SINGLELINE | DT_VCENTER | DT_END_ELLIPSIS);
        }
    }
    state.counters["fps"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_CanvasOnly480x800)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
