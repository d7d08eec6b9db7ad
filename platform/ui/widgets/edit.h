// The edit control: a single-line or multi-line text field with a caret, a
// selection, a maximum length, a password character, read-only mode,
// margins, alignment, one level of undo and the clipboard keys (Ctrl+C, X,
// V, Z, Shift+Delete, Ctrl+Insert, Shift+Insert). Every change of the text,
// typed or set by the program (WM_SETTEXT), is reported to the parent with
// EN_UPDATE and then EN_CHANGE; a typed character refused by the maximum
// length gives EN_MAXTEXT. Colours come from the parent on WM_CTLCOLOREDIT
// (WM_CTLCOLORSTATIC when read-only or disabled).
//
// Characters arrive through OnChar, so a class derived from it filters
// input by handling OnChar itself and calling Edit::OnChar for what it
// accepts. Multi-line edits break lines at "\r\n" (a lone "\r" or "\n" also
// breaks) and wrap at the right margin unless ES_AUTOHSCROLL is set.
#pragma once

#include <algorithm>
#include <cstdint>
#include <vector>

#include "platform/ui/window.h"

namespace wc::ui {

constexpr std::uint32_t ES_LEFT = 0x0000;
constexpr std::uint32_t ES_CENTER = 0x0001;
constexpr std::uint32_t ES_RIGHT = 0x0002;
constexpr std::uint32_t ES_MULTILINE = 0x0004;
constexpr std::uint32_t ES_UPPERCASE = 0x0008;
constexpr std::uint32_t ES_LOWERCASE = 0x0010;
constexpr std::uint32_t ES_PASSWORD = 0x0020;
constexpr std::uint32_t ES_AUTOVSCROLL = 0x0040;
constexpr std::uint32_t ES_AUTOHSCROLL = 0x0080;
constexpr std::uint32_t ES_NOHIDESEL = 0x0100;
constexpr std::uint32_t ES_READONLY = 0x0800;
constexpr std::uint32_t ES_WANTRETURN = 0x1000;
constexpr std::uint32_t ES_NUMBER = 0x2000;

// Messages; positions are UTF-16 units. Pointers travel in wParam/lParam as
// noted.
constexpr MessageId EM_GETSEL = 0x00B0;             // wParam, lParam: std::uint32_t* or 0; returns MAKELONG(start, end)
constexpr MessageId EM_SETSEL = 0x00B1;             // wParam: start (-1 removes the selection), lParam: end (-1: the end)
constexpr MessageId EM_GETRECT = 0x00B2;            // lParam: Rect* (the formatting rectangle)
constexpr MessageId EM_SCROLL = 0x00B5;             // wParam: SB_LINEUP .. SB_PAGEDOWN
constexpr MessageId EM_LINESCROLL = 0x00B6;         // wParam: characters across, lParam: lines down
constexpr MessageId EM_SCROLLCARET = 0x00B7;
constexpr MessageId EM_GETMODIFY = 0x00B8;
constexpr MessageId EM_SETMODIFY = 0x00B9;
constexpr MessageId EM_GETLINECOUNT = 0x00BA;
constexpr MessageId EM_LINEINDEX = 0x00BB;          // wParam: line (-1: the caret's); returns its first position
constexpr MessageId EM_LINELENGTH = 0x00C1;         // wParam: a position (-1: the caret's)
constexpr MessageId EM_REPLACESEL = 0x00C2;         // wParam: can undo, lParam: const Text*
constexpr MessageId EM_GETLINE = 0x00C4;            // wParam: line, lParam: Text*; returns its length
constexpr MessageId EM_LIMITTEXT = 0x00C5;          // wParam: maximum (0: no practical limit)
constexpr MessageId EM_SETLIMITTEXT = EM_LIMITTEXT;
constexpr MessageId EM_CANUNDO = 0x00C6;
constexpr MessageId EM_UNDO = 0x00C7;
constexpr MessageId EM_LINEFROMCHAR = 0x00C9;       // wParam: a position (-1: the caret's)
constexpr MessageId EM_SETPASSWORDCHAR = 0x00CC;    // wParam: the character (0: none)
constexpr MessageId EM_EMPTYUNDOBUFFER = 0x00CD;
constexpr MessageId EM_GETFIRSTVISIBLELINE = 0x00CE;
constexpr MessageId EM_SETREADONLY = 0x00CF;        // wParam: read-only or not
constexpr MessageId EM_GETPASSWORDCHAR = 0x00D2;
constexpr MessageId EM_SETMARGINS = 0x00D3;         // wParam: EC_ flags, lParam: MAKELONG(left, right)
constexpr MessageId EM_GETMARGINS = 0x00D4;
constexpr MessageId EM_GETLIMITTEXT = 0x00D5;
constexpr MessageId EM_POSFROMCHAR = 0x00D6;        // wParam: position; returns MAKELONG(x, y)
constexpr MessageId EM_CHARFROMPOS = 0x00D7;        // lParam: MAKELPARAM(x, y); returns MAKELONG(position, line)
constexpr MessageId WM_CUT = 0x0300;
constexpr MessageId WM_COPY = 0x0301;
constexpr MessageId WM_PASTE = 0x0302;
constexpr MessageId WM_CLEAR = 0x0303;
constexpr MessageId WM_UNDO = 0x0304;

constexpr WParam EC_LEFTMARGIN = 0x0001;
constexpr WParam EC_RIGHTMARGIN = 0x0002;
constexpr WParam EC_USEFONTINFO = 0xFFFF;

constexpr int EN_MAXTEXT = 0x0501;
constexpr int EN_HSCROLL = 0x0601;
constexpr int EN_VSCROLL = 0x0602;
constexpr LResult DLGC_HASSETSEL = 0x0008;

// The limit before EM_LIMITTEXT, and the limit EM_LIMITTEXT 0 sets.
constexpr int kDefaultEditLimit = 30000;
constexpr int kLargestEditLimit = 0x7FFFFFFE;

class Edit : public Window {
public:
    Edit();
    bool CreateControl(Window* parent, const Rect& rect, std::uint32_t style, int id, const Text& text = {});

