// The chart's data and drawing: the five drawing operations, the value axis
// they share, and the legends.
#include "controls/chart_renderer.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "foundation/numbers.h"

namespace wc {

namespace {

// A step that would give more ticks than this is replaced by the automatic
// one: a designer's tiny step must not hang the paint.
constexpr float kMostTicks = 1000;

// Casts toward zero, so a negative coordinate such as -2.7 becomes -2, not -3.
int Truncate(double value) { return static_cast<int>(value); }

// Restores the canvas's pen, brush, font and colours when a drawing ends.
class CanvasStateGuard {
public:
    // Save returns a depth that Restore goes back to, so every return from a drawing, early ones
    // included, gives the canvas back as it was.
    explicit CanvasStateGuard(ui::Canvas& canvas) : canvas_(canvas) { depth_ = canvas.Save(); }
    ~CanvasStateGuard() { canvas_.Restore(depth_); }
    CanvasStateGuard(const CanvasStateGuard&) = delete;
    CanvasStateGuard& operator=(const CanvasStateGuard&) = delete;

private:
    ui::Canvas& canvas_;
    int depth_ = 0;
};

// The set-up every drawing shares: a one-pixel pen and text in the drawing
// colour, transparent text over the colour of the corner pixel.
void CommonSetUp(ui::Canvas& canvas, ui::ColorRef drawing, const ui::FontRef& font) {
    canvas.SelectPen(ui::Pen::Solid(drawing));
    // Pixel (0,0) lies in the margin CMyChart::Paint filled, so this reads the background colour.
    canvas.SetBkColor(canvas.GetPixel({0, 0}));
    canvas.SetBkMode(ui::TRANSPARENT);
    canvas.SetTextColor(drawing);
    // A null font keeps the canvas's current font.
    if (font) canvas.SelectFont(font);
}

void DrawTextIn(ui::Canvas& canvas, const Text& text, int left, int top, int right, int bottom, unsigned format) {
    ui::Rect r{left, top, right, bottom};
    canvas.DrawText(text, r, format);
}

// One row of a legend: the name right of a framed colour box.
void DrawLegendRow(ui::Canvas& canvas, int left, int top, int row, int pitch, const Text& name, ui::ColorRef colour) {
    // Row i sits one pitch below row i-1, and row 0 already sits one pitch below top.
    canvas.TextOut({left + 40, top + pitch + row * pitch}, name);
    // The 12-pixel box is centred in its row: with pitch 17, row 0 has its box at top+19.
    int boxTop = top + pitch + (pitch - 12) / 2 + row * pitch;
    canvas.Rectangle({left + 15, boxTop, left + 28, boxTop + 12});
    canvas.FillSolidRect({left + 16, boxTop + 1, left + 27, boxTop + 11}, colour);
}

// The pitch of legend rows for labels of the given height.
int LegendPitch(int labelHeight) { return (labelHeight >= 13 ? labelHeight : 12) + 5; }

// Every tick label, and the measured width of the tick column, go through this one format.
Text TickText(double value) { return DoubleToText(value, 12, 5, false); }

}  // namespace

struct ChartRenderer::Plot {
    int x = 0;           // left after the y-axis caption
    int y = 0;           // top after the title
    int width = 0;       // plot width, the value-axis column included
    int height = 0;      // plot height P
    int labelWidth = 0;  // L
    int labelHeight = 0; // T
    int digitHeight = 0; // d
    float minimum = 0;
    float maximum = 0;
    float range = 1;
    float step = 1;
    bool grid = false;

