// The Table control: settings from its page row, columns from MFPTD, the
// list view window, the texts it hands the list view, selection and events.
#include "controls/table_control.h"

#include <algorithm>

#include "controls/list_control_base.h"
#include "controls/list_source.h"
#include "data/data_source.h"
#include "data/query.h"
#include "data/statement_cursor.h"
#include "forms/control_font.h"
#include "forms/form_dialog.h"
#include "forms/page_builder.h"
#include "forms/page_row.h"
#include "foundation/colour_texts.h"
#include "foundation/numbers.h"
#include "interpreter/expression.h"
#include "platform/message_box.h"
#include "platform/ui/system.h"
#include "shell/application_state.h"

namespace wc {

namespace {

// Shown when either the count query or the columns query fails; LoadColumns then returns false.
constexpr char16_t kColumnsReadFailed[] = u"Error reading the columns from the ListView!";

// Only the row count of this query is used, to size the column list before the full query runs.
Text ColumnsCountStatement(const Text& prefix, int id) {
    return u"Select PTDLBL From " + prefix + u"MFPTD Where PTDIDC = " + IntToText(id) + u" And PTDPAR=0";
}

// The field order must stay in step with ColumnField, since fields are read by index. The constant
// '1' only holds the kConstant place.
Text ColumnsStatement(const Text& prefix, int id) {
    return u"Select PTDLBL, PTDWDT, PTDORD, PTDVAR, '1', PTDALI, PTDRND, PTDTXT, PTDCAL, PTDCAT, PTDLVR, PTDIND, "
           u"PTDIPT, PTDMXL, PTDMSK, PTDMKV, PTDMLT, PTDVSB, PTDSGN, PTDTSP, PTDDSP, PTDRZS, PTDSFX From " +
           prefix + u"MFPTD Where PTDIDC = " + IntToText(id) + u" And PTDPAR=0 Order By PTDORD Asc";
}

// The fields of the columns statement, in its order.
enum ColumnField {
    // Each value is the field index passed to GetFieldText; inserting one here without changing
    // the statement shifts every later field.
    kLabel, kWidth, kOrder, kVariable, kConstant, kAlignment, kDecimals, kCaption, kCalculation, kTotalsCaption,
    kPageVariable, kResultColumn, kInputType, kMaximumLength, kDisplayMask, kValueMask, kMultiLine, kVisible,
    kSignMode, kThousands, kDecimalSeparator, kRemoveZeros, kSuffix
};

// Alignment 1, and any value other than 2 or 3, gives a left-aligned column.
int ListViewFormat(int alignment) {
    if (alignment == 2) return ui::LVCFMT_CENTER;
    if (alignment == 3) return ui::LVCFMT_RIGHT;
    return ui::LVCFMT_LEFT;
}

}  // namespace

// The list names the events this control takes; the handlers below fire X1, X2, X3, X6, X16 and
// X18.
CMyListCtrl::CMyListCtrl()
    : WindowControlOf({u"X1", u"X2", u"X3", u"X6", u"X7", u"X15", u"X16", u"X17", u"X18"}) {
    controlType = kControlTable;
    backColor = Text(u"255255255");
}

// Any fill still running is stopped as the control goes away.
CMyListCtrl::~CMyListCtrl() { StopFill(); }

// Columns are loaded before Create, so the window inserts them when it is built, and a fill is
// only started once the window exists.
void CMyListCtrl::BuildFromRow(ControlBuild& build) {
    build.ClassColumns();
    build.Visible();
    build.ForeColor();
    build.Enabled();
    static_cast<CMyListCtrl&>(build.control).LoadColumns();
    build.Create(false, true);
    build.FillIfAsked();
}

void CMyListCtrl::ApplyPageRow(const PageControlRow& row) {
    TableOptions options;
    // Without PGDADS 1 or a form, the control keeps default TableOptions and everything below up
    // to SetOptions is skipped.
    if (row.Int(PGDADS) == 1 && form) {
        ListStyle style = ListStyleOfRow(*form, row);
        int edit = row.Int(PGDDET);
        options.advanced = true;
        // PGDDET maps as follows: 2 edits on tap, 3 on double tap, 4 on tap and Enter, 5 on double
        // tap and Enter, 6 on Enter only; any value above 1 turns direct editing on.
        options.directEdit = edit > 1;
        options.rowHeight = style.rowHeight;
        options.transparent = row.Int(PGDTPB) == 1;
        options.oddRows = style.oddRows;
        options.evenRows = style.evenRows;
        options.selectedBack = style.selectedBack;
        options.selectedText = style.selectedText;
        options.selectionMode = row.Int(PGDSLT) == 2 ? 3 : 1;
        options.editOnTap = edit == 2 || edit == 4;
        options.editOnDoubleTap = edit == 3 || edit == 5;
        options.editOnEnter = edit == 4 || edit == 5 || edit == 6;
    }
    SetOptions(options);
    TableHeaderStyle header;
    header.shown = row.Int(PGDSHD) != 0;
    header.fontSize = row.Int(PGDSFS);
    header.textColor = row.Get(PGDSFC);
    header.fontStyle = row.Int(PGDSFP);
    header.backColor = row.Get(PGDSBC);
    SetHeaderStyle(header);
    gridMode_ = row.Int(PGDSGL);
    const Text& line = row.Get(PGDLCR);
    // A line colour from the row is used only in advanced mode and only when it is set and not
    // transparent; otherwise a system colour is used.
    lineColor_ = options.advanced && !line.IsEmpty() && !IsTransparentColor(line) ? ParseColorText(line)
                                                                                 : ui::GetSysColor(10);
    source_.kind = row.Int(PGDTOS);
    source_.sqlText = row.Get(PGDSQA);
    source_.tableId = row.Get(PGDIDP);
    if (form) source_.prefix = ListTablePrefix(*form, row);
    source_.filter = row.Get(PGDFLT);
    source_.order = row.Get(PGDORB);
    source_.version = row.Get(PGDFVR);
}

void CMyListCtrl::SetOptions(const TableOptions& options) { options_ = options; }

void CMyListCtrl::SetHeaderStyle(const TableHeaderStyle& header) {
    header_ = header;
    // A header font size below 1 falls back to 10.
    if (header_.fontSize < 1) header_.fontSize = 10;
}

bool CMyListCtrl::LoadColumns() {
    // Without a form, an application state or a project connection, nothing is loaded and no
    // message is shown.
    if (!form || !appState || !appState->ProjectConnection) return false;
    Text prefix = form->TablePrefix();
    Query count(appState->ProjectConnection.get());
    if (!count.Execute(ColumnsCountStatement(prefix, id))) {
        ShowMessageBox(kColumnsReadFailed, Text(), 0);
        return false;
    }
    // The column list, the identity order and the row store are all rebuilt to the counted size
    // before the columns query runs. This happens even if that query then fails.
    columns_.assign(static_cast<std::size_t>(count.RowCount()), TableColumn());
    order_.clear();
    for (int i = 0; i < ColumnCount(); ++i) order_.push_back(i);
    rows_.Reset(ColumnCount());
    Query query(appState->ProjectConnection.get());
    if (!query.Execute(ColumnsStatement(prefix, id))) {
        ShowMessageBox(kColumnsReadFailed, Text(), 0);
        return false;
    }
    std::size_t i = 0;
    // The loop stops at whichever ends first, the query's rows or the counted columns; columns
    // left unread keep their default TableColumn values.
    for (bool more = query.MoveFirst(); more && !query.IsEof() && i < columns_.size(); more = query.MoveNext(), ++i) {
        TableColumn& c = columns_[i];
        auto field = [&](ColumnField f) { return query.GetFieldText(f); };
        c.caption = field(kCaption);
        c.alignment = TextToInt(field(kAlignment));
        c.designWidth = TextToInt(field(kWidth));
        // An empty variable field means no binding (-1), not variable 0.
        c.variable = field(kVariable).IsEmpty() ? -1 : TextToInt(field(kVariable));
        c.pageVariable = field(kPageVariable).IsEmpty() ? -1 : TextToInt(field(kPageVariable));
        c.inputType = TableInputType(TextToInt(field(kInputType)));
        // Only the fields of the column's own input type are read; the rest keep their defaults.
        if (c.inputType == 1) {
            c.maximumLength = field(kMaximumLength).IsEmpty() ? -1 : TextToInt(field(kMaximumLength));
        } else if (c.inputType == 2) {
            c.decimalsExpression = field(kDecimals);
            c.signMode = TextToInt(field(kSignMode));
            c.thousandsExpression = field(kThousands);
            c.decimalExpression = field(kDecimalSeparator);
            c.removeZeros = TextToInt(field(kRemoveZeros)) == 1;
        } else if (c.inputType == 3 || c.inputType == 4 || c.inputType == 8) {
            c.displayMask = field(kDisplayMask);
            c.valueMask = field(kValueMask);
        }
        c.calculation = TextToInt(field(kCalculation));
        c.totalsCaption = field(kTotalsCaption);
        c.multiLine = field(kMultiLine) == u"1";
        // The result column is read only for source kind 3. PTDIND counts from 1, so a stored 1
        // becomes index 0.
        if (source_.kind == 3) c.resultColumn = TextToInt(field(kResultColumn)) - 1;
        c.visible = TextToInt(field(kVisible)) != 0;
        c.suffixExpression = field(kSuffix);
    }
    // Widths are scaled and expressions evaluated only after every column is read, because both
    // walk the whole list.
    RescaleColumns();
    EvaluateColumnExpressions();
    for (const TableColumn& c : columns_) {
        if (c.variable >= 0 && c.variable <= 999) {
            // Each bound project variable (0 to 999) and page variable (0 to 99) starts out empty,
            // as text.
            SetVariableValue(*appState, nullptr, nullptr, c.variable, Text(), true, 1, prefix);
        }
        if (c.pageVariable >= 0 && c.pageVariable <= 99) form->LocalVariables().Set(c.pageVariable, Text(), true, 1);
    }
    return true;
}

void CMyListCtrl::EvaluateColumnExpressions() {
    if (!form) return;
    for (TableColumn& c : columns_) {
        if (c.inputType == 2) {
            // An empty decimals expression gives -1, which FormatCellText reads as keeping the
            // stored digits.
            c.decimals = c.decimalsExpression.IsEmpty()
                             ? -1
                             : TextToInt(EvaluateArithmetic(*form, c.decimalsExpression.view(), nullptr));
            c.thousandsSeparator = EvaluateText(*form, c.thousandsExpression.view(), nullptr);
            c.decimalSeparator = EvaluateText(*form, c.decimalExpression.view(), nullptr);
            // An empty decimal separator falls back to ".". A thousands separator equal to it is
            // dropped, so GroupNumberText then only swaps the point.
            if (c.decimalSeparator.IsEmpty()) c.decimalSeparator = Text(u".");
            if (c.thousandsSeparator == c.decimalSeparator) c.thousandsSeparator.Empty();
        }
        // The suffix is evaluated for every column, whatever its type.
        c.suffix = EvaluateText(*form, c.suffixExpression.view(), nullptr);
    }
}

std::uint32_t CMyListCtrl::ExtraStyle() const {
    // Owner data means the list view holds no texts; it asks for each one through LVN_GETDISPINFO,
    // which OnGetDisplayInfo answers.
    std::uint32_t style = ui::WS_TABSTOP | ui::LVS_OWNERDATA | ui::LVS_REPORT | ui::LVS_SINGLESEL |
                          ui::LVS_SHOWSELALWAYS;
    if (!header_.shown) style |= ui::LVS_NOCOLUMNHEADER;
    if (options_.advanced) style |= ui::LVS_OWNERDRAWFIXED;
    // Label editing needs both advanced mode and direct editing.
    if (options_.advanced && options_.directEdit) style |= ui::LVS_EDITLABELS;
    return style;
}

bool CMyListCtrl::Create(ui::Window* parent, int windowId) {
    // A second Create on an existing window only lays it out again and rescales the columns.
    if (IsCreated()) {
        Relayout();
        return true;
    }
    if (!WindowControlOf::Create(parent, windowId)) return false;
    SetForeColor(Text(foreColor));
    SetBackColor(Text(backColor));
    SetEnabled(enabled);
    SetBorder(borderMode);
    std::uint32_t extended = ui::LVS_EX_FULLROWSELECT;
    // Grid lines come only from the plain mode; advanced mode draws its own rows.
    if (!options_.advanced && gridMode_ != 0) extended |= ui::LVS_EX_GRIDLINES;
    SetExtendedStyle(extended);
    for (int i = 0; i < ColumnCount(); ++i) {
        const TableColumn& c = Column(i);
        // A hidden column is inserted with width 0, so it stays in the list view and keeps its
        // index.
        InsertColumn(i, c.caption, c.visible ? c.screenWidth : 0, ListViewFormat(c.alignment));
    }
    ApplyFont();
    // The item count is the rows loaded so far; NOSCROLL keeps the scroll position.
    SetItemCount(rows_.LoadedRows(), ui::LVSICF_NOSCROLL);
    return true;
}

void CMyListCtrl::Relayout() {
    WindowControlOf::Relayout();
    RescaleColumns();
}

// --- Columns

void CMyListCtrl::RescaleColumns() {
    if (!form) return;
    for (int i = 0; i < ColumnCount(); ++i) {
        TableColumn& c = columns_[static_cast<std::size_t>(i)];
        // A width set in pixels through SetColumnWidth (designWidth -1) is skipped, so relayouts
        // never overwrite it.
        if (c.designWidth < 0) continue;
        int width = c.designWidth;
        // In layout 1 with rotation mode 1 or 2, the design width is scaled by ScaleX first and
        // then by Scale.
        if (CurrentLayout() == 1 && appState && (appState->RotationMode == 1 || appState->RotationMode == 2)) {
            width = form->ScaleX(width);
        }
        c.screenWidth = form->Scale(width, 1);
        if (IsCreated()) ListView::SetColumnWidth(i, c.visible ? c.screenWidth : 0);
    }
}

void CMyListCtrl::SetColumnWidth(int column, int width) {
    if (column < 0 || column >= ColumnCount()) return;
    TableColumn& c = columns_[static_cast<std::size_t>(column)];
    // For the auto-size codes the list view measures the column. The width is read back only for a
    // visible, created column; otherwise screenWidth stays as it was.
    if (width == ui::LVSCW_AUTOSIZE || width == ui::LVSCW_AUTOSIZE_USEHEADER) {
        if (IsCreated()) {
            ListView::SetColumnWidth(column, c.visible ? width : 0);
            if (c.visible) c.screenWidth = ListView::GetColumnWidth(column);
        }
    } else {
        // A width past any screen stands for the widest, so that the
        // columns' widths still add up inside an int.
        constexpr int kWidestColumn = 1 << 16;
        // A request of 100000 that scales past 65536 is stored as 65536.
        c.screenWidth = std::min(form ? form->Scale(width, 1) : width, kWidestColumn);
        if (IsCreated()) ListView::SetColumnWidth(column, c.visible ? c.screenWidth : 0);
    }
    // Every path marks the width as set in pixels, so RescaleColumns leaves it alone from here on.
    c.designWidth = -1;
}

void CMyListCtrl::SetColumnVisible(int column, bool visible) {
    if (column < 0 || column >= ColumnCount()) return;
    TableColumn& c = columns_[static_cast<std::size_t>(column)];
    // Hiding sets the list view width to 0 but keeps screenWidth, so showing the column again
    // restores its width.
    c.visible = visible;
    if (IsCreated()) ListView::SetColumnWidth(column, c.visible ? c.screenWidth : 0);
}

void CMyListCtrl::SetColumnCaption(int column, const Text& caption) {
    if (column < 0 || column >= ColumnCount()) return;
    columns_[static_cast<std::size_t>(column)].caption = caption;
    if (!IsCreated()) return;
    // The copy gives LVM_SETCOLUMN a writable buffer that lives until SendMessage returns.
    Text buffer = caption;
    ui::LvColumn record;
    record.mask = ui::LVCF_TEXT;
    record.pszText = buffer.str().data();
    SendMessage(ui::LVM_SETCOLUMN, static_cast<ui::WParam>(column), reinterpret_cast<ui::LParam>(&record));
}

int CMyListCtrl::GetColumnWidth(int column) {
    if (column < 0 || column >= ColumnCount()) return 0;
    // Once the window exists, the list view's own width is returned, which can differ after the
    // user drags a divider.
    if (IsCreated()) return ListView::GetColumnWidth(column);
    const TableColumn& c = Column(column);
    return c.visible ? c.screenWidth : 0;
}

void CMyListCtrl::SetColumnOrderArray(const std::vector<int>& order) {
    // The order is kept even before the window exists.
    order_ = order;
    if (IsCreated()) ListView::SetColumnOrderArray(order_);
}

// --- Texts the list view asks for

TableRowKind CMyListCtrl::RowKind(int row) const {
    // The separator and totals rows are known by index; every other row is data.
    if (row == separatorRow_.load()) return TableRowKind::Separator;
    if (row == totalsRow_.load()) return TableRowKind::Totals;
    return TableRowKind::Data;
}

Text CMyListCtrl::ShownCellText(int row, int column) {
    if (column < 0 || column >= ColumnCount()) return Text();
    return FormatCellText(Column(column), rows_.Cell(row, column), RowKind(row));
}

void CMyListCtrl::OnGetDisplayInfo(ui::NmLvDispInfo& info) {
    ui::LvItem& item = info.item;
    // Nothing is written when no text is asked for, when there is no usable buffer, or when the
    // row is not loaded yet.
    if (!(item.mask & ui::LVIF_TEXT) || !item.pszText || item.cchTextMax < 1) return;
    if (item.iItem < 0 || item.iItem >= rows_.LoadedRows()) return;
    Text shown = ShownCellText(item.iItem, item.iSubItem);
    // The text is cut to the buffer and always terminated: with cchTextMax 5, "abcdefg" is handed
    // over as "abcd".
    int length = std::min(shown.GetLength(), item.cchTextMax - 1);
    for (int i = 0; i < length; ++i) item.pszText[i] = shown[i];
    item.pszText[length] = u'\0';
}

int CMyListCtrl::OnFindItem(const ui::NmLvFindItem& find) {
    const ui::LvFindInfo& info = find.lvfi;
    // Only string searches with a non-empty string are answered; every other case answers -1,
    // meaning not found.
    if (ColumnCount() == 0 || !(info.flags & ui::LVFI_STRING) || !info.psz || !*info.psz) return -1;
    Text wanted(info.psz);
    bool partial = (info.flags & ui::LVFI_PARTIAL) != 0;
    int start = find.iStart;
    // The start row is waited for first, then clamped to 0 if it is still out of range.
    rows_.WaitForRows(start);
    if (start < 0 || start >= rows_.LoadedRows()) start = 0;
    auto matches = [&](std::u16string_view cell) {
        // A partial search compares only the cell's first characters, as many as the wanted text
        // has, without case.
        return wanted.EqualsNoCase(partial ? cell.substr(0, wanted.size()) : cell);
    };
    int found = rows_.FindRow(start, 0, matches);
    if (found >= 0) return found;
    // A miss among the rows loaded so far is retried once the fill has finished.
    rows_.WaitFillDone();
    found = rows_.FindRow(start, 0, matches);
    if (found >= 0 || !(info.flags & ui::LVFI_WRAP)) return found;
    found = rows_.FindRow(0, 0, matches);
    // Rows from start onward have already missed, so a wrapped search accepts only a match before
    // start.
    return found >= 0 && found < start ? found : -1;
}

// --- Selection and variables

int CMyListCtrl::GetSelectionMark() { return IsCreated() ? ListView::GetSelectionMark() : -1; }

void CMyListCtrl::StoreRowInVariables(int row) {
    if (!appState || !form) return;
    for (int i = 0; i < ColumnCount(); ++i) {
        const TableColumn& c = Column(i);
        bool inProject = c.variable >= 0 && c.variable <= 999;
        bool inPage = c.pageVariable >= 0 && c.pageVariable <= 99;
        if (!inProject && !inPage) continue;
        // Date-like cells go to the variables in their value mask form. Number columns are stored
        // with type 0 and every other column with type 1.
        Text value = ValueMaskText(c, rows_.Cell(row, i));
        std::uint8_t type = c.inputType == 2 ? 0 : 1;
        if (inProject) SetVariableValue(*appState, nullptr, nullptr, c.variable, value, true, type, form->TablePrefix());
        if (inPage) form->LocalVariables().Set(c.pageVariable, value, true, type);
    }
}

void CMyListCtrl::ClearBoundVariables() {
    if (!appState || !form) return;
    for (const TableColumn& c : columns_) {
        // Bound variables are cleared with the same type that StoreRowInVariables gives them.
        std::uint8_t type = c.inputType == 2 ? 0 : 1;
        if (c.variable >= 0 && c.variable <= 999) {
            SetVariableValue(*appState, nullptr, nullptr, c.variable, Text(), true, type, form->TablePrefix());
        }
        if (c.pageVariable >= 0 && c.pageVariable <= 99) form->LocalVariables().Set(c.pageVariable, Text(), true, type);
    }
}

int CMyListCtrl::SelectRow(int row) {
    if (row == -1) {
        ClearBoundVariables();
        if (IsCreated()) {
            // Row -1 clears the selected and focused state from every item, clears the selection
            // mark and forgets the selected column.
            SetItemState(-1, 0, ui::LVIS_SELECTED | ui::LVIS_FOCUSED);
            SendMessage(ui::LVM_SETSELECTIONMARK, 0, -1);
        }
        selectedColumn_ = -1;
        return 1;
    }
    // An out-of-range row clears the bound variables but leaves the list view's selection as it
    // is.
    if (row < -1 || row >= rows_.LoadedRows()) {
        ClearBoundVariables();
        return 1;
    }
    StoreRowInVariables(row);
    if (IsCreated()) {
        EnsureVisible(row, false);
        SetItemState(row, ui::LVIS_SELECTED | ui::LVIS_FOCUSED, ui::LVIS_SELECTED | ui::LVIS_FOCUSED);
        SendMessage(ui::LVM_SETSELECTIONMARK, 0, row);
    }
    // Every path returns 1.
    return 1;
}

void CMyListCtrl::SelectColumn(int position) {
    int previous = selectedColumn_;
    selectedColumn_ = position;
    int row = GetSelectionMark();
    if (row < 0 || !IsCreated()) return;
    bool focused = (GetItemState(row, ui::LVIS_FOCUSED) & ui::LVIS_FOCUSED) != 0;
    // The state is set again when the row has lost focus, when no column is asked for or when the
    // column changes. The whole control is then redrawn so the column mark shows.
    if (!focused || position < 0 || position != previous) {
        SetItemState(row, ui::LVIS_SELECTED | ui::LVIS_FOCUSED, ui::LVIS_SELECTED | ui::LVIS_FOCUSED);
    }
    InvalidateRect(nullptr, false);
}

void CMyListCtrl::LinesFilled() {
    RedrawRows(false);
    // Selecting the current mark again refreshes the bound variables from the new rows; with no
    // selection, this clears them.
    SelectRow(GetSelectionMark());
}

void CMyListCtrl::RedrawRows(bool wait) {
    if (wait) rows_.WaitFillDone();
    if (IsCreated()) InvalidateRect(nullptr, false);
}

// --- Events

void CMyListCtrl::OnSelectionChange() {
    // In selection mode 3, X6 fires only when the row or the selected column differs from the last
    // one reported.
    if (options_.selectionMode == 3) {
        int row = GetSelectionMark();
        if (row == lastReportedRow_ && selectedColumn_ == lastReportedColumn_) return;
        lastReportedRow_ = row;
        lastReportedColumn_ = selectedColumn_;
    }
    FireEvent(u"X6");
}

void CMyListCtrl::OnItemChanged(const ui::NmListView& change) {
    unsigned both = ui::LVIS_SELECTED | ui::LVIS_FOCUSED;
    // Only a change that leaves the item both selected and focused counts as a selection.
    if ((change.uNewState & both) != both) return;
    if (change.iItem >= 0) StoreRowInVariables(change.iItem);
    SendMessage(ui::LVM_SETSELECTIONMARK, 0, change.iItem);
    OnSelectionChange();
}

void CMyListCtrl::OnColumnClick(int column) {
    // A header tap commits an open edit before anything else.
    if (editing_ && editor_ && editor_->IsCreated()) SetFocus();
    // ClickedColumn counts from 1, while the list view counts from 0.
    if (ApplicationState* app = appState) app->ClickedColumn = column + 1;
    FireEvent(u"X16");
}

bool CMyListCtrl::OnChildNotify(ui::MessageId message, ui::WParam wParam, ui::LParam lParam, ui::LResult* result) {
    // Drawing and measuring are taken over only in advanced mode, where the list view is
    // owner-drawn; otherwise the base class handles them.
    if (message == ui::WM_DRAWITEM && lParam && options_.advanced) {
        DrawItem(*reinterpret_cast<ui::DrawItemStruct*>(lParam));
        if (result) *result = 1;
        return true;
    }
    if (message == ui::WM_MEASUREITEM && lParam && options_.advanced) {
        MeasureItem(*reinterpret_cast<ui::MeasureItemStruct*>(lParam));
        if (result) *result = 1;
        return true;
    }
    if (message != ui::WM_NOTIFY || !lParam) return WindowControlOf::OnChildNotify(message, wParam, lParam, result);
    auto* header = reinterpret_cast<ui::NotifyHeader*>(lParam);
    ui::LResult answer = 0;
    switch (header->code) {
        case ui::LVN_GETDISPINFO: OnGetDisplayInfo(*reinterpret_cast<ui::NmLvDispInfo*>(lParam)); break;
        case ui::LVN_ODFINDITEM: answer = OnFindItem(*reinterpret_cast<ui::NmLvFindItem*>(lParam)); break;
        case ui::LVN_ITEMCHANGED: OnItemChanged(*reinterpret_cast<ui::NmListView*>(lParam)); break;
        case ui::LVN_COLUMNCLICK: OnColumnClick(reinterpret_cast<ui::NmListView*>(lParam)->iSubItem); break;
        // Returning 1 stops the list view's own label editor from opening.
        case ui::LVN_BEGINLABELEDIT: answer = 1; break;
        case ui::LVN_ENDLABELEDIT: OnEndLabelEdit(*reinterpret_cast<ui::NmLvDispInfo*>(lParam)); break;
        case ui::NM_CLICK: {
            int row = GetSelectionMark();
            // The marked row is stored in the variables before X1 fires, so its handlers read that
            // row.
            if (row >= 0) StoreRowInVariables(row);
            FireEvent(u"X1");
            break;
        }
        case ui::NM_DBLCLK: OnDoubleTap(); break;
        case ui::NM_RCLICK: FireEvent(u"X18"); break;
        case ui::NM_SETFOCUS: FireEvent(u"X2"); break;
        case ui::NM_KILLFOCUS: FireEvent(u"X3"); break;
        default: return WindowControlOf::OnChildNotify(message, wParam, lParam, result);
    }
    if (result) *result = answer;
    return true;
}

ui::LResult CMyListCtrl::OnNotify(ui::WParam wParam, ui::LParam lParam) {
    // A divider of a hidden column can be neither dragged nor double tapped.
    auto* header = reinterpret_cast<ui::NotifyHeader*>(lParam);
    if (header && (header->code == ui::HDN_BEGINTRACK || header->code == ui::HDN_DIVIDERDBLCLICK)) {
        int item = reinterpret_cast<ui::NmHeader*>(lParam)->iItem;
        // Returning 1 stops the header from acting, and only for an index that names a column
        // here.
        if (item >= 0 && item < ColumnCount() && !Column(item).visible) return 1;
    }
    return WindowControlOf::OnNotify(wParam, lParam);
}

}  // namespace wc
