// The numeric keypad dialog: the field's edits, the check on OK, the keys
// laid out from the keypad's dialog units, and the hardware keys.
#include "controls/numeric_keypad.h"

#include <algorithm>
#include <array>

#include "foundation/numbers.h"
#include "platform/message_box.h"
#include "platform/ui/messages.h"
#include "platform/ui/widgets/button.h"
#include "platform/ui/widgets/edit.h"
#include "shell/application_state.h"

namespace wc {

namespace {

// The keys in dialog units: id, caption, x, y, width, height.
struct KeyLayout {
    int id;
    const char16_t* caption;
    int x, y, width, height;
};
constexpr std::array<KeyLayout, 16> kKeys = {{
    {1170, u"1", 7, 7, 19, 17},      {1171, u"2", 28, 7, 19, 17},   {1172, u"3", 49, 7, 19, 17},
    {1173, u"4", 7, 26, 19, 17},     {1174, u"5", 28, 26, 19, 17},  {1175, u"6", 49, 26, 19, 17},
    {1179, u"7", 7, 45, 19, 17},     {1180, u"8", 28, 45, 19, 17},  {1181, u"9", 49, 45, 19, 17},
    {1182, u".", 7, 64, 19, 17},     {1183, u"0", 28, 64, 19, 17},  {1184, u"<--", 49, 64, 19, 17},
    {1185, u"+ -", 71, 64, 19, 17},  {1326, u"C", 92, 64, 29, 17},  {1320, u"OK", 71, 26, 50, 17},
    {1321, u"Cancel", 71, 45, 50, 17},
}};
constexpr KeyLayout kFieldLayout = {1266, u"", 71, 7, 50, 17};
constexpr int kDialogWidth = 128;
constexpr int kDialogHeight = 90;

// The keys that get pictures, in the order they get them.
constexpr std::array<int, 16> kPictureOrder = {1170, 1171, 1172, 1173, 1174, 1175, 1179, 1180,
                                               1181, 1182, 1183, 1184, 1320, 1321, 1326, 1185};

constexpr char16_t kMinimumMessage[] = u"Invalid value!\r\nMinimum value is ";
constexpr char16_t kMaximumMessage[] = u"Invalid value!\r\nMaximum value is ";

}  // namespace

// The selection is cut out before the decimal places are counted, so typing over a selected
// decimal frees its place. For example, with "1.25", a limit of 2 and the "5" selected, "1.2" has
// one decimal and the key goes in. With nothing selected, "1.25" refuses every digit, even one
// typed before the point.
void KeypadField::InsertText(const Text& key, int maximumDecimals) {
    Text edited = text.Left(selectionStart) + text.Mid(selectionEnd);
    int point = edited.Find(u'.');
    if (point >= 0 && maximumDecimals >= 0 && edited.GetLength() - point - 1 >= maximumDecimals) {
        // On refusal the text stays as it was, the selected characters included. Only the
        // selection collapses.
        selectionEnd = selectionStart;
        return;
    }
    // The key is inserted into the text without the selection, at the selection start, and the
    // caret ends up just after it.
    text = edited.Left(selectionStart) + key + edited.Mid(selectionStart);
    selectionStart += key.GetLength();
    selectionEnd = selectionStart;
}

void KeypadField::InsertPoint(int maximumDecimals, bool integerOnly) {
    // This checks the whole text and not the text without the selection, so a selected point still
    // blocks a second one.
    if (text.Find(u'.') >= 0 || integerOnly) return;
    InsertText(Text(u"."), maximumDecimals);
}

// A selection is removed as a whole. Otherwise the character before the caret goes, and at
// position 0 nothing changes.
void KeypadField::Backspace() {
    if (selectionStart != selectionEnd) {
        text = text.Left(selectionStart) + text.Mid(selectionEnd);
    } else if (selectionStart >= 1) {
        text = text.Left(selectionStart - 1) + text.Mid(selectionStart);
        --selectionStart;
    }
    selectionEnd = selectionStart;
}

void KeypadField::ToggleSign() {
    // The caret moves with the sign so that it stays beside the same digit. For example, "-12"
    // with the caret at 0 becomes "12" with the caret still at 0, because of the max.
    if (text.Left(1) == u"-") {
        text = text.Mid(1);
        selectionStart = std::max(0, selectionStart - 1);
    } else {
        text = u"-" + text;
        ++selectionStart;
    }
    selectionEnd = selectionStart;
}

void KeypadField::Clear() {
    text = Text();
    selectionStart = selectionEnd = 0;
}

Text KeypadValue(const Text& fieldText) {
    Text value = fieldText;
    while (value.Left(1) == u"0" && value.GetLength() > 1 && value.Left(2) != u"0.") value = value.Mid(1);
    return value;
}

Text KeypadRangeMessage(const Text& value, const Text& minimumText, const Text& maximumText) {
    double number = TextToDouble(value);
    // An empty limit text skips that check. The minimum is tested first, so only one message is
    // ever returned.
    if (!minimumText.IsEmpty() && number < TextToDouble(minimumText)) return kMinimumMessage + minimumText + u"!";
    if (!maximumText.IsEmpty() && number > TextToDouble(maximumText)) return kMaximumMessage + maximumText + u"!";
    return Text();
}

int NumericKeypadDlg::DigitKey(int digit) {
    constexpr std::array<int, 10> kDigitKeys = {1183, 1170, 1171, 1172, 1173, 1174, 1175, 1179, 1180, 1181};
    // Taking digit % 10 puts the zero key first in the table, and 10 maps to the zero key.
    return kDigitKeys[static_cast<std::size_t>(digit % 10)];
}

NumericKeypadDlg::NumericKeypadDlg() = default;
NumericKeypadDlg::~NumericKeypadDlg() = default;

namespace {
// Run hands this pointer to RunNoted together with the dialog, and Running() reads it.
NumericKeypadDlg* runningKeypad = nullptr;
}

NumericKeypadDlg* NumericKeypadDlg::Running() { return runningKeypad; }

int NumericKeypadDlg::Run(ui::Window* owner) {
    // The rectangle, style and title must all be set before RunNoted starts the modal run.
    SetDialogRect(CentredDialogRect(kDialogWidth, kDialogHeight, scaleX, scaleY));
    SetDialogStyle(ui::WS_POPUP | ui::WS_CAPTION | ui::WS_BORDER);
    SetDialogTitle(caption);
    return RunNoted(runningKeypad, *this, owner);
}

void NumericKeypadDlg::MakeControls() {
    auto scaled = [&](const KeyLayout& k) {
        return ScaledItemRect({k.x, k.y, k.width, k.height}, scaleX, scaleY);
    };
    edit_ = std::make_unique<ui::Edit>();
    // The edit is read-only, so its text changes only through field_ and ShowField.
    edit_->CreateControl(this, scaled(kFieldLayout),
                         ui::WS_CHILD | ui::WS_VISIBLE | ui::WS_BORDER | ui::ES_RIGHT | ui::ES_AUTOHSCROLL |
                             ui::ES_READONLY,
                         kField);
    for (const KeyLayout& k : kKeys) {
        Text label(k.caption);
        if (k.id == kOkKey && !okCaption.IsEmpty()) label = okCaption;
        if (k.id == kCancelKey && !cancelCaption.IsEmpty()) label = cancelCaption;
        std::uint32_t style = ui::WS_CHILD | ui::BS_PUSHBUTTON;
        // The sign key is always created so that its id exists, but it is only visible when
        // negative numbers are allowed.
        if (k.id != kSignKey || negativeNumbers) style |= ui::WS_VISIBLE;
        auto key = std::make_unique<ui::Button>();
        key->CreateControl(this, scaled(k), style, k.id, label);
        keys_.push_back(std::move(key));
    }
}

bool NumericKeypadDlg::OnInitDialog() {
    SetWindowText(caption);
    // The controls have to exist before the look dresses and covers them.
    MakeControls();
    look_.MakeFonts(appState, scaleY);
    look_.Dress(*edit_, DialogItemKind::InputField);
    for (auto& key : keys_) look_.Dress(*key, DialogItemKind::Key);
    look_.CoverKeys(*this, kPictureOrder);
    field_.text = value;
    field_.selectionStart = 0;
    // The whole starting value is selected, so the first key replaces it instead of appending to
    // it.
    field_.selectionEnd = value.GetLength();
    ShowField();
    return false;  // the field has the focus
}

void NumericKeypadDlg::ShowField() {
    if (!edit_) return;
    // In password mode the edit shows one '*' per character, while field_ keeps the real digits.
    edit_->SetWindowText(password ? Text(std::u16string(field_.text.size(), u'*')) : field_.text);
    edit_->SetSel(field_.selectionStart, field_.selectionEnd);
    edit_->SetFocus();
}

void NumericKeypadDlg::Accept() {
    // The cleaned text is stored in value even when it is refused, but the field keeps what the
    // user typed.
    value = KeypadValue(field_.text);
    Text refusal = KeypadRangeMessage(value, minimumText, maximumText);
    if (refusal.IsEmpty()) {
        EndDialog(kDialogAccepted);
        return;
    }
    ShowMessageBox(refusal, Text(), 0);
    // After the message box, this gives the field back its text, selection and focus so the user
    // can correct the value.
    ShowField();
}

bool NumericKeypadDlg::OnCommand(ui::WParam wParam, ui::LParam lParam) {
    // Only the low word is used as the control id here.
    int id = static_cast<int>(wParam & 0xFFFF);
    // Digit keys are found by searching the ten ids, because they do not form one contiguous
    // range.
    for (int digit = 0; digit <= 9; ++digit) {
        if (id == DigitKey(digit)) {
            field_.InsertText(IntText(digit), maximumDecimals);
            ShowField();
            return true;
        }
    }
    switch (id) {
        case kPointKey: field_.InsertPoint(maximumDecimals, integerOnly); break;
        case kBackspaceKey: field_.Backspace(); break;
        case kSignKey:
            if (negativeNumbers) field_.ToggleSign();
            break;
        case kClearKey: field_.Clear(); break;
        case kOkKey: Accept(); return true;
        case kCancelKey: EndDialog(0); return true;
        case ui::IDOK: return true;  // the dialog manager's OK is not the keypad's
        default: return ui::Dialog::OnCommand(wParam, lParam);
    }
    // Every edit key falls through to here so the edit shows the new text. OK, Cancel and unknown
    // ids return earlier.
    ShowField();
    return true;
}

void NumericKeypadDlg::HardwareCharacter(char16_t c, int repeat) {
    if (c >= u'0' && c <= u'9') {
        // Each repetition is a separate edit, so the decimal limit refuses extra digits one at a
        // time.
        for (int i = 0; i < repeat; ++i) field_.InsertText(Text(std::u16string(1, c)), maximumDecimals);
    } else if (c == u'.') {
        for (int i = 0; i < repeat; ++i) field_.InsertPoint(maximumDecimals, integerOnly);
    } else if (c == 8) {
        for (int i = 0; i < repeat; ++i) field_.Backspace();
    } else if (c == u'+' && negativeNumbers && field_.text.Find(u'-') >= 0) {
        field_.ToggleSign();
    } else if (c == u'-' && negativeNumbers && field_.text.Find(u'-') < 0) {
        field_.ToggleSign();
    }
    ShowField();
}

bool NumericKeypadDlg::PreTranslateMessage(ui::Message& message) {
    if (message.message == ui::WM_CHAR) {
        // Characters are handled here and never reach the read-only edit. Only the low byte is
        // read, and a repeat count of 0 is treated as 1.
        HardwareCharacter(static_cast<char16_t>(message.wParam & 0xFF), std::max(1, static_cast<int>(message.lParam & 0xFFFF)));
        return true;
    }
    // Return goes through the same range check as the OK key.
    if (message.message == ui::WM_KEYDOWN && message.wParam == ui::VK_RETURN) {
        Accept();
        return true;
    }
    return ui::Dialog::PreTranslateMessage(message);
}

void NumericKeypadDlg::OnPaint(ui::Canvas& canvas) {
    // The whole client area is painted in the look's background colour.
    canvas.FillSolidRect(GetClientRect(), look_.BackColour());
}

}  // namespace wc
