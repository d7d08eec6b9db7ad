// The chart control: its page row, the fill from a table or an SQL text,
// the paint and the two events.
#include "controls/chart_control.h"

#include <algorithm>
#include <array>
#include <string_view>

#include "controls/control_input.h"
#include "controls/list_source.h"
#include "data/data_source.h"
#include "data/sql_text.h"
#include "forms/control_font.h"
#include "forms/form_dialog.h"
#include "forms/page_builder.h"
#include "forms/page_row.h"
#include "foundation/colour_texts.h"
#include "foundation/graphics.h"
#include "foundation/numbers.h"
#include "foundation/text_fields.h"
#include "foundation/tokenizers.h"
#include "interpreter/expression.h"
#include "interpreter/sql_expansion.h"
#include "shell/application_state.h"

namespace wc {

namespace {

// Separates the entries of the list columns (value, colour and series lists of kinds 6 and 7)
// inside one page-row text.
constexpr char16_t kItemSeparator = u'\x0002';
// Goes in front of the data source's own error text when the statement fails to execute, so the
// caller sees both.
constexpr char16_t kChartFillFailed[] = u"Error filling a chart!\r\n";
constexpr ui::ColorRef kBlue = 0xFF0000;

// Filters that begin with one of these are a clause of their own.
constexpr std::array<std::u16string_view, 4> kClauseStarts = {u"ORDER BY", u"GROUP BY", u"ORDER  BY", u"GROUP  BY"};

// Kinds 6 and 7 take one value column per series from a list, and BuildQuery reads them one pass
// per series.
bool SeveralValueColumns(int kind) { return kind == 6 || kind == 7; }
// Kinds 4 and 5 read the series name from the first column of each result row.
bool SeriesColumnKind(int kind) { return kind == 4 || kind == 5; }

std::vector<Text> SplitItems(const Text& list) {
    std::vector<Text> items;
    StringTokenizer tokens(list, kItemSeparator);
    while (tokens.HasMoreTokens()) items.push_back(tokens.NextToken());
    return items;
}

// Only the profile's quoting flag decides whether a name goes through QuotedIdentifier; with it
// off, names go into the SQL as they stand.
Text Wrap(const Text& name, bool quote) { return quote ? QuotedIdentifier(name) : name; }

// Compares only the first start.size() characters, so a filter such as "order by Month" matches
// "ORDER BY".
bool StartsWithIgnoringCase(const Text& text, std::u16string_view start) {
    return text.Left(static_cast<int>(start.size())).EqualsNoCase(start);
}

}  // namespace

// The column order is what BuildQuery reads by index: kinds 6 and 7 give the label, then each
// value column; kinds 4 and 5 give series, label, value and colour; the rest give label, value and
// colour. For example, kind 2 on table Sales, with label Month, value Total, no colour column, no
// quoting, no nolock and an empty prefix, gives "Select Month, Total, '' From Sales", because
// ApplyPageRow turned the empty colour into ''.
Text ChartTableSelect(const ChartSource& source, const Text& tablePrefix, bool quote, bool noLock) {
    Text sql(u"Select ");
    if (SeveralValueColumns(source.chartKind)) {
        sql += Wrap(source.labelColumn, quote);
        for (const Text& item : SplitItems(source.valueColumns)) {
            sql += u", ";
            // An empty list entry keeps its column position as the literal '', so value column s+1
            // still lines up with series s.
            sql += item.IsEmpty() ? Text(u"''") : Wrap(item, quote);
        }
    } else {
        if (SeriesColumnKind(source.chartKind)) sql += Wrap(source.seriesColumn, quote) + u", ";
        // With no value column, the label column is selected twice, which keeps the value at index
        // 1.
        const Text& value = source.valueColumns.IsEmpty() ? source.labelColumn : source.valueColumns;
        sql += Wrap(source.labelColumn, quote) + u", " + Wrap(value, quote) + u", " + Wrap(source.colourColumn, quote);
        // Turns the quoted form of the '' literals, which ApplyPageRow put in place of empty
        // columns, back into plain literals.
        if (quote) sql.Replace(u"\"''\"", u"''");
    }
    // The prefix goes in front of the wrapped table name and is not quoted itself.
    sql += u" From " + tablePrefix + Wrap(source.table, quote);
    // Quoting and nolock come from the opened source's profile, not from the page row.
    if (noLock) sql += u" (nolock)";
    return sql;
}

// The filter and order are taken by value so they can be trimmed here without touching the
// caller's texts.
void AppendChartFilterAndOrder(Text& sql, Text filter, Text order) {
    if (!filter.IsEmpty()) {
        filter.TrimLeft();
        // kClauseStarts holds both the single-spaced and double-spaced spellings, so "group  by
        // Month" is appended after a blank instead of after " Where ".
        bool clause = std::any_of(kClauseStarts.begin(), kClauseStarts.end(),
                                  [&](std::u16string_view start) { return StartsWithIgnoringCase(filter, start); });
        sql += (clause ? u" " : u" Where ") + filter;
    }
    if (!order.IsEmpty()) {
        order.TrimLeft();
        // An empty order adds nothing; otherwise it follows any filter as an Order By clause.
        sql += u" Order By " + order;
    }
}

// Each kind sets its counts before adding items, because the renderer drops any item beyond the
// counts it was given.
void GiveRowsToRenderer(ChartRenderer& renderer, int chartKind, const std::vector<ChartRow>& rows,
                        const Text& xCaption, const Text& yCaption) {
    int count = static_cast<int>(rows.size());
    // With no rows the renderer keeps its empty state, and Paint draws nothing more, since rows_
    // is empty too.
    if (count == 0) return;
    auto number = [](const Text& value) { return static_cast<float>(TextToDouble(value)); };
    // A pie has no axes, so the captions are never passed on for kind 1.
    if (chartKind == 1) {
        renderer.SetValueCount(count);
        for (const ChartRow& row : rows) renderer.AddValue(row.label, number(row.value), row.colour);
        return;
    }
    renderer.SetAxisCaptions(xCaption, yCaption);
    if (chartKind == 2 || chartKind == 3) {
        // Bars and the single line are one unnamed series whose categories are the rows; that
        // series takes the first row's colour.
        renderer.SetSeriesCount(1);
        renderer.SetCategoryCount(count);
        renderer.AddSeries(Text(), rows.front().colour);
        for (const ChartRow& row : rows) renderer.AddCell(row.label, number(row.value), row.colour);
        return;
    }
    // keys holds the series names in first-seen order and sizes the number of rows of each, so the
    // category count is the size of the largest series. For example, series A, B, A, A gives keys
    // A and B with sizes 3 and 1, so two series of three categories.
    std::vector<Text> keys;
    std::vector<int> sizes;
    for (const ChartRow& row : rows) {
        auto found = std::find(keys.begin(), keys.end(), row.series);
        if (found == keys.end()) {
            keys.push_back(row.series);
            sizes.push_back(1);
        } else {
            ++sizes[static_cast<std::size_t>(found - keys.begin())];
        }
    }
    renderer.SetSeriesCount(static_cast<int>(keys.size()));
    renderer.SetCategoryCount(*std::max_element(sizes.begin(), sizes.end()));
    // Rows are regrouped by series so that each series' cells follow its own AddSeries call; the
    // renderer pads a shorter series when the next one is added.
    for (const Text& key : keys) {
        bool first = true;
        for (const ChartRow& row : rows) {
            if (row.series != key) continue;
            // A series takes the colour of its first row.
            if (first) renderer.AddSeries(key, row.colour);
            first = false;
            renderer.AddCell(row.label, number(row.value), row.colour);
        }
    }
}

// X1 is the tap event and X18 the tap-and-hold event.
CMyChart::CMyChart() : WindowControl({u"X1", u"X18"}) { controlType = kControlChart; }

void CMyChart::BuildFromRow(ControlBuild& build) { build.Captioned(true); }

// Only reads the query and display settings; the chart is not filled until FillAtBuild or
// RefillList runs BuildQuery.
void CMyChart::ApplyPageRow(const PageControlRow& row) {
    xCaption = row.Get(PGDMSK);
    yCaption = row.Get(PGDDFV);
    minimumText = row.Get(PGDMNV);
    maximumText = row.Get(PGDMXV);
    axisStep = TextToDouble(row.Get(PGDRHT));
    fixedColour = row.Get(PGDFCR);
    gridMode = TextToInt(row.Get(PGDSGL));
    chartFontSize = TextToInt(row.Get(PGDSFS));
    source.chartKind = TextToInt(row.Get(PGDSTP));
    source.sourceKind = TextToInt(row.Get(PGDTOS));
    source.sqlText = row.Get(PGDSQA);
    source.profileId = row.Get(PGDIDP);
    // The database prefix needs the form; without one it stays empty.
    source.databasePrefix = form ? ListTablePrefix(*form, row) : Text();
    source.table = row.Get(PGDCTB);
    source.valueColumns = row.Get(PGDSFD);
    source.labelColumn = row.Get(PGDCCL);
    source.colourColumn = row.Get(PGDTPC);
    source.seriesColumn = row.Get(PGDIM2);
    source.formatVersion = row.Get(PGDFVR);
    source.filter = row.Get(PGDFLT);
    source.order = row.Get(PGDORB);
    // The statement always has its columns: an empty one is the empty literal.
    if (!SeveralValueColumns(source.chartKind)) {
        // Example: kind 1 with no colour column selects '' in third place, so every row reads an
        // empty colour text and takes a palette colour. For kinds 6 and 7 these texts are lists
        // and are left as they are.
        for (Text* column : {&source.labelColumn, &source.colourColumn, &source.seriesColumn}) {
            if (column->IsEmpty()) *column = Text(u"''");
        }
    }
}

// Only the base font is applied here; SetChartFontSize makes the chart font separately.
void CMyChart::ApplyFont() {
    WindowControl::ApplyFont();
}

void CMyChart::SetChartFontSize(int size) {
    chartFontSize = size;
    // Made from the control's font name and style at the chart's own size; Paint uses it for the
    // axis text when it exists.
    chartFont_ = CreateControlFont(form, fontName, size, fontStyle);
}

// Does nothing before the window exists; after that it remakes both fonts before moving the window
// to its ScreenRect.
void CMyChart::Relayout() {
    if (!IsCreated()) return;
    ApplyFont();
    SetChartFontSize(chartFontSize);
    MoveWindow(ScreenRect(), true);
}

// The value and the title are one text: the chart shows its value as its title.
void CMyChart::SetValue(const Text& newValue) {
    value = newValue;
    SetText(newValue);
}

void CMyChart::SetText(const Text& newText) {
    text = newText;
    // There is no renderer before the first fill; ResetRenderer applies the text when it makes
    // one.
    if (renderer_) renderer_->SetTitle(newText);
}

// A second Create on an existing window only relayouts it and reports success.
bool CMyChart::Create(ui::Window* parent, int windowId) {
    if (IsCreated()) {
        Relayout();
        return true;
    }
    bool made = WindowControl::Create(parent, windowId);
    if (made) BringWindowToTop();
    // The chart font is made even when creating the window failed.
    SetChartFontSize(chartFontSize);
    return made;
}

void CMyChart::Destroy() {
    WindowControl::Destroy();
    // The chart font is released once the window is gone; Create or Relayout makes it again.
    chartFont_.reset();
}

// fillMode changes nothing: every refill reruns the whole query and returns false along with its
// error text.
bool CMyChart::RefillList(int fillMode, Text& error) {
    (void)fillMode;
    error = BuildQuery();
    return error.IsEmpty();
}

void CMyChart::ResetRenderer() {
    // A fresh renderer for each fill drops every value, series and cell of the previous one.
    renderer_ = std::make_unique<ChartRenderer>();
    renderer_->SetTitle(text);
    rows_.clear();
    // The series colour cache belongs to one fill, so palette positions restart at zero.
    seriesColours_.clear();
}

// The first row of a series fixes its colour for the whole fill, and later colour texts for the
// same key are ignored. Without a colour text, a series takes the palette entry of its position:
// the third new series takes index 2.
ui::ColorRef CMyChart::SeriesColour(const Text& key, const Text& colourText) {
    for (const auto& [known, colour] : seriesColours_) {
        if (known == key) return colour;
    }
    ui::ColorRef colour = colourText.IsEmpty()
                              ? ChartColorByIndex(static_cast<int>(seriesColours_.size()), ParseColorText(backColor))
                              : ParseColorText(colourText);
    seriesColours_.emplace_back(key, colour);
    return colour;
}

// An explicit colour text always wins. Otherwise a pie steps through the palette, bars and the
// single line use kBlue, and other kinds reuse their series' colour.
ui::ColorRef CMyChart::RowColour(int paletteIndex, const Text& colourText, ui::ColorRef seriesColour) {
    if (!colourText.IsEmpty()) return ParseColorText(colourText);
    switch (source.chartKind) {
        case 1: return ChartColorByIndex(paletteIndex, ParseColorText(backColor));
        case 2:
        case 3: return kBlue;
        default: return seriesColour;
    }
}

void CMyChart::ReadSeriesLists(std::vector<Text>& seriesNames, std::vector<Text>& seriesColours) {
    seriesNames.clear();
    seriesColours.clear();
    std::vector<Text> names = SplitItems(source.seriesColumn);
    std::vector<Text> colours = SplitItems(source.colourColumn);
    // A table source has one series per value column. An SQL source has one series per entry of
    // the series list, counted from its separators: two separators give three series.
    int count = source.sourceKind == 2 ? static_cast<int>(SplitItems(source.valueColumns).size())
                                       : CountChar(source.seriesColumn, kItemSeparator) + 1;
    for (int i = 0; i < count; ++i) {
        auto evaluate = [&](const std::vector<Text>& list) {
            // Each entry is an expression evaluated against the form; a missing entry gives an
            // empty name or colour text.
            return i < static_cast<int>(list.size()) ? EvaluateText(*form, list[i].view(), nullptr) : Text();
        };
        seriesNames.push_back(evaluate(names));
        seriesColours.push_back(evaluate(colours));
    }
}

// Called only after the source has opened, with quoting, nolock and prefix taken from its profile.
Text CMyChart::Statement(bool quote, bool noLock, const Text& tablePrefix, std::vector<Text>& seriesNames,
                         std::vector<Text>& seriesColours) {
    // The lists are read for SQL sources too, because BuildQuery's passes need the names and
    // colours whatever the source.
    if (SeveralValueColumns(source.chartKind)) ReadSeriesLists(seriesNames, seriesColours);
    // An SQL source's text is an expression, and its result is executed as it is, with no filter
    // or order added.
    if (source.sourceKind == 3) return EvaluateText(*form, source.sqlText.view(), nullptr);
    Text sql = ChartTableSelect(source, tablePrefix, quote, noLock);
    // Format "2.4" expands the order and filter with ExpandSqlText, giving it the statement built
    // so far, and lets a filter open its own GROUP BY or ORDER BY clause.
    if (source.formatVersion == u"2.4") {
        Text order = ExpandSqlText(*form, source.order, &sql, quote, noLock, tablePrefix, nullptr);
        Text filter = ExpandSqlText(*form, source.filter, &sql, quote, noLock, tablePrefix, nullptr);
        AppendChartFilterAndOrder(sql, filter, order);
        return sql;
    }
    // Other formats evaluate the filter and order as expressions; an empty result adds no clause.
    if (!source.filter.IsEmpty()) {
        Text filter = EvaluateText(*form, source.filter.view(), nullptr);
        if (!filter.IsEmpty()) sql += u" Where " + filter;
    }
    if (!source.order.IsEmpty()) {
        Text order = EvaluateText(*form, source.order.view(), nullptr);
        if (!order.IsEmpty()) sql += u" Order By " + order;
    }
    return sql;
}

// Resets the renderer and clears lastStatement_ first, so a failed fill never shows rows from an
// earlier one. It returns "" without querying when the source kind is neither 2 nor 3 or there is
// no form, which leaves an empty chart.
Text CMyChart::BuildQuery() {
    ResetRenderer();
    lastStatement_ = Text();
    bool someLabel = false;
    auto finish = [&] {
        // The pie legend shows when some row has a label, or when there are no rows at all.
        if (source.chartKind == 1) pieLegend_ = someLabel || rows_.empty();
        GiveRowsToRenderer(*renderer_, source.chartKind, rows_, xCaption, yCaption);
        if (IsCreated()) Invalidate(true);
    };
    if ((source.sourceKind != 2 && source.sourceKind != 3) || !form) {
        finish();
        return Text();
    }
    DataSource data(form->App());
    // A table source opens through the form's table prefix and names the table; an SQL source
    // opens through its database prefix and profile.
    bool opened = source.sourceKind == 2 ? data.Open(form->TablePrefix(), Text(), source.table, true)
                                         : data.Open(source.databasePrefix, source.profileId, Text(), true);
    // On failure no rows reach the renderer, so the repaint shows only the background.
    if (!opened) {
        if (IsCreated()) Invalidate(true);
        return data.errorText;
    }
    std::vector<Text> seriesNames;
    std::vector<Text> seriesColourTexts;
    const DataSourceProfile& profile = data.profile;
    lastStatement_ = Statement(profile.quoteIdentifiers, profile.noLock, profile.tablePrefix, seriesNames,
                               seriesColourTexts);
    if (!data.Execute(lastStatement_)) {
        Text error = kChartFillFailed + data.errorText;
        data.Close();
        if (IsCreated()) Invalidate(true);
        return error;
    }
    int kind = source.chartKind;
    // Matches ChartTableSelect: with no value column, the label is also the value.
    bool valueFromLabel = source.sourceKind == 2 && source.valueColumns.IsEmpty();
    // Kinds 6 and 7 walk the result once per series and take column s+1 each time, so with two
    // value columns each result row gives two ChartRows, one per series.
    int passes = SeveralValueColumns(kind) ? static_cast<int>(seriesNames.size()) : 1;
    int palette = 0;
    for (int s = 0; s < passes; ++s) {
        // The walk stops when MoveFirst or MoveNext fails, as well as at EOF.
        for (bool more = data.MoveFirst(); more && !data.IsEof(); more = data.MoveNext()) {
            ChartRow row;
            Text colourText;
            ui::ColorRef seriesColour = 0;
            if (SeveralValueColumns(kind)) {
                row.series = seriesNames[s];
                seriesColour = SeriesColour(row.series, seriesColourTexts[s]);
                row.label = data.GetFieldText(0);
                row.value = data.GetFieldText(s + 1);
                colourText = seriesColourTexts[s];
            } else if (SeriesColumnKind(kind)) {
                row.series = data.GetFieldText(0);
                // Column 3 is the select's colour column; the first row of each series fixes that
                // series' colour.
                seriesColour = SeriesColour(row.series, data.GetFieldText(3));
                row.label = data.GetFieldText(1);
                row.value = data.GetFieldText(2);
                // A fixed colour from the page row overrides the colour column for every row.
                colourText = fixedColour.IsEmpty() ? data.GetFieldText(3) : fixedColour;
            } else {
                row.label = data.GetFieldText(0);
                row.value = data.GetFieldText(valueFromLabel ? 0 : 1);
                colourText = fixedColour.IsEmpty() ? data.GetFieldText(2) : fixedColour;
            }
            // Records whether any pie slice has a label, which finish uses to decide on the
            // legend.
            if (kind == 1 && !row.label.IsEmpty()) someLabel = true;
            row.colour = RowColour(palette, colourText, seriesColour);
            // Only pie rows without a colour use up a palette entry, so explicitly coloured slices
            // do not shift the palette of the others.
            if (kind == 1 && colourText.IsEmpty()) ++palette;
            rows_.push_back(std::move(row));
        }
    }
    // Closed before finish hands the rows over and repaints.
    data.Close();
    finish();
    return Text();
}

bool CMyChart::OnEraseBackground(ui::Canvas& canvas) {
    (void)canvas;
    return true;  // the paint fills the whole client area
}

// Draws on whatever canvas it is given, clipped to the client rectangle, and always fills the
// background first, so a chart with no rows shows a plain area.
void CMyChart::Paint(ui::Canvas& canvas) {
    ui::Rect client = GetClientRect();
    canvas.IntersectClipRect(client);
    // A negative back colour means the parent's static-control brush; a null brush leaves the area
    // unpainted.
    if (TextToInt(backColor) < 0) {
        const ui::Brush& behind = RequestColors(canvas, ui::WM_CTLCOLORSTATIC);
        if (!behind.IsNull()) canvas.FillRect(client, behind);
    } else {
        canvas.FillSolidRect(client, ParseColorTextWhite(backColor));
    }
    if (!renderer_ || rows_.empty()) return;
    // Leaves a 5-pixel margin on every side; the renderer's CommonSetUp reads its background
    // colour from pixel (0,0), which lies in this margin.
    ui::Rect area{5, 5, client.Width() - 5, client.Height() - 5};
    ui::ColorRef drawing = ParseColorText(foreColor);
    // The title and labels use the control font, and the axis uses the chart font when one was
    // made.
    ChartFonts fonts{font_, font_, chartFont_ ? chartFont_ : font_};
    ChartAxis axis{minimumText, maximumText, static_cast<float>(axisStep), gridMode == 2};
    // Kinds 4 and 6 share the grouped bars, and 5 and 7 share the lines, because the renderer
    // holds their cells the same way. Other kinds draw only the background.
    switch (source.chartKind) {
        case 1:
            renderer_->SetLegend(pieLegend_);
            renderer_->DrawPie(canvas, area, drawing, fonts);
            break;
        case 2: renderer_->DrawBars(canvas, area, drawing, fonts, axis); break;
        case 3: renderer_->DrawLine(canvas, area, drawing, fonts, axis); break;
        case 4:
        case 6: renderer_->DrawGroupedBars(canvas, area, drawing, fonts, axis); break;
        case 5:
        case 7: renderer_->DrawLines(canvas, area, drawing, fonts, axis); break;
        default: break;
    }
}

void CMyChart::OnLButtonDown(ui::WParam keys, ui::Point p) {
    // A recognised hold runs X18 instead of the base handling and marks the coming button-up so
    // that it fires no X1.
    if (RunHoldIfRecognised(*this, p)) {
        // The X18 actions may have closed the page with this chart.
        if (IsCreated()) suppressClick_ = true;
        return;
    }
    WindowControl::OnLButtonDown(keys, p);
}

void CMyChart::OnLButtonUp(ui::WParam keys, ui::Point p) {
    (void)keys;
    (void)p;
    // The flag covers only the one button-up that follows a hold.
    if (suppressClick_) {
        suppressClick_ = false;
        return;
    }
    FireEvent(u"X1");
}

}  // namespace wc
