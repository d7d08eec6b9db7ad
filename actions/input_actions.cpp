// The input value action (39): asks the operator for one value in a modal
// dialog and stores it in a variable or an input control. The kind of value
// chooses the dialog: the numeric keypad for a number, the date and time
// dialog for a date, a time or both.
#include <algorithm>
#include <optional>

#include "actions/action_families.h"
#include "controls/date_time_dialog.h"
#include "controls/input_control.h"
#include "controls/numeric_keypad.h"
#include "controls/soft_keyboard.h"
#include "forms/form_dialog.h"
#include "foundation/date_time_patterns.h"
#include "foundation/numbers.h"
#include "interpreter/action_call_reader.h"
#include "foundation/variable_store.h"
#include "shell/application_of.h"
#include "shell/application_state.h"

namespace wc {

namespace {

constexpr int kKindNumber = 2;
constexpr int kKindDate = 3;
constexpr int kKindTime = 4;
constexpr int kKindDateTime = 5;
// The longest text the soft keyboard takes when the action names no limit.
constexpr int kDefaultTextLength = 10000;
constexpr int kCancelCode = -8;
constexpr char16_t kCancelMessage[] = u"User canceled!";
constexpr char16_t kCancelErrorId[] = u"1.534";

// Where the value goes: a reference of one of four kinds with an index in
// its range. A reference that does not read exactly so (an unknown kind, an
// index that is not a number, an index out of range) names nothing, so the
// accepted value is dropped rather than written to entry 0.
struct InputTarget {
    enum class Kind { None, Control, Variable, LocalVariable, EventVariable } kind = Kind::None;
    int index = 0;
};

struct ReferenceKind {
    std::u16string_view prefix;
    InputTarget::Kind kind;
    int last;  // the highest index
};
constexpr ReferenceKind kReferenceKinds[] = {
    {u"CTRL(", InputTarget::Kind::Control, 0x7FFFFFFF},
    {u"VAR(", InputTarget::Kind::Variable, 999},
    {u"LVAR(", InputTarget::Kind::LocalVariable, 99},
    {u"TVAR(", InputTarget::Kind::EventVariable, 99},
};

std::optional<int> IndexText(const Text& digits) {
    if (digits.IsEmpty() || digits.GetLength() > 9) return std::nullopt;
    for (char16_t c : digits.view()) {
        if (c < u'0' || c > u'9') return std::nullopt;
    }
    return TextToInt(digits);
}

InputTarget ReadTarget(const Text& reference) {
    for (const ReferenceKind& kind : kReferenceKinds) {
        int length = static_cast<int>(kind.prefix.size());
        if (reference.Left(length).view() != kind.prefix || reference.Right(1) != u")") continue;
        std::optional<int> index = IndexText(reference.Mid(length, reference.GetLength() - length - 1));
        if (!index || *index > kind.last) return {};
        return {kind.kind, *index};
    }
    return {};
}

// A size piece in percent; an empty piece is the designed size. Held to 0
// to 1,000 %: ten times its design already takes a dialog past any screen,
// and a typo's 2147483647 % would lay its keys out past what a window's
// coordinates hold.
constexpr int kLargestScalePercent = 1000;

double ScaleFactor(ActionCallReader& action, const Text& piece) {
    if (piece.IsEmpty()) return 1.0;
    return std::clamp(action.EvaluateInt(piece), 0, kLargestScalePercent) * 0.01;
}

struct InputPieces {
    int kind = 0;
    Text minimum;
    Text maximum;
    Text decimals;
    Text reference;
    bool password = false;
    int letterCase = 0;
    bool focusAfter = false;
    double scaleX = 1.0;
    double scaleY = 1.0;
    bool negatives = false;
    Text pattern;
    Text caption;
    bool multiLine = false;
};

InputPieces ReadPieces(ActionCallReader& action) {
    InputPieces p;
    p.kind = TextToInt(action.NextPiece());
    p.minimum = action.NextPiece();
    p.maximum = action.NextPiece();
    p.decimals = action.NextPiece();
    p.reference = action.NextPiece();
    p.password = action.NextInt() == 1;
    p.letterCase = action.NextInt();
    p.focusAfter = action.NextInt() == 1;
    p.scaleX = ScaleFactor(action, action.NextPiece());
    p.scaleY = ScaleFactor(action, action.NextPiece());
    p.negatives = action.NextInt() == 1;
    p.pattern = action.NextText();
    p.caption = action.NextText();
    p.multiLine = action.NextInt() == 1;
    return p;
}

// A caption of the keyboard look, evaluated now; empty gives the dialog's own.
Text LookCaption(ActionCallReader& action, int index) {
    const Text& caption = ApplicationOf(action.Form()).KeyboardLook.keyCaptions[static_cast<std::size_t>(index)];
    return caption.IsEmpty() ? Text() : action.EvaluateText(caption);
}

// The keypad for a number; the accepted value clamped to the limits.
int RunNumberDialog(ActionCallReader& action, const InputPieces& p, Text& value) {
    NumericKeypadDlg keypad;
    keypad.caption = p.caption;
    keypad.appState = &ApplicationOf(action.Form());
    keypad.okCaption = LookCaption(action, 0);
    keypad.cancelCaption = LookCaption(action, 1);
    keypad.maximumDecimals = p.decimals.IsEmpty() ? 99 : action.EvaluateInt(p.decimals);
    keypad.integerOnly = keypad.maximumDecimals == 0;
    keypad.value = value;
    keypad.scaleX = p.scaleX;
    keypad.scaleY = p.scaleY;
    keypad.negativeNumbers = p.negatives;
    keypad.password = p.password;
    Text minimum = p.minimum.IsEmpty() ? Text() : action.EvaluateArithmetic(p.minimum);
    Text maximum = p.maximum.IsEmpty() ? Text() : action.EvaluateArithmetic(p.maximum);
    keypad.minimumText = minimum;
    keypad.maximumText = maximum;
    int result = keypad.Run(dynamic_cast<ui::Window*>(&action.Form()));
    if (result != kDialogAccepted) return result;
    value = keypad.value;
    double number = TextToDouble(value);
    if (!p.minimum.IsEmpty() && number < TextToDouble(minimum)) value = minimum;
    if (!p.maximum.IsEmpty() && number > TextToDouble(maximum)) value = maximum;
    return result;
}

// The date and time dialog for the date kinds; the value goes in and comes
// out in the project's pattern when one is given.
int RunDateTimeDialog(ActionCallReader& action, const InputPieces& p, Text& value) {
    DateTimeDlg dialog;
    dialog.caption = p.caption;
    dialog.appState = &ApplicationOf(action.Form());
    dialog.okCaption = LookCaption(action, 0);
    dialog.cancelCaption = LookCaption(action, 1);
    dialog.scaleX = p.scaleX;
    dialog.scaleY = p.scaleY;
    dialog.showDate = p.kind == kKindDate || p.kind == kKindDateTime;
    dialog.showTime = p.kind == kKindTime || p.kind == kKindDateTime;
    switch (p.kind) {
        case kKindDate: dialog.dateText = ParseDate(value, p.pattern); break;
        case kKindTime: dialog.timeText = ParseTime(value, p.pattern); break;
        default: {
            Text moment = ParseDateTime(value, p.pattern);
            dialog.dateText = moment.Left(8);
            dialog.timeText = moment.Mid(8, 6);
            break;
        }
    }
    int result = dialog.Run(dynamic_cast<ui::Window*>(&action.Form()));
    if (result != kDialogAccepted) return result;
    bool convert = !p.pattern.IsEmpty();
    switch (p.kind) {
        case kKindDate:
            value = dialog.dateText;
            if (convert && !value.IsEmpty()) value = FormatDate(value, p.pattern);
            break;
        case kKindTime:
            value = dialog.timeText;
            if (convert && !value.IsEmpty()) value = FormatTime(value, p.pattern);
            break;
        default:
            value = dialog.dateText + dialog.timeText + u"000";
            if (convert) value = FormatDateTime(value, p.pattern);
            break;
    }
    return result;
}

// The soft keyboard for every other kind: a text of at most the maximum
// length (10000 when the piece is empty).
int RunTextDialog(ActionCallReader& action, const InputPieces& p, Text& value) {
    SoftKeyboardDlg keyboard;
    auto* form = dynamic_cast<CMyFormDlg*>(&action.Form());
    keyboard.caption = p.caption;
    if (form) {
        keyboard.taskBar = form->ShowsTaskBar();
        keyboard.inputPanel = form->ShowsMenuBar();
    }
    keyboard.scaleX = p.scaleX;
    keyboard.scaleY = p.scaleY;
    keyboard.appState = &ApplicationOf(action.Form());
    keyboard.maximumLength = p.maximum.IsEmpty() ? kDefaultTextLength : action.EvaluateInt(p.maximum);
    keyboard.password = p.password;
    keyboard.multiLine = p.multiLine;
    keyboard.text = value;
    keyboard.capsLock = p.letterCase == 1 || p.letterCase == 4;
    keyboard.shift = p.letterCase == 3 || p.letterCase == 4;
    for (int i = 0; i < 7; ++i) keyboard.captions[i] = LookCaption(action, i);
    int result = keyboard.Run(dynamic_cast<ui::Window*>(&action.Form()));
    if (form) form->ApplyWindowRect();
    if (result == kDialogAccepted) value = keyboard.text;
    return result;
}

int RunDialogOfKind(ActionCallReader& action, const InputPieces& p, Text& value) {
    switch (p.kind) {
        case kKindNumber: return RunNumberDialog(action, p, value);
        case kKindDate:
        case kKindTime:
        case kKindDateTime: return RunDateTimeDialog(action, p, value);
        default: return RunTextDialog(action, p, value);
    }
}

int InputValueAction(ActionCallReader& action) {
    InputPieces p = ReadPieces(action);
    InputTarget target = ReadTarget(p.reference);
    auto* form = dynamic_cast<CMyFormDlg*>(&action.Form());
    CMyEdit* input = nullptr;
    Text value;
    switch (target.kind) {
        case InputTarget::Kind::Control: {
            ControlInterface* control = form ? form->FindControl(target.index) : nullptr;
            input = control && control->controlType == kControlInput ? dynamic_cast<CMyEdit*>(control) : nullptr;
            if (!input) {
                target.kind = InputTarget::Kind::None;
                break;
            }
            value = input->GetValue();
            if (input->readOnly) return 0;
            input->dialogOpen = true;
            break;
        }
        case InputTarget::Kind::None: break;
        default: value = action.EvaluateText(p.reference); break;
    }

    int result = RunDialogOfKind(action, p, value);
    if (form) form->SetFullScreen(true);
    if (result != kDialogAccepted) {
        action.Fail(kCancelCode, kCancelMessage, kCancelErrorId);
        if (input) input->dialogOpen = false;
        return 0;
    }
    action.Succeed();
    switch (target.kind) {
        case InputTarget::Kind::Control:
            input->SetValue(value);
            input->dialogOpen = false;
            if (p.focusAfter && input->GetWindow()) input->GetWindow()->SetFocus();
            break;
        case InputTarget::Kind::None: break;
        default: action.Assign(p.reference, value, VariableStore::kText); break;
    }
    return 0;
}

constexpr ActionRoutineEntry kInputActions[] = {
    {39, InputValueAction,
     {u"Ask for a value with an input dialog",
      u"kind (as written: 2 number, 3 date, 4 time, 5 date and time, else text) · minimum (number; kind 2) "
      u"· maximum (number; kind 2), or maximum length (text kinds; empty 10000) · decimals (number; empty "
      u"99) · reference (as written: CTRL(id), VAR(n) ...) · password (flag) · letter case (number: 1 caps "
      u"lock, 3 shift, 4 both) · focus the control after (flag) · horizontal scale in percent (number) · "
      u"vertical scale in percent (number) · negatives allowed (flag) · date or time pattern (text) · "
      u"caption (text) · several lines (flag)",
      u"opens the soft keyboard, the numeric keypad or the date and time dialog; the accepted value into "
      u"the reference",
      u"-8 \"User canceled!\" 1.534"}},
};

}  // namespace

void RegisterInputActions() { RegisterActionFamily(kInputActions); }

}  // namespace wc
