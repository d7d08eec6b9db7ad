// The recognition language of a project and the voice word events that
// follow it. A page reacts to a spoken word through its events named V_ and
// the word; the words of each language are the type 1 rows of MFMLV, and a
// word and its translations share one text id. Storing a new language
// writes the setting VOICE_LANG_ASR and renames every voice word event from
// the word of the old language to the word of the new one, in one savepoint
// that any failure rolls back; then the project database's standing
// exclusive transaction is committed and begun again.
//
// Every value (languages, text ids, words, event names) is bound to its
// statement, so a word with an apostrophe is renamed like any other. Each
// event is renamed at most once, by its name before the switch, so a word
// whose translation is another word of the list does not carry both
// words' events into one name; a word without a translation keeps its
// events' names.
//
// Not responsible for the recogniser: the caller shuts it down before and
// sets it up again after.
#pragma once

#include <optional>

#include "platform/text.h"

namespace wc {

class DatabaseConnection;

struct LanguageSwitchFailure {
    int code;
    Text message;
    Text id;
};

// Writes `newLanguage` (as given) into VOICE_LANG_ASR of the main database
// and renames the voice word events of the prefix's MFACT (prefix "" or an
// attached alias and ".") from `oldLanguage` to the number of `newLanguage`.
std::optional<LanguageSwitchFailure> StoreRecognitionLanguage(DatabaseConnection* connection, const Text& tablePrefix,
                                                             int oldLanguage, const Text& newLanguage);

}  // namespace wc
