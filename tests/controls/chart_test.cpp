// The chart: pie slices and their boundaries, the value axis and its ticks,
// bars on both sides of the baseline, line spacing, grouped series with gaps,
// the statements of table sources, and a chart filled from a page's table,
// painted and tapped.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "controls/chart_control.h"
#include "controls/chart_renderer.h"
#include "controls_fixture.h"
#include "data/query.h"
#include "platform/ui/bitmap.h"
#include "platform/ui/canvas.h"
#include "platform/ui/input.h"

namespace wc {
namespace {

using test::Events;
using test::StepDriver;

constexpr ui::ColorRef kWhite = ui::Rgb(255, 255, 255);
constexpr ui::ColorRef kBlack = ui::Rgb(0, 0, 0);
// Red, green and blue are the first three fill colours in Pie's cycle, and Bars uses red unless
// told otherwise, so each test can find a slice or a bar by its colour alone.
constexpr ui::ColorRef kRed = ui::Rgb(255, 0, 0);
constexpr ui::ColorRef kGreen = ui::Rgb(0, 255, 0);
constexpr ui::ColorRef kBlue = ui::Rgb(0, 0, 255);

// One Tahoma font of height -11 is made once, and the same reference fills all three places of
// ChartFonts, so every text role is measured with the same font.
ChartFonts TestFonts() {
    ui::LogFont font;
    font.faceName = Text(u"Tahoma");
    font.height = -11;
    ui::FontRef made = ui::Font::Create(font);
    return {made, made, made};
}

// A white picture with a drawing of the renderer on it.
class Picture {
public:
    // The whole bitmap is filled white before anything is drawn, so any pixel that is not white
    // afterwards was painted by the renderer.
    Picture(int width, int height) : bitmap_(width, height), canvas_(bitmap_) {
        canvas_.FillSolidRect({0, 0, width, height}, kWhite);
    }
    ui::Canvas& Canvas() { return canvas_; }
    ui::ColorRef At(int x, int y) const { return bitmap_.GetPixel(x, y); }
    int Width() const { return bitmap_.Width(); }
    int Height() const { return bitmap_.Height(); }
    // The pixels of one colour.
    std::vector<ui::Point> Find(ui::ColorRef colour) const {
        std::vector<ui::Point> found;
        // The scan runs row by row, so the points come out ordered by y and then by x. An empty
        // result means the colour does not occur anywhere in the picture.
        for (int y = 0; y < Height(); ++y) {
            for (int x = 0; x < Width(); ++x) {
                if (At(x, y) == colour) found.push_back({x, y});
            }
        }
        return found;
    }

private:
    // bitmap_ must stay declared before canvas_: members are built in declaration order, and
    // canvas_ is made from bitmap_ in the initializer list.
    ui::Bitmap bitmap_;
    ui::Canvas canvas_;
};

// The legend is turned off, so the circle can take the whole area. Every label is "v", and colours
// cycle red, green, blue, yellow by index modulo 4, so a fifth value would be red again.
ChartRenderer Pie(std::initializer_list<float> values) {
    ChartRenderer pie;
    pie.SetLegend(false);
    // The value count is set to the exact number of values before any AddValue call.
    pie.SetValueCount(static_cast<int>(values.size()));
    const ui::ColorRef colours[] = {kRed, kGreen, kBlue, ui::Rgb(255, 255, 0)};
    int i = 0;
    for (float v : values) {
        pie.AddValue(Text(u"v"), v, colours[i % 4]);
        ++i;
    }
    return pie;
}

TEST(ChartPieTest, SlicesShareOutExactlyAFullTurn) {
    struct Case {
        const char* name;
        std::vector<float> values;
        std::vector<double> ends;
    };
    // Each case lists the cumulative end angle of each slice. For 1, 1, 2 the total is 4, so the
    // ends are 1/4, 2/4 and 4/4 of 360. For 0.1 and 0.3 the first end is 0.1/0.4 of 360, which is
    // 90. A value of -5 is expected to take no room, exactly like the 0 before it, and a zero
    // total gives no slices at all.
    const Case cases[] = {
        {"1, 1, 2", {1, 1, 2}, {90, 180, 360}},
        {"sum 2.4 does not overlap", {1.2f, 1.2f}, {180, 360}},
        {"a zero slice", {1, 0, 1}, {180, 180, 360}},
        {"a negative value takes no room", {1, -5, 1}, {180, 180, 360}},
        {"nothing to share", {0, 0}, {}},
        {"less than a half", {0.1f, 0.3f}, {90, 360}},
    };
    for (const Case& c : cases) {
        ChartRenderer pie;
        pie.SetValueCount(static_cast<int>(c.values.size()));
        for (float v : c.values) pie.AddValue(Text(), v, kRed);
        std::vector<double> ends = pie.SliceEndAngles();
        ASSERT_EQ(ends.size(), c.ends.size()) << c.name;
        for (std::size_t i = 0; i < ends.size(); ++i) EXPECT_NEAR(ends[i], c.ends[i], 1e-4) << c.name << " " << i;
        // The last end is compared exactly rather than within 1e-4, so float sums such as 1.2 +
        // 1.2 must still close the circle at exactly 360. The check is skipped when there are no
        // slices.
        if (!ends.empty()) {
            EXPECT_EQ(ends.back(), 360.0) << c.name;
        }
    }
}

TEST(ChartPieTest, BoundariesAtThreeAndTwelveAndSlicesFilledToTheirEdges) {
    Picture picture(200, 200);
    ChartRenderer pie = Pie({1, 1, 2});
    // With ends at 90, 180 and 360, the red slice covers the upper right quarter, the green slice
    // the upper left quarter, and the blue slice the lower half. The boundaries then lie at 3, 12
    // and 9 o'clock.
    pie.DrawPie(picture.Canvas(), {0, 0, 200, 200}, kBlack, TestFonts());
    // The circle fills the square area: centre (100, 100), radius 100.
    EXPECT_EQ(picture.At(150, 100), kBlack) << "first boundary at 3 o'clock";
    EXPECT_EQ(picture.At(100, 50), kBlack) << "second boundary at 12 o'clock";
    EXPECT_EQ(picture.At(50, 100), kBlack) << "third boundary at 9 o'clock";
    EXPECT_EQ(picture.At(150, 60), kRed) << "first slice upper right";
    // The rows at y 98 and y 102 sit two pixels either side of the 3 o'clock boundary, so the fill
    // must reach that line from both sides.
    EXPECT_EQ(picture.At(150, 98), kRed) << "just above the 3 o'clock line";
    EXPECT_EQ(picture.At(60, 60), kGreen) << "second slice upper left";
    EXPECT_EQ(picture.At(100, 150), kBlue) << "third slice the lower half";
    EXPECT_EQ(picture.At(150, 102), kBlue) << "just below the 3 o'clock line";
    // No white pixel is left inside the circle.
    int white = 0;
    for (int y = 0; y < 200; ++y) {
        for (int x = 0; x < 200; ++x) {
            // Pixel centres are taken at x + 0.5. A radius of 97 instead of 100 leaves a
            // three-pixel ring inside the outline out of the count.
            double dx = x + 0.5 - 100;
            double dy = y + 0.5 - 100;
            if (dx * dx + dy * dy < 97 * 97 && picture.At(x, y) == kWhite) ++white;
        }
    }
    EXPECT_EQ(white, 0);
}

// A repaint of part of the chart (here the lower right quarter, as after a
// dialog closed over it) cannot read the corner pixel outside its clip; the
// slices inside the clip are filled all the same.
TEST(ChartPieTest, APartialRepaintFillsTheSlicesInsideItsClip) {
    Picture picture(200, 200);
    ChartRenderer pie = Pie({1, 1, 2});
    // The clip is narrowed before DrawPie runs, so the renderer paints through a canvas that
    // admits only x and y from 100 to 200.
    picture.Canvas().IntersectClipRect({100, 100, 200, 200});
    pie.DrawPie(picture.Canvas(), {0, 0, 200, 200}, kBlack, TestFonts());
    // Both of these points lie in the lower half, which is the third slice, and inside the clip.
    EXPECT_EQ(picture.At(150, 150), kBlue) << "the third slice inside the clip";
    EXPECT_EQ(picture.At(120, 180), kBlue);
    EXPECT_EQ(picture.At(60, 60), kWhite) << "outside the clip nothing is drawn";
}

TEST(ChartPieTest, AThinSliceIsStillFilled) {
    Picture picture(200, 200);
    // With a total of 100, the red slice ends at 3.6 degrees. At radius 100 its arc is only about
    // 6 pixels long, and the test asks only that at least one red pixel remains.
    ChartRenderer pie = Pie({1, 99});
    pie.DrawPie(picture.Canvas(), {0, 0, 200, 200}, kBlack, TestFonts());
    EXPECT_FALSE(picture.Find(kRed).empty()) << "a slice of 3.6 degrees";
}

TEST(ChartPieTest, AZeroTotalDrawsAnEmptyCircle) {
    Picture picture(200, 200);
    // A zero total gives SliceEndAngles no slices, as in the "nothing to share" case. Only the
    // outline is drawn: the centre and the 3 o'clock point stay white, and column 0 at row 100 is
    // black.
    ChartRenderer pie = Pie({0, 0});
    pie.DrawPie(picture.Canvas(), {0, 0, 200, 200}, kBlack, TestFonts());
    EXPECT_TRUE(picture.Find(kRed).empty());
    EXPECT_TRUE(picture.Find(kGreen).empty());
    EXPECT_EQ(picture.At(100, 100), kWhite);
    EXPECT_EQ(picture.At(150, 100), kWhite) << "no boundary";
    EXPECT_EQ(picture.At(0, 100), kBlack) << "the circle";
}

TEST(ChartAxisTest, AutomaticStepGivesAboutOneIntervalPerThreeLabelHeights) {
    struct Case {
        const char* name;
        float range;
        int plotHeight;
        int digitHeight;
        float step;
    };
    // With 13-pixel digits, three label heights are 39 pixels. A 200-pixel plot therefore holds
    // about 5 intervals, which gives a step near 2 for a range of 10, near 20 for 100 and near 0.2
    // for 1. A 20-pixel plot holds less than one interval, so the whole range of 10 becomes the
    // step. A zero range yields 1, and a zero digit height yields 0.2 for a range of 10.
    const Case cases[] = {
        {"0 to 10 on 200 pixels, digits 13 high", 10, 200, 13, 2},
        {"0 to 100 on 200 pixels", 100, 200, 13, 20},
        {"a short plot takes one interval", 10, 20, 13, 10},
        {"fractions", 1, 200, 13, 0.2f},
        {"no range", 0, 200, 13, 1},
        {"no digit height", 10, 200, 0, 0.2f},
    };
    for (const Case& c : cases) {
        EXPECT_NEAR(ChartRenderer::AutomaticStep(c.range, c.plotHeight, c.digitHeight), c.step, 1e-5) << c.name;
    }
}

// The helper builds one series whose cells all share the series colour. The category count equals
// the number of cells and is set before the cells are added, and each pair gives a label and a
// value.
ChartRenderer Bars(const std::vector<std::pair<const char16_t*, float>>& cells, ui::ColorRef colour = kRed) {
    ChartRenderer bars;
    bars.SetSeriesCount(1);
    bars.SetCategoryCount(static_cast<int>(cells.size()));
    bars.AddSeries(Text(), colour);
    for (const auto& [label, value] : cells) bars.AddCell(Text(label), value, colour);
    return bars;
}

// The rows in which the grid line reaches the column (tick lines run to the
// plot's right edge with the grid on).
std::vector<int> GridRows(const Picture& picture, int x) {
    // The scan reads one column from top to bottom and returns every black row. Callers use x 225,
    // ten pixels inside the right edge of the 5..235 drawing area, and their counts assume each
    // grid line is one pixel high.
    std::vector<int> rows;
    for (int y = 0; y < picture.Height(); ++y) {
        if (picture.At(x, y) == kBlack) rows.push_back(y);
    }
    return rows;
}

TEST(ChartAxisTest, TicksFromZeroToTenByTwoAreEvenlySpaced) {
    Picture picture(240, 240);
    ChartRenderer bars = Bars({{u"", 4}, {u"", 10}}, kBlue);
    // The axis settings are a minimum, a maximum, a step and the grid switch. Both bounds are left
    // empty so the range comes from the data, so 0 to 10 by 2 gives six lines.
    bars.DrawBars(picture.Canvas(), {5, 5, 235, 235}, kBlack, TestFonts(), {Text(), Text(), 2, true});
    std::vector<int> rows = GridRows(picture, 225);
    ASSERT_EQ(rows.size(), 6u) << "0, 2, 4, 6, 8, 10";
    // Each gap between lines is compared with the first gap within one pixel, which allows for
    // rounding of the tick positions.
    for (std::size_t i = 1; i < rows.size(); ++i) EXPECT_NEAR(rows[i] - rows[i - 1], rows[1] - rows[0], 1);
    // The highest value, 10, must land on row 5, the top of the drawing area.
    EXPECT_EQ(rows.front(), 5) << "10 at the top of the plot";
}

TEST(ChartAxisTest, StepsThatCannotCountTheRangeStillEnd) {
    struct Case {
        const char* name;
        const char16_t* minimum;
        const char16_t* maximum;
        float step;
    };
    // Each case pairs bounds and a step that cannot walk from the minimum to the maximum: a
    // negative step, a zero step, a step of 1e-9, equal bounds of 3, or a minimum of 10 above a
    // maximum of 0. All the data are zero, and the test asks only that DrawBars returns and still
    // draws at least one grid line.
    const Case cases[] = {
        {"negative step", u"", u"", -1},
        {"a step too small to count", u"", u"", 1e-9f},
        {"all values zero", u"", u"", 0},
        {"equal bounds", u"3", u"3", 0},
        {"reversed bounds", u"10", u"0", 1},
    };
    for (const Case& c : cases) {
        Picture picture(240, 240);
        ChartRenderer bars = Bars({{u"", 0}, {u"", 0}}, kBlue);
        bars.DrawBars(picture.Canvas(), {5, 5, 235, 235}, kBlack, TestFonts(),
                      {Text(c.minimum), Text(c.maximum), c.step, true});
        EXPECT_FALSE(GridRows(picture, 225).empty()) << c.name;
    }
}

TEST(ChartBarsTest, ANegativeBarHangsBelowTheBaseline) {
    Picture picture(240, 240);
    ChartRenderer bars = Bars({{u"", 5}, {u"", -5}});
    bars.DrawBars(picture.Canvas(), {5, 5, 235, 235}, kBlack, TestFonts(), {Text(), Text(), 5, true});
    std::vector<int> ticks = GridRows(picture, 225);
    // Values 5 and -5 with step 5 give ticks at -5, 0 and 5. GridRows returns rows from top to
    // bottom, so the middle row is the 0 line.
    ASSERT_EQ(ticks.size(), 3u) << "-5, 0, 5";
    int baseline = ticks[1];
    std::vector<ui::Point> red = picture.Find(kRed);
    ASSERT_FALSE(red.empty());
    // The leftmost and rightmost red columns are averaged to split the two bars. Red pixels left
    // of the split belong to the positive bar and must lie above the baseline. Red pixels at or
    // right of it belong to the negative bar and must lie on or below it.
    int middle = (std::min_element(red.begin(), red.end(), [](auto a, auto b) { return a.x < b.x; })->x +
                  std::max_element(red.begin(), red.end(), [](auto a, auto b) { return a.x < b.x; })->x) /
                 2;
    for (ui::Point p : red) {
        if (p.x < middle) {
            EXPECT_LT(p.y, baseline) << "the positive bar";
        } else {
            EXPECT_GE(p.y, baseline) << "the negative bar";
        }
    }
}

TEST(ChartBarsTest, WithPositiveValuesTheBaselineIsThePlotBottom) {
    Picture picture(240, 240);
    ChartRenderer bars = Bars({{u"", 5}, {u"", 10}});
    bars.DrawBars(picture.Canvas(), {5, 5, 235, 235}, kBlack, TestFonts(), {Text(), Text(), 5, true});
    // Values 5 and 10 with step 5 give ticks at 0, 5 and 10. With no negative value the axis
    // starts at 0, so the last row found is the baseline.
    std::vector<int> ticks = GridRows(picture, 225);
    ASSERT_EQ(ticks.size(), 3u);
    int lowestRed = 0;
    for (ui::Point p : picture.Find(kRed)) lowestRed = std::max(lowestRed, p.y);
    // The lowest red row is one above the 0 line, so the bar fill stops just short of the black
    // baseline instead of covering it.
    EXPECT_EQ(lowestRed, ticks.back() - 1) << "bars stand on the 0 line";
}

// The columns that hold a colour, first and last.
std::pair<int, int> ColumnsOf(const Picture& picture, ui::ColorRef colour) {
    // When the colour is absent, the result is {width, -1}, with first greater than last.
    std::vector<ui::Point> found = picture.Find(colour);
    int first = picture.Width();
    int last = -1;
    for (ui::Point p : found) {
        first = std::min(first, p.x);
        last = std::max(last, p.x);
    }
    return {first, last};
}

TEST(ChartLineTest, PointsSpreadFromEdgeToEdgeAndALonePointSitsInTheMiddle) {
    Picture three(240, 240);
    Bars({{u"", 1}, {u"", 2}, {u"", 3}}).DrawLine(three.Canvas(), {5, 5, 235, 235}, kBlack, TestFonts(),
                                                  {Text(), Text(u"3"), 1, false});
    auto [first, last] = ColumnsOf(three, kRed);
    ASSERT_LT(first, last);
    Picture one(240, 240);
    Bars({{u"", 2}}).DrawLine(one.Canvas(), {5, 5, 235, 235}, kBlack, TestFonts(), {Text(), Text(u"3"), 1, false});
    auto [loneFirst, loneLast] = ColumnsOf(one, kRed);
    // A lone point draws only its mark, six columns wide. The mark's midpoint must lie within one
    // pixel of the midpoint of the three-point spread, which is the middle of the plot.
    EXPECT_EQ(loneLast - loneFirst, 5) << "one point mark";
    EXPECT_NEAR((loneFirst + loneLast) / 2.0, (first + last) / 2.0, 1) << "in the middle of the plot";
}

// Rows of series A and B as a fill hands them over (kinds 4 and 5).
std::vector<ChartRow> SeriesRows(std::initializer_list<std::array<const char16_t*, 3>> rows) {
    std::vector<ChartRow> out;
    for (const auto& r : rows) {
        ChartRow row;
        row.series = Text(r[0]);
        row.label = Text(r[1]);
        row.value = Text(r[2]);
        // Series "A" is red, and every other series name is blue.
        row.colour = row.series == u"A" ? kRed : kBlue;
        out.push_back(row);
    }
    return out;
}

TEST(ChartSeriesTest, AShortSeriesIsFilledUpWhenTheNextOneStarts) {
    ChartRenderer renderer;
    // Series A has one row and series B has two, so there are two categories and 2 × 2 cells in
    // series order: A's x, an empty filler for A, B's x, then B's y at index 3 with value 3.
    GiveRowsToRenderer(renderer, 5, SeriesRows({{u"A", u"x", u"1"}, {u"B", u"x", u"2"}, {u"B", u"y", u"3"}}), Text(),
                       Text());
    EXPECT_EQ(renderer.SeriesCount(), 2);
    EXPECT_EQ(renderer.CategoryCount(), 2);
    ASSERT_EQ(renderer.CellCount(), 4);
    EXPECT_EQ(renderer.CellLabel(0), u"x");
    EXPECT_EQ(renderer.CellLabel(1), u"") << "A's block filled up";
    EXPECT_EQ(renderer.CellLabel(3), u"y");
    EXPECT_EQ(renderer.CellValue(3), 3.0f);
}

TEST(ChartSeriesTest, AGroupedBarMissingItsCategoryLeavesItsPlaceEmpty) {
    ChartRenderer labelled;
    labelled.SetLegend(false);
    // A has categories x and y, while B has only y. B's single bar must fall in the y group, so
    // its first column lies right of the middle of the red span.
    GiveRowsToRenderer(labelled, 4, SeriesRows({{u"A", u"x", u"5"}, {u"A", u"y", u"5"}, {u"B", u"y", u"5"}}),
                       Text(), Text());
    Picture picture(240, 240);
    labelled.DrawGroupedBars(picture.Canvas(), {5, 5, 235, 235}, kBlack, TestFonts(), {Text(), Text(), 5, false});
    auto [redFirst, redLast] = ColumnsOf(picture, kRed);
    auto [blueFirst, blueLast] = ColumnsOf(picture, kBlue);
    ASSERT_GE(blueFirst, 0);
    EXPECT_LT(redFirst, blueFirst) << "category x has A only";
    EXPECT_GT(blueFirst, (redFirst + redLast) / 2) << "B's only bar stands in category y";
    // Without any category label nothing is drawn but the axis.
    ChartRenderer unlabelled;
    unlabelled.SetLegend(false);
    // Both rows have empty labels, so neither bar gets a category and no red is painted.
    GiveRowsToRenderer(unlabelled, 4, SeriesRows({{u"A", u"", u"5"}, {u"B", u"", u"5"}}), Text(), Text());
    Picture empty(240, 240);
    unlabelled.DrawGroupedBars(empty.Canvas(), {5, 5, 235, 235}, kBlack, TestFonts(), {Text(), Text(), 5, false});
    EXPECT_TRUE(empty.Find(kRed).empty());
}

TEST(ChartStatementTest, TableSelectByKind) {
    struct Case {
        const char* name;
        int kind;
        const char16_t* values;
        const char16_t* series;
        bool quote;
        bool noLock;
        const char16_t* expected;
    };
    // Quoting wraps column and table names in double quotes but leaves the "P." prefix outside.
    // The no-lock flag appends " (nolock)". Kind 3 with no value column repeats CAT. Kind 4 puts
    // the series column first. In kinds 1 to 5 the trailing '' is the colour column, passed
    // through unquoted.
    const Case cases[] = {
        {"pie, quoted", 1, u"AMOUNT", u"''", true, false,
         u"Select \"CAT\", \"AMOUNT\", '' From P.\"SALES\""},
        {"bars, plain, no lock", 2, u"AMOUNT", u"''", false, true,
         u"Select CAT, AMOUNT, '' From P.SALES (nolock)"},
        {"no value column: the label stands in", 3, u"", u"''", true, false,
         u"Select \"CAT\", \"CAT\", '' From P.\"SALES\""},
        {"series column first", 4, u"AMOUNT", u"REGION", true, false,
         u"Select \"REGION\", \"CAT\", \"AMOUNT\", '' From P.\"SALES\""},
        {"value columns, the empty one a literal", 6, u"Q1\x0002\x0002Q3", u"", true, false,
         u"Select \"CAT\", \"Q1\", '', \"Q3\" From P.\"SALES\""},
        {"value columns, plain", 7, u"Q1\x0002Q2", u"", false, false, u"Select CAT, Q1, Q2 From P.SALES"},
    };
    for (const Case& c : cases) {
        ChartSource source;
        source.chartKind = c.kind;
        source.table = Text(u"SALES");
        source.labelColumn = Text(u"CAT");
        source.valueColumns = Text(c.values);
        source.seriesColumn = Text(c.series);
        // For kinds 6 and 7 the colour column is empty, so nothing follows the value columns.
        // Those columns are split at the \x0002 character, and an empty piece becomes the literal
        // ''.
        source.colourColumn = Text(c.kind >= 6 ? u"" : u"''");
        EXPECT_EQ(ChartTableSelect(source, Text(u"P."), c.quote, c.noLock), c.expected) << c.name;
    }
}

TEST(ChartStatementTest, ClauseFiltersFollowWithoutWhereInAnyLetterCase) {
    struct Case {
        const char16_t* filter;
        const char16_t* order;
        const char16_t* expected;
    };
    // A filter that starts with "order by" or "group by", in any letter case and after any leading
    // spaces, is appended trimmed after one space, with its inner spacing kept. Any other filter,
    // including "orderly = 1", gets " Where ". A non-empty order gets " Order By " followed by the
    // trimmed column.
    const Case cases[] = {
        {u"  order by CAT", u"", u"S order by CAT"},
        {u"Group  By CAT", u"", u"S Group  By CAT"},
        {u"AMOUNT > 0", u"  CAT", u"S Where AMOUNT > 0 Order By CAT"},
        {u"", u"", u"S"},
        {u"orderly = 1", u"", u"S Where orderly = 1"},
    };
    for (const Case& c : cases) {
        Text sql(u"S");
        AppendChartFilterAndOrder(sql, Text(c.filter), Text(c.order));
        EXPECT_EQ(sql, c.expected) << Text(c.filter).ToUtf8();
    }
}

class ChartControlTest : public test::ControlsTest {
protected:
    // Every test here starts from page 1 and a table SALES holding Fruit with 10 and Bread with 5,
    // both with an empty colour.
    ChartControlTest() {
        Page(1, "P", 240, 320);
        app.DataConnection = std::make_unique<DatabaseConnection>();
        app.DataConnection->Open(Text(u"\\data.wdb"), Text(), 1000, false);
        Data("Create Table SALES (CAT Text, AMOUNT Real, COLOUR Text)");
        Data("Insert Into SALES Values ('Fruit', 10, '')");
        Data("Insert Into SALES Values ('Bread', 5, '')");
    }
    // The statement must succeed, and a failure prints the query's last error. The ASSERT inside
    // this void helper returns only from the helper, not from the test.
    void Data(const std::string& sql) {
        Query query(app.DataConnection.get());
        ASSERT_TRUE(query.Execute(Text::FromUtf8(sql))) << query.lastError.ToUtf8();
    }
    // dynamic_cast to a reference throws std::bad_cast if the control with this id is not a
    // CMyChart.
    CMyChart& Chart(int id) { return dynamic_cast<CMyChart&>(Control(id)); }
};

TEST_F(ChartControlTest, FillsFromATableAndDrawsBlueBars) {
    Control(1, 1, kControlChart, 0, 0, 240, 200,
            {{"PGDSTP", 2}, {"PGDTOS", 2}, {"PGDCTB", "SALES"}, {"PGDCCL", "CAT"}, {"PGDSFD", "AMOUNT"},
             {"PGDFVR", "2.4"}, {"PGDFLT", "  order by AMOUNT"}, {"PGDTXT", "Sales"}});
    StepDriver steps;
    steps.Then([&] {
        // An empty text from BuildQuery means the fill succeeded.
        EXPECT_EQ(Chart(1).BuildQuery(), u"");
        // The expanded filter is a clause of its own: it follows without Where.
        EXPECT_EQ(Chart(1).LastStatement(), u"Select \"CAT\", \"AMOUNT\", '' From \"SALES\" order  by  AMOUNT ");
        EXPECT_EQ(Chart(1).RowCount(), 2);
        ASSERT_NE(Chart(1).Renderer(), nullptr);
        EXPECT_EQ(Chart(1).Renderer()->Title(), u"Sales");
        // The filter orders the rows by AMOUNT, so Bread with 5 comes before Fruit with 10 and
        // becomes cell 0.
        EXPECT_EQ(Chart(1).Renderer()->CellLabel(0), u"Bread");
        // UpdateWindow forces the paint now, so the next step reads finished pixels with PixelOf.
        Chart(1).GetWindow()->UpdateWindow();
    });
    steps.Then([&] {
        bool blue = false;
        for (int y = 0; y < 200 && !blue; ++y) {
            for (int x = 0; x < 240 && !blue; ++x) blue = PixelOf(1, x, y) == kBlue;
        }
        EXPECT_TRUE(blue) << "bars without a colour are blue";
    });
    RunPage(steps);
}

TEST_F(ChartControlTest, AFailedStatementSaysSo) {
    // Chart 1 selects from a table that does not exist. Chart 2, below it, has no statement and a
    // different source setting.
    Control(1, 1, kControlChart, 0, 0, 240, 200,
            {{"PGDSTP", 1}, {"PGDTOS", 3}, {"PGDSQA", "\"Select NOPE From NOWHERE\""}});
    Control(1, 2, kControlChart, 0, 200, 240, 100, {{"PGDSTP", 1}, {"PGDTOS", 1}});
    StepDriver steps;
    steps.Then([&] {
        Text error = Chart(1).BuildQuery();
        // The heading "Error filling a chart!" plus \r\n is exactly 24 characters. The text after
        // it is printed only when the check fails.
        EXPECT_EQ(error.Left(24), u"Error filling a chart!\r\n") << error.ToUtf8();
        EXPECT_EQ(Chart(1).RowCount(), 0);
        EXPECT_EQ(Chart(2).BuildQuery(), u"") << "another source kind fills nothing";
    });
    RunPage(steps);
}

TEST_F(ChartControlTest, PieRowsTakePaletteColoursAndALegendOnlyWithLabels) {
    Control(1, 1, kControlChart, 0, 0, 240, 200,
            {{"PGDSTP", 1}, {"PGDTOS", 3}, {"PGDSQA", "\"Select CAT, AMOUNT, COLOUR From SALES\""}});
    StepDriver steps;
    steps.Then([&] {
        EXPECT_EQ(Chart(1).BuildQuery(), u"");
        const ChartRenderer* pie = Chart(1).Renderer();
        ASSERT_NE(pie, nullptr);
        EXPECT_EQ(pie->ValueCount(), 2);
        std::vector<double> ends = pie->SliceEndAngles();
        ASSERT_EQ(ends.size(), 2u);
        // The total is 15, so Fruit's slice ends at 10/15 of 360, which is 240 degrees.
        EXPECT_NEAR(ends[0], 240, 1e-4);
    });
    RunPage(steps);
}

TEST_F(ChartControlTest, EveryKindRendersToAPicture) {
    const std::string oneSeries = "\"Select CAT, AMOUNT, COLOUR From SALES\"";
    const std::string seriesColumn = "\"Select CAT, CAT, AMOUNT, COLOUR From SALES\"";
    const std::string valueColumns = "\"Select CAT, AMOUNT, AMOUNT * 2 From SALES\"";
    // The two series names are quoted and joined by the \x02 character. Kinds 6 and 7 get them,
    // because their statement yields two value columns.
    const std::string seriesNames = std::string("\"S1\"") + "\x02" + "\"S2\"";
    for (int kind = 1; kind <= 7; ++kind) {
        // Kinds 1 to 3 read label, value and colour. Kinds 4 and 5 read CAT twice, as series and
        // as label. Kinds 6 and 7 read AMOUNT and AMOUNT * 2 as two value columns.
        const std::string& sql = kind <= 3 ? oneSeries : kind <= 5 ? seriesColumn : valueColumns;
        Control(1, kind, kControlChart, 0, 0, 240, 200,
                {{"PGDSTP", kind}, {"PGDTOS", 3}, {"PGDSQA", sql}, {"PGDIM2", kind >= 6 ? seriesNames : ""},
                 {"PGDPLN", kind}});
    }
    StepDriver steps;
    steps.Then([&] {
        for (int kind = 1; kind <= 7; ++kind) {
            EXPECT_EQ(Chart(kind).BuildQuery(), u"") << kind;
            ui::Bitmap bitmap(240, 200);
            ui::Canvas canvas(bitmap);
            // Each chart paints into its own bitmap, which is saved as a PNG under the test temp
            // folder for inspection.
            Chart(kind).Paint(canvas);
            std::string path = ::testing::TempDir() + "chart-kind-" + std::to_string(kind) + ".png";
            EXPECT_TRUE(bitmap.SavePng(path)) << kind;
            int coloured = 0;
            for (int y = 0; y < 200; ++y) {
                for (int x = 0; x < 240; ++x) {
                    ui::ColorRef c = bitmap.GetPixel(x, y);
                    // A pixel counts as coloured when its three channels differ, so white, black
                    // and every grey used for text and axes are excluded.
                    if (ui::RedOf(c) != ui::GreenOf(c) || ui::GreenOf(c) != ui::BlueOf(c)) ++coloured;
                }
            }
            EXPECT_GT(coloured, 20) << "kind " << kind << " draws its data in colour";
        }
        EXPECT_EQ(Chart(6).Renderer()->SeriesCount(), 2);
        // Two table rows times two named series give four rows.
        EXPECT_EQ(Chart(6).RowCount(), 4) << "rows times series";
        // CAT serves as the series here, and Fruit and Bread make two series.
        EXPECT_EQ(Chart(4).Renderer()->SeriesCount(), 2) << "one series per category here";
    });
    RunPage(steps);
}

TEST_F(ChartControlTest, TapsAndHoldsRunTheirLists) {
    struct Case {
        const char* name;
        std::string events;
        bool hold;
        std::vector<std::string> expected;
    };
    // The events list runs X1 as "click" and X18 as "hold". A hold on a control whose list lacks
    // X18 is expected to run the click list, and an empty list runs nothing.
    const Case cases[] = {
        {"tap", Events({"X1", "X18"}), false, {"click"}},
        {"hold", Events({"X1", "X18"}), true, {"hold"}},
        {"hold without X18", Events({"X1"}), true, {"click"}},
        {"empty list", "", false, {}},
    };
    int id = 0;
    for (const Case& c : cases) {
        ++id;
        // The charts stack 60 pixels apart and are 50 pixels tall, so each case has its own
        // control to tap.
        Control(1, id, kControlChart, 0, (id - 1) * 60, 200, 50, {{"PGDEVN", c.events}, {"PGDSTP", 2}});
        Trace(1, id, "X1", 1, "click");
        Trace(1, id, "X18", 1, "hold");
    }
    StepDriver steps;
    id = 0;
    for (const Case& c : cases) {
        ++id;
        // id is captured by value because the loop keeps changing it. c refers to an element of
        // cases, which lives until RunPage returns.
        steps.Then([&, id] {
            trace.clear();
            if (c.hold) {
                ui::InjectHold(CentreOf(id), 1000);
            } else {
                ui::InjectTap(CentreOf(id));
            }
        });
        // The 1500 ms wait outlasts the 1000 ms hold, so the trace is complete before it is
        // compared.
        steps.Wait(1500).Then([&] { EXPECT_EQ(trace, c.expected) << c.name; });
    }
    RunPage(steps);
}

}  // namespace
}  // namespace wc
