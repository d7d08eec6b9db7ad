// The voice signal dialog: its controls, the level timer, the value edits
// with their clamps and steps, and the results shown while it is open.
#include "speech/voice_signal_dialog.h"

#include <algorithm>

#include "controls/numeric_keypad.h"
#include "foundation/code_pages.h"
#include "foundation/numbers.h"
#include "platform/message_box.h"
#include "platform/sound.h"
#include "platform/ui/desktop.h"
#include "platform/ui/messages.h"
#include "platform/ui/widgets/control_support.h"
#include "shell/application_state.h"
#include "speech/speech_client.h"

namespace wc {

namespace {

// Period of the level timer in milliseconds. OnLevelTimer kills and re-arms the timer on every
// tick, so the bars refresh about four times a second.
constexpr std::uint32_t kTickMs = 250;
// The message id that WindowProc takes as a recognition result. The library posts it to the window
// handed to SetResultWindow in OnInitDialog.
constexpr ui::MessageId kRecognitionResult = 0x404;
// Both levels are reset to this value before each query. It equals kThresholdSetting.minimum, so a
// level that GetSignalInfo leaves unwritten shows at the very bottom of the level bar.
constexpr int kLevelFloor = -7200;

// Tahoma at 10 points. Units and the constructor map dialog units through this font, so the whole
// layout scales with it.
ui::FontRef DialogFont() {
    ui::LogFont lf;
    lf.faceName = u"Tahoma";
    lf.height = ui::PixelHeightFromPoints(10);
    return ui::Font::Create(lf);
}

}  // namespace

// The clamp and step helpers below read a value only through this function. A text with no leading
// integer therefore counts as 0.
int SignalValue(const Text& text) { return TextToInt(text); }

// A new decimal text is made only when the value is out of range. For the threshold, "2000"
// becomes "1800", "-9000" becomes "-7200", and "300" comes back unchanged. A partly typed "-"
// counts as 0, which lies inside both ranges, so it stays as typed.
Text ClampSignalText(const Text& text, const SignalSetting& setting) {
    int value = SignalValue(text);
    if (value < setting.minimum) return IntToText(setting.minimum);
    if (value > setting.maximum) return IntToText(setting.maximum);
    return text;
}

// The step is applied before clamping, so the value stops at the bound. Sensitivity "95" stepped
// up gives 105, returned as "100". Threshold "-7000" stepped down gives -7500, returned as
// "-7200".
Text StepSignalText(const Text& text, const SignalSetting& setting, bool up) {
    int value = SignalValue(text) + (up ? setting.step : -setting.step);
    return IntToText(std::clamp(value, setting.minimum, setting.maximum));
}

// Blue below the threshold, green from the threshold up to 1000 inclusive, and yellow above 1000.
// With threshold -3000: level -4000 is blue, 500 is green and 1200 is yellow. With a threshold
// above 1000, green is never reached.
ui::ColorRef SignalLevelColor(int level, int threshold) {
    if (level < threshold) return ui::Rgb(50, 150, 255);
    if (level <= 1000) return ui::Rgb(0, 255, 0);
    return ui::Rgb(255, 255, 0);
}

// All spaces are removed from the result before it is joined. Label "Result", text "turn left", an
// extra event and confidence 87 give "Result: turnleft (EXTRA EVENT 87)".
Text RecognitionResultLabel(const Text& label, Text text, bool extraEvent, int confidence) {
    text.Remove(u' ');
    return label + u": " + text + u" (" + (extraEvent ? Text(u"EXTRA EVENT ") : Text()) + IntToText(confidence) +
           u")";
}

VoiceSignalDlg::VoiceSignalDlg(ApplicationState& app, std::vector<Text> texts, Text threshold, Text sensitivity)
    : app_(app), texts_(std::move(texts)), threshold_(std::move(threshold)), sensitivity_(std::move(sensitivity)),
      font_(DialogFont()) {
    // Indices 0 to 5 are read from here on. Missing texts become empty and any extra ones are
    // dropped.
    texts_.resize(6);
    SetFont(font_, false);
    ui::Size screen = ui::ScreenSize();
    ui::Rect client = ui::MapDialogRect(ui::Rect{0, 0, 123, 99}, font_);
    // The width is at least 215 pixels but never wider than the screen. The height adds 30 pixels
    // to the mapped client area, and the window is centred on the screen.
    int width = std::min(std::max(client.Width(), 215), screen.cx);
    int height = std::min(client.Height() + 30, screen.cy);
    SetDialogRect(ui::Rect::FromSize((screen.cx - width) / 2, (screen.cy - height) / 2, width, height));
    SetDialogStyle(ui::WS_POPUP | ui::WS_CAPTION);
    SetDialogTitle(texts_[0]);
}

// Takes left, top, width and height in dialog units and returns a pixel rectangle with right and
// bottom computed, scaled by the dialog font.
ui::Rect VoiceSignalDlg::Units(int left, int top, int width, int height) const {
    return ui::MapDialogRect(ui::Rect{left, top, left + width, top + height}, font_);
}

bool VoiceSignalDlg::OnInitDialog() {
    constexpr std::uint32_t kChild = ui::WS_CHILD | ui::WS_VISIBLE;
    // The edits start with the opener's threshold and sensitivity texts. They are created before
    // anything else, so ReadEdits sees them from the first handler on.
    thresholdEdit_.CreateControl(this, Units(4, 48, 40, 12), kChild | ui::WS_BORDER | ui::WS_TABSTOP, kThresholdEdit,
                                 threshold_);
    sensitivityEdit_.CreateControl(this, Units(66, 48, 30, 12), kChild | ui::WS_BORDER | ui::WS_TABSTOP,
                                   kSensitivityEdit, sensitivity_);
    // The library posts its results here from now on.
    SpeechClientOf(app_).SetResultWindow(Handle());
    SetWindowText(texts_[0]);
    recognition_.CreateControl(this, Units(4, 28, 115, 10), kChild, kRecognitionLabel, texts_[1] + u":");
    // SS_NOTIFY makes the labels report taps. OnCommand routes those taps to OnKeypad.
    thresholdLabel_.CreateControl(this, Units(4, 38, 60, 10), kChild | ui::SS_NOTIFY, kThresholdLabel, texts_[2]);
    sensitivityLabel_.CreateControl(this, Units(66, 38, 55, 10), kChild | ui::SS_NOTIFY, kSensitivityLabel,
                                    texts_[3]);
    thresholdUp_.CreateControl(this, Units(45, 48, 9, 12), kChild, kThresholdUp, u"+");
    thresholdDown_.CreateControl(this, Units(55, 48, 9, 12), kChild, kThresholdDown, u"-");
    sensitivityUp_.CreateControl(this, Units(97, 48, 9, 12), kChild, kSensitivityUp, u"+");
    sensitivityDown_.CreateControl(this, Units(107, 48, 9, 12), kChild, kSensitivityDown, u"-");
    // These range captions are fixed text matching kThresholdSetting and kSensitivitySetting, and
    // do not follow those constants.
    thresholdRange_.CreateControl(this, Units(4, 62, 60, 9), kChild, -1, u"-7200 ...... 1800");
    sensitivityRange_.CreateControl(this, Units(66, 62, 55, 9), kChild, -1, u"0 ............ 100");
    // Set Signal starts disabled. WriteEdits enables it after any change to a value, and a
    // successful OnSetSignal disables it again.
    setSignal_.CreateControl(this, Units(4, 78, 55, 14), kChild | ui::WS_DISABLED | ui::WS_TABSTOP, kSetSignal,
                             texts_[4]);
    exit_.CreateControl(this, Units(64, 78, 55, 14), kChild | ui::WS_TABSTOP, kExit, texts_[5]);
    // The font is applied only to the controls created so far. The two bars below are created
    // afterwards with pixel rectangles, so they neither use the font nor scale with it.
    for (ui::Window* child : ChildrenInCreationOrder()) child->SetFont(font_, false);

    levelBar_.CreateControl(this, ui::Rect{5, 5, 207, 28}, kChild | ui::WS_BORDER, kLevelBar);
    secondBar_.CreateControl(this, ui::Rect{5, 30, 207, 53}, kChild | ui::WS_BORDER, kSecondBar);
    // The level bar shares the threshold's range, so levels and the red threshold marker are drawn
    // on one scale. The marker starts at the opener's threshold.
    levelBar_.SetRange(kThresholdSetting.minimum, kThresholdSetting.maximum);
    levelBar_.SetMarker(true, SignalValue(threshold_), ui::Rgb(255, 0, 0), false);
    secondBar_.SetRange(-1800, 9000);
    // The returned id is kept in timer_; OnTimer compares against it and OnLevelTimer replaces it
    // on each tick.
    timer_ = SetTimer(kLevelTimer, kTickMs);
    return true;
}

bool VoiceSignalDlg::OnCommand(ui::WParam wParam, ui::LParam lParam) {
    int id = ui::LowWord(wParam);
    int code = ui::HighWord(wParam);
    // While WriteEdits is setting the edits' text, writing_ is true. Those self-caused changes are
    // swallowed here, so they do not re-enter OnValueEdited and clamp again.
    if (code == ui::EN_CHANGE && (id == kThresholdEdit || id == kSensitivityEdit)) {
        if (!writing_) OnValueEdited(id);
        return true;
    }
    // Anything that is not a click, such as focus notifications from the edits, goes to the base
    // dialog unchanged.
    if (code != ui::BN_CLICKED) return Dialog::OnCommand(wParam, lParam);
    switch (id) {
        case kSetSignal: OnSetSignal(); return true;
        case kExit: EndDialog(0); return true;
        case kThresholdLabel:
        case kSensitivityLabel: OnKeypad(id); return true;
        case kThresholdUp:
        case kThresholdDown:
        case kSensitivityUp:
        case kSensitivityDown: OnStep(id); return true;
        default: return Dialog::OnCommand(wParam, lParam);
    }
}

void VoiceSignalDlg::OnTimer(std::uintptr_t id) {
    // Every timer message still reaches the base dialog; only the level timer's own id drives the
    // bars.
    if (id == timer_) OnLevelTimer();
    Dialog::OnTimer(id);
}

ui::LResult VoiceSignalDlg::WindowProc(ui::MessageId message, ui::WParam wParam, ui::LParam lParam) {
    // The result message is answered with 1 and is not passed on to the base window procedure.
    if (message == kRecognitionResult) {
        OnRecognitionResult();
        return 1;
    }
    return Dialog::WindowProc(message, wParam, lParam);
}

// Killing the timer first and setting it again at the end keeps ticks from stacking while the
// client is queried.
void VoiceSignalDlg::OnLevelTimer() {
    KillTimer(timer_);
    firstLevel_ = kLevelFloor;
    secondLevel_ = kLevelFloor;
    SpeechClient& client = SpeechClientOf(app_);
    client.GetSignalInfo(firstLevel_, secondLevel_);
    // The colour is judged against the threshold the client currently applies, not the text in the
    // edit. An edited but unapplied threshold therefore does not change the colour.
    levelBar_.SetBarColor(SignalLevelColor(firstLevel_, client.SignalThreshold()), false);
    levelBar_.SetPos(firstLevel_);
    secondBar_.SetPos(secondLevel_);
    timer_ = SetTimer(kLevelTimer, kTickMs);
}

void VoiceSignalDlg::OnRecognitionResult() {
    // The library's buffer is read as UTF-8. The confidence and the extra-event flag come from the
    // application state, not from the message.
    std::string buffer = SpeechClientOf(app_).ResultBuffer();
    Text text = FromUtf8(buffer.data(), static_cast<int>(buffer.size()));
    // An empty result changes nothing and makes no beep.
    if (text.IsEmpty()) return;
    recognition_.SetWindowText(
        RecognitionResultLabel(texts_[1], text, app_.RecognitionExtraEvent, app_.RecognitionConfidence));
    MessageBeep();
}

void VoiceSignalDlg::ReadEdits() {
    // The IsCreated guards let the handlers run before OnInitDialog has made the edits, in which
    // case the stored texts are kept.
    if (thresholdEdit_.IsCreated()) threshold_ = thresholdEdit_.GetWindowText();
    if (sensitivityEdit_.IsCreated()) sensitivity_ = sensitivityEdit_.GetWindowText();
}

void VoiceSignalDlg::WriteEdits() {
    writing_ = true;
    // Text is written only when it differs, so an unchanged value raises no further EN_CHANGE.
    if (thresholdEdit_.IsCreated() && thresholdEdit_.GetWindowText() != threshold_)
        thresholdEdit_.SetWindowText(threshold_);
    if (sensitivityEdit_.IsCreated() && sensitivityEdit_.GetWindowText() != sensitivity_)
        sensitivityEdit_.SetWindowText(sensitivity_);
    writing_ = false;
    setSignal_.EnableWindow(true);
}

bool VoiceSignalDlg::SetSignalEnabled() { return setSignal_.IsWindowEnabled(); }

// Both edits are read, but only the one that changed is clamped. Typing "2500" into the threshold
// edit turns it into "1800".
void VoiceSignalDlg::OnValueEdited(int editId) {
    ReadEdits();
    if (editId == kThresholdEdit) threshold_ = ClampSignalText(threshold_, kThresholdSetting);
    if (editId == kSensitivityEdit) sensitivity_ = ClampSignalText(sensitivity_, kSensitivitySetting);
    WriteEdits();
}

void VoiceSignalDlg::OnStep(int buttonId) {
    ReadEdits();
    // The Up buttons step upward. The threshold buttons step the threshold by 500 and the other
    // two step the sensitivity by 10.
    bool up = buttonId == kThresholdUp || buttonId == kSensitivityUp;
    if (buttonId == kThresholdUp || buttonId == kThresholdDown) {
        threshold_ = StepSignalText(threshold_, kThresholdSetting, up);
    } else {
        sensitivity_ = StepSignalText(sensitivity_, kSensitivitySetting, up);
    }
    WriteEdits();
}

void VoiceSignalDlg::OnKeypad(int labelId) {
    ReadEdits();
    bool threshold = labelId == kThresholdLabel;
    NumericKeypadDlg keypad;
    keypad.caption = threshold ? texts_[2] : texts_[3];
    keypad.appState = &app_;
    keypad.value = threshold ? threshold_ : sensitivity_;
    // Negative input is offered only for the threshold, since the sensitivity range starts at 0.
    keypad.negativeNumbers = threshold;
    keypad.integerOnly = true;
    const SignalSetting& setting = threshold ? kThresholdSetting : kSensitivitySetting;
    keypad.minimumText = IntToText(setting.minimum);
    keypad.maximumText = IntToText(setting.maximum);
    // Any keypad result other than 5 leaves both values as they were.
    if (keypad.Run(this) != 5) return;
    (threshold ? threshold_ : sensitivity_) = ClampSignalText(keypad.value, setting);
    WriteEdits();
    // The edited value was just written and clamped. This call reads it back and clamps it again,
    // which yields the same text.
    OnValueEdited(threshold ? kThresholdEdit : kSensitivityEdit);
}

void VoiceSignalDlg::OnSetSignal() {
    ReadEdits();
    SpeechClient& client = SpeechClientOf(app_);
    int threshold = SignalValue(threshold_);
    // A non-empty result is the client's failure text. In that case the marker does not move and
    // Set Signal stays enabled.
    Text result = client.SetSignalStrength(threshold, SignalValue(sensitivity_));
    if (!result.IsEmpty()) {
        ShowMessageBox(result, Text(), kMbOk);
        return;
    }
    // On success the red marker moves to the applied threshold.
    levelBar_.SetMarker(true, threshold, ui::Rgb(255, 0, 0), false);
    setSignal_.EnableWindow(false);
}

}  // namespace wc
