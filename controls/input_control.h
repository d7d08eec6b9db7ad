// The input field of a page (control type 2): an edit field that holds text,
// a number, a date, a time, a date-time, a generated code, the terminal
// identifier or a password. Dates and times are shown through a display mask
// and kept in a value format; the typed text is checked and corrected while it
// is typed and again when the field loses the focus, copied into the bound
// project and page variables, and the field runs its own key actions (MFACT
// rows whose event is a key code) before the form's key event.
#pragma once

#include <vector>

#include "controls/control_input.h"
#include "forms/control_families.h"
#include "foundation/action_records.h"
#include "platform/ui/widgets/edit.h"

namespace wc {

class CMyEdit : public WindowControlOf<ui::Edit>, public KeyActionControl, public DefaultValueControl {
public:
    // Value types (PGDIPT).
    static constexpr int kText = 1;
    static constexpr int kNumber = 2;
    static constexpr int kDate = 3;
    static constexpr int kTime = 4;
    static constexpr int kGeneratedCode = 5;
    static constexpr int kTerminalId = 6;
    static constexpr int kPassword = 7;
    static constexpr int kDateTime = 8;

    CMyEdit();

    static void BuildFromRow(ControlBuild& build);

    // --- The control interface
    void SetAlignment(int code) override;
    void SetBackColor(const Text& color) override;
    void SetBorder(int mode) override;
    void Relayout() override;
    void SetValue(const Text& newValue) override;
    Text GetValue() override;
    void ReadValue(Text& into) override;
    void SetText(const Text& newText) override;
    Text GetText() override;
    bool Create(ui::Window* parent, int windowId) override;
    void Destroy() override;
    void ApplyPageRow(const PageControlRow& row) override;
    void SetClassProperty(int code, const Text& newValue) override;
    // Its own key actions, then X15.
    bool KeyPressed(int key) override;
    bool RefreshDefaultValue() override;

    // --- Own operations
    // The default: the current moment for a date, time or date-time that
    // takes it, a new generated code, the terminal identifier.
    void ApplyDefaultValue();
    void SetReadOnly(bool on);
    void SetExtraText(const Text& newText) { extraText = newText; }
    const Text& GetExtraText() const { return extraText; }
    // Selects [start, end); scrolls the caret into view unless keepScroll.
    void SelectRange(int start, int end, bool keepScroll);
    // Reads the field's key actions from MFACT; on failure tells the user and
    // leaves them unloaded, so that the next key tries again.
    void LoadKeyActions();
    // Takes the window text as the stored value (read through the mask and
    // written by the value format) and copies it into the bound variables.
    void SyncValueFromText();

    int KeyActionCount() const { return keyActionCount_; }
    const Text& StoredValue() const { return storedValue_; }

    // Set while the input value action edits this field in its dialog:
    // clicks and focus changes fire nothing and store nothing meanwhile.
    bool dialogOpen = false;
    bool allowNegative = true;
    Text displayMask;
    Text valueFormat;
    Text codePrefix;
    bool autoFill = false;
    Text defaultValue;
    bool multiLine = false;
    bool decimalsOn = false;
    int decimals = 0;
    bool maxLengthOn = false;
    int maxLength = 0;
    bool minimumOn = false;
    double minimum = 0.0;
    bool maximumOn = false;
    double maximum = 0.0;
    Text extraText;
    bool readOnly = false;

protected:
    ui::LResult WindowProc(ui::MessageId message, ui::WParam wParam, ui::LParam lParam) override;
    bool OnChildNotify(ui::MessageId message, ui::WParam wParam, ui::LParam lParam, ui::LResult* result) override;
    void OnChar(char16_t unit, ui::LParam flags) override;
    void OnKeyDown(int key, ui::LParam flags) override;
    void OnKeyUp(int key, ui::LParam flags) override;
    void OnLButtonDown(ui::WParam keys, ui::Point p) override;
    void OnLButtonUp(ui::WParam keys, ui::Point p) override;
    void OnLButtonDblClk(ui::WParam keys, ui::Point p) override;
    void OnSetFocus(ui::WindowHandle previous) override;
    void OnKillFocus(ui::WindowHandle next) override;

private:
    bool IsDateKind() const { return valueType == kDate || valueType == kTime || valueType == kDateTime; }
    std::uint8_t VariableTypeFlag() const { return valueType == kNumber ? 0 : 1; }
    // The window rectangle inside a shape frame.
    ui::Rect EditRect();
    void StoreIntoVariables(const Text& newValue);
    // Now as "YYYYMMDD" + "HHMMSS" after the prefix.
    Text GeneratedCode() const;
    // Sets a corrected text and puts the selection back where it was.
    void SetTextKeepingSelection(const Text& corrected);
    // The digits and mask characters of the text, cut to the mask's length.
    Text DateCharacters(const Text& current) const;
    Text NumberCut(const Text& current) const;
    void OnTextChanged();
    // The checks of a field being left; the text may be corrected or emptied.
    void CheckLeftText();
    void CheckLeftNumber();
    void KeyFromKeyboard(int key, bool keyUp);
    // With a transparent back colour, the part of the form under the field.
    void InvalidateFormUnder(bool erase, bool now);

    // The key actions and their key codes; the count is -1 until loaded.
    int keyActionCount_ = -1;
    std::vector<int> keyCodes_;
    std::vector<int> actionNumbers_;
    std::vector<ActionCall> keyActions_;
    int windowId_ = 0;
    Text storedValue_;
    bool swallowClick_ = false;
};

}  // namespace wc
