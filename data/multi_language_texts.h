// The texts a project keeps once per language in its table MFMLV: one text
// by record id, or every text of a type (the speech client's word lists),
// for a language. A failed read shows the configuration error box.
#pragma once

#include <cstdint>

#include "platform/text.h"

namespace wc {

class Query;

// The MLVVAL of the first row of the language with that record id or, when
// the record id is "", of that type; "" when there is none or neither is
// given (nothing runs then). The prefix ("" or an alias + ".") goes before
// MFMLV.
Text ReadMultiLanguageText(Query& query, std::int32_t languageId, const Text& recordId, const Text& type,
                           const Text& tablePrefix);

// Leaves the MLVVAL of every matching row in the query (no rows when neither
// record id nor type is given); false when the read failed.
bool OpenMultiLanguageTexts(Query& query, std::int32_t languageId, const Text& recordId, const Text& type,
                            const Text& tablePrefix);

}  // namespace wc
