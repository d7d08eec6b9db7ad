// Date, time and typed prompts of a print through the input dialogs.
#include "printing/engine/template_prompt_dialogs.h"

#include "controls/date_time_dialog.h"
#include "controls/input_dialog_look.h"
#include "controls/soft_keyboard.h"

namespace wc {

// Keyboard prompts use the soft keyboard, limited to maxLength characters. Date and time prompts
// share one DateTimeDlg that shows only the matching part. Any result other than kDialogAccepted
// counts as a cancel and gives nullopt.
std::optional<Text> DialogTemplatePrompts::Ask(Kind kind, int maxLength) {
    if (kind == Kind::Keyboard) {
        SoftKeyboardDlg keyboard;
        keyboard.appState = state_;
        keyboard.maximumLength = maxLength;
        if (keyboard.Run(owner_) != kDialogAccepted) return std::nullopt;
        return keyboard.text;
    }
    DateTimeDlg dialog;
    dialog.appState = state_;
    dialog.showDate = kind == Kind::Date;
    dialog.showTime = kind == Kind::Time;
    if (dialog.Run(owner_) != kDialogAccepted) return std::nullopt;
    return kind == Kind::Date ? dialog.dateText : dialog.timeText;
}

}  // namespace wc
