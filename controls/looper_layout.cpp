// The Looper's layout: the row geometry, the pass that gives windows only to
// the rows in view and the current row, the scroll bar (pixels divided by a
// factor that keeps its range below 32000), scrolling a row into view,
// painting the background and the current row's mark, and the colours of the
// controls in the rows.
#include "controls/looper_control.h"

#include <algorithm>

#include "forms/form_dialog.h"
#include "foundation/colour_texts.h"
#include "shell/application_state.h"

namespace wc {

namespace {

// The scroll bar works in pixels divided by scrollFactor_, which LayoutRows picks so that the
// bar's range stays below this limit.
constexpr int kScrollBarLimit = 32000;
// Pixels moved by one "line up" or "line down" step in Scroll.
constexpr int kLineStep = 5;

}  // namespace

// Uses one of two settings sets, chosen by the low bit of the current layout. cellsPerLine is at
// least 1, so the divisions by it elsewhere never divide by zero. lineSize is a cell's size along
// the scroll direction (its width when orientation is 2, else its height), and viewport is the
// screen rect's size along that same direction.
LooperGeometry CMyLooper::Geometry() const {
    LooperGeometry g;
    int layout = CurrentLayout();
    std::size_t l = static_cast<std::size_t>(layout & 1);
    g.cellsPerLine = std::max(cellsPerLine_[l], 1);
    g.horizontal = orientation_[l] == 2;
    g.cellWidth = form ? form->ScaleToScreen(cellWidth_[l], 1, layout) : cellWidth_[l];
    g.cellHeight = form ? form->ScaleToScreen(cellHeight_[l], 2, layout) : cellHeight_[l];
    ui::Rect r = ScreenRect();
    g.lineSize = g.horizontal ? g.cellWidth : g.cellHeight;
    g.cellAcross = g.horizontal ? g.cellHeight : g.cellWidth;
    g.viewport = g.horizontal ? r.Width() : r.Height();
    return g;
}

// Clamps the count to the rows actually loaded, sizes the scroll bar, then gives windows only to
// the rows in view and to the current row, taking them back from the rest.
void CMyLooper::LayoutRows(int count) {
    if (!shown_ || !IsCreated()) return;
    count = std::min(count, rows_.LoadedRows());
    LooperGeometry g = Geometry();
    int lineSize = std::max(g.lineSize, 1);
    contentLength_ = lineSize * g.LinesFor(count);
    // Example: 70000 pixels of content gives 70000 / 32000 + 1 = 3, so the bar's maximum is 23333.
    // Content under 32000 gives 1, and the bar then counts plain pixels.
    scrollFactor_ = contentLength_ / kScrollBarLimit + 1;

    int bar = g.horizontal ? ui::SB_HORZ : ui::SB_VERT;
    int otherBar = g.horizontal ? ui::SB_VERT : ui::SB_HORZ;
    ui::ScrollInfo info;
    info.max = std::max(contentLength_ / scrollFactor_, 0);
    info.page = g.viewport / scrollFactor_;
    info.pos = scroll_ / scrollFactor_;
    SetScrollInfo(bar, info, true);
    // Only the bar along the scroll direction is used, so the other bar is hidden if the style
    // shows it.
    if (GetStyle() & (otherBar == ui::SB_VERT ? ui::WS_VSCROLL : ui::WS_HSCROLL)) ShowScrollBar(otherBar, false);

    int firstLine = scroll_ / lineSize;
    int lastLine = (scroll_ + g.viewport) / lineSize;
    int first = std::min(firstLine * g.cellsPerLine, count - 1);
    int last = std::min((lastLine + 1) * g.cellsPerLine - 1, count - 1);
    // Skips the pass when the range is unchanged. Callers set firstVisible_ and lastVisible_ to -1
    // to force it.
    if (count != 0 && first == firstVisible_ && last == lastVisible_) return;

    int current = GetCurrentRow();
    std::vector<int> windowed;
    for (int row = std::max(first, 0); row <= last; ++row) windowed.push_back(row);
    // The current row keeps its windows even when it is scrolled out of view.
    if (current >= 0 && current < count && (current < first || current > last)) windowed.push_back(current);
    // Rows that leave the view give their windows back first, so that their
    // ids are free for the rows that enter it.
    for (int row : windowedRows_) {
        if (std::find(windowed.begin(), windowed.end(), row) != windowed.end()) continue;
        if (ControlCollection* controls = GetRowControls(row)) controls->DestroyWindows();
    }
    for (int row : windowed) {
        ControlCollection* controls = GetRowControls(row);
        if (!controls) continue;
        ui::Rect cell = g.CellRect(row, scroll_);
        controls->CreateWindows(cell.left, cell.top, nextWindowId_);
    }
    windowedRows_ = std::move(windowed);
    firstVisible_ = first;
    lastVisible_ = last;
    // Each data label in a windowed row is also invalidated with erasing, so it repaints over the
    // new background.
    Invalidate(false);
    for (int row : windowedRows_) {
        ControlCollection* controls = GetRowControls(row);
        if (!controls) continue;
        for (ControlInterface* label : controls->OfType(kControlDataLabel)) {
            if (ui::Window* window = label->GetWindow()) window->Invalidate(true);
        }
    }
}

// Clearing the remembered range makes the following LayoutRows do a full pass.
void CMyLooper::ResetVisibleRows() {
    firstVisible_ = lastVisible_ = -1;
    LayoutRows(rows_.LoadedRows());
}

// True only if the row is in windowedRows_ and at least one of its controls has a window.
bool CMyLooper::RowHasWindows(int row) {
    if (std::find(windowedRows_.begin(), windowedRows_.end(), row) == windowedRows_.end()) return false;
    ControlCollection* controls = GetRowControls(row);
    if (!controls) return false;
    for (ControlInterface* c : controls->All()) {
        if (c->GetWindow()) return true;
    }
    return false;
}

// Negative positions become 0. There is no upper bound here; Scroll and EnsureRowVisible keep the
// position in range.
void CMyLooper::SetScrollPosition(int position) {
    scroll_ = std::max(position, 0);
    firstVisible_ = lastVisible_ = -1;
    if (IsCreated()) SetScrollPos(Geometry().horizontal ? ui::SB_HORZ : ui::SB_VERT, scroll_ / scrollFactor_, true);
    LayoutRows(rows_.LoadedRows());
}

// Codes 0 to 3 move by kLineStep or by one lineSize, stopping at 0 and at contentLength_ minus
// viewport. Example: content 1000, viewport 300, position 698; a line down stops at 700.
void CMyLooper::Scroll(int code, int thumbPosition) {
    LooperGeometry g = Geometry();
    int maximum = contentLength_ - g.viewport;
    int position = scroll_;
    switch (code) {
        case 0:  // line up or left
            if (position < 1) return;
            position = std::max(position - kLineStep, 0);
            break;
        case 1:  // line down or right
            if (position >= maximum) return;
            position = std::min(position + kLineStep, maximum);
            break;
        case 2:  // page up or left
            if (position < 1) return;
            position = std::max(position - g.lineSize, 0);
            break;
        case 3:  // page down or right
            if (position >= maximum) return;
            position = std::min(position + g.lineSize, maximum);
            break;
        case 4:
        // The thumb reports scaled units, so it is multiplied back. Thumb 100 with factor 3 gives
        // pixel 300.
        case 5: position = thumbPosition * scrollFactor_; break;
        default: return;
    }
    SetScrollPosition(position);
}

void CMyLooper::OnVScroll(int code, int pos, ui::WindowHandle) { Scroll(code, pos); }

void CMyLooper::OnHScroll(int code, int pos, ui::WindowHandle) { Scroll(code, pos); }

void CMyLooper::EnsureRowVisible(int row) {
    // Selection modes 2 and 3 paint a mark on the current row, so the rows are laid out again even
    // when the position has not changed.
    bool marks = selectionMode_ == 2 || selectionMode_ == 3;
    // Waits until the fill has loaded this row, so a row the fill has not reached yet is not
    // treated as out of range.
    if (row >= 0) rows_.WaitForRow(row);
    if (row < 0 || row >= rows_.LoadedRows()) {
        if (marks) ResetVisibleRows();
        return;
    }
    LooperGeometry g = Geometry();
    // Example: row 7, 3 cells per line, lineSize 100 gives start 200. With scroll_ 500 the line
    // ends above the view, so the position becomes 200.
    int start = (row / g.cellsPerLine) * g.lineSize;
    int position = scroll_;
    if (start + g.lineSize - 1 < position) {
        position = std::max(start, 0);
    } else if (g.viewport + position < start) {
        // When the line starts below the view, the scroll puts the line's end at the bottom.
        // Example: scroll 0, viewport 300, start 400 gives min(199, 400) = 199. A line that is
        // partly visible leaves the position unchanged.
        position = std::max(std::min(start + g.lineSize - 1 - g.viewport, start), 0);
    }
    bool changed = position != scroll_;
    scroll_ = position;
    if (IsCreated()) SetScrollPos(g.horizontal ? ui::SB_HORZ : ui::SB_VERT, scroll_ / scrollFactor_, true);
    if (marks || changed) ResetVisibleRows();
}

// --- Painting

bool CMyLooper::OnEraseBackground(ui::Canvas&) { return true; }

void CMyLooper::OnPaint(ui::Canvas& canvas) {
    if (!shown_) return;
    ui::Rect client = GetClientRect();
    canvas.SetBkColor(ParseColorTextWhite(backColor));
    if (!IsTransparentColor(backColor)) {
        canvas.FillRect(client, backgroundBrush_);
    } else if (form) {
        // With a border, the form is given the border width as the offset for painting what lies
        // behind.
        int border = borderMode == 1 && appState ? appState->WindowBorderWidth : 0;
        ui::Brush behind = ui::Brush::Null();
        if (form->PaintBackgroundBehind(this, &behind, border, border)) canvas.FillRect(client, behind);
    }
    int count = rows_.LoadedRows();
    LooperGeometry g = Geometry();
    if (count == 0 || g.lineSize == 0) return;
    int first = std::max((scroll_ / g.lineSize) * g.cellsPerLine, 0);
    // Uses the same row range as LayoutRows, so the marks and shapes cover exactly the rows in
    // view.
    int last = std::min(g.cellsPerLine * ((scroll_ + g.viewport) / g.lineSize + 1) - 1, count - 1);
    int current = GetCurrentRow();
    // The value "-2" means the default. In mode 2 it is drawn as a focus rectangle instead of a
    // frame.
    Text selection = selectionColour_ == u"-2" ? Text(kDefaultSelectionColour) : selectionColour_;
    for (int row = first; row <= last; ++row) {
        ui::Rect cell = g.CellRect(row, scroll_);
        if (row == current && selectionMode_ == 3) canvas.FillRect(cell, selectedBrush_);
        ControlCollection* built = nullptr;
        // Rows whose controls have not been built yet have no controls, so no shapes are painted
        // for them.
        rows_.With(row, [&](const Row& r) { built = r.controls.get(); });
        if (built && built->HasShapes() && form) built->PaintShapes(canvas, form->CurrentPlane(), 0, 0);
        if (row == current && selectionMode_ == 2) {
            if (selectionColour_ == u"-2") {
                canvas.DrawFocusRect(cell);
            } else {
                canvas.FrameRect(cell, ui::Brush::Solid(ParseColorTextWhite(selection)));
            }
        }
    }
}

// --- Colours of the controls in the rows

ControlInterface* CMyLooper::RowControlOfWindow(ui::Window* child, int& row) {
    // Only windowed rows can own child windows, so only they are searched. The out parameter gets
    // the owning row.
    for (int windowed : windowedRows_) {
        ControlCollection* controls = nullptr;
        rows_.With(windowed, [&](const Row& r) { controls = r.controls.get(); });
        if (!controls) continue;
        if (ControlInterface* c = controls->FindByWindow(child)) {
            row = windowed;
            return c;
        }
    }
    return nullptr;
}

const ui::Brush* CMyLooper::OnCtlColor(ui::Canvas& canvas, ui::Window* child, int kind) {
    int row = -1;
    ControlInterface* c = child ? RowControlOfWindow(child, row) : nullptr;
    if (!c || !form) return WindowControl::OnCtlColor(canvas, child, kind);
    // Static, so the returned pointer stays valid after the call.
    static const ui::Brush kHollow = ui::Brush::Null();
    canvas.SetBkMode(ui::TRANSPARENT);
    bool image = c->controlType == kControlImage;
    if (c->controlType == kControlDraw) return WindowControl::OnCtlColor(canvas, child, kind);
    if (!image) canvas.SetTextColor(ParseColorText(c->foreColor));
    if (!IsTransparentColor(c->backColor)) {
        int type = c->controlType;
        if (type == kControlComboBox || type == kControlCheckBox || type == kControlRadioGroup) {
            canvas.SetBkColor(ParseColorTextWhite(c->backColor));
            canvas.SetBkMode(ui::OPAQUE);
        }
        // An opaque colour is painted with the control's own brush when it has one. Combo boxes,
        // check boxes and radio groups also get an opaque text background.
        return c->hasOwnBrush ? &c->ownBrush : nullptr;
    }
    if (image) return &kHollow;
    bool selected = selectionMode_ == 3 && row == GetCurrentRow();
    const ui::Brush& source = selected ? selectedBrush_ : backgroundBrush_;
    int dx = c->borderMode == 1 && appState ? appState->WindowBorderWidth : 0;
    int dy = c->borderMode == 1 && appState ? appState->WindowBorderHeight : 0;
    // The brush is rebuilt from what lies behind the control on each call. The current row's
    // selected brush is used in mode 3. It is stored in the control so that the returned pointer
    // outlives the call.
    c->behindBrush = form->CreateBackgroundBrush(child, source.IsNull() ? nullptr : &source, dx, dy);
    c->hasBehindBrush = true;
    return &c->behindBrush;
}

}  // namespace wc
