// The speech set-up of a project's first page: what the form start asks of
// the speech client (recognition with the project's voice profile files, and
// text to speech) and the values it hands over. The speech client installs
// its routines here; the form start only reads the switches and settings.
#pragma once

#include <string_view>

#include "platform/text.h"

namespace wc {

class ApplicationState;
class CMyFormDlg;

class FormSpeechSetup {
public:
    virtual ~FormSpeechSetup() = default;
    // Sets up recognition for the page: the three-letter language code, the
    // acoustic model ("Full" or "Compact"), the .WCT, .WTC and .WCU voice
    // profile files, the mode (1 from the form start), the application state
    // and the page's table prefix. False when recognition cannot run; the
    // routine has told the user why.
    virtual bool SetupFormSpeechRecognition(const Text& languageCode, const Text& acousticModel,
                                            const Text& wctPath, const Text& wtcPath, const Text& wcuPath,
                                            int mode, ApplicationState& app, const Text& tablePrefix) = 0;
    // Sets up text to speech for the page; shows its own messages and leaves
    // the reason of a failure in error ("" when text to speech is off).
    virtual void SetupFormTextToSpeech(CMyFormDlg& form, Text& error, int mode) = 0;
};

// Installs the speech client's set-up (null: none). The object must outlive
// every form that starts while it is installed.
void InstallFormSpeechSetup(FormSpeechSetup* setup);
FormSpeechSetup* InstalledFormSpeechSetup();

// The three-letter code of a VOICE_LANG_ASR value (1 "ENU" to 6 "SPE"); ""
// for any other value.
Text SpeechLanguageCode(int language);
// The acoustic model of a VOICE_ACOUSTIC_MODEL value: 1 "Full", else "Compact".
Text AcousticModelText(int model);
// A voice profile file of the main project: project folder, "\", project
// name, ".", language code, extension (".WCT", ".WTC" or ".WCU").
Text VoiceProfilePath(const ApplicationState& app, const Text& languageCode, std::u16string_view extension);

// What a page shows when the project asks for speech and no speech client is
// installed.
inline constexpr std::u16string_view kSpeechRecognitionUnavailable =
    u"Speech recognition is not available in this client. The page opens without it.";
inline constexpr std::u16string_view kTextToSpeechUnavailable =
    u"Text to speech is not available in this client. The page opens without it.";
inline constexpr std::u16string_view kSpeechUnavailable =
    u"Speech recognition and text to speech are not available in this client. The page opens without them.";

}  // namespace wc
