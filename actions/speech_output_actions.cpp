// The speech output actions: speak a text (86), possibly spelled with the
// project's spoken forms of characters; speak the last text again (263);
// speech rate and volume (87); speech language and voice (264); and the
// sound playback action (93), which needs no speech at all. The speech
// actions do nothing but clear the error record while the project has text
// to speech switched off.
#include <algorithm>

#include "actions/action_families.h"
#include "actions/speech_action_report.h"
#include "data/query.h"
#include "data/terminal_parameters.h"
#include "foundation/files.h"
#include "foundation/numbers.h"
#include "foundation/text_fields.h"
#include "foundation/tokenizers.h"
#include "interpreter/action_call_reader.h"
#include "platform/clock.h"
#include "platform/sound.h"
#include "shell/application_of.h"
#include "speech/speech_client.h"
#include "speech/voice_setup.h"

namespace wc {

namespace {

constexpr char16_t kEsc = u'\x1B';
const Text kSpellOn = Text(u"\x1B\\tn=spell\\");
const Text kSpellOff = Text(u"\x1B\\tn=normal\\");
const Text kBookmark = Text(u"\x1B\\Mrk=0\\");

bool OutputOff(ActionCallReader& action) {
    if (ApplicationOf(action.Form()).SpeechOutputEnabled) return false;
    action.Succeed();
    return true;
}

// A piece of a spelled text: plain text, where a key of a character table
// may still be found, or a piece set already (a key's spoken form between
// its markup, or markup of the text), where none is.
struct SpelledPiece {
    std::u16string text;
    bool plain = true;
};

// The text cut into plain pieces and the engine markup in it (ESC, then a
// backslash, up to the next backslash), which no key may break up.
std::vector<SpelledPiece> SpelledPieces(const Text& text) {
    std::vector<SpelledPiece> pieces;
    const std::u16string& units = text.str();
    std::size_t plainStart = 0;
    for (std::size_t at = units.find(kEsc); at != std::u16string::npos; at = units.find(kEsc, at)) {
        const bool opens = at + 1 < units.size() && units[at + 1] == u'\\';
        std::size_t end = opens ? units.find(u'\\', at + 2) : std::u16string::npos;
        if (end == std::u16string::npos) {
            ++at;
            continue;
        }
        if (at > plainStart) pieces.push_back({units.substr(plainStart, at - plainStart), true});
        pieces.push_back({units.substr(at, end + 1 - at), false});
        at = plainStart = end + 1;
    }
    if (plainStart < units.size()) pieces.push_back({units.substr(plainStart), true});
    return pieces;
}

// Replaces every character key of a table (entries U+0004, key and spoken
// form U+0005) by its spoken form between the markup that leaves and
// re-enters spelling. The keys are found in table order, each only in text
// no earlier key of the table took, so a spoken form never has another key
// of the same table replaced inside it, keys that overlap never leave a
// half-replaced key behind, and the engine markup stays whole.
void ApplyCharacterTable(Text& text, const Text& table) {
    std::vector<SpelledPiece> pieces = SpelledPieces(text);
    StringTokenizer items(table, u'\x04');
    while (items.HasMoreTokens()) {
        StringTokenizer fields(items.NextToken(), u'\x05');
        Text key = fields.HasMoreTokens() ? fields.NextToken() : Text();
        Text spoken = fields.HasMoreTokens() ? fields.NextToken() : Text();
        if (key.IsEmpty() || spoken.IsEmpty()) continue;
        const std::u16string lowerKey = key.Lower().str();
        const std::u16string replacement = (kSpellOff + spoken.Lower() + kSpellOn).str();
        std::vector<SpelledPiece> next;
        for (SpelledPiece& piece : pieces) {
            if (!piece.plain) {
                next.push_back(std::move(piece));
                continue;
            }
            std::size_t start = 0;
            for (std::size_t found = piece.text.find(lowerKey); found != std::u16string::npos;
                 found = piece.text.find(lowerKey, start)) {
                if (found > start) next.push_back({piece.text.substr(start, found - start), true});
                next.push_back({replacement, false});
                start = found + lowerKey.size();
            }
            if (start < piece.text.size()) next.push_back({piece.text.substr(start), true});
        }
        pieces = std::move(next);
    }
    std::u16string joined;
    for (const SpelledPiece& piece : pieces) joined += piece.text;
    text = Text(joined);
}

// Speaks the text with the four option pieces as written (spell, character
// tables, wait, beep); the text is already a value.
int SpeakWithOptions(ActionCallReader& action, Text text, const std::vector<Text>& options) {
    ApplicationState& app = ApplicationOf(action.Form());
    SpeechClient& client = SpeechClientOf(app);
    auto flag = [&](std::size_t index) { return action.EvaluateInt(options[index]) == 1; };
    bool spell = flag(0);
    bool tables = flag(1) && spell;
    bool wait = flag(2);
    bool beep = flag(3) && wait;

    client.lastSpokenText = text;
    client.lastSpeechParameters = u"\"" + text + u"\"";
    for (const Text& option : options) client.lastSpeechParameters += u"\x02" + option;

    if (tables) {
        text.MakeLower();
        Query query(app.ProjectConnection.get());
        ApplyCharacterTable(text, ReadTerminalParameter(query, u"Voice_Chars"));
        ApplyCharacterTable(text, ReadTerminalParameter(query, u"Voice_Chars_Dinamic"));
    }
    // A bookmark before the last character tells the recognition side when
    // the speech ends, so it can listen again.
    if (client.RecognizerRunning() && client.quietWhileSpeaking && !text.IsEmpty() && !text.EndsWith(u"\\") &&
        text.Right(3).Find(kEsc) < 0) {
        text = text.Left(text.GetLength() - 1) + kBookmark + text.Right(1);
    }
    if (spell) text = kSpellOn + text + kSpellOff;
    Text result = client.Speak(text, wait);
    if (result.IsEmpty() && beep) MessageBeep();
    return ReportSpeechResult(action, result, u"1.344");
}

// 86
int SpeakTextAction(ActionCallReader& action) {
    if (OutputOff(action)) return 0;
    Text text = action.NextText();
    std::vector<Text> options;
    for (int i = 0; i < 4; ++i) options.push_back(action.NextPiece());
    return SpeakWithOptions(action, text, options);
}

// 263: the options are evaluated again; the text is spoken as it was.
int RepeatLastSpeechAction(ActionCallReader& action) {
    if (OutputOff(action)) return 0;
    SpeechClient& client = SpeechClientOf(ApplicationOf(action.Form()));
    if (client.lastSpeechParameters.IsEmpty()) return 0;
    // The options follow the quoted text, each after U+0002 (they hold none).
    Text rest = client.lastSpeechParameters.Mid(client.lastSpokenText.GetLength() + 2);
    std::vector<Text> options(4);
    for (int i = 0, at = 0; i < 4 && at < rest.GetLength(); ++i) {
        int next = rest.Find(u'\x02', at + 1);
        if (next < 0) next = rest.GetLength();
        options[static_cast<std::size_t>(i)] = rest.Mid(at + 1, next - at - 1);
        at = next;
    }
    return SpeakWithOptions(action, client.lastSpokenText, options);
}

// 87
int SetSpeechSpeedAndVolumeAction(ActionCallReader& action) {
    if (OutputOff(action)) return 0;
    SpeechClient& client = SpeechClientOf(ApplicationOf(action.Form()));
    Text speed = action.NextPiece();
    Text volume = action.NextPiece();
    if (!speed.IsEmpty()) {
        Text result = client.SetSpeed(action.EvaluateInt(speed));
        if (!result.IsEmpty()) return ReportSpeechResult(action, result, u"1.345");
    }
    if (!volume.IsEmpty()) {
        Text result = client.SetVolume(action.EvaluateInt(volume));
        if (!result.IsEmpty()) return ReportSpeechResult(action, result, u"1.346");
    }
    action.Succeed();
    return 0;
}

// 264: a choice the set-up does not offer is refused before anything
// changes; an offered one is written to the project before the engine starts
// again with it.
int SetSpeechVoiceAction(ActionCallReader& action) {
    if (OutputOff(action)) return 0;
    ApplicationState& app = ApplicationOf(action.Form());
    Text language = action.NextArithmetic();
    Text voice = action.NextArithmetic();
    Text refused = CheckTextToSpeechChoice(app, TextToInt(language), TextToInt(voice));
    if (!refused.IsEmpty()) return ReportSpeechResult(action, refused, u"1.343");
    SpeechClientOf(app).UninitializeTts();
    {
        Query query(app.ProjectConnection.get());
        WriteTerminalParameter(query, u"VOICE_LANG_TTS", language, true);
        WriteTerminalParameter(query, u"Voice", voice, true);
    }
    return ReportSpeechResult(action, SetUpTextToSpeech(app, false), u"1.343");
}

// 93: a file is played the given number of times, the pause before every
// play but the first; no file sounds the default beep instead. A negative
// pause counts as none.
int PlaySoundAction(ActionCallReader& action) {
    ApplicationState& app = ApplicationOf(action.Form());
    Text file = action.NextText();
    Text folder = action.NextText();
    int count = action.NextInt();
    int pause = std::max(action.NextInt(), 0);
    Text path;
    if (!file.IsEmpty()) {
        path = (folder.IsEmpty() ? app.ProjectFolder + u"\\" : AddTrailingBackslash(folder)) + file;
        if (!FileExists(path)) {
            action.Fail(-509, u"Sound file not found!", u"1.353");
            return 0;
        }
    }
    for (int play = 0; play < count; ++play) {
        if (play > 0) GetClock().Sleep(static_cast<std::uint32_t>(pause));
        bool played = file.IsEmpty() ? MessageBeep() : PlaySoundFile(path);
        if (!played && !file.IsEmpty()) {
            action.Fail(-1, u"Unable to play sound file!", u"1.354");
            return 0;
        }
    }
    action.Succeed();
    return 0;
}

constexpr ActionRoutineEntry kSpeechOutputActions[] = {
    {86, SpeakTextAction,
     {u"Speak a text",
      u"text (text) · spell it character by character (flag) · use the spoken forms of Voice_Chars and "
      u"Voice_Chars_Dinamic (flag, with spelling only) · wait until it is spoken (flag) · beep after it "
      u"(flag, with waiting only)",
      u"speaks the text; keeps it and the four other pieces as written for Repeat the last spoken text, "
      u"also when the speech fails; with speech output off it only clears ERRORCODE",
      u"<the speech client's code> \"<its message, such as TTS not initialized!>\" 1.344;<its id>"}},
    {87, SetSpeechSpeedAndVolumeAction,
     {u"Set the speech rate and volume",
      u"rate (number: 1 to 100, 50 at start, an empty piece leaves it) · volume (number: 0 to 100, 50 "
      u"at start, an empty piece leaves it)",
      u"the speech engine's rate and volume, kept for its later starts; a failing rate ends it before the "
      u"volume; with speech output off it only clears ERRORCODE",
      u"<the speech client's code> \"<its message, such as TTS not initialized!>\" 1.345;<its id> "
      u"(rate); <the speech client's code> \"<its message>\" 1.346;<its id> (volume)"}},
    {93, PlaySoundAction,
     {u"Play a sound",
      u"file (text: empty sounds the default beep) · folder (text: empty means the project folder) · "
      u"count (number) · pause (number: ms before every play after the first, below 0 counts as 0)",
      u"plays the file (or beeps) count times, each play started without waiting for the one before; "
      u"works without speech",
      u"-509 \"Sound file not found!\" 1.353; -1 \"Unable to play sound file!\" 1.354"}},
    {263, RepeatLastSpeechAction,
     {u"Repeat the last spoken text",
      u"(none)",
      u"speaks the last text of Speak a text again, its other pieces evaluated anew; before any speech "
      u"it does nothing and keeps ERRORCODE; with speech output off it only clears ERRORCODE",
      u"<the speech client's code> \"<its message, such as TTS not initialized!>\" 1.344;<its id>"}},
    {264, SetSpeechVoiceAction,
     {u"Choose the speech language and voice",
      u"language (number: 1 American English, 2 French, 3 German, 4 Japanese, 5 Portuguese, 6 Spanish) "
      u"· voice (number: 1 or 2, 2 only for American English, French and German, none for Japanese)",
      u"VOICE_LANG_TTS and Voice of the project settings, then restarts the speech engine with them (a "
      u"choice the engine does not offer is refused before anything changes; after a failed start "
      u"speech stays off until a start succeeds); with speech output off it only clears ERRORCODE",
      u"-1102 \"Invalid speech language!\" 1.343;1.1198; -1102 \"Invalid speech voice!\" 1.343;1.1192 "
      u"(American English), 1.343;1.1193 (French), 1.343;1.1194 (German), 1.343;1.1195 (Japanese), "
      u"1.343;1.1196 (Portuguese), 1.343;1.1197 (Spanish); -1102 \"<the engine's message, such as Error "
      u"loading QOR_TTS_DLL!>\" 1.343;1.1201"}},
};

}  // namespace

void RegisterSpeechOutputActions() { RegisterActionFamily(kSpeechOutputActions); }

}  // namespace wc
