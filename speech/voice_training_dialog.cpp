// The voice training dialog: opening and training mode, the word list, the
// buttons' steps, the captured word, the level bars, and the failures.
#include "speech/voice_training_dialog.h"

#include <cerrno>
#include <filesystem>
#include <system_error>

#include "controls/popup_choice.h"
#include "data/query.h"
#include "foundation/code_pages.h"
#include "foundation/numbers.h"
#include "foundation/system_services.h"
#include "platform/device_fs.h"
#include "platform/message_box.h"
#include "platform/sound.h"
#include "platform/ui/desktop.h"
#include "platform/ui/messages.h"
#include "platform/ui/widgets/control_support.h"
#include "shell/application_state.h"
#include "speech/speech_client.h"
#include "speech/voice_signal_dialog.h"
#include "speech/voice_word_list.h"

namespace wc {

namespace {

// The timer id and tick period in milliseconds, the same as in the signal dialog. OnLevelTimer
// re-arms the timer on every tick.
constexpr std::uintptr_t kLevelTimer = 1;
constexpr std::uint32_t kTickMs = 250;
// The message id that WindowProc takes as a captured word or a result. The library posts it to
// ownWindow_, which Train hands to the client.
constexpr ui::MessageId kWordCaptured = 0x404;
// Codes recorded through ActionError. kTrainingFailed is used for client failures,
// kNothingAccepted for saving with no accepted word, kCopyFailed for a failed profile copy in
// Save, and kCancelled for Cancel.
constexpr int kTrainingFailed = -1107;
constexpr int kNothingAccepted = -1105;
constexpr int kCopyFailed = -501;
constexpr int kCancelled = -8;

// kLoadingBoth is the prefix used when ending training mode also failed. kActivating and kStopping
// are followed directly by the word, with no space.
const char16_t* const kLoadingBoth = u"Error loading profile and terminating training mode!\r\n";
const char16_t* const kLoading = u"Error loading profile!\r\n";
const char16_t* const kActivating = u"Error activating engine for training word:";
const char16_t* const kStopping = u"Error stopping engine for training word:";

ui::FontRef DialogFont() {
    ui::LogFont lf;
    lf.faceName = u"Tahoma";
    lf.height = ui::PixelHeightFromPoints(10);
    return ui::Font::Create(lf);
}

// Copies a profile file over another; false with errno set on failure.
bool CopyProfile(const Text& from, const Text& to) {
    // The error_code overload of copy_file does not throw. A failure is reported through the
    // return value, with the error's value also left in errno.
    std::error_code error;
    std::filesystem::copy_file(ToHostPath(from), ToHostPath(to), std::filesystem::copy_options::overwrite_existing,
                               error);
    if (error) errno = error.value();
    return !error;
}

}  // namespace

VoiceTrainingDlg::VoiceTrainingDlg(ActionError* error) : error_(error), font_(DialogFont()) {
    SetFont(font_, false);
    ui::Size screen = ui::ScreenSize();
    // The width is fixed at 215 pixels or the screen width, whichever is smaller. The height adds
    // 60 pixels to the mapped client area, and the window is centred on the screen.
    int width = std::min(215, screen.cx);
    int height = std::min(ui::MapDialogRect(ui::Rect{0, 0, 122, 106}, font_).Height() + 60, screen.cy);
    SetDialogRect(ui::Rect::FromSize((screen.cx - width) / 2, (screen.cy - height) / 2, width, height));
    SetDialogStyle(ui::WS_POPUP | ui::WS_CAPTION);
    // The default chooser shows a pop-up with the single remove text. It returns true only when
    // that entry, index 0, is chosen. Because the member is public, it can be swapped for another
    // chooser.
    chooseRemove = [this](const Text& text, ui::Point at) {
        CMyPopupWnd window;
        int chosen = -1;
        return ShowPopupChoice(window, nullptr, {text}, at.x, at.y, PopupChoiceLook(), chosen) && chosen == 0;
    };
}

// A dialog that goes away while training runs (the client quitting) still
// ends training mode and leaves no temporary file.
VoiceTrainingDlg::~VoiceTrainingDlg() {
    // The destructor acts only while training mode may be running. A dialog still in kOpening, one
    // already ended through RecordAndEnd or Save, or one without an application is left alone.
    if (state_ != kOpening && !ended_ && app) {
        EndTrainingMode();
        DeleteTemporaryFiles();
    }
}

ui::Rect VoiceTrainingDlg::Units(int left, int top, int width, int height) const {
    return ui::MapDialogRect(ui::Rect{left, top, left + width, top + height}, font_);
}

bool VoiceTrainingDlg::OnInitDialog() {
    constexpr std::uint32_t kChild = ui::WS_CHILD | ui::WS_VISIBLE | ui::WS_TABSTOP;
    SetWindowText(caption);
    // LBS_NOTIFY makes the list report double taps. OnCommand turns those into RemoveEntry.
    list_.CreateControl(this, Units(2, 2, 118, 46), kChild | ui::WS_BORDER | ui::WS_VSCROLL | ui::LBS_NOTIFY, kWordList);
    train_.CreateControl(this, Units(2, 50, 38, 13), kChild, kTrain, trainText);
    cancelTraining_.CreateControl(this, Units(42, 50, 38, 13), kChild, kCancelTraining, cancelTrainingText);
    accept_.CreateControl(this, Units(2, 64, 38, 13), kChild, kAccept, acceptText);
    reject_.CreateControl(this, Units(42, 64, 38, 13), kChild, kReject, rejectText);
    save_.CreateControl(this, Units(82, 50, 38, 13), kChild, kSave, saveText);
    cancel_.CreateControl(this, Units(82, 64, 38, 13), kChild, kCancel, cancelText);
    status_.CreateControl(this, Units(2, 79, 118, 10), ui::WS_CHILD | ui::WS_VISIBLE, kStatus, Text());
    for (ui::Window* child : ChildrenInCreationOrder()) child->SetFont(font_, false);
    // The handle is stored so Train can hand it to the client as the window for capture messages.
    ownWindow_ = static_cast<speech_contract::WindowSlot>(Handle());

    accepted_ = false;
    // Setting kOpening before building the list means that if BuildWordList ends the dialog, the
    // destructor will not try to terminate a training mode that never started.
    state_ = kOpening;
    BuildWordList();
    // BuildWordList has already recorded the failure and ended the dialog, so nothing else is
    // created.
    if (ended_) return false;
    Select(0);
    SetTrainingState(kReady);

    SpeechClient& client = SpeechClientOf(*app);
    // User words initialise on their own. Speaker adaptation takes a file name built from the
    // folder, the main project name and the language code; for example "C:\P", "Main" and "EN"
    // give "C:\P\Main.EN.WTC".
    Text failure = userWords ? client.InitializeUserWords()
                             : client.InitializeSpeakerAdaptation(
                                   app->ProjectFolder + u"\\" + app->MainProjectName + u"." + languageCode + u".WTC",
                                   &app->RecognitionConfidence);
    if (!failure.IsEmpty()) {
        // Training mode never started: nothing is ended or deleted.
        state_ = kOpening;
        RecordAndEnd(userWords ? u"2.1" : u"2.2", kTrainingFailed, u"Error initializing training mode!\r\n" + failure);
        return false;
    }
    if (userWords) {
        failure = client.LoadUserWordsForTraining(dictionaryPath);
        // The comma expression runs FailLoading and then returns false.
        if (!failure.IsEmpty()) return FailLoading(u"2.3", u"2.4", failure, false), false;
        SetStatus(Text());
    } else {
        // Leftover temporaries are removed before the final profiles are copied over them. The
        // result of each copy is not checked.
        DeleteTemporaryFiles();
        const std::pair<const Text*, const Text*> copies[] = {
            {&speakerPath, &speakerTemporary}, {&acousticPath, &acousticTemporary}, {&featurePath, &featureTemporary}};
        for (auto [final, temporary] : copies) {
            // A profile not made yet starts from nothing.
            if (!temporary->IsEmpty()) CopyProfile(*final, *temporary);
        }
        // The loaded profile's time is shown, not handed out: the opener's
        // time is the one a save reports.
        failure = client.LoadSpeakerProfileForTraining(speakerTemporary, acousticTemporary, featureTemporary,
                                                       &shownTime_);
        if (!failure.IsEmpty()) return FailLoading(u"2.5", u"2.6", failure, true), false;
        SetStatus(AdaptationTimeText());
    }
    // The bars and the timer are created only after loading has succeeded. The failure paths above
    // therefore never start the level timer.
    constexpr std::uint32_t kBar = ui::WS_CHILD | ui::WS_VISIBLE | ui::WS_BORDER;
    levelBar_.CreateControl(this, ui::Rect{120, 106, 207, 129}, kBar, kLevelBar);
    secondBar_.CreateControl(this, ui::Rect{120, 131, 207, 154}, kBar, kSecondBar);
    levelBar_.SetRange(kThresholdSetting.minimum, kThresholdSetting.maximum);
    levelBar_.SetMarker(true, threshold, ui::Rgb(255, 0, 0), false);
    secondBar_.SetRange(-1800, 9000);
    timer_ = SetTimer(kLevelTimer, kTickMs);
    return false;
}

bool VoiceTrainingDlg::OnCommand(ui::WParam wParam, ui::LParam lParam) {
    int id = ui::LowWord(wParam);
    int code = ui::HighWord(wParam);
    // The tap position saved by PreTranslateMessage places the remove pop-up.
    if (id == kWordList && code == ui::LBN_DBLCLK) {
        RemoveEntry(Selection(), lastTap_);
        return true;
    }
    if (code == ui::BN_CLICKED) {
        switch (id) {
            case kTrain: Train(); return true;
            case kCancelTraining: CancelTraining(); return true;
            case kAccept: Accept(); return true;
            case kReject: Reject(); return true;
            case kSave: Save(); return true;
            case kCancel: Cancel(); return true;
            default: break;
        }
    }
    return Dialog::OnCommand(wParam, lParam);
}

void VoiceTrainingDlg::OnTimer(std::uintptr_t id) {
    // RecordAndEnd sets timer_ to 0. A tick that arrives after the dialog ended is then ignored,
    // because timer_ no longer matches any id.
    if (id == timer_ && timer_ != 0) OnLevelTimer();
    Dialog::OnTimer(id);
}

// Where the list was tapped last: the pop-up of a double tap opens there.
bool VoiceTrainingDlg::PreTranslateMessage(ui::Message& message) {
    if (message.message == ui::WM_LBUTTONDBLCLK && list_.IsCreated() && message.window == list_.Handle()) {
        lastTap_ = message.pt;
    }
    return Dialog::PreTranslateMessage(message);
}

ui::LResult VoiceTrainingDlg::WindowProc(ui::MessageId message, ui::WParam wParam, ui::LParam lParam) {
    if (message == kWordCaptured) {
        OnWordCaptured();
        return 1;
    }
    return Dialog::WindowProc(message, wParam, lParam);
}

// Sets state_ first and then updates the controls. kReady enables Train, Save, Cancel and the
// list, with focus on Train. kWaiting enables only Cancel Training. kCaptured enables Accept and
// Reject. Any other state, such as kOpening, is stored without touching any control. FocusId
// reports the focused control's id.
void VoiceTrainingDlg::SetTrainingState(int state) {
    state_ = state;
    struct Enabled {
        bool train, cancelTraining, accept, reject, save, cancel, list;
        ui::Window* focus;
        int focusId;
    };
    Enabled e{};
    switch (state) {
        case kReady: e = {true, false, false, false, true, true, true, &train_, kTrain}; break;
        case kWaiting: e = {false, true, false, false, false, false, false, &cancelTraining_, kCancelTraining}; break;
        case kCaptured: e = {false, false, true, true, false, false, false, &accept_, kAccept}; break;
        default: return;
    }
    train_.EnableWindow(e.train);
    cancelTraining_.EnableWindow(e.cancelTraining);
    accept_.EnableWindow(e.accept);
    reject_.EnableWindow(e.reject);
    save_.EnableWindow(e.save);
    cancel_.EnableWindow(e.cancel);
    list_.EnableWindow(e.list);
    e.focus->SetFocus();
    focusId_ = e.focusId;
}

void VoiceTrainingDlg::BuildWordList() {
    SpeechClient& client = SpeechClientOf(*app);
    VoiceWordSources sources;
    sources.userWords = userWords;
    sources.numberSpan = numberSpan;
    sources.pairSelection = pairSelection;
    sources.randomNumbersEntry = randomNumbersText;
    sources.draw = [](int first, int last) { return RandomInRange(first, last); };
    {
        // The query is scoped so it is released before the client is asked for trained words.
        Query query(app->ProjectConnection.get());
        ReadVoiceWordSources(query, client.LanguageNumber(), sources);
    }
    if (userWords) {
        // If fetching the trained words fails, user-word training mode is terminated. The record
        // is 2.7 when termination also fails and 2.8 otherwise. The list is left unbuilt and the
        // dialog is ended.
        Text failure = client.FetchTrainedWords(dictionaryPath, sources.trainedWords);
        if (!failure.IsEmpty()) {
            Text ending = client.TerminateUserWords();
            if (!ending.IsEmpty()) {
                RecordAndEnd(u"2.7", kTrainingFailed,
                             u"Error retrieving trained words list and terminating training mode!\r\n" + failure +
                                 u"\r\n" + ending);
            } else {
                RecordAndEnd(u"2.8", kTrainingFailed, u"Error retrieving trained words list!\r\n" + failure);
            }
            return;
        }
    }
    list_.ResetContent();
    for (const Text& entry : BuildVoiceWordList(sources)) list_.AddString(entry);
}

Text VoiceTrainingDlg::TakeWord() {
    // An entry " x hello " becomes "hello". The "x " mark that Accept puts on accepted user words
    // is stripped, so the client gets only the word.
    Text word = list_.GetText(Selection());
    word.Trim();
    if (word.StartsWith(u"x ")) word = word.Mid(2);
    return word;
}

Text VoiceTrainingDlg::EndTrainingMode() {
    SpeechClient& client = SpeechClientOf(*app);
    // Returns the failure text of terminating the active mode, or "" when it succeeded.
    return userWords ? client.TerminateUserWords() : client.TerminateSpeakerAdaptation();
}

void VoiceTrainingDlg::DeleteTemporaryFiles() {
    // Only speaker adaptation uses temporary files. Each non-empty path, including the report, is
    // removed, and any removal error is ignored.
    if (userWords) return;
    for (const Text* path : {&speakerTemporary, &acousticTemporary, &featureTemporary, &reportTemporary}) {
        std::error_code ignored;
        if (!path->IsEmpty()) std::filesystem::remove(ToHostPath(*path), ignored);
    }
}

void VoiceTrainingDlg::Record(const char16_t* id, int code, const Text& message) {
    // The step id is recorded alongside the code and message, together with actionId, in the
    // opener's error.
    ActionError::Set(error_, code, message, Text(id), actionId);
}

void VoiceTrainingDlg::RecordAndEnd(const char16_t* id, int code, const Text& message) {
    Record(id, code, message);
    // Setting ended_ keeps the destructor from terminating training mode a second time. The timer
    // is stopped before the dialog ends.
    ended_ = true;
    if (timer_) KillTimer(timer_);
    timer_ = 0;
    EndDialog(0);
}

void VoiceTrainingDlg::FailStep(const char16_t* bothId, const char16_t* stepId, const Text& verb, const Text& word,
                                const Text& error, bool deleteTemporaries) {
    // Training mode is always terminated. The message says whether termination failed too; for
    // example, kActivating with "yes" and no termination failure gives "Error activating engine
    // for training word:yes!" followed by the error.
    if (deleteTemporaries) DeleteTemporaryFiles();
    Text ending = EndTrainingMode();
    if (!ending.IsEmpty()) {
        RecordAndEnd(bothId, kTrainingFailed,
                     verb + word + u" and terminating training mode!\r\n" + error + u"\r\n" + ending);
    } else {
        RecordAndEnd(stepId, kTrainingFailed, verb + word + u"!\r\n" + error);
    }
}

void VoiceTrainingDlg::FailLoading(const char16_t* bothId, const char16_t* loadId, const Text& error,
                                   bool deleteTemporaries) {
    // Works like FailStep, but with the fixed loading messages instead of a verb and a word.
    if (deleteTemporaries) DeleteTemporaryFiles();
    Text ending = EndTrainingMode();
    if (!ending.IsEmpty()) {
        RecordAndEnd(bothId, kTrainingFailed, kLoadingBoth + error + u"\r\n" + ending);
    } else {
        RecordAndEnd(loadId, kTrainingFailed, kLoading + error);
    }
}

Text VoiceTrainingDlg::AdaptationTimeText() const {
    // For example, 1520 is shown as "1520 (ms)".
    return IntToText(shownTime_) + u" (ms)";
}

void VoiceTrainingDlg::SetStatus(const Text& text) { status_.SetWindowText(text); }

Text VoiceTrainingDlg::Status() const { return status_.GetWindowText(); }

std::vector<Text> VoiceTrainingDlg::Entries() {
    std::vector<Text> entries;
    for (int i = 0; i < list_.GetCount(); ++i) entries.push_back(list_.GetText(i));
    return entries;
}

int VoiceTrainingDlg::Selection() { return list_.GetCurSel(); }

void VoiceTrainingDlg::Select(int index) { list_.SetCurSel(index); }

bool VoiceTrainingDlg::IsButtonEnabled(int id) {
    // An id that names no control reports false.
    ui::Window* button = GetDlgItem(id);
    return button && button->IsWindowEnabled();
}

int VoiceTrainingDlg::FocusId() const { return focusId_; }

void VoiceTrainingDlg::Train() {
    SpeechClient& client = SpeechClientOf(*app);
    Text word = TakeWord();
    // "[TRAIN WORD]" in the template is replaced by the word; "Say [TRAIN WORD] now" with "stop"
    // gives "Say stop now". A template that is blank after trimming falls back to the bare word.
    Text prompt = promptTemplate;
    prompt.Replace(u"[TRAIN WORD]", word.view());
    prompt.Trim();
    if (prompt.IsEmpty()) prompt = word;
    client.Speak(prompt, false);
    SetStatus(prompt);
    if (!userWords) {
        // In speaker adaptation the temporary profile is reloaded before every word, without
        // reading its time.
        Text failure = client.LoadSpeakerProfileForTraining(speakerTemporary, acousticTemporary, featureTemporary, nullptr);
        if (!failure.IsEmpty()) return FailLoading(u"2.22", u"2.23", failure, true);
    }
    // The last entry is trained under a fixed name rather than the text it shows.
    Text trainingWord = Selection() == list_.GetCount() - 1 ? Text(u"_RANDOM_NUMBERS_") : word;
    Text failure = userWords ? client.TrainUserWord(trainingWord, &ownWindow_)
                             : client.TrainSpeakerWord(trainingWord, &ownWindow_);
    if (!failure.IsEmpty()) {
        if (userWords) return FailStep(u"2.24", u"2.25", kActivating, word, failure, true);
        return FailStep(u"2.26", u"2.27", kActivating, word, failure, true);
    }
    SetTrainingState(kWaiting);
}

// For user words, only a message that arrives while waiting counts, and it moves the dialog to
// kCaptured once. For speaker adaptation, each non-empty result is shown with its confidence, and
// the state changes only the first time.
void VoiceTrainingDlg::OnWordCaptured() {
    if (userWords) {
        if (state_ != kWaiting) return;
        SetStatus(Text(u"OK"));
        SetTrainingState(kCaptured);
        MessageBeep();
        return;
    }
    std::string buffer = SpeechClientOf(*app).ResultBuffer();
    Text text = FromUtf8(buffer.data(), static_cast<int>(buffer.size()));
    if (text.IsEmpty()) return;
    SetStatus(text + u" : " + IntToText(app->RecognitionConfidence));
    if (state_ != kCaptured) SetTrainingState(kCaptured);
    MessageBeep();
}

void VoiceTrainingDlg::CancelTraining() { EndWordTraining(false); }

void VoiceTrainingDlg::Reject() { EndWordTraining(true); }

// Cancel training (2.28 to 2.31) and Reject (2.38 to 2.41): the word's
// training stops; the selection stays where it is.
void VoiceTrainingDlg::EndWordTraining(bool reject) {
    SpeechClient& client = SpeechClientOf(*app);
    Text word = TakeWord();
    // User words can stop or reject the word. Speaker adaptation stops training for the word
    // either way, and only the recorded ids differ.
    if (userWords) {
        Text failure = reject ? client.RejectUserWordTraining() : client.StopUserWordTraining();
        if (!failure.IsEmpty()) {
            if (reject) return FailStep(u"2.38", u"2.39", u"Error rejecting training for word:", word, failure, false);
            return FailStep(u"2.28", u"2.29", kStopping, word, failure, false);
        }
        SetStatus(Text());
    } else {
        Text failure = client.StopSpeakerWordTraining();
        if (!failure.IsEmpty()) {
            return FailStep(reject ? u"2.40" : u"2.30", reject ? u"2.41" : u"2.31", kStopping, word, failure, true);
        }
        SetStatus(AdaptationTimeText());
    }
    SetTrainingState(kReady);
}

void VoiceTrainingDlg::Accept() {
    SpeechClient& client = SpeechClientOf(*app);
    Text word = TakeWord();
    int index = Selection();
    if (userWords) {
        Text failure = client.AcceptUserWordTraining(word);
        // Unlike the other failures, a user word that cannot be accepted only shows a message box
        // and returns to kReady. The dialog stays open.
        if (!failure.IsEmpty()) {
            ShowMessageBox(u"Error accepting training for word:" + word + u"!\r\n" + failure, Text(), kMbOk);
            SetTrainingState(kReady);
            return;
        }
        // The entry is marked "x " only once; accepting an already marked entry leaves it as it
        // is.
        if (!list_.GetText(index).StartsWith(u"x ")) {
            list_.SendMessage(ui::LB_DELETESTRING, static_cast<ui::WParam>(index));
            list_.InsertString(index, u"x " + word);
            Select(index);
        }
        SetStatus(Text());
    } else {
        Text failure = client.StopSpeakerWordTraining();
        if (!failure.IsEmpty()) return FailStep(u"2.34", u"2.35", kStopping, word, failure, true);
        // The saved time goes to the opener's adaptationTime when one was given, and to shownTime_
        // otherwise. shownTime_ is then copied from it, so the status shows the new time either
        // way.
        std::int32_t* savedTime = adaptationTime ? adaptationTime : &shownTime_;
        failure = client.SaveSpeakerProfile(speakerTemporary, acousticTemporary, featureTemporary, reportTemporary,
                                            savedTime);
        shownTime_ = *savedTime;
        if (!failure.IsEmpty()) {
            DeleteTemporaryFiles();
            Text ending = EndTrainingMode();
            if (!ending.IsEmpty()) {
                return RecordAndEnd(u"2.36", kTrainingFailed,
                                    u"Error saving profile and terminating training mode!\r\n" + failure + u"\r\n" +
                                        ending);
            }
            return RecordAndEnd(u"2.37", kTrainingFailed, u"Error saving profile!\r\n" + failure);
        }
        SetStatus(AdaptationTimeText());
    }
    // Save checks this flag; without any accepted word it records kNothingAccepted.
    accepted_ = true;
    SetTrainingState(kReady);
    // After the last entry no selection remains to advance to. Focus moves to Save and the closing
    // text is spoken.
    if (index != list_.GetCount() - 1) {
        Select(index + 1);
    } else {
        save_.SetFocus();
        focusId_ = kSave;
        client.Speak(closingText, false);
    }
}

// Only entries marked "x " can be removed. A tap point outside the dialog moves the pop-up 10
// pixels inside the window's top-left corner. After removal the entry keeps its place with the
// mark replaced by two spaces.
void VoiceTrainingDlg::RemoveEntry(int index, ui::Point at) {
    if (index < 0 || index >= list_.GetCount()) return;
    Text entry = list_.GetText(index);
    entry.Trim();
    if (!entry.StartsWith(u"x ")) return;
    Text word = entry.Mid(2);
    ui::Rect window = GetWindowRect();
    if (!window.Contains(at)) at = ui::Point{window.left + 10, window.top + 10};
    if (!chooseRemove || !chooseRemove(removeText, at)) return;
    Text failure = SpeechClientOf(*app).RemoveUserWord(word);
    if (!failure.IsEmpty()) return FailStep(u"2.42", u"2.43", u"Error removing word:", word, failure, true);
    list_.SendMessage(ui::LB_DELETESTRING, static_cast<ui::WParam>(index));
    list_.InsertString(index, u"  " + word);
    Select(index);
}

void VoiceTrainingDlg::Save() {
    SpeechClient& client = SpeechClientOf(*app);
    if (userWords) {
        // The dictionary is saved before training mode ends. Accepted words are checked last, so
        // 2.12 is recorded even though the dictionary was saved.
        Text failure = client.SaveUserWords(dictionaryPath);
        if (!failure.IsEmpty()) {
            Text ending = EndTrainingMode();
            if (!ending.IsEmpty()) {
                return RecordAndEnd(u"2.9", kTrainingFailed,
                                    u"Error saving profile!\r\nError terminating training mode!\r\n" + failure + u"\r\n" +
                                        ending);
            }
            return RecordAndEnd(u"2.10", kTrainingFailed, u"Error saving profile!\r\n" + failure);
        }
        Text ending = EndTrainingMode();
        if (!ending.IsEmpty()) {
            return RecordAndEnd(u"2.11", kTrainingFailed,
                                u"Profile saved!\r\nError terminating training mode!\r\n" + ending);
        }
        if (!accepted_) {
            return RecordAndEnd(u"2.12", kNothingAccepted, u"There was no training performed or accpeted!");
        }
        // The opener's error is cleared only when saving and termination succeeded and at least
        // one word was accepted.
        ActionError::Clear(error_);
        ended_ = true;
        EndDialog(0);
        return;
    }
    // The copies run from the temporary files to the final paths, the reverse of the copies in
    // OnInitDialog, and include the report file.
    const std::pair<const Text*, const Text*> copies[] = {{&speakerTemporary, &speakerPath},
                                                          {&acousticTemporary, &acousticPath},
                                                          {&featureTemporary, &featurePath},
                                                          {&reportTemporary, &reportPath}};
    const char16_t* const copyIds[] = {u"2.15", u"2.16", u"2.17", u"2.18"};
    // The accepted profiles become the user's; the index of a failed copy, or -1.
    auto copyAll = [&] {
        for (int i = 0; i < 4; ++i) {
            auto [temporary, final] = copies[i];
            if (!temporary->IsEmpty() && !CopyProfile(*temporary, *final)) return i;
        }
        return -1;
    };
    // Training mode ends before any copy. If termination fails, accepted profiles are still
    // copied, and the message begins with "Profile saved!" only if every copy succeeded.
    Text ending = EndTrainingMode();
    if (!ending.IsEmpty()) {
        // "Profile saved!" only when the accepted profiles were copied.
        bool saved = accepted_ && copyAll() < 0;
        DeleteTemporaryFiles();
        return RecordAndEnd(u"2.13", kTrainingFailed,
                            Text(saved ? u"Profile saved!\r\n" : u"") + u"Error terminating training mode!\r\n" + ending);
    }
    if (!accepted_) {
        // Without an accepted word nothing is copied. The temporaries are removed and the dialog
        // ends.
        Record(u"2.14", kNothingAccepted, u"There was no training performed or accpeted!");
        DeleteTemporaryFiles();
        ended_ = true;
        EndDialog(0);
        return;
    }
    // Copying stops at the first failure, and files copied before it stay in place. If the
    // acoustic profile fails, index 1 is returned and id "2.16" is recorded.
    int failed = copyAll();
    if (failed >= 0) {
        Text reason = LastErrorText(false);
        auto [temporary, final] = copies[failed];
        Record(copyIds[failed], kCopyFailed,
               u"Error copying file:\r\n" + *temporary + u"\r\nTo:\r\n" + *final + u"!\r\n" + reason);
        DeleteTemporaryFiles();
        ended_ = true;
        EndDialog(0);
        return;
    }
    ActionError::Clear(error_);
    DeleteTemporaryFiles();
    ended_ = true;
    EndDialog(0);
}

void VoiceTrainingDlg::Cancel() {
    // Training mode is ended and the temporaries are removed whether or not termination succeeds.
    // Only the recorded id and message differ.
    Text ending = EndTrainingMode();
    if (!ending.IsEmpty()) {
        DeleteTemporaryFiles();
        return RecordAndEnd(userWords ? u"2.19" : u"2.20", kTrainingFailed,
                            u"Operation cancelled by the user!\r\nError terminating training mode!\r\n" + ending);
    }
    DeleteTemporaryFiles();
    RecordAndEnd(u"2.21", kCancelled, u"Operation cancelled by the user!");
}

void VoiceTrainingDlg::OnLevelTimer() {
    KillTimer(timer_);
    firstLevel_ = -7200;
    secondLevel_ = -7200;
    SpeechClientOf(*app).GetSignalInfo(firstLevel_, secondLevel_);
    // The colour is judged against the threshold the opener passed in, the same value used for the
    // red marker.
    levelBar_.SetBarColor(SignalLevelColor(firstLevel_, threshold), false);
    levelBar_.SetPos(firstLevel_);
    secondBar_.SetPos(secondLevel_);
    timer_ = SetTimer(kLevelTimer, kTickMs);
}

}  // namespace wc
