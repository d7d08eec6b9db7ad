// The database action routines: attaching and detaching a database, given
// directly or by a database profile (300, 301), changing a field of a
// database profile (134) and the terminal number (222). Values framed
// between apostrophes have their apostrophes doubled; names and prefixes
// must be identifiers.
#include "actions/database_actions.h"

#include "actions/action_families.h"
#include "actions/table_lookup_source.h"
#include "data/attached_databases.h"
#include "data/database_connection.h"
#include "data/query.h"
#include "data/qvx_database.h"
#include "data/sql_text.h"
#include "data/terminal_parameters.h"
#include "foundation/date_time_texts.h"
#include "foundation/numbers.h"
#include "foundation/text_cipher.h"
#include "foundation/text_fields.h"
#include "shell/application_of.h"

namespace wc {

namespace {

// Each message begins with one of these headings. The plain ones head the direct forms and both
// forms' final attach failure. The ones ending in "!" head the checks on the profile row. Every
// heading ends with a carriage return and line feed, so the reason that follows starts on its own
// line.
constexpr char16_t kAttachFailed[] = u"Error connecting to SQLite Database\r\n";
constexpr char16_t kAttachProfileFailed[] = u"Error connecting to SQLite Database!\r\n";
constexpr char16_t kDetachFailed[] = u"Error disconnecting from SQLite Database\r\n";
constexpr char16_t kDetachProfileFailed[] = u"Error disconnecting from SQLite Database!\r\n";
constexpr char16_t kNotFound[] = u"The specified database connection profile was not found!";
constexpr char16_t kNotSqlite[] = u"The specified database connection profile is not a SQLite native access!";
constexpr char16_t kNoName[] = u"The specified database connection profile does not have a database name configured!";
constexpr char16_t kNoFile[] = u"The specified database connection profile does not have a database file configured!";

// The number of a "DBPRF(expression)" piece: the expression's arithmetic
// value, "0" when that is empty.
Text ProfileNumber(ActionCallReader& action, const Text& piece) {
    // The expression between "DBPRF(" and ")" is evaluated as arithmetic, so a profile can be
    // chosen by a computed number. A piece whose expression yields an empty text falls back to
    // profile "0".
    Text number = action.EvaluateArithmetic(ExtractBetween(u"DBPRF(", piece, u")", true));
    return number.IsEmpty() ? Text(u"0") : number;
}

// Reads the listed columns of a profile through the project connection;
// false with the reason when the read failed or the prefix is unusable.
bool ReadProfile(const Text& columns, const Text& prefix, const Text& number, Query& query) {
    // The prefix is pasted in front of MFODB as text, so it is checked before any statement is
    // built. A refusal fills lastError just as a failed query would, so every caller reports both
    // cases through the same -401 path.
    if (!IsSafeIdentifier(prefix)) {
        query.lastError = u"Invalid project selector: " + prefix;
        return false;
    }
    // The number goes into the statement, so it must be one.
    if (!IsSqlNumber(number)) {
        query.lastError = u"Invalid profile number: " + number;
        return false;
    }
    // For prefix "sub." and number "3" this runs "Select <columns> From sub.MFODB Where ODBIDP=3".
    // The caller then reads the columns by position, in the order listed.
    return query.Execute(u"Select " + columns + u" From " + prefix + u"MFODB Where ODBIDP=" + number);
}

void AttachDirect(ActionCallReader& action, const Text& name, const Text& file, const Text& keyPiece) {
    // The key piece is stored enciphered in the project. It is deciphered with the stored password
    // key and then evaluated as a text expression. This happens before the name and file checks,
    // so it happens even when those checks fail.
    Text key = action.EvaluateText(DecipherText(keyPiece, StoredPasswordKey()));
    if (name.IsEmpty()) return action.Fail(-6, kAttachFailed + Text(u"No database name specified!"), u"1.1074");
    if (file.IsEmpty()) return action.Fail(-6, kAttachFailed + Text(u"No database file specified!"), u"1.1075");
    // A key of the form "QVX:<password>" asks for the QVX database. The part after the prefix must
    // pass the administrator check, where an empty answer means accepted. The attach then uses the
    // QVX database's own key, not the typed text.
    if (key.Left(4) == u"QVX:") {
        Text refused = VerifyQvxAdministrator(file, key.Mid(4));
        if (!refused.IsEmpty()) return action.Fail(-109, refused, u"1.1076");
        key = QvxDatabaseKey();
    }
    Text reason;
    // The statement reports success as a bool and fills reason only when it fails. That reason is
    // appended to the message under the name and file.
    if (!RunAttachStatement(ApplicationOf(action.Form()), name, file, key, &reason)) {
        return action.Fail(-101,
                    kAttachFailed + (u"Error attaching database \"" + name + u"\" with file \"" + file + u"\"!\r\n") +
                        reason,
                    u"1.1077");
    }
    action.Succeed();
}

void AttachProfile(ActionCallReader& action, const Text& number, const Text& prefix) {
    ApplicationState& state = ApplicationOf(action.Form());
    Query query(state.ProjectConnection.get());
    // Only column 0 (ODBODB, the ODBC name or server) decides the kind of access. A profile with
    // any text there is refused as not a native SQLite access.
    if (!ReadProfile(u"ODBODB, ODBDBN, ODBPTH, ODBOPW", prefix, number, query)) {
        return action.Fail(-401, kAttachFailed + (u"Error reading connection profile!\r\n" + query.lastError),
                    u"1.1078");
    }
    if (!query.MoveFirst()) return action.Fail(-402, kAttachProfileFailed + Text(kNotFound), u"1.1079");
    if (!query.GetFieldText(0).IsEmpty()) return action.Fail(-110, kAttachProfileFailed + Text(kNotSqlite), u"1.1080");
    Text name = query.GetFieldText(1);
    Text file = query.GetFieldText(2);
    if (name.IsEmpty()) return action.Fail(-110, kAttachProfileFailed + Text(kNoName), u"1.1081");
    if (file.IsEmpty()) return action.Fail(-110, kAttachProfileFailed + Text(kNoFile), u"1.1082");
    // The stored password is deciphered but, unlike the direct form, not evaluated as an
    // expression, and it gets no QVX check.
    Text key = DecipherText(query.GetFieldText(3), StoredPasswordKey());
    // AttachDatabase returns an error text instead of a bool, and an empty text means success.
    Text error = AttachDatabase(state, name, file, key);
    if (!error.IsEmpty()) return action.Fail(-101, kAttachFailed + error, u"1.1083");
    action.Succeed();
}

void DetachProfile(ActionCallReader& action, const Text& number, const Text& prefix) {
    ApplicationState& state = ApplicationOf(action.Form());
    Query query(state.ProjectConnection.get());
    // Detaching needs only the name, so the path and password columns are not read. The same
    // profile checks as for attaching apply, under the detach headings.
    if (!ReadProfile(u"ODBODB, ODBDBN", prefix, number, query)) {
        return action.Fail(-401, kDetachProfileFailed + query.lastError, u"1.1086");
    }
    if (!query.MoveFirst()) return action.Fail(-402, kDetachProfileFailed + Text(kNotFound), u"1.1087");
    if (!query.GetFieldText(0).IsEmpty()) return action.Fail(-110, kDetachProfileFailed + Text(kNotSqlite), u"1.1088");
    Text name = query.GetFieldText(1);
    if (name.IsEmpty()) return action.Fail(-110, kDetachProfileFailed + Text(kNoName), u"1.1089");
    Text error = DetachDatabase(state, name);
    if (!error.IsEmpty()) return action.Fail(-102, kDetachFailed + error, u"1.1090");
    action.Succeed();
}

// The MFODB column of a field number of action 134, and whether its value is
// kept enciphered.
struct ProfileField {
    // The position in kProfileFields is the action's field number minus one. Fields 3 (ODBOPW) and
    // 8 (ODBCST) are the two kept enciphered.
    const char16_t* column;
    bool enciphered;
};
constexpr ProfileField kProfileFields[] = {
    {u"ODBODB", false}, {u"ODBOUS", false}, {u"ODBOPW", true},  {u"ODBDBN", false},
    {u"ODBPTH", false}, {u"ODBPRF", false}, {u"ODBPRT", false}, {u"ODBCST", true},
    {u"ODBTYP", false}, {u"ODBNUM", false}, {u"ODBOLP", false},
};
constexpr int kProfileFieldCount = static_cast<int>(std::size(kProfileFields));
// Field 10 (ODBNUM) holds a sync profile. Its value is written as "SYN(n)" and only the inner part
// is stored.
constexpr int kSyncProfileField = 10;

}  // namespace

// Examples: "PRJ(Main)", when Main is the main project's name, gives "", and "PRJ(Sub)" gives
// "Sub.". A piece with no name inside gives the run's own table prefix.
Text ProjectSelectorPrefix(ActionCallReader& action, const Text& selector) {
    Text name = ExtractBetween(u"PRJ(", selector, u")", true);
    if (name.IsEmpty()) return action.TablePrefix();
    return name == ApplicationOf(action.Form()).MainProjectName ? Text() : name + u".";
}

// The reference is trimmed and its first five characters compared without case, so " tvar(2)"
// counts as a temporary variable.
bool IsTemporaryVariableReference(const Text& reference) {
    Text trimmed = reference;
    trimmed.Trim();
    return trimmed.Left(5).EqualsNoCase(u"TVAR(");
}

int AttachDatabaseAction(ActionCallReader& action) {
    // The five pieces are: profile, name, file, key and project selector. Name and file are
    // evaluated in both forms, although only the direct form uses them. An empty first piece
    // selects the direct form.
    std::vector<Text> pieces = action.Pieces(5);
    Text name = action.EvaluateText(pieces[1]);
    Text file = action.EvaluateText(pieces[2]);
    if (pieces[0].IsEmpty()) {
        AttachDirect(action, name, file, pieces[3]);
    } else {
        AttachProfile(action, ProfileNumber(action, pieces[0]), ProjectSelectorPrefix(action, pieces[4]));
    }
    return 0;
}

int DetachDatabaseAction(ActionCallReader& action) {
    std::vector<Text> pieces = action.Pieces(3);
    Text name = action.EvaluateText(pieces[1]);
    // A non-empty profile piece selects the profile form, and the evaluated name piece is then
    // ignored.
    if (!pieces[0].IsEmpty()) {
        DetachProfile(action, ProfileNumber(action, pieces[0]), ProjectSelectorPrefix(action, pieces[2]));
        return 0;
    }
    if (name.IsEmpty()) {
        action.Fail(-6, kDetachFailed + Text(u"No database name specified!"), u"1.1084");
        return 0;
    }
    Text reason;
    if (!RunDetachStatement(ApplicationOf(action.Form()), name, &reason)) {
        action.Fail(-102, kDetachFailed + (u"Error detaching database \"" + name + u"\"!\r\n") + reason, u"1.1085");
        return 0;
    }
    action.Succeed();
    return 0;
}

namespace {

void SetProfileField(ActionCallReader& action) {
    ApplicationState& state = ApplicationOf(action.Form());
    std::vector<Text> pieces = action.Pieces(4);
    // Unlike ProfileNumber, the number is taken as written, not evaluated. ReadProfile therefore
    // refuses any expression that is not already a plain number.
    Text number = ExtractBetween(u"DBPRF(", pieces[0], u")", true);
    int field = TextToInt(pieces[1]);
    Text prefix = ProjectSelectorPrefix(action, pieces[3]);
    // Only a field number inside the table can be enciphered. An out-of-range number is treated as
    // plain here and refused only after the profile row has been read.
    bool enciphered = field >= 1 && field <= kProfileFieldCount && kProfileFields[field - 1].enciphered;
    // An enciphered field's expression is stored enciphered in the action. It is deciphered,
    // evaluated, and the result enciphered again before it is written, so the password never
    // reaches MFODB in clear.
    Text expression = enciphered ? DecipherText(pieces[2], StoredPasswordKey()) : pieces[2];
    Text value = action.EvaluateText(expression);
    // For field 10, a value of "SYN(4)" is stored as "4".
    Text stored = enciphered                     ? EncipherText(value, StoredPasswordKey())
                  : field == kSyncProfileField ? ExtractBetween(u"SYN(", value, u")", true)
                                               : value;

    Query query(state.ProjectConnection.get());
    if (!ReadProfile(u"ODBNOM", prefix, number, query)) {
        return action.Fail(-401, u"Error reading data base connection profile configuration!\r\n" + query.lastError,
                           u"1.454");
    }
    if (!query.MoveFirst()) {
        return action.Fail(-402, u"Data base connection profile configuration not found!", u"1.455");
    }
    // The checks on the value come after the row is read, so a missing profile is reported (-402)
    // before an empty field 1 or an unknown field number.
    if (field == 1 && value.IsEmpty()) {
        return action.Fail(-6, u"Invalid Parameter Specified! ODBC Name / Server can't be set to empty!", u"1.1276");
    }
    if (field < 1 || field > kProfileFieldCount) return action.Fail(-6, u"Invalid Parameter Specified!", u"1.456");
    // The column name comes from the table, the number was checked by ReadProfile, and the value
    // is framed in apostrophes with its own apostrophes doubled. For example, O'Brien is written
    // as 'O''Brien'.
    if (!query.Execute(u"Update " + prefix + u"MFODB Set " + kProfileFields[field - 1].column + u"='" +
                       DoubleApostrophes(stored) + u"' Where ODBIDP = " + number)) {
        return action.Fail(-103, u"Error updating data base connection profile configuration!\r\n" + query.lastError,
                           u"1.457");
    }
    // The change is committed at once. Each failure of the commit or of the renewed exclusive
    // transaction has its own code, and on either failure the change stamp below is left as it
    // was.
    switch (CommitAndRenewExclusive(query)) {
        case RenewOutcome::kDone:
            break;
        case RenewOutcome::kCommitFailed:
            return action.Fail(-106, u"Error commiting transaction!\r\n" + query.lastError, u"1.458");
        case RenewOutcome::kRestartFailed:
            return action.Fail(-105,
                               u"Error initializing exclusive transaction on project database!\r\n" + query.lastError,
                               u"1.459");
    }
    Text date;
    Text time;
    CurrentDateTimeText(&date, &time);
    // The stamp is the current date text followed by the time text. It is set only after a
    // committed change.
    state.ProfileChangeStamp = date + time;
    action.Succeed();
}

}  // namespace

int SetDatabaseProfileFieldAction(ActionCallReader& action) {
    SetProfileField(action);
    return 0;
}

int SetTerminalNumberAction(ActionCallReader& action) {
    ApplicationState& state = ApplicationOf(action.Form());
    // The whole parameter is one arithmetic expression.
    Text value = action.EvaluateArithmetic(action.Parameters());
    Query query(&state.TerminalConnection);
    // The value is written as COD in the terminal database first. The number in memory changes
    // only when that write succeeds.
    if (!WriteTerminalParameter(query, u"COD", value, true)) {
        action.Fail(-103, query.lastError, u"1.797");
        return 0;
    }
    state.TerminalNumber = value;
    action.Succeed();
    return 0;
}

namespace {

// Each entry holds the action number, its routine, and four texts: title, pieces, result and
// errors, where each error is given as code, message and id.
constexpr ActionRoutineEntry kDatabaseActions[] = {
    {134, SetDatabaseProfileFieldAction,
     {u"Write a field of a database connection profile",
      u"DBPRF(profile) (as written) · field (as written: 1 ODBC name or server, 2 user, 3 password, 4 "
      u"database, 5 path, 6 prefix, 7 port, 8 connection text, 9 type, 10 SYN(profile), 11 ODBOLP) · value "
      u"(text; fields 3 and 8 are written enciphered in the project and stored enciphered) · PRJ(alias)",
      u"the field of the MFODB row, committed at once",
      u"-401 \"Error reading data base connection profile configuration!\\r\\n<error>\" 1.454; -402 \"Data "
      u"base connection profile configuration not found!\" 1.455; -6 \"Invalid Parameter Specified! ODBC "
      u"Name / Server can't be set to empty!\" 1.1276; -6 \"Invalid Parameter Specified!\" 1.456; -103 "
      u"\"Error updating data base connection profile configuration!\\r\\n<error>\" 1.457; -106 \"Error "
      u"commiting transaction!\\r\\n<error>\" 1.458; -105 \"Error initializing exclusive transaction on "
      u"project database!\\r\\n<error>\" 1.459"}},
    {222, SetTerminalNumberAction,
     {u"Set the terminal number",
      u"terminal number: the whole parameter (number)",
      u"the terminal number (COD in the terminal database)",
      u"-103 \"<error>\" 1.797"}},
    {300, AttachDatabaseAction,
     {u"Attach a database",
      u"DBPRF(expression) (a profile of MFODB; empty for the direct form) · database name (text) · database "
      u"file (text) · key (stored enciphered, then text; QVX:<admin password> for the QVX database) · "
      u"PRJ(alias) (the profile form)",
      u"attaches the SQLite file under the name, so its tables can be named <name>.<table>",
      u"-6 \"Error connecting to SQLite Database\\r\\nNo database name specified!\" 1.1074; -6 \"Error "
      u"connecting to SQLite Database\\r\\nNo database file specified!\" 1.1075; -109 \"<why the QVX "
      u"password is refused>\" 1.1076; -101 \"Error connecting to SQLite Database\\r\\nError attaching "
      u"database \"<name>\" with file \"<file>\"!\\r\\n<error>\" 1.1077; -401 \"Error connecting to SQLite "
      u"Database\\r\\nError reading connection profile!\\r\\n<error>\" 1.1078; -402 \"Error connecting to "
      u"SQLite Database!\\r\\nThe specified database connection profile was not found!\" 1.1079; -110 "
      u"\"Error connecting to SQLite Database!\\r\\nThe specified database connection profile is not a "
      u"SQLite native access!\" 1.1080; -110 \"Error connecting to SQLite Database!\\r\\nThe specified "
      u"database connection profile does not have a database name configured!\" 1.1081; -110 \"Error "
      u"connecting to SQLite Database!\\r\\nThe specified database connection profile does not have a "
      u"database file configured!\" 1.1082; -101 \"Error connecting to SQLite Database\\r\\n<error>\" 1.1083"}},
    {301, DetachDatabaseAction,
     {u"Detach a database",
      u"DBPRF(expression) (empty for the direct form) · database name (text) · PRJ(alias) (the profile form)",
      u"detaches the database",
      u"-6 \"Error disconnecting from SQLite Database\\r\\nNo database name specified!\" 1.1084; -102 "
      u"\"Error disconnecting from SQLite Database\\r\\nError detaching database \"<name>\"!\\r\\n<error>\" "
      u"1.1085; -401 \"Error disconnecting from SQLite Database!\\r\\n<error>\" 1.1086; -402 \"Error "
      u"disconnecting from SQLite Database!\\r\\nThe specified database connection profile was not found!\" "
      u"1.1087; -110 \"Error disconnecting from SQLite Database!\\r\\nThe specified database connection "
      u"profile is not a SQLite native access!\" 1.1088; -110 \"Error disconnecting from SQLite "
      u"Database!\\r\\nThe specified database connection profile does not have a database name "
      u"configured!\" 1.1089; -102 \"Error disconnecting from SQLite Database\\r\\n<error>\" 1.1090"}},
};

}  // namespace

void RegisterDatabaseActions() {
    // The table value test of the expression language reads the tables
    // through the data source.
    InstallDataSourceLookup();
    RegisterActionFamily(kDatabaseActions);
}

}  // namespace wc
