// The drop-down-list combo box: its lines, the selection field, the dropped
// list, keys, colours and owner drawing.
#include "platform/ui/widgets/combo_box.h"

#include <algorithm>

#include "platform/ui/input.h"
#include "platform/ui/system.h"
#include "platform/ui/widgets/control_support.h"
#include "platform/ui/window_system.h"

namespace wc::ui {

namespace {

// Toggles the dropped list in OnKeyDown, as Alt with Up or Down does.
constexpr int VK_F4 = 0x73;

}  // namespace

// The dropped list: a list box over the combo box's window (a child of its
// top-level window, at the top of the z-order) that holds the stylus while
// it shows, so a tap anywhere else closes it. Lines it highlights become the
// selection only when chosen.
class ComboBox::DropList final : public ListBox {
public:
    // The combo box builds this object once and owns it through list_, so the reference stays
    // valid for the object's whole life; only its window comes and goes with each drop.
    explicit DropList(ComboBox& combo) : combo_(combo) {}

protected:
    // Always asks with field false, so the list keeps the WM_CTLCOLORLISTBOX colours even when the
    // combo box is disabled.
    const Brush& AskColors(Canvas& canvas) override { return combo_.AskColors(canvas, false); }
    void AskDrawItem(DrawItemStruct& item) override {
        // The highlighted line of a dropped list is the one with the focus.
        if (item.itemState & ODS_SELECTED) item.itemState |= ODS_FOCUS;
        // Cleared so the parent can tell a line from the field, which OnPaint sends with
        // ODS_COMBOBOXEDIT set.
        item.itemState &= ~unsigned{ODS_COMBOBOXEDIT};
        combo_.ForwardDrawItem(item);
    }
    // Every line takes the combo box's line height, so CB_SETITEMHEIGHT and the parent's
    // WM_MEASUREITEM answer both reach the list.
    int AskMeasureItem(int, std::uintptr_t) override { return combo_.ItemHeight(); }
    // Swallowed: the parent hears only the combo box's own CBN_ codes, sent from CloseUp.
    void NotifyParent(int) override {}

