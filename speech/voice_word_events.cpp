// Storing a new recognition language and renaming the voice word events.
#include "speech/voice_word_events.h"

#include <set>
#include <string>
#include <vector>

#include "data/bound_statement.h"
#include "data/query.h"
#include "data/sql_text.h"
#include "data/terminal_parameters.h"
#include "foundation/numbers.h"

namespace wc {

namespace {

constexpr char16_t kSavepoint[] = u"_ZW_ASR_SetLanguage_WZ_";

using Rows = std::vector<std::vector<Text>>;

BoundValue Number(int value) { return BoundValue{IntToText(value), true}; }
// A cell read back binds as a number when it is one.
BoundValue Cell(const Text& text) { return BoundValue{text, IsSqlNumber(text)}; }

LanguageSwitchFailure ReadFailure(const char16_t* id, const Text& reason) {
    return {-103, u"Error reading word list!\r\n" + reason, Text(id)};
}
LanguageSwitchFailure UpdateFailure(const Text& reason) {
    return {-103, u"Error updating word events!\r\n" + reason, Text(u"1.381")};
}

// The rows of a statement; false (with its reason) when it could not run.
bool Read(BoundStatement& statement, const std::vector<BoundValue>& values, Rows& rows) {
    if (!statement.IsReady()) return false;
    bool failed = false;
    rows = statement.ReadTypedRows(values, &failed);
    return !failed;
}

// The events to give one new name: their row ids.
struct EventRename {
    Text newName;
    std::vector<Text> rows;
};

// Inside the open savepoint: every rename is found first, against the event
// names as they stand before the switch, and only then written.
std::optional<LanguageSwitchFailure> RenameWordEvents(DatabaseConnection* connection, const Text& prefix,
                                                      int oldLanguage, int newLanguage) {
    if (!IsSafeIdentifier(prefix)) return ReadFailure(u"1.379", u"Invalid table prefix: " + prefix);
    BoundStatement oldWords(connection,
                            u"Select MLVVAL, MLVIDR From " + prefix + u"MFMLV Where MLVIDL=? And MLVTYP=1");
    Rows words;
    if (!Read(oldWords, {Number(oldLanguage)}, words)) return ReadFailure(u"1.379", oldWords.lastError);

    // Only a voice word translates a voice word: other texts may share its id.
    BoundStatement translation(connection,
                               u"Select MLVVAL From " + prefix + u"MFMLV Where MLVIDL=? And MLVIDR=? And MLVTYP=1");
    BoundStatement events(connection, u"Select rowid From " + prefix + u"MFACT Where ACTEVN=? COLLATE NOCASE");
    std::vector<EventRename> renames;
    std::set<std::u16string> claimed;
    for (const std::vector<Text>& word : words) {
        Rows found;
        if (!Read(translation, {Number(newLanguage), Cell(word[1])}, found)) {
            return ReadFailure(u"1.380", translation.lastError);
        }
        // A word without a translation keeps its events: renamed to "V_"
        // alone, the events of every such word would merge into one.
        if (found.empty() || found[0][0].IsEmpty()) continue;
        Rows named;
        if (!Read(events, {BoundValue{u"V_" + word[0]}}, named)) return UpdateFailure(events.lastError);
        EventRename& rename = renames.emplace_back();
        rename.newName = u"V_" + found[0][0];
        for (const std::vector<Text>& row : named) {
            if (claimed.insert(std::u16string(row[0].view())).second) rename.rows.push_back(row[0]);
        }
    }

    BoundStatement update(connection, u"Update " + prefix + u"MFACT Set ACTEVN=? Where rowid=?");
    for (const EventRename& rename : renames) {
        for (const Text& row : rename.rows) {
            if (!update.IsReady() || !update.Run(std::vector<BoundValue>{{rename.newName}, Cell(row)})) {
                return UpdateFailure(update.lastError);
            }
        }
    }
    return std::nullopt;
}

}  // namespace

std::optional<LanguageSwitchFailure> StoreRecognitionLanguage(DatabaseConnection* connection, const Text& tablePrefix,
                                                             int oldLanguage, const Text& newLanguage) {
    Query query(connection);
    if (!query.BeginTransaction(kSavepoint)) {
        return LanguageSwitchFailure{-105, u"Error initializing transaction!\r\n" + query.lastError, Text(u"1.377")};
    }
    // The setting and every event name return to where they stood.
    auto rollBack = [&query](LanguageSwitchFailure failure) {
        query.RollbackTransaction(kSavepoint);
        return failure;
    };
    if (!WriteTerminalParameter(query, u"VOICE_LANG_ASR", newLanguage, false)) {
        return rollBack({-108, u"Error modifying defalut ASR language!", Text(u"1.378")});
    }
    if (std::optional<LanguageSwitchFailure> failure =
            RenameWordEvents(connection, tablePrefix, oldLanguage, TextToInt(newLanguage))) {
        return rollBack(*failure);
    }
    if (!query.CommitTransaction(kSavepoint)) {
        return rollBack({-106, u"Error commiting transaction!\r\n" + query.lastError, Text(u"1.382")});
    }
    switch (CommitAndRenewExclusive(query)) {
        case RenewOutcome::kDone:
            return std::nullopt;
        case RenewOutcome::kCommitFailed:
            return LanguageSwitchFailure{-106, u"Error commiting transaction!\r\n" + query.lastError, Text(u"1.383")};
        case RenewOutcome::kRestartFailed:
            return LanguageSwitchFailure{
                -105, u"Error initializing exclusive transaction on project database!\r\n" + query.lastError,
                Text(u"1.384")};
    }
    return std::nullopt;
}

}  // namespace wc