    // Maps the minimum to the bottom edge y+height and the maximum to y. For example, with y 20,
    // height 100, minimum 0 and range 50, a value of 25 gives 70. Values outside the range land
    // outside the plot.
    int YOf(float v) const { return Truncate(static_cast<float>(y + height) - (v - minimum) * height / range); }
};

// --- Data

void ChartRenderer::SetValueCount(int count) {
    // Clears the values; a negative count allows none.
    values_.clear();
    valueCapacity_ = std::max(0, count);
    values_.reserve(valueCapacity_);
}

void ChartRenderer::AddValue(const Text& label, float value, ui::ColorRef colour) {
    // Values past the count are dropped.
    if (ValueCount() < valueCapacity_) values_.push_back({label, value, colour});
}

void ChartRenderer::SetSeriesCount(int count) {
    // Clears names, colours and cells, so SetCategoryCount and the adds must come after it.
    seriesCapacity_ = std::max(0, count);
    seriesNames_.clear();
    seriesColours_.clear();
    cells_.clear();
}

void ChartRenderer::SetCategoryCount(int count) {
    categoryCount_ = std::max(0, count);
    // Also clears the cells, because their layout depends on this count.
    cells_.clear();
}

void ChartRenderer::AddSeries(const Text& name, ui::ColorRef colour) {
    // Series past the count are dropped.
    if (SeriesCount() >= seriesCapacity_) return;
    ui::ColorRef previous = seriesColours_.empty() ? 0 : seriesColours_.back();
    seriesNames_.push_back(name);
    seriesColours_.push_back(colour);
    // Pads the previous series with empty-label cells in its colour up to a whole multiple of the
    // category count, so series s always starts at cell s*categoryCount_. For example, with 3
    // categories and 2 cells in series A, adding B adds one padding cell. With no categories there
    // is nothing to align.
    if (categoryCount_ == 0) return;
    while (CellCount() % categoryCount_ != 0) cells_.push_back({Text(), 0, previous});
}

void ChartRenderer::AddCell(const Text& label, float value, ui::ColorRef colour) {
    // A cell beyond series × categories is dropped.
    if (CellCount() < seriesCapacity_ * categoryCount_) cells_.push_back({label, value, colour});
}

void ChartRenderer::SetAxisCaptions(const Text& xCaption, const Text& yCaption) {
    xCaption_ = xCaption;
    yCaption_ = yCaption;
}

// Gives the distinct labels of all series in first-seen order; empty labels, the padding among
// them, are skipped.
std::vector<Text> ChartRenderer::Categories() const {
    std::vector<Text> found;
    for (const Item& cell : cells_) {
        if (cell.label.IsEmpty()) continue;
        if (std::find(found.begin(), found.end(), cell.label) == found.end()) found.push_back(cell.label);
    }
    return found;
}

int ChartRenderer::FindCell(int series, const Text& label) const {
    // Searches only the series' own block of categoryCount_ cells, cut short at the end of cells_;
    // returns -1 when the label is absent.
    int first = series * categoryCount_;
    int last = std::min(CellCount(), first + categoryCount_);
    for (int i = first; i < last; ++i) {
        if (cells_[i].label == label) return i;
    }
    return -1;
}

// Cells per series minus one is the number of gaps between line points: 2 series and 8 cells give
// 3. A result of zero or less sends the drawings to the single-point case.
float ChartRenderer::LineDivisor() const {
    if (SeriesCount() == 0) return 0;
    return static_cast<float>(CellCount() / SeriesCount() - 1);
}

// Negative values take no room: a slice cannot be smaller than nothing, and
// a negative one would draw over its neighbours.
std::vector<double> ChartRenderer::SliceEndAngles() const {
    double total = 0;
    for (const Item& v : values_) total += std::max(0.0f, v.value);
    std::vector<double> ends;
    // Also empty when there are no values or only non-positive ones; DrawPie then draws an empty
    // circle.
    if (!(total > 0)) return ends;
    double sum = 0;
    for (const Item& v : values_) {
        sum += std::max(0.0f, v.value);
        ends.push_back(sum * 360.0 / total);
    }
    // Set to exactly 360 so rounding cannot leave angles after the last slice. Values 1 and 3 give
    // ends 90 and 360.
    ends.back() = 360.0;
    return ends;
}

// Aims at about n intervals, where n grows with the plot height and shrinks with the digit height.
// It then takes the smallest of 10, 5, 2 or 1 times the power of ten below range/n that still
// gives no more than n intervals.
float ChartRenderer::AutomaticStep(float range, int plotHeight, int digitHeight) {
    if (!(range > 0)) return 1;
    float q = static_cast<float>(200.0 / (std::max(1, digitHeight) * 3.0));
    // For example, digit height 16 and plot height 240 give n = 240 × 200/48 × 0.005 = 5. A range
    // of 37 then gives raw 7.4, magnitude 1 and step 10, because step 5 would make 7.4 intervals.
    double n = (plotHeight * q) * 0.005;
    // Even a short plot gets one interval.
    if (n <= 1.0) n = 1.0;
    float intervals = static_cast<float>(n);
    float raw = range / intervals;
    float magnitude = static_cast<float>(std::pow(10.0, std::floor(std::log10(raw))));
    float step = raw;
    for (int m : {10, 5, 2, 1}) {
        float candidate = m * magnitude;
        if (intervals < static_cast<double>(range) / candidate) break;
        step = candidate;
    }
    return step;
}

// --- Axis charts

ChartRenderer::Plot ChartRenderer::BeginAxisChart(ui::Canvas& canvas, const ui::Rect& area, const ChartFonts& fonts,
                                                  const ChartAxis& axis, bool withLegend) {
    // Lays out the area in order: the title off the top, the x caption off the bottom, the y
    // caption off the left and the legend off the right; what remains is the plot.
    int x = area.left;
    int y = area.top;
    int w = area.Width();
    int h = area.Height();
    if (!title_.IsEmpty()) {
        ui::Size size = canvas.GetTextExtent(title_);
        DrawTextIn(canvas, title_, x, y, x + w, y + size.cy + 10, ui::DT_CENTER);
        y += size.cy + 10;
        h -= size.cy + 10;
    }
    if (!xCaption_.IsEmpty()) {
        ui::Size size = canvas.GetTextExtent(xCaption_);
        DrawTextIn(canvas, xCaption_, x, y + h - size.cy, x + w, y + h, ui::DT_CENTER);
        h -= size.cy + 5;
    }
    if (!yCaption_.IsEmpty()) {
        if (fonts.axis) canvas.SelectFont(fonts.axis);
        ui::Size size = canvas.GetTextExtent(yCaption_);
        // Drawn unclipped in a zero-size rectangle placed around (h+y)/2, offset by half its
        // width; the room it takes off the left is its text height, cy, plus 5.
        DrawTextIn(canvas, yCaption_, x, (h + y) / 2 + size.cx / 2, x, (h + y) / 2 + size.cx / 2, ui::DT_NOCLIP);
        x += size.cy + 5;
        w -= size.cy + 5;
    }
    // Labels, ticks and legend names from here on use the label font.
    if (fonts.label) canvas.SelectFont(fonts.label);

    if (withLegend && legend_) {
        int legendWidth = 40;
        // Room for the widest series name plus 40 for the colour box, and never less than 40.
        for (const Text& name : seriesNames_) legendWidth = std::max(legendWidth, canvas.GetTextExtent(name).cx + 40);
        DrawSeriesLegend(canvas, x + w - legendWidth, y, canvas.CurrentPen().color);
        w -= legendWidth;
    }

    Plot plot;
    plot.x = x;
    plot.y = y;
    plot.grid = axis.grid;
    float low = 0;
    float high = 0;
    // low and high start at 0, so the automatic range always includes zero: values 3 and 8 give a
    // range of 0 to 8.
    for (const Item& cell : cells_) {
        low = std::min(low, cell.value);
        high = std::max(high, cell.value);
    }
    // A bound set as text by the designer replaces the automatic bound on its own side only.
    plot.minimum = axis.minimum.IsEmpty() ? low : TextToFloat(axis.minimum);
    plot.maximum = axis.maximum.IsEmpty() ? high : TextToFloat(axis.maximum);
    // A range of nothing (all values 0, or bounds set equal or reversed)
    // shows one unit above the minimum rather than dividing by zero.
    if (!(plot.maximum > plot.minimum)) plot.maximum = plot.minimum + 1;
    plot.range = plot.maximum - plot.minimum;

    for (const Item& cell : cells_) {
        ui::Size size = canvas.GetTextExtent(cell.label);
        plot.labelWidth = std::max(plot.labelWidth, size.cx);
        plot.labelHeight = std::max(plot.labelHeight, size.cy);
    }
    // The category labels get their own row below the plot, plus 5 pixels.
    plot.height = h - plot.labelHeight - 5;
    plot.width = w - plot.labelWidth / 2;
    plot.digitHeight = canvas.GetTextExtent(Text(u"1234567890.")).cy;
    plot.step = axis.step;
    // A range of 10 with a step of 0.001 would give 10000 ticks, so the automatic step is used
    // instead; a step of 0 or less does the same.
    if (!(plot.step > 0) || plot.range / plot.step > kMostTicks) {
        plot.step = AutomaticStep(plot.range, plot.height, plot.digitHeight);
    }
    return plot;
}

int ChartRenderer::DrawValueAxis(ui::Canvas& canvas, const Plot& plot) {
    // Ticks are multiples of the step; counting them (rather than adding the
    // step up) keeps the last tick when the sum would round past the maximum.
    auto positive = [&](auto&& each) {
        for (int k = 1;; ++k) {
            float t = k * plot.step;
            if (t > plot.maximum) break;
            // Ticks below a positive minimum are skipped, not drawn: with a minimum of 20, a
            // maximum of 30 and step 5, only 20, 25 and 30 appear.
            if (t >= plot.minimum) each(t);
        }
    };
    auto negative = [&](auto&& each) {
        for (int k = 1;; ++k) {
            float t = -k * plot.step;
            if (t < plot.minimum) break;
            if (t <= plot.maximum) each(t);
        }
    };
    // The column is as wide as the widest tick label, measured before any drawing so that every
    // label aligns right against the same edge.
    int column = canvas.GetTextExtent(TickText(0)).cx;
    auto widen = [&](float t) { column = std::max(column, canvas.GetTextExtent(TickText(t)).cx); };
    positive(widen);
    negative(widen);

    int d = plot.digitHeight;
    auto tick = [&](float t) {
        int ty = plot.YOf(t);
        DrawTextIn(canvas, TickText(t), plot.x, ty - d, plot.x + column, ty + d,
                   ui::DT_RIGHT | ui::DT_VCENTER | ui::DT_SINGLELINE | ui::DT_NOCLIP);
        canvas.MoveTo({plot.x + column + 5, ty});
        // With the grid on, each tick runs across the whole plot width; otherwise it is a 5-pixel
        // mark to the right of the column.
        canvas.LineTo({plot.grid ? plot.x + plot.width : plot.x + column + 10, ty});
    };
    // Zero is ticked only when it lies in range; both walks start one step away from zero, so it
    // is never drawn twice. A minimum of -5, maximum of 12 and step of 5 give ticks 0, 5, 10 and
    // -5.
    if (plot.minimum <= 0 && 0 <= plot.maximum) tick(0);
    positive(tick);
    negative(tick);
    // The extra 5 is the gap before the marks; the drawings start their data at plot.x plus this
    // width.
    return column + 5;
}

void ChartRenderer::DrawSeriesLegend(ui::Canvas& canvas, int left, int top, ui::ColorRef drawing) {
    (void)drawing;
    // Every row shares the pitch of the tallest name.
    int tallest = 0;
    for (const Text& name : seriesNames_) tallest = std::max(tallest, canvas.GetTextExtent(name).cy);
    int pitch = LegendPitch(tallest);
    for (int i = 0; i < SeriesCount(); ++i) {
        DrawLegendRow(canvas, left, top, i, pitch, seriesNames_[i], seriesColours_[i]);
    }
}

void ChartRenderer::DrawBars(ui::Canvas& canvas, const ui::Rect& area, ui::ColorRef drawing, const ChartFonts& fonts,
                             const ChartAxis& axis) {
    CanvasStateGuard guard(canvas);
    CommonSetUp(canvas, drawing, fonts.title);
    Plot plot = BeginAxisChart(canvas, area, fonts, axis, false);
    // e is the width taken by the value axis, and the bars share the width that is left.
    int e = DrawValueAxis(canvas, plot);
    int n = CellCount();
    if (n == 0) return;
    // Each bar takes 1/(n+2) of the width and is centred in its 1/n slot: 300 pixels and 4 bars
    // give slots of 75, bars of 50 and margins of 12.5.
    float slot = static_cast<float>(plot.width - e) / n;
    float bar = static_cast<float>(plot.width - e) / (n + 2);
    float margin = (slot - bar) / 2;
    int base = plot.YOf(0);
    for (int i = 0; i < n; ++i) {
        const Item& cell = cells_[i];
        float c = plot.x + e + i * slot;
        DrawTextIn(canvas, cell.label, Truncate(c), plot.y + plot.height + 5, Truncate(c + slot),
                   plot.y + plot.height + plot.labelHeight, ui::DT_CENTER | ui::DT_NOCLIP);
        int top = plot.YOf(cell.value);
        // min and max let a negative value hang down from the zero line instead of rising from it.
        ui::Rect r{Truncate(c + margin), std::min(top, base), Truncate(c + slot - margin), std::max(top, base)};
        canvas.FillSolidRect(r, cell.colour);
    }
}

void ChartRenderer::DrawGroupedBars(ui::Canvas& canvas, const ui::Rect& area, ui::ColorRef drawing,
                                    const ChartFonts& fonts, const ChartAxis& axis) {
    CanvasStateGuard guard(canvas);
    CommonSetUp(canvas, drawing, fonts.title);
    Plot plot = BeginAxisChart(canvas, area, fonts, axis, true);
    int e = DrawValueAxis(canvas, plot);
    std::vector<Text> categories = Categories();
    int v = static_cast<int>(categories.size());
    // Only the axis is drawn when there is no category or no series.
    if (v == 0 || SeriesCount() == 0) return;
    float slot = static_cast<float>(plot.width - e) / v;
    // Each group takes 1/(v+1) of the width, is centred in its slot and is split evenly between
    // the series: 300 pixels, 2 categories and 3 series give slots of 150, groups of 100 and bars
    // of about 33.
    float group = static_cast<float>(plot.width - e) / (v + 1);
    float margin = (slot - group) / 2;
    float bar = group / SeriesCount();
    int base = plot.YOf(0);
    for (int i = 0; i < v; ++i) {
        float c = plot.x + e + i * slot;
        DrawTextIn(canvas, categories[i], Truncate(c), plot.y + plot.height + 5, Truncate(c + slot),
                   plot.y + plot.height + plot.labelHeight, ui::DT_CENTER | ui::DT_NOCLIP);
        for (int s = 0; s < SeriesCount(); ++s) {
            int found = FindCell(s, categories[i]);
            // A series without this category leaves its place in the group empty.
            if (found < 0) continue;
            float left = c + margin + s * bar;
            int top = plot.YOf(cells_[found].value);
            canvas.FillSolidRect({Truncate(left), std::min(top, base), Truncate(left + bar), std::max(top, base)},
                                 cells_[found].colour);
        }
    }
}

void ChartRenderer::DrawLine(ui::Canvas& canvas, const ui::Rect& area, ui::ColorRef drawing, const ChartFonts& fonts,
                             const ChartAxis& axis) {
    CanvasStateGuard guard(canvas);
    CommonSetUp(canvas, drawing, fonts.title);
    Plot plot = BeginAxisChart(canvas, area, fonts, axis, false);
    int e = DrawValueAxis(canvas, plot);
    float divisor = LineDivisor();
    // The line takes the colour of its one series, or the drawing colour when there is none.
    ui::ColorRef colour = seriesColours_.empty() ? drawing : seriesColours_.front();
    canvas.SelectPen(ui::Pen::Solid(colour));
    canvas.SelectBrush(ui::Brush::Solid(colour));
    int bottom = plot.y + plot.height;
    // The path starts at the bottom left of the plot, but the first point is never joined to it.
    canvas.MoveTo({plot.x + e, bottom});
    for (int i = 0; i < CellCount(); ++i) {
        // One point alone has no spacing: it stands in the middle.
        float position = divisor > 0 ? i / divisor : 0.5f;
        // Points spread evenly from the axis column to the right edge: with 5 cells the divisor is
        // 4, so point 2 lies halfway.
        int px = Truncate(position * (plot.width - e) + (plot.x + e));
        int py = plot.YOf(cells_[i].value);
        if (i > 0) canvas.LineTo({px, py});
        canvas.Ellipse({px - 3, py - 3, px + 3, py + 3});
        canvas.MoveTo({px, bottom});
        canvas.LineTo({px, bottom + 4});
        // The label box is twice the widest label wide and is centred on the point.
        DrawTextIn(canvas, cells_[i].label, px - plot.labelWidth, bottom + 5, px + plot.labelWidth,
                   bottom + plot.labelHeight, ui::DT_CENTER | ui::DT_NOCLIP);
        // Puts the pen back on the point after the tick mark, so the next LineTo starts from the
        // point.
        canvas.MoveTo({px, py});
    }
}

void ChartRenderer::DrawLines(ui::Canvas& canvas, const ui::Rect& area, ui::ColorRef drawing, const ChartFonts& fonts,
                              const ChartAxis& axis) {
    CanvasStateGuard guard(canvas);
    CommonSetUp(canvas, drawing, fonts.title);
    Plot plot = BeginAxisChart(canvas, area, fonts, axis, true);
    int e = DrawValueAxis(canvas, plot);
    float divisor = LineDivisor();
    // Uses the same spacing as DrawLine, counted by point number rather than by cell.
    auto xOf = [&](int p) {
        float position = divisor > 0 ? p / divisor : 0.5f;
        return Truncate(position * (plot.width - e) + (plot.x + e));
    };
    int bottom = plot.y + plot.height;
    std::vector<Text> categories = Categories();
    // Category labels and ticks are drawn once, shared by all series.
    for (int j = 0; j < static_cast<int>(categories.size()); ++j) {
        int px = xOf(j);
        canvas.MoveTo({px, bottom});
        canvas.LineTo({px, bottom + 4});
        DrawTextIn(canvas, categories[j], px - plot.labelWidth, bottom + 5, px + plot.labelWidth,
                   bottom + plot.labelHeight, ui::DT_CENTER | ui::DT_NOCLIP);
    }
    for (int s = 0; s < SeriesCount(); ++s) {
        // Each series draws with its own pen and brush and puts the previous ones back afterwards.
        ui::Pen previousPen = canvas.SelectPen(ui::Pen::Solid(seriesColours_[s]));
        ui::Brush previousBrush = canvas.SelectBrush(ui::Brush::Solid(seriesColours_[s]));
        canvas.MoveTo({plot.x + e, bottom});
        int point = 0;
        // Walks the series' own block; the x position counts only the cells found, not the
        // category index.
        for (int q = 0; q < categoryCount_; ++q) {
            Text category = q < static_cast<int>(categories.size()) ? categories[q] : Text();
            int found = FindCell(s, category);
            if (found < 0) continue;
            int px = xOf(point);
            int py = plot.YOf(cells_[found].value);
            // The first category's point is not joined to the starting position.
            if (q > 0) canvas.LineTo({px, py});
            canvas.Ellipse({px - 3, py - 3, px + 3, py + 3});
            ++point;
            canvas.MoveTo({px, py});
        }
        canvas.SelectPen(previousPen);
        canvas.SelectBrush(previousBrush);
    }
}

// --- Pie

void ChartRenderer::DrawPie(ui::Canvas& canvas, const ui::Rect& area, ui::ColorRef drawing, const ChartFonts& fonts) {
    CanvasStateGuard guard(canvas);
    // The label font is used for measuring the legend; the title font is switched in only for the
    // title.
    CommonSetUp(canvas, drawing, fonts.label);
    int x = area.left;
    int y = area.top;
    int w = area.Width();
    int h = area.Height();
    int tallest = 0;
    // The legend takes the widest label plus 40 off the right before the circle is fitted.
    if (legend_) {
        int widest = 0;
        for (const Item& v : values_) {
            ui::Size size = canvas.GetTextExtent(v.label);
            widest = std::max(widest, size.cx);
            tallest = std::max(tallest, size.cy);
        }
        w -= widest + 40;
    }
    if (!title_.IsEmpty()) {
        if (fonts.title) canvas.SelectFont(fonts.title);
        ui::Size size = canvas.GetTextExtent(title_);
        DrawTextIn(canvas, title_, x, y, x + w, y + size.cy + 5, ui::DT_CENTER);
        y += size.cy + 5;
        h -= size.cy + 5;
        if (fonts.label) canvas.SelectFont(fonts.label);
    }
    // With no values only the title is drawn.
    if (values_.empty()) return;
    // The circle fits a square centred in the longer direction: an area of 300 by 200 moves x on
    // by 50 and makes both sides 200.
    if (w < h) {
        y += (h - w) / 2;
        h = w;
    } else if (h < w) {
        x += (w - h) / 2;
        w = h;
    }
    int d = w;
    // An area squeezed to nothing by the legend or title draws no circle and no legend.
    if (d <= 0) return;
    int cx = x + d / 2;
    int cy = y + d / 2;
    double r = d * 0.5;

    std::vector<double> ends = SliceEndAngles();
    // With no positive total, the circle is only an outline filled with the background colour.
    if (ends.empty()) {
        ui::Brush circleBrush = ui::Brush::Solid(canvas.GetPixel({0, 0}));
        canvas.SelectBrush(circleBrush);
        canvas.Ellipse({x, y, x + d, y + d});
    } else {
        // Every pixel inside the circle takes the colour of the slice its
        // angle lies in, so slices are filled to their edges however thin;
        // the outline is drawn over them afterwards. Nothing is read back:
        // a repaint of part of the chart cannot read outside its clip.
        for (int py = y; py < y + d; ++py) {
            for (int px = x; px < x + d; ++px) {
                double ex = px + 0.5 - (x + r);
                double ey = py + 0.5 - (y + r);
                // A pixel counts as inside when its centre lies at least half a pixel within the
                // radius.
                if (ex * ex + ey * ey > (r - 0.5) * (r - 0.5)) continue;
                // Angles run counter-clockwise in degrees from the 3 o'clock direction; y is
                // flipped because screen y grows downward.
                double angle = std::atan2(static_cast<double>(cy - py), static_cast<double>(px - cx)) * 180.0 /
                               std::numbers::pi;
                if (angle < 0) angle += 360.0;
                // The first end above the angle picks the slice: with ends 90 and 360, 45 degrees
                // falls in slice 0 and 200 in slice 1. A zero-value slice shares its end with the
                // slice before it and gets no pixels.
                auto slice = std::upper_bound(ends.begin(), ends.end(), angle) - ends.begin();
                // Keeps an angle of exactly 360 on the last slice.
                if (slice >= static_cast<long>(ends.size())) slice = static_cast<long>(ends.size()) - 1;
                canvas.SetPixel({px, py}, values_[slice].colour);
            }
        }
        // A null brush draws only the outline, over the filled pixels.
        canvas.SelectBrush(ui::Brush::Null());
        canvas.Ellipse({x, y, x + d, y + d});
        auto boundary = [&](double degrees) {
            double radians = degrees * std::numbers::pi / 180.0;
            canvas.MoveTo({cx, cy});
            canvas.LineTo({Truncate(r * std::cos(radians) + cx + 0.5), Truncate(cy - r * std::sin(radians) + 0.5)});
        };
        // Lines from the centre to angle 0 and to each slice end mark the slice borders.
        boundary(0);
        for (double end : ends) boundary(end);
    }

    if (legend_) {
        int pitch = LegendPitch(tallest);
        for (int i = 0; i < ValueCount(); ++i) {
            // The legend sits to the right of the circle, one row per value, in its slice colour.
            DrawLegendRow(canvas, x + d, y, i, pitch, values_[i].label, values_[i].colour);
        }
    }
}

}  // namespace wc
