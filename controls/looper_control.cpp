// The Looper control: settings from its page row, its window, the current
// row, tap handling and the events.
#include "controls/looper_control.h"

#include "data/data_source.h"
#include "data/query.h"
#include "forms/form_dialog.h"
#include "forms/page_builder.h"
#include "forms/page_row.h"
#include "foundation/colour_texts.h"
#include "shell/application_state.h"

namespace wc {

namespace {

// Takes the low and high 16 bits of lParam as signed values, so a point left of or above the
// window comes out negative (a low word of 0xFFFF gives x = -1).
ui::Point PointOf(ui::LParam lParam) {
    return {static_cast<std::int16_t>(lParam & 0xFFFF), static_cast<std::int16_t>((lParam >> 16) & 0xFFFF)};
}

}  // namespace

ui::Rect LooperGeometry::CellRect(int row, int scroll) const {
    int line = LineOf(row);
    int position = PositionOf(row);
    ui::Rect r;
    if (horizontal) {
        r.left = line * lineSize - scroll;
        r.top = position * cellAcross;
    } else {
        r.left = position * cellAcross;
        r.top = line * lineSize - scroll;
    }
    r.right = r.left + cellWidth;
    r.bottom = r.top + cellHeight;
    return r;
}

// Registers the four events the looper can fire; the back colour starts as the colour text for
// white.
CMyLooper::CMyLooper() : WindowControlOf({u"X1", u"X6", u"X18", u"X20"}) {
    controlType = kControlLooper;
    backColor = Text(u"255255255");
}

CMyLooper::~CMyLooper() {
    // Stops the fill first, so the fill thread no longer appends rows while they are dropped.
    StopFill();
    // The rows' controls go before the looper's window.
    rows_.TakeAll();
}

void CMyLooper::BuildFromRow(ControlBuild& build) {
    build.Visible();
    build.Enabled();
    build.ForeColor();
    build.ClassColumns();
    static_cast<CMyLooper&>(build.control).LoadLayout();
    build.Create(false, false);
}

// Slot 0 holds the portrait settings from the row. Slot 1 depends on the rotation mode: mode 2
// scales slot 0 by the form, mode 3 reads the landscape columns, and any other mode copies slot 0.
// Cells per line below 1 become 1, so the line arithmetic never divides by zero.
void CMyLooper::ApplyPageRow(const PageControlRow& row) {
    auto atLeastOne = [](int n) { return n < 1 ? 1 : n; };
    cellWidth_[0] = row.Int(PGDCWP);
    cellHeight_[0] = row.Int(PGDCHP);
    orientation_[0] = row.Int(PGDLOP);
    cellsPerLine_[0] = atLeastOne(row.Int(PGDNCP));
    int rotation = appState ? appState->RotationMode : 0;
    if (rotation == 2 && form) {
        cellWidth_[1] = form->ScaleX(cellWidth_[0]);
        cellHeight_[1] = form->ScaleY(cellHeight_[0]);
        orientation_[1] = orientation_[0];
        cellsPerLine_[1] = cellsPerLine_[0];
    } else if (rotation == 3) {
        cellWidth_[1] = row.Int(PGDCWL);
        cellHeight_[1] = row.Int(PGDCHL);
        orientation_[1] = row.Int(PGDLOL);
        cellsPerLine_[1] = atLeastOne(row.Int(PGDNCL));
    } else {
        cellWidth_[1] = cellWidth_[0];
        cellHeight_[1] = cellHeight_[0];
        orientation_[1] = orientation_[0];
        cellsPerLine_[1] = cellsPerLine_[0];
    }
    source_.kind = row.Int(PGDTOS);
    source_.sqlText = row.Get(PGDSQA);
    source_.profileId = row.Get(PGDIDP);
    source_.filter = row.Get(PGDFLT);
    source_.order = row.Get(PGDORB);
    source_.marker = row.Get(PGDFVR);
    // An empty PGDDBP gives the form's prefix, the main project's name gives no prefix, and any
    // other name gives that name followed by ".".
    const Text& database = row.Get(PGDDBP);
    if (database.IsEmpty()) {
        source_.prefix = form ? form->TablePrefix() : Text();
    } else if (appState && database == appState->MainProjectName) {
        source_.prefix.Empty();
    } else {
        source_.prefix = database + u".";
    }
    selectionColour_ = row.Get(PGDSRB);
    // An empty selection colour becomes "-2", which RebuildBrushes turns into
    // kDefaultSelectionColour.
    if (selectionColour_.IsEmpty()) selectionColour_ = Text(u"-2");
    selectionMode_ = row.Int(PGDSLT);
    RebuildBrushes();
}

void CMyLooper::RebuildBrushes() {
    // A transparent back colour gives a null background brush. The selection brush is solid only
    // with selection mode 3 and null otherwise.
    backgroundBrush_ = IsTransparentColor(backColor) ? ui::Brush::Null() : ui::Brush::Solid(ParseColorTextWhite(backColor));
    Text selection = selectionColour_ == u"-2" ? Text(kDefaultSelectionColour) : selectionColour_;
    selectedBrush_ = selectionMode_ == 3 ? ui::Brush::Solid(ParseColorTextWhite(selection)) : ui::Brush::Null();
}

// --- The control interface

void CMyLooper::Show(bool show) {
    // The rows are reset only when a hidden looper becomes shown; calling Show(true) again lays
    // nothing out.
    bool wasShown = shown_;
    shown_ = show;
    if (show && !wasShown) ResetVisibleRows();
    WindowControl::Show(show);
}

void CMyLooper::SetBackColor(const Text& color) {
    WindowControl::SetBackColor(color);
    RebuildBrushes();
    if (IsCreated()) Invalidate(true);
}

void CMyLooper::Relayout() {
    // Without a window there is nothing to move. When firstVisible_ is -1 the loop body never
    // runs, so no row is relaid.
    if (!IsCreated()) return;
    MoveWindow(ScreenRect(), true);
    LayoutRows(rows_.LoadedRows());
    for (int row = firstVisible_; row >= 0 && row <= lastVisible_; ++row) {
        if (ControlCollection* controls = GetRowControls(row)) controls->Relayout();
    }
}

void CMyLooper::SetWidth(int width) {
    WindowControl::SetWidth(width);
    // A new extent changes which rows are in view, so the windowed rows are worked out again.
    ResetVisibleRows();
}

void CMyLooper::SetHeight(int height) {
    WindowControl::SetHeight(height);
    ResetVisibleRows();
}

bool CMyLooper::Create(ui::Window* parent, int windowId) {
    // A second Create on an existing window only lays it out again.
    if (IsCreated()) {
        Relayout();
        return true;
    }
    RebuildBrushes();
    // Taken before visible is cleared, because the base Create must see the control as hidden.
    bool shownNow = visible && OnShownPlane();
    bool wasVisible = visible;
    // The window is made hidden; Show then lays the rows out.
    visible = false;
    bool created = WindowControl::Create(parent, windowId);
    visible = wasVisible;
    if (!created) return false;
    // A new window always starts at the top of the rows.
    scroll_ = 0;
    Show(shownNow);
    return true;
}

void CMyLooper::Destroy() {
    // The rows' windows go with the looper's; the rows stay.
    WindowControl::Destroy();
    // The rows keep their controls but their windows are gone, so the list is cleared and the
    // visible range set to -1, and the next layout makes the windows again.
    windowedRows_.clear();
    firstVisible_ = lastVisible_ = -1;
}

// --- Rows and selection

ControlCollection* CMyLooper::GetRowControls(int row) {
    // Waits until the fill has loaded the row. Under the lock it either takes the built collection
    // or copies the row's texts. With returns false when there is no such row, and then null is
    // returned.
    if (row < 0) return nullptr;
    rows_.WaitForRow(row);
    ControlCollection* controls = nullptr;
    std::vector<Text> values;
    if (!rows_.With(row, [&](const Row& r) {
            controls = r.controls.get();
            if (!controls) values = r.values;
        })) {
        return nullptr;
    }
    if (controls) return controls;
    // Built outside the lock: the build runs the controls' own setters. Only
    // this thread builds rows, so nobody else fills the slot meanwhile.
    std::unique_ptr<ControlCollection> built = BuildRow(values);
    rows_.WithMutable(row, [&](Row& r) {
        // If the slot was filled meanwhile, the existing collection stays and the new build is
        // dropped.
        if (!r.controls) r.controls = std::move(built);
        controls = r.controls.get();
    });
    return controls;
}

ControlCollection* CMyLooper::GetCurrentRowControls() { return GetRowControls(GetCurrentRow()); }

int CMyLooper::RowIndexAt(int x, int y) const {
    LooperGeometry g = Geometry();
    // A zero cell size would divide by zero, so no row is hit.
    if (g.lineSize <= 0 || g.cellAcross <= 0) return -1;
    int line = 0;
    int position = 0;
    if (g.horizontal) {
        line = (x + scroll_) / g.lineSize;
        position = y / g.cellAcross;
    } else {
        position = x / g.cellAcross;
        line = (y + scroll_) / g.lineSize;
    }
    int count = rows_.LoadedRows();
    if (x < 0 || y < 0 || position >= g.cellsPerLine || line >= g.LinesFor(count)) return -1;
    int row = line * g.cellsPerLine + position;
    // The last line may be only partly filled, so a place past the final row gives -1.
    return row < count ? row : -1;
}

void CMyLooper::RowAtPoint(int x, int y) { SelectionChanged(RowIndexAt(x, y)); }

void CMyLooper::SelectionChanged(int row) {
    // Reselecting the current row only scrolls it into view and fires no X6. A tap outside every
    // row passes -1, which clears the current row and fires X6 when a row was current.
    if (row == GetCurrentRow()) {
        EnsureRowVisible(row);
        return;
    }
    currentRow_.store(row);
    // The new current row must get its windows even when the view stays.
    firstVisible_ = lastVisible_ = -1;
    EnsureRowVisible(row);
    FireEvent(u"X6");
}

void CMyLooper::Click() { FireEvent(u"X1"); }

void CMyLooper::RClick() { FireEvent(u"X18"); }

void CMyLooper::ItemAdded(int row) {
    if (!HasEvent(u"X20") || row < 0 || row >= rows_.LoadedRows() || !GetRowControls(row)) return;
    // While X20 runs, the added row is the current row so the event's actions read it. The old
    // current row is restored only while the window exists.
    int current = currentRow_.exchange(row);
    FireEvent(u"X20");
    if (IsCreated()) currentRow_.store(current);
}

// --- Messages

bool CMyLooper::PreTranslateMessage(ui::Message& message) {
    bool own = message.window == Handle();
    // Messages to the looper's own window carry client coordinates in lParam; a child's messages
    // use the message's screen point converted to looper coordinates.
    auto point = [&] { return own ? PointOf(message.lParam) : ScreenToClient(message.pt); };
    switch (message.message) {
        case ui::WM_LBUTTONDOWN: stylusDown_ = point(); break;
        case ui::WM_LBUTTONUP: {
            ui::Point p = point();
            if (!own) {
                RowAtPoint(p.x, p.y);
            } else if (std::abs(p.x - stylusDown_.x) + std::abs(p.y - stylusDown_.y) <= 1) {
                RowAtPoint(p.x, p.y);
            }
            break;
        }
        case ui::WM_RBUTTONDOWN: {
            ui::Point p = point();
            RowAtPoint(p.x, p.y);
            break;
        }
        case ui::WM_RBUTTONUP: {
            ui::Point p = point();
            RowAtPoint(p.x, p.y);
            // A right button up on the looper with an X18 handler fires RClick and consumes the
            // message.
            if (own && HasEvent(u"X18")) {
                RClick();
                return true;
            }
            break;
        }
        default: break;
    }
    return WindowControl::PreTranslateMessage(message);
}

void CMyLooper::OnLButtonUp(ui::WParam, ui::Point) {
    Click();
    // The X1 handler may destroy the window, so default handling runs only if it still exists.
    if (IsCreated()) Default();
}

bool CMyLooper::OnCommand(ui::WParam wParam, ui::LParam lParam) {
    // Enter and Escape inside a row never end anything here.
    int command = static_cast<int>(wParam & 0xFFFF);
    // Returning true keeps the command from reaching the base handling.
    if (command == ui::IDOK || command == ui::IDCANCEL) return true;
    return WindowControl::OnCommand(wParam, lParam);
}

ui::LResult CMyLooper::WindowProc(ui::MessageId message, ui::WParam wParam, ui::LParam lParam) {
    if (message == kMsgLayoutRows || message == kMsgRowAdded) {
        // lParam carries the generation of the fill that posted the message. Messages of an older
        // fill are dropped but still answered with 0. wParam is the row count for a layout or the
        // row index for an added row.
        if (static_cast<int>(lParam) == generation_.load()) {
            int n = static_cast<int>(wParam);
            if (message == kMsgLayoutRows) {
                LayoutRows(n);
            } else {
                if (rowRefresh_) RefreshRow(n);
                ItemAdded(n);
            }
        }
        return 0;
    }
    return WindowControl::WindowProc(message, wParam, lParam);
}

bool CMyLooper::RefillList(int fillMode, Text& error) {
    // FillRows returns "" on success, so an empty text means true.
    error = FillRows(fillMode);
    return error.IsEmpty();
}

void CMyLooper::StopRowAnimations() {
    // Only built rows can blink.
    std::vector<ControlCollection*> built;
    // The collections are gathered under each row's With first, so StopAnimations runs after the
    // loop, outside the row lock.
    for (int row = 0, count = rows_.LoadedRows(); row < count; ++row) {
        rows_.With(row, [&](const Row& r) {
            if (r.controls) built.push_back(r.controls.get());
        });
    }
    for (ControlCollection* controls : built) controls->StopAnimations();
}

}  // namespace wc
