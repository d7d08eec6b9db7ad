// The actions on one field of a synchronisation profile (MFSYN): 330 reads
// it into a reference, 118 writes it and commits the project definition at
// once, so that the next exchange already uses the new value.
//
// A stored password (fields 10 and 14) is deciphered only into a temporary
// variable of the run, which ends with it; any other target receives the
// text as the project stores it, so that no project variable, local
// variable or control ever holds the password in clear. The written value
// is bound to the update, never spliced into its text.
#include "actions/action_families.h"
#include "actions/database_actions.h"
#include "data/bound_statement.h"
#include "data/query.h"
#include "data/terminal_parameters.h"
#include "foundation/date_time_texts.h"
#include "foundation/numbers.h"
#include "foundation/text_cipher.h"
#include "foundation/variable_store.h"
#include "shell/application_of.h"
#include "sync/sync_profile_table.h"

namespace wc {

namespace {

constexpr char16_t kReadFailed[] = u"Error reading synchronization configuration!\r\n";
constexpr char16_t kProfileMissing[] = u"Synchronization configuration not found on the data base!";

Text ColumnOf(const SyncProfileField* field) { return field ? Text(field->column) : Text(); }

bool IsEnciphered(const SyncProfileField* field) { return field && field->kind == SyncFieldKind::Enciphered; }

// 330: one field of a profile into the reference of piece 3.
int ReadSyncProfileFieldAction(ActionCallReader& action) {
    const std::vector<Text> pieces = action.Pieces(4);
    const Text number = SyncProfileNumberOf(pieces[0]);
    const SyncProfileField* field = FindSyncProfileField(TextToInt(pieces[1]));
    const Text prefix = ProjectSelectorPrefix(action, pieces[3]);
    Query query(ApplicationOf(action.Form()).ProjectConnection.get());
    // A field number outside the table leaves the column out, and the
    // statement fails with the database's own message.
    switch (SelectSyncProfile(query, u"SYNDSC, " + ColumnOf(field), prefix, number)) {
        case kSyncProfileReadFailed: action.Fail(-403, kReadFailed + query.lastError, u"1.1170"); return 0;
        case kSyncProfileMissing: action.Fail(-404, kProfileMissing, u"1.1171"); return 0;
    }
    Text value = query.GetFieldText(1);
    if (IsEnciphered(field) && IsTemporaryVariableReference(pieces[2])) value = DecipherText(value, StoredPasswordKey());
    const bool numeric = field && field->kind == SyncFieldKind::Number;
    action.Assign(pieces[2], value, numeric ? VariableStore::kNumeric : VariableStore::kText);
    action.Succeed();
    return 0;
}

// The value action 118 stores: a number field's arithmetic value ("0" when
// empty); a password's expression is kept enciphered in the project, and
// its value goes back into the column enciphered.
Text ValueToWrite(ActionCallReader& action, const SyncProfileField* field, const Text& piece) {
    if (field && field->kind == SyncFieldKind::Number) {
        Text value = action.EvaluateArithmetic(piece);
        return value.IsEmpty() ? Text(u"0") : value;
    }
    if (IsEnciphered(field)) {
        const Text key = StoredPasswordKey();
        return EncipherText(action.EvaluateText(DecipherText(piece, key)), key);
    }
    return action.EvaluateText(piece);
}

// The update is finished before the caller commits: no statement of it may
// stay open across the commit.
bool UpdateProfileColumn(ApplicationState& state, const Text& prefix, const Text& column, const Text& number,
                         const Text& value, Text& error) {
    BoundStatement update(state.ProjectConnection.get(),
                          u"Update " + prefix + u"MFSYN Set " + column + u"=? Where SYNNUM = " + number);
    if (update.IsReady() && update.Run({value})) return true;
    error = update.lastError;
    return false;
}

// 118: one field of a profile written and committed.
int WriteSyncProfileFieldAction(ActionCallReader& action) {
    const std::vector<Text> pieces = action.Pieces(4);
    const Text number = SyncProfileNumberOf(pieces[0]);
    const SyncProfileField* field = FindSyncProfileField(TextToInt(pieces[1]));
    const Text prefix = ProjectSelectorPrefix(action, pieces[3]);
    const Text value = ValueToWrite(action, field, pieces[2]);
    ApplicationState& state = ApplicationOf(action.Form());
    Query query(state.ProjectConnection.get());
    switch (SelectSyncProfile(query, u"SYNDSC", prefix, number)) {
        case kSyncProfileReadFailed: action.Fail(-403, kReadFailed + query.lastError, u"1.435"); return 0;
        case kSyncProfileMissing: action.Fail(-404, kProfileMissing, u"1.436"); return 0;
    }
    // The prefix and number have passed the profile's read; a field number
    // outside the table leaves the column out and the update fails.
    Text updateError;
    if (!UpdateProfileColumn(state, prefix, ColumnOf(field), number, value, updateError)) {
        action.Fail(-103, u"Error updating synchronization configuration!\r\n" + updateError, u"1.437");
        return 0;
    }
    switch (CommitAndRenewExclusive(query)) {
        case RenewOutcome::kDone: break;
        case RenewOutcome::kCommitFailed:
            action.Fail(-106, u"Error commiting transaction!\r\n" + query.lastError, u"1.438");
            return 0;
        case RenewOutcome::kRestartFailed:
            action.Fail(-105, u"Error initializing exclusive transaction on project database!\r\n" + query.lastError,
                        u"1.439");
            return 0;
    }
    Text date;
    Text time;
    CurrentDateTimeText(&date, &time);
    state.ProfileChangeStamp = date + time;
    action.Succeed();
    return 0;
}

constexpr ActionRoutineEntry kSyncProfileActions[] = {
    {118, WriteSyncProfileFieldAction,
     {u"Write a field of a synchronisation profile",
      u"SYN(profile) (as written) · field (as written: 1 port, 2 baud code, 3 parity code, 4 data-bits "
      u"code, 5 stop-bits code, 6 server, 7 connection name, 8 phone number, 9 dial-up user, 10 dial-up "
      u"password, 11 time-out in s, 12 tries, 13 wait in ms, 14 server password, 15 connection mode, 16 "
      u"encrypted link) · value (number for number fields, empty 0; text otherwise; a password is written "
      u"enciphered in the project) · PRJ(alias)",
      u"the field of the MFSYN row, committed at once, so the next exchange uses it",
      u"-403 \"Error reading synchronization configuration!\\r\\n<error>\" 1.435; -404 \"Synchronization "
      u"configuration not found on the data base!\" 1.436; -103 \"Error updating synchronization "
      u"configuration!\\r\\n<error>\" 1.437; -106 \"Error commiting transaction!\\r\\n<error>\" 1.438; -105 "
      u"\"Error initializing exclusive transaction on project database!\\r\\n<error>\" 1.439"}},
    {330, ReadSyncProfileFieldAction,
     {u"Read a field of a synchronisation profile",
      u"SYN(profile) (as written) · field (as written: 1 port, 2 baud code, 3 parity code, 4 data-bits "
      u"code, 5 stop-bits code, 6 server, 7 connection name, 8 phone number, 9 dial-up user, 10 dial-up "
      u"password, 11 time-out in s, 12 tries, 13 wait in ms, 14 server password, 15 connection mode, 16 "
      u"encrypted link) · reference · PRJ(alias)",
      u"the field's value into the reference; a password is deciphered only into a TVAR(n), any other "
      u"reference gets it as the project stores it",
      u"-403 \"Error reading synchronization configuration!\\r\\n<error>\" 1.1170; -404 \"Synchronization "
      u"configuration not found on the data base!\" 1.1171"}},
};

}  // namespace

void RegisterSyncProfileActions() { RegisterActionFamily(kSyncProfileActions); }

}  // namespace wc
