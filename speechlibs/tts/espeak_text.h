// What the built-in engine hands espeak-ng: a spoken text translated into
// espeak-ng's SSML, and the espeak-ng voice of a language name.
//
// Texts reach the library with the markup of the device's engine in them:
// ESC "\tn=spell\" and ESC "\tn=normal\" around characters to be spelled, and
// ESC "\Mrk=N\" for bookmark N. In the SSML, spelled text is read one
// character after the other (say-as characters), a bookmark is a <mark> that
// espeak-ng reports when it reaches it (at the end of the word it stands in,
// so that the word is still said whole), and everything else is text: the
// characters SSML would parse are escaped, so a "<" in a project's text is
// spoken rather than taken for a tag. Markup this engine has no use for is
// left out rather than read aloud, and so are control characters (which
// XML does not allow): nothing of a sequence or a marker character is spoken.
#pragma once

#include <string>
#include <string_view>

namespace speechlibs {

// The UTF-8 SSML of a UTF-16 text.
std::string EspeakSsml(std::u16string_view text);

// The espeak-ng voice of a language the client names: the recognition
// engine's names ("American English", "German Germany", "European Spanish"
// and the others, with or without their "Compact" or "Full" suffix), the
// text-to-speech set-up's names ("German", "Spanish"), and the three-letter
// language codes ("ENU", "FRF", "GED", "JPJ", "PTP", "SPE"). Letter case and
// surrounding blanks do not matter. Empty for a language the client does not
// know, which has no voice rather than another language's.
std::string_view EspeakVoiceOfLanguage(std::u16string_view language);

}  // namespace speechlibs
