// Control references of the form and control actions, and the reset of the
// data controls of a form.
#include "actions/control_targets.h"

#include "controls/check_box_control.h"
#include "controls/input_control.h"
#include "forms/control_families.h"
#include "forms/form_dialog.h"
#include "foundation/numbers.h"
#include "foundation/text_fields.h"
#include "interpreter/action_call_reader.h"
#include "shell/application_of.h"

namespace wc {

// The number between CTRL( and the closing parenthesis: CTRL(12) gives 12.
int ControlIdOfReference(const Text& reference) {
    return TextToInt(ExtractBetween(u"CTRL(", reference, u")", true));
}

std::optional<Text> ResolveControlReference(ActionCallReader& action, const Text& reference, Text& name) {
    // CURRENTCTRL, in any case, becomes the reference of the control whose id the action's
    // arguments carry.
    if (reference.EqualsNoCase(u"CURRENTCTRL")) return u"CTRL(" + IntToText(action.Args().controlId) + u")";
    // Plain CTRL(id) references and any other text pass through, and name is left untouched.
    if (!reference.Left(8).EqualsNoCase(u"DYN_CTRL")) return reference;
    // The expression stands between "DYN_CTRL(" and the last character.
    name = action.EvaluateText(reference.Mid(9, reference.GetLength() - 10));
    // An id of -1 means no control has the name. The caller then reports the name already stored.
    int id = action.Form().FindControlIdByName(name);
    if (id == -1) return std::nullopt;
    return u"CTRL(" + IntToText(id) + u")";
}

namespace {

bool IsDateKind(int valueType) {
    return valueType == CMyEdit::kDate || valueType == CMyEdit::kTime || valueType == CMyEdit::kDateTime;
}

// Auto-filled date, time and date-time inputs get their default applied again. Generated-code
// inputs keep their value. Terminal-id inputs take the terminal number, or empty text when the
// input has no application state. All other inputs get their default value.
void ResetInput(CMyEdit& input) {
    if (input.autoFill && IsDateKind(input.valueType)) {
        input.ApplyDefaultValue();
    } else if (input.valueType == CMyEdit::kGeneratedCode) {
        return;
    } else if (input.valueType == CMyEdit::kTerminalId) {
        input.SetValue(input.appState ? input.appState->TerminalNumber : Text());
    } else {
        input.SetValue(input.defaultValue);
    }
}

}  // namespace

// An empty plane resets every control. Otherwise controls on plane 0 and those whose plane matches
// in its low 16 bits are reset, so plane 65537 matches 1.
void ResetControlValues(CMyFormDlg& form, std::optional<int> plane) {
    ControlCollection* controls = form.Controls();
    if (!controls) return;
    auto onPlane = [&](const ControlInterface* c) {
        return !plane || c->plane == 0 || static_cast<std::int16_t>(c->plane) == static_cast<std::int16_t>(*plane);
    };
    auto each = [&](int type, auto reset) {
        for (ControlInterface* c : controls->OfType(type)) {
            if (onPlane(c)) reset(*c);
        }
    };
    // Types go in a fixed order: inputs, combo boxes, lists, tables, loopers, check boxes, radio
    // groups. Controls of a type that fail the cast are skipped.
    each(kControlInput, [](ControlInterface& c) {
        if (auto* input = dynamic_cast<CMyEdit*>(&c)) ResetInput(*input);
    });
    auto clearSelection = [](ControlInterface& c) {
        if (auto* list = c.As<ItemSelectionControl>()) list->SelectItem(0);
    };
    each(kControlComboBox, clearSelection);
    each(kControlList, clearSelection);
    // Tables and loopers lose all their rows.
    auto removeRows = [](ControlInterface& c) {
        if (auto* rows = c.As<RowStoreControl>()) rows->RemoveAllRows();
    };
    each(kControlTable, removeRows);
    each(kControlLooper, removeRows);
    each(kControlCheckBox, [](ControlInterface& c) {
        if (auto* box = dynamic_cast<CMyCheckBox*>(&c)) box->SetChecked(0);
    });
    each(kControlRadioGroup, clearSelection);
    // The focus moves last, to the form's first focus window, when it has one.
    if (ui::Window* first = form.FirstFocus()) first->SetFocus();
}

}  // namespace wc
