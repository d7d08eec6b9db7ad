// The soft keyboard: a modal dialog for typing a text on a touch screen
// without a hardware keyboard. A text field sits above 54 character keys in
// four layers (lower case, upper case, accented lower and upper case), the
// latches Caps Lock, Shift and accents, Space, Enter, Clear, Backspace, OK
// and Cancel. Shift acts on one key; Caps Lock and the accents stay until
// pressed again. The caller fills the public members, runs it modally and
// reads `text` after a run that returned kDialogAccepted.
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

enum class SoftKeyLayer { Lower, Upper, AccentLower, AccentUpper };

// The character a key types in a layer, 0 for an id that is no character key.
char16_t SoftKeyCharacter(int keyId, SoftKeyLayer layer);
// The ids of the 54 character keys, in the order of the key table.
const std::vector<int>& SoftCharacterKeys();

// The keyboard's text with its selection and latches, and the edits the
// keys make on them.
struct SoftKeyboardField {
    Text text;
    int selectionStart = 0;
    int selectionEnd = 0;
    bool capsLock = false;
    bool shift = false;
    bool accents = false;
    int maximumLength = 0;  // 0: no limit

    // Upper case when exactly one of Caps Lock and Shift is on.
    SoftKeyLayer Layer() const;
    // One key's text at the selection, which it replaces. A text that would
    // grow past the maximum length is refused (the selection is still
    // removed). Every attempt turns Shift off; true when it was on, so the
    // captions change.
    bool InsertText(const Text& key);
    // The line break: a carriage return, then a line feed, each within the limit.
    bool Enter();
    void Backspace();
    void Clear();
};

class SoftKeyboardDlg : public ui::Dialog {
public:
    static constexpr int kField = 1281;
    static constexpr int kCapsLockKey = 1740;
    static constexpr int kShiftKey = 1741;
    static constexpr int kAccentKey = 1742;
    static constexpr int kSpaceKey = 1280;
    static constexpr int kEnterKey = 1292;
    static constexpr int kClearKey = 1265;
    static constexpr int kBackspaceKey = 1273;
    static constexpr int kOkKey = 1324;
    static constexpr int kCancelKey = 1323;

    SoftKeyboardDlg();
    ~SoftKeyboardDlg() override;

    Text caption;
    bool taskBar = false;     // the calling form's screen flags
    bool inputPanel = false;
    double scaleX = 1.0;
    double scaleY = 1.0;
    ApplicationState* appState = nullptr;
    int maximumLength = 0;    // 0: no limit
    bool password = false;
    bool multiLine = false;
    Text text;                // in: the starting text; out: the accepted one
    bool capsLock = false;
    bool shift = false;
    // Captions of OK, Cancel, Space, Caps Lock, Shift, Clear and Enter; an
    // empty one keeps the keyboard's own.
    Text captions[7];

    // Runs the keyboard modally.
    int Run(ui::Window* owner = nullptr);
    // The keyboard that runs now (the innermost), null when none: scripts
    // and tests find its keys through it.
    static SoftKeyboardDlg* Running();

    const SoftKeyboardField& Field() const { return field_; }
    const InputDialogLook& Look() const { return look_; }

protected:
    bool OnInitDialog() override;
    bool OnCommand(ui::WParam wParam, ui::LParam lParam) override;
    bool PreTranslateMessage(ui::Message& message) override;
    void OnPaint(ui::Canvas& canvas) override;
    // Neither the dialog manager's OK nor a close from the title bar accepts.
    void OnOK() override {}
    void OnCancel() override { EndDialog(0); }

private:
    void MakeControls();
    void RefreshKeyCaptions();
    void ShowField();
    void ReadLatches();
    void Accept();
    void HardwareCharacter(char16_t c, int repeat);

    SoftKeyboardField field_;
    std::unique_ptr<ui::Edit> edit_;
    std::vector<std::unique_ptr<ui::Button>> keys_;
    InputDialogLook look_;
};

}  // namespace wc
