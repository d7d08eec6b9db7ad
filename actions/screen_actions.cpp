// The actions on the screen and the input devices around the running form:
// flashing the form or a control (94), typing keys (96), scrolling the form
// (101), bringing a window to the front (137), the wait cursor (187), the
// input panel (225), screen metrics (233), the position of the last tap
// (234), stylus clicks (308) and the display orientation (335). Key strokes,
// stylus events and turns of the display go through the platform's input
// and display stand-ins (platform/ui/input_simulation.h).
#include <algorithm>
#include <cstdint>
#include <optional>
#include <span>

#include "actions/action_families.h"
#include "forms/form_dialog.h"
#include "foundation/char_codes.h"
#include "foundation/colour_texts.h"
#include "foundation/numbers.h"
#include "foundation/variable_store.h"
#include "interpreter/action_call_reader.h"
#include "platform/ui/cursor.h"
#include "platform/ui/desktop.h"
#include "platform/ui/input_simulation.h"
#include "platform/ui/message_loop.h"
#include "platform/ui/messages.h"
#include "platform/ui/shell.h"
#include "platform/ui/system.h"
#include "platform/ui/window.h"
#include "shell/application_of.h"
#include "shell/application_state.h"

namespace wc {

namespace {

// The id inside "CTRL(" n ")", or nothing for any other text.
std::optional<int> ControlIdOf(const Text& reference) {
    if (!reference.Left(5).EqualsNoCase(u"CTRL(") || reference.Right(1) != u")") return std::nullopt;
    return TextToInt(reference.Mid(5, reference.GetLength() - 6));
}

// 94: starts or stops the flash of the form's background, or the blink of a
// control (radio groups and shapes blink; other types ignore it).
int FlashAction(ActionCallReader& action) {
    Text target = action.NextPiece();
    bool on = action.NextArithmetic() == u"1";
    Text colour1 = action.NextText();
    Text colour2 = action.NextText();
    int interval = action.NextInt();
    int count = action.NextInt();
    CMyFormDlg* form = AsForm(action.Form());
    if (!form) return 0;
    if (target.Left(4).EqualsNoCase(u"FORM")) {
        if (on) {
            form->StartFlash(ParseColorTextWhite(colour1), ParseColorTextWhite(colour2), count < 1 ? -1 : count,
                             interval);
        } else {
            form->StopFlash();
        }
        return 0;
    }
    std::optional<int> id = ControlIdOf(target);
    ControlInterface* control = id ? form->FindControl(*id) : nullptr;
    if (!control) return 0;
    form->MarkAnimationsUsed();
    control->Animate(on, colour1, colour2, interval, count);
    return 0;
}

// 96: key strokes, with modifier keys held down around them. Post mode "2"
// hands the keys to the focus window as characters instead.
int SendKeysAction(ActionCallReader& action) {
    bool decode = action.NextArithmetic() == u"1";
    Text keys = action.NextText();
    Text modifiers = action.NextText();
    bool postCharacters = action.NextArithmetic() == u"2";
    if (decode) {
        keys = DecodeCharCodes(keys);
        modifiers = DecodeCharCodes(modifiers);
    }
    for (int i = 0; i < modifiers.GetLength(); ++i) ui::SendKeyEvent(modifiers[i] & 0xFF, false);
    if (postCharacters) {
        ui::PostKeyboardCharacters(keys);
    } else {
        for (int i = 0; i < keys.GetLength(); ++i) {
            ui::SendKeyEvent(keys[i] & 0xFF, false);
            ui::SendKeyEvent(keys[i] & 0xFF, true);
        }
    }
    for (int i = modifiers.GetLength() - 1; i >= 0; --i) ui::SendKeyEvent(modifiers[i] & 0xFF, true);
    return 0;
}

// 101: scrolls the form to a position (direction 1 vertical, else horizontal).
int ScrollFormAction(ActionCallReader& action) {
    bool vertical = action.NextInt() == 1;
    int position = action.NextInt();
    CMyFormDlg* form = AsForm(action.Form());
    if (!form) return 0;
    if (!form->ScrollToPosition(vertical ? ui::SB_VERT : ui::SB_HORZ, position)) {
        if (vertical) action.Fail(-311, u"Vertical scroll not active on this form!", u"1.1120");
        else action.Fail(-312, u"Horizontal scroll not active on this form!", u"1.1121");
        return 0;
    }
    action.Succeed();
    return 0;
}

// Restores a hidden window and makes it the foreground window at the top of
// the window order; false when the switch failed.
bool BringToFront(ui::WindowHandle handle) {
    ui::Window* window = ui::Window::FromHandle(handle);
    if (!window) return false;
    if (!window->IsWindowVisible()) window->ShowWindow(ui::SW_RESTORE);
    if (!ui::SetForegroundWindow(window)) return false;
    window->BringWindowToTop();
    return true;
}

// The first top-level window whose title holds the text, letter case ignored.
ui::WindowHandle FindWindowContaining(const Text& searched) {
    constexpr int kTitleLimit = 1000;
    Text wanted = searched.Upper();
    for (ui::WindowHandle handle : ui::TopLevelWindows()) {
        ui::Window* window = ui::Window::FromHandle(handle);
        if (window && window->GetWindowText().Left(kTitleLimit).Upper().Find(wanted.view()) >= 0) return handle;
    }
    return ui::WindowHandle::None;
}

// 137: brings a window with that title (exact mode "1"), or one whose title
// holds the text, to the front; an empty title brings the form itself.
int BringWindowToFrontAction(ActionCallReader& action) {
    Text title = action.NextText();
    bool exact = action.NextArithmetic() == u"1";
    if (title.IsEmpty()) {
        if (CMyFormDlg* form = AsForm(action.Form())) ui::SetForegroundWindow(form);
        action.Succeed();
        return 0;
    }
    ui::WindowHandle handle = ui::FindTopLevelWindow(title);
    if (exact) {
        if (handle == ui::WindowHandle::None) {
            action.Fail(-1, u"Window not found!", u"1.461");
        } else if (!BringToFront(handle)) {
            action.Fail(-1, u"Unable to send window to foreground!", u"1.514");
        } else {
            action.Succeed();
        }
        return 0;
    }
    if (handle != ui::WindowHandle::None) {
        if (BringToFront(handle)) action.Succeed();
        else action.Fail(-1, u"Unable to send window to foreground!", u"1.515");
        return 0;
    }
    handle = FindWindowContaining(title);
    if (handle == ui::WindowHandle::None || !BringToFront(handle)) {
        action.Fail(-1, u"Unable to send window to foreground or window not found!", u"1.516");
        return 0;
    }
    action.Succeed();
    return 0;
}

// 187: the wait cursor (1) or the arrow.
int WaitCursorAction(ActionCallReader& action) {
    ui::SetCursorShape(action.NextInt() == 1 ? ui::CursorShape::Wait : ui::CursorShape::Arrow);
    return 0;
}

// 225: shows (1) or hides the software input panel.
int InputPanelAction(ActionCallReader& action) {
    ui::Shell::ShowInputPanel(action.NextInt() == 1);
    action.Succeed();
    return 0;
}

// 233: screen width and height now, the task bar and input-panel bar heights
// measured at start, and the width of a vertical scroll bar.
int ScreenMetricsAction(ActionCallReader& action) {
    const ApplicationState& app = ApplicationOf(action.Form());
    const int metrics[] = {ui::GetSystemMetrics(ui::SM_CXSCREEN), ui::GetSystemMetrics(ui::SM_CYSCREEN),
                           app.TaskBarHeight, app.InputPanelHeight, ui::GetSystemMetrics(ui::SM_CXVSCROLL)};
    for (int value : metrics) action.Assign(action.NextPiece(), IntText(value), VariableStore::kNumeric);
    return 0;
}

// 234: where the last tap was, in design units of the form's current layout.
int TapPositionAction(ActionCallReader& action) {
    CMyFormDlg* form = AsForm(action.Form());
    if (!form) return 0;
    ui::Point pt = form->ScreenToClient(ui::GetMessagePos());
    action.Assign(action.NextPiece(), IntText(form->UnscaleForLayout(pt.x, 1, form->Layout())), VariableStore::kNumeric);
    action.Assign(action.NextPiece(), IntText(form->UnscaleForLayout(pt.y, 2, form->Layout())), VariableStore::kNumeric);
    return 0;
}

// The stylus events of each kind of click (308); a double click pauses
// between its two clicks.
struct StylusStep {
    std::uint32_t flags;
    std::uint32_t delayMs;
};
constexpr std::uint32_t kMove = ui::MOUSEEVENTF_MOVE;
constexpr std::uint32_t kLeftDown = ui::MOUSEEVENTF_LEFTDOWN;
constexpr std::uint32_t kLeftUp = ui::MOUSEEVENTF_LEFTUP;
constexpr std::uint32_t kRightDown = ui::MOUSEEVENTF_RIGHTDOWN;
constexpr std::uint32_t kRightUp = ui::MOUSEEVENTF_RIGHTUP;
constexpr std::uint32_t kDoubleClickPauseMs = 10;
constexpr StylusStep kLeftClick[] = {{kMove, 0}, {kLeftDown, 0}, {kLeftUp, 0}};
constexpr StylusStep kRightClick[] = {{kMove, 0}, {kRightDown, 0}, {kRightUp, 0}};
constexpr StylusStep kDoubleClick[] = {{kMove, 0},
                                       {kLeftDown, 0},
                                       {kLeftUp, 0},
                                       {kLeftDown, kDoubleClickPauseMs},
                                       {kLeftUp, kDoubleClickPauseMs}};
constexpr StylusStep kPress[] = {{kMove, 0}, {kLeftDown, 0}};
constexpr StylusStep kRelease[] = {{kMove, 0}, {kLeftUp, 0}};
constexpr StylusStep kRightPress[] = {{kMove, 0}, {kRightDown, 0}};
constexpr StylusStep kRightRelease[] = {{kMove, 0}, {kRightUp, 0}};
constexpr StylusStep kMoveOnly[] = {{kMove, 0}};

std::span<const StylusStep> StylusStepsOfKind(int kind) {
    switch (kind) {
        case 2: return kRightClick;
        case 3: return kDoubleClick;
        case 4: return kPress;
        case 5: return kRelease;
        case 6: return kRightPress;
        case 7: return kRightRelease;
        case 8: return kMoveOnly;
        default: return kLeftClick;
    }
}

// A screen pixel in absolute input coordinates (a screen one pixel wide or
// less maps everything to 0).
int ToAbsolute(int pixel, int screenSide) {
    if (screenSide <= 1) return 0;
    return static_cast<int>(static_cast<long long>(pixel) * ui::kAbsoluteInputRange / (screenSide - 1));
}

// 308: a stylus click, press, release or move at a screen point.
int StylusClickAction(ActionCallReader& action) {
    int kind = action.NextInt();
    int x = action.NextInt();
    int y = action.NextInt();
    int absoluteX = ToAbsolute(x, ui::GetSystemMetrics(ui::SM_CXSCREEN));
    int absoluteY = ToAbsolute(y, ui::GetSystemMetrics(ui::SM_CYSCREEN));
    for (const StylusStep& step : StylusStepsOfKind(kind)) {
        ui::SendMouseEvent(step.flags | ui::MOUSEEVENTF_ABSOLUTE, absoluteX, absoluteY, step.delayMs);
    }
    return 0;
}

// What a failed turn of the display reports (every failure has code -1).
struct DisplayChangeFailure {
    int result;
    const char16_t* message;
    const char16_t* errorId;
};
constexpr DisplayChangeFailure kDisplayChangeFailures[] = {
    {1, u"Restart is required for changes to take effect", u"1.1188"},
    {-1, u"The display driver failed the specified graphics mode", u"1.1186"},
    {-2, u"Not suported", u"1.1184"},
    {-3, u"Unable to write settings to the registry", u"1.1187"},
    {-4, u"Invalid Parameter", u"1.1183"},
    {-5, u"Invalid Parameter", u"1.1185"},
};

// 335: turns the display (2: 90 degrees, 3: 180, 4: 270, else upright).
int ScreenRotationAction(ActionCallReader& action) {
    int orientation = ui::DMDO_DEFAULT;
    switch (action.NextInt()) {
        case 2: orientation = ui::DMDO_90; break;
        case 3: orientation = ui::DMDO_180; break;
        case 4: orientation = ui::DMDO_270; break;
        default: break;
    }
    int result = ui::ChangeDisplayOrientation(orientation);
    if (result == ui::DISP_CHANGE_SUCCESSFUL) {
        action.Succeed();
        return 0;
    }
    for (const DisplayChangeFailure& failure : kDisplayChangeFailures) {
        if (failure.result == result) action.Fail(-1, failure.message, failure.errorId);
    }
    return 0;
}

constexpr ActionRoutineEntry kScreenActions[] = {
    {94, FlashAction,
     {u"Flash or blink the page or a control",
      u"FORM or CTRL(id) (as written) · on (number: 1 starts, else stops) · colour 1 (text) · colour 2 "
      u"(text) · interval in ms (number) · count (number; below 1 until stopped)",
      u"flashes the page's background between the two colours, or makes a radio group or shape blink; other "
      u"controls ignore it",
      u"none"}},
    {96, SendKeysAction,
     {u"Send key strokes",
      u"decode <n> codes (number: 1) · keys (text) · modifier keys held around them (text) · post mode "
      u"(number: 2 posts the text as characters, else key strokes)",
      u"sends the key strokes to the window that has the focus",
      u"none"}},
    {101, ScrollFormAction,
     {u"Scroll the page",
      u"direction (number: 1 vertical, else horizontal) · position (number)",
      u"scrolls the page",
      u"-311 \"Vertical scroll not active on this form!\" 1.1120; -312 \"Horizontal scroll not active on "
      u"this form!\" 1.1121"}},
    {137, BringWindowToFrontAction,
     {u"Bring a window to the front",
      u"window title (text) · exact (number: 1 the whole title, else a part of it, letter case ignored)",
      u"brings the window to the front",
      u"-1 \"Window not found!\" 1.461; -1 \"Unable to send window to foreground!\" 1.514 (exact) or 1.515; "
      u"-1 \"Unable to send window to foreground or window not found!\" 1.516"}},
    {187, WaitCursorAction,
     {u"Show or hide the wait cursor",
      u"show (number: 1 the wait cursor, else the arrow)",
      u"the cursor",
      u"none"}},
    {225, InputPanelAction,
     {u"Show or hide the input panel",
      u"show (number: 1 shows, else hides)",
      u"shows or hides the input panel",
      u"none"}},
    {233, ScreenMetricsAction,
     {u"Read the screen's measures",
      u"reference for the screen width · the height · the task bar height · the input panel bar height · "
      u"the scroll bar width",
      u"the screen's measures in pixels into the references",
      u"none"}},
    {234, TapPositionAction,
     {u"Read where the last tap was",
      u"reference for x · reference for y",
      u"where the last tap was, in design units, into the references",
      u"none"}},
    {308, StylusClickAction,
     {u"Simulate a stylus click",
      u"kind (number: 2 right click, 3 double click, 4 press, 5 release, 6 right press, 7 right release, 8 "
      u"move, else left click) · x · y (numbers, screen pixels)",
      u"the stylus events at that point",
      u"none"}},
    {335, ScreenRotationAction,
     {u"Rotate the display",
      u"orientation (number: 2 90 degrees, 3 180, 4 270, else upright)",
      u"rotates the display",
      u"-1 \"Restart is required for changes to take effect\" 1.1188; -1 \"The display driver failed the "
      u"specified graphics mode\" 1.1186; -1 \"Not suported\" 1.1184; -1 \"Unable to write settings to the "
      u"registry\" 1.1187; -1 \"Invalid Parameter\" 1.1183 (also 1.1185)"}},
};

}  // namespace

void RegisterScreenActions() { RegisterActionFamily(kScreenActions); }

}  // namespace wc
