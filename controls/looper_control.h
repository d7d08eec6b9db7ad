// The Looper control (control type 13): the rows of a query shown as copies
// of a small layout of ordinary controls (the row template: the MFPGD rows
// whose parent is the looper). Each row is a control collection of its own;
// cells of fixed size are laid out in lines that scroll in one direction.
// Rows exist without windows: only the rows in view and the current row own
// windows, so a looper of thousands of rows keeps a few dozen windows.
//
// Rows come from the database on a fill thread (looper_fill.cpp), which
// shares the row array with the user-interface thread under the array's lock
// and only appends. A row is kept as the texts its columns give until the
// user-interface thread first needs it; then its controls are built from the
// template and take those texts. So the fill thread never touches controls,
// variables or the form. It tells the looper's window about new rows by
// posting messages 1029 (lay out the first n rows) and 1030 (row n was
// added), each with the fill's generation so that an older fill's messages
// are ignored.
// Layout, scrolling and painting are in looper_layout.cpp.
//
// Events: X1 tap on the free area, X6 selection change, X18 right button up,
// X20 a row was added by a fill.
#pragma once

#include <array>
#include <atomic>
#include <memory>
#include <thread>
#include <vector>

#include "controls/shared_rows.h"
#include "forms/control_collection.h"
#include "forms/control_families.h"
#include "forms/window_control.h"

namespace wc {

class ControlBuild;
class DataSource;
class Query;

// The row geometry of the current layout, in screen pixels.
struct LooperGeometry {
    int cellsPerLine = 1;
    bool horizontal = false;  // orientation 2: lines run left to right
    int lineSize = 0;         // cell extent along the scroll direction
    int cellAcross = 0;       // cell extent across the lines
    int viewport = 0;         // the looper's extent along the scroll direction
    int cellWidth = 0;
    int cellHeight = 0;

