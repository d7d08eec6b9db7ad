// The drop-down-list combo box: a selection field with a drop button, and a
// list that drops below it (above when the screen has no room) when the
// field is tapped, on F4 or Alt+Down, or on CB_SHOWDROPDOWN. The window's
// height given at creation or by a move is the height with the list
// dropped; the window itself keeps the field's height.
//
// Parent notifications: CBN_DROPDOWN before the list shows; a tap on a line
// (or Enter) chooses it: CBN_SELCHANGE when the selection changed, then
// CBN_SELENDOK and CBN_CLOSEUP; a tap outside the list (or Escape) gives
// CBN_SELENDCANCEL and CBN_CLOSEUP and keeps the selection. With the list
// closed, the arrow keys and typed letters change the selection at once
// (CBN_SELCHANGE). CBN_SETFOCUS and CBN_KILLFOCUS follow the focus.
//
// Colours: the field and the list ask the combo box itself (WM_CTLCOLOR-
// LISTBOX), which passes the request to its parent unless a class derived
// from it answers. Owner-drawn combo boxes (CBS_OWNERDRAWFIXED) ask their
// parent for the field and item heights (WM_MEASUREITEM, item -1 and 0) and
// to draw the field (ODS_COMBOBOXEDIT) and each line (WM_DRAWITEM).
#pragma once

#include <memory>
#include <vector>

#include "platform/ui/widgets/list_box.h"

namespace wc::ui {

constexpr std::uint32_t CBS_DROPDOWNLIST = 0x0003;
constexpr std::uint32_t CBS_OWNERDRAWFIXED = 0x0010;
constexpr std::uint32_t CBS_AUTOHSCROLL = 0x0040;
constexpr std::uint32_t CBS_SORT = 0x0100;
constexpr std::uint32_t CBS_HASSTRINGS = 0x0200;
constexpr std::uint32_t CBS_NOINTEGRALHEIGHT = 0x0400;

// Lines travel as for the list box (const Text* / Text* in lParam).
constexpr MessageId CB_ADDSTRING = 0x0143;
constexpr MessageId CB_DELETESTRING = 0x0144;
constexpr MessageId CB_GETCOUNT = 0x0146;
constexpr MessageId CB_GETCURSEL = 0x0147;
constexpr MessageId CB_GETLBTEXT = 0x0148;            // wParam: index, lParam: Text*
constexpr MessageId CB_GETLBTEXTLEN = 0x0149;
constexpr MessageId CB_INSERTSTRING = 0x014A;         // wParam: index (-1: the end)
constexpr MessageId CB_RESETCONTENT = 0x014B;
constexpr MessageId CB_FINDSTRING = 0x014C;
constexpr MessageId CB_SELECTSTRING = 0x014D;
constexpr MessageId CB_SETCURSEL = 0x014E;            // -1 or a line that is not there: no selection
constexpr MessageId CB_SHOWDROPDOWN = 0x014F;
constexpr MessageId CB_GETITEMDATA = 0x0150;
constexpr MessageId CB_SETITEMDATA = 0x0151;
constexpr MessageId CB_GETDROPPEDCONTROLRECT = 0x0152; // lParam: Rect* (screen)
constexpr MessageId CB_SETITEMHEIGHT = 0x0153;        // wParam: -1 the field, 0 the lines; lParam: height
constexpr MessageId CB_GETITEMHEIGHT = 0x0154;
constexpr MessageId CB_GETDROPPEDSTATE = 0x0157;
constexpr MessageId CB_FINDSTRINGEXACT = 0x0158;
constexpr MessageId CB_GETDROPPEDWIDTH = 0x015F;
constexpr MessageId CB_SETDROPPEDWIDTH = 0x0160;
constexpr LResult CB_ERR = -1;

class ComboBox : public Window {
public:
    ComboBox();
    ~ComboBox() override;
    bool CreateControl(Window* parent, const Rect& rect, std::uint32_t style, int id);

    int AddString(const Text& text) { return static_cast<int>(SendMessage(CB_ADDSTRING, 0, reinterpret_cast<LParam>(&text))); }
    int GetCount() { return static_cast<int>(SendMessage(CB_GETCOUNT)); }
    int GetCurSel() { return static_cast<int>(SendMessage(CB_GETCURSEL)); }
    int SetCurSel(int index) { return static_cast<int>(SendMessage(CB_SETCURSEL, static_cast<WParam>(index))); }
    Text GetLBText(int index);
    void ShowDropDown(bool show) { SendMessage(CB_SHOWDROPDOWN, show ? 1 : 0); }
    bool GetDroppedState() { return SendMessage(CB_GETDROPPEDSTATE) != 0; }
    bool IsOwnerDrawn() const { return (GetStyle() & CBS_OWNERDRAWFIXED) != 0; }
    bool HasStrings() const { return !IsOwnerDrawn() || (GetStyle() & CBS_HASSTRINGS) != 0; }
    // The dropped list while it shows (tests and the window's own parts).
    ListBox* DroppedList();

protected:
    LResult WindowProc(MessageId message, WParam wParam, LParam lParam) override;
    int OnCreate() override;
    void OnDestroy() override;
    void OnPaint(Canvas& canvas) override;
    void OnLButtonDown(WParam keys, Point p) override;
    void OnKeyDown(int key, LParam flags) override;
    void OnChar(char16_t unit, LParam flags) override;
    void OnSetFocus(WindowHandle previous) override;
    void OnKillFocus(WindowHandle next) override;
    void OnSize(int kind, int width, int height) override;
    // The colour request of the field and the list: passed to the parent.
    const Brush* OnCtlColor(Canvas& canvas, Window* child, int kind) override;

private:
    class DropList;
    friend class DropList;

    void Drop();
    // Closes the list; with `choose` the line highlighted in it becomes the
    // selection.
    void CloseUp(bool choose);
    void SelectByUser(int index);
    int InsertItem(int index, ListItem item);
    int FieldHeight() const;
    int ItemHeight() const;
    int Measure(int itemId);
    const Brush& AskColors(Canvas& canvas, bool field);
    // Sends a line's WM_DRAWITEM to the parent as the combo box's own.
    void ForwardDrawItem(DrawItemStruct& item);
    Rect DropButtonRect() const;
    void KeepFieldHeight();

    std::vector<ListItem> items_;
    int selection_ = -1;
    int fieldHeight_ = 0;  // 0: from the font
    int itemHeight_ = 0;   // 0: from the font
    int droppedHeight_ = 0;
    int droppedWidth_ = 0;
    bool resizing_ = false;
    std::unique_ptr<DropList> list_;
    bool dropped_ = false;
    // WS_VSCROLL asked of the combo: it belongs to the dropped list.
    bool listScrolls_ = false;
};

}  // namespace wc::ui
