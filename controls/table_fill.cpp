// How a Table control gets its rows: the statement built from MFPTD or taken
// from the page row, a local statement run once and stepped in batches of
// 200 rows, the fill thread that loads them while the page is already
// usable, the totals row, and the row operations of the actions. The fill
// thread writes only through the row store (under its lock) and tells the
// list view about new rows by posting LVM_SETITEMCOUNT; the destructor
// cancels and joins it. The local statement holds the database's read lock
// while it is open, so it is closed as soon as the fill ends or stops.
#include "controls/table_control.h"

#include "controls/column_source.h"

#include "data/data_source.h"
#include "data/query.h"
#include "data/sql_text.h"
#include "data/statement_cursor.h"
#include "forms/form_dialog.h"
#include "foundation/numbers.h"
#include "interpreter/expression.h"
#include "interpreter/sql_expansion.h"
#include "platform/message_box.h"
#include "platform/ui/message_loop.h"
#include "shell/application_state.h"

namespace wc {

namespace {

// Loads a Table control's rows from its data source. PrepareSource opens the source and reads the
// column definitions, BuildStatement composes the SQL, and FillRows resets the rows and runs the
// statement, then loads the rows either on the calling thread or on a fill thread. A local source
// is read through a cursor in pages (ReadBatch, AddBatches); any other source is executed whole
// and walked record by record (AddWholeResult). Every record passes through AddRecord, which feeds
// the column aggregates, appends to the row store and reports the growing count. AddRecords then
// closes the statement and, when a column asks for totals, adds a separator row and a totals row.
// The row operations below wait for the fill or stop it before they read or change rows.
constexpr char16_t kColumnsReadFailed[] = u"Error reading the columns from the ListView!\r\n";

// One record as a row, its cells in column order: by each column's result
// column for a statement of the page row, else in the order of the
// statement's columns.
template <class Field>
TableRow RecordRow(const std::vector<TableColumn>& columns, bool byResultColumn, TableRow::Builder& builder,
                   Field field) {
    // For a page-row statement column c reads its resultColumn's field, else field c. The builder
    // is passed in and reused, so one buffer serves all the records of a fill.
    for (std::size_t c = 0; c < columns.size(); ++c) {
        builder.Add(field(byResultColumn ? columns[c].resultColumn : static_cast<int>(c)).view());
    }
    return builder.Take();
}

}  // namespace

Text CMyListCtrl::PrepareSource() {
    // An empty result means no error, so with no columns, a source already prepared, or kind 1,
    // callers see success and nothing is opened.
    if (ColumnCount() == 0 || prepared_ || source_.kind == 1) return Text();
    if (dataSource_) dataSource_->Close();
    dataSource_ = std::make_unique<DataSource>(*appState);
    selectList_.Empty();
    tableList_.Empty();
    joinConditions_.Empty();
    Text prefix = form->TablePrefix();
    if (source_.kind != 2) {
        if (!dataSource_->Open(source_.prefix, source_.tableId, Text(), true)) {
            Text error = dataSource_->errorText;
            dataSource_.reset();
            return error;
        }
        prepared_ = true;
        return Text();
    }
    // Errors met while reading the column definitions close the source and get the columns-read
    // prefix; an Open failure below returns the source's own text alone.
    auto fail = [this](const Text& error) {
        if (dataSource_) dataSource_->Close();
        dataSource_.reset();
        return kColumnsReadFailed + error;
    };
    Text table;
    Text error;
    if (!ReadFirstColumnTable(appState->ProjectConnection.get(), prefix, id, table, error)) return fail(error);
    if (!dataSource_->Open(prefix, Text(), table, true)) {
        error = dataSource_->errorText;
        dataSource_.reset();
        return error;
    }
    ColumnSourceTexts texts;
    error = ReadColumnSourceTexts(appState->ProjectConnection.get(), prefix, id, dataSource_->profile, texts);
    if (!error.IsEmpty()) return fail(error);
    selectList_ = texts.fieldList;
    tableList_ = texts.fromList;
    joinConditions_ = texts.joinConditions;
    prepared_ = true;
    return Text();
}

Text CMyListCtrl::BuildStatement() {
    // For kind 3 the evaluated SQL text is the whole statement, and the select, from and join
    // lists go unused.
    if (source_.kind == 3) return EvaluateText(*form, source_.sqlText.view(), nullptr);
    Text sql = u"Select " + selectList_ + u" From " + tableList_;
    Text filter;
    Text order;
    // Version 2.4 expands filter and order with the profile's quoting, lock and prefix settings
    // and lets a filter be a whole clause; other versions only evaluate them.
    if (source_.version == u"2.4") {
        const DataSourceProfile& profile = dataSource_->profile;
        filter = ExpandSqlText(*form, source_.filter, &sql, profile.quoteIdentifiers, profile.noLock,
                               profile.tablePrefix, nullptr);
        order = ExpandSqlText(*form, source_.order, &sql, profile.quoteIdentifiers, profile.noLock,
                              profile.tablePrefix, nullptr);
        filter.TrimLeft();
        if (!joinConditions_.IsEmpty()) sql += u" Where " + joinConditions_;
        if (!filter.IsEmpty()) {
            // A clause filter is appended after a space as it stands; any other filter follows the
            // joins, e.g. joins "a.id = b.id" and filter "x = 1" give "... Where a.id = b.id And x
            // = 1".
            if (IsClauseFilter(filter)) {
                sql += u" " + filter;
            } else {
                sql += (joinConditions_.IsEmpty() ? u" Where " : u" And ") + filter;
            }
        }
    } else {
        filter = EvaluateText(*form, source_.filter.view(), nullptr);
        order = EvaluateText(*form, source_.order.view(), nullptr);
        filter.TrimLeft();
        if (!joinConditions_.IsEmpty()) sql += u" Where " + joinConditions_;
        if (!filter.IsEmpty()) sql += (joinConditions_.IsEmpty() ? u" Where " : u" And ") + filter;
    }
    order.TrimLeft();
    if (!order.IsEmpty()) sql += u" Order By " + order;
    return sql;
}

Text CMyListCtrl::FillRows(int mode) {
    if (source_.kind == 0 || source_.kind == 1 || !form || !appState) return Text();
    sql_.Empty();
    // The running fill must end before the rows are cleared, because its thread appends to the
    // same store.
    StopFill();
    if (ColumnCount() == 0) return Text();
    rows_.DeleteAllRows();
    separatorRow_ = -1;
    totalsRow_ = -1;
    if (IsCreated()) SetItemCount(0, 0);
    lastReportedRow_ = -1;
    lastReportedColumn_ = -1;
    ClearBoundVariables();
    Text error = PrepareSource();
    if (!error.IsEmpty()) return error;
    if (!dataSource_) return Text();
    sql_ = BuildStatement();
    totals_ = false;
    // Any column with a calculation above 1 turns the totals row on, and every aggregate restarts
    // at zero.
    for (TableColumn& c : columns_) {
        c.aggregate = 0;
        if (c.calculation > 1) totals_ = true;
    }
    EvaluateColumnExpressions();
    // AddRecords normally closes the statement; it is never reached here, so the statement is
    // closed on this path.
    if (!RunStatement(error)) {
        CloseStatement();
        return u"Error executing query!\r\n" + error;
    }
    // The fill thread reaches the window only by its handle, taken here.
    postTarget_ = IsCreated() ? Handle() : ui::WindowHandle::None;
    // Mode 1 returns at once and loads on the fill thread; other modes load here and report only a
    // failure of AddRecords.
    if (mode == 1) {
        StartFillThread();
        return Text();
    }
    if (!AddRecords(mode)) return Text(u"Error adding records to table control!");
    return Text();
}

void CMyListCtrl::StartFillThread() {
    // Cancel is cleared so the new thread does not stop at once. BeginFill comes before the thread
    // starts, so waiters block until EndFill, which runs after AddRecords whether it succeeded or
    // not.
    rows_.ClearCancel();
    rows_.BeginFill();
    fillThread_ = std::thread([this] {
        AddRecords(1);
        rows_.EndFill();
    });
}

void CMyListCtrl::StopFill() {
    // The fill loops stop at their next cancel check. After the join the flag is cleared so the
    // next fill starts uncancelled; with no thread running, this only sets and clears it.
    rows_.RequestCancel();
    JoinFillThread();
    rows_.ClearCancel();
}

void CMyListCtrl::RemoveAllRows() {
    StopFill();
    rows_.DeleteAllRows();
    separatorRow_ = -1;
    totalsRow_ = -1;
    if (IsCreated()) SetItemCount(0, 0);
    lastReportedRow_ = -1;
    lastReportedColumn_ = -1;
    SelectRow(-1);
}

void CMyListCtrl::JoinFillThread() {
    if (fillThread_.joinable()) fillThread_.join();
}

void CMyListCtrl::PostItemCount(int count, ui::LParam flags, int mode) {
    // A fill on the user-interface thread tells the list view at once, so
    // that what runs next (a selection) sees the rows.
    if (mode != 1) {
        if (IsCreated()) SetItemCount(count, flags);
        return;
    }
    if (postTarget_ != ui::WindowHandle::None) {
        ui::PostMessage(postTarget_, ui::LVM_SETITEMCOUNT, static_cast<ui::WParam>(count), flags);
    }
}

bool CMyListCtrl::RunStatement(Text& error) {
    if (!dataSource_->profile.local) {
        if (dataSource_->Execute(sql_)) return true;
        error = dataSource_->errorText;
        return false;
    }
    cursor_ = std::make_unique<StatementCursor>();
    if (!dataSource_->OpenCursor(*cursor_, WithoutOwnEnd(sql_))) {
        error = dataSource_->errorText;
        return false;
    }
    // The first batch is read here, so a failing statement reports its error from FillRows on the
    // calling thread and not from inside the fill.
    if (ReadBatch(firstBatch_)) return true;
    error = u"Error executing an SQL query!\r\n" + cursor_->lastError;
    return false;
}

void CMyListCtrl::CloseStatement() {
    cursor_.reset();
    firstBatch_.clear();
    dataSource_->Close();
}

bool CMyListCtrl::ReadBatch(std::vector<TableRow>& batch) {
    batch.clear();
    StatementCursor& cursor = *cursor_;
    TableRow::Builder builder;
    // A batch ends after kPageSize rows, on cancel, or when no row is left; only a failed step
    // gives false, so an empty batch at the end still succeeds.
    while (static_cast<int>(batch.size()) < kPageSize && !rows_.CancelRequested() && cursor.Step()) {
        batch.push_back(
            RecordRow(columns_, source_.kind == 3, builder, [&](int field) { return cursor.FieldText(field); }));
    }
    return !cursor.Failed();
}

void CMyListCtrl::AddRecord(TableRow row, int& loaded, int mode) {
    for (int c = 0; c < row.CellCount(); ++c) {
        AddToAggregate(columns_[static_cast<std::size_t>(c)], row.Cell(c), loaded == 0);
    }
    rows_.AppendRow(std::move(row));
    ++loaded;
    // The count is reported for each of rows 1 to 9 and then every tenth row (10, 20, 30...). This
    // keeps the messages few on a long fill; mode 3 reports nothing until AddRecords ends.
    if ((loaded < 10 || loaded % 10 == 0) && mode != 3) {
        PostItemCount(loaded, ui::LVSICF_NOINVALIDATEALL | ui::LVSICF_NOSCROLL, mode);
    }
}

bool CMyListCtrl::AddBatches(int mode, int& loaded) {
    std::vector<TableRow> batch = std::move(firstBatch_);
    firstBatch_.clear();
    while (!batch.empty() && !rows_.CancelRequested()) {
        int batchRows = 0;
        for (TableRow& row : batch) {
            if (rows_.CancelRequested()) break;
            AddRecord(std::move(row), loaded, mode);
            ++batchRows;
        }
        // Example: 450 rows give batches of 200, 200 and 50, and the short last batch ends the
        // loop without a further read. With exactly 400 rows the third read comes back empty and
        // the while test ends the loop.
        fillPages_.push_back(batchRows);
        if (rows_.CancelRequested() || batchRows < kPageSize) break;
        if (!ReadBatch(batch)) {
            ShowMessageBox(u"Error filling a ListView!", Text(), 0);
            return false;
        }
    }
    return true;
}

void CMyListCtrl::AddWholeResult(int mode, int& loaded) {
    DataSource& source = *dataSource_;
    if (!source.MoveFirst() || source.IsEof()) return;
    int resultRows = 0;
    TableRow::Builder builder;
    do {
        if (rows_.CancelRequested()) break;
        AddRecord(RecordRow(columns_, source_.kind == 3, builder,
                            [&](int field) { return source.GetFieldText(field); }),
                  loaded, mode);
        ++resultRows;
    } while (source.MoveNext() && !source.IsEof());
    fillPages_.push_back(resultRows);
}

bool CMyListCtrl::AddRecords(int mode) {
    int loaded = 0;
    bool ok = true;
    fillPages_.clear();
    if (cursor_) {
        ok = AddBatches(mode, loaded);
    } else {
        AddWholeResult(mode, loaded);
    }
    CloseStatement();
    if (ok && totals_ && !rows_.CancelRequested()) {
        // Example: 5 loaded rows put the separator at 5 and the totals at 6, for a count of 7. The
        // totals use loaded, which counts only the 5 data rows.
        separatorRow_ = rows_.InsertRow(-1);
        std::vector<Text> totals;
        for (const TableColumn& column : columns_) totals.push_back(TotalsCellText(column, loaded));
        totalsRow_ = rows_.LoadedRows();
        rows_.AppendRow(std::move(totals));
    }
    // The final count omits LVSICF_NOINVALIDATEALL, so the whole list repaints; this also happens
    // after a cancelled or failed fill.
    PostItemCount(rows_.LoadedRows(), ui::LVSICF_NOSCROLL, mode);
    return ok;
}

// --- Rows for the actions and the events

int CMyListCtrl::GetRowCount() {
    rows_.WaitFillDone();
    return rows_.LoadedRows();
}

Text CMyListCtrl::GetCellText(int row, int column) {
    rows_.WaitForRows(row);
    if (column < 0 || column >= ColumnCount()) return Text();
    return ValueMaskText(Column(column), rows_.Cell(row, column));
}

bool CMyListCtrl::SetCellText(int row, int column, const Text& text, bool redraw, bool reselect) {
    rows_.WaitForRows(row);
    // A row the wait did not bring in is checked again only after the whole fill, so SetCell fails
    // only for a row the result never had.
    if (row >= rows_.LoadedRows()) rows_.WaitFillDone();
    if (!rows_.SetCell(row, column, text)) return false;
    if (redraw && IsCreated()) InvalidateRect(nullptr, false);
    if (reselect) SelectRow(GetSelectionMark());
    return true;
}

int CMyListCtrl::InsertRow(int position, bool reselect) {
    rows_.WaitFillDone();
    int row = rows_.InsertRow(position);
    if (reselect) SelectRow(GetSelectionMark());
    if (IsCreated()) SetItemCount(rows_.LoadedRows(), ui::LVSICF_NOINVALIDATEALL | ui::LVSICF_NOSCROLL);
    return row;
}

void CMyListCtrl::DeleteRow(int row) {
    if (row == -1) {
        StopFill();
        rows_.DeleteAllRows();
        separatorRow_ = -1;
        totalsRow_ = -1;
        if (IsCreated()) {
            SetItemCount(0, 0);
            SendMessage(ui::LVM_SETSELECTIONMARK, 0, -1);
        }
        RedrawRows(true);
        return;
    }
    rows_.WaitFillDone();
    if (!rows_.DeleteRow(row)) return;
    int count = rows_.LoadedRows();
    if (IsCreated()) SetItemCount(count, count == 0 ? 0 : ui::LVSICF_NOINVALIDATEALL | ui::LVSICF_NOSCROLL);
    SelectRow(GetSelectionMark());
    RedrawRows(true);
}

int CMyListCtrl::FindText(int start, int column, bool exact, const Text& text) {
    rows_.WaitFillDone();
    if (column < 0 || column >= ColumnCount()) return -1;
    // The search text is converted to the column's stored form, so it is compared with raw cells
    // and not with masked text; exact compares case-sensitively, otherwise case is ignored.
    Text wanted = StoredCellValue(Column(column), text);
    return rows_.FindRow(start, column, [&](std::u16string_view cell) {
        return exact ? cell == wanted.view() : wanted.EqualsNoCase(cell);
    });
}

int CMyListCtrl::FindNumber(int start, int column, double number) {
    rows_.WaitFillDone();
    if (column < 0 || column >= ColumnCount()) return -1;
    return rows_.FindRow(start, column, [&](std::u16string_view cell) { return TextToDouble(Text(cell)) == number; });
}

bool CMyListCtrl::RefillList(int fillMode, Text& error) {
    // With mode 1 true means only that the fill started, not that it loaded.
    error = FillRows(fillMode);
    return error.IsEmpty();
}

}  // namespace wc
