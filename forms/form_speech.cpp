// The speech set-up of the first page: the installed speech client, the
// language codes and acoustic models of the project settings, the voice
// profile files, and the start's step that runs the set-up.
#include "forms/form_speech.h"

#include <atomic>

#include "data/query.h"
#include "data/terminal_parameters.h"
#include "forms/form_dialog.h"
#include "foundation/numbers.h"
#include "platform/message_box.h"
#include "shell/application_state.h"

namespace wc {

namespace {

std::atomic<FormSpeechSetup*> installed{nullptr};

// VOICE_LANG_ASR values 1 to 6.
constexpr std::u16string_view kLanguageCodes[] = {u"ENU", u"FRF", u"GED", u"JPJ", u"PTP", u"SPE"};

}  // namespace

void InstallFormSpeechSetup(FormSpeechSetup* setup) { installed.store(setup); }

FormSpeechSetup* InstalledFormSpeechSetup() { return installed.load(); }

Text SpeechLanguageCode(int language) {
    if (language < 1 || language > static_cast<int>(std::size(kLanguageCodes))) return Text();
    return Text(kLanguageCodes[static_cast<std::size_t>(language - 1)]);
}

Text AcousticModelText(int model) { return Text(model == 1 ? u"Full" : u"Compact"); }

Text VoiceProfilePath(const ApplicationState& app, const Text& languageCode, std::u16string_view extension) {
    return app.ProjectFolder + u"\\" + app.MainProjectName + u"." + languageCode + Text(extension);
}

bool CMyFormDlg::SetUpSpeech(Query& parameters) {
    bool recognition = m_app.SpeechRecognitionEnabled;
    bool textToSpeech = m_app.SpeechOutputEnabled;
    if (!recognition && !textToSpeech) return true;
    FormSpeechSetup* speech = InstalledFormSpeechSetup();
    if (!speech) {
        // Without a speech client the project still runs: ending its first
        // page would end every voice project at once.
        std::u16string_view message = !recognition    ? kTextToSpeechUnavailable
                                      : !textToSpeech ? kSpeechRecognitionUnavailable
                                                      : kSpeechUnavailable;
        ShowMessageBox(Text(message), Text(), kMbOk | kMbIconWarning);
        return true;
    }
    if (recognition) {
        Text code = SpeechLanguageCode(TextToInt(ReadTerminalParameter(parameters, u"VOICE_LANG_ASR")));
        Text model = AcousticModelText(TextToInt(ReadTerminalParameter(parameters, u"VOICE_ACOUSTIC_MODEL")));
        if (!speech->SetupFormSpeechRecognition(code, model, VoiceProfilePath(m_app, code, u".WCT"),
                                                VoiceProfilePath(m_app, code, u".WTC"),
                                                VoiceProfilePath(m_app, code, u".WCU"), 1, m_app, m_tablePrefix)) {
            return false;
        }
    }
    if (textToSpeech) {
        Text error;
        speech->SetupFormTextToSpeech(*this, error, 1);
    }
    return true;
}

}  // namespace wc
