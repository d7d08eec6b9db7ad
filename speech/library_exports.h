// The exports of both speech libraries as the speech client holds them once
// bound: the binding tables (names in resolution order with the error id of
// each when missing) and one typed accessor per export.
#pragma once

#include "speech/speech_contract.h"
#include "speech/speech_library.h"

namespace wc {

// Each row pairs the export name looked up in the library with the error id reported when that
// export is missing. A row's position is the index its accessor in AsrExports reads. Reordering
// rows would make accessors cast the wrong slot, so a new row goes at the end, together with a
// raised count and a new accessor. The names are compared as spelled, so they stay exactly as the
// library exports them.
inline constexpr ExportName kAsrExportNames[] = {
    {"IInitialize", u"5.54"},
    {"ISelectWords", u"5.55"},
    {"IActivateRecognizer", u"5.56"},
    {"IStopRecognizer", u"5.57"},
    {"IUninitialize", u"5.58"},
    {"ISetSignalStrength", u"5.59"},
    {"ISetDinamicCharAllias", u"5.60"},
    {"IGetSignalInfo", u"5.61"},
    {"IStartAudioRecording", u"5.62"},
    {"IStopAudioRecording", u"5.63"},
    {"ISPA_ApplyProfile", u"5.64"},
    {"ISPA_Initialize", u"5.65"},
    {"ISPA_Terminate", u"5.66"},
    {"ISPA_LoadProfileForTraining", u"5.67"},
    {"ISPA_SaveProfile", u"5.68"},
    {"ISPA_TrainWord", u"5.69"},
    {"ISPA_StopTrainWord", u"5.70"},
    {"IUSW_ApplyProfile", u"5.71"},
    {"IUSW_Initialize", u"5.72"},
    {"IUSW_Terminate", u"5.73"},
    {"IUSW_LoadProfileForTraining", u"5.74"},
    {"IUSW_SaveProfile", u"5.75"},
    {"IUSW_TrainWord", u"5.76"},
    {"IUSW_StopTrainWord", u"5.77"},
    {"IUSW_AcceptTraining", u"5.78"},
    {"IUSW_RejectTraining", u"5.79"},
    {"IUSW_RemoveWord", u"5.80"},
    {"IUSW_RemoveWordFromStoredProfile", u"5.81"},
    {"IUSW_FetchTrainedWordsList", u"5.82"},
    {"IUSW_FreeTrainedWordsList", u"5.83"},
};

// BindAsr stores these entries only when BindLibrary reported no missing id. A client whose asr_
// is set therefore holds a slot for every row.
struct AsrExports {
    // 30 is the row count of kAsrExportNames; the table and this count must change together.
    BoundExports<30> entries;