    // While the list holds the capture, taps anywhere land here; one outside its window closes it
    // without choosing.
    void OnLButtonDown(WParam, Point p) override {
        Point screen = ClientToScreen(p);
        if (!GetWindowRect().Contains(screen)) {
            combo_.CloseUp(false);
            return;
        }
        // Inside the window but outside the client area means the frame's scroll bar, whose
        // tracking needs the capture released; it is taken back only if the list still exists and
        // no other window grabbed it meanwhile.
        if (!GetClientRect().Contains(p)) {
            // The scroll bar: the frame handles it, then the list takes the
            // stylus back.
            ReleaseCapture();
            SendMessage(WM_NCLBUTTONDOWN, static_cast<WParam>(HTVSCROLL), MakeLParam(screen.x, screen.y));
            if (IsCreated() && GetCaptureWindow() == nullptr) SetCapture(this);
            return;
        }
        // Marks a press inside the list, so only its matching release can choose a line.
        tracking_ = true;
        // This is the list's own SelectByUser: it moves the highlight only; the combo box's
        // selection changes in CloseUp.
        int hit = ItemAt(p);
        if (hit >= 0) SelectByUser(hit);
    }
    void OnLButtonUp(WParam, Point p) override {
        if (!tracking_) return;  // the release of the tap that dropped the list
        tracking_ = false;
        // A release over a line chooses it; one over the empty space below the last line leaves
        // the list open.
        if (GetClientRect().Contains(p) && ItemAt(p) >= 0) combo_.CloseUp(true);
    }
    // A second tap counts as a fresh press, so its release chooses too.
    void OnLButtonDblClk(WParam keys, Point p) override { OnLButtonDown(keys, p); }
    void OnVScroll(int code, int pos, WindowHandle bar) override {
        ListBox::OnVScroll(code, pos, bar);
        // The capture is retaken once a scroll bar drag ends, as after the frame handled a press.
        if (code == SB_ENDSCROLL && IsCreated() && GetCaptureWindow() == nullptr) SetCapture(this);
    }
    // Empty so the list never paints or reports focus; the combo box keeps it while the list
    // shows.
    void OnSetFocus(WindowHandle) override {}
    void OnKillFocus(WindowHandle) override {}

private:
    ComboBox& combo_;
};

// The list object lives as long as the combo box; its window exists only while dropped.
ComboBox::ComboBox() : list_(std::make_unique<DropList>(*this)) {}

ComboBox::~ComboBox() {
    // Destroys a still-shown list window before unique_ptr deletes its object.
    if (list_ && list_->IsCreated()) list_->DestroyWindow();
}

bool ComboBox::CreateControl(Window* parent, const Rect& rect, std::uint32_t style, int id) {
    // WS_CHILD is always added: the combo box is a child control.
    return Create(parent, rect, style | WS_CHILD, id);
}

Text ComboBox::GetLBText(int index) {
    Text out;
    // The text comes back through the Text pointer in lParam, as the header's line messages use.
    SendMessage(CB_GETLBTEXT, static_cast<WParam>(index), reinterpret_cast<LParam>(&out));
    return out;
}

ListBox* ComboBox::DroppedList() { return dropped_ ? list_.get() : nullptr; }

int ComboBox::OnCreate() {
    // A scroll bar style is the dropped list's; the selection field has none.
    if (GetStyle() & WS_VSCROLL) {
        // Remembered so Drop can give the list the scroll bar, then stripped from the combo box's
        // own frame.
        listScrolls_ = true;
        // Only the frame changes here; the heights stay as they were given.
        bool wasResizing = resizing_;
        resizing_ = true;
        ModifyStyle(WS_VSCROLL, 0, SWP_FRAMECHANGED);
        resizing_ = wasResizing;
    }
    if (IsOwnerDrawn()) {
        // Owner-drawn heights are asked of the parent once: item -1 for the field, 0 for the
        // lines.
        fieldHeight_ = Measure(-1);
        itemHeight_ = Measure(0);
    }
    return 0;
}

void ComboBox::OnDestroy() {
    if (dropped_) {
        dropped_ = false;
        if (GetCaptureWindow() == list_.get()) ReleaseCapture();
        list_->DestroyWindow();
    }
}

// --- Heights

int ComboBox::FieldHeight() const {
    // Unset, the field is one font line plus 4 pixels scaled to the screen's DPI.
    return fieldHeight_ > 0 ? fieldHeight_ : LineHeight(GetFont()) + ScaleToDpi(4);
}

int ComboBox::ItemHeight() const { return itemHeight_ > 0 ? itemHeight_ : std::max(1, LineHeight(GetFont())); }

int ComboBox::Measure(int itemId) {
    MeasureItemStruct measure;
    measure.ctlType = ODT_COMBOBOX;
    measure.ctlId = GetDlgCtrlID();
    measure.itemId = itemId;
    // Starts from the current height, so a parent that ignores WM_MEASUREITEM leaves the default;
    // a zero or negative answer is raised to 1.
    measure.itemHeight = itemId < 0 ? FieldHeight() : ItemHeight();
    if (Window* parent = Parent())
        parent->SendMessage(WM_MEASUREITEM, static_cast<WParam>(GetDlgCtrlID()), reinterpret_cast<LParam>(&measure));
    return std::max(1, measure.itemHeight);
}

// The window keeps the height of its field (with its edge and frame); any
// other height it is given is the height with the list dropped.
void ComboBox::KeepFieldHeight() {
    // resizing_ also stops the OnSize that the SetWindowPos below causes from re-entering here.
    if (resizing_ || !IsCreated()) return;
    Rect outer = GetRectInParent();
    int frame = outer.Height() - GetClientRect().Height();
    // Outer height of the field: e.g. field 20, edges of 2 each, no frame gives 24.
    int wanted = FieldHeight() + 2 * GetSystemMetrics(SM_CYEDGE) + frame;
    if (outer.Height() == wanted) return;
    resizing_ = true;
    SetWindowPos(WindowHandle::None, 0, 0, outer.Width(), wanted, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    resizing_ = false;
}

void ComboBox::OnSize(int, int, int height) {
    if (resizing_) return;
    // height is the client height; adding the frame back gives the outer height the caller asked
    // for.
    int frame = GetRectInParent().Height() - height;
    // e.g. a combo box created 200 tall drops its list to 200 and shrinks to its field at once;
    // the shrink's own OnSize returns early, so 200 stays.
    droppedHeight_ = height + frame;
    KeepFieldHeight();
}

// --- Lines

int ComboBox::InsertItem(int index, ListItem item) {
    int count = static_cast<int>(items_.size());
    // An index out of range, -1 included, appends.
    if (index < 0 || index > count) index = count;
    items_.insert(items_.begin() + index, std::move(item));
    // Shifts the selection so the same line stays selected; no selection (-1) never shifts, as
    // index is at least 0 here.
    if (selection_ >= index) ++selection_;
    if (dropped_) list_->SetItems(items_, selection_);
    Invalidate();
    return index;
}

void ComboBox::SelectByUser(int index) {
    // Out-of-range lines and the current one are ignored, so CBN_SELCHANGE comes only with a real
    // change.
    if (index < 0 || index >= static_cast<int>(items_.size()) || index == selection_) return;
    selection_ = index;
    Invalidate();
    NotifyCommand(*this, CBN_SELCHANGE);
}

LResult ComboBox::WindowProc(MessageId message, WParam wParam, LParam lParam) {
    int count = static_cast<int>(items_.size());
    // wParam read as a signed line index, so -1 stays -1.
    int index = static_cast<int>(static_cast<std::intptr_t>(wParam));
    bool valid = index >= 0 && index < count;
    // The shared line handler answers these with the combo box's own codes and its CB_ERR.
    static constexpr LineMessages kLines{CB_ADDSTRING,  CB_INSERTSTRING, CB_DELETESTRING, CB_RESETCONTENT,
                                         CB_GETCOUNT,   CB_GETCURSEL,    CB_GETLBTEXT,    CB_GETLBTEXTLEN,
                                         CB_FINDSTRING, CB_FINDSTRINGEXACT, CB_SELECTSTRING, CB_GETITEMDATA,
                                         CB_SETITEMDATA, CB_ERR};
    LineHooks hooks{[this](int at, ListItem item) { return InsertItem(at, std::move(item)); },
                    [this] {
                        if (dropped_) list_->SetItems(items_, selection_);
                        Invalidate();
                    },
                    [this](int at) { SendMessage(CB_SETCURSEL, static_cast<WParam>(at)); }};
    // A message the line handler answered returns here; all others fall through to the switch.
    if (auto answer = AnswerLineMessage(kLines, items_, selection_, HasStrings(), (GetStyle() & CBS_SORT) != 0, message,
                                        wParam, lParam, hooks))
        return *answer;
    switch (message) {
    case CB_SETCURSEL:
        // A programmatic selection sends no CBN_SELCHANGE; a bad index clears it and returns
        // CB_ERR.
        selection_ = valid ? index : -1;
        if (dropped_) list_->SetCurSel(selection_);
        Invalidate();
        return valid ? index : CB_ERR;
    case CB_SETITEMHEIGHT: {
        // Only the low 16 bits of lParam carry the height; wParam -1 sets the field, any other
        // value the lines.
        int height = static_cast<int>(lParam & 0xFFFF);
        if (height <= 0) return CB_ERR;
        if (index == -1) {
            fieldHeight_ = height;
            KeepFieldHeight();
        } else {
            itemHeight_ = height;
            if (dropped_) list_->SendMessage(LB_SETITEMHEIGHT, 0, height);
        }
        Invalidate();
        return 0;
    }
    case CB_GETITEMHEIGHT: return index == -1 ? FieldHeight() : ItemHeight();
    case CB_SHOWDROPDOWN:
        // A nonzero wParam drops the list; zero closes it without choosing, giving
        // CBN_SELENDCANCEL.
        if (wParam) Drop();
        else CloseUp(false);
        return 1;
    case CB_GETDROPPEDSTATE: return dropped_ ? 1 : 0;
    case CB_GETDROPPEDCONTROLRECT:
        if (lParam) {
            Rect w = GetWindowRect();
            *reinterpret_cast<Rect*>(lParam) = {w.left, w.top, w.left + std::max(w.Width(), droppedWidth_),
                                                w.top + std::max(w.Height(), droppedHeight_)};
        }
        return 1;
    // A negative width is stored as 0; the answer is the width the list will get, never under the
    // window's.
    case CB_SETDROPPEDWIDTH: droppedWidth_ = std::max(0, index); return std::max(droppedWidth_, GetWindowRect().Width());
    case CB_GETDROPPEDWIDTH: return std::max(droppedWidth_, GetWindowRect().Width());
    case WM_GETTEXT:
        // The text is the selected line's, empty with no selection.
        if (lParam) *reinterpret_cast<Text*>(lParam) = selection_ >= 0 ? items_[static_cast<std::size_t>(selection_)].text : Text();
        return selection_ >= 0 ? items_[static_cast<std::size_t>(selection_)].text.GetLength() : 0;
    case WM_GETTEXTLENGTH: return selection_ >= 0 ? items_[static_cast<std::size_t>(selection_)].text.GetLength() : 0;
    case WM_SETTEXT: {
        // Only a line FindItemText matches is selected; with none the selection stays and CB_ERR
        // returns.
        int found = FindItemText(items_, -1, lParam ? *reinterpret_cast<const Text*>(lParam) : Text(), true);
        if (found < 0) return CB_ERR;
        SendMessage(CB_SETCURSEL, static_cast<WParam>(found));
        return 1;
    }
    // While the list shows, all keys, Enter and Escape among them, reach OnKeyDown instead of the
    // dialog.
    case WM_GETDLGCODE: return DLGC_WANTARROWS | DLGC_WANTCHARS | (dropped_ ? DLGC_WANTALLKEYS : 0);
    case WM_SETFONT:
        // The base stores the font first so GetFont below returns the new one.
        Window::WindowProc(message, wParam, lParam);
        list_->SetFont(GetFont(), false);
        // A field height taken from the font changes with it.
        KeepFieldHeight();
        return 0;
    case WM_ENABLE:
        // Disabling closes the list without choosing.
        if (!wParam) CloseUp(false);
        Invalidate();
        return 0;
    default: break;
    }
    return Window::WindowProc(message, wParam, lParam);
}

// --- Dropping and closing

void ComboBox::Drop() {
    if (dropped_ || !IsCreated()) return;
    // A CBN_DROPDOWN handler may destroy the combo box; NotifyCommand then returns false.
    if (!NotifyCommand(*this, CBN_DROPDOWN)) return;
    Window* top = TopLevel();
    // The list needs a top-level window other than the combo box to live in.
    if (!top || top == this) return;
    Rect field = GetWindowRect();
    Rect bounds = top->ClientToScreen(top->GetClientRect());
    int border = 2 * GetSystemMetrics(SM_CYBORDER);
    int wanted = std::max(droppedHeight_ - field.Height(), ItemHeight() + border);
    int content = std::max(1, static_cast<int>(items_.size())) * ItemHeight() + border;
    int height = std::min(wanted, content);
    int y = field.bottom;
    // Flipped above when it overflows below and fits above; otherwise cut to the room below, but
    // never under one line.
    if (y + height > bounds.bottom && field.top - height >= bounds.top) y = field.top - height;
    else height = std::min(height, std::max(ItemHeight() + border, bounds.bottom - y));
    Rect screen{field.left, y, field.left + std::max(field.Width(), droppedWidth_), y + height};
    std::uint32_t style = WS_CHILD | WS_VISIBLE | WS_BORDER;
    // The scroll bar only when asked for and the lines overflow.
    if (listScrolls_ && content > height) style |= WS_VSCROLL;
    if (IsOwnerDrawn()) style |= LBS_OWNERDRAWFIXED | (HasStrings() ? LBS_HASSTRINGS : 0u);
    // Set before creating the window so the list measures its lines with this font.
    list_->SetFont(GetFont(), false);
    // A child of the top-level window, placed in its client coordinates.
    if (!list_->Create(top, top->ScreenToClient(screen), style, 0)) return;
    list_->SetItems(items_, selection_);
    dropped_ = true;
    // The capture routes taps outside the list to DropList::OnLButtonDown.
    SetCapture(list_.get());
    Invalidate();
}

void ComboBox::CloseUp(bool choose) {
    if (!dropped_) return;
    // The highlighted line is read before the window is destroyed.
    int chosen = list_->IsCreated() ? list_->GetCurSel() : -1;
    // Cleared first so a nested CloseUp from the notifications below returns at once.
    dropped_ = false;
    if (GetCaptureWindow() == list_.get()) ReleaseCapture();
    list_->DestroyWindow();  // the object stays: this may run inside its own handler
    Invalidate();
    // Each notification may destroy the combo box; a false return stops the chain before touching
    // it again.
    if (choose && chosen >= 0) {
        if (chosen != selection_) {
            selection_ = chosen;
            if (!NotifyCommand(*this, CBN_SELCHANGE)) return;
        }
        if (!NotifyCommand(*this, CBN_SELENDOK)) return;
    } else if (!NotifyCommand(*this, CBN_SELENDCANCEL)) {
        return;
    }
    NotifyCommand(*this, CBN_CLOSEUP);
}

// --- Stylus and keys

void ComboBox::OnLButtonDown(WParam, Point) {
    // Focus first; the check after it stops when the focus change destroyed the window.
    if (!HasFocus()) SetFocus();
    if (!IsCreated()) return;
    if (dropped_) CloseUp(false);
    else Drop();
}

void ComboBox::OnKeyDown(int key, LParam flags) {
    bool alt = IsKeyDown(VK_MENU);
    // The toggle keys close by choosing, unlike a tap on the field, which cancels.
    if (key == VK_F4 || (alt && (key == VK_DOWN || key == VK_UP))) {
        if (dropped_) CloseUp(true);
        else Drop();
        return;
    }
    if (dropped_) {
        if (key == VK_RETURN) CloseUp(true);
        else if (key == VK_ESCAPE) CloseUp(false);
        else list_->SendMessage(WM_KEYDOWN, static_cast<WParam>(key), flags);
        return;
    }
    int count = static_cast<int>(items_.size());
    // An empty combo box ignores the keys.
    if (count == 0) return;
    int to = selection_;
    switch (key) {
    case VK_UP: to = selection_ < 0 ? 0 : selection_ - 1; break;
    case VK_DOWN: to = selection_ + 1; break;
    // Page Up and Page Down jump to the first and last line, as Home and End do.
    case VK_PRIOR: to = 0; break;
    case VK_NEXT: to = count - 1; break;
    case VK_HOME: to = 0; break;
    case VK_END: to = count - 1; break;
    default: return;
    }
    SelectByUser(std::clamp(to, 0, count - 1));
}

void ComboBox::OnChar(char16_t unit, LParam) {
    // Control characters are ignored, and without strings there is nothing to search.
    if (unit < 0x20 || !HasStrings()) return;
    // While dropped, the search starts from the highlighted line and moves only the highlight.
    int from = dropped_ ? list_->GetCurSel() : selection_;
    int found = FindItemText(items_, from, Text(unit), false);
    if (found < 0) return;
    if (dropped_) list_->SetCurSel(found);
    else SelectByUser(found);
}

void ComboBox::OnSetFocus(WindowHandle) {
    Invalidate();
    NotifyCommand(*this, CBN_SETFOCUS);
}

void ComboBox::OnKillFocus(WindowHandle) {
    // Losing focus cancels the list; its notifications may destroy the window, hence the check.
    CloseUp(false);
    if (!IsCreated()) return;
    Invalidate();
    NotifyCommand(*this, CBN_KILLFOCUS);
}

// --- Colours and painting

const Brush* ComboBox::OnCtlColor(Canvas& canvas, Window* child, int kind) {
    (void)child;
    Window* parent = Parent();
    if (!parent) return DefaultControlColors(canvas, kind);
    // kind is the offset from WM_CTLCOLORMSGBOX, so the parent gets the same WM_CTLCOLOR message,
    // with the combo box's handle.
    LResult r = parent->SendMessage(WM_CTLCOLORMSGBOX + static_cast<MessageId>(kind), reinterpret_cast<WParam>(&canvas),
                                    HandleToLParam(Handle()));
    // A zero answer from the parent falls back to the default colours.
    return r ? reinterpret_cast<const Brush*>(r) : DefaultControlColors(canvas, kind);
}

const Brush& ComboBox::AskColors(Canvas& canvas, bool field) {
    // A disabled field takes the static colours; sent to the combo box itself, so a derived class
    // or OnCtlColor answers.
    MessageId message = field && !IsWindowEnabled() ? WM_CTLCOLORSTATIC : WM_CTLCOLORLISTBOX;
    LResult r = SendMessage(message, reinterpret_cast<WParam>(&canvas), HandleToLParam(Handle()));
    if (r) return *reinterpret_cast<const Brush*>(r);
    return *DefaultControlColors(canvas, static_cast<int>(message - WM_CTLCOLORMSGBOX));
}

void ComboBox::ForwardDrawItem(DrawItemStruct& item) {
    item.ctlType = ODT_COMBOBOX;
    item.ctlId = GetDlgCtrlID();
    item.item = Handle();
    // A line outside the list, such as the field with no selection (-1), carries data 0.
    item.itemData = item.itemId >= 0 && item.itemId < static_cast<int>(items_.size())
                        ? items_[static_cast<std::size_t>(item.itemId)].data
                        : 0;
    if (Window* parent = Parent())
        parent->SendMessage(WM_DRAWITEM, static_cast<WParam>(GetDlgCtrlID()), reinterpret_cast<LParam>(&item));
}

Rect ComboBox::DropButtonRect() const {
    Rect inner = GetClientRect().Inflate(-GetSystemMetrics(SM_CXEDGE), -GetSystemMetrics(SM_CYEDGE));
    // As wide as a scroll bar, but never wider than the room inside the edge.
    int width = std::min(GetSystemMetrics(SM_CXVSCROLL), std::max(0, inner.Width()));
    return {inner.right - width, inner.top, inner.right, inner.bottom};
}

void ComboBox::OnPaint(Canvas& canvas) {
    Rect client = GetClientRect();
    Rect inner = DrawSunkenEdge(canvas, client);
    Rect button = DropButtonRect();
    Rect field{inner.left, inner.top, button.left, inner.bottom};
    const Brush& brush = AskColors(canvas, true);
    if (!brush.IsNull()) canvas.FillRect(field, brush);
    // While dropped the list shows the highlight, so the field drops its focus look.
    bool focus = HasFocus() && !dropped_;
    if (IsOwnerDrawn()) {
        DrawItemStruct item;
        item.itemId = selection_;
        item.itemAction = ODA_DRAWENTIRE;
        item.itemState = ODS_COMBOBOXEDIT | (focus ? ODS_SELECTED | ODS_FOCUS : 0u) | (IsWindowEnabled() ? 0u : ODS_DISABLED);
        item.canvas = &canvas;
        item.rcItem = field;
        // Saved so whatever the parent changes on the canvas does not reach the button drawn next.
        int saved = canvas.Save();
        ForwardDrawItem(item);
        canvas.Restore(saved);
    } else {
        Rect text = field.Inflate(-1, -1);
        if (focus) {
            canvas.FillSolidRect(text, GetSysColor(COLOR_HIGHLIGHT));
            canvas.SetTextColor(GetSysColor(COLOR_HIGHLIGHTTEXT));
        } else if (!IsWindowEnabled()) {
            canvas.SetTextColor(GetSysColor(COLOR_GRAYTEXT));
        }
        // With no selection the field stays empty, only the focus highlight shows.
        if (selection_ >= 0) {
            int mode = canvas.SetBkMode(TRANSPARENT);
            Rect place = text.Inflate(-ScaleToDpi(2), 0);
            canvas.DrawText(items_[static_cast<std::size_t>(selection_)].text, place,
                            DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX | DT_END_ELLIPSIS);
            canvas.SetBkMode(mode);
        }
        if (focus) canvas.DrawFocusRect(text);
    }
    canvas.FillSolidRect(button, GetSysColor(COLOR_BTNFACE));
    // The button looks pressed while the list is dropped.
    Rect glyph = dropped_ ? DrawSunkenEdge(canvas, button) : DrawRaisedEdge(canvas, button);
    // Direction 1 points the arrow down.
    DrawArrowGlyph(canvas, glyph, 1, IsWindowEnabled() ? GetSysColor(COLOR_BTNTEXT) : GetSysColor(COLOR_GRAYTEXT));
}

}  // namespace wc::ui