    // Conveniences over the messages above.
    void GetSel(int& start, int& end);
    void SetSel(int start, int end) { SendMessage(EM_SETSEL, static_cast<WParam>(start), end); }
    void ReplaceSel(const Text& text, bool canUndo = false) {
        SendMessage(EM_REPLACESEL, canUndo ? 1 : 0, reinterpret_cast<LParam>(&text));
    }
    void LimitText(int maximum) { SendMessage(EM_LIMITTEXT, static_cast<WParam>(maximum)); }
    int GetLineCount() { return static_cast<int>(SendMessage(EM_GETLINECOUNT)); }
    bool IsReadOnly() const { return (GetStyle() & ES_READONLY) != 0; }
    bool IsMultiLine() const { return (GetStyle() & ES_MULTILINE) != 0; }

protected:
    LResult WindowProc(MessageId message, WParam wParam, LParam lParam) override;
    int OnCreate() override;
    void OnPaint(Canvas& canvas) override;
    void OnChar(char16_t unit, LParam flags) override;
    void OnKeyDown(int key, LParam flags) override;
    void OnLButtonDown(WParam keys, Point p) override;
    void OnMouseMove(WParam keys, Point p) override;
    void OnLButtonUp(WParam keys, Point p) override;
    void OnLButtonDblClk(WParam keys, Point p) override;
    void OnSetFocus(WindowHandle previous) override;
    void OnKillFocus(WindowHandle next) override;
    void OnSize(int kind, int width, int height) override;
    void OnVScroll(int code, int pos, WindowHandle bar) override;

private:
    // A line as shown: [start, end) of the text, the next line starting at
    // `next` (after its line break, or at `end` for a wrapped line).
    struct Line {
        int start = 0;
        int end = 0;
        int next = 0;
    };

    // --- Handlers of the edit's messages (edit.cpp)
    LResult OnGetDlgCode(WParam key);
    LResult OnSetFont(MessageId message, WParam wParam, LParam lParam);
    LResult OnGetSel(std::uint32_t* start, std::uint32_t* end);
    // From start to end; start -1 ends the selection at the caret, a
    // negative end selects to the end.
    LResult OnSetSel(int start, int end);
    LResult OnScroll(WParam code);
    LResult OnLineScroll(int columns, int lines);
    LResult OnLineIndex(int line);
    LResult OnLineLength(int position);
    LResult OnGetLine(int index, Text* out);
    LResult OnGetFirstVisibleLine();
    LResult OnLimitText(WParam asked);
    LResult OnSetPasswordChar(char16_t unit);
    LResult OnSetMargins(WParam which, LParam margins);

    // --- Layout (edit_layout.cpp)
    void Layout();
    void InvalidateLayout() { layoutValid_ = false; }
    const std::vector<Line>& Lines();
    Text DisplayText(const Line& line) const;
    std::vector<int> Edges(const Line& line) const;
    int LineOf(int position);
    int LineHeight() const;
    int VisibleLines();
    Rect FormatRect();
    int TextAreaWidth();
    // The x of a line's first character in client coordinates.
    int LineOrigin(const Line& line, int lineWidth);
    Point PositionOf(int position);
    int PositionAt(Point p);
    void EnsureCaretVisible();
    void UpdateScrollBar();
    bool ScrollLines(int delta);
    bool TextFitsWindow();

    // --- Editing (edit.cpp)
    // Replaces the selection by typed, pasted or program text. False when
    // nothing changed (refused by the limit, read-only ...).
    bool ReplaceSelection(Text insert, bool byUser, bool keepUndo);
    void SetTextFromProgram(const Text& text);
    void DeleteBackward();
    void DeleteForward();
    void SetCaret(int position, bool extend);
    void Notify(int code);
    void ChangeNotify();
    void Copy();
    void Cut();
    void Paste();
    void Undo();
    void SelectWordAt(int position);
    int PreviousPosition(int position) const;
    int NextPosition(int position) const;
    int WordStart(int position) const;
    int WordEnd(int position) const;
    int SelStart() const { return std::min(anchor_, caret_); }
    int SelEnd() const { return std::max(anchor_, caret_); }
    void SyncBaseText();

    Text text_;
    int anchor_ = 0;
    int caret_ = 0;
    int limit_ = kDefaultEditLimit;
    char16_t passwordChar_ = 0;
    int marginLeft_ = 1;
    int marginRight_ = 1;
    bool modified_ = false;
    // One level of undo: the text and selection before the last change; a
    // run of typing counts as one change.
    Text undoText_;
    int undoAnchor_ = 0;
    int undoCaret_ = 0;
    bool canUndo_ = false;
    bool typingRun_ = false;
    // Scrolling: pixels across, the first line shown.
    int scrollX_ = 0;
    int firstLine_ = 0;
    bool wantsVScroll_ = false;
    bool dragging_ = false;
    int preferredX_ = -1;  // kept while moving up and down
    std::vector<Line> lines_;
    bool layoutValid_ = false;
    int layoutWidth_ = -1;
};

}  // namespace wc::ui
