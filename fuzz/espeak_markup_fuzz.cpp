// Fuzzes the translation of spoken texts into espeak-ng's SSML and the voice
// look-up of a language name. The first byte picks how the rest becomes a
// text: even, one code unit per byte (so ESC, backslashes and the markup's
// letters come often); odd, one per pair of bytes (surrogates, non-characters
// and every control character). What must hold: the SSML is the one
// <speak> element, holding only text, whole say-as elements of characters
// and <mark> elements with a number; the text is valid UTF-8 without a
// control character, and every "&" starts one of the three escapes; a text
// without markup, control or reserved characters comes out as it went in.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "speechlibs/tts/espeak_text.h"

namespace {

void Check(bool holds) {
    if (!holds) __builtin_trap();
}

// The length of the UTF-8 sequence at `at`, 0 when it is not valid.
std::size_t Utf8Length(std::string_view text, std::size_t at) {
    const unsigned char first = static_cast<unsigned char>(text[at]);
    std::size_t length = first < 0x80 ? 1 : (first >> 5) == 6 ? 2 : (first >> 4) == 14 ? 3 : (first >> 3) == 30 ? 4 : 0;
    if (length == 0 || at + length > text.size()) return 0;
    for (std::size_t i = 1; i < length; ++i)
        if ((static_cast<unsigned char>(text[at + i]) & 0xC0) != 0x80) return 0;
    return length;
}

void CheckSsml(const std::string& ssml) {
    constexpr std::string_view kOpen = "<speak>";
    constexpr std::string_view kClose = "</speak>";
    constexpr std::string_view kCharacters = "<say-as interpret-as=\"characters\">";
    constexpr std::string_view kCharactersEnd = "</say-as>";
    constexpr std::string_view kMark = "<mark name=\"";
    Check(ssml.starts_with(kOpen) && ssml.ends_with(kClose));
    const std::string_view body = std::string_view(ssml).substr(kOpen.size(), ssml.size() - kOpen.size() - kClose.size());
    bool inCharacters = false;
    for (std::size_t at = 0; at < body.size();) {
        const std::string_view rest = body.substr(at);
        if (rest.starts_with(kCharacters)) {
            Check(!inCharacters);
            inCharacters = true;
            at += kCharacters.size();
        } else if (rest.starts_with(kCharactersEnd)) {
            Check(inCharacters);
            inCharacters = false;
            at += kCharactersEnd.size();
        } else if (rest.starts_with(kMark)) {
            Check(!inCharacters);
            std::size_t digits = kMark.size();
            while (digits < rest.size() && rest[digits] >= '0' && rest[digits] <= '9') ++digits;
            Check(digits > kMark.size() && rest.substr(digits).starts_with("\"/>"));
            at += digits + 3;
        } else if (rest.front() == '<' || rest.front() == '>') {
            Check(false);
        } else if (rest.front() == '&') {
            Check(rest.starts_with("&lt;") || rest.starts_with("&gt;") || rest.starts_with("&amp;"));
            at += 1;
        } else {
            const unsigned char c = static_cast<unsigned char>(rest.front());
            Check(c >= 0x20 || c == '\t' || c == '\n' || c == '\r');
            const std::size_t length = Utf8Length(body, at);
            Check(length > 0);
            at += length;
        }
    }
    Check(!inCharacters);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    std::u16string text;
    if (data[0] % 2 == 0) {
        for (std::size_t i = 1; i < size; ++i) text += static_cast<char16_t>(data[i]);
    } else {
        for (std::size_t i = 1; i + 1 < size; i += 2) text += static_cast<char16_t>(data[i] | (data[i + 1] << 8));
    }
    const std::string ssml = speechlibs::EspeakSsml(text);
    CheckSsml(ssml);

    bool plain = true;
    std::string utf8;
    for (char16_t unit : text) {
        if (unit < 0x20 || unit >= 0x7F || unit == u'<' || unit == u'>' || unit == u'&') plain = false;
        utf8 += static_cast<char>(unit);
    }
    if (plain) Check(ssml == "<speak>" + utf8 + "</speak>");

    const std::string_view voice = speechlibs::EspeakVoiceOfLanguage(text);
    Check(voice.empty() || voice == "en-us" || voice == "fr" || voice == "de" || voice == "ja" || voice == "pt" ||
          voice == "es");
    return 0;
}
