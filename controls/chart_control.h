// The chart of a page (control type 12): a static window that draws one of
// seven kinds (1 pie, 2 bars, 3 line, 4 grouped bars and 5 lines of series
// from a series column, 6 grouped bars and 7 lines of series from a list of
// value columns) from the rows of a query it builds from its page row (a
// table of the project, PGDTOS 2) or from the project's SQL text (PGDTOS 3).
// The form's refresh fills it; between refreshes it repaints from the rows it
// holds. A tap runs X1, a tap-and-hold X18.
#pragma once

#include <memory>
#include <vector>

#include "controls/chart_renderer.h"
#include "forms/control_families.h"
#include "forms/window_control.h"

namespace wc {

// The query columns of a chart's page row.
struct ChartSource {
    int chartKind = 0;     // PGDSTP
    int sourceKind = 0;    // PGDTOS: 2 a table, 3 an SQL text
    Text sqlText;          // PGDSQA, an expression
    Text profileId;        // PGDIDP
    Text databasePrefix;   // from PGDDBP
    Text table;            // PGDCTB
    Text valueColumns;     // PGDSFD; a U+0002 list for kinds 6 and 7
    Text labelColumn;      // PGDCCL
    Text colourColumn;     // PGDTPC; a U+0002 list for kinds 6 and 7
    Text seriesColumn;     // PGDIM2; a U+0002 list for kinds 6 and 7
    Text formatVersion;    // PGDFVR
    Text filter;           // PGDFLT
    Text order;            // PGDORB
};

// One row as the query gave it, before the renderer takes it.
struct ChartRow {
    Text series;
    Text label;
    Text value;
    ui::ColorRef colour = 0;
};

// The select of a table source, up to and including its FROM part: column
// names between double quotes when the database quotes identifiers (an empty
// value column of kinds 6 and 7 stays the empty literal ''), " (nolock)" when
// it asks for it.
Text ChartTableSelect(const ChartSource& source, const Text& tablePrefix, bool quote, bool noLock);

// Appends a filter and an order expanded in the way of format "2.4": a filter
// that starts with ORDER BY or GROUP BY (any letter case, once or twice
// spaced) follows after a blank, any other after " Where ".
void AppendChartFilterAndOrder(Text& sql, Text filter, Text order);

// Hands the rows of a fill to a renderer in the shape of the chart kind.
void GiveRowsToRenderer(ChartRenderer& renderer, int chartKind, const std::vector<ChartRow>& rows,
                        const Text& xCaption, const Text& yCaption);

class CMyChart : public WindowControl, public ListLikeControl {
public:
    CMyChart();

    static void BuildFromRow(ControlBuild& build);
    void ApplyPageRow(const PageControlRow& row) override;

    void ApplyFont() override;
    void Relayout() override;
    void SetValue(const Text& newValue) override;
    Text GetValue() override { return GetText(); }
    void SetText(const Text& newText) override;
    bool Create(ui::Window* parent, int windowId) override;
    void Destroy() override;

    // ListLikeControl: the chart's fill is its query.
    void FillAtBuild() override { BuildQuery(); }
    bool RefillList(int fillMode, Text& error) override;
    int GetSelection() override { return -1; }

    // Makes the chart font in a point size.
    void SetChartFontSize(int size);
    // Fills the chart; "" on success, else the failure's text.
    Text BuildQuery();
    // Draws the chart on a canvas of the client area's size (the window's
    // paint, or a memory bitmap when an action saves the chart).
    void Paint(ui::Canvas& canvas);

    const ChartRenderer* Renderer() const { return renderer_.get(); }
    int RowCount() const { return static_cast<int>(rows_.size()); }
    // The statement of the last fill (empty before it).
    const Text& LastStatement() const { return lastStatement_; }

    Text xCaption;          // PGDMSK
    Text yCaption;          // PGDDFV
    Text minimumText;       // PGDMNV
    Text maximumText;       // PGDMXV
    double axisStep = 0;    // PGDRHT
    Text fixedColour;       // PGDFCR
    int gridMode = 0;       // PGDSGL: 2 grid lines
    int chartFontSize = 0;  // PGDSFS
    ChartSource source;

protected:
    bool OnEraseBackground(ui::Canvas& canvas) override;
    void OnPaint(ui::Canvas& canvas) override { Paint(canvas); }
    void OnLButtonDown(ui::WParam keys, ui::Point p) override;
    void OnLButtonUp(ui::WParam keys, ui::Point p) override;

private:
    void ResetRenderer();
    // The statement of the fill on an opened source; fills the series names
    // and colour texts of kinds 6 and 7.
    Text Statement(bool quote, bool noLock, const Text& tablePrefix, std::vector<Text>& seriesNames,
                   std::vector<Text>& seriesColours);
    void ReadSeriesLists(std::vector<Text>& seriesNames, std::vector<Text>& seriesColours);
    ui::ColorRef SeriesColour(const Text& key, const Text& colourText);
    ui::ColorRef RowColour(int paletteIndex, const Text& colourText, ui::ColorRef seriesColour);

    std::unique_ptr<ChartRenderer> renderer_;
    std::vector<ChartRow> rows_;
    std::vector<std::pair<Text, ui::ColorRef>> seriesColours_;
    bool pieLegend_ = true;
    bool suppressClick_ = false;
    ui::FontRef chartFont_;
    Text lastStatement_;
};

}  // namespace wc
