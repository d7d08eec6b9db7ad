// The action routines that talk to the user and work on the form itself: the
// message box (5), the assignment (33, 46, 371), the popup message window
// (254, 255), the property setter and reader of controls and of the form (34,
// 293), the planes (26 to 30, 42), the focus (36), item selection (45) and
// the stop of a background fill (432). None of them writes the action error:
// a target that matches nothing changes nothing.
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string_view>
#include <unordered_set>
#include <utility>
#include <vector>

#include "actions/action_families.h"
#include "actions/control_targets.h"
#include "controls/check_box_control.h"
#include "controls/input_control.h"
#include "controls/looper_control.h"
#include "controls/table_control.h"
#include "forms/control_families.h"
#include "forms/form_dialog.h"
#include "forms/popup_message_window.h"
#include "foundation/colour_texts.h"
#include "foundation/numbers.h"
#include "foundation/text_fields.h"
#include "foundation/tokenizers.h"
#include "interpreter/action_call_reader.h"
#include "platform/message_box.h"
#include "shell/application_of.h"

namespace wc {

namespace {

// Separates the several targets of one parameter in actions 33, 46, 371 and 34; HasListSeparator
// and the tokenizers split on it.
constexpr char16_t kListSeparator = u'\x0004';

// --- The message box

struct ButtonSet {
    int buttons;           // the buttons parameter
    // The button flags ORed into the box style when the buttons parameter matches.
    unsigned style;
    int secondDefault;     // the default-button values that move the default
    int thirdDefault;
};

// The default-button values are answer codes from kAnswers. With buttons 2, a default of 6 (retry)
// sets the second-button flag and 4 (ignore) sets the third. A thirdDefault of 0 means the set has
// no third choice to move to. A buttons value not listed adds no button flag.
constexpr ButtonSet kButtonSets[] = {
    {2, kMbAbortRetryIgnore, 6, 4},
    {3, kMbOkCancel, 3, 0},
    {4, kMbRetryCancel, 3, 0},
    {5, kMbYesNo, 5, 0},
    {6, kMbYesNoCancel, 5, 3},
};

struct IconStyle {
    int icon;
    unsigned style;
};

// Icon 1 maps to style 0, so the box shows no icon. Any icon number not listed, such as 0 or 5,
// keeps the information icon that MessageBoxStyle starts from.
constexpr IconStyle kIcons[] = {
    {1, 0}, {2, kMbIconError}, {3, kMbIconQuestion}, {4, kMbIconWarning},
};

// The answers as the project numbers them.
struct AnswerNumber {
    int answer;
    const char16_t* result;
};

// An answer not listed here comes back from AnswerText as "1", the same as OK.
constexpr AnswerNumber kAnswers[] = {
    {kIdOk, u"1"}, {kIdAbort, u"2"}, {kIdCancel, u"3"}, {kIdIgnore, u"4"},
    {kIdNo, u"5"}, {kIdRetry, u"6"}, {kIdYes, u"7"},
};

// Builds the style from three table lookups. The icon replaces the starting information flag, and
// the button set and at most one default-button flag are ORed onto it. For example, icon 3,
// buttons 6 and default 3 give the question icon, yes/no/cancel and the third button preselected.
unsigned MessageBoxStyle(int icon, int buttons, int defaultButton) {
    unsigned style = kMbIconInformation;
    for (const IconStyle& i : kIcons) {
        if (i.icon == icon) style = i.style;
    }
    for (const ButtonSet& set : kButtonSets) {
        if (set.buttons != buttons) continue;
        style |= set.style;
        if (defaultButton == set.secondDefault) style |= kMbDefaultButton2;
        else if (set.thirdDefault != 0 && defaultButton == set.thirdDefault) style |= kMbDefaultButton3;
    }
    return style;
}

// Maps the box's answer to the project's numbering by a linear search of kAnswers. Any unknown
// answer yields "1".
Text AnswerText(int answer) {
    for (const AnswerNumber& a : kAnswers) {
        if (a.answer == answer) return Text(a.result);
    }
    return Text(u"1");
}

// Closes the popup message window; with onlyWhenShowing, nothing happens
// while none shows.
void ClosePopupWindow(FormHost& host, bool onlyWhenShowing) {
    // The popup counts as showing only when the application holds one and it is still running.
    ApplicationState& app = ApplicationOf(host);
    bool showing = app.PopupWindow && app.PopupWindow->IsRunning();
    if (onlyWhenShowing && !showing) return;
    CMyFormDlg* form = AsForm(host);
    // The form is brought to the front before the popup closes. After the close, it is put back to
    // full screen and brought to the front again. Both steps are skipped while the form has no
    // window.
    if (form && form->IsCreated()) ui::SetForegroundWindow(form);
    ClosePopupMessageWindow(app);
    if (form && form->IsCreated()) {
        form->SetFullScreen(true);
        ui::SetForegroundWindow(form);
    }
}

int ShowMessageBoxAction(ActionCallReader& action) {
    // Any popup message window is closed first, but only if one is showing.
    ClosePopupWindow(action.Form(), true);
    Text caption = action.NextText();
    Text message = action.NextText();
    int icon = action.NextInt();
    int buttons = action.NextInt();
    int defaultButton = action.NextInt();
    // The answer's target is taken as a raw piece, not evaluated. The answer is then stored as a
    // number.
    Text target = action.NextPiece();
    int answer = ShowMessageBox(message, caption, MessageBoxStyle(icon, buttons, defaultButton));
    action.Assign(target, AnswerText(answer), VariableStore::kNumeric);
    return 0;
}

// --- The assignment

// The reference as written; CURRENTCTRL names the control whose event runs.
// The length is looked at first: the letter-case comparison is the dear part.
constexpr std::u16string_view kCurrentControl = u"CURRENTCTRL";

// The costly case-insensitive comparison is kept out of line. Only callers whose length already
// matches reach it.
[[gnu::noinline]] bool IsCurrentControlWord(std::u16string_view reference) {
    return Text(reference).EqualsNoCase(kCurrentControl);
}

inline bool IsCurrentControl(std::u16string_view reference) {
    return reference.size() == kCurrentControl.size() && IsCurrentControlWord(reference);
}

// Turns CURRENTCTRL into a CTRL reference to the control whose event runs. If that control's id is
// 12, the result is "CTRL(12)". Any other reference passes through unchanged.
Text CurrentControlOr(ActionCallReader& action, Text reference) {
    if (IsCurrentControl(reference.view())) return u"CTRL(" + IntToText(action.Args().controlId) + u")";
    return reference;
}

// Whether a target text holds the list separator, four units at a time: a
// target is short, and this is asked on every assignment. A word holds the
// separator where one of its four 16-bit lanes, xored with it, is 0.
bool HasListSeparator(std::u16string_view text) {
    // One 1 in each 16-bit lane. Multiplying by a unit value copies that value into all four
    // lanes.
    constexpr std::uint64_t kLanes = 0x0001000100010001u;
    constexpr std::uint64_t kSeparators = kLanes * kListSeparator;
    constexpr std::uint64_t kHighBits = kLanes * 0x8000u;
    // The read goes through memcpy, so the text needs no 8-byte alignment. Each char16_t lands in
    // its own lane whatever the byte order. A lane is zero exactly where it equalled the
    // separator. The borrow test sets that lane's high bit, so the whole word tests nonzero only
    // if a separator is present.
    auto wordHas = [&](std::size_t at) {
        std::uint64_t word;
        std::memcpy(&word, text.data() + at, sizeof word);
        word ^= kSeparators;
        return ((word - kLanes) & ~word & kHighBits) != 0;
    };
    const std::size_t size = text.size();
    // A text shorter than four units cannot fill a 64-bit read, so it is checked unit by unit.
    if (size < 4) {
        for (char16_t unit : text)
            if (unit == kListSeparator) return true;
        return false;
    }
    // Most targets ("VAR(12)", "LVAR(3)") are two words that overlap.
    if (size <= 8) return wordHas(0) || wordHas(size - 4);
    // Steps in whole words while a full word lies strictly before the end. The last word is then
    // read ending at the final unit, overlapping the previous one. For size 10, words start at 0,
    // 4 and 6.
    for (std::size_t at = 0; at + 4 < size; at += 4)
        if (wordHas(at)) return true;
    return wordHas(size - 4);
}

int AssignValueAction(ActionCallReader& action) {
    std::u16string_view pieces[3];
    action.PieceViews(pieces);
    const std::u16string_view targetList = pieces[0];
    // Text mode needs the mode piece to be exactly "1". Pieces such as "01" or " 1" select a
    // number.
    const bool asText = pieces[1].size() == 1 && pieces[1][0] == u'1';
    // A number's reading travels with its text, so the store need not parse it.
    ValueReading reading;
    bool known = false;
    // In number mode, the arithmetic evaluation also fills reading. known tells whether that
    // reading may be handed on.
    Text value = asText ? action.EvaluateText(pieces[2]) : action.EvaluateArithmeticReading(pieces[2], reading, known);
    std::uint8_t flag = asText ? VariableStore::kText : VariableStore::kNumeric;
    // Most calls name one target and take this path without building a tokenizer.
    if (!HasListSeparator(targetList)) {
        // CURRENTCTRL must be rewritten into a CTRL reference before assigning. Only other single
        // targets go through AssignPiece with the evaluated reading.
        if (IsCurrentControl(targetList)) {
            action.Assign(CurrentControlOr(action, Text(targetList)), value, flag);
        } else {
            action.AssignPiece(targetList, value, flag, known ? &reading : nullptr);
        }
        return 0;
    }
    // Several targets each get the same already-evaluated value, so the expression runs once. The
    // reading is not passed on this path.
    StringTokenizer targets(Text(targetList), kListSeparator);
    while (targets.HasMoreTokens()) {
        Text target = targets.NextToken();
        // An empty token ends the list. With "A", two separators, then "B", only A is assigned.
        if (target.IsEmpty()) break;
        action.Assign(CurrentControlOr(action, std::move(target)), value, flag);
    }
    return 0;
}

// --- The popup message window

PopupMessageWindow::Block ReadBlock(ActionCallReader& action) {
    PopupMessageWindow::Block block;
    block.text = action.NextText();
    block.fontFace = action.NextText();
    block.fontSize = action.NextInt();
    block.fontStyle = action.NextInt();
    block.alignCode = action.NextInt();
    block.color = ParseColorTextWhite(action.NextText());
    return block;
}

int ShowPopupMessageAction(ActionCallReader& action) {
    // All fifteen parameters are read before anything is checked, in the fixed order of the
    // action's parameter list.
    int x = action.NextInt();
    int y = action.NextInt();
    int width = action.NextInt();
    int height = action.NextInt();
    Text backColor = action.NextText();
    PopupMessageWindow::Block first = ReadBlock(action);
    PopupMessageWindow::Block second = ReadBlock(action);
    CMyFormDlg* form = AsForm(action.Form());
    ApplicationState& app = ApplicationOf(action.Form());
    // Without a form or a popup window object, the parameters are read but nothing shows.
    if (!form || !app.PopupWindow) return 0;
    // A form without a window passes an empty rectangle as the area.
    ui::Rect area = form->IsCreated() ? form->GetWindowRect() : ui::Rect{};
    if (app.PopupWindow->Setup(area, x, y, width, height, backColor, first, second, form->ShowsTaskBar(),
                               form->ShowsMenuBar(), form)) {
        return 0;
    }
    // When Setup returns false, the form is restored exactly as after a close: full screen, then
    // brought to the front.
    if (form->IsCreated()) {
        form->SetFullScreen(true);
        ui::SetForegroundWindow(form);
    }
    return 0;
}

int ClosePopupMessageAction(ActionCallReader& action) {
    // Unlike the message box, this closes the popup even when none is showing. The form is still
    // brought to the front.
    ClosePopupWindow(action.Form(), false);
    return 0;
}

// --- Properties

enum PropertyCode : int {
    // Codes with no enumerator here, such as 12 or 21 to 48, take the AsWritten path when set.
    // When read, they give an empty text.
    kValue = 0, kVisible = 1, kEnabled = 2, kMandatory = 3, kText = 4, kForeColor = 5, kBackColor = 6,
    kLeft = 7, kTop = 8, kWidth = 9, kHeight = 10, kBorder = 11, kPlane = 13, kInputMask = 14,
    kFontName = 15, kFontSize = 16, kFontStyle = 17, kPicture = 18, kUserText = 19, kAlignment = 20,
    kMaxLength = 49, kMinValue = 50, kMaxValue = 51, kDecimals = 52,
};

enum class ValueKind { AsWritten, Text, Number, NumberIfGiven };

// Decides how a property value is evaluated when set, and how it is stored when read.
ValueKind KindOfCode(int code) {
    switch (code) {
        case kValue: case kText: case kForeColor: case kBackColor: case kInputMask: case kFontName:
        case kPicture: case kUserText:
            return ValueKind::Text;
        case kVisible: case kEnabled: case kMandatory: case kLeft: case kTop: case kWidth: case kHeight:
        case kBorder: case kPlane: case kFontSize: case kFontStyle: case kAlignment:
            return ValueKind::Number;
        // Limits such as the maximum length accept an empty value, which stays empty instead of
        // being evaluated.
        case kMaxLength: case kMinValue: case kMaxValue: case kDecimals: return ValueKind::NumberIfGiven;
        default: return ValueKind::AsWritten;
    }
}

// Whether action 293 hands the result over as a text (else as a number).
bool ReadsAsText(int code) {
    // NumberIfGiven codes are stored as text because the reader returns an empty text for a limit
    // that is switched off.
    ValueKind kind = KindOfCode(code);
    return kind == ValueKind::Text || kind == ValueKind::NumberIfGiven;
}

Text EvaluatePropertyValue(ActionCallReader& action, int code, const Text& value) {
    switch (KindOfCode(code)) {
        case ValueKind::Text: return action.EvaluateText(value);
        case ValueKind::Number: return action.EvaluateArithmetic(value);
        // Only a non-empty limit is evaluated arithmetically. Empty passes through unchanged.
        case ValueKind::NumberIfGiven: return value.IsEmpty() ? value : action.EvaluateArithmetic(value);
        default: return value;
    }
}

// "PLANE(expression)" or a plain expression, as an integer.
int EvaluatePlane(ActionCallReader& action, const Text& parameter) {
    // The prefix test ignores letter case. "PLANE(3+1)" yields the expression "3+1", which
    // evaluates to 4. Without the prefix, the whole parameter is the expression.
    Text expression = parameter.Left(6).EqualsNoCase(u"PLANE(") ? ExtractBetween(u"PLANE(", parameter, u")", true)
                                                                 : parameter;
    return TextToInt(action.EvaluateArithmetic(expression));
}

// Splits on U+0002 with the quote-aware tokenizer. The result is padded with empty texts to
// exactly count pieces, so callers may index every piece. Pieces beyond count are dropped.
std::vector<Text> QuotedPieces(const Text& parameters, std::size_t count) {
    QuotedTokenizer tokens(parameters);
    tokens.SetSeparator(Text(u"\x02"));
    std::vector<Text> pieces;
    while (pieces.size() < count) pieces.push_back(tokens.HasMoreTokens() ? tokens.NextToken() : Text());
    return pieces;
}

// Which controls of one list a control target names.
struct ControlTarget {
    // The id matched when type is 0.
    int id = 0;
    int type = 0;        // a CTRL_TYP( target: every control of that type
    int plane = -1;      // with a type: only this plane (negative: any)
};

// Applies the property to the matching controls of one list; after a match
// by id the rest of the list is passed over.
void SetPropertyInList(ControlCollection& list, const ControlTarget& target, int code, const Text& value) {
    // First collects every control that serves as another's frame shape. Those are skipped, so a
    // type match never sets a property on a frame shape itself.
    std::unordered_set<const ControlInterface*> frames;
    for (const ControlInterface* c : list.All()) {
        if (c->frameShape) frames.insert(c->frameShape);
    }
    for (ControlInterface* c : list.All()) {
        if (frames.count(c) != 0) continue;
        bool byId = target.type == 0 && c->id == target.id;
        bool byType = target.type != 0 && c->controlType == target.type && (target.plane < 0 || c->plane == target.plane);
        if (!byId && !byType) continue;
        SetPropertyOfControl(*c, code, value);
        // A change inside a looper's row list marks that looper modified on the form.
        if (list.looper && list.form) list.form->MarkModified(list.looper->id);
        // A match by id ends the search. A match by type goes on to every control of the type.
        if (byId) return;
    }
}

// The form's own controls, then the rows of its loopers that the row
// parameter names: 0 the current row, n the row n, negative every row.
void SetPropertyOnForm(CMyFormDlg& form, const ControlTarget& target, int code, const Text& value, int row) {
    // The form-level list always gets the property, whatever the row parameter says. Only looper
    // rows depend on it.
    ControlCollection* controls = form.Controls();
    if (!controls) return;
    SetPropertyInList(*controls, target, code, value);
    for (ControlInterface* c : controls->OfType(kControlLooper)) {
        auto* looper = c->As<LooperControl>();
        if (!looper) continue;
        if (row == 0) {
            if (ControlCollection* rowControls = looper->CurrentRowControls()) {
                SetPropertyInList(*rowControls, target, code, value);
            }
        } else if (row > 0) {
            // Rows are counted from 1 here, so row 3 is the looper's row index 2.
            if (ControlCollection* rowControls = looper->RowControls(row - 1)) {
                SetPropertyInList(*rowControls, target, code, value);
            }
        } else {
            // A negative row walks every row from 0 until the looper returns no list.
            for (int r = 0; ControlCollection* rowControls = looper->RowControls(r); ++r) {
                SetPropertyInList(*rowControls, target, code, value);
            }
        }
    }
}

int SetControlPropertyAction(ActionCallReader& action) {
    CMyFormDlg* form = AsForm(action.Form());
    if (!form) return 0;
    // Pieces in order: targets, code, value, plane, row. Missing pieces are empty.
    std::vector<Text> pieces = QuotedPieces(action.Parameters(), 5);
    int code = TextToInt(pieces[1]);
    // The value, plane and row are evaluated once, before the targets loop. Every target gets the
    // same result.
    Text value = EvaluatePropertyValue(action, code, pieces[2]);
    int plane = EvaluatePlane(action, pieces[3]);
    int row = action.EvaluateInt(pieces[4]);
    StringTokenizer targets(pieces[0], kListSeparator);
    while (targets.HasMoreTokens()) {
        Text name;
        // A token that resolves to no reference is skipped. The other targets still run.
        std::optional<Text> reference = ResolveControlReference(action, targets.NextToken(), name);
        if (!reference) continue;
        // A reference starting with FORM, in any letter case, sets a property of the form itself.
        if (reference->Left(4).EqualsNoCase(u"FORM")) {
            form->SetFormProperty(code, value);
            continue;
        }
        ControlTarget target;
        if (reference->Left(8).EqualsNoCase(u"CTRL_TYP")) {
            target.type = TextToInt(ExtractBetween(u"CTRL_TYP(", *reference, u")", true));
            // The plane parameter only narrows CTRL_TYP targets. CTRL and other references ignore
            // it.
            target.plane = plane;
            // CTRL_TYP(0) or an unreadable type would match by id instead, so such a target is
            // skipped.
            if (target.type == 0) continue;
        } else {
            target.id = ControlIdOfReference(*reference);
        }
        SetPropertyOnForm(*form, target, code, value, row);
    }
    return 0;
}

// Flags read back as 1 for on and 2 for off.
Text YesNo(bool on) { return Text(on ? u"1" : u"2"); }

Text ReadControlProperty(ControlInterface& c, int code) {
    // Null for controls that are not inputs. The input-only codes then read back empty.
    auto* input = dynamic_cast<CMyEdit*>(&c);
    switch (code) {
        case kValue: return c.GetValue();
        case kVisible: return YesNo(c.visible);
        case kEnabled:
            // Three states: 2 disabled, 3 an enabled input that is read-only, 1 otherwise.
            if (!c.enabled) return Text(u"2");
            return Text(input && input->readOnly ? u"3" : u"1");
        case kMandatory: return YesNo(c.mandatory);
        case kText: return c.GetText();
        case kForeColor: return c.foreColor;
        // A control with a frame shape reports the frame's back colour rather than its own.
        case kBackColor: return c.frameShape ? c.frameShape->backColor : c.backColor;
        case kLeft: return IntToText(c.GetLeft());
        case kTop: return IntToText(c.GetTop());
        case kWidth: return IntToText(c.GetWidth());
        case kHeight: return IntToText(c.GetHeight());
        // Border modes 1 and 2 both read as a border. Any other mode reads as 2.
        case kBorder: return YesNo(c.borderMode == 1 || c.borderMode == 2);
        case kPlane: return IntToText(c.plane);
        case kInputMask: return input ? input->GetExtraText() : Text();
        case kFontName: return c.fontName;
        // The font size is kept per layout and read for the layout currently in use.
        case kFontSize: return IntToText(c.fontSize[static_cast<std::size_t>(c.CurrentLayout())]);
        case kFontStyle: return IntToText(c.fontStyle);
        // Only image controls report a picture. They report it through their value.
        case kPicture: return c.controlType == kControlImage ? c.GetValue() : Text();
        case kUserText: return c.auxiliaryText;
        case kAlignment: return IntToText(c.alignment);
        // Each limit reads back as empty while switched off. This is why ReadsAsText stores these
        // codes as text.
        case kMaxLength: return input && input->maxLengthOn ? IntToText(input->maxLength) : Text();
        case kMinValue: return input && input->minimumOn ? DoubleToText(input->minimum, 30, 10, false) : Text();
        case kMaxValue: return input && input->maximumOn ? DoubleToText(input->maximum, 30, 10, false) : Text();
        case kDecimals: return input && input->decimalsOn ? IntToText(input->decimals) : Text();
        default: return Text();
    }
}

// The looper row a property read names, counted from 1; 0 or less (down to
// -2147483648, which one less would overflow) names the current row.
int RowIndex(int row) { return row >= 1 ? row - 1 : -1; }

// Reads one control of the form or of a looper row and assigns one property into a raw reference.
// A target that cannot be found assigns nothing.
int GetControlPropertyAction(ActionCallReader& action) {
    CMyFormDlg* form = AsForm(action.Form());
    if (!form) return 0;
    // Pieces in order: target, code, reference, row. Only the row is evaluated.
    std::vector<Text> pieces = QuotedPieces(action.Parameters(), 4);
    int code = TextToInt(pieces[1]);
    int row = action.EvaluateInt(pieces[3]);
    // The storage kind follows the code, not the returned text. An unknown code stores an empty
    // text as a number.
    std::uint8_t flag = ReadsAsText(code) ? VariableStore::kText : VariableStore::kNumeric;
    Text name;
    std::optional<Text> reference = ResolveControlReference(action, pieces[0], name);
    if (!reference) return 0;
    if (reference->Left(4).EqualsNoCase(u"FORM")) {
        action.Assign(pieces[2], form->GetFormProperty(code), flag);
        return 0;
    }
    ControlCollection* controls = form->Controls();
    // The row goes through RowIndex, so row 3 looks in looper row index 2, and 0 or less in the
    // current row.
    ControlInterface* c = controls ? controls->FindControlInRow(ControlIdOfReference(*reference), RowIndex(row)) : nullptr;
    if (!c) return 0;
    action.Assign(pieces[2], ReadControlProperty(*c, code), flag);
    return 0;
}

// --- Planes

int FirstPlaneAction(ActionCallReader& action) {
    if (CMyFormDlg* form = AsForm(action.Form())) form->SwitchPlane(0);
    return 0;
}

int LastPlaneAction(ActionCallReader& action) {
    // Switches even when the last plane is already showing. Next and previous check first.
    if (CMyFormDlg* form = AsForm(action.Form())) form->SwitchPlane(form->m_lastPlane);
    return 0;
}

int NextPlaneAction(ActionCallReader& action) {
    CMyFormDlg* form = AsForm(action.Form());
    // On the last plane nothing happens. The plane number does not wrap to 0.
    if (form && form->m_currentPlane != form->m_lastPlane) form->SwitchPlane(form->m_currentPlane + 1);
    return 0;
}

int PreviousPlaneAction(ActionCallReader& action) {
    CMyFormDlg* form = AsForm(action.Form());
    if (form && form->m_currentPlane != 0) form->SwitchPlane(form->m_currentPlane - 1);
    return 0;
}

int GoToPlaneAction(ActionCallReader& action) {
    CMyFormDlg* form = AsForm(action.Form());
    if (!form) return 0;
    Text parameter = action.Parameters();
    // Leading spaces are trimmed so a PLANE( prefix after them is still recognised. Action 42
    // passes its parameter untrimmed.
    parameter.TrimLeft();
    // The plane is kept as a 16-bit number.
    form->SwitchPlane(static_cast<std::int16_t>(EvaluatePlane(action, parameter)));
    return 0;
}

int ResetPlaneControlsAction(ActionCallReader& action) {
    // The plane is read from the whole parameter, as in action 30 but without trimming.
    if (CMyFormDlg* form = AsForm(action.Form())) ResetControlValues(*form, EvaluatePlane(action, action.Parameters()));
    return 0;
}

// --- Focus

// The types that take the focus, in the order the focus actions search them.
constexpr int kFocusTypes[] = {kControlInput, kControlButton, kControlCheckBox, kControlComboBox,
                               kControlList,  kControlTable,  kControlRadioGroup};

// The id of the form's own control that has the focus, or none.
std::optional<int> FocusedControlId(ControlCollection& controls) {
    // Only the form-level list is searched. Focus inside a looper row gives no id, so next and
    // previous start from the first control of the order.
    ui::Window* focus = ui::GetFocusWindow();
    if (!focus) return std::nullopt;
    for (int type : kFocusTypes) {
        for (ControlInterface* c : controls.OfType(type)) {
            if (c->GetWindow() == focus) return c->id;
            // A radio group counts as focused when the focus is on one of its buttons, not only on
            // its own window.
            if (auto* group = c->As<RadioButtonOwner>(); group && group->OwnsButton(focus)) return c->id;
        }
    }
    return std::nullopt;
}

// True once a control with the id is found, even if it has no window to focus. The search then
// descends into each looper's current row, and through them into any loopers those rows hold.
bool FocusControl(ControlCollection* controls, int id) {
    if (!controls) return false;
    for (int type : kFocusTypes) {
        for (ControlInterface* c : controls->OfType(type)) {
            if (c->id != id) continue;
            if (ui::Window* window = c->GetWindow()) window->SetFocus();
            return true;
        }
    }
    for (ControlInterface* looper : controls->OfType(kControlLooper)) {
        if (FocusControl(CurrentRowControlsOf(*looper), id)) return true;
    }
    return false;
}

int SetFocusAction(ActionCallReader& action) {
    CMyFormDlg* form = AsForm(action.Form());
    if (!form || !form->Controls()) return 0;
    const Text& parameter = action.Parameters();
    int target = 0;
    // The parameter must be exactly "1" or "2". Anything else is read as a control reference.
    if (parameter == u"1" || parameter == u"2") {
        const std::vector<int>& order = form->Controls()->FocusOrder();
        if (order.empty()) return 0;
        // Without a focused control found in the order, the first control of the order is the
        // target.
        target = order.front();
        if (std::optional<int> current = FocusedControlId(*form->Controls())) {
            auto at = std::find(order.begin(), order.end(), *current);
            if (at != order.end()) {
                std::size_t i = static_cast<std::size_t>(at - order.begin());
                std::size_t n = order.size();
                // Moves one step with wrap-around. With order 4, 7, 9: "1" from 9 gives (2+1)%3 =
                // 0, so control 4. "2" from 4 gives (0+3-1)%3 = 2, so control 9.
                target = order[parameter == u"1" ? (i + 1) % n : (i + n - 1) % n];
            }
        }
    } else {
        target = ControlIdOfReference(parameter);
    }
    // The form's default focus is turned off only when a matching control was found.
    if (FocusControl(form->Controls(), target)) form->m_defaultFocus = false;
    return 0;
}

// --- Item selection

// Selects an item of control id in the list or, failing that, in the current
// rows of its loopers; false when a table or looper was asked by value.
bool SelectControlItem(ActionCallReader& action, ControlCollection* controls, int id, char16_t mode,
                       const Text& value) {
    // A missing list counts as done (true), so the looper search goes on.
    if (!controls) return true;
    static constexpr int kTypes[] = {kControlList, kControlComboBox, kControlCheckBox, kControlRadioGroup,
                                     kControlTable, kControlLooper};
    for (int type : kTypes) {
        for (ControlInterface* c : controls->OfType(type)) {
            if (c->id != id) continue;
            if (type == kControlTable || type == kControlLooper) {
                // A table or looper can only be selected by position. Any other mode returns
                // false, and that stops the search through the loopers above.
                if (mode != u'2') return false;
                int n = action.EvaluateInt(value);
                // A negative position changes nothing. Position 0 gives row -1, which clears the
                // selection.
                if (n < 0) return true;
                if (auto* table = dynamic_cast<CMyListCtrl*>(c)) {
                    // Before selecting, the table waits for the row to be filled. For position 0
                    // there is no row to wait for.
                    if (n > 0) table->WaitForRows(n - 1);
                    table->SelectRow(n - 1);
                } else if (auto* looper = dynamic_cast<CMyLooper*>(c)) {
                    // Through the looper's own selection, which runs its X6.
                    looper->WaitForItems(n - 1);
                    looper->SelectionChanged(n - 1);
                }
                return true;
            }
            if (mode == u'1') {
                Text text = action.EvaluateText(value);
                // By value: a non-empty text becomes the value. An empty one unchecks a check box
                // or selects item 0 of a list control.
                if (!text.IsEmpty()) c->SetValue(text);
                else if (auto* box = dynamic_cast<CMyCheckBox*>(c)) box->SetChecked(0);
                else if (auto* list = c->As<ItemSelectionControl>()) list->SelectItem(0);
            } else if (mode == u'2') {
                int n = action.EvaluateInt(value);
                if (n < 0) return true;
                // By position: a check box takes the number as its check state, and a list control
                // selects that item.
                if (auto* box = dynamic_cast<CMyCheckBox*>(c)) box->SetChecked(n);
                else if (auto* list = c->As<ItemSelectionControl>()) list->SelectItem(n);
            }
            // Any mode other than 1 or 2 finds the control but changes nothing.
            return true;
        }
    }
    // When the id is not in this list, each looper's current row is searched in turn.
    for (ControlInterface* looper : controls->OfType(kControlLooper)) {
        if (!SelectControlItem(action, CurrentRowControlsOf(*looper), id, mode, value)) return false;
    }
    return true;
}

int SelectItemAction(ActionCallReader& action) {
    CMyFormDlg* form = AsForm(action.Form());
    const Text& parameters = action.Parameters();
    // The parameters split at the first two U+0002 units. With fewer than two, the action does
    // nothing.
    int first = parameters.Find(u'\x02');
    int second = first < 0 ? -1 : parameters.Find(u'\x02', first + 1);
    if (!form || second < 0) return 0;
    int id = ControlIdOfReference(parameters.Left(first));
    // The mode is the first unit of the middle piece. An empty middle piece gives mode 0, which
    // selects nothing. For example, "CTRL(5)", U+0002, "2", U+0002, "3" selects position 3 of
    // control 5.
    char16_t mode = second > first + 1 ? parameters[first + 1] : u'\0';
    // The value is everything after the second separator, further separators included.
    SelectControlItem(action, form->Controls(), id, mode, parameters.Mid(second + 1));
    return 0;
}

int StopControlFillAction(ActionCallReader& action) {
    CMyFormDlg* form = AsForm(action.Form());
    if (!form || !form->Controls()) return 0;
    // Only the form-level list is searched, not looper rows. The first control with the id ends
    // the search, even if it has no background fill.
    int id = ControlIdOfReference(action.Piece(0));
    for (int type : {kControlTable, kControlLooper}) {
        for (ControlInterface* c : form->Controls()->OfType(type)) {
            if (c->id != id) continue;
            if (auto* fill = c->As<BackgroundFillControl>()) fill->RequestFillStop();
            return 0;
        }
    }
    return 0;
}

// Each entry pairs an action number with its routine and four texts: name, parameters, effect and
// errors. Actions 33, 46 and 371 share one routine.
constexpr ActionRoutineEntry kFormActions[] = {
    {5, ShowMessageBoxAction,
     {u"Show a message box",
      u"caption (text) · message (text) · icon (number: 1 none, 2 stop, 3 question, 4 warning, else "
      u"information) · buttons (number: 2 abort, retry, ignore; 3 OK, cancel; 4 retry, cancel; 5 yes, no; 6 "
      u"yes, no, cancel; else OK) · default button (number: the answer code of the button to preselect) · "
      u"reference for the answer",
      u"closes a popup message window first; the answer into the reference: 1 OK, 2 abort, 3 cancel, 4 "
      u"ignore, 5 no, 6 retry, 7 yes",
      u"none"}},
    {26, FirstPlaneAction,
     {u"Show the first plane",
      u"(none)",
      u"shows plane 0 (its plane-changed event S_(14) runs)",
      u"none"}},
    {27, LastPlaneAction,
     {u"Show the last plane",
      u"(none)",
      u"shows the page's last plane (its plane-changed event runs)",
      u"none"}},
    {28, NextPlaneAction,
     {u"Show the next plane",
      u"(none)",
      u"shows the next plane; nothing on the last one",
      u"none"}},
    {29, PreviousPlaneAction,
     {u"Show the previous plane",
      u"(none)",
      u"shows the previous plane; nothing on plane 0",
      u"none"}},
    {30, GoToPlaneAction,
     {u"Show a plane",
      u"plane: the whole parameter, PLANE(expression) or an expression (number)",
      u"shows that plane when it is not the current one (any number; only plane 0's controls show on a "
      u"plane without controls)",
      u"none"}},
    {33, AssignValueAction,
     {u"Assign a value",
      u"references (as written; several separated by U+0004; CURRENTCTRL is the control whose event runs) · "
      u"mode (as written: 1 a text, else a number) · value (text or number by the mode)",
      u"the value into each reference (a number has TRUE and FALSE words turned into 1 and 0)",
      u"none"}},
    {34, SetControlPropertyAction,
     {u"Set a property of controls or of the page",
      u"targets (as written; several separated by U+0004: CTRL(id), CURRENTCTRL, DYN_CTRL(name expression), "
      u"CTRL_TYP(type) for every control of a type, FORM for the page) · property code (as written; see "
      u"Control properties) · value (text, number or as written by the code) · plane for CTRL_TYP targets "
      u"(PLANE(expression) or an expression; number; negative every plane) · looper row (number: 0 the "
      u"current row, n row n, negative every row)",
      u"the property of each target; codes 1 and 6 to 10 of the page repaint it once the list ends",
      u"none"}},
    {36, SetFocusAction,
     {u"Move the input focus",
      u"1 (next), 2 (previous) or CTRL(id): the whole parameter, as written",
      u"the input focus to the next or previous control of the focus order, or to the control (looked for "
      u"in loopers' current rows too)",
      u"none"}},
    {42, ResetPlaneControlsAction,
     {u"Reset the controls of a plane",
      u"plane: the whole parameter, PLANE(expression) or an expression (number)",
      u"resets the inputs, combo boxes, lists, tables, loopers, check boxes and radio groups of that plane "
      u"and of plane 0; the first-focus control gets the focus",
      u"none"}},
    {45, SelectItemAction,
     {u"Select an item of a control",
      u"CTRL(id) (as written) · mode (as written: 1 by value, 2 by position from 1; only the first "
      u"character counts) · value or position (text)",
      u"selects the item of the list, combo box, check box, radio group, table or looper (in loopers' "
      u"current rows too); position 0 clears the selection",
      u"none"}},
    {46, AssignValueAction,
     {u"Assign a value",
      u"as 33",
      u"as 33",
      u"none"}},
    {254, ShowPopupMessageAction,
     {u"Show or update the popup message window",
      u"left · top · width · height (numbers, screen pixels; negative centres or fits the texts) · back "
      u"colour (text; empty none) · then for each of two texts: text · font · size (number) · style "
      u"(number) · alignment (number: 1 left, 2 centre, else right) · colour (text; empty white)",
      u"shows the popup message window, or updates the one showing; with both texts empty it closes it",
      u"none"}},
    {255, ClosePopupMessageAction,
     {u"Close the popup message window",
      u"(none)",
      u"closes the popup message window and brings the page to the front",
      u"none"}},
    {293, GetControlPropertyAction,
     {u"Read a property of a control or of the page",
      u"target (as written: CTRL(id), CURRENTCTRL, DYN_CTRL(name expression) or FORM) · property code (as "
      u"written; see Control properties) · reference · looper row (number: 0 or empty the current row)",
      u"the property's value into the reference (empty for a code the control does not have; nothing when "
      u"the control is not found)",
      u"none"}},
    {371, AssignValueAction,
     {u"Assign a value",
      u"as 33",
      u"as 33",
      u"none"}},
    {432, StopControlFillAction,
     {u"Stop a table or looper fill",
      u"CTRL(id) of a table or looper (as written)",
      u"asks the control's background fill to stop",
      u"none"}},
};

}  // namespace

// Hands the whole table to the action registry in one call.
void RegisterFormActions() { RegisterActionFamily(kFormActions); }

}  // namespace wc
