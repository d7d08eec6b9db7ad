// The Table control's own drawing in the advanced style: each row with its
// alternating colour, the cells' own colours, the selection highlight of a
// row or of one cell, the row's state and small images, grid lines in the
// project's line colour and the focus rectangle; the row height; the
// background; the cells' own colours and the geometry of cells.
#include <algorithm>

#include "controls/table_control.h"
#include "forms/control_font.h"
#include "forms/form_dialog.h"
#include "foundation/colour_texts.h"
#include "foundation/numbers.h"
#include "platform/ui/system.h"

namespace wc {

namespace {

// Maps the justification bits of a list-view column format to a DrawText flag; anything other than
// right or centre, including a zero format, draws left.
unsigned AlignmentFlags(int format) {
    switch (format & ui::LVCFMT_JUSTIFYMASK) {
    case ui::LVCFMT_RIGHT: return ui::DT_RIGHT;
    case ui::LVCFMT_CENTER: return ui::DT_CENTER;
    default: return ui::DT_LEFT;
    }
}

// Alignment number to list-view format: 2 centres, 3 goes right, and any other value (0, 1 or
// negative) left. Traced through DrawCellText, alignment 3 becomes LVCFMT_RIGHT and then DT_RIGHT.
int ColumnFormat(int alignment) {
    if (alignment == 2) return ui::LVCFMT_CENTER;
    if (alignment == 3) return ui::LVCFMT_RIGHT;
    return ui::LVCFMT_LEFT;
}

}  // namespace

// --- Fonts and geometry

void CMyListCtrl::ApplyFont() {
    // Before the window exists there is nothing to set the font on.
    if (!IsCreated()) return;
    WindowControlOf::ApplyFont();
    // The header font takes the control's font name but the header style's own size and style, so
    // the header and the rows can differ in size.
    headerFont_ = CreateControlFont(form, fontName, header_.fontSize, header_.fontStyle);
    if (ui::HeaderControl* header = Header()) header->SetFont(headerFont_, true);
}

// Ownership of the header passes to the caller, while headerControl_ keeps a plain pointer to it
// for the table's own use.
std::unique_ptr<ui::HeaderControl> CMyListCtrl::MakeHeader() {
    auto header = std::make_unique<CMyHeaderListCtrl>();
    header->SetOwner(this);
    headerControl_ = header.get();
    return header;
}

// Position is a display position, an index into order_, so it must lie below both order_'s size
// and the list view's column count. The left edge sums the widths of the columns shown before it.
// With order_ {2,0,1}, widths 50, 80 and 60, bounds.left 0 and position 2, the rect runs from 130
// to 190; not tight, it runs from 134 to 191. The right edge is then clamped to the client area.
bool CMyListCtrl::GetCellRect(int row, int position, ui::Rect& rect, bool tight) {
    if (!IsCreated() || position < 0 || position >= static_cast<int>(order_.size()) || position >= ListView::ColumnCount()) {
        return false;
    }
    ui::Rect bounds;
    // LVM_GETITEMRECT reads which rectangle to report from the rect's left member.
    bounds.left = ui::LVIR_BOUNDS;
    if (!SendMessage(ui::LVM_GETITEMRECT, static_cast<ui::WParam>(row), reinterpret_cast<ui::LParam>(&bounds))) {
        return false;
    }
    int left = bounds.left;
    for (int i = 0; i < position; ++i) left += ListView::GetColumnWidth(order_[static_cast<std::size_t>(i)]);
    int width = ListView::GetColumnWidth(order_[static_cast<std::size_t>(position)]);
    rect = {left, bounds.top, left + width, bounds.bottom};
    if (!tight) {
        rect.left += 4;
        rect.right = rect.left + width - 3;
    }
    rect.right = std::min(rect.right, GetClientRect().right);
    return true;
}

// Only rows from the top index to one past a page (the partly shown last row) are scanned, capped
// at the item count; a point between or below rows gives -1. A point right of every column returns
// the row with position -1, and hidden columns still take their width.
int CMyListCtrl::HitTestCell(ui::Point point, int* position) {
    if (position) *position = -1;
    if (!IsCreated()) return -1;
    int top = GetTopIndex();
    int last = std::min(top + GetCountPerPage() + 1, ListView::GetItemCount());
    for (int row = top; row < last; ++row) {
        ui::Rect bounds;
        bounds.left = ui::LVIR_BOUNDS;
        SendMessage(ui::LVM_GETITEMRECT, static_cast<ui::WParam>(row), reinterpret_cast<ui::LParam>(&bounds));
        if (point.y < bounds.top || point.y >= bounds.bottom) continue;
        int left = bounds.left;
        for (int i = 0; i < static_cast<int>(order_.size()); ++i) {
            int right = left + ListView::GetColumnWidth(order_[static_cast<std::size_t>(i)]);
            if (point.x >= left && point.x < right) {
                if (position) *position = i;
                break;
            }
            left = right;
        }
        return row;
    }
    return -1;
}

// Each row is invalidated from the label's left to the row's right, leaving the image area alone.
// The selected row is added only without LVS_SHOWSELALWAYS, because only then does its highlight
// depend on focus. UpdateWindow paints at once.
void CMyListCtrl::RedrawSelection() {
    if (!IsCreated()) return;
    auto redraw = [this](int row) {
        if (row < 0) return;
        ui::Rect bounds;
        bounds.left = ui::LVIR_BOUNDS;
        ui::Rect label;
        label.left = ui::LVIR_LABEL;
        SendMessage(ui::LVM_GETITEMRECT, static_cast<ui::WParam>(row), reinterpret_cast<ui::LParam>(&bounds));
        SendMessage(ui::LVM_GETITEMRECT, static_cast<ui::WParam>(row), reinterpret_cast<ui::LParam>(&label));
        ui::Rect area{label.left, bounds.top, bounds.right, bounds.bottom};
        InvalidateRect(&area, false);
    };
    redraw(GetNextItem(-1, ui::LVNI_FOCUSED));
    if (!(GetStyle() & ui::LVS_SHOWSELALWAYS)) redraw(GetNextItem(-1, ui::LVNI_SELECTED));
    UpdateWindow();
}

// --- Cell colours

int CMyListCtrl::SetCellColors(int row, int column, std::optional<ui::ColorRef> back,
                               std::optional<ui::ColorRef> text, bool redraw) {
    // Waiting for the fill keeps the colours from being set while rows are still arriving; the row
    // store does the range check. A negative row redraws every loaded row, 0 through LoadedRows()
    // - 1.
    if (!options_.advanced) return 0;
    rows_.WaitFillDone();
    if (!rows_.SetCellColors(row, column, back, text)) return 0;
    if (redraw && IsCreated()) {
        int first = row < 0 ? 0 : row;
        int last = row < 0 ? rows_.LoadedRows() - 1 : row;
        SendMessage(ui::LVM_REDRAWITEMS, static_cast<ui::WParam>(first), last);
        UpdateWindow();
    }
    return 1;
}

// The fallback alternates by index: row 0, the first row, takes oddRows, row 1 evenRows, and so
// on. The text falls back to the control's fore colour.
int CMyListCtrl::GetCellColors(int row, int column, ui::ColorRef* back, ui::ColorRef* text) {
    if (!options_.advanced) return 0;
    rows_.WaitFillDone();
    if (row < 0 || column < 0 || row >= rows_.LoadedRows() || column >= ColumnCount()) return 0;
    TableCellColors own = rows_.CellColors(row, column);
    if (back) *back = own.hasBack ? own.back : (row % 2 == 0 ? options_.oddRows : options_.evenRows);
    if (text) *text = own.hasText ? own.text : ParseColorText(foreColor);
    return 1;
}

// --- Painting

void CMyListCtrl::MeasureItem(ui::MeasureItemStruct& item) {
    // A row height of 1 or more is used as given. Otherwise the control font is measured on a 1x1
    // scratch bitmap: a height of 13 with a leading of 2 gives 16.
    if (options_.rowHeight >= 1) {
        item.itemHeight = options_.rowHeight;
        return;
    }
    ui::Bitmap scratch(1, 1);
    ui::Canvas canvas(scratch);
    if (font_) canvas.SelectFont(font_);
    const ui::TextMetrics& metrics = canvas.GetTextMetrics();
    item.itemHeight = metrics.height + metrics.externalLeading + 1;
}

// Without the advanced style the list view erases itself. When opaque, a backColor that reads as a
// negative number falls back to white. When transparent, the page paints what lies behind, shifted
// by the window border when borderMode is 1; true is returned even if nothing was painted, so the
// list view never erases over it.
bool CMyListCtrl::OnEraseBackground(ui::Canvas& canvas) {
    if (!options_.advanced) return ListView::OnEraseBackground(canvas);
    ui::Rect client = GetClientRect();
    if (!options_.transparent) {
        canvas.FillSolidRect(client, TextToInt(backColor) >= 0 ? ParseColorTextWhite(backColor) : ui::Rgb(255, 255, 255));
        return true;
    }
    ui::Brush behind = ui::Brush::Null();
    int dx = borderMode == 1 && appState ? appState->WindowBorderWidth : 0;
    int dy = borderMode == 1 && appState ? appState->WindowBorderHeight : 0;
    if (form && form->PaintBackgroundBehind(this, &behind, dx, dy)) canvas.FillRect(client, behind);
    return true;
}

int CMyListCtrl::FirstColumnAlignment() const {
    return ColumnCount() > 0 ? ColumnFormat(Column(0).alignment) : ui::LVCFMT_LEFT;
}

// The column's alignment flag is added to the caller's flags.
void CMyListCtrl::DrawCellText(ui::Canvas& canvas, const Text& text, ui::Rect place, int column, unsigned flags) {
    int format = column == 0 ? FirstColumnAlignment() : ColumnFormat(Column(column).alignment);
    canvas.DrawText(text, place, flags | AlignmentFlags(format));
}

// The state image (state bits 12 to 15 name it from 1) at the first cell's
// top left; the row's small image at its icon place, with the overlay of
// its state, blended while highlighted.
void CMyListCtrl::DrawRowImages(ui::Canvas& canvas, int row, const ui::Rect& first, int image, unsigned state,
                                bool highlighted) {
    unsigned stateImage = (state & ui::LVIS_STATEIMAGEMASK) >> 12;
    if (stateImage != 0) {
        ui::ImageList_Draw(GetImageList(ui::LVSIL_STATE), static_cast<int>(stateImage) - 1, canvas, first.left,
                           first.top, ui::ILD_TRANSPARENT);
    }
    ui::Rect icon;
    icon.left = ui::LVIR_ICON;
    // No small image is drawn when the row names none or the list view gives no icon place.
    if (image < 0 || !SendMessage(ui::LVM_GETITEMRECT, static_cast<ui::WParam>(row), reinterpret_cast<ui::LParam>(&icon))) {
        return;
    }
    // The state's overlay bits pass straight into the draw style, and ILD_BLEND50 dims the image
    // under the highlight.
    unsigned style = ui::ILD_TRANSPARENT | (state & ui::LVIS_OVERLAYMASK) | (highlighted ? ui::ILD_BLEND50 : 0u);
    ui::ImageList_Draw(GetImageList(ui::LVSIL_SMALL), image, canvas, icon.left, icon.top, style);
}

// The canvas state is saved here and restored at the end so that the font, pen, clip and colours
// do not leak. Layers go in order: the alternating row colour (skipped when transparent so the
// erased background shows), each cell's own back colour, the highlight over both, and then the
// text.
void CMyListCtrl::DrawItem(ui::DrawItemStruct& item) {
    if (!item.canvas || item.itemId < 0 || order_.empty()) return;
    ui::Canvas& canvas = *item.canvas;
    int saved = canvas.Save();
    const int row = item.itemId;
    // This runs on each paint: auto gesture is on for opaque tables and off for transparent ones.
    SetAutoGesture(!options_.transparent);

    // The row's image comes from the list view's parent when it names one;
    // without an answer the row has none.
    ui::LvItem about;
    about.mask = ui::LVIF_IMAGE | ui::LVIF_STATE;
    about.iItem = row;
    about.stateMask = ~0u;
    about.iImage = -1;
    SendMessage(ui::LVM_GETITEM, 0, reinterpret_cast<ui::LParam>(&about));
    unsigned state = about.state;
    bool focus = HasFocus();
    // A row is highlighted when drop-highlighted, or when selected while the control has focus or
    // has LVS_SHOWSELALWAYS.
    bool highlighted = (state & ui::LVIS_DROPHILITED) ||
                       ((state & ui::LVIS_SELECTED) && (focus || (GetStyle() & ui::LVS_SHOWSELALWAYS)));
    bool cellMode = options_.selectionMode == 3;

    ui::Rect bounds = item.rcItem;
    ui::Rect first = bounds;
    first.right = bounds.left + ListView::GetColumnWidth(order_[0]);
    // The inset is two blank widths less 2; with a 4-pixel blank it is 6. The first cell's text
    // starts 3 in and stops 6 short, while other cells are inset 6 on both sides.
    int blank = canvas.GetTextExtent(Text(u" ")).cx;
    int offset = blank * 2 - 2;

    ui::Rect highlight = bounds;
    // In cell selection only the selected cell (a display position) is highlighted; with none
    // selected, GetCellRect fails and the empty rect suppresses both the fill and the focus
    // rectangle.
    if (cellMode && !GetCellRect(row, selectedColumn_, highlight, true)) highlight = {};

    if (!options_.transparent) canvas.FillSolidRect(bounds, row % 2 == 0 ? options_.oddRows : options_.evenRows);
    for (int i = 0; i < static_cast<int>(order_.size()); ++i) {
        TableCellColors own = rows_.CellColors(row, order_[static_cast<std::size_t>(i)]);
        ui::Rect cell;
        if (own.hasBack && GetCellRect(row, i, cell, true)) canvas.FillSolidRect(cell, own.back);
    }
    ui::ColorRef fore = ParseColorText(foreColor);
    if (highlighted) canvas.FillSolidRect(highlight, options_.selectedBack);
    canvas.SetBkMode(ui::TRANSPARENT);
    if (font_) canvas.SelectFont(font_);

    // Once any column is multi-line, single-line cells lose vertical centring so they top-align
    // with wrapped cells, and multi-line cells break at words.
    bool anyMultiLine = std::any_of(columns_.begin(), columns_.end(), [](const TableColumn& c) { return c.multiLine; });
    auto flagsOf = [&](int column) {
        unsigned flags = ui::DT_NOPREFIX;
        if (!anyMultiLine) return flags | ui::DT_SINGLELINE | ui::DT_VCENTER | ui::DT_NOCLIP | ui::DT_END_ELLIPSIS;
        if (Column(column).multiLine) return flags | ui::DT_WORDBREAK;
        return flags | ui::DT_SINGLELINE | ui::DT_NOCLIP | ui::DT_END_ELLIPSIS;
    };
    auto textColorAt = [&](int position, bool selectedText) {
        TableCellColors own = rows_.CellColors(row, order_[static_cast<std::size_t>(position)]);
        if (own.hasText) return own.text;
        return selectedText ? options_.selectedText : fore;
    };
    // gridMode_ 1 and 3 draw vertical lines, and 1 and 2 draw the bottom line, one pixel inside
    // the cell's right or the row's bottom, in lineColor_.
    bool verticalLines = gridMode_ == 1 || gridMode_ == 3;
    ui::Pen previousPen = canvas.SelectPen(ui::Pen::Solid(lineColor_, 1));
    auto verticalLine = [&](int right) {
        if (!verticalLines) return;
        canvas.MoveTo({right - 1, bounds.top});
        canvas.LineTo({right - 1, bounds.bottom});
    };

    // The first displayed cell.
    int saveFirst = canvas.Save();
    // The first cell is clipped to its own width so images and text stay out of the next column;
    // restoring saveFirst removes that clip.
    canvas.IntersectClipRect(first);
    DrawRowImages(canvas, row, first, about.iImage, state, highlighted);
    int column0 = order_[0];
    bool firstSelected = highlighted && (!cellMode || selectedColumn_ == 0);
    canvas.SetTextColor(textColorAt(0, firstSelected));
    ui::Rect firstPlace{first.left + offset / 2, first.top, first.right - offset, first.bottom};
    DrawCellText(canvas, ShownCellText(row, column0), firstPlace, column0, flagsOf(column0));
    canvas.Restore(saveFirst);
    // A hidden first column gets no grid line.
    if (Column(column0).visible) verticalLine(first.right);

    // The rest of the row is clipped to the row, widened to the highlight's right if that reaches
    // further.
    canvas.IntersectClipRect({bounds.left, bounds.top, std::max(bounds.right, highlight.right), bounds.bottom});
    int left = first.right;
    for (int i = 1; i < static_cast<int>(order_.size()); ++i) {
        int column = order_[static_cast<std::size_t>(i)];
        int width = ListView::GetColumnWidth(column);
        // A hidden column still moves the next cell right by its width but draws nothing, not even
        // a line.
        if (!Column(column).visible) {
            left += width;
            continue;
        }
        ui::Rect cell{left, bounds.top, left + width, bounds.bottom};
        left = cell.right;
        // In cell mode only the selected position takes the selected text colour; in textColorAt a
        // cell's own text colour beats both.
        bool selectedText = highlighted && !(cellMode && i != selectedColumn_);
        Text shown = ShownCellText(row, column);
        // Empty text skips drawing, but the grid line still follows.
        if (!shown.IsEmpty()) {
            canvas.SetTextColor(textColorAt(i, selectedText));
            DrawCellText(canvas, shown, {cell.left + offset, cell.top, cell.right - offset, cell.bottom}, column,
                         flagsOf(column));
        }
        verticalLine(cell.right);
    }
    if (gridMode_ == 1 || gridMode_ == 2) {
        canvas.MoveTo({bounds.left, bounds.bottom - 1});
        canvas.LineTo({bounds.right, bounds.bottom - 1});
    }
    canvas.SelectPen(previousPen);
    // The focus rectangle surrounds the highlight, the row or one cell, only on the focused row
    // while the control has focus.
    if ((state & ui::LVIS_FOCUSED) && focus && !highlight.IsEmpty()) canvas.DrawFocusRect(highlight);
    canvas.Restore(saved);
}

}  // namespace wc
