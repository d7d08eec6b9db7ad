// Actions 300 and 301 (attach and detach a database, given directly or by a
// database profile) and 134 (change a field of a database profile). Values
// framed between apostrophes have their apostrophes doubled; names and
// prefixes must be identifiers.
#include "data/database_actions.h"

#include "data/attached_databases.h"
#include "data/data_state.h"
#include "data/database_connection.h"
#include "data/query.h"
#include "data/qvx_database.h"
#include "data/sql_text.h"
#include "foundation/date_time_texts.h"
#include "foundation/numbers.h"
#include "foundation/text_cipher.h"
#include "foundation/text_fields.h"
#include "foundation/tokenizers.h"

namespace wc {

namespace {

// The heads ending in "!" start the messages about what a profile holds, and the detach
// profile-read failure; the plain heads start failures of the attach or detach itself and the
// attach profile-read failure.
constexpr char16_t kAttachFailed[] = u"Error connecting to SQLite Database\r\n";
constexpr char16_t kAttachProfileFailed[] = u"Error connecting to SQLite Database!\r\n";
constexpr char16_t kDetachFailed[] = u"Error disconnecting from SQLite Database\r\n";
constexpr char16_t kDetachProfileFailed[] = u"Error disconnecting from SQLite Database!\r\n";
constexpr char16_t kNotFound[] = u"The specified database connection profile was not found!";
constexpr char16_t kNotSqlite[] = u"The specified database connection profile is not a SQLite native access!";
constexpr char16_t kNoName[] = u"The specified database connection profile does not have a database name configured!";
constexpr char16_t kNoFile[] = u"The specified database connection profile does not have a database file configured!";

// Sets the call's error with the code, message, message id and the action's id. It returns void,
// so each routine can end with "return Fail(...)".
void Fail(const ActionCall& call, int code, const Text& message, const char16_t* id) {
    ActionError::Set(call.Error(), code, message, id, call.actionId);
}

// The number of a "DBPRF(expression)" piece: the expression's arithmetic
// value, "0" when that is empty.
Text ProfileNumber(DatabaseActionHost& host, const ActionCall& call, const Text& piece) {
    // Only the text between "DBPRF(" and ")" goes to the host's arithmetic evaluator. An empty
    // result selects profile "0" instead of leaving an empty number in the WHERE clause.
    Text number = host.evaluateArithmetic(ExtractBetween(u"DBPRF(", piece, u")", true), call.context);
    return number.IsEmpty() ? Text(u"0") : number;
}

// Reads the listed columns of a profile through the project connection;
// false with the reason when the read failed or the prefix is unusable.
bool ReadProfile(const Text& columns, const Text& prefix, const Text& number, Query& query) {
    // The prefix is pasted into the SQL, so it must pass IsSafeIdentifier. A refusal is put in
    // query.lastError, so callers report it as they would a failed read.
    if (!IsSafeIdentifier(prefix)) {
        query.lastError = u"Invalid project selector: " + prefix;
        return false;
    }
    // For example, prefix "sub." and number "3" give "Select ODBNOM From sub.MFODB Where
    // ODBIDP=3".
    return query.Execute(u"Select " + columns + u" From " + prefix + u"MFODB Where ODBIDP=" + number);
}

void AttachDirect(DatabaseActionHost& host, const ActionCall& call, const Text& name, const Text& file,
                  const Text& keyPiece) {
    // The key piece is deciphered with the stored-password key first and then evaluated. The key
    // is worked out before the name and file are checked.
    Text key = host.evaluateText(DecipherText(keyPiece, StoredPasswordKey()), call.context);
    if (name.IsEmpty()) return Fail(call, -6, kAttachFailed + Text(u"No database name specified!"), u"1.1074");
    if (file.IsEmpty()) return Fail(call, -6, kAttachFailed + Text(u"No database file specified!"), u"1.1075");
    // A key starting with "QVX:" hands the rest, with the file, to VerifyQvxAdministrator. A
    // non-empty answer is the refusal text; otherwise the attach uses the QVX database's own key
    // instead.
    if (key.Left(4) == u"QVX:") {
        Text refused = VerifyQvxAdministrator(file, key.Mid(4));
        if (!refused.IsEmpty()) return Fail(call, -109, refused, u"1.1076");
        key = QvxDatabaseKey();
    }
    Text reason;
    // The reason RunAttachStatement reports is added after a line that names both the database and
    // the file.
    if (!RunAttachStatement(host.state, name, file, key, &reason)) {
        return Fail(call, -101,
                    kAttachFailed + (u"Error attaching database \"" + name + u"\" with file \"" + file + u"\"!\r\n") +
                        reason,
                    u"1.1077");
    }
    // Every success path clears the call's error, so only a failure leaves one set.
    ActionError::Clear(call.Error());
}

void AttachProfile(DatabaseActionHost& host, const ActionCall& call, const Text& number, const Text& prefix) {
    // Profiles are read through the project connection, not the data connection.
    Query query(host.state.ProjectConnection.get());
    if (!ReadProfile(u"ODBODB, ODBDBN, ODBPTH, ODBOPW", prefix, number, query)) {
        return Fail(call, -401, kAttachFailed + (u"Error reading connection profile!\r\n" + query.lastError),
                    u"1.1078");
    }
    if (!query.MoveFirst()) return Fail(call, -402, kAttachProfileFailed + Text(kNotFound), u"1.1079");
    // A profile whose ODBODB holds a value is refused as not a SQLite native access. Only profiles
    // with an empty ODBODB are attached by name and file.
    if (!query.GetFieldText(0).IsEmpty()) return Fail(call, -110, kAttachProfileFailed + Text(kNotSqlite), u"1.1080");
    Text name = query.GetFieldText(1);
    Text file = query.GetFieldText(2);
    if (name.IsEmpty()) return Fail(call, -110, kAttachProfileFailed + Text(kNoName), u"1.1081");
    if (file.IsEmpty()) return Fail(call, -110, kAttachProfileFailed + Text(kNoFile), u"1.1082");
    // ODBOPW is deciphered but not evaluated as an expression, unlike the key of a direct attach.
    Text key = DecipherText(query.GetFieldText(3), StoredPasswordKey());
    Text error = AttachDatabase(host.state, name, file, key);
    if (!error.IsEmpty()) return Fail(call, -101, kAttachFailed + error, u"1.1083");
    ActionError::Clear(call.Error());
}

void DetachProfile(DatabaseActionHost& host, const ActionCall& call, const Text& number, const Text& prefix) {
    Query query(host.state.ProjectConnection.get());
    // A detach needs only the database name, so ODBPTH and ODBOPW are not read.
    if (!ReadProfile(u"ODBODB, ODBDBN", prefix, number, query)) {
        return Fail(call, -401, kDetachProfileFailed + query.lastError, u"1.1086");
    }
    if (!query.MoveFirst()) return Fail(call, -402, kDetachProfileFailed + Text(kNotFound), u"1.1087");
    if (!query.GetFieldText(0).IsEmpty()) return Fail(call, -110, kDetachProfileFailed + Text(kNotSqlite), u"1.1088");
    Text name = query.GetFieldText(1);
    if (name.IsEmpty()) return Fail(call, -110, kDetachProfileFailed + Text(kNoName), u"1.1089");
    Text error = DetachDatabase(host.state, name);
    if (!error.IsEmpty()) return Fail(call, -102, kDetachFailed + error, u"1.1090");
    ActionError::Clear(call.Error());
}

// The MFODB column of a field number of action 134, and whether its value is
// kept enciphered.
struct ProfileField {
    const char16_t* column;
    bool enciphered;
};
// Field number n of action 134 selects entry n - 1. For example, field 3 is ODBOPW, which is kept
// enciphered.
constexpr ProfileField kProfileFields[] = {
    {u"ODBODB", false}, {u"ODBOUS", false}, {u"ODBOPW", true},  {u"ODBDBN", false},
    {u"ODBPTH", false}, {u"ODBPRF", false}, {u"ODBPRT", false}, {u"ODBCST", true},
    {u"ODBTYP", false}, {u"ODBNUM", false}, {u"ODBOLP", false},
};
constexpr int kProfileFieldCount = static_cast<int>(std::size(kProfileFields));
// For field 10 (ODBNUM), only the text inside "SYN(...)" is stored: the value "SYN(2)" is stored
// as "2".
constexpr int kSyncProfileField = 10;

}  // namespace

// Pieces are split on U+0002, then padded with empty texts up to count, so callers index
// pieces[count - 1] without checking. Extra pieces are kept. For example, "a" U+0002 "b" with
// count 5 gives a, b, "", "", "".
std::vector<Text> SplitActionParameters(const Text& parameters, std::size_t count) {
    std::vector<Text> pieces;
    StringTokenizer tokens(parameters, u'\x0002');
    while (tokens.HasMoreTokens()) pieces.push_back(tokens.NextToken());
    if (pieces.size() < count) pieces.resize(count);
    return pieces;
}

Text ProjectSelectorPrefix(const DatabaseActionHost& host, const ActionCall& call, const Text& selector) {
    // "PRJ(main name)" gives "", "PRJ(sub)" gives "sub.", and a piece without a name gives the
    // event context's prefix, or else the form's.
    Text name = ExtractBetween(u"PRJ(", selector, u")", true);
    if (name.IsEmpty()) return call.context ? call.context->tablePrefix : host.formTablePrefix;
    return name == host.state.MainProjectName ? Text() : name + u".";
}

void AttachDatabaseAction(DatabaseActionHost& host, const ActionCall& call) {
    // The pieces are: 0 the profile selector, 1 the name, 2 the file, 3 the enciphered key, 4 the
    // project selector.
    std::vector<Text> pieces = SplitActionParameters(call.parameters, 5);
    Text name = host.evaluateText(pieces[1], call.context);
    Text file = host.evaluateText(pieces[2], call.context);
    if (pieces[0].IsEmpty()) return AttachDirect(host, call, name, file, pieces[3]);
    AttachProfile(host, call, ProfileNumber(host, call, pieces[0]), ProjectSelectorPrefix(host, call, pieces[4]));
}

void DetachDatabaseAction(DatabaseActionHost& host, const ActionCall& call) {
    std::vector<Text> pieces = SplitActionParameters(call.parameters, 3);
    Text name = host.evaluateText(pieces[1], call.context);
    // A non-empty profile piece selects the database by profile. Otherwise the evaluated name
    // piece is detached directly.
    if (!pieces[0].IsEmpty()) {
        return DetachProfile(host, call, ProfileNumber(host, call, pieces[0]),
                             ProjectSelectorPrefix(host, call, pieces[2]));
    }
    if (name.IsEmpty()) return Fail(call, -6, kDetachFailed + Text(u"No database name specified!"), u"1.1084");
    Text reason;
    if (!RunDetachStatement(host.state, name, &reason)) {
        return Fail(call, -102, kDetachFailed + (u"Error detaching database \"" + name + u"\"!\r\n") + reason,
                    u"1.1085");
    }
    ActionError::Clear(call.Error());
}

void SetDatabaseProfileFieldAction(DatabaseActionHost& host, const ActionCall& call) {
    std::vector<Text> pieces = SplitActionParameters(call.parameters, 4);
    // Unlike actions 300 and 301, the profile number here is the raw text inside DBPRF(), neither
    // evaluated nor defaulted to "0".
    Text number = ExtractBetween(u"DBPRF(", pieces[0], u")", true);
    int field = TextToInt(pieces[1]);
    Text prefix = ProjectSelectorPrefix(host, call, pieces[3]);
    // Only a field number in range can be enciphered. An out-of-range field still reads the
    // profile first, so a missing profile is reported before the bad field.
    bool enciphered = field >= 1 && field <= kProfileFieldCount && kProfileFields[field - 1].enciphered;
    // For an enciphered field the expression itself is stored enciphered. It is deciphered,
    // evaluated, and the result is enciphered again for storage.
    Text expression = enciphered ? DecipherText(pieces[2], StoredPasswordKey()) : pieces[2];
    Text value = host.evaluateText(expression, call.context);
    Text stored = enciphered                     ? EncipherText(value, StoredPasswordKey())
                  : field == kSyncProfileField ? ExtractBetween(u"SYN(", value, u")", true)
                                               : value;

    Query query(host.state.ProjectConnection.get());
    if (!ReadProfile(u"ODBNOM", prefix, number, query)) {
        return Fail(call, -401, u"Error reading data base connection profile configuration!\r\n" + query.lastError,
                    u"1.454");
    }
    if (!query.MoveFirst()) return Fail(call, -402, u"Data base connection profile configuration not found!", u"1.455");
    // ODBODB cannot be set empty, so this action never turns a profile into one that attach and
    // detach accept as SQLite native.
    if (field == 1 && value.IsEmpty()) {
        return Fail(call, -6, u"Invalid Parameter Specified! ODBC Name / Server can't be set to empty!", u"1.1276");
    }
    if (field < 1 || field > kProfileFieldCount) return Fail(call, -6, u"Invalid Parameter Specified!", u"1.456");
    // The column name comes from the table, never from the caller. The value's apostrophes are
    // doubled, so O'Brien is written as 'O''Brien'.
    if (!query.Execute(u"Update " + prefix + u"MFODB Set " + kProfileFields[field - 1].column + u"='" +
                       DoubleApostrophes(stored) + u"' Where ODBIDP = " + number)) {
        return Fail(call, -103, u"Error updating data base connection profile configuration!\r\n" + query.lastError,
                    u"1.457");
    }
    // The update is committed by CommitAndRenewExclusive. A failed commit reports -106; a failure
    // to begin the exclusive transaction again on the project database reports -105.
    switch (CommitAndRenewExclusive(query)) {
        case RenewOutcome::kDone:
            break;
        case RenewOutcome::kCommitFailed:
            return Fail(call, -106, u"Error commiting transaction!\r\n" + query.lastError, u"1.458");
        case RenewOutcome::kRestartFailed:
            return Fail(call, -105,
                        u"Error initializing exclusive transaction on project database!\r\n" + query.lastError,
                        u"1.459");
    }
    Text date;
    Text time;
    CurrentDateTimeText(&date, &time);
    // The stamp is set only after the change is committed and the exclusive transaction renewed.
    // It is the current date text followed by the time text.
    host.state.ProfileChangeStamp = date + time;
    ActionError::Clear(call.Error());
}

}  // namespace wc
