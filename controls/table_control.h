// The Table control (control type 9): rows of data in columns, shown by the
// window layer's list view in report mode with owner data. The table keeps
// every cell in its row store and hands the list view a cell's shown text
// only when a row is painted. Columns come from MFPTD (PTDPAR 0), read once
// when the page is built; rows come from SQL on a fill thread in batches of
// 200 rows, and from the actions that insert lines.
//
// Events: X1 tap, X2 and X3 focus, X6 selection change, X7 double tap, X15
// keys, X16 header tap (CLICKEDCOLUMN), X17 cell edited, X18 tap-and-hold or a
// context-menu request (WM_CONTEXTMENU).
#pragma once

#include <atomic>
#include <memory>
#include <optional>
#include <thread>
#include <vector>

#include "controls/in_place_edit.h"
#include "controls/table_columns.h"
#include "controls/table_header.h"
#include "controls/table_row_store.h"
#include "forms/control_families.h"
#include "forms/key_actions.h"
#include "forms/window_control.h"
#include "interpreter/form_host.h"
#include "platform/ui/widgets/list_view.h"

namespace wc {

class ControlBuild;
class DataSource;
class StatementCursor;

// What the advanced style (PGDADS 1) adds.
struct TableOptions {
    bool advanced = false;
    bool directEdit = false;
    int rowHeight = 0;
    bool transparent = false;
    ui::ColorRef oddRows = 0;
    ui::ColorRef evenRows = 0;
    ui::ColorRef selectedBack = 0;
    ui::ColorRef selectedText = 0;
    int selectionMode = 0;  // 1 rows, 3 cells, 0 without the advanced style
    bool editOnTap = false;
    bool editOnDoubleTap = false;
    bool editOnEnter = false;
};

struct TableHeaderStyle {
    bool shown = false;
    int fontSize = 10;
    Text textColor;
    int fontStyle = 0;
    Text backColor;
};

// Where the rows come from.
struct TableSource {
    int kind = 0;        // PGDTOS: 2 MFPTD tables, 3 SQL text
    Text sqlText;        // PGDSQA, an expression
    Text tableId;        // PGDIDP
    Text prefix;         // from PGDDBP
    Text filter;         // PGDFLT
    Text order;          // PGDORB
    Text version;        // PGDFVR
};

class CMyListCtrl : public WindowControlOf<ui::ListView>,
                    public ListLikeControl,
                    public BackgroundFillControl,
                    public TableStyleControl,
                    public RowStoreControl,
                    public TableControlRows,
                    public LineEditingControl,
                    public KeyActionControl {
public:
    static constexpr int kPageSize = 200;

    CMyListCtrl();
    ~CMyListCtrl() override;

    static void BuildFromRow(ControlBuild& build);
    void ApplyPageRow(const PageControlRow& row) override;

    void SetOptions(const TableOptions& options);
    void SetHeaderStyle(const TableHeaderStyle& header);
    // Reads the columns from MFPTD; false (with the message box shown) when
    // the query failed.
    bool LoadColumns();

    bool Create(ui::Window* parent, int windowId) override;
    int GetItemCount() override { return GetRowCount(); }

    // --- Filling (table_fill.cpp)
    // Mode 1 loads on the fill thread, 3 at once without item-count updates,
    // others at once. "" or the failure's text.
    Text FillRows(int mode);
    int GetRowCount();
    // Waits while the fill runs and row + 10 rows are not loaded yet.
    void WaitForRows(int row) { rows_.WaitForRows(row); }
    void WaitFillDone() { rows_.WaitFillDone(); }
    // Waits while the fill runs and fewer than `lines` lines are loaded.
    void WaitForLines(int lines) { rows_.WaitForRow(lines - 1); }
    // The cell as the value mask writes it; "" beyond the loaded rows.
    Text GetCellText(int row, int column);
    bool SetCellText(int row, int column, const Text& text, bool redraw, bool reselect);
    int InsertRow(int position, bool reselect);
    void DeleteRow(int row);
    int FindText(int start, int column, bool exact, const Text& text);
    int FindNumber(int start, int column, double number);

    // --- Columns
    int ColumnCount() const { return static_cast<int>(columns_.size()); }
    const TableColumn& Column(int index) const { return columns_[static_cast<std::size_t>(index)]; }
    // The shown text of a cell (for painting and the editor).
    Text ShownCellText(int row, int column);
    void SetColumnWidth(int column, int width);
    void SetColumnVisible(int column, bool visible);
    void SetColumnCaption(int column, const Text& caption);
    int GetColumnWidth(int column);
    const std::vector<int>& ColumnOrder() const { return order_; }
    void SetColumnOrderArray(const std::vector<int>& order);
    void RescaleColumns();
    void Relayout() override;

    // --- Cell colours (advanced style only; table_drawing.cpp)
    // A negative row colours every loaded row, a negative column every
    // column; an absent colour stays. 0 without the advanced style or when
    // the row or column lies beyond the table.
    int SetCellColors(int row, int column, std::optional<ui::ColorRef> back, std::optional<ui::ColorRef> text,
                      bool redraw);
    // The colours the cell is drawn with: its own, else the row's alternating
    // colour and the control's fore colour. 0 without the advanced style or
    // outside the table.
    int GetCellColors(int row, int column, ui::ColorRef* back, ui::ColorRef* text);
    // The rectangle of a cell at a display position; tight: the whole cell,
    // else the text's place. False beyond the header's items.
    bool GetCellRect(int row, int position, ui::Rect& rect, bool tight);
    // The row under a point and the display position of its cell (-1 none).
    int HitTestCell(ui::Point point, int* position);
    void RedrawSelection();
    ui::ColorRef LineColor() const { return lineColor_; }
    const ui::FontRef& HeaderFont() const { return headerFont_; }
    void ApplyFont() override;

    // --- Editing (table_editing.cpp)
    // Opens the in-place editor over a cell at a display position; null
    // when the cell cannot be shown or is too narrow.
    CInPlaceEdit* EditCell(int row, int position);
    bool IsEditing() const { return editing_; }
    CInPlaceEdit* Editor() const { return editor_.get(); }
    void MarkEditorClosedByEnter() { closedByEnter_ = true; }
    // Runs the key event and the table's key actions; true when the key may
    // go on to the page.
    bool KeyPressed(int key) override;
    void LoadKeyActions();
    int KeyActionCount() const { return keyActionCount_; }

    // --- Selection
    int GetSelectionMark();
    int SelectRow(int row);
    void SelectColumn(int position);
    int SelectedColumn() const { return selectedColumn_; }
    void StoreRowInVariables(int row);
    void ClearBoundVariables();
    void RedrawRows(bool wait);

    const TableOptions& Options() const { return options_; }
    const TableHeaderStyle& HeaderStyle() const { return header_; }
    const TableSource& Source() const { return source_; }
    int GridMode() const { return gridMode_; }

    // --- Family interfaces
    void FillAtBuild() override { FillRows(0); }
    bool RefillList(int fillMode, Text& error) override;
    int GetSelection() override { return GetSelectionMark(); }
    void StopFill() override;
    bool IsFillRunning() const override { return rows_.FillRunning(); }
    void RemoveAllRows() override;
    void RequestFillStop() override { rows_.RequestCancel(); }
    bool PreTranslateMessage(ui::Message& message) override;
    bool UsesAdvancedStyle() const override { return options_.advanced; }
    bool HasTransparentBackground() const override { return options_.transparent; }
    void SetAutoGesture(bool enabled) override { autoGesture_ = enabled; }
    int RowCount() const override { return rows_.LoadedRows(); }
    Text CellText(int row, int column) const override { return rows_.Cell(row, column); }
    int LineFieldCount() const override { return ColumnCount(); }
    int InsertLine(int row) override { return ColumnCount() == 0 ? -1 : InsertRow(row, false); }
    bool SetLineField(int row, int field, const Text& text) override {
        return SetCellText(row, field, text, false, false);
    }
    void LinesFilled() override;
    void DeleteLine(int row) override { DeleteRow(row); }
    int SelectedLine() override { return GetSelectionMark(); }
    int LoadedLineCount() const override { return RowCount(); }
    int FinalLineCount() override { return GetRowCount(); }

    // The row kinds after the data when the totals are shown.
    int SeparatorRow() const { return separatorRow_; }
    int TotalsRow() const { return totalsRow_; }
    // The rows of each batch the last fill handed over, in order (read once
    // the fill has ended).
    std::vector<int> FillPages() {
        rows_.WaitFillDone();
        return fillPages_;
    }

protected:
    std::uint32_t ExtraStyle() const override;
    std::unique_ptr<ui::HeaderControl> MakeHeader() override;
    ui::LResult WindowProc(ui::MessageId message, ui::WParam wParam, ui::LParam lParam) override;
    bool OnEraseBackground(ui::Canvas& canvas) override;
    void OnLButtonDown(ui::WParam keys, ui::Point p) override;
    void OnKeyDown(int key, ui::LParam flags) override;
    void OnKeyUp(int key, ui::LParam flags) override;
    void OnSetFocus(ui::WindowHandle previous) override;
    void OnKillFocus(ui::WindowHandle next) override;
    bool OnChildNotify(ui::MessageId message, ui::WParam wParam, ui::LParam lParam, ui::LResult* result) override;
    ui::LResult OnNotify(ui::WParam wParam, ui::LParam lParam) override;

private:
    friend class TableFill;

    // --- Notifications of the list view
    void OnGetDisplayInfo(ui::NmLvDispInfo& info);
    int OnFindItem(const ui::NmLvFindItem& find);
    void OnItemChanged(const ui::NmListView& change);
    void OnColumnClick(int column);
    void OnSelectionChange();
    void OnEndLabelEdit(const ui::NmLvDispInfo& info);
    void OnDoubleTap();

    // --- Drawing (table_drawing.cpp)
    void DrawItem(ui::DrawItemStruct& item);
    void DrawRowImages(ui::Canvas& canvas, int row, const ui::Rect& first, int image, unsigned state, bool highlighted);
    void DrawCellText(ui::Canvas& canvas, const Text& text, ui::Rect place, int column, unsigned flags);
    void MeasureItem(ui::MeasureItemStruct& item);
    int FirstColumnAlignment() const;

    // --- Taps and keys (table_editing.cpp)
    // A tap in the advanced style; true when it opened an editor (or the
    // window went).
    bool TapCell(ui::Point p, bool rightButton = false);
    // The arrow keys of cell selection; true when the key was taken.
    bool CellSelectionKey(int key);
    void KeyFromKeyboard(int key, bool keyUp);

    // --- Filling (table_fill.cpp)
    Text PrepareSource();
    Text BuildStatement();
    // Runs the statement: a local one is opened and its first batch read
    // here, so that a failing statement is the caller's to report; a remote
    // one comes whole. False with the data source's words in error.
    bool RunStatement(Text& error);
    // Closes the local statement (giving back the read lock) and the source.
    void CloseStatement();
    // Steps the local statement for the next batch of at most kPageSize
    // records; false when the statement failed.
    bool ReadBatch(std::vector<TableRow>& batch);
    // Loads the rows of the run statement, then closes it; false when a later
    // batch failed.
    bool AddRecords(int mode);
    bool AddBatches(int mode, int& loaded);
    void AddWholeResult(int mode, int& loaded);
    // Adds one record to the aggregates and the rows and tells the list view.
    void AddRecord(TableRow row, int& loaded, int mode);
    void StartFillThread();
    void JoinFillThread();
    void PostItemCount(int count, ui::LParam flags, int mode);
    void EvaluateColumnExpressions();
    TableRowKind RowKind(int row) const;

    TableOptions options_;
    TableHeaderStyle header_;
    TableSource source_;
    int gridMode_ = 0;
    ui::ColorRef lineColor_ = 0;

    std::vector<TableColumn> columns_;
    std::vector<int> order_;
    TableRowStore rows_;
    std::unique_ptr<DataSource> dataSource_;
    // A local fill's statement and the batch FillRows read from it; they
    // belong to the fill thread while it runs and are gone when it ends.
    std::unique_ptr<StatementCursor> cursor_;
    std::vector<TableRow> firstBatch_;
    Text sql_;
    bool prepared_ = false;
    Text selectList_;
    Text tableList_;
    Text joinConditions_;
    bool totals_ = false;
    // Written by the fill thread before it ends, read after the join.
    std::atomic<int> separatorRow_{-1};
    std::atomic<int> totalsRow_{-1};
    std::thread fillThread_;
    std::vector<int> fillPages_;
    ui::WindowHandle postTarget_ = ui::WindowHandle::None;

    ui::FontRef headerFont_;
    CMyHeaderListCtrl* headerControl_ = nullptr;

    std::unique_ptr<CInPlaceEdit> editor_;
    bool editing_ = false;
    bool closedByEnter_ = false;
    int keyActionCount_ = -1;
    KeyActionList keyActions_;

    int selectedColumn_ = -1;
    int lastReportedRow_ = -1;
    int lastReportedColumn_ = -1;
    bool autoGesture_ = false;
};

}  // namespace wc
