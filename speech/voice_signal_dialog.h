// The voice signal dialog (action 316): the live input levels of the
// recogniser as two bars, the threshold and the sensitivity the user edits
// (typed, stepped with + and -, or through the numeric keypad on a tap of
// their labels) and applies with Set Signal, and every recognition result
// that arrives while it is open. While open it is the window the
// recognition library posts its results to; its opener gives that back to
// the page.
#pragma once

#include <vector>

#include "platform/ui/dialog.h"
#include "platform/ui/widgets/button.h"
#include "platform/ui/widgets/edit.h"
#include "platform/ui/widgets/static_control.h"
#include "shell/progress_bar.h"

namespace wc {

class ApplicationState;

// Ranges of the two settings and the steps of their + and - buttons.
struct SignalSetting {
    int minimum;
    int maximum;
    int step;
};
inline constexpr SignalSetting kThresholdSetting{-7200, 1800, 500};
inline constexpr SignalSetting kSensitivitySetting{0, 100, 10};

// The integer a value text starts with (0 without one).
int SignalValue(const Text& text);
// The text clamped into the setting's range; a text inside it stays as typed.
Text ClampSignalText(const Text& text, const SignalSetting& setting);
// The value stepped by +step or -step and clamped, as a decimal text.
Text StepSignalText(const Text& text, const SignalSetting& setting, bool up);
// The level bar's colour for a level and the applied threshold.
ui::ColorRef SignalLevelColor(int level, int threshold);
// What the recognition label shows for a result (blanks removed).
Text RecognitionResultLabel(const Text& label, Text text, bool extraEvent, int confidence);

class VoiceSignalDlg final : public ui::Dialog {
public:
    static constexpr int kSetSignal = 1052;
    static constexpr int kExit = 1053;
    static constexpr int kThresholdEdit = 1051;
    static constexpr int kSensitivityEdit = 1054;
    static constexpr int kRecognitionLabel = 1055;
    static constexpr int kThresholdLabel = 1056;
    static constexpr int kSensitivityLabel = 1057;
    static constexpr int kThresholdUp = 1010;
    static constexpr int kThresholdDown = 1011;
    static constexpr int kSensitivityUp = 1012;
    static constexpr int kSensitivityDown = 1013;
    static constexpr int kLevelBar = 1001;
    static constexpr int kSecondBar = 1002;
    static constexpr std::uintptr_t kLevelTimer = 1;

    // texts: caption, recognition label, threshold label, sensitivity label,
    // Set Signal text, Exit text.
    VoiceSignalDlg(ApplicationState& app, std::vector<Text> texts, Text threshold, Text sensitivity);

    Text ThresholdText() const { return threshold_; }
    Text SensitivityText() const { return sensitivity_; }
    bool SetSignalEnabled();
    ProgressBar& LevelBar() { return levelBar_; }
    // The level read at the last tick and shown.
    int FirstLevel() const { return firstLevel_; }
    int SecondLevel() const { return secondLevel_; }

    // The handlers, for the dialog's messages and for tests.
    void OnLevelTimer();
    void OnRecognitionResult();
    void OnValueEdited(int editId);
    void OnStep(int buttonId);
    void OnKeypad(int labelId);
    void OnSetSignal();

protected:
    bool OnInitDialog() override;
    bool OnCommand(ui::WParam wParam, ui::LParam lParam) override;
    void OnTimer(std::uintptr_t id) override;
    ui::LResult WindowProc(ui::MessageId message, ui::WParam wParam, ui::LParam lParam) override;
    void OnOK() override { EndDialog(0); }
    void OnCancel() override { EndDialog(0); }

private:
    void ReadEdits();
    void WriteEdits();
    ui::Rect Units(int left, int top, int width, int height) const;

    ApplicationState& app_;
    std::vector<Text> texts_;
    Text threshold_;
    Text sensitivity_;
    ui::FontRef font_;
    ui::Button setSignal_, exit_, thresholdUp_, thresholdDown_, sensitivityUp_, sensitivityDown_;
    ui::Edit thresholdEdit_, sensitivityEdit_;
    ui::StaticControl recognition_, thresholdLabel_, sensitivityLabel_, thresholdRange_, sensitivityRange_;
    ProgressBar levelBar_;
    ProgressBar secondBar_;
    int firstLevel_ = -7200;
    int secondLevel_ = -7200;
    std::uintptr_t timer_ = 0;
    bool writing_ = false;
};

}  // namespace wc
