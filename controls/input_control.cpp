// The input field: its window, its value in the value types, its defaults,
// the properties the page builder and the property actions give it, and its
// stylus and focus events. Typing, corrections and key actions are in
// input_editing.cpp.
#include "controls/input_control.h"

#include "forms/form_dialog.h"
#include "forms/page_builder.h"
#include "forms/page_row.h"
#include "foundation/colour_texts.h"
#include "foundation/date_time_patterns.h"
#include "foundation/date_time_texts.h"
#include "foundation/numbers.h"
#include "interpreter/expression.h"
#include "shell/application_state.h"

namespace wc {

namespace {

// Create sends this as the echo character with EM_SETPASSWORDCHAR, but only for a field of type
// kPassword.
constexpr char16_t kPasswordCharacter = u'*';
// Create packs this value for both the left and the right margin into the one LParam of
// EM_SETMARGINS.
constexpr int kTextMargin = 2;

// Reads a date, a time or a date-time text by a pattern. Any type other than kDate or kTime,
// kDateTime included, goes to the date-time parser.
Text ReadByPattern(int valueType, const Text& text, const Text& pattern) {
    switch (valueType) {
        case CMyEdit::kDate: return ParseDate(text, pattern);
        case CMyEdit::kTime: return ParseTime(text, pattern);
        default: return ParseDateTime(text, pattern);
    }
}

// Writes a moment by a pattern, with the same choice by type as ReadByPattern. SetValue calls the
// two in turn with the value format, so the stored value always has that format's layout.
Text WriteByPattern(int valueType, const Text& value, const Text& pattern) {
    switch (valueType) {
        case CMyEdit::kDate: return FormatDate(value, pattern);
        case CMyEdit::kTime: return FormatTime(value, pattern);
        default: return FormatDateTime(value, pattern);
    }
}

// SetAlignment calls this once to remove the old style and once to add the new one, so each code
// must give a single style bit.
std::uint32_t AlignmentStyle(int code) {
    switch (code) {
        case 2: return ui::ES_CENTER;
        case 3: return ui::ES_RIGHT;
        default: return ui::ES_LEFT;  // codes other than 1 to 3 keep the text left
    }
}

}  // namespace

// Of the event names listed here, these files fire X1 on a click, X7 on a double click, X2 and X3
// when the focus comes and goes, X6 after each text change and X15 on a key. The back colour is
// kept as text and is parsed only once a window exists.
CMyEdit::CMyEdit() : WindowControlOf({u"X1", u"X2", u"X3", u"X6", u"X7", u"X15", u"X18", u"S_(6)"}) {
    controlType = kControlInput;
    backColor = Text(u"255255255");
}

// --- Properties from the page row and the property actions

void CMyEdit::BuildFromRow(ControlBuild& build) {
    ControlInterface& c = build.control;
    build.ValueType();
    build.SuspendEvents();
    build.Visible();
    build.Mandatory();
    build.Binding();
    build.ForeColor();
    build.ClassColumns();
    // A terminal-identifier field ignores the row's default (PGDDFV) and takes the application's
    // terminal number instead.
    Text defaultValue = c.valueType == kTerminalId ? build.App().TerminalNumber : build.row.Get(PGDDFV);
    build.Enabled();
    // The bound variables take a default that is set now.
    if (!defaultValue.IsEmpty() || build.row.Int(PGDATF) == 1 || c.valueType == kGeneratedCode ||
        c.valueType == kTerminalId) {
        build.SourceValues();
    }
    // SetValue also copies the default into the bound variables, which is why SourceValues runs
    // first whenever a default will be set.
    if (!defaultValue.IsEmpty()) c.SetValue(defaultValue);
    // Only an input field goes on to ApplyDefaultValue. That call may replace the row's default
    // with the current moment, a new generated code or the terminal number.
    if (auto* edit = dynamic_cast<CMyEdit*>(&c)) edit->ApplyDefaultValue();
    build.Create(false, true);
    build.SourceValues();
    build.RestoreEvents();
}

void CMyEdit::ApplyPageRow(const PageControlRow& row) {
    multiLine = row.IsOne(PGDSTP);
    displayMask = row.Get(PGDMSK);
    valueFormat = row.Get(PGDMKV);
    codePrefix = row.Get(PGDFCE);
    allowNegative = row.Int(PGDANE) != 0;
    autoFill = row.Int(PGDATF) == 1;
    // Each limit is switched on by whether its column is non-empty, not by its value. An empty
    // PGDMXL leaves maxLengthOn false, while a PGDMXL of 0 switches it on with a limit of 0.
    maxLengthOn = !row.IsEmpty(PGDMXL);
    maxLength = row.Int(PGDMXL);
    minimumOn = !row.IsEmpty(PGDMNV);
    minimum = row.Double(PGDMNV);
    maximumOn = !row.IsEmpty(PGDMXV);
    maximum = row.Double(PGDMXV);
    decimalsOn = !row.IsEmpty(PGDDEC);
    decimals = row.Int(PGDDEC);
    defaultValue = valueType == kTerminalId && appState ? appState->TerminalNumber : row.Get(PGDDFV);
    // Only the exact text "2" in PGDEDT makes the field read-only; any other text leaves it
    // editable.
    SetReadOnly(row.Get(PGDEDT) == u"2");
    SetExtraText(row.Get(PGDHTX));
}

// A limit is switched on only when a value is given and the field's type fits: text for the
// maximum length, number for the other three. An empty value or another type switches the limit
// off but leaves its old number in place. Unknown codes are ignored.
void CMyEdit::SetClassProperty(int code, const Text& newValue) {
    bool given = !newValue.IsEmpty();
    switch (code) {
        // For this property only "3" means read-only; any other text makes the field editable.
        case 2: SetReadOnly(newValue == u"3"); break;
        case 14: SetExtraText(newValue); break;
        case 49:
            maxLengthOn = given && valueType == kText;
            if (maxLengthOn) maxLength = TextToInt(newValue);
            break;
        case 50:
            minimumOn = given && valueType == kNumber;
            if (minimumOn) minimum = TextToDouble(newValue);
            break;
        case 51:
            maximumOn = given && valueType == kNumber;
            if (maximumOn) maximum = TextToDouble(newValue);
            break;
        case 52:
            decimalsOn = given && valueType == kNumber;
            if (decimalsOn) decimals = TextToInt(newValue);
            break;
        default: break;
    }
}

void CMyEdit::SetReadOnly(bool on) {
    // The flag is kept even without a window, because Create calls SetReadOnly again once the
    // window exists.
    readOnly = on;
    if (!IsCreated()) return;
    SendMessage(ui::EM_SETREADONLY, on ? 1 : 0);
    // A field the operator cannot change is passed over by Tab.
    ModifyStyle(on ? ui::WS_TABSTOP : 0, on ? 0 : ui::WS_TABSTOP, 0);
}

void CMyEdit::SelectRange(int start, int end, bool keepScroll) {
    if (!IsCreated()) return;
    SendMessage(ui::EM_SETSEL, static_cast<ui::WParam>(start), end);
    if (!keepScroll) SendMessage(ui::EM_SCROLLCARET);
}

// --- Window operations

void CMyEdit::SetAlignment(int code) {
    // Nothing changes when the code is unchanged. For example, going from 3 to 2 removes ES_RIGHT
    // and adds ES_CENTER, and then repaints.
    if (code == alignment) return;
    std::uint32_t old = AlignmentStyle(alignment);
    alignment = code;
    if (IsCreated()) {
        ModifyStyle(old, AlignmentStyle(code), 0);
        Invalidate(true);
    }
}

void CMyEdit::SetBackColor(const Text& color) {
    backColor = color;
    if (!IsCreated()) return;
    // A colour text whose integer reading is negative gets a null brush instead of a solid one of
    // its own.
    hasOwnBrush = TextToInt(color) >= 0;
    ownBrush = hasOwnBrush ? ui::Brush::Solid(ParseColorText(color)) : ui::Brush::Null();
    Invalidate(true);
    RepaintAfterChange();
}

void CMyEdit::SetBorder(int mode) {
    WindowControlOf::SetBorder(mode);
    if (!IsCreated()) return;
    // EditRect depends on border mode 2, so in that mode, with a frame shape, the window is moved
    // to a new rectangle instead of only being repainted.
    if (borderMode == 2 && frameShape) {
        Relayout();
    } else {
        Invalidate(true);
    }
}

// Insets the screen rectangle by GetInnerRect's amounts on each side; border mode 2 takes one more
// off the top and the right. For example, (10,20,110,50) with dx=dy=3 in mode 2 gives
// (13,24,106,47).
ui::Rect CMyEdit::EditRect() {
    ui::Rect r = ScreenRect();
    int dx = 0;
    int dy = 0;
    GetInnerRect(dx, dy);
    int m = borderMode == 2 ? 1 : 0;
    return {r.left + dx, r.top + dy + m, r.right - dx - m, r.bottom - dy};
}

void CMyEdit::Relayout() {
    if (!IsCreated()) return;
    ApplyFont();
    MoveWindow(EditRect(), true);
}

bool CMyEdit::Create(ui::Window* parent, int windowId) {
    // Calling Create on an existing window only re-applies the font and the position.
    if (IsCreated()) {
        Relayout();
        return true;
    }
    std::uint32_t style = ui::WS_CHILD | ui::WS_TABSTOP;
    // Only a text field can be multi-line. Every other type is a single line that scrolls
    // sideways.
    if (multiLine && valueType == kText) {
        style |= ui::WS_VSCROLL | ui::ES_WANTRETURN | ui::ES_AUTOVSCROLL | ui::ES_MULTILINE;
    } else {
        style |= ui::ES_AUTOHSCROLL;
    }
    if (visible && OnShownPlane()) style |= ui::WS_VISIBLE;
    // Left alignment needs no style bit, so only codes 2 and 3 add one.
    if (alignment == 2 || alignment == 3) style |= AlignmentStyle(alignment);
    bool created = ui::Window::Create(parent, EditRect(), style, windowId);
    if (created) {
        windowId_ = windowId;
        // Each setter returned early while there was no window, so the kept properties are pushed
        // into the new window here. They are passed as copies because the setters assign to these
        // same members.
        SetBackColor(Text(backColor));
        SetEnabled(enabled);
        SetReadOnly(readOnly);
        SetBorder(borderMode);
        if (valueType == kPassword) SendMessage(ui::EM_SETPASSWORDCHAR, kPasswordCharacter);
        SendMessage(ui::EM_SETMARGINS, ui::EC_LEFTMARGIN | ui::EC_RIGHTMARGIN, ui::MakeLParam(kTextMargin, kTextMargin));
        SetValue(Text(value));
        // Raises the new window to the top of its siblings without moving or resizing it.
        SetWindowPos(ui::HWND_TOP, 0, 0, 0, 0, ui::SWP_NOMOVE | ui::SWP_NOSIZE);
    }
    ApplyFont();
    return created;
}

void CMyEdit::Destroy() {
    if (!IsCreated()) return;
    // The value outlives the window: a new window shows it again.
    value = GetValue();
    WindowControlOf::Destroy();
    // The window id is remembered only while a window exists.
    windowId_ = 0;
}

// --- Value

void CMyEdit::StoreIntoVariables(const Text& newValue) {
    // Without an application state nothing is stored. A source index outside its range (0 to 999
    // for project variables, 0 to 99 for the page's local variables) binds nothing; a number is
    // stored with type flag 0, anything else with 1.
    if (!appState) return;
    if (sourceValue1 >= 0 && sourceValue1 <= 999) {
        Text prefix = form ? form->TablePrefix() : Text();
        SetVariableValue(*appState, nullptr, nullptr, sourceValue1, newValue, true, VariableTypeFlag(), prefix);
    }
    if (form && sourceValue2 >= 0 && sourceValue2 <= 99) {
        form->LocalVariables().Set(sourceValue2, newValue, true, VariableTypeFlag());
    }
}

void CMyEdit::SetValue(const Text& newValue) {
    // The value and the stored value are set, and copied into the variables, even while there is
    // no window.
    value = newValue;
    storedValue_ = newValue;
    StoreIntoVariables(newValue);
    if (!IsCreated()) return;
    // An empty date value skips the patterns. Otherwise it is read by the value format and
    // rewritten in it, and then shown through the display mask if there is one.
    if (IsDateKind() && !storedValue_.IsEmpty()) {
        Text moment = storedValue_;
        if (!valueFormat.IsEmpty()) {
            moment = ReadByPattern(valueType, storedValue_, valueFormat);
            storedValue_ = WriteByPattern(valueType, moment, valueFormat);
        }
        SetWindowText(displayMask.IsEmpty() ? moment : WriteByPattern(valueType, moment, displayMask));
    } else {
        SetWindowText(newValue);
    }
    if (form && IsCreated()) form->MarkModified(id);
}

Text CMyEdit::GeneratedCode() const {
    Text date;
    Text time;
    CurrentDateTimeText(&date, &time);
    return codePrefix + date + time;
}

Text CMyEdit::GetValue() {
    if (!IsCreated()) return value;
    // A date kind returns its pattern-normalised stored value, falling back to the window text
    // when that is empty.
    if (IsDateKind()) return storedValue_.IsEmpty() ? GetWindowText() : storedValue_;
    if (valueType == kGeneratedCode) {
        // A generated code is made anew at every reading.
        Text code = GeneratedCode();
        SetWindowText(code);
        StoreIntoVariables(code);
        return code;
    }
    return GetWindowText();
}

void CMyEdit::ReadValue(Text& into) {
    if (IsCreated()) {
        into = GetValue();
    } else {
        into = value;
    }
}

void CMyEdit::SetText(const Text& newText) {
    text = newText;
    if (IsCreated()) SetWindowText(newText);
}

Text CMyEdit::GetText() { return IsCreated() ? GetWindowText() : text; }

void CMyEdit::ApplyDefaultValue() {
    // The current moment is formatted by the value format, not the display mask, because SetValue
    // expects text in value-format layout; a date-time joins the date and time texts.
    if (autoFill && IsDateKind()) {
        Text date;
        Text time;
        CurrentDateTimeText(&date, &time);
        switch (valueType) {
            case kDate: SetValue(FormatDate(date, valueFormat)); break;
            case kTime: SetValue(FormatTime(time, valueFormat)); break;
            default: SetValue(FormatDateTime(date + time, valueFormat)); break;
        }
    }
    // Unlike the date kinds, these two defaults apply whether or not autoFill is set.
    if (valueType == kGeneratedCode) SetValue(GeneratedCode());
    if (valueType == kTerminalId && appState) SetValue(appState->TerminalNumber);
}

// Returns true only for values that depend on the moment they are read. A generated code is
// renewed by GetValue, which writes a new code into the window and the variables.
bool CMyEdit::RefreshDefaultValue() {
    if (autoFill && IsDateKind()) {
        ApplyDefaultValue();
        return true;
    }
    if (valueType == kGeneratedCode) {
        GetValue();
        return true;
    }
    return false;
}

// --- Taking the typed text as value

void CMyEdit::SyncValueFromText() {
    // This is the reverse of SetValue: the window text is read by the display mask and written by
    // the value format. A generated code uses the date-time patterns. The plain value member is
    // left unchanged.
    Text t = GetWindowText();
    if (valueType == kDate || valueType == kTime || valueType == kGeneratedCode || valueType == kDateTime) {
        int kind = valueType == kGeneratedCode ? kDateTime : valueType;
        if (!displayMask.IsEmpty()) t = ReadByPattern(kind, t, displayMask);
        if (!valueFormat.IsEmpty()) t = WriteByPattern(kind, t, valueFormat);
    }
    storedValue_ = t;
    StoreIntoVariables(storedValue_);
}

// --- Stylus and focus

ui::LResult CMyEdit::WindowProc(ui::MessageId message, ui::WParam wParam, ui::LParam lParam) {
    if (message == ui::WM_VSCROLL || message == ui::WM_MOUSEWHEEL) Invalidate(true);
    return WindowControlOf::WindowProc(message, wParam, lParam);
}

void CMyEdit::OnLButtonDown(ui::WParam keys, ui::Point p) {
    // A recognised hold takes over the press, and the flag makes the next release fire no X1.
    if (RunHoldIfRecognised(*this, p)) {
        // The release that ends the hold is no click.
        if (IsCreated()) swallowClick_ = true;
        return;
    }
    WindowControlOf::OnLButtonDown(keys, p);
}

void CMyEdit::OnLButtonUp(ui::WParam keys, ui::Point p) {
    WindowControlOf::OnLButtonUp(keys, p);
    if (swallowClick_) {
        swallowClick_ = false;
        return;
    }
    // X1 fires on release, and not while the input value dialog is editing the field.
    if (!dialogOpen && IsCreated()) FireEvent(u"X1");
}

void CMyEdit::OnLButtonDblClk(ui::WParam keys, ui::Point p) {
    WindowControlOf::OnLButtonDblClk(keys, p);
    if (!dialogOpen && IsCreated()) FireEvent(u"X7");
}

void CMyEdit::OnSetFocus(ui::WindowHandle previous) {
    WindowControlOf::OnSetFocus(previous);
    if (!dialogOpen && IsCreated()) FireEvent(u"X2");
}

void CMyEdit::OnKillFocus(ui::WindowHandle next) {
    CheckLeftText();
    // A correction's X6 actions may have closed the page with this field.
    if (!IsCreated()) return;
    // When the focus goes to no window, only the base handling runs: there is no repaint, no store
    // and no X3.
    if (next == ui::WindowHandle::None) {
        WindowControlOf::OnKillFocus(next);
        return;
    }
    WindowControlOf::OnKillFocus(next);
    InvalidateFormUnder(true, true);
    // Both the base handling and the repaint can end in the window being destroyed, hence the
    // second check. For a generated code, GetValue makes a new code here before X3 fires.
    if (dialogOpen || !IsCreated()) return;
    StoreIntoVariables(GetValue());
    FireEvent(u"X3");
}

void CMyEdit::InvalidateFormUnder(bool erase, bool now) {
    // Only a field with a transparent back colour needs the parent repainted under it; `now`
    // forces that paint at once with UpdateWindow.
    if (!IsTransparentColor(backColor) || !IsCreated()) return;
    ui::Window* parent = Parent();
    if (!parent) return;
    ui::Rect r = GetRectInParent();
    parent->InvalidateRect(&r, erase);
    if (now) parent->UpdateWindow();
}

}  // namespace wc
