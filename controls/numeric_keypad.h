// The numeric keypad: a modal dialog for entering a number on a touch
// screen. Digit keys, a decimal point, a sign key, Backspace, Clear, OK and a
// cancel key edit a right-aligned field; the number of decimal places is
// limited while typing and the minimum and maximum are checked on OK, where
// the dialog stays open with a message until the value fits. The caller
// fills the public members, runs it modally and reads `value` after a run
// that returned kDialogAccepted.
#pragma once

#include <memory>
#include <vector>

#include "controls/input_dialog_look.h"
#include "platform/text.h"
#include "platform/ui/dialog.h"

namespace wc {

class ApplicationState;

namespace ui {
class Button;
class Edit;
}  // namespace ui

// The keypad's field: its text and selection, and the edits the keys make.
struct KeypadField {
    Text text;
    int selectionStart = 0;
    int selectionEnd = 0;

    // A digit or the point at the selection; refused (only the caret moves to
    // the selection start) when the decimal places are full, wherever the
    // caret is. A negative maximum sets no limit.
    void InsertText(const Text& key, int maximumDecimals);
    // The point key: nothing when the text has a point or only integers are allowed.
    void InsertPoint(int maximumDecimals, bool integerOnly);
    void Backspace();
    void ToggleSign();
    void Clear();
};

// The accepted value's text: leading zeros dropped ("007" is "7", "00.5" is
// "0.5"). The message that refuses it (empty when it fits the limits).
Text KeypadValue(const Text& fieldText);
Text KeypadRangeMessage(const Text& value, const Text& minimumText, const Text& maximumText);

class NumericKeypadDlg : public ui::Dialog {
public:
    // Control ids of the keypad.
    static constexpr int kField = 1266;
    static constexpr int kPointKey = 1182;
    static constexpr int kBackspaceKey = 1184;
    static constexpr int kSignKey = 1185;
    static constexpr int kClearKey = 1326;
    static constexpr int kOkKey = 1320;
    static constexpr int kCancelKey = 1321;
    // The digit keys 1 to 9 and 0.
    static int DigitKey(int digit);

    NumericKeypadDlg();
    ~NumericKeypadDlg() override;

    Text caption;
    bool negativeNumbers = false;
    bool password = false;
    Text minimumText;
    Text maximumText;
    double scaleX = 1.0;
    double scaleY = 1.0;
    ApplicationState* appState = nullptr;
    int maximumDecimals = -1;
    bool integerOnly = false;
    Text value;
    Text okCaption;
    Text cancelCaption;

    // Runs the keypad modally, centred on the screen at its scaled size.
    int Run(ui::Window* owner = nullptr);

    const KeypadField& Field() const { return field_; }
    const InputDialogLook& Look() const { return look_; }
    // The keypad that runs now (the innermost), null when none: scripts and
    // tests find its keys through it.
    static NumericKeypadDlg* Running();

protected:
    bool OnInitDialog() override;
    bool OnCommand(ui::WParam wParam, ui::LParam lParam) override;
    bool PreTranslateMessage(ui::Message& message) override;
    void OnPaint(ui::Canvas& canvas) override;
    void OnOK() override {}
    void OnCancel() override { EndDialog(0); }

private:
    void MakeControls();
    void ShowField();
    void Accept();
    void HardwareCharacter(char16_t c, int repeat);

    KeypadField field_;
    std::unique_ptr<ui::Edit> edit_;
    std::vector<std::unique_ptr<ui::Button>> keys_;
    InputDialogLook look_;
};

}  // namespace wc