    int LineOf(int row) const { return row / cellsPerLine; }
    int PositionOf(int row) const { return row % cellsPerLine; }
    int LinesFor(int rows) const { return rows / cellsPerLine + (rows % cellsPerLine ? 1 : 0); }
    // The cell of a row at a scroll position, in looper client coordinates.
    ui::Rect CellRect(int row, int scroll) const;
};

// Where a looper's rows come from and which template control each result
// column feeds.
struct LooperSource {
    int kind = 0;       // PGDTOS: 0 and 1 not filled, 2 MFPTD tables, else an SQL text
    Text sqlText;       // PGDSQA, an expression
    Text profileId;     // PGDIDP
    Text prefix;        // from PGDDBP
    Text filter;        // PGDFLT
    Text order;         // PGDORB
    Text marker;        // PGDFVR
};

// One row: the texts of the column map's entries, and the row's controls
// once the user-interface thread has built them.
struct LooperRow {
    std::vector<Text> values;
    std::unique_ptr<ControlCollection> controls;
};

struct LooperColumn {
    int controlId = 0;
    int property = 0;      // below 1 the value, else a property code
    int resultColumn = 0;
};

class CMyLooper : public WindowControl,
                  public ListLikeControl,
                  public BackgroundFillControl,
                  public LooperControl,
                  public RowStoreControl,
                  public LineEditingControl {
public:
    // Private messages of the fill thread to the looper's window.
    static constexpr ui::MessageId kMsgLayoutRows = 1029;
    static constexpr ui::MessageId kMsgRowAdded = 1030;
    static constexpr int kBatchSize = 200;
    static constexpr char16_t kDefaultSelectionColour[] = u"041164204";
    static constexpr int kFirstWindowId = 10000;

    CMyLooper();
    ~CMyLooper() override;

    static void BuildFromRow(ControlBuild& build);
    void ApplyPageRow(const PageControlRow& row) override;

    // --- The control interface as a looper answers it
    void Show(bool show) override;
    void ApplyFont() override {}
    void SetBackColor(const Text& color) override;
    void Relayout() override;
    void SetWidth(int width) override;
    void SetHeight(int height) override;
    bool Create(ui::Window* parent, int windowId) override;
    void Destroy() override;
    int GetItemCount() override { return rows_.LoadedRows(); }
    void Redraw() override { ResetVisibleRows(); }

    // --- Rows and selection
    int GetCurrentRow() const { return currentRow_.load(); }
    ControlCollection* GetCurrentRowControls();
    ControlCollection* GetRowControls(int row);
    void SelectionChanged(int row);
    // Makes the row under a point of the client area the current row.
    void RowAtPoint(int x, int y);
    // The row under a point; -1 when none.
    int RowIndexAt(int x, int y) const;
    void Click();
    void RClick();
    void ItemAdded(int row);

    // --- Filling and row operations (looper_fill.cpp)
    // Reads the row template and the column map; false (with a message box)
    // when either cannot be read.
    bool LoadLayout();
    // Mode 1 reads on the fill thread, 3 at once without layout passes, the
    // others at once with layout passes. "" or the failure's text.
    Text FillRows(int mode);
    void WaitFillDone() const { rows_.WaitFillDone(); }
    int GetRowCount() const;
    // Waits while the fill runs and fewer than row + 11 rows are loaded.
    void WaitForItems(int row) const { rows_.WaitForRows(row); }
    int AddEmptyRow(int at);
    bool SetRowColumn(int row, int column, const Text& text);
    // -1 removes every row (cancelling a running fill); 0 or more one row.
    void RemoveRows(int row);
    // Stops a running fill and drops every row (actions 2 and 42).
    void RemoveAllRows() override { RemoveRows(-1); }
    // The rows each statement of the last fill gave, in order (read once the
    // fill has ended).
    std::vector<int> FillBatches() const;
    const std::vector<LooperColumn>& Columns() const { return columns_; }
    int FillGeneration() const { return generation_.load(); }

    // --- Layout, scrolling and painting (looper_layout.cpp)
    LooperGeometry Geometry() const;
    void LayoutRows(int count);
    void ResetVisibleRows();
    void EnsureRowVisible(int row);
    void Scroll(int code, int thumbPosition);
    int ScrollPosition() const { return scroll_; }
    int ScrollFactor() const { return scrollFactor_; }
    int ContentLength() const { return contentLength_; }
    int FirstVisibleRow() const { return firstVisible_; }
    int LastVisibleRow() const { return lastVisible_; }
    // Whether the controls of a row have their windows.
    bool RowHasWindows(int row);
    // The id the next row window gets (ids run from 10000 to 59999 and wrap).
    int NextWindowId() const { return nextWindowId_; }
    void SetNextWindowId(int id) { nextWindowId_ = id; }

    // --- Family interfaces
    void FillAtBuild() override { FillRows(0); }
    bool RefillList(int fillMode, Text& error) override;
    int GetSelection() override { return GetCurrentRow(); }
    void StopFill() override;
    bool IsFillRunning() const override { return rows_.FillRunning(); }
    ControlCollection* CurrentRowControls() override { return GetCurrentRowControls(); }
    ControlCollection* RowControls(int row) override { return GetRowControls(row); }
    int CurrentRowIndex() override { return GetCurrentRow(); }
    void StopRowAnimations() override;
    int LineFieldCount() const override { return static_cast<int>(columns_.size()); }
    int InsertLine(int row) override { return AddEmptyRow(row); }
    bool SetLineField(int row, int field, const Text& text) override { return SetRowColumn(row, field, text); }
    void LinesFilled() override;
    void DeleteLine(int row) override;
    int SelectedLine() override { return GetCurrentRow(); }
    int LoadedLineCount() const override { return rows_.LoadedRows(); }
    int FinalLineCount() override { return GetRowCount(); }

    bool PreTranslateMessage(ui::Message& message) override;

protected:
    ui::LResult WindowProc(ui::MessageId message, ui::WParam wParam, ui::LParam lParam) override;
    void OnPaint(ui::Canvas& canvas) override;
    bool OnEraseBackground(ui::Canvas& canvas) override;
    void OnLButtonUp(ui::WParam keys, ui::Point p) override;
    void OnVScroll(int code, int pos, ui::WindowHandle bar) override;
    void OnHScroll(int code, int pos, ui::WindowHandle bar) override;
    const ui::Brush* OnCtlColor(ui::Canvas& canvas, ui::Window* child, int kind) override;
    bool OnCommand(ui::WParam wParam, ui::LParam lParam) override;

private:
    using Row = LooperRow;

    // --- Filling (looper_fill.cpp)
    Text PrepareSource();
    Text BuildStatement();
    bool LoadRows(int mode);
    std::unique_ptr<ControlCollection> BuildRow(const std::vector<Text>& values);
    std::vector<Text> ReadRowValues(DataSource& source) const;
    // Forgets the windows of rows from `row` on after an insertion (+1) or a
    // removal (-1) there.
    void ShiftWindowedRows(int row, int by);
    void RefreshRow(int row);
    void PostToWindow(ui::MessageId message, int wParam);
    void DeleteAllRows();
    void ClampScroll();
    void JoinFillThread();

    // --- Layout (looper_layout.cpp)
    void SetScrollPosition(int position);
    ControlInterface* RowControlOfWindow(ui::Window* child, int& row);
    void RebuildBrushes();

    // Settings of both layouts.
    std::array<int, 2> cellWidth_{};
    std::array<int, 2> cellHeight_{};
    std::array<int, 2> orientation_{};
    std::array<int, 2> cellsPerLine_{1, 1};
    LooperSource source_;
    Text selectionColour_ = Text(u"-2");
    int selectionMode_ = 0;
    bool shown_ = false;

    // Rows, shared with the fill thread.
    SharedRows<Row> rows_;
    std::atomic<int> currentRow_{-1};
    std::atomic<int> generation_{0};
    std::unique_ptr<Query> templateCount_;
    std::unique_ptr<Query> templateRows_;
    std::vector<LooperColumn> columns_;
    std::unique_ptr<DataSource> dataSource_;
    bool prepared_ = false;
    Text fieldList_;
    Text fromList_;
    Text joinConditions_;
    Text baseStatement_;
    std::atomic<bool> rowRefresh_{false};
    bool addedEvent_ = false;
    std::thread fillThread_;
    std::vector<int> fillBatches_;
    ui::WindowHandle postTarget_ = ui::WindowHandle::None;
    bool fillBusy_ = false;

    // Layout.
    int firstVisible_ = -1;
    int lastVisible_ = -1;
    int scroll_ = 0;
    int contentLength_ = 0;
    int scrollFactor_ = 1000;
    int nextWindowId_ = kFirstWindowId;
    // The rows whose controls have windows (the visible ones and the current).
    std::vector<int> windowedRows_;
    ui::Point stylusDown_{};
    ui::Brush backgroundBrush_ = ui::Brush::Null();
    ui::Brush selectedBrush_ = ui::Brush::Null();
};

}  // namespace wc
