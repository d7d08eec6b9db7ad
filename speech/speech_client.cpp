// The speech client's object, its failures, the binding of both libraries
// and the text-to-speech operations.
#include "speech/speech_client.h"

#include <algorithm>
#include <string>

#include "platform/device_fs.h"
#include "shell/application_state.h"

namespace wc {

namespace {

// Engine names end in a space so that a suffix can be appended directly: language 1 with "Compact"
// gives "American English Compact".
struct LanguageName {
    const char16_t* code;
    const char16_t* engineName;
};

// Language numbers 1 to 6.
constexpr LanguageName kLanguages[] = {
    {u"ENU", u"American English "}, {u"FRF", u"French "},   {u"GED", u"German Germany "},
    {u"JPJ", u"Japanese "},         {u"PTP", u"Portuguese "}, {u"SPE", u"European Spanish "},
};

// Copying into a std::u16string gives a null-terminated buffer whose c_str() can be handed to the
// library.
std::u16string WideOf(const Text& text) { return std::u16string(text.view()); }

}  // namespace

SpeechClient::SpeechClient(ApplicationState& app) : app_(app) {}

// Text to speech is released before recognition. Each call returns at once when its library is not
// bound.
SpeechClient::~SpeechClient() {
    UninitializeTts();
    UninitializeAsr();
}

// Code, text and id are replaced together, so the three always describe the same failure.
Text SpeechClient::Fail(int code, const Text& text, const Text& id) {
    errorCode_ = code;
    errorText_ = text;
    errorId_ = id;
    return errorText_;
}

// With the id "5.14" and the prefix "5.156", the id becomes "5.156;5.14". The error text is left
// unchanged.
Text SpeechClient::PrefixId(const Text& prefix) {
    errorId_ = prefix + u";" + errorId_;
    return errorText_;
}

// --- Binding

bool SpeechClient::BindTts() {
    BindResult bound = BindLibrary(u"QOR_TTS_DLL.dll", kTtsExportNames);
    if (!bound.module) {
        Fail(kSpeechLibraryNotLoaded, u"Error loading QOR_TTS_DLL!", u"5.1");
        return false;
    }
    if (!bound.missingId.IsEmpty()) {
        // A library without all of its exports is no binding: it is let go,
        // so nothing can reach an entry point that was not found.
        CloseSharedLibrary(bound.module);
        Fail(kSpeechExportMissing, u"Error loading QOR_TTS_DLL functions!", bound.missingId);
        return false;
    }
    // The handle and the entries are stored only once every export was found, so a bound tts_
    // always has a complete set.
    ttsModule_ = bound.module;
    tts_.emplace();
    tts_->entries = bound.Entries<6>();
    return true;
}

// --- Text to speech

Text SpeechClient::InitializeTts(const Text& programFolder, const Text& languageCode, const Text& languageName,
                                 const Text& voiceName) {
    // The library is bound lazily on the first initialisation. A failed binding answers the text
    // that BindTts recorded.
    if (!tts_ && !BindTts()) return errorText_;
    std::u16string folder = WideOf(HostFolderText(programFolder));
    std::u16string language = WideOf(languageName);
    std::u16string voice = WideOf(voiceName);
    speech_contract::tts::Text failure =
        tts_->Initialize()(0, folder.c_str(), language.c_str(), voice.c_str(), &speaking_,
                           std::clamp(speed_, 1, 100), std::clamp(volume_, 0, 100));
    // The language and voice are stored even when initialisation fails.
    ttsLanguageCode_ = languageCode;
    ttsLanguageName_ = languageName;
    ttsVoiceName_ = voiceName;
    if (failure) {
        Text text(failure);
        // On failure the library is uninitialised again, but tts_ stays bound, so later calls
        // still reach its entries.
        tts_->Uninitialize()(0);
        return Fail(kTtsLibraryError, text, u"5.14");
    }
    return Text();
}

Text SpeechClient::Speak(const Text& text, bool wait) {
    if (!tts_) return NotBoundTts(u"5.15");
    // The engine is handed lower-case text only.
    std::u16string wide = WideOf(text.Lower());
    if (speech_contract::tts::Text failure = tts_->Speak()(0, wide.c_str(), wait ? 1 : 0))
        return Fail(kTtsLibraryError, Text(failure), u"5.16");
    return Text();
}

Text SpeechClient::SetSpeed(int speed) {
    if (!tts_) return NotBoundTts(u"5.17");
    if (speech_contract::tts::Text failure = tts_->SetSpeed()(0, std::clamp(speed, 1, 100)))
        return Fail(kTtsLibraryError, Text(failure), u"5.18");
    // The requested value is stored unclamped and only on success. SetSpeed(0) sends 1 and stores
    // 0.
    speed_ = speed;
    return Text();
}

Text SpeechClient::SetVolume(int volume) {
    if (!tts_) return NotBoundTts(u"5.19");
    if (speech_contract::tts::Text failure = tts_->SetVolume()(0, std::clamp(volume, 0, 100)))
        return Fail(kTtsLibraryError, Text(failure), u"5.20");
    volume_ = volume;
    return Text();
}

Text SpeechClient::StopSpeaking() {
    if (!tts_) return NotBoundTts(u"5.21");
    if (std::intptr_t failure = tts_->Stop()(0))
        return Fail(kTtsLibraryError, Text(reinterpret_cast<const char16_t*>(failure)), u"5.22");
    return Text();
}

Text SpeechClient::UninitializeTts() {
    // When nothing is bound this returns empty, so the destructor can call it unconditionally.
    if (!tts_) return Text();
    // Anything but 0 says a thread of the library still runs.
    const bool stopped = tts_->Uninitialize()(0) == 0;
    tts_.reset();
    // Whether the library's threads stopped is passed along with toldTtsKept_, and the handle is
    // cleared afterwards either way.
    ReleaseLibrary(ttsModule_, stopped, u"QOR_TTS_DLL", toldTtsKept_);
    ttsModule_ = nullptr;
    return Text();
}

void SpeechClient::MapLanguageName(int language, const Text& suffix, Text* code, Text* name) {
    // Numbers outside 1 to 6 return without touching code or name.
    if (language < 1 || language > static_cast<int>(std::size(kLanguages))) return;
    const LanguageName& entry = kLanguages[language - 1];
    if (code) *code = Text(entry.code);
    if (name) *name = Text(entry.engineName) + suffix;
}

int SpeechClient::LanguageNumberOfCode(const Text& code) {
    for (std::size_t i = 0; i < std::size(kLanguages); ++i) {
        // Codes must match exactly. The answer is 1-based, so "FRF" gives 2, the inverse of
        // MapLanguageName.
        if (code == kLanguages[i].code) return static_cast<int>(i) + 1;
    }
    return 0;
}

// --- The result window

void SpeechClient::SetResultWindow(ui::WindowHandle window) {
    // The release store pairs with the acquire load in ResultWindow, so the recognition library's
    // thread sees a complete value.
    __atomic_store_n(&windowSlot_, static_cast<speech_contract::WindowSlot>(window), __ATOMIC_RELEASE);
}

void SpeechClient::ResetResultWindow() { SetResultWindow(app_.MessageWindow); }

ui::WindowHandle SpeechClient::ResultWindow() const {
    return static_cast<ui::WindowHandle>(__atomic_load_n(&windowSlot_, __ATOMIC_ACQUIRE));
}

SpeechClient& SpeechClientOf(ApplicationState& app) {
    SpeechPart& part = app.UpperParts.Get<SpeechPart>();
    // The client is made on first request and then shared by every caller through the part.
    if (!part.client) part.client = std::make_unique<SpeechClient>(app);
    return *part.client;
}

}  // namespace wc
