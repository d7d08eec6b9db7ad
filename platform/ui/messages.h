// The numbers of the window layer: messages, notification codes, styles, show
// commands, scroll codes, key codes, system metrics and colours. Forms,
// controls, drivers and outside libraries exchange these numbers, so they keep
// the values the device platform gives them.
#pragma once

#include <cstdint>

#include "platform/message_box.h"
#include "platform/ui/types.h"

namespace wc::ui {

// --- Window messages
constexpr MessageId WM_NULL = 0x0000;
constexpr MessageId WM_CREATE = 0x0001;
constexpr MessageId WM_DESTROY = 0x0002;
constexpr MessageId WM_MOVE = 0x0003;
constexpr MessageId WM_SIZE = 0x0005;
constexpr MessageId WM_ACTIVATE = 0x0006;
constexpr MessageId WM_SETFOCUS = 0x0007;
constexpr MessageId WM_KILLFOCUS = 0x0008;
constexpr MessageId WM_ENABLE = 0x000A;
constexpr MessageId WM_SETTEXT = 0x000C;
constexpr MessageId WM_GETTEXT = 0x000D;
constexpr MessageId WM_GETTEXTLENGTH = 0x000E;
// The loops make WM_PAINT themselves when nothing else waits, and always before any WM_TIMER, so
// it never takes a place in the first-in, first-out order of posted messages.
constexpr MessageId WM_PAINT = 0x000F;
constexpr MessageId WM_CLOSE = 0x0010;
// GetMessage answers false on WM_QUIT and PumpUntilIdle stops at it and leaves it queued;
// PostQuitMessage puts it in with the exit code, and QuitRequested reports that it waits.
constexpr MessageId WM_QUIT = 0x0012;
constexpr MessageId WM_ERASEBKGND = 0x0014;
constexpr MessageId WM_SHOWWINDOW = 0x0018;
constexpr MessageId WM_SETTINGCHANGE = 0x001A;
constexpr MessageId WM_CANCELMODE = 0x001F;
constexpr MessageId WM_DRAWITEM = 0x002B;
constexpr MessageId WM_MEASUREITEM = 0x002C;
constexpr MessageId WM_DELETEITEM = 0x002D;
constexpr MessageId WM_SETFONT = 0x0030;
constexpr MessageId WM_GETFONT = 0x0031;
constexpr MessageId WM_COMPAREITEM = 0x0039;
constexpr MessageId WM_WINDOWPOSCHANGED = 0x0047;
// Reflected back to the child, WM_NOTIFY arrives as kReflectBase + 0x004E = 0x2000 + 0x004E =
// 0x204E.
constexpr MessageId WM_NOTIFY = 0x004E;
constexpr MessageId WM_CONTEXTMENU = 0x007B;
constexpr MessageId WM_STYLECHANGED = 0x007D;
constexpr MessageId WM_NCCALCSIZE = 0x0083;
constexpr MessageId WM_NCHITTEST = 0x0084;
constexpr MessageId WM_NCPAINT = 0x0085;
constexpr MessageId WM_GETDLGCODE = 0x0087;
constexpr MessageId WM_NCMOUSEMOVE = 0x00A0;
constexpr MessageId WM_NCLBUTTONDOWN = 0x00A1;
constexpr MessageId WM_NCLBUTTONUP = 0x00A2;
// TranslateMessage turns key presses of printable keys into WM_CHAR.
constexpr MessageId WM_KEYDOWN = 0x0100;
constexpr MessageId WM_KEYUP = 0x0101;
// The characters that translation makes are not counted against the queue bounds, so they are
// never refused.
constexpr MessageId WM_CHAR = 0x0102;
constexpr MessageId WM_INITDIALOG = 0x0110;
// Reflected back to the child, WM_COMMAND arrives as 0x2000 + 0x0111 = 0x2111.
constexpr MessageId WM_COMMAND = 0x0111;
// WM_TIMER is made only when nothing else waits and after any paint. A thread timer's WM_TIMER has
// no window, and timers run on the clock service, so advancing a FakeClock makes them due.
constexpr MessageId WM_TIMER = 0x0113;
constexpr MessageId WM_HSCROLL = 0x0114;
constexpr MessageId WM_VSCROLL = 0x0115;
// The seven WM_CTLCOLOR messages are consecutive, so subtracting this one gives the CtlColorKind:
// WM_CTLCOLOREDIT 0x0133 - 0x0132 = 1 = CTLCOLOR_EDIT.
constexpr MessageId WM_CTLCOLORMSGBOX = 0x0132;
constexpr MessageId WM_CTLCOLOREDIT = 0x0133;
constexpr MessageId WM_CTLCOLORLISTBOX = 0x0134;
constexpr MessageId WM_CTLCOLORBTN = 0x0135;
constexpr MessageId WM_CTLCOLORDLG = 0x0136;
constexpr MessageId WM_CTLCOLORSCROLLBAR = 0x0137;
constexpr MessageId WM_CTLCOLORSTATIC = 0x0138;
constexpr MessageId WM_MOUSEMOVE = 0x0200;
constexpr MessageId WM_LBUTTONDOWN = 0x0201;
constexpr MessageId WM_LBUTTONUP = 0x0202;
constexpr MessageId WM_LBUTTONDBLCLK = 0x0203;
constexpr MessageId WM_RBUTTONDOWN = 0x0204;
constexpr MessageId WM_RBUTTONUP = 0x0205;
constexpr MessageId WM_MBUTTONDBLCLK = 0x0209;
constexpr MessageId WM_MOUSEWHEEL = 0x020A;
constexpr MessageId WM_CAPTURECHANGED = 0x0215;
constexpr MessageId WM_HOTKEY = 0x0312;
constexpr MessageId WM_PRINTCLIENT = 0x0318;
// The private numbers of a window class count up from here: the progress control's PBM_ messages
// are WM_USER + 1 to + 8, and kReflectBase is WM_USER + 0x1C00 = 0x2000.
constexpr MessageId WM_USER = 0x0400;
// 0x8000..0xBFFF lies below the numbers RegisterWindowMessage hands out, so a number picked here
// never equals a registered one.
constexpr MessageId WM_APP = 0x8000;
// Numbers handed out by RegisterWindowMessage.
constexpr MessageId kFirstRegisteredMessage = 0xC000;
// The inclusive range 0xC000..0xFFFF holds 0x4000 = 16384 numbers, so at most that many distinct
// names can be registered.
constexpr MessageId kLastRegisteredMessage = 0xFFFF;

// Notifications a parent receives about a child are first offered back to the
// child as the same message moved up by this base ("reflected").
constexpr MessageId kReflectBase = WM_USER + 0x1C00;

// The colour request kinds of the framework form (WM_CTLCOLOR...).
enum CtlColorKind : int {
    // Each kind is its WM_CTLCOLOR message minus WM_CTLCOLORMSGBOX, in the same order, up to
    // STATIC = 0x0138 - 0x0132 = 6.
    CTLCOLOR_MSGBOX = 0,
    CTLCOLOR_EDIT = 1,
    CTLCOLOR_LISTBOX = 2,
    CTLCOLOR_BTN = 3,
    CTLCOLOR_DLG = 4,
    CTLCOLOR_SCROLLBAR = 5,
    CTLCOLOR_STATIC = 6,
};

// --- Window styles
constexpr std::uint32_t WS_OVERLAPPED = 0x00000000u;
constexpr std::uint32_t WS_POPUP = 0x80000000u;
constexpr std::uint32_t WS_CHILD = 0x40000000u;
constexpr std::uint32_t WS_VISIBLE = 0x10000000u;
constexpr std::uint32_t WS_DISABLED = 0x08000000u;
constexpr std::uint32_t WS_CLIPSIBLINGS = 0x04000000u;
constexpr std::uint32_t WS_CLIPCHILDREN = 0x02000000u;
// WS_CAPTION is two bits, WS_BORDER | WS_DLGFRAME = 0x00800000 | 0x00400000. A test of style &
// WS_CAPTION for non-zero is true with a border alone; comparing with == WS_CAPTION requires both.
constexpr std::uint32_t WS_CAPTION = 0x00C00000u;
constexpr std::uint32_t WS_BORDER = 0x00800000u;
constexpr std::uint32_t WS_DLGFRAME = 0x00400000u;
constexpr std::uint32_t WS_VSCROLL = 0x00200000u;
constexpr std::uint32_t WS_HSCROLL = 0x00100000u;
constexpr std::uint32_t WS_SYSMENU = 0x00080000u;
constexpr std::uint32_t WS_GROUP = 0x00020000u;
constexpr std::uint32_t WS_TABSTOP = 0x00010000u;
// Extended styles live in their own word and reuse bit values of the plain styles
// (WS_EX_STATICEDGE and WS_GROUP are both 0x00020000), so the two words can't be merged into one.
constexpr std::uint32_t WS_EX_DLGMODALFRAME = 0x00000001u;
constexpr std::uint32_t WS_EX_TOPMOST = 0x00000008u;
constexpr std::uint32_t WS_EX_WINDOWEDGE = 0x00000100u;
constexpr std::uint32_t WS_EX_CLIENTEDGE = 0x00000200u;
constexpr std::uint32_t WS_EX_STATICEDGE = 0x00020000u;

// --- Show commands
constexpr int SW_HIDE = 0;
// Show commands are values compared with ==, not flags: SW_SHOWNORMAL | SW_SHOWNOACTIVATE = 1 | 4
// = 5 is SW_SHOW.
constexpr int SW_SHOWNORMAL = 1;
constexpr int SW_SHOWMINIMIZED = 2;
constexpr int SW_SHOWMAXIMIZED = 3;
constexpr int SW_SHOWNOACTIVATE = 4;
constexpr int SW_SHOW = 5;
constexpr int SW_MINIMIZE = 6;
constexpr int SW_SHOWMINNOACTIVE = 7;
constexpr int SW_SHOWNA = 8;
constexpr int SW_RESTORE = 9;

// --- SetWindowPos
inline const WindowHandle HWND_TOP = WindowHandle::None;
// HWND_TOP is WindowHandle::None, so passing no window as the one to insert after puts a window on
// top. HWND_BOTTOM is handle 1, and HWND_TOPMOST has every bit set.
inline const WindowHandle HWND_BOTTOM = static_cast<WindowHandle>(1);
inline const WindowHandle HWND_TOPMOST = static_cast<WindowHandle>(~std::uintptr_t{0});
// These flags combine; SWP_NOSIZE | SWP_NOMOVE = 0x0003 keeps the rectangle as it is.
constexpr std::uint32_t SWP_NOSIZE = 0x0001;
constexpr std::uint32_t SWP_NOMOVE = 0x0002;
constexpr std::uint32_t SWP_NOZORDER = 0x0004;
constexpr std::uint32_t SWP_NOREDRAW = 0x0008;
constexpr std::uint32_t SWP_NOACTIVATE = 0x0010;
constexpr std::uint32_t SWP_FRAMECHANGED = 0x0020;
constexpr std::uint32_t SWP_SHOWWINDOW = 0x0040;
constexpr std::uint32_t SWP_HIDEWINDOW = 0x0080;

// --- WM_SIZE kinds, WM_ACTIVATE states
constexpr int SIZE_RESTORED = 0;
constexpr int SIZE_MINIMIZED = 1;
constexpr int SIZE_MAXIMIZED = 2;
constexpr int WA_INACTIVE = 0;
constexpr int WA_ACTIVE = 1;
constexpr int WA_CLICKACTIVE = 2;

// --- Hit-test results
constexpr LResult HTTRANSPARENT = -1;
// Hit-test answers are compared with ==, and HTTRANSPARENT (-1) needs LResult to be signed.
constexpr LResult HTNOWHERE = 0;
constexpr LResult HTCLIENT = 1;
constexpr LResult HTCAPTION = 2;
constexpr LResult HTHSCROLL = 6;
constexpr LResult HTVSCROLL = 7;
constexpr LResult HTBORDER = 18;

// --- Scroll bars
constexpr int SB_HORZ = 0;
constexpr int SB_VERT = 1;
// SB_BOTH is its own value, not the OR of SB_HORZ and SB_VERT (0 | 1 = 1).
constexpr int SB_BOTH = 3;
// Vertical and horizontal codes share numbers (SB_LINEUP and SB_LINELEFT are both 0); whether
// WM_VSCROLL or WM_HSCROLL carries the code says which one is meant.
constexpr int SB_LINEUP = 0;
constexpr int SB_LINELEFT = 0;
constexpr int SB_LINEDOWN = 1;
constexpr int SB_LINERIGHT = 1;
constexpr int SB_PAGEUP = 2;
constexpr int SB_PAGELEFT = 2;
constexpr int SB_PAGEDOWN = 3;
constexpr int SB_PAGERIGHT = 3;
constexpr int SB_THUMBPOSITION = 4;
constexpr int SB_THUMBTRACK = 5;
constexpr int SB_TOP = 6;
constexpr int SB_BOTTOM = 7;
constexpr int SB_ENDSCROLL = 8;

// --- Command ids and notification codes
// The command ids of the standard buttons are the message-box answers.
constexpr int IDOK = kIdOk;
constexpr int IDCANCEL = kIdCancel;
constexpr int IDABORT = kIdAbort;
constexpr int IDRETRY = kIdRetry;
constexpr int IDIGNORE = kIdIgnore;
constexpr int IDYES = kIdYes;
constexpr int IDNO = kIdNo;
// Codes are unique only within one control kind: BN_CLICKED and STN_CLICKED are both 0, and
// LBN_SELCHANGE and CBN_SELCHANGE are both 1, so a handler looks at the sending control as well as
// the code.
constexpr int BN_CLICKED = 0;
constexpr int BN_SETFOCUS = 6;
constexpr int BN_KILLFOCUS = 7;
// Edit codes sit in the second byte (0x0100 to 0x0400), apart from the small numbers the other
// kinds use.
constexpr int EN_SETFOCUS = 0x0100;
constexpr int EN_KILLFOCUS = 0x0200;
constexpr int EN_CHANGE = 0x0300;
constexpr int EN_UPDATE = 0x0400;
constexpr int LBN_SELCHANGE = 1;
constexpr int LBN_DBLCLK = 2;
constexpr int LBN_SETFOCUS = 4;
constexpr int LBN_KILLFOCUS = 5;
constexpr int CBN_SELCHANGE = 1;
constexpr int CBN_DBLCLK = 2;
constexpr int CBN_SETFOCUS = 3;
constexpr int CBN_KILLFOCUS = 4;
constexpr int CBN_EDITCHANGE = 5;
constexpr int CBN_DROPDOWN = 7;
constexpr int CBN_CLOSEUP = 8;
constexpr int CBN_SELENDOK = 9;
constexpr int CBN_SELENDCANCEL = 10;
constexpr int STN_CLICKED = 0;
constexpr int STN_DBLCLK = 1;
// WM_NOTIFY codes shared by the common controls.
constexpr int NM_CLICK = -2;
// NM_ codes are negative, so none equals any of the non-negative codes above.
constexpr int NM_DBLCLK = -3;
constexpr int NM_RETURN = -4;
constexpr int NM_RCLICK = -5;
constexpr int NM_SETFOCUS = -7;
constexpr int NM_KILLFOCUS = -8;
constexpr int NM_CUSTOMDRAW = -12;

// The header of every WM_NOTIFY (lParam points at it).
struct NotifyHeader {
    WindowHandle from = WindowHandle::None;
    // The control id of the sender, held as std::uintptr_t.
    std::uintptr_t idFrom = 0;
    // This field is signed so that the negative NM_ codes fit.
    int code = 0;
};

// --- Dialog codes (WM_GETDLGCODE)
constexpr LResult DLGC_WANTARROWS = 0x0001;
// A control answers WM_GETDLGCODE with an OR of these bits; WANTCHARS 0x0080 stands apart from the
// three low bits.
constexpr LResult DLGC_WANTTAB = 0x0002;
constexpr LResult DLGC_WANTALLKEYS = 0x0004;
constexpr LResult DLGC_WANTCHARS = 0x0080;

// --- Mouse key flags (wParam of mouse messages)
constexpr WParam MK_LBUTTON = 0x0001;
// Several flags can be set at once: a shift-click carries MK_LBUTTON | MK_SHIFT = 0x0005.
constexpr WParam MK_SHIFT = 0x0004;
constexpr WParam MK_CONTROL = 0x0008;
// WM_MOUSEWHEEL distances come in multiples of this; 240 is two notches.
constexpr int WHEEL_DELTA = 120;

// --- Hot keys
constexpr std::uint32_t MOD_ALT = 0x0001;
constexpr std::uint32_t MOD_CONTROL = 0x0002;
constexpr std::uint32_t MOD_SHIFT = 0x0004;
// MOD_KEYUP sits at 0x1000, away from the three modifier bits, so it ORs with them without
// clashing.
constexpr std::uint32_t MOD_KEYUP = 0x1000;

// --- Virtual key codes
constexpr int VK_BACK = 0x08;
constexpr int VK_TAB = 0x09;
constexpr int VK_RETURN = 0x0D;
constexpr int VK_SHIFT = 0x10;
constexpr int VK_CONTROL = 0x11;
constexpr int VK_MENU = 0x12;
constexpr int VK_ESCAPE = 0x1B;
constexpr int VK_SPACE = 0x20;
constexpr int VK_PRIOR = 0x21;
constexpr int VK_NEXT = 0x22;
constexpr int VK_END = 0x23;
constexpr int VK_HOME = 0x24;
constexpr int VK_LEFT = 0x25;
constexpr int VK_UP = 0x26;
constexpr int VK_RIGHT = 0x27;
constexpr int VK_DOWN = 0x28;
constexpr int VK_INSERT = 0x2D;
constexpr int VK_DELETE = 0x2E;
constexpr int VK_F1 = 0x70;

// wParam of WM_SETTINGCHANGE when the screen was rotated or resized.
constexpr WParam SETTINGCHANGE_RESET = 0x3002;
// lParam flag of WM_PRINTCLIENT: erase the background first.
constexpr LParam PRF_ERASEBKGND = 0x0008;

// --- PeekMessage
constexpr std::uint32_t PM_NOREMOVE = 0x0000;
// Because PM_NOREMOVE is zero, any flags without PM_REMOVE only look at the message; PeekMessage
// removes by default.
constexpr std::uint32_t PM_REMOVE = 0x0001;

// --- System metrics (GetSystemMetrics)
enum SystemMetric : int {
    // Metric numbers jump (10 to 36, 37 to 45) because they keep the platform's values;
    // renumbering them would break the libraries that exchange them.
    SM_CXSCREEN = 0,
    SM_CYSCREEN = 1,
    SM_CXVSCROLL = 2,
    SM_CYHSCROLL = 3,
    SM_CYCAPTION = 4,
    SM_CXBORDER = 5,
    SM_CYBORDER = 6,
    SM_CXDLGFRAME = 7,
    SM_CYDLGFRAME = 8,
    SM_CYVTHUMB = 9,
    SM_CXHTHUMB = 10,
    SM_CXDOUBLECLK = 36,
    SM_CYDOUBLECLK = 37,
    SM_CXEDGE = 45,
    SM_CYEDGE = 46,
};

// --- System colours (GetSysColor)
enum SystemColor : int {
    COLOR_SCROLLBAR = 0,
    COLOR_BACKGROUND = 1,
    COLOR_ACTIVECAPTION = 2,
    COLOR_INACTIVECAPTION = 3,
    COLOR_MENU = 4,
    COLOR_WINDOW = 5,
    COLOR_WINDOWFRAME = 6,
    COLOR_MENUTEXT = 7,
    COLOR_WINDOWTEXT = 8,
    COLOR_CAPTIONTEXT = 9,
    COLOR_ACTIVEBORDER = 10,
    COLOR_INACTIVEBORDER = 11,
    COLOR_APPWORKSPACE = 12,
    COLOR_HIGHLIGHT = 13,
    COLOR_HIGHLIGHTTEXT = 14,
    // The progress control fills its background with COLOR_BTNFACE and its done part with
    // COLOR_HIGHLIGHT.
    COLOR_BTNFACE = 15,
    COLOR_BTNSHADOW = 16,
    COLOR_GRAYTEXT = 17,
    COLOR_BTNTEXT = 18,
    COLOR_INACTIVECAPTIONTEXT = 19,
    COLOR_BTNHIGHLIGHT = 20,
    COLOR_3DDKSHADOW = 21,
    COLOR_3DLIGHT = 22,
    COLOR_INFOTEXT = 23,
    COLOR_INFOBK = 24,
    COLOR_STATIC = 25,
    COLOR_STATICTEXT = 26,
};

}  // namespace wc::ui
