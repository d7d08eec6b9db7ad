// Typing into the input field: the character filter of numbers and the group
// separator of barcode readers, the corrections made at every change of the
// text (which nest: a correction is a change of its own), the checks made when
// the field is left, and the field's key event with its key actions.
#include "controls/input_control.h"

#include "forms/form_dialog.h"
#include "forms/key_actions.h"
#include "foundation/date_time_patterns.h"
#include "foundation/numbers.h"
#include "interpreter/actions.h"
#include "platform/message_box.h"
#include "shell/application_state.h"

namespace wc {

namespace {

constexpr char16_t kGroupSeparator = 29;
constexpr char16_t kCopy = 3;
constexpr char16_t kBackspace = 8;
constexpr char16_t kPaste = 22;
constexpr char16_t kCut = 24;

Text WithoutMinus(const Text& text) {
    Text t = text;
    t.Remove(u'-');
    return t;
}

}  // namespace

// --- Character filter

void CMyEdit::OnChar(char16_t unit, ui::LParam flags) {
    Text current = GetWindowText();
    if (valueType == kNumber) {
        bool accepted = unit == kCopy || unit == kBackspace || unit == kPaste || unit == kCut || IsDigitUnit(unit);
        if (unit == u'-') {
            int start = 0;
            int end = 0;
            GetSel(start, end);
            accepted = start == 0 && end == 0 && current.Find(u'-') < 0;
        }
        if (unit == u'.') accepted = current.Find(u'.') < 0;
        if (!accepted) return;
    } else if (unit == kGroupSeparator && !readOnly) {
        // Barcode readers send it inside their data; the edit itself would drop it.
        Text appended = current + Text(kGroupSeparator);
        SetWindowText(appended);
        if (!IsCreated()) return;
        SelectRange(appended.GetLength(), appended.GetLength(), false);
        return;
    }
    WindowControlOf::OnChar(unit, flags);
    if (IsCreated()) SyncValueFromText();
}

// --- Change handling

bool CMyEdit::OnChildNotify(ui::MessageId message, ui::WParam wParam, ui::LParam lParam, ui::LResult* result) {
    if (message == ui::WM_COMMAND && ui::HighWord(wParam) == ui::EN_CHANGE) {
        OnTextChanged();
        if (result) *result = 0;
        return true;
    }
    return WindowControlOf::OnChildNotify(message, wParam, lParam, result);
}

void CMyEdit::SetTextKeepingSelection(const Text& corrected) {
    int start = 0;
    int end = 0;
    GetSel(start, end);
    SetWindowText(corrected);
    if (!IsCreated()) return;
    int length = GetWindowText().GetLength();
    SelectRange(std::min(start, length), std::min(end, length), false);
}

Text CMyEdit::NumberCut(const Text& current) const {
    Text t = current;
    int point = t.Find(u'.');
    if (decimalsOn && point >= 0) t = decimals <= 0 ? t.Left(point) : t.Left(point + decimals + 1);
    return t;
}

Text CMyEdit::DateCharacters(const Text& current) const {
    int length = displayMask.GetLength();
    if (valueType == kTime) {
        Text shortened = displayMask;
        shortened.Replace(u"/PM", u"");
        length = shortened.GetLength();
    }
    Text kept;
    for (char16_t c : current.view()) {
        if (kept.GetLength() >= length) break;
        if (IsDigitUnit(c) || displayMask.Find(c) >= 0) kept += c;
    }
    return kept;
}

void CMyEdit::OnTextChanged() {
    SyncValueFromText();
    Text current = GetWindowText();
    if (valueType == kText && maxLengthOn && current.GetLength() > maxLength) {
        int start = 0;
        int end = 0;
        GetSel(start, end);
        // The character just typed goes, and whatever is still too long.
        Text cut = start >= 1 ? current.Left(start - 1) + current.Mid(start) : current;
        SetWindowText(cut.Left(std::max(0, maxLength)));
        if (!IsCreated()) return;
        SelectRange(std::max(0, start - 1), std::max(0, end - 1), false);
    } else if (valueType == kNumber) {
        Text t = NumberCut(current);
        if (!allowNegative) t = WithoutMinus(t);
        if (t != current) SetTextKeepingSelection(t);
    } else if (IsDateKind()) {
        Text t = DateCharacters(current);
        if (t != current) SetTextKeepingSelection(t);
    }
    if (!IsCreated()) return;
    FireEvent(u"X6");
    if (!IsCreated()) return;
    InvalidateFormUnder(false, false);
}

// --- Leaving the field

void CMyEdit::CheckLeftNumber() {
    auto empty = [this] {
        if (!GetWindowText().IsEmpty()) SetWindowText(Text());
    };
    if (minimumOn && TextToDouble(GetWindowText()) < minimum) empty();
    if (maximumOn && TextToDouble(GetWindowText()) > maximum) empty();
    if (decimalsOn) {
        Text current = GetWindowText();
        Text t = NumberCut(current);
        if (t != current) SetWindowText(t);
    }
    if (!allowNegative && GetWindowText().Find(u'-') >= 0) SetWindowText(WithoutMinus(GetWindowText()));
}

void CMyEdit::CheckLeftText() {
    Text current = GetWindowText();
    if (valueType == kText) {
        if (maxLengthOn && current.GetLength() > maxLength) SetWindowText(current.Left(std::max(0, maxLength)));
        return;
    }
    if (valueType == kNumber) {
        CheckLeftNumber();
        return;
    }
    // An input whose value is empty is left alone.
    if (!IsDateKind() || displayMask.IsEmpty() || storedValue_.IsEmpty()) return;
    if (valueType == kDate) {
        if (!IsValidDate(current, displayMask)) SetWindowText(Text());
        return;
    }
    if (valueType == kDateTime) {
        if (!IsValidDateTime(current, displayMask)) SetWindowText(Text());
        return;
    }
    // A time typed with a one-digit hour gets its leading zero.
    Text t = current;
    if (t.GetLength() >= 2 && IsDigitUnit(t[0]) && !IsDigitUnit(t[1]) && displayMask.GetLength() >= 3 &&
        t[1] == displayMask[2]) {
        t = u"0" + t;
    }
    if (!IsValidTime(t, displayMask)) {
        SetWindowText(Text());
    } else if (t != current) {
        SetWindowText(t);
        if (IsCreated()) SyncValueFromText();
    }
}

// --- Key actions

void CMyEdit::LoadKeyActions() {
    if (!appState || !form) return;
    KeyActionList list;
    // A failed read leaves the count at -1, so the next key tries again.
    if (!ReadKeyActions(*appState, form->TablePrefix(), IntToText(TextToInt(form->PageId())), id, list)) return;
    keyActions_ = std::move(list.calls);
    actionNumbers_ = std::move(list.numbers);
    keyCodes_ = std::move(list.keys);
    keyActionCount_ = static_cast<int>(keyActions_.size());
}

bool CMyEdit::KeyPressed(int key) {
    if (keyActionCount_ == -1) LoadKeyActions();
    if (appState) appState->KeyPressed = key;
    bool keyEventCancelled = FireEvent(u"X15");
    if (!IsCreated()) return false;
    if (keyActionCount_ < 1 || !form) return !keyEventCancelled;
    // The run takes its own copy: an action may reach this field again.
    std::vector<ActionCall> calls = keyActions_;
    bool actionsCancelled = false;
    ExecuteActions(*form, calls, actionNumbers_, id, key, keyCodes_, &actionsCancelled, nullptr, nullptr, true);
    if (!IsCreated()) return false;
    return !keyEventCancelled && !actionsCancelled;
}

void CMyEdit::KeyFromKeyboard(int key, bool keyUp) {
    int mode = appState ? appState->KeyEventMode : 2;
    bool wanted = keyUp ? mode != 1 : (mode == 1 || mode == 3);
    // Enter comes through the form's pre-translation.
    if (!wanted || key == ui::VK_RETURN) return;
    bool goOn = KeyPressed(key);
    if (!IsCreated() || !goOn || !form) return;
    form->KeyPressed(key, valueType == kPassword);
}

void CMyEdit::OnKeyDown(int key, ui::LParam flags) {
    KeyFromKeyboard(key, false);
    if (IsCreated()) WindowControlOf::OnKeyDown(key, flags);
}

void CMyEdit::OnKeyUp(int key, ui::LParam flags) {
    KeyFromKeyboard(key, true);
    if (IsCreated()) WindowControlOf::OnKeyUp(key, flags);
}

}  // namespace wc
