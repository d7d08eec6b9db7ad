// The list box: a list of lines with one selected line, scrolled with its
// scroll bar, the stylus and the keys. A tap, a drag or a key that changes
// the selection tells the parent LBN_SELCHANGE (with LBS_NOTIFY), a double
// tap LBN_DBLCLK; selections made by the program (LB_SETCURSEL) tell
// nothing. Owner-drawn lists ask their parent for the line heights
// (WM_MEASUREITEM: once for fixed heights, per line for variable ones) and
// to draw each line (WM_DRAWITEM); a sorted owner-drawn list without strings
// asks it where a new line goes (WM_COMPAREITEM). Plain lists take their
// colours from the parent on WM_CTLCOLORLISTBOX.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

#include "platform/ui/widgets/owner_draw.h"
#include "platform/ui/window.h"

namespace wc::ui {

constexpr std::uint32_t LBS_NOTIFY = 0x0001;
constexpr std::uint32_t LBS_SORT = 0x0002;
constexpr std::uint32_t LBS_OWNERDRAWFIXED = 0x0010;
constexpr std::uint32_t LBS_OWNERDRAWVARIABLE = 0x0020;
constexpr std::uint32_t LBS_HASSTRINGS = 0x0040;
constexpr std::uint32_t LBS_NOINTEGRALHEIGHT = 0x0100;

// Lines are given and read as Text (lParam: const Text* or Text*) in lists
// with strings; an owner-drawn list without strings takes the item data in
// lParam of LB_ADDSTRING and LB_INSERTSTRING instead.
constexpr MessageId LB_ADDSTRING = 0x0180;
constexpr MessageId LB_INSERTSTRING = 0x0181;    // wParam: index (-1: the end)
constexpr MessageId LB_DELETESTRING = 0x0182;    // returns the lines left
constexpr MessageId LB_RESETCONTENT = 0x0184;
constexpr MessageId LB_SETSEL = 0x0185;
constexpr MessageId LB_SETCURSEL = 0x0186;       // wParam: index; -1 or a line that is not there: no selection
constexpr MessageId LB_GETSEL = 0x0187;
constexpr MessageId LB_GETCURSEL = 0x0188;
constexpr MessageId LB_GETTEXT = 0x0189;         // wParam: index, lParam: Text*; returns the length
constexpr MessageId LB_GETTEXTLEN = 0x018A;
constexpr MessageId LB_GETCOUNT = 0x018B;
constexpr MessageId LB_SELECTSTRING = 0x018C;    // wParam: start, lParam: const Text* (prefix)
constexpr MessageId LB_GETTOPINDEX = 0x018E;
constexpr MessageId LB_FINDSTRING = 0x018F;      // wParam: start, lParam: const Text* (prefix)
constexpr MessageId LB_SETTOPINDEX = 0x0197;
constexpr MessageId LB_GETITEMRECT = 0x0198;     // wParam: index, lParam: Rect*
constexpr MessageId LB_GETITEMDATA = 0x0199;
constexpr MessageId LB_SETITEMDATA = 0x019A;
constexpr MessageId LB_SETCARETINDEX = 0x019E;
constexpr MessageId LB_GETCARETINDEX = 0x019F;
constexpr MessageId LB_SETITEMHEIGHT = 0x01A0;   // wParam: index (variable heights), lParam: height
constexpr MessageId LB_GETITEMHEIGHT = 0x01A1;
constexpr MessageId LB_FINDSTRINGEXACT = 0x01A2; // wParam: start, lParam: const Text*
constexpr MessageId LB_ITEMFROMPOINT = 0x01A9;   // lParam: MAKELPARAM(x, y); returns MAKELONG(index, outside)
constexpr LResult LB_OKAY = 0;
constexpr LResult LB_ERR = -1;
constexpr int LBN_SELCANCEL = 3;

// One line of a list box or combo box.
struct ListItem {
    Text text;
    std::uintptr_t data = 0;
    int height = 0;  // variable-height lists
};

// Where a text goes in a sorted list (after its equals, letter case aside).
int SortedInsertIndex(const std::vector<ListItem>& items, const Text& text);

// The numbers of the messages about lines that list boxes and combo boxes
// answer alike.
struct LineMessages {
    MessageId add, insert, remove, reset, count, curSel, text, textLength, find, findExact, select, getData, setData;
    LResult error;
};

// What a control does when the lines change: puts a new line at an index
// (returning where it went), refreshes after lines went, and selects a line
// as the program does.
struct LineHooks {
    std::function<int(int index, ListItem item)> insert;
    std::function<void()> removed;
    std::function<void(int index)> select;
};

// Answers one of those messages on the lines and the selection; nothing for
// any other message.
std::optional<LResult> AnswerLineMessage(const LineMessages& numbers, std::vector<ListItem>& items, int& selection,
                                         bool hasStrings, bool sorted, MessageId message, WParam wParam, LParam lParam,
                                         const LineHooks& hooks);
// The first line after `start` (wrapping round; -1: from the top) whose text
// begins with `text`, or equals it when exact, letter case aside; -1 if none.
int FindItemText(const std::vector<ListItem>& items, int start, const Text& text, bool exact);

class ListBox : public Window {
public:
    ListBox();
    bool CreateControl(Window* parent, const Rect& rect, std::uint32_t style, int id);