    // Each accessor reads the slot at its row's index and casts it to the contract's function
    // type. Index 0 is "IInitialize", the first row.
    speech_contract::asr::Initialize* Initialize() const { return entries.At<speech_contract::asr::Initialize>(0); }
    speech_contract::asr::SelectWords* SelectWords() const { return entries.At<speech_contract::asr::SelectWords>(1); }
    speech_contract::asr::ActivateRecognizer* ActivateRecognizer() const { return entries.At<speech_contract::asr::ActivateRecognizer>(2); }
    speech_contract::asr::StopRecognizer* StopRecognizer() const { return entries.At<speech_contract::asr::StopRecognizer>(3); }
    speech_contract::asr::Uninitialize* Uninitialize() const { return entries.At<speech_contract::asr::Uninitialize>(4); }
    speech_contract::asr::SetSignalStrength* SetSignalStrength() const { return entries.At<speech_contract::asr::SetSignalStrength>(5); }
    speech_contract::asr::SetDynamicCharAlias* SetDinamicCharAllias() const { return entries.At<speech_contract::asr::SetDynamicCharAlias>(6); }
    speech_contract::asr::GetSignalInfo* GetSignalInfo() const { return entries.At<speech_contract::asr::GetSignalInfo>(7); }
    speech_contract::asr::StartAudioRecording* StartAudioRecording() const { return entries.At<speech_contract::asr::StartAudioRecording>(8); }
    speech_contract::asr::StopAudioRecording* StopAudioRecording() const { return entries.At<speech_contract::asr::StopAudioRecording>(9); }
    // From index 10 on, the accessor names drop the underscore of the export name: row
    // "ISPA_ApplyProfile" is read by ISPAApplyProfile.
    speech_contract::asr::SpeakerApplyProfile* ISPAApplyProfile() const { return entries.At<speech_contract::asr::SpeakerApplyProfile>(10); }
    speech_contract::asr::SpeakerInitialize* ISPAInitialize() const { return entries.At<speech_contract::asr::SpeakerInitialize>(11); }
    // NoArguments is shared by rows 12, 18, 19 and 25, and OneText by rows 20, 21, 24 and 26. An
    // index swapped between rows of the same type would still compile, so these indexes are
    // checked against the table by hand.
    speech_contract::asr::NoArguments* ISPATerminate() const { return entries.At<speech_contract::asr::NoArguments>(12); }
    speech_contract::asr::SpeakerLoadProfile* ISPALoadProfileForTraining() const { return entries.At<speech_contract::asr::SpeakerLoadProfile>(13); }
    speech_contract::asr::SpeakerSaveProfile* ISPASaveProfile() const { return entries.At<speech_contract::asr::SpeakerSaveProfile>(14); }
    speech_contract::asr::SpeakerTrainWord* ISPATrainWord() const { return entries.At<speech_contract::asr::SpeakerTrainWord>(15); }
    // Counted is shared by rows 16 and 23.
    speech_contract::asr::Counted* ISPAStopTrainWord() const { return entries.At<speech_contract::asr::Counted>(16); }
    speech_contract::asr::UserWordsApply* IUSWApplyProfile() const { return entries.At<speech_contract::asr::UserWordsApply>(17); }
    speech_contract::asr::NoArguments* IUSWInitialize() const { return entries.At<speech_contract::asr::NoArguments>(18); }
    speech_contract::asr::NoArguments* IUSWTerminate() const { return entries.At<speech_contract::asr::NoArguments>(19); }
    speech_contract::asr::OneText* IUSWLoadProfileForTraining() const { return entries.At<speech_contract::asr::OneText>(20); }
    speech_contract::asr::OneText* IUSWSaveProfile() const { return entries.At<speech_contract::asr::OneText>(21); }
    speech_contract::asr::UserWordTrain* IUSWTrainWord() const { return entries.At<speech_contract::asr::UserWordTrain>(22); }
    speech_contract::asr::Counted* IUSWStopTrainWord() const { return entries.At<speech_contract::asr::Counted>(23); }
    speech_contract::asr::OneText* IUSWAcceptTraining() const { return entries.At<speech_contract::asr::OneText>(24); }
    speech_contract::asr::NoArguments* IUSWRejectTraining() const { return entries.At<speech_contract::asr::NoArguments>(25); }
    speech_contract::asr::OneText* IUSWRemoveWord() const { return entries.At<speech_contract::asr::OneText>(26); }
    speech_contract::asr::TwoTexts* IUSWRemoveWordFromStoredProfile() const { return entries.At<speech_contract::asr::TwoTexts>(27); }
    speech_contract::asr::FetchTrainedWords* IUSWFetchTrainedWordsList() const { return entries.At<speech_contract::asr::FetchTrainedWords>(28); }
    // Row 29, the last of the 30 rows.
    speech_contract::asr::FreeTrainedWords* IUSWFreeTrainedWordsList() const { return entries.At<speech_contract::asr::FreeTrainedWords>(29); }
};

// The same layout as kAsrExportNames with six rows. Its indexes start again at 0, so "IInitialize"
// is row 0 here too.
inline constexpr ExportName kTtsExportNames[] = {
    {"IInitialize", u"5.8"}, {"ISpeak", u"5.9"}, {"ISetSpeed", u"5.10"},
    {"ISetVolume", u"5.11"}, {"IStop", u"5.12"}, {"IUninitialize", u"5.13"},
};

// The count 6 matches the rows of kTtsExportNames, and each accessor's index is its row's position
// in that table.
struct TtsExports {
    BoundExports<6> entries;
    speech_contract::tts::Initialize* Initialize() const { return entries.At<speech_contract::tts::Initialize>(0); }
    speech_contract::tts::Speak* Speak() const { return entries.At<speech_contract::tts::Speak>(1); }
    speech_contract::tts::SetSpeed* SetSpeed() const { return entries.At<speech_contract::tts::SetSpeed>(2); }
    speech_contract::tts::SetVolume* SetVolume() const { return entries.At<speech_contract::tts::SetVolume>(3); }
    speech_contract::tts::Stop* Stop() const { return entries.At<speech_contract::tts::Stop>(4); }
    speech_contract::tts::Uninitialize* Uninitialize() const { return entries.At<speech_contract::tts::Uninitialize>(5); }
};

}  // namespace wc
