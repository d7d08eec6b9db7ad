// The translation of spoken texts into espeak-ng's SSML and the voice of
// every language name the client sends.
#include <gtest/gtest.h>

#include <string>

#include "speechlibs/tts/espeak_text.h"

namespace {

using speechlibs::EspeakSsml;
using speechlibs::EspeakVoiceOfLanguage;

// The same spell and normal markup the speech tests send.
const std::u16string kSpell = u"\x1B\\tn=spell\\";
const std::u16string kNormal = u"\x1B\\tn=normal\\";
// The opening tag that each spelled run is wrapped in.
const std::string kCharacters = "<say-as interpret-as=\"characters\">";

TEST(EspeakSsml, MarkupBecomesSsmlAndTextStaysText) {
    struct Case {
        const char* name;
        std::u16string text;
        std::string ssml;
    };
    // Worked cases: a bookmark inside "hello" moves to the word's end; one inside spelling splits
    // the spelling into two runs around the mark; other markup, and a bookmark with a name that is
    // not a number, vanish; U+1F600 becomes its four UTF-8 bytes; a lone surrogate and U+FFFF are
    // dropped.
    const Case cases[] = {
        {"plain text", u"hello", "<speak>hello</speak>"},
        {"characters SSML would parse", u"a<b & c>d <mark name=\"x\"/>",
         "<speak>a&lt;b &amp; c&gt;d &lt;mark name=\"x\"/&gt;</speak>"},
        {"spelled", kSpell + u"ab" + kNormal, "<speak>" + kCharacters + "ab</say-as></speak>"},
        {"spelled with the spoken forms of a character table",
         kSpell + kNormal + u"alpha" + kSpell + kNormal + u"bravo" + kSpell + u"1" + kNormal,
         "<speak>alpha bravo " + kCharacters + "1</say-as></speak>"},
        {"spelling ended inside a text", kSpell + u"ab" + kNormal + u"cd",
         "<speak>" + kCharacters + "ab</say-as> cd</speak>"},
        {"a bookmark inside a word waits for its end", u"say hell\x1B\\Mrk=0\\o now",
         "<speak>say hello<mark name=\"0\"/> now</speak>"},
        {"a bookmark as the client lower-cases it", u"hell\x1B\\mrk=12\\o", "<speak>hello<mark name=\"12\"/></speak>"},
        {"a bookmark between words", u"one \x1B\\Mrk=1\\two", "<speak>one <mark name=\"1\"/>two</speak>"},
        {"a bookmark inside spelling", kSpell + u"a\x1B\\Mrk=0\\b" + kNormal,
         "<speak>" + kCharacters + "a</say-as><mark name=\"0\"/>" + kCharacters + "b</say-as></speak>"},
        {"markup the engine has no use for", u"x\x1B\\vol=5\\y \x1B\\Mrk=zero\\z", "<speak>x y z</speak>"},
        {"an ESC that starts no markup", u"a\x1B" u"b\x1B\\tn=spell", "<speak>ab\\tn=spell</speak>"},
        {"marker and control characters", u"a\x02" u"b\x03" u"c\x01\x7F\x85 d\te", "<speak>abc d\te</speak>"},
        {"characters beyond the first plane", u"\U0001F600", "<speak>\xF0\x9F\x98\x80</speak>"},
        {"half a surrogate pair and non-characters", u"a\xD800" u"b\xFFFF", "<speak>ab</speak>"},
        {"nothing", u"", "<speak></speak>"},
    };
    // Each text must turn into exactly the expected SSML.
    for (const Case& c : cases) EXPECT_EQ(EspeakSsml(c.text), c.ssml) << c.name;
}

// The name's case, its trailing blank and a Compact or Full ending must not change the voice,
// while any other name must give an empty voice.
TEST(EspeakVoiceOfLanguage, EveryLanguageTheClientSendsHasItsOwnVoice) {
    struct Case {
        const char16_t* language;
        const char* voice;
    };
    const Case cases[] = {
        // The recognition engine's names, bare and with both acoustic modes.
        {u"American English", "en-us"}, {u"American English Compact", "en-us"}, {u"American English Full", "en-us"},
        {u"French", "fr"}, {u"French Compact", "fr"}, {u"French Full", "fr"},
        {u"German Germany", "de"}, {u"German Germany Compact", "de"}, {u"German Germany Full", "de"},
        {u"Japanese", "ja"}, {u"Japanese Compact", "ja"}, {u"Japanese Full", "ja"},
        {u"Portuguese", "pt"}, {u"Portuguese Compact", "pt"}, {u"Portuguese Full", "pt"},
        {u"European Spanish", "es"}, {u"European Spanish Compact", "es"}, {u"European Spanish Full", "es"},
        // The engine names as the binding builds them, with their blank.
        {u"American English ", "en-us"}, {u"European Spanish ", "es"},
        // The text-to-speech set-up's names.
        {u"German", "de"}, {u"Spanish", "es"},
        // The language codes.
        {u"ENU", "en-us"}, {u"FRF", "fr"}, {u"GED", "de"}, {u"JPJ", "ja"}, {u"PTP", "pt"}, {u"SPE", "es"},
        // Letter case does not matter.
        {u"european spanish compact", "es"}, {u"spe", "es"},
        // Nothing else has a voice.
        {u"", ""}, {u"Klingon", ""}, {u"English", ""}, {u"American English Turbo", ""}, {u"Compact", ""},
        {u"Spanish Spain", ""},
    };
    // Narrows the name to char for the failure message; every name here is ASCII.
    for (const Case& c : cases) {
        EXPECT_EQ(EspeakVoiceOfLanguage(c.language), c.voice)
            << std::string(c.language, c.language + std::char_traits<char16_t>::length(c.language));
    }
}

}  // namespace
