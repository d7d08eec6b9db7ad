// The voice training dialog: the user trains the recogniser word by word,
// either adapting its acoustic model to the speaker (profiles kept in
// temporary files while the dialog is open, made the user's profile by
// Save) or recording user words into a user dictionary (written by Save;
// trained words can be removed again with a double tap). Its outcome is the
// opener's error record: cleared after a successful Save, a failure's code,
// message and id (2.1 to 2.43) otherwise. It always ends with 0, and from
// the moment training mode started it leaves no temporary file behind.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "foundation/action_records.h"
#include "platform/ui/dialog.h"
#include "platform/ui/widgets/button.h"
#include "platform/ui/widgets/list_box.h"
#include "platform/ui/widgets/static_control.h"
#include "shell/progress_bar.h"
#include "speech/speech_contract.h"

namespace wc {

class ApplicationState;

class VoiceTrainingDlg final : public ui::Dialog {
public:
    static constexpr int kSave = 1010;
    static constexpr int kCancel = 1011;
    static constexpr int kTrain = 1012;
    static constexpr int kCancelTraining = 1013;
    static constexpr int kAccept = 1014;
    static constexpr int kReject = 1015;
    static constexpr int kWordList = 1046;
    static constexpr int kStatus = 1047;
    static constexpr int kLevelBar = 1001;
    static constexpr int kSecondBar = 1002;

    enum State { kOpening = 0, kReady = 1, kWaiting = 2, kCaptured = 3 };

    explicit VoiceTrainingDlg(ActionError* error);
    ~VoiceTrainingDlg() override;

    // --- The opening record, filled by the opener before the run.
    ApplicationState* app = nullptr;
    int actionId = 0;
    Text caption;
    Text languageCode;
    Text saveText, cancelText, trainText, cancelTrainingText, acceptText, rejectText;
    Text randomNumbersText;
    Text removeText;
    Text promptTemplate;  // "[TRAIN WORD]" stands for the word
    Text closingText;
    Text speakerPath, speakerTemporary;
    Text acousticPath, acousticTemporary;
    Text featurePath, featureTemporary;
    Text reportPath, reportTemporary;
    Text dictionaryPath;
    bool userWords = false;  // false: speaker adaptation
    int numberSpan = 0;
    int pairSelection = 0;
    // Receives the time a save of the speaker profile reports.
    std::int32_t* adaptationTime = nullptr;
    int threshold = 0;
    // Chooses the remove command at a point (screen coordinates); true when
    // chosen. The pop-up list by default; tests answer it.
    std::function<bool(const Text& removeText, ui::Point at)> chooseRemove;

    // --- What the dialog shows, for tests.
    int TrainingState() const { return state_; }
    std::vector<Text> Entries();
    int Selection();
    void Select(int index);
    Text Status() const;
    bool IsButtonEnabled(int id);
    int FocusId() const;

    // --- The handlers.
    void Train();
    void CancelTraining();
    void Accept();
    void Reject();
    void Save();
    void Cancel();
    void RemoveEntry(int index, ui::Point at);
    void OnWordCaptured();
    void OnLevelTimer();

protected:
    bool OnInitDialog() override;
    bool OnCommand(ui::WParam wParam, ui::LParam lParam) override;
    void OnTimer(std::uintptr_t id) override;
    ui::LResult WindowProc(ui::MessageId message, ui::WParam wParam, ui::LParam lParam) override;
    // OK (the caption's button, Enter) does not close it; Escape cancels as
    // the Cancel button does, so training mode always ends with the dialog.
    void OnOK() override {}
    void OnCancel() override { Cancel(); }
    bool PreTranslateMessage(ui::Message& message) override;

private:
    void SetTrainingState(int state);
    void EndWordTraining(bool reject);
    void BuildWordList();
    Text TakeWord();
    Text EndTrainingMode();
    void DeleteTemporaryFiles();
    void Record(const char16_t* id, int code, const Text& message);
    void RecordAndEnd(const char16_t* id, int code, const Text& message);
    // A step's failure: ends training mode, records the first id when that
    // failed too (form B) or the second (form A), and ends.
    void FailStep(const char16_t* bothId, const char16_t* stepId, const Text& verb, const Text& word,
                  const Text& error, bool deleteTemporaries);
    void FailLoading(const char16_t* bothId, const char16_t* loadId, const Text& error, bool deleteTemporaries);
    Text AdaptationTimeText() const;
    void SetStatus(const Text& text);
    ui::Rect Units(int left, int top, int width, int height) const;

    ActionError* error_;
    ui::FontRef font_;
    ui::Button save_, cancel_, train_, cancelTraining_, accept_, reject_;
    ui::ListBox list_;
    ui::StaticControl status_;
    ProgressBar levelBar_, secondBar_;
    int state_ = kOpening;
    bool accepted_ = false;
    bool ended_ = false;
    std::uintptr_t timer_ = 0;
    // The adaptation time the status shows: the loaded profile's, then the
    // saved one's.
    std::int32_t shownTime_ = 0;
    int firstLevel_ = -7200;
    int secondLevel_ = -7200;
    speech_contract::WindowSlot ownWindow_ = 0;
    int focusId_ = 0;
    ui::Point lastTap_{};
};

}  // namespace wc
