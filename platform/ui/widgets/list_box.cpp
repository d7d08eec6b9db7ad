// The list box: its lines, selection, scrolling, stylus and keys, painting
// and owner drawing.
#include "platform/ui/widgets/list_box.h"

#include <algorithm>

#include "platform/ui/system.h"
#include "platform/ui/widgets/control_support.h"

namespace wc::ui {

// Scans from the front and stops at the first line whose text compares greater without regard to
// case, so a new line lands after any equal ones. For example, with "apple", "Banana", "cherry"
// and text "banana", the scan passes the first two and returns 2. The result is only in order if
// the lines already are.
int SortedInsertIndex(const std::vector<ListItem>& items, const Text& text) {
    int index = 0;
    while (index < static_cast<int>(items.size()) && items[static_cast<std::size_t>(index)].text.CompareNoCase(text) <= 0)
        ++index;
    return index;
}

int FindItemText(const std::vector<ListItem>& items, int start, const Text& text, bool exact) {
    int count = static_cast<int>(items.size());
    if (count == 0) return -1;
    int first = (start < 0 || start >= count) ? 0 : start + 1;
    for (int n = 0; n < count; ++n) {
        const Text& candidate = items[static_cast<std::size_t>((first + n) % count)].text;
        bool match = exact ? candidate.EqualsNoCase(text)
                           : candidate.GetLength() >= text.GetLength() && candidate.Left(text.GetLength()).EqualsNoCase(text);
        if (match) return (first + n) % count;
    }
    return -1;
}

// Answers the messages that the list box shares through `numbers`, and returns nothing for any
// other message so the caller can go on. Removal and reset change `items` and `selection` here
// directly, while inserting, selecting and the work after a removal go through `hooks`.
std::optional<LResult> AnswerLineMessage(const LineMessages& numbers, std::vector<ListItem>& items, int& selection,
                                         bool hasStrings, bool sorted, MessageId message, WParam wParam, LParam lParam,
                                         const LineHooks& hooks) {
    int count = static_cast<int>(items.size());
    // wParam is read as a signed index, so -1 passed as wParam stays -1.
    int index = static_cast<int>(static_cast<std::intptr_t>(wParam));
    bool valid = index >= 0 && index < count;
    // The text comes from lParam, as a Text pointer, only for lists with strings. Otherwise it is
    // empty and lParam is stored as the line's data.
    auto textParam = [&]() { return lParam && hasStrings ? *reinterpret_cast<const Text*>(lParam) : Text(); };
    auto newItem = [&]() {
        ListItem item;
        if (hasStrings) item.text = textParam();
        else item.data = static_cast<std::uintptr_t>(lParam);
        return item;
    };
    if (message == numbers.add) {
        ListItem item = newItem();
        // Adding appends, unless the list is sorted and holds strings; then the line goes to its
        // sorted place.
        return hooks.insert(sorted && hasStrings ? SortedInsertIndex(items, item.text) : count, std::move(item));
    }
    if (message == numbers.insert) {
        // -1 and count both append. Any other index outside 0..count fails.
        if (index < -1 || index > count) return numbers.error;
        return hooks.insert(index < 0 ? count : index, newItem());
    }
    if (message == numbers.remove) {
        if (!valid) return numbers.error;
        items.erase(items.begin() + index);
        if (selection == index) selection = -1;
        else if (selection > index) --selection;
        hooks.removed();
        // Answers with the number of lines left.
        return static_cast<LResult>(items.size());
    }
    if (message == numbers.reset) {
        items.clear();
        selection = -1;
        hooks.removed();
        return 0;
    }
    if (message == numbers.count) return count;
    if (message == numbers.curSel) return selection;
    if (message == numbers.text) {
        if (!valid) return numbers.error;
        // The length is returned even when no Text is given to receive the copy.
        if (lParam) *reinterpret_cast<Text*>(lParam) = items[static_cast<std::size_t>(index)].text;
        return items[static_cast<std::size_t>(index)].text.GetLength();
    }
    if (message == numbers.textLength) return valid ? items[static_cast<std::size_t>(index)].text.GetLength() : numbers.error;
    if (message == numbers.find || message == numbers.findExact)
        return FindItemText(items, index, textParam(), message == numbers.findExact);
    // Selecting uses the same prefix search as finding, starting after index. It then hands the
    // match to hooks.select rather than setting `selection` itself.
    if (message == numbers.select) {
        int found = FindItemText(items, index, textParam(), false);
        if (found < 0) return numbers.error;
        hooks.select(found);
        return found;
    }
    if (message == numbers.getData) return valid ? static_cast<LResult>(items[static_cast<std::size_t>(index)].data) : numbers.error;
    if (message == numbers.setData) {
        if (!valid) return numbers.error;
        items[static_cast<std::size_t>(index)].data = static_cast<std::uintptr_t>(lParam);
        return 1;
    }
    return std::nullopt;
}

// Opts in to double taps, which OnLButtonDblClk turns into LBN_DBLCLK.
ListBox::ListBox() { SetAcceptsDoubleClicks(true); }

bool ListBox::CreateControl(Window* parent, const Rect& rect, std::uint32_t style, int id) {
    // WS_CHILD is always added to the given style.
    return Create(parent, rect, style | WS_CHILD, id);
}

// Goes through LB_GETTEXT, so a bad index gives an empty Text.
Text ListBox::GetText(int index) {
    Text out;
    SendMessage(LB_GETTEXT, static_cast<WParam>(index), reinterpret_cast<LParam>(&out));
    return out;
}

// Replaces all lines at once without asking the parent to measure them. An out-of-range selection
// becomes -1, the caret follows the selection, and the view goes back to the first line. Before
// creation only the state is stored.
void ListBox::SetItems(std::vector<ListItem> items, int selection) {
    items_ = std::move(items);
    selection_ = selection >= 0 && selection < static_cast<int>(items_.size()) ? selection : -1;
    caret_ = selection_;
    top_ = 0;
    if (IsCreated()) {
        EnsureVisible(selection_);
        UpdateScrollBar();
        Invalidate();
    }
}

int ListBox::OnCreate() {
    // With fixed-height owner drawing, one measurement with index 0 and data 0 sets the height of
    // every line. An answer of 0 or less keeps the current height.
    if (IsOwnerDrawn() && !(GetStyle() & LBS_OWNERDRAWVARIABLE)) {
        int h = AskMeasureItem(0, 0);
        if (h > 0) itemHeight_ = h;
    }
    UpdateScrollBar();
    return 0;
}

// --- Geometry

int ListBox::ItemHeight(int index) const {
    // Variable owner drawing keeps a height per line. A stored height of 0 falls back to the
    // shared height below.
    if ((GetStyle() & LBS_OWNERDRAWVARIABLE) && index >= 0 && index < static_cast<int>(items_.size())) {
        int h = items_[static_cast<std::size_t>(index)].height;
        if (h > 0) return h;
    }
    // Index -1, which the empty list and out-of-range lookups use, also gets this default, never
    // less than 1.
    return itemHeight_ > 0 ? itemHeight_ : std::max(1, LineHeight(GetFont()));
}

// Offsets are measured from top_, so lines above it get a negative y. For example, with top_ 3,
// index 1 and 20-pixel lines, y is -40.
Rect ListBox::ItemRect(int index) {
    Rect client = GetClientRect();
    int y = 0;
    if (index >= top_) {
        for (int i = top_; i < index; ++i) y += ItemHeight(i);
    } else {
        for (int i = index; i < top_; ++i) y -= ItemHeight(i);
    }
    return {0, y, client.right, y + ItemHeight(index)};
}

// Walks only the lines that start inside the window. A point below the last of them gives -1.
int ListBox::ItemAt(Point p) {
    Rect client = GetClientRect();
    if (p.x < 0 || p.x >= client.right || p.y < 0) return -1;
    int y = 0;
    for (int i = top_; i < static_cast<int>(items_.size()) && y < client.bottom; ++i) {
        int h = ItemHeight(i);
        if (p.y < y + h) return i;
        y += h;
    }
    return -1;
}

// How many lines from `top` fit wholly in the window (at least one).
int ListBox::FullyVisibleFrom(int top) {
    int height = GetClientRect().Height();
    int count = 0;
    int y = 0;
    for (int i = top; i < static_cast<int>(items_.size()); ++i) {
        y += ItemHeight(i);
        if (y > height) break;
        ++count;
    }
    // Past the end there are no lines to measure, so the count is estimated from the default
    // height.
    if (top >= static_cast<int>(items_.size())) count = std::max(1, height / ItemHeight(-1));
    return std::max(1, count);
}

// Finds the lowest top from which the remaining lines still fill the window by walking back from
// the end. For example, with 10 lines of 30 pixels and a height of 100, `last` falls from 10 to 7.
// Then `top` is held to 0..7.
void ListBox::SetTop(int top) {
    int count = static_cast<int>(items_.size());
    // The last page keeps the window full.
    int last = count;
    int y = 0;
    int height = GetClientRect().Height();
    while (last > 0 && y + ItemHeight(last - 1) <= height) y += ItemHeight(--last);
    top = std::clamp(top, 0, std::max(0, last));
    // An unchanged top neither moves the scroll bar nor repaints.
    if (top == top_) return;
    top_ = top;
    UpdateScrollBar();
    Invalidate();
}

// A line above the view becomes the top line. A line below the view moves top_ down one line at a
// time until it is among the fully shown lines. The `top_ < index` guard stops the loop when a
// single line is taller than the window.
void ListBox::EnsureVisible(int index) {
    if (index < 0 || index >= static_cast<int>(items_.size())) return;
    if (index < top_) {
        SetTop(index);
        return;
    }
    while (index >= top_ + FullyVisibleFrom(top_) && top_ < index) {
        top_++;
        Invalidate();
    }
    UpdateScrollBar();
}

// The range runs over line indexes, the page is the count of whole lines shown, and an empty list
// keeps a range of 0..0.
void ListBox::UpdateScrollBar() {
    if (!IsCreated()) return;
    ScrollInfo info;
    info.min = 0;
    info.max = static_cast<int>(items_.size()) - 1;
    info.page = FullyVisibleFrom(top_);
    info.pos = top_;
    if (info.max < 0) info.max = 0;
    SetScrollInfo(SB_VERT, info);
}

// --- Messages

int ListBox::InsertItem(int index, ListItem item) {
    int count = static_cast<int>(items_.size());
    if (index < 0 || index > count) index = count;
    if (GetStyle() & LBS_OWNERDRAWVARIABLE)
        item.height = AskMeasureItem(index, HasStrings() ? reinterpret_cast<std::uintptr_t>(&item.text) : item.data);
    items_.insert(items_.begin() + index, std::move(item));
    // Shifting at or after the insertion point keeps the same line selected. For example, a
    // selection at 2 becomes 3 when a line is inserted at 2.
    if (selection_ >= index) ++selection_;
    if (caret_ >= index) ++caret_;
    UpdateScrollBar();
    Invalidate();
    return index;
}

LResult ListBox::WindowProc(MessageId message, WParam wParam, LParam lParam) {
    int count = static_cast<int>(items_.size());
    int index = static_cast<int>(static_cast<std::intptr_t>(wParam));
    bool valid = index >= 0 && index < count;
    // The shared line messages are answered first; only the rest reach the switch.
    if (auto answer = OnLineMessage(message, wParam, lParam)) return *answer;
    switch (message) {
    case LB_SETCURSEL: return OnSetCurSel(valid ? index : -1);
    case LB_GETSEL: return valid ? (index == selection_ ? 1 : 0) : LB_ERR;
    case LB_SETSEL: return LB_ERR;  // single selection only
    case LB_GETTOPINDEX: return top_;
    case LB_SETTOPINDEX:
        // Index 0 is accepted on an empty list.
        if (!valid && !(index == 0 && count == 0)) return LB_ERR;
        SetTop(index);
        return 0;
    case LB_GETITEMRECT:
        if (!valid && !(index == 0 && count == 0)) return LB_ERR;
        if (lParam) *reinterpret_cast<Rect*>(lParam) = ItemRect(index);
        return 1;
    case LB_SETCARETINDEX: return valid ? OnSetCaretIndex(index) : LB_ERR;
    case LB_GETCARETINDEX: return caret_;
    // The height is read from the low word of lParam. A bad index becomes -1, which only the
    // variable-height style rejects.
    case LB_SETITEMHEIGHT: return OnSetItemHeight(valid ? index : -1, static_cast<int>(lParam & 0xFFFF));
    case LB_GETITEMHEIGHT: return ItemHeight(index);
    case LB_ITEMFROMPOINT: return OnItemFromPoint({XFromLParam(lParam), YFromLParam(lParam)});
    case WM_GETDLGCODE: return DLGC_WANTARROWS | DLGC_WANTCHARS;
    case WM_SETFONT:
        // The base handles the font first. The scroll bar is then recomputed, because its page
        // size depends on line heights taken from the font.
        Window::WindowProc(message, wParam, lParam);
        UpdateScrollBar();
        return 0;
    case WM_ENABLE: Invalidate(); return 0;
    case WM_MOUSEWHEEL: {
        // Each whole WHEEL_DELTA of the signed high word scrolls 3 lines, and partial notches are
        // dropped. For example, 240 gives 2 notches, which sets top_ to top_ - 6.
        int notches = static_cast<std::int16_t>(HighWord(wParam)) / WHEEL_DELTA;
        SetTop(top_ - notches * 3);
        return 0;
    }
    default: break;
    }
    return Window::WindowProc(message, wParam, lParam);
}

std::optional<LResult> ListBox::OnLineMessage(MessageId message, WParam wParam, LParam lParam) {
    // The values are given by position, so their order follows the fields of LineMessages.
    static constexpr LineMessages kLines{LB_ADDSTRING,  LB_INSERTSTRING, LB_DELETESTRING, LB_RESETCONTENT,
                                         LB_GETCOUNT,   LB_GETCURSEL,    LB_GETTEXT,      LB_GETTEXTLEN,
                                         LB_FINDSTRING, LB_FINDSTRINGEXACT, LB_SELECTSTRING, LB_GETITEMDATA,
                                         LB_SETITEMDATA, LB_ERR};
    // Removal hooks keep the caret within the lines and pull top_ back into range. Selection by
    // text goes through LB_SETCURSEL and so through OnSetCurSel.
    LineHooks hooks{[this](int at, ListItem item) { return InsertItem(at, std::move(item)); },
                    [this] {
                        if (caret_ >= static_cast<int>(items_.size())) caret_ = static_cast<int>(items_.size()) - 1;
                        SetTop(top_);
                        UpdateScrollBar();
                        Invalidate();
                    },
                    [this](int at) { SendMessage(LB_SETCURSEL, static_cast<WParam>(at)); }};
    // Owner-drawn sorted lists without strings have no text to compare, so the parent is asked for
    // the order instead.
    if (message == LB_ADDSTRING && IsOwnerDrawn() && !HasStrings() && (GetStyle() & LBS_SORT)) {
        ListItem item;
        item.data = static_cast<std::uintptr_t>(lParam);
        return InsertItem(ParentSortedIndex(item.data), std::move(item));
    }
    return AnswerLineMessage(kLines, items_, selection_, HasStrings(), (GetStyle() & LBS_SORT) != 0, message, wParam,
                             lParam, hooks);
}

// Sets the selection without any LBN_SELCHANGE, unlike SelectByUser. Clearing it answers LB_ERR
// and leaves the caret where it was.
LResult ListBox::OnSetCurSel(int index) {
    Invalidate();
    if (index < 0) {
        selection_ = -1;
        return LB_ERR;
    }
    selection_ = caret_ = index;
    EnsureVisible(index);
    return index;
}

LResult ListBox::OnSetCaretIndex(int index) {
    caret_ = index;
    EnsureVisible(index);
    Invalidate();
    return 0;
}

LResult ListBox::OnSetItemHeight(int index, int height) {
    if (height <= 0) return LB_ERR;
    if (GetStyle() & LBS_OWNERDRAWVARIABLE) {
        // Only the variable-height style needs a valid line; the fixed style ignores the index.
        if (index < 0) return LB_ERR;
        items_[static_cast<std::size_t>(index)].height = height;
    } else {
        itemHeight_ = height;
    }
    UpdateScrollBar();
    Invalidate();
    return 0;
}

// A hit returns its index with a high word of 0. A miss returns the last line (0 when the list is
// empty) with a high word of 1.
LResult ListBox::OnItemFromPoint(Point p) {
    int hit = ItemAt(p);
    if (hit >= 0) return MakeLParam(hit, 0);
    return MakeLParam(std::max(0, static_cast<int>(items_.size()) - 1), 1);
}

// --- The parent

const Brush& ListBox::AskColors(Canvas& canvas) { return RequestControlColors(*this, canvas, WM_CTLCOLORLISTBOX); }

void ListBox::AskDrawItem(DrawItemStruct& item) {
    if (Window* parent = Parent())
        parent->SendMessage(WM_DRAWITEM, static_cast<WParam>(GetDlgCtrlID()), reinterpret_cast<LParam>(&item));
}

// The font's line height is offered as the default, and the parent may overwrite it. With no
// parent, or without owner drawing, the answer is 0, which ItemHeight treats as unset.
int ListBox::AskMeasureItem(int index, std::uintptr_t data) {
    Window* parent = Parent();
    if (!parent || !IsOwnerDrawn()) return 0;
    MeasureItemStruct measure;
    measure.ctlType = ODT_LISTBOX;
    measure.ctlId = GetDlgCtrlID();
    measure.itemId = index;
    measure.itemHeight = std::max(1, LineHeight(GetFont()));
    measure.itemData = data;
    parent->SendMessage(WM_MEASUREITEM, static_cast<WParam>(GetDlgCtrlID()), reinterpret_cast<LParam>(&measure));
    return measure.itemHeight;
}

// Walks the lines until the parent answers that the new data sorts before one, so equal items go
// after existing ones. With no parent the item is appended.
int ListBox::ParentSortedIndex(std::uintptr_t data) {
    Window* parent = Parent();
    int index = 0;
    for (; parent && index < static_cast<int>(items_.size()); ++index) {
        CompareItemStruct compare;
        compare.ctlType = ODT_LISTBOX;
        compare.ctlId = GetDlgCtrlID();
        compare.item = Handle();
        compare.itemData1 = data;
        compare.itemId2 = index;
        compare.itemData2 = items_[static_cast<std::size_t>(index)].data;
        if (parent->SendMessage(WM_COMPAREITEM, static_cast<WParam>(GetDlgCtrlID()), reinterpret_cast<LParam>(&compare)) < 0)
            break;
    }
    return parent ? index : static_cast<int>(items_.size());
}

void ListBox::NotifyParent(int code) { NotifyCommand(*this, code); }

// The caret moves and the view scrolls even for the current line. The parent hears LBN_SELCHANGE
// only on a real change and only with LBS_NOTIFY.
void ListBox::SelectByUser(int index) {
    if (index < 0 || index >= static_cast<int>(items_.size())) return;
    caret_ = index;
    EnsureVisible(index);
    if (index == selection_) return;
    selection_ = index;
    Invalidate();
    if (GetStyle() & LBS_NOTIFY) NotifyParent(LBN_SELCHANGE);
}

// --- Stylus and keys

void ListBox::OnLButtonDown(WParam, Point p) {
    // Capture keeps moves outside the window coming to TrackTo while the stylus is down.
    if (!HasFocus()) SetFocus();
    if (!IsCreated()) return;
    tracking_ = true;
    SetCapture(this);
    TrackTo(p);
}

void ListBox::TrackTo(Point p) {
    Rect client = GetClientRect();
    // Dragging above the window scrolls one line per move and selects the new top line.
    if (p.y < 0 && top_ > 0) {
        SetTop(top_ - 1);
        SelectByUser(top_);
    } else if (p.y >= client.bottom) {
        // This is the first line not fully shown. Selecting it makes EnsureVisible scroll it in.
        int last = top_ + FullyVisibleFrom(top_);
        if (last < static_cast<int>(items_.size())) SelectByUser(last);
    } else {
        // x is held inside the window so a sideways drift still hits a line.
        int hit = ItemAt({std::clamp(p.x, 0, std::max(0, client.right - 1)), p.y});
        if (hit >= 0) SelectByUser(hit);
    }
}

void ListBox::OnMouseMove(WParam, Point p) {
    if (tracking_) TrackTo(p);
}

void ListBox::OnLButtonUp(WParam, Point) {
    if (!tracking_) return;
    tracking_ = false;
    if (GetCaptureWindow() == this) ReleaseCapture();
}

void ListBox::OnLButtonDblClk(WParam, Point p) {
    int hit = ItemAt(p);
    if (hit < 0) return;
    SelectByUser(hit);
    // The line is selected before the parent hears of the double tap.
    if (IsCreated() && (GetStyle() & LBS_NOTIFY)) NotifyParent(LBN_DBLCLK);
}

void ListBox::OnKeyDown(int key, LParam) {
    int count = static_cast<int>(items_.size());
    if (count == 0) return;
    // Starts from the caret, else from the selection; both may be -1.
    int from = caret_ >= 0 ? caret_ : selection_;
    int page = FullyVisibleFrom(top_);
    int to = from;
    switch (key) {
    case VK_UP: to = from < 0 ? 0 : from - 1; break;
    case VK_DOWN: to = from + 1; break;
    // Paging keeps one line in common. For example, with a page of 5, going up from 10 gives 6 and
    // going down gives 14, before clamping.
    case VK_PRIOR: to = from - page + 1; break;
    case VK_NEXT: to = from < 0 ? page - 1 : from + page - 1; break;
    case VK_HOME: to = 0; break;
    case VK_END: to = count - 1; break;
    default: return;
    }
    SelectByUser(std::clamp(to, 0, count - 1));
}

void ListBox::OnChar(char16_t unit, LParam) {
    if (unit < 0x20 || !HasStrings()) return;
    // Searching from just after the caret means repeated presses of one letter cycle through the
    // lines that begin with it.
    int found = FindItemText(items_, caret_ >= 0 ? caret_ : selection_, Text(unit), false);
    if (found >= 0) SelectByUser(found);
}

void ListBox::OnSetFocus(WindowHandle) {
    // Focus gives the caret a line: the selection, or else the first line.
    if (caret_ < 0) caret_ = selection_ >= 0 ? selection_ : (items_.empty() ? -1 : 0);
    Invalidate();
    NotifyParent(LBN_SETFOCUS);
}

void ListBox::OnKillFocus(WindowHandle) {
    // Losing focus ends a drag so capture is not kept.
    if (tracking_) {
        tracking_ = false;
        if (GetCaptureWindow() == this) ReleaseCapture();
    }
    Invalidate();
    NotifyParent(LBN_KILLFOCUS);
}

void ListBox::OnSize(int, int, int) {
    // Resizing changes how far the list may scroll, so the top is clamped again.
    SetTop(top_);
    UpdateScrollBar();
}

void ListBox::OnVScroll(int code, int pos, WindowHandle) {
    // Scrolls by 1 line per step and by the count of whole lines shown per page.
    SetTop(ScrollTarget(code, pos, top_, 1, FullyVisibleFrom(top_), static_cast<int>(items_.size())));
}

// --- Painting

void ListBox::PaintItem(Canvas& canvas, int index, const Rect& rect, ColorRef textColor) {
    bool selected = index == selection_;
    bool focus = HasFocus() && index == caret_;
    if (IsOwnerDrawn()) {
        DrawItemStruct item;
        item.ctlType = ODT_LISTBOX;
        item.ctlId = GetDlgCtrlID();
        item.itemId = index;
        item.itemAction = ODA_DRAWENTIRE;
        item.itemState = (selected ? ODS_SELECTED : 0u) | (focus ? ODS_FOCUS : 0u) | (IsWindowEnabled() ? 0u : ODS_DISABLED);
        item.item = Handle();
        item.canvas = &canvas;
        item.rcItem = rect;
        item.itemData = index >= 0 ? items_[static_cast<std::size_t>(index)].data : 0;
        // Saving and restoring around the parent's drawing keeps its changes to colors and fonts
        // from reaching later lines.
        int saved = canvas.Save();
        AskDrawItem(item);
        canvas.Restore(saved);
        return;
    }
    if (selected) {
        canvas.FillSolidRect(rect, GetSysColor(COLOR_HIGHLIGHT));
        canvas.SetTextColor(GetSysColor(COLOR_HIGHLIGHTTEXT));
    } else {
        canvas.SetTextColor(IsWindowEnabled() ? textColor : GetSysColor(COLOR_GRAYTEXT));
    }
    int mode = canvas.SetBkMode(TRANSPARENT);
    // The text is inset by 2 DPI-scaled pixels on each side.
    Rect text = rect.Inflate(-ScaleToDpi(2), 0);
    canvas.DrawText(items_[static_cast<std::size_t>(index)].text, text, DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX);
    canvas.SetBkMode(mode);
    if (focus) canvas.DrawFocusRect(rect);
}

void ListBox::OnPaint(Canvas& canvas) {
    Rect client = GetClientRect();
    // The text color is read after the parent answers WM_CTLCOLORLISTBOX, so a color the parent
    // sets is used for the lines.
    const Brush& brush = AskColors(canvas);
    if (!brush.IsNull()) canvas.FillRect(client, brush);
    ColorRef textColor = canvas.GetTextColor();
    int y = 0;
    // Paints from top_ until the window is full; the last line may be cut off.
    for (int i = top_; i < static_cast<int>(items_.size()) && y < client.bottom; ++i) {
        Rect rect{0, y, client.right, y + ItemHeight(i)};
        PaintItem(canvas, i, rect, textColor);
        y = rect.bottom;
    }
    // An empty owner-drawn list with focus asks the parent to draw only the focus, at the default
    // line height and with item -1.
    if (items_.empty() && IsOwnerDrawn() && HasFocus()) {
        DrawItemStruct item;
        item.ctlType = ODT_LISTBOX;
        item.ctlId = GetDlgCtrlID();
        item.itemId = -1;
        item.itemAction = ODA_FOCUS;
        item.itemState = ODS_FOCUS;
        item.item = Handle();
        item.canvas = &canvas;
        item.rcItem = {0, 0, client.right, ItemHeight(-1)};
        int saved = canvas.Save();
        AskDrawItem(item);
        canvas.Restore(saved);
    }
}

}  // namespace wc::ui
