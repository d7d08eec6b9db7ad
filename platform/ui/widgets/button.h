// The button control in its kinds: push button (and default push button),
// check box, three-state box, radio button, group box and the owner-drawn
// button, with the push-like, multi-line and alignment styles. A tap (press
// and release inside) or Space clicks it: automatic check boxes and radio
// buttons change their state first, then the parent gets BN_CLICKED. The
// colours come from the parent on WM_CTLCOLORBTN; an owner-drawn button asks
// its parent to draw it with WM_DRAWITEM.
#pragma once

#include "platform/ui/window.h"

namespace wc::ui {

constexpr std::uint32_t BS_PUSHBUTTON = 0x0000;
constexpr std::uint32_t BS_DEFPUSHBUTTON = 0x0001;
constexpr std::uint32_t BS_CHECKBOX = 0x0002;
constexpr std::uint32_t BS_AUTOCHECKBOX = 0x0003;
constexpr std::uint32_t BS_RADIOBUTTON = 0x0004;
constexpr std::uint32_t BS_3STATE = 0x0005;
constexpr std::uint32_t BS_AUTO3STATE = 0x0006;
constexpr std::uint32_t BS_GROUPBOX = 0x0007;
constexpr std::uint32_t BS_AUTORADIOBUTTON = 0x0009;
constexpr std::uint32_t BS_OWNERDRAW = 0x000B;
constexpr std::uint32_t BS_TYPEMASK = 0x000F;
constexpr std::uint32_t BS_LEFTTEXT = 0x0020;
constexpr std::uint32_t BS_LEFT = 0x0100;
constexpr std::uint32_t BS_RIGHT = 0x0200;
constexpr std::uint32_t BS_CENTER = 0x0300;
constexpr std::uint32_t BS_TOP = 0x0400;
constexpr std::uint32_t BS_BOTTOM = 0x0800;
constexpr std::uint32_t BS_VCENTER = 0x0C00;
constexpr std::uint32_t BS_PUSHLIKE = 0x1000;
constexpr std::uint32_t BS_MULTILINE = 0x2000;
constexpr std::uint32_t BS_NOTIFY = 0x4000;

constexpr MessageId BM_GETCHECK = 0x00F0;
constexpr MessageId BM_SETCHECK = 0x00F1;   // wParam: BST_ state
constexpr MessageId BM_GETSTATE = 0x00F2;
constexpr MessageId BM_SETSTATE = 0x00F3;   // wParam: pushed or not
constexpr MessageId BM_SETSTYLE = 0x00F4;   // wParam: new BS_ kind and flags, lParam: repaint
constexpr MessageId BM_CLICK = 0x00F5;

constexpr int BST_UNCHECKED = 0;
constexpr int BST_CHECKED = 1;
constexpr int BST_INDETERMINATE = 2;
constexpr int BST_PUSHED = 4;
constexpr int BST_FOCUS = 8;

constexpr int BN_DOUBLECLICKED = 5;

// Dialog codes a button answers on WM_GETDLGCODE.
constexpr LResult DLGC_DEFPUSHBUTTON = 0x0010;
constexpr LResult DLGC_UNDEFPUSHBUTTON = 0x0020;
constexpr LResult DLGC_RADIOBUTTON = 0x0040;
constexpr LResult DLGC_BUTTON = 0x2000;

class Button : public Window {
public:
    bool CreateControl(Window* parent, const Rect& rect, std::uint32_t style, int id, const Text& text = {});

    int GetCheck() { return static_cast<int>(SendMessage(BM_GETCHECK)); }
    void SetCheck(int state) { SendMessage(BM_SETCHECK, static_cast<WParam>(state)); }
    int GetState() { return static_cast<int>(SendMessage(BM_GETSTATE)); }
    std::uint32_t Kind() const { return GetStyle() & BS_TYPEMASK; }

protected:
    LResult WindowProc(MessageId message, WParam wParam, LParam lParam) override;
    void OnPaint(Canvas& canvas) override;
    void OnLButtonDown(WParam keys, Point p) override;
    void OnLButtonUp(WParam keys, Point p) override;
    void OnMouseMove(WParam keys, Point p) override;
    void OnKeyDown(int key, LParam flags) override;
    void OnKeyUp(int key, LParam flags) override;
    void OnSetFocus(WindowHandle previous) override;
    void OnKillFocus(WindowHandle next) override;

private:
    bool IsCheckKind() const;
    bool IsRadioKind() const;
    void SetPushed(bool pushed);
    // The click: state change of automatic kinds, then BN_CLICKED.
    void Click();
    void CheckInGroup();
    void PaintPush(Canvas& canvas, bool sunken);
    void PaintCheck(Canvas& canvas);
    void PaintGroupBox(Canvas& canvas);
    void PaintOwnerDrawn(Canvas& canvas);
    // Draws the caption inside a rectangle, aligned by the style.
    void DrawCaption(Canvas& canvas, Rect area, unsigned defaultHorizontal);

    int check_ = BST_UNCHECKED;
    bool pushed_ = false;
    bool tracking_ = false;
    bool spaceDown_ = false;
};

// The tick of a checked box: two strokes, two pixels thick, inside the box.
void DrawCheckTick(Canvas& canvas, const Rect& box, ColorRef color);

}  // namespace wc::ui
