// The edit control: its messages, typing, keys, the stylus, the clipboard
// and painting. The layout lives in edit_layout.cpp.
#include "platform/ui/widgets/edit.h"

#include "platform/ui/clipboard.h"
#include "platform/ui/input.h"
#include "platform/ui/system.h"
#include "platform/ui/widgets/control_support.h"

namespace wc::ui {

namespace {

// Only space, tab, CR and LF separate words, so punctuation counts as part of a word.
bool IsWordUnit(char16_t c) { return c != u' ' && c != u'\t' && c != u'\r' && c != u'\n'; }

// Each half is clamped to 0..0xFFFF so one half cannot spill into the other. For example, a
// position of 70000 is reported as 65535.
LResult PackPair(int low, int high) {
    return MakeLParam(std::clamp(low, 0, 0xFFFF), std::clamp(high, 0, 0xFFFF));
}

}  // namespace

// Double-clicks are turned on so that OnLButtonDblClk can select a word.
Edit::Edit() { SetAcceptsDoubleClicks(true); }

bool Edit::CreateControl(Window* parent, const Rect& rect, std::uint32_t style, int id, const Text& text) {
    return Create(parent, rect, style | WS_CHILD, id, text);
}

// Goes through EM_GETSEL, so the answer is whatever WindowProc gives for that message.
void Edit::GetSel(int& start, int& end) {
    std::uint32_t s = 0;
    std::uint32_t e = 0;
    SendMessage(EM_GETSEL, reinterpret_cast<WParam>(&s), reinterpret_cast<LParam>(&e));
    start = static_cast<int>(s);
    end = static_cast<int>(e);
}

int Edit::OnCreate() {
    // The creation text becomes text_, which every editing method changes. The base window's copy
    // is brought back in step through SyncBaseText after each change.
    text_ = Window::GetWindowText();
    anchor_ = caret_ = 0;
    std::uint32_t style = GetStyle();
    // Masking with '*' applies only to single-line edits with ES_PASSWORD.
    passwordChar_ = (style & ES_PASSWORD) && !(style & ES_MULTILINE) ? u'*' : 0;
    wantsVScroll_ = (style & ES_MULTILINE) && (style & WS_VSCROLL);
    InvalidateLayout();
    UpdateScrollBar();
    return 0;
}

// WM_SETTEXT goes straight to DefWindowProc, not WindowProc, so that updating the base copy does
// not run SetTextFromProgram again and reset the edit.
void Edit::SyncBaseText() { Window::DefWindowProc(WM_SETTEXT, 0, reinterpret_cast<LParam>(&text_)); }

// --- Messages

LResult Edit::WindowProc(MessageId message, WParam wParam, LParam lParam) {
    switch (message) {
    case WM_SETTEXT:
        // A null lParam sets empty text.
        SetTextFromProgram(lParam ? *reinterpret_cast<const Text*>(lParam) : Text());
        return 1;
    case WM_GETDLGCODE: return OnGetDlgCode(wParam);
    case WM_SETFONT: return OnSetFont(message, wParam, lParam);
    case WM_ENABLE: Invalidate(); return 0;
    case WM_MOUSEWHEEL:
        if (!IsMultiLine()) break;
        // Each WHEEL_DELTA of wheel movement scrolls three lines, with forward movement scrolling
        // up. Integer division drops any part of a notch.
        ScrollLines(-static_cast<std::int16_t>(HighWord(wParam)) / WHEEL_DELTA * 3);
        return 0;
    case EM_GETSEL: return OnGetSel(reinterpret_cast<std::uint32_t*>(wParam), reinterpret_cast<std::uint32_t*>(lParam));
    case EM_SETSEL: return OnSetSel(static_cast<int>(static_cast<std::intptr_t>(wParam)), static_cast<int>(lParam));
    case EM_REPLACESEL:
        // wParam 0 makes keepUndo true, so this replacement takes no undo snapshot. As a program
        // edit, it skips case conversion and the window-fit check.
        ReplaceSelection(lParam ? *reinterpret_cast<const Text*>(lParam) : Text(), false, wParam == 0);
        return 0;
    case EM_SCROLLCARET: EnsureCaretVisible(); return 1;
    case EM_GETRECT:
        if (lParam) *reinterpret_cast<Rect*>(lParam) = FormatRect();
        return 0;
    case EM_SCROLL: return OnScroll(wParam);
    case EM_LINESCROLL: return OnLineScroll(static_cast<int>(static_cast<std::intptr_t>(wParam)), static_cast<int>(lParam));
    case EM_GETMODIFY: return modified_ ? 1 : 0;
    case EM_SETMODIFY: modified_ = wParam != 0; return 0;
    case EM_GETLINECOUNT: return static_cast<LResult>(Lines().size());
    case EM_LINEINDEX: return OnLineIndex(static_cast<int>(static_cast<std::intptr_t>(wParam)));
    case EM_LINELENGTH: return OnLineLength(static_cast<int>(static_cast<std::intptr_t>(wParam)));
    case EM_LINEFROMCHAR: {
        int position = static_cast<int>(static_cast<std::intptr_t>(wParam));
        // A negative position asks for the line that holds the selection start.
        return LineOf(position < 0 ? SelStart() : position);
    }
    case EM_GETLINE: return OnGetLine(static_cast<int>(wParam), reinterpret_cast<Text*>(lParam));
    case EM_GETFIRSTVISIBLELINE: return OnGetFirstVisibleLine();
    case EM_LIMITTEXT: return OnLimitText(wParam);
    case EM_GETLIMITTEXT: return limit_;
    case EM_CANUNDO: return canUndo_ ? 1 : 0;
    case EM_UNDO:
    case WM_UNDO:
        // Undo is refused when nothing is saved or the edit is read-only.
        if (!canUndo_ || IsReadOnly()) return 0;
        Undo();
        return 1;
    case EM_EMPTYUNDOBUFFER: canUndo_ = false; return 0;
    case EM_SETPASSWORDCHAR: return OnSetPasswordChar(static_cast<char16_t>(wParam));
    case EM_GETPASSWORDCHAR: return passwordChar_;
    case EM_SETREADONLY:
        SetStyle(wParam ? (GetStyle() | ES_READONLY) : (GetStyle() & ~ES_READONLY));
        Invalidate();
        return 1;
    case EM_SETMARGINS: return OnSetMargins(wParam, lParam);
    case EM_GETMARGINS: return MakeLParam(marginLeft_, marginRight_);
    case EM_POSFROMCHAR: {
        // The position is clamped to the text, so any wParam gives a point.
        Point p = PositionOf(std::clamp(static_cast<int>(wParam), 0, text_.GetLength()));
        return MakeLParam(p.x, p.y);
    }
    case EM_CHARFROMPOS: {
        int position = PositionAt({XFromLParam(lParam), YFromLParam(lParam)});
        // The low word is the character position and the high word its line, both clamped to 16
        // bits by PackPair.
        return PackPair(position, LineOf(position));
    }
    case WM_COPY: Copy(); return 0;
    case WM_CUT: Cut(); return 0;
    case WM_PASTE: Paste(); return 0;
    case WM_CLEAR:
        // Clear removes the selection as a user edit, so it can be undone.
        if (!IsReadOnly() && SelStart() != SelEnd()) ReplaceSelection(Text(), true, false);
        return 0;
    default: break;
    }
    return Window::WindowProc(message, wParam, lParam);
}

LResult Edit::OnGetDlgCode(WParam key) {
    LResult code = DLGC_WANTCHARS | DLGC_WANTARROWS | DLGC_HASSETSEL;
    // With ES_WANTRETURN, a multiline edit claims the Return key, so the dialog does not treat it
    // as a default button press.
    if (IsMultiLine() && (GetStyle() & ES_WANTRETURN) && key == static_cast<WParam>(VK_RETURN)) code |= DLGC_WANTALLKEYS;
    return code;
}

LResult Edit::OnSetFont(MessageId message, WParam wParam, LParam lParam) {
    InvalidateLayout();
    Window::WindowProc(message, wParam, lParam);
    // The caret is scrolled into view after the base handler has taken the new font, so it is
    // measured with that font.
    EnsureCaretVisible();
    return 0;
}

LResult Edit::OnGetSel(std::uint32_t* start, std::uint32_t* end) {
    // Either pointer may be null. The return value packs both ends as well.
    if (start) *start = static_cast<std::uint32_t>(SelStart());
    if (end) *end = static_cast<std::uint32_t>(SelEnd());
    return PackPair(SelStart(), SelEnd());
}

LResult Edit::OnSetSel(int start, int end) {
    int length = text_.GetLength();
    // A start of -1 collapses the selection onto the caret. A negative end runs to the end of the
    // text, so EM_SETSEL(0, -1) selects everything.
    if (start == -1) {
        anchor_ = caret_;
    } else {
        anchor_ = std::clamp(start, 0, length);
        caret_ = end < 0 ? length : std::clamp(end, 0, length);
    }
    // Ends the typing run, so the next typed character starts a new undo step. It also forgets the
    // column kept for vertical moves.
    typingRun_ = false;
    preferredX_ = -1;
    Invalidate();
    return 0;
}

LResult Edit::OnScroll(WParam code) {
    if (!IsMultiLine()) return 0;
    int page = VisibleLines();
    // Only the line and page codes move the view; any other code moves 0 lines. The low word
    // returned is the number of lines actually scrolled, and the high word is 1.
    int delta = code == SB_LINEUP ? -1 : code == SB_LINEDOWN ? 1 : code == SB_PAGEUP ? -page
                : code == SB_PAGEDOWN ? page : 0;
    int before = firstLine_;
    ScrollLines(delta);
    return MakeLParam(firstLine_ - before, 1);
}

LResult Edit::OnLineScroll(int columns, int lines) {
    if (!IsMultiLine()) return 0;
    ScrollLines(lines);
    // Horizontal scrolling happens only with ES_AUTOHSCROLL, in average character widths, and
    // never goes left of 0.
    if (columns && (GetStyle() & ES_AUTOHSCROLL)) {
        scrollX_ = std::max(0, scrollX_ + columns * GetFont()->Metrics().aveCharWidth);
        Invalidate();
    }
    return 1;
}

LResult Edit::OnLineIndex(int line) {
    // -1 means the caret's line. An index outside the lines answers -1.
    if (line == -1) line = LineOf(caret_);
    if (line < 0 || line >= static_cast<int>(Lines().size())) return -1;
    return Lines()[static_cast<std::size_t>(line)].start;
}

LResult Edit::OnLineLength(int position) {
    // A negative position means the caret's line. The length runs to line.end, so the line break
    // is not counted.
    const Line& line = Lines()[static_cast<std::size_t>(LineOf(position < 0 ? caret_ : position))];
    return line.end - line.start;
}

LResult Edit::OnGetLine(int index, Text* out) {
    if (index < 0 || index >= static_cast<int>(Lines().size())) return 0;
    const Line& line = Lines()[static_cast<std::size_t>(index)];
    // The line's text is copied only when a destination is given; its length is returned either
    // way.
    if (out) *out = text_.Mid(line.start, line.end - line.start);
    return line.end - line.start;
}

LResult Edit::OnGetFirstVisibleLine() {
    if (IsMultiLine()) return firstLine_;
    // For a single line, the answer is the first character whose left edge is at or past scrollX_.
    // For example, edges 0, 7, 14, 21 with scrollX_ at 10 give 2.
    std::vector<int> edges = Edges(Lines().front());
    int first = 0;
    while (first + 1 < static_cast<int>(edges.size()) && edges[static_cast<std::size_t>(first)] < scrollX_) ++first;
    return first;
}

LResult Edit::OnLimitText(WParam asked) {
    // Requests above kLargestEditLimit are cut down to it, and 0 means the largest limit.
    int limit = static_cast<int>(std::min<WParam>(asked, static_cast<WParam>(kLargestEditLimit)));
    limit_ = limit <= 0 ? kLargestEditLimit : limit;
    return 0;
}

LResult Edit::OnSetPasswordChar(char16_t unit) {
    // A multiline edit ignores this and returns 0. A zero character removes both the masking and
    // ES_PASSWORD. The layout is rebuilt because masked text measures differently.
    if (IsMultiLine()) return 0;
    passwordChar_ = unit;
    SetStyle(passwordChar_ ? (GetStyle() | ES_PASSWORD) : (GetStyle() & ~ES_PASSWORD));
    InvalidateLayout();
    EnsureCaretVisible();
    Invalidate();
    return 0;
}

LResult Edit::OnSetMargins(WParam which, LParam margins) {
    int aveWidth = GetFont()->Metrics().aveCharWidth;
    if (which == EC_USEFONTINFO) {
        // EC_USEFONTINFO sets both margins to half the font's average character width, with at
        // least 1.
        marginLeft_ = marginRight_ = std::max(1, aveWidth / 2);
    } else {
        // Otherwise only the margins whose flags are set change: the left margin from the low word
        // and the right from the high word.
        if (which & EC_LEFTMARGIN) marginLeft_ = std::max(0, LowWord(static_cast<std::uintptr_t>(margins)));
        if (which & EC_RIGHTMARGIN) marginRight_ = std::max(0, HighWord(static_cast<std::uintptr_t>(margins)));
    }
    InvalidateLayout();
    EnsureCaretVisible();
    Invalidate();
    return 0;
}

// --- Changing the text

void Edit::Notify(int code) {
    // Notifications are sent only while the window exists, since an earlier parent handler may
    // have destroyed it.
    if (IsCreated()) NotifyCommand(*this, code);
}

void Edit::ChangeNotify() {
    // Every change reports EN_UPDATE first, then EN_CHANGE.
    Notify(EN_UPDATE);
    Notify(EN_CHANGE);
}

// Returns true only if the text changed. Every insertion and deletion, whether typed, pasted or
// sent by message, passes through here.
bool Edit::ReplaceSelection(Text insert, bool byUser, bool keepUndo) {
    int start = SelStart();
    int end = SelEnd();
    if (!IsMultiLine()) {
        // A single line takes pasted text up to its first line break.
        int brk = insert.FindOneOf(u"\r\n");
        if (brk >= 0) insert = insert.Left(brk);
    }
    if (byUser) {
        std::uint32_t style = GetStyle();
        if (style & ES_UPPERCASE) insert.MakeUpper();
        if (style & ES_LOWERCASE) insert.MakeLower();
    }
    // Room is the limit minus the text that remains once the selection is removed. For example,
    // with a limit of 10, 8 units of text and 2 selected, room is 4, so a 6-unit insert is cut to
    // 4 and EN_MAXTEXT follows the change.
    int room = limit_ - (text_.GetLength() - (end - start));
    bool cut = insert.GetLength() > std::max(0, room);
    if (cut) insert = insert.Left(std::max(0, room));
    // With nothing to insert and nothing selected, no change is made. EN_MAXTEXT is still sent
    // when the limit cut the whole insert.
    if (insert.IsEmpty() && start == end) {
        if (cut) Notify(EN_MAXTEXT);
        return false;
    }
    // The old text and selection are kept both for reverting a change that does not fit and for
    // the undo snapshot.
    Text before = text_;
    int beforeAnchor = anchor_;
    int beforeCaret = caret_;
    text_ = text_.Left(start) + insert + text_.Mid(end);
    anchor_ = caret_ = start + insert.GetLength();
    InvalidateLayout();
    // A user edit whose text would not fit the window is reverted and reported with EN_MAXTEXT.
    // Program edits skip this check.
    if (byUser && !TextFitsWindow()) {
        text_ = before;
        anchor_ = beforeAnchor;
        caret_ = beforeCaret;
        InvalidateLayout();
        Notify(EN_MAXTEXT);
        return false;
    }
    // When keepUndo is true, the earlier snapshot is kept, so the characters of one typing run
    // undo together back to the state before the run.
    if (!keepUndo) {
        undoText_ = before;
        undoAnchor_ = beforeAnchor;
        undoCaret_ = beforeCaret;
        canUndo_ = true;
    }
    modified_ = true;
    preferredX_ = -1;
    // The base copy, the scroll position and the repaint are settled before the parent is told, so
    // its handlers see the finished state. EN_MAXTEXT comes before EN_UPDATE and EN_CHANGE.
    SyncBaseText();
    EnsureCaretVisible();
    Invalidate();
    if (cut) Notify(EN_MAXTEXT);
    ChangeNotify();
    return true;
}

void Edit::SetTextFromProgram(const Text& text) {
    // Text set by the program resets the selection, scrolling, the modified flag and undo, yet
    // still sends EN_UPDATE and EN_CHANGE.
    text_ = text;
    anchor_ = caret_ = 0;
    scrollX_ = 0;
    firstLine_ = 0;
    modified_ = false;
    canUndo_ = false;
    typingRun_ = false;
    preferredX_ = -1;
    SyncBaseText();
    InvalidateLayout();
    UpdateScrollBar();
    Invalidate();
    ChangeNotify();
}

void Edit::DeleteBackward() {
    if (SelStart() == SelEnd()) {
        if (caret_ == 0) return;
        // With no selection, the anchor moves one position back to select the unit being deleted.
        // A CRLF or a surrogate pair counts as one position.
        anchor_ = PreviousPosition(caret_);
    }
    ReplaceSelection(Text(), true, false);
}

void Edit::DeleteForward() {
    if (SelStart() == SelEnd()) {
        if (caret_ >= text_.GetLength()) return;
        anchor_ = NextPosition(caret_);
    }
    ReplaceSelection(Text(), true, false);
}

void Edit::Copy() {
    // The letters behind a password character stay where they are.
    if (SelStart() == SelEnd() || passwordChar_) return;
    SetClipboardText(text_.Mid(SelStart(), SelEnd() - SelStart()));
}

void Edit::Cut() {
    // Masked text cannot be cut, just as it cannot be copied.
    if (IsReadOnly() || passwordChar_ || SelStart() == SelEnd()) return;
    Copy();
    ReplaceSelection(Text(), true, false);
}

void Edit::Paste() {
    if (IsReadOnly()) return;
    std::optional<Text> clip = GetClipboardText();
    // Without clipboard text nothing happens. A single-line edit keeps only the pasted text's
    // first line.
    if (clip) ReplaceSelection(*clip, true, false);
}

void Edit::Undo() {
    // Undo swaps the current state with the saved one, so a second undo restores what the first
    // removed.
    Text text = undoText_;
    int anchor = undoAnchor_;
    int caret = undoCaret_;
    undoText_ = text_;
    undoAnchor_ = anchor_;
    undoCaret_ = caret_;
    text_ = text;
    anchor_ = std::clamp(anchor, 0, text_.GetLength());
    caret_ = std::clamp(caret, 0, text_.GetLength());
    typingRun_ = false;
    modified_ = true;
    SyncBaseText();
    InvalidateLayout();
    EnsureCaretVisible();
    Invalidate();
    ChangeNotify();
}

// --- Positions

int Edit::PreviousPosition(int position) const {
    if (position <= 0) return 0;
    int p = position - 1;
    // Stepping back over LF also steps over the CR before it, and over a low surrogate also its
    // high surrogate, so the caret never lands inside either pair.
    if (p > 0 && text_[p] == u'\n' && text_[p - 1] == u'\r') --p;
    else if (p > 0 && text_[p] >= 0xDC00 && text_[p] < 0xE000 && text_[p - 1] >= 0xD800 && text_[p - 1] < 0xDC00) --p;
    return p;
}

int Edit::NextPosition(int position) const {
    int length = text_.GetLength();
    if (position >= length) return length;
    int p = position + 1;
    // The forward step keeps CRLF and surrogate pairs whole in the same way.
    if (p < length && text_[p - 1] == u'\r' && text_[p] == u'\n') ++p;
    else if (p < length && text_[p - 1] >= 0xD800 && text_[p - 1] < 0xDC00 && text_[p] >= 0xDC00 && text_[p] < 0xE000) ++p;
    return p;
}

int Edit::WordStart(int position) const {
    int p = position;
    while (p > 0 && !IsWordUnit(text_[p - 1])) --p;
    while (p > 0 && IsWordUnit(text_[p - 1])) --p;
    return p;
}

int Edit::WordEnd(int position) const {
    int length = text_.GetLength();
    int p = position;
    while (p < length && IsWordUnit(text_[p])) ++p;
    while (p < length && !IsWordUnit(text_[p])) ++p;
    return p;
}

void Edit::SelectWordAt(int position) {
    int length = text_.GetLength();
    int start = position;
    int end = position;
    // A position inside a word selects the whole word. A position just after a word selects back
    // to the word's start. Among separators with no word to the left, nothing is selected.
    if (position < length && IsWordUnit(text_[position])) {
        while (start > 0 && IsWordUnit(text_[start - 1])) --start;
        while (end < length && IsWordUnit(text_[end])) ++end;
    } else if (position > 0 && IsWordUnit(text_[position - 1])) {
        while (start > 0 && IsWordUnit(text_[start - 1])) --start;
    }
    anchor_ = start;
    caret_ = end;
    typingRun_ = false;
    EnsureCaretVisible();
    Invalidate();
}

void Edit::SetCaret(int position, bool extend) {
    // Without extend, the anchor follows the caret and any selection is dropped; with it, the
    // selection grows from the anchor.
    caret_ = std::clamp(position, 0, text_.GetLength());
    if (!extend) anchor_ = caret_;
    typingRun_ = false;
    EnsureCaretVisible();
    Invalidate();
}

// --- Keys and characters

void Edit::OnChar(char16_t unit, LParam) {
    switch (unit) {
    // Control-key shortcuts are handled before the read-only test, so copying still works in a
    // read-only edit.
    case 3: Copy(); return;       // Ctrl+C
    case 22: Paste(); return;     // Ctrl+V
    case 24: Cut(); return;       // Ctrl+X
    case 26:                      // Ctrl+Z
        if (canUndo_ && !IsReadOnly()) Undo();
        return;
    default: break;
    }
    if (IsReadOnly()) return;
    if (unit == u'\b') {
        typingRun_ = false;
        DeleteBackward();
        return;
    }
    Text insert;
    if (unit == u'\r' || unit == u'\n') {
        if (!IsMultiLine()) return;
        // CR inserts a line break only in a multiline edit with ES_WANTRETURN or with Ctrl held;
        // otherwise the dialog keeps Return. LF always inserts one in a multiline edit. Either
        // way, the break is stored as CRLF.
        if (unit == u'\r' && !(GetStyle() & ES_WANTRETURN) && !IsKeyDown(VK_CONTROL)) return;
        insert = Text(u"\r\n");
    } else if (unit == u'\t') {
        if (!IsMultiLine()) return;
        insert = Text(unit);
    } else if (unit < 0x20 || unit == 0x7F) {
        return;  // other control characters are not text
    } else {
        // ES_NUMBER limits typed characters to ASCII digits. Pasted text is not checked.
        if ((GetStyle() & ES_NUMBER) && (unit < u'0' || unit > u'9')) return;
        insert = Text(unit);
    }
    // A character continues the typing run only when nothing is selected. The first character of a
    // run takes the undo snapshot, and later ones leave it. Caret moves, deletes and focus loss
    // end the run.
    bool continues = typingRun_ && SelStart() == SelEnd();
    if (ReplaceSelection(insert, true, continues)) typingRun_ = true;
}

void Edit::OnKeyDown(int key, LParam) {
    bool shift = IsKeyDown(VK_SHIFT);
    bool control = IsKeyDown(VK_CONTROL);
    int length = text_.GetLength();
    switch (key) {
    case VK_LEFT:
        // With a selection and no Shift, Left and Right collapse the selection to its edge instead
        // of moving the caret.
        if (!shift && SelStart() != SelEnd()) SetCaret(SelStart(), false);
        else SetCaret(control ? WordStart(caret_) : PreviousPosition(caret_), shift);
        preferredX_ = -1;
        return;
    case VK_RIGHT:
        if (!shift && SelStart() != SelEnd()) SetCaret(SelEnd(), false);
        else SetCaret(control ? WordEnd(caret_) : NextPosition(caret_), shift);
        preferredX_ = -1;
        return;
    case VK_HOME: {
        const Line& line = Lines()[static_cast<std::size_t>(LineOf(caret_))];
        SetCaret(control ? 0 : line.start, shift);
        preferredX_ = -1;
        return;
    }
    case VK_END: {
        const Line& line = Lines()[static_cast<std::size_t>(LineOf(caret_))];
        SetCaret(control ? length : line.end, shift);
        preferredX_ = -1;
        return;
    }
    case VK_UP:
    case VK_DOWN:
    case VK_PRIOR:
    case VK_NEXT: {
        if (!IsMultiLine()) {
            // In a single line, Up and Page Up act like Left, while Down and Page Down act like
            // Right.
            if (key == VK_UP || key == VK_PRIOR) SetCaret(PreviousPosition(caret_), shift);
            else SetCaret(NextPosition(caret_), shift);
            return;
        }
        int step = key == VK_UP ? -1 : key == VK_DOWN ? 1 : key == VK_PRIOR ? -VisibleLines() : VisibleLines();
        Point at = PositionOf(caret_);
        // The x of the first vertical move is kept across successive ones, so passing through a
        // short line does not lose the column. Any other move resets it to -1.
        if (preferredX_ < 0) preferredX_ = at.x;
        int target = LineOf(caret_) + step;
        int count = static_cast<int>(Lines().size());
        // Moving above the first line goes to the start of the text, and moving below the last
        // goes to its end.
        if (target < 0 || target >= count) {
            SetCaret(target < 0 ? 0 : length, shift);
            return;
        }
        int x = preferredX_;
        // The y is the target line's offset from the first visible line. PositionAt turns that
        // point back into a character position.
        SetCaret(PositionAt({x, (target - firstLine_) * LineHeight()}), shift);
        preferredX_ = x;
        return;
    }
    case VK_DELETE:
        if (IsReadOnly()) return;
        typingRun_ = false;
        // Shift+Delete cuts. Ctrl+Insert copies and Shift+Insert pastes.
        if (shift) Cut();
        else DeleteForward();
        return;
    case VK_INSERT:
        if (control) Copy();
        else if (shift) Paste();
        return;
    default: return;
    }
}

// --- The stylus

void Edit::OnLButtonDown(WParam keys, Point p) {
    if (!HasFocus()) SetFocus();
    // SetFocus may lead to the window being destroyed, so its existence is checked before it is
    // used.
    if (!IsCreated()) return;
    int position = PositionAt(p);
    SetCaret(position, (keys & MK_SHIFT) != 0);
    preferredX_ = -1;
    dragging_ = true;
    // Capture keeps the drag going outside the window. It is released on button up or when focus
    // is lost.
    SetCapture(this);
}

void Edit::OnMouseMove(WParam, Point p) {
    if (!dragging_) return;
    int position = PositionAt(p);
    // The selection is extended only when the position changes, avoiding a repaint on every move.
    if (position != caret_) SetCaret(position, true);
}

void Edit::OnLButtonUp(WParam, Point) {
    if (!dragging_) return;
    dragging_ = false;
    if (GetCaptureWindow() == this) ReleaseCapture();
}

void Edit::OnLButtonDblClk(WParam, Point p) {
    if (!HasFocus()) SetFocus();
    if (!IsCreated()) return;
    SelectWordAt(PositionAt(p));
}

void Edit::OnSetFocus(WindowHandle) {
    Invalidate();
    Notify(EN_SETFOCUS);
}

void Edit::OnKillFocus(WindowHandle) {
    // Losing focus in the middle of a drag ends it and gives up the capture.
    if (dragging_) {
        dragging_ = false;
        if (GetCaptureWindow() == this) ReleaseCapture();
    }
    typingRun_ = false;
    Invalidate();
    Notify(EN_KILLFOCUS);
}

void Edit::OnSize(int, int, int) {
    InvalidateLayout();
    // After a resize, a scrolled view is pulled back so it does not start later than the line that
    // shows the last page full.
    if (firstLine_ > 0) firstLine_ = std::clamp(firstLine_, 0, std::max(0, static_cast<int>(Lines().size()) - VisibleLines()));
    EnsureCaretVisible();
    Invalidate();
}

void Edit::OnVScroll(int code, int pos, WindowHandle) {
    if (!IsMultiLine()) return;
    // Line steps are 1, a page is the visible line count, and the end is the line count.
    int target = ScrollTarget(code, pos, firstLine_, 1, VisibleLines(), static_cast<int>(Lines().size()));
    if (code == SB_ENDSCROLL) return;
    // EN_VSCROLL is sent before scrolling. If the parent destroys the edit in response, the scroll
    // is skipped.
    Notify(EN_VSCROLL);
    if (IsCreated()) ScrollLines(target - firstLine_);
}

// --- Painting

void Edit::OnPaint(Canvas& canvas) {
    Rect client = GetClientRect();
    bool plain = IsReadOnly() || !IsWindowEnabled();
    // The parent picks the colours. Read-only and disabled edits ask with WM_CTLCOLORSTATIC. A
    // null brush leaves the background unpainted.
    const Brush& brush = RequestControlColors(*this, canvas, plain ? WM_CTLCOLORSTATIC : WM_CTLCOLOREDIT);
    if (!brush.IsNull()) canvas.FillRect(client, brush);
    if (!IsWindowEnabled()) canvas.SetTextColor(GetSysColor(COLOR_GRAYTEXT));
    // The text colour is saved because each selection band changes it, and every line and the
    // caret reuse it.
    ColorRef textColor = canvas.GetTextColor();
    Rect area = FormatRect();
    canvas.IntersectClipRect(area);
    const std::vector<Line> lines = Lines();
    int height = LineHeight();
    bool showSelection = SelStart() != SelEnd() && (HasFocus() || (GetStyle() & ES_NOHIDESEL));
    // One line past the visible count is drawn so that a partly shown bottom line appears.
    int last = std::min(static_cast<int>(lines.size()), firstLine_ + VisibleLines() + 1);
    for (int i = firstLine_; i < last; ++i) {
        const Line& line = lines[static_cast<std::size_t>(i)];
        Text shown = DisplayText(line);
        std::vector<int> edges = CharacterEdges(GetFont(), shown);
        int x = LineOrigin(line, edges.back());
        int y = (i - firstLine_) * height;
        canvas.SetTextColor(textColor);
        canvas.TextOut({x, y}, shown);
        if (!showSelection) continue;
        // The selection is clipped to this line and turned into offsets into its measured edges.
        int from = std::clamp(SelStart(), line.start, line.end) - line.start;
        int to = std::clamp(SelEnd(), line.start, line.end) - line.start;
        // When the selection runs past this line's break, a band of 4 scaled pixels after the
        // line's end marks the selected break.
        bool breakSelected = SelEnd() > line.end && SelStart() <= line.end && line.next > line.end;
        if (from == to && !breakSelected) continue;
        int left = x + edges[static_cast<std::size_t>(from)];
        int right = x + edges[static_cast<std::size_t>(to)] + (breakSelected && to == line.end - line.start ? ScaleToDpi(4) : 0);
        Rect band{left, y, right, y + height};
        int saved = canvas.Save();
        // The selected part is drawn a second time in highlight colours, clipped to the band.
        canvas.IntersectClipRect(band);
        canvas.FillSolidRect(band, GetSysColor(COLOR_HIGHLIGHT));
        canvas.SetTextColor(GetSysColor(COLOR_HIGHLIGHTTEXT));
        int mode = canvas.SetBkMode(TRANSPARENT);
        canvas.TextOut({x, y}, shown);
        canvas.SetBkMode(mode);
        canvas.Restore(saved);
    }
    if (HasFocus()) {
        Point at = PositionOf(caret_);
        // The caret is a bar one pixel wide and one line tall in the text colour, drawn only while
        // the edit has focus.
        canvas.FillSolidRect({at.x, at.y, at.x + 1, at.y + height}, textColor);
    }
}

}  // namespace wc::ui
