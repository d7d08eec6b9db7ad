// The data of one chart and its drawing: a pie (values with labels and
// colours), or series of cells (a label, a value and a colour each) drawn as
// bars, a line, grouped bars or several lines over a value axis. The chart
// control hands the rows over once per fill and calls one drawing operation
// at every paint; the renderer neither reads a database nor owns a window.
//
// Arithmetic is in single precision as the chart's pictures were measured;
// where the old arithmetic could overlap slices, loop forever or divide by
// zero, the renderer does the sound thing instead: pie slices share out
// exactly 360 degrees, a zero range or a step that is not positive falls back
// to an automatic axis, a lone point sits in the middle of the plot.
#pragma once

#include <vector>

#include "platform/text.h"
#include "platform/ui/canvas.h"
#include "platform/ui/font.h"

namespace wc {

// The fonts of a drawing: the title (and x-axis caption), the y-axis caption,
// and labels, legend and tick labels.
struct ChartFonts {
    ui::FontRef title;
    ui::FontRef axis;
    ui::FontRef label;
};

// The value axis as the chart configures it: empty bounds are automatic, a
// step of 0 is automatic, grid lines run across the plot.
struct ChartAxis {
    Text minimum;
    Text maximum;
    float step = 0;
    bool grid = false;
};

class ChartRenderer {
public:
    // --- The data, as the chart hands it over.
    void SetValueCount(int count);
    void AddValue(const Text& label, float value, ui::ColorRef colour);
    void SetSeriesCount(int count);
    void SetCategoryCount(int count);
    // Adds a series; the block of the series before it is filled up to the
    // category count with empty cells first.
    void AddSeries(const Text& name, ui::ColorRef colour);
    void AddCell(const Text& label, float value, ui::ColorRef colour);
    void SetTitle(const Text& title) { title_ = title; }
    void SetAxisCaptions(const Text& xCaption, const Text& yCaption);
    void SetLegend(bool on) { legend_ = on; }

    // --- Drawing into the area (x, y, width, height of `area`).
    void DrawPie(ui::Canvas& canvas, const ui::Rect& area, ui::ColorRef drawing, const ChartFonts& fonts);
    void DrawBars(ui::Canvas& canvas, const ui::Rect& area, ui::ColorRef drawing, const ChartFonts& fonts,
                  const ChartAxis& axis);
    void DrawLine(ui::Canvas& canvas, const ui::Rect& area, ui::ColorRef drawing, const ChartFonts& fonts,
                  const ChartAxis& axis);
    void DrawGroupedBars(ui::Canvas& canvas, const ui::Rect& area, ui::ColorRef drawing, const ChartFonts& fonts,
                         const ChartAxis& axis);
    void DrawLines(ui::Canvas& canvas, const ui::Rect& area, ui::ColorRef drawing, const ChartFonts& fonts,
                   const ChartAxis& axis);

    // --- What a drawing works from (tests read it too).
    int ValueCount() const { return static_cast<int>(values_.size()); }
    int SeriesCount() const { return static_cast<int>(seriesNames_.size()); }
    int CategoryCount() const { return categoryCount_; }
    int CellCount() const { return static_cast<int>(cells_.size()); }
    const Text& CellLabel(int index) const { return cells_[index].label; }
    float CellValue(int index) const { return cells_[index].value; }
    const Text& Title() const { return title_; }
    // The pie's slice boundaries in degrees counter-clockwise from 3 o'clock:
    // the end angle of each slice; empty when the values add up to nothing.
    std::vector<double> SliceEndAngles() const;
    // The step the value axis takes for a range on a plot of the given height
    // with tick labels of the given height.
    static float AutomaticStep(float range, int plotHeight, int digitHeight);

private:
    struct Item {
        Text label;
        float value = 0;
        ui::ColorRef colour = 0;
    };
    // The plot of the axis kinds once title, captions and legend are placed.
    struct Plot;

    Plot BeginAxisChart(ui::Canvas& canvas, const ui::Rect& area, const ChartFonts& fonts, const ChartAxis& axis,
                        bool withLegend);
    int DrawValueAxis(ui::Canvas& canvas, const Plot& plot);
    void DrawSeriesLegend(ui::Canvas& canvas, int left, int top, ui::ColorRef drawing);
    // The distinct non-empty cell labels in order of first appearance.
    std::vector<Text> Categories() const;
    // The first cell of a series' block with the label, or -1.
    int FindCell(int series, const Text& label) const;
    float LineDivisor() const;

    Text title_;
    Text xCaption_;
    Text yCaption_;
    bool legend_ = true;
    int valueCapacity_ = 0;
    std::vector<Item> values_;
    int seriesCapacity_ = 0;
    std::vector<Text> seriesNames_;
    std::vector<ui::ColorRef> seriesColours_;
    int categoryCount_ = 0;
    std::vector<Item> cells_;
};

}  // namespace wc
