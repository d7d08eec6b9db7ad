// The actions on database profiles (MFODB) that need no table slot: SQL on
// the database a profile names (59), one stored property of a profile (331),
// and the backup and restore of a local SQLite database (82, 490) through
// SQLite's online backup on the open data connection.
//
// A password property is deciphered only into a temporary variable of the
// run, which ends with it; any other target receives the text as the
// project stores it (enciphered), so that no project variable, local
// variable or control ever holds the password in clear. A backup of a keyed
// database is always keyed: the project's data database is copied with its
// own key when the profile gives none.
#include "actions/action_families.h"
#include "actions/database_actions.h"
#include "actions/quoted_pieces.h"
#include "data/data_source.h"
#include "data/database_connection.h"
#include "data/query.h"
#include "data/sql_text.h"
#include "foundation/numbers.h"
#include "foundation/text_cipher.h"
#include "foundation/text_fields.h"
#include "foundation/tokenizers.h"
#include "foundation/variable_store.h"
#include "interpreter/expression.h"
#include "shell/application_of.h"

namespace wc {

namespace {

// Separates the target references of action 59's third piece. A U+0005 inside a target marks where
// the reference itself ends.
constexpr char16_t kItemSeparator = u'\x0004';

Text ProfileIdOf(const Text& piece) { return ExtractBetween(u"DBPRF(", piece, u")", true); }

// Empty, "0" and "-1" name the project's own data database. For these the profile's password is
// never used as a backup key.
bool NamesOwnDatabase(const Text& id) { return id.IsEmpty() || id == u"0" || id == u"-1"; }

// 59
int ExecuteSqlOnProfileAction(ActionCallReader& action) {
    std::vector<Text> pieces = QuotedPieces(action.Parameters(), 5);
    // Only a piece that reads as exactly the integer 1 turns on assigning when no row is found.
    const bool assignWhenEmpty = TextToInt(pieces[3]) == 1;
    DataSource source(ApplicationOf(action.Form()));
    if (!source.Open(ProjectSelectorPrefix(action, pieces[4]), ProfileIdOf(pieces[0]), Text(), true)) {
        action.Fail(source.errorCode, source.errorText, u"1.170");
        return 0;
    }
    // The SQL is evaluated as text and stripped of leading whitespace before it runs.
    Text sql = action.EvaluateText(pieces[1]);
    sql.TrimLeft();
    if (!source.Execute(sql)) {
        action.Fail(-103, u"Error executing an SQL query!\r\n" + source.errorText, u"1.174");
        return 0;
    }
    // RECORDCOUNT receives the number of rows, including zero, before the first row is read. It is
    // set only when the run supplies a place for it.
    if (action.Context() && action.Context()->recordCount) *action.Context()->recordCount = source.RowCount();
    source.MoveFirst();
    if (assignWhenEmpty || !source.IsEof()) {
        StringTokenizer targets(pieces[2], kItemSeparator);
        // Target i receives column i of the first row, in the order the targets are written. With
        // no row, they are written only when assigning when empty is asked for.
        for (int column = 0; targets.HasMoreTokens(); ++column) {
            Text target = TextBefore(targets.NextToken(), Text(u"\x0005"));
            // Stored as it reads: no true/false turned into numbers, and the
            // target's type mark left as it is.
            AssignReference(action.Form(), target.view(), source.GetFieldText(column), false, VariableStore::kText,
                            action.Context());
        }
    }
    source.Close();
    action.Succeed();
    return 0;
}

// The same field numbering as action 134: the entry at number minus one gives the column and
// whether it is stored enciphered.
struct ProfileProperty {
    const char16_t* column;
    bool enciphered;
};

constexpr ProfileProperty kProfileProperties[] = {
    {u"ODBODB", false}, {u"ODBOUS", false}, {u"ODBOPW", true}, {u"ODBDBN", false},
    {u"ODBPTH", false}, {u"ODBPRF", false}, {u"ODBPRT", false}, {u"ODBCST", true},
    {u"ODBTYP", false}, {u"ODBNUM", false}, {u"ODBOLP", false},
};

// 331
int DatabaseProfilePropertyAction(ActionCallReader& action) {
    std::vector<Text> pieces = action.Pieces(4);
    const int number = TextToInt(pieces[1]);
    if (number < 1 || number > static_cast<int>(std::size(kProfileProperties))) {
        action.Fail(-6, u"Invalid Parameter Specified!", u"1.1172");
        return 0;
    }
    const ProfileProperty& property = kProfileProperties[number - 1];
    const Text prefix = ProjectSelectorPrefix(action, pieces[3]);
    const Text id = ProfileIdOf(pieces[0]);
    constexpr char16_t kReadFailed[] = u"Error reading data base connection profile configuration!\r\n";
    // The prefix and the id are pasted into the statement as text. Both are checked first, and a
    // refusal is reported like a failed read.
    if (!IsSafeIdentifier(prefix) || !IsSqlNumber(id)) {
        action.Fail(-401, kReadFailed + (u"Invalid profile reference: " + prefix + id), u"1.1173");
        return 0;
    }
    Query query(ApplicationOf(action.Form()).ProjectConnection.get());
    // ODBNOM is column 0 and the requested property column 1.
    if (!query.Execute(u"Select ODBNOM, " + Text(property.column) + u" From " + prefix + u"MFODB Where ODBIDP = " + id)) {
        action.Fail(-401, kReadFailed + query.lastError, u"1.1173");
        return 0;
    }
    if (!query.MoveFirst()) {
        action.Fail(-402, u"Data base connection profile configuration not found!", u"1.455");
        return 0;
    }
    Text value = query.GetFieldText(1);
    // A password is deciphered only when the target is TVAR(n). Any other target receives the
    // stored, enciphered text.
    if (property.enciphered && IsTemporaryVariableReference(pieces[2])) value = DecipherText(value, StoredPasswordKey());
    // Unlike action 59, this assignment passes true.
    AssignReference(action.Form(), pieces[2].view(), value, true, VariableStore::kText, action.Context());
    action.Succeed();
    return 0;
}

// Backup and restore share one routine. Only the restore flag, the step count given to Backup and
// the error ids and message differ.
struct CopyDirection {
    bool restore;
    int slowSteps;
    const char16_t* typeErrorId;
    const char16_t* profileErrorId;
    const char16_t* remoteErrorId;
    const char16_t* copyErrorId;
    const char16_t* copyMessage;
};

constexpr CopyDirection kBackup = {false, 1, u"1.1809", u"1.1810", u"1.1812", u"1.1814",
                                   u"Error making database backup!"};
constexpr CopyDirection kRestore = {true, 0, u"1.1815", u"1.1816", u"1.1818", u"1.1820",
                                    u"Error restoring database backup!"};

int CopyDatabase(ActionCallReader& action, const CopyDirection& direction) {
    std::vector<Text> pieces = action.Pieces(4);
    // The backup type is evaluated arithmetically and must be 1.
    if (TextToInt(action.EvaluateArithmetic(pieces[0])) != 1) {
        action.Fail(-6, u"Invalid parameter received in \"BackupType\"!", direction.typeErrorId);
        return 0;
    }
    const Text id = ProfileIdOf(pieces[1]);
    const Text path = action.EvaluateText(pieces[2]);
    const Text prefix = ProjectSelectorPrefix(action, pieces[3]);
    ApplicationState& app = ApplicationOf(action.Form());
    DataSource source(app);
    if (!source.Open(prefix, id, Text(), false)) {
        action.Fail(source.errorCode, source.errorText, direction.profileErrorId);
        return 0;
    }
    // The copy works on the local SQLite connection, so a profile on a remote server is refused.
    if (!source.profile.local) {
        action.Fail(-6, u"Backup is only for local SQlite databases!", direction.remoteErrorId);
        return 0;
    }
    // A profile without a database name means the main database. Otherwise the attached database
    // of that name is copied.
    const Text schema = source.profile.databaseName.IsEmpty() ? Text(u"main") : source.profile.databaseName;
    // The profile's password keys the file; the data database itself is
    // never copied into a file in clear, so without a password it keeps
    // the key it was opened with.
    const Text key = NamesOwnDatabase(id) ? Text() : source.profile.password;
    // Examples: id "0" with the main schema gives an empty key and no profile key, so the
    // connection keeps the key it was opened with. Id "5" with the attached schema "arch" uses the
    // profile key even when it is empty.
    const bool useProfileKey = !key.IsEmpty() || !schema.EqualsNoCase(u"main");
    DatabaseConnection* connection = app.DataConnection.get();
    // A missing data connection is reported as the same copy failure as a failed Backup.
    if (!connection || !connection->Backup(schema, path, direction.slowSteps, nullptr, nullptr, direction.restore,
                                           useProfileKey, key)) {
        action.Fail(-103, direction.copyMessage, direction.copyErrorId);
        return 0;
    }
    action.Succeed();
    return 0;
}

// 82
int BackupDatabaseAction(ActionCallReader& action) { return CopyDatabase(action, kBackup); }
// 490
int RestoreDatabaseAction(ActionCallReader& action) { return CopyDatabase(action, kRestore); }

// The entries are ordered by action number, and each carries the same four texts as the other
// families.
constexpr ActionRoutineEntry kDatabaseProfileActions[] = {
    {59, ExecuteSqlOnProfileAction,
     {u"Run SQL on a database profile",
      u"DBPRF(profile) (as written) · SQL (text) · references (as written: separated by U+0004; reference i "
      u"receives column i) · assign when empty (as written: 1 writes empty texts when there is no row) · "
      u"PRJ(alias)",
      u"runs the SQL on the profile's database; the first row's columns into the references; RECORDCOUNT "
      u"the number of rows",
      u"<the data source's code> \"<error>\" 1.170; -103 \"Error executing an SQL query!\\r\\n<error>\" "
      u"1.174"}},
    {82, BackupDatabaseAction,
     {u"Back up a database",
      u"backup type (number: must be 1) · DBPRF(profile) (as written; a local SQLite database) · backup "
      u"file (text) · PRJ(alias)",
      u"copies the database into the backup file",
      u"-6 \"Invalid parameter received in \"BackupType\"!\" 1.1809; <the data source's code> "
      u"\"<error>\" 1.1810; -6 \"Backup is only for local SQlite databases!\" 1.1812; -103 \"Error making "
      u"database backup!\" 1.1814"}},
    {331, DatabaseProfilePropertyAction,
     {u"Read a field of a database connection profile",
      u"DBPRF(profile) (as written) · field (as written: 1 ODBC name or server, 2 user, 3 password, 4 "
      u"database, 5 path, 6 prefix, 7 port, 8 connection text, 9 type, 10 number, 11 ODBOLP) · reference · "
      u"PRJ(alias)",
      u"the profile field into the reference (passwords deciphered)",
      u"-6 \"Invalid Parameter Specified!\" 1.1172; -401 \"Error reading data base connection profile "
      u"configuration!\\r\\n<error>\" 1.1173; -402 \"Data base connection profile configuration not "
      u"found!\" 1.455"}},
    {490, RestoreDatabaseAction,
     {u"Restore a database from its backup",
      u"backup type (number: must be 1) · DBPRF(profile) (as written; a local SQLite database) · backup "
      u"file (text) · PRJ(alias)",
      u"copies the backup file over the database",
      u"-6 \"Invalid parameter received in \"BackupType\"!\" 1.1815; <the data source's code> "
      u"\"<error>\" 1.1816; -6 \"Backup is only for local SQlite databases!\" 1.1818; -103 \"Error "
      u"restoring database backup!\" 1.1820"}},
};

}  // namespace

void RegisterDatabaseProfileActions() { RegisterActionFamily(kDatabaseProfileActions); }

}  // namespace wc