    // Conveniences over the messages above.
    int AddString(const Text& text) { return static_cast<int>(SendMessage(LB_ADDSTRING, 0, reinterpret_cast<LParam>(&text))); }
    int InsertString(int index, const Text& text) {
        return static_cast<int>(SendMessage(LB_INSERTSTRING, static_cast<WParam>(index), reinterpret_cast<LParam>(&text)));
    }
    void ResetContent() { SendMessage(LB_RESETCONTENT); }
    int GetCount() { return static_cast<int>(SendMessage(LB_GETCOUNT)); }
    int GetCurSel() { return static_cast<int>(SendMessage(LB_GETCURSEL)); }
    int SetCurSel(int index) { return static_cast<int>(SendMessage(LB_SETCURSEL, static_cast<WParam>(index))); }
    Text GetText(int index);
    int GetTopIndex() { return static_cast<int>(SendMessage(LB_GETTOPINDEX)); }

    // The lines as they are (the combo box fills its dropped list with them).
    const std::vector<ListItem>& Items() const { return items_; }
    void SetItems(std::vector<ListItem> items, int selection);
    bool IsOwnerDrawn() const { return (GetStyle() & (LBS_OWNERDRAWFIXED | LBS_OWNERDRAWVARIABLE)) != 0; }
    bool HasStrings() const { return !IsOwnerDrawn() || (GetStyle() & LBS_HASSTRINGS) != 0; }
    // The line under a point of the client area, or -1.
    int ItemAt(Point p);
    Rect ItemRect(int index);

protected:
    LResult WindowProc(MessageId message, WParam wParam, LParam lParam) override;
    int OnCreate() override;
    void OnPaint(Canvas& canvas) override;
    void OnLButtonDown(WParam keys, Point p) override;
    void OnMouseMove(WParam keys, Point p) override;
    void OnLButtonUp(WParam keys, Point p) override;
    void OnLButtonDblClk(WParam keys, Point p) override;
    void OnKeyDown(int key, LParam flags) override;
    void OnChar(char16_t unit, LParam flags) override;
    void OnSetFocus(WindowHandle previous) override;
    void OnKillFocus(WindowHandle next) override;
    void OnSize(int kind, int width, int height) override;
    void OnVScroll(int code, int pos, WindowHandle bar) override;

    // What the list asks its parent; the combo box's dropped list asks the
    // combo box instead.
    virtual const Brush& AskColors(Canvas& canvas);
    virtual void AskDrawItem(DrawItemStruct& item);
    // The height of a line (index 0 for fixed heights); 0 keeps the default.
    virtual int AskMeasureItem(int index, std::uintptr_t data);
    virtual void NotifyParent(int code);

    // A selection the user made: moves the selection and tells the parent.
    void SelectByUser(int index);
    int ItemHeight(int index) const;
    bool tracking_ = false;

private:
    // --- Handlers of the list box's messages
    // The line messages the list shares with the combo box's list.
    std::optional<LResult> OnLineMessage(MessageId message, WParam wParam, LParam lParam);
    // A valid line, or -1 for none.
    LResult OnSetCurSel(int index);
    LResult OnSetCaretIndex(int index);
    // index is -1 when not a valid line.
    LResult OnSetItemHeight(int index, int height);
    LResult OnItemFromPoint(Point p);

    int InsertItem(int index, ListItem item);
    // Where the parent sorts a new line's data among the lines: after its equals.
    int ParentSortedIndex(std::uintptr_t data);
    void EnsureVisible(int index);
    int FullyVisibleFrom(int top);
    void UpdateScrollBar();
    void SetTop(int top);
    void TrackTo(Point p);
    void PaintItem(Canvas& canvas, int index, const Rect& rect, ColorRef textColor);

    std::vector<ListItem> items_;
    int selection_ = -1;
    int caret_ = -1;  // the line with the focus
    int top_ = 0;
    int itemHeight_ = 0;  // 0: the font's line height
};

}  // namespace wc::ui
