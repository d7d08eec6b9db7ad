// The speech set-up of a page: recognition from the project's terminal
// parameters, word pairs, vocabulary and listening actions (83 and 208),
// and text to speech in the project's language and voice. The page start
// runs both through the installed form speech set-up; action 91 runs the
// recognition set-up again.
#pragma once

#include <vector>

#include "foundation/action_records.h"
#include "platform/text.h"

namespace wc {

class ApplicationState;
class CMyFormDlg;

// Prepares recognition; false on failure (told in a message box when
// `showMessages`, and in `error` when given) and when recognition is off.
// A library already started is shut down first.
bool SetUpVoiceRecognition(int languageNumber, const Text& acousticMode, const Text& mainContext,
                           const Text& trainingContext, const Text& userWordsContext, bool showMessages,
                           ApplicationState& app, ActionError* error, const Text& tablePrefix);

// Prepares recognition again in a language, with the acoustic model of its
// last start and the project's grammar files of that language; no message
// box.
bool RestartVoiceRecognition(ApplicationState& app, int languageNumber, ActionError* error, const Text& tablePrefix);

// Prepares text to speech; "" on success and when it is off, else the
// failure's text (also the speech client's error text).
Text SetUpTextToSpeech(ApplicationState& app, bool showMessages);
// "" when the text-to-speech language and voice numbers name a voice the
// set-up offers; else the failure the set-up would meet, also left in the
// speech client's error fields.
Text CheckTextToSpeechChoice(ApplicationState& app, int language, int voice);

// One entry of the recognition entry list: eight fields joined by U+0004.
Text VoiceEntryText(const Text& text, const Text& kind, const Text& count, const Text& first, const Text& second,
                    const Text& terminator, const Text& letterMode, const Text& decimal);
// Adds the entry to the list (entries joined by U+0002) unless the list
// holds that very entry; true when it was added.
bool AddVoiceEntry(Text& list, const Text& entry);

// The entries of a word entry list (separated by U+0004), each with its
// trailing white space removed; entries left empty are dropped.
std::vector<Text> VoiceWordEntries(const Text& list);
// The word of an entry (fields separated by U+0005) that the listening
// actions select for the recognition language: the numbers and words are
// taken in pairs up to the first number equal to the language, so an entry
// without it gets the word paired with its last number ("" when the words
// run out first or there is no number).
Text VoiceWordForLanguage(const Text& entry, int language);

// Installs the speech client as the page start's speech set-up.
void InstallSpeechClientSetup();

}  // namespace wc
