// Reading MFMLV. Record ids and types are numbers the client passes and
// stand in the statement as they are; a prefix must be an identifier.
#include "data/multi_language_texts.h"

#include "data/query.h"
#include "data/sql_text.h"
#include "foundation/numbers.h"
#include "platform/message_box.h"

namespace wc {

namespace {

// The statement for the selection; "" when there is nothing to select.
Text SelectTexts(std::int32_t languageId, const Text& recordId, const Text& type, const Text& tablePrefix) {
    Text head = u"Select MLVVAL From " + tablePrefix + u"MFMLV Where ";
    Text language = u"MLVIDL=" + IntToText(languageId);
    // Record id and type are numbers; anything else goes in framed as a text.
    if (!recordId.IsEmpty()) return head + language + u" And MLVIDR=" + SqlNumberOrText(recordId);
    if (!type.IsEmpty()) return head + language + u" And MLVTYP=" + SqlNumberOrText(type);
    return Text();
}

bool RunSelect(Query& query, const Text& sql, const Text& tablePrefix) {
    if (IsSafeIdentifier(tablePrefix) && query.Execute(sql)) return true;
    ShowMessageBox(u"Error reading the configuration from the Data Base terminal!", u"WClient", kMbOk);
    return false;
}

}  // namespace

Text ReadMultiLanguageText(Query& query, std::int32_t languageId, const Text& recordId, const Text& type,
                           const Text& tablePrefix) {
    Text sql = SelectTexts(languageId, recordId, type, tablePrefix);
    if (sql.IsEmpty()) return Text();
    if (!RunSelect(query, sql, tablePrefix) || !query.MoveFirst()) return Text();
    return query.GetFieldText(0);
}

bool OpenMultiLanguageTexts(Query& query, std::int32_t languageId, const Text& recordId, const Text& type,
                            const Text& tablePrefix) {
    Text sql = SelectTexts(languageId, recordId, type, tablePrefix);
    if (sql.IsEmpty()) sql = u"Select MLVVAL From " + tablePrefix + u"MFMLV Where 1=2";
    return RunSelect(query, sql, tablePrefix);
}

}  // namespace wc
