// The data source: reading a profile and its link from the project
// definition database, connecting on the side the profile chose, and passing
// SQL, rows and transactions to that side. Table names are framed between
// apostrophes with their apostrophes doubled; table prefixes and aliases
// must be identifiers.
#include "data/data_source.h"

#include "data/attached_databases.h"
#include "data/data_state.h"
#include "data/database_connection.h"
#include "data/remote_database_pool.h"
#include "data/result_table.h"
#include "data/sql_text.h"
#include "data/statement_cursor.h"
#include "data/table_definition_cache.h"
#include "foundation/numbers.h"
#include "foundation/text_cipher.h"
#include "foundation/tokenizers.h"
#include "platform/same_units.h"

namespace wc {

namespace {

// Fourteen columns whose order matches ProfileColumn. Open appends ", ODBPTH", which makes ODBPTH
// column 14. OpenStoredProcedure appends SPHNOM and the link columns, which puts SPHNOM at 14 and
// the link at 15 onward.
constexpr char16_t kProfileColumns[] =
    u"Select ODBTYP, ODBODB, ODBDBN, ODBOUS, ODBOPW, ODBOLP, ODBPRT, ODBCST, ODBNUM, ODBLTM, ODBRTM, "
    u"ODBUAQ, ODBNLO, ODBPRF";
// Seven link columns. LoadLinkColumns reads them in this order from its first column on.
constexpr char16_t kLinkColumns[] = u"SYNSRV, SYNPRT, SYNTMO, SYNTNT, SYNTMW, SYNMPW, SYNENC";

// Each of these heads a failure text, and the particular reason (a query error or a rejected
// value) is appended after it.
constexpr char16_t kProfileReadFailed[] = u"Error reading ODBC configuration from the database!\r\n";
constexpr char16_t kLinkReadFailed[] = u"Error reading communication parameters from the project!\r\n";
constexpr char16_t kRemoteConnectFailed[] = u"Error connecting to remote database!\r\n";

// Columns of a profile row, in the order of kProfileColumns; a table's
// profile row has ODBPTH next, a stored procedure's row SPHNOM and the link.
enum ProfileColumn { kTyp, kOdb, kDbn, kOus, kOpw, kOlp, kPrt, kCst, kNum, kLtm, kRtm, kUaq, kNlo, kPrf };
// Both queries have a fifteenth column at index 14, so this index and kProcedureNameColumn share a
// value. Only the query that was run decides what the column holds.
constexpr int kPthColumn = 14;
constexpr int kProcedureNameColumn = 14;
// SPHNOM sits at 14, so the seven link columns of a stored procedure's row span 15 to 21.
constexpr int kProcedureLinkColumn = 15;

// Passwords and the connection string are stored enciphered under StoredPasswordKey and are
// deciphered as they are loaded.
Text Deciphered(const Text& stored) { return DecipherText(stored, StoredPasswordKey()); }

// Frames a value as an SQL text literal, for example O'Neil becomes 'O''Neil'.
Text Quoted(const Text& value) { return u"'" + DoubleApostrophes(value) + u"'"; }

// An empty ODBTYP counts as type 1. Type 2 reads a server, port, OLP value and connection string.
// Any type but 2 or 3 reads a data source name. Type 3 reads neither of these and gets no user.
// The row is local when ODBNUM parses below 1, so "0" has no link.
void LoadProfileColumns(const Query& row, DataSourceProfile& p) {
    Text type = row.GetFieldText(kTyp);
    p.profileType = type.IsEmpty() ? 1 : TextToInt(type);
    if (p.profileType == 2) {
        p.server = row.GetFieldText(kOdb);
        p.valueOlp = TextToInt(row.GetFieldText(kOlp));
        p.port = TextToInt(row.GetFieldText(kPrt));
        p.connectionString = Deciphered(row.GetFieldText(kCst));
    } else if (p.profileType != 3) {
        p.dataSourceName = row.GetFieldText(kOdb);
    }
    p.databaseName = row.GetFieldText(kDbn);
    p.password = Deciphered(row.GetFieldText(kOpw));
    if (p.profileType != 3) p.user = row.GetFieldText(kOus);
    p.local = TextToInt(row.GetFieldText(kNum)) < 1;
    p.flagLtm = row.GetFieldText(kLtm) == u"1";
    p.flagRtm = row.GetFieldText(kRtm) == u"1";
    p.quoteIdentifiers = row.GetFieldText(kUaq) == u"1";
    p.noLock = row.GetFieldText(kNlo) == u"1";
    p.tablePrefix = row.GetFieldText(kPrf);
    // A prefix such as "dbo" becomes "dbo.", so it can go directly in front of a table name.
    if (!p.tablePrefix.IsEmpty()) p.tablePrefix += u".";
}

// Reads the seven kLinkColumns values from consecutive columns starting at first. Open passes 0
// for its separate link query, and OpenStoredProcedure passes 15.
void LoadLinkColumns(const Query& row, int first, DataSourceProfile& p) {
    p.linkServer = row.GetFieldText(first);
    p.linkPort = row.GetFieldText(first + 1);
    p.linkTimeout = row.GetFieldText(first + 2);
    p.linkParameterN = row.GetFieldText(first + 3);
    p.linkParameterW = row.GetFieldText(first + 4);
    p.linkPassword = Deciphered(row.GetFieldText(first + 5));
    // Encryption is on only when the stored value parses to exactly 1.
    p.linkEncryption = TextToInt(row.GetFieldText(first + 6)) == 1;
}

}  // namespace

DataSource::DataSource(DataState& state) : state_(state) {}

DataSource::~DataSource() { Close(); }

// Records the code and text and answers false, so a caller can end with "return Fail(...)".
bool DataSource::Fail(int code, const Text& text) {
    errorCode = code;
    errorText = text;
    return false;
}

// Code -103. The reason and the failing statement follow the fixed text, each on its own line.
bool DataSource::StatementFailed(const Text& reason, const Text& sql) {
    return Fail(-103, u"Error executing an SQL query!\r\n" + reason + u"\n" + sql);
}

// Open closes first and clears the state of the previous open. It then takes a kept profile, or
// reads one from the project definition database, and optionally connects. A remote profile also
// needs its link row, and a type 3 profile needs its database attached. On any failure opened
// stays false.
bool DataSource::Open(const Text& prefix, const Text& profileNumber, const Text& tableName, bool connect) {
    Close();
    opened = false;
    profileGeneration_ = 0;
    // The prefix goes unquoted into every statement below, so only an identifier is accepted.
    if (!IsSafeIdentifier(prefix)) {
        profile = DataSourceProfile{};
        return Fail(-401, kProfileReadFailed + (u"Invalid table prefix: " + prefix));
    }
    // A table's local profile read before, with the definition unchanged
    // since, is taken as it was read; it replaces every field of the one
    // loaded before.
    TableDefinitionCache& kept = state_.TableDefinitions;
    if (!tableName.IsEmpty()) {
        // The cache is refreshed before the lookup, so a definition changed since it was kept is
        // not found here.
        kept.Refresh(state_);
        if (const DataSourceProfile* known = kept.FindProfile(prefix, tableName)) {
            profile = *known;
            // A type 3 profile's tables live in an attached database, so it is attached before the
            // local side is connected.
            if (connect && profile.profileType == 3 && !AttachProfileDatabase()) return false;
            if (connect) ConnectLocalSide();
            KeptProfileOpened(prefix, tableName);
            opened = true;
            return true;
        }
    }
    // A profile loaded before is forgotten, its passwords with it.
    profile = DataSourceProfile{};
    Query query(state_.ProjectConnection.get());
    Text profileQuery;
    Text definingPrefix = prefix;
    Text select = kProfileColumns + Text(u", ODBPTH From ");
    // With sub-projects, the table is first looked up in the prefix's own MFTAB. If it is missing
    // there, FindTableDatabase names the sub-project alias that defines it.
    if (!tableName.IsEmpty() && !state_.SubProjectAliases.IsEmpty()) {
        if (!query.Execute(u"Select TABIDP From " + prefix + u"MFTAB Where TABTAB = " + Quoted(tableName))) {
            return Fail(-401, kProfileReadFailed + query.lastError);
        }
        if (query.MoveFirst()) {
            Text profileId = query.GetFieldText(0);
            // The number read from the database is checked as well, because it is concatenated
            // into the next statement.
            if (!IsSqlNumber(profileId)) return Fail(-401, kProfileReadFailed + (u"Invalid profile number: " + profileId));
            profileQuery = select + prefix + u"MFODB Where ODBIDP=" + profileId;
        } else {
            // For example "sub1." or an empty text for the main project. The same prefix later
            // selects the MFSYN table that holds the link.
            definingPrefix = FindTableDatabase(state_, tableName);
            profileQuery = select + definingPrefix + u"MFTAB, " + definingPrefix + u"MFODB Where TABTAB = " +
                           Quoted(tableName) + u" And TABIDP = ODBIDP";
        }
    } else if (!tableName.IsEmpty()) {
        // Without sub-projects the unprefixed MFTAB and MFODB are joined, and the prefix argument
        // is not used.
        profileQuery = select + u"MFTAB, MFODB Where TABTAB = " + Quoted(tableName) + u" And TABIDP = ODBIDP";
    } else if (!profileNumber.IsEmpty() && profileNumber != u"0" && profileNumber != u"-1") {
        // Numbers from the project or a caller go into the statement only
        // when they are numbers.
        if (!IsSqlNumber(profileNumber)) {
            return Fail(-401, kProfileReadFailed + (u"Invalid profile number: " + profileNumber));
        }
        // An empty profile number, "0" or "-1" names no profile, and profileQuery stays empty.
        profileQuery = select + prefix + u"MFODB Where ODBIDP = " + profileNumber;
    }
    // Without a profile (none named, or no row for it) the source is the
    // project's own data database.
    if (!profileQuery.IsEmpty()) {
        if (!query.Execute(profileQuery)) return Fail(-401, kProfileReadFailed + query.lastError);
        if (query.MoveFirst()) {
            LoadProfileColumns(query, profile);
            // Whatever the row says, a local profile always quotes identifiers and never uses
            // noLock.
            if (profile.local) {
                profile.quoteIdentifiers = true;
                profile.noLock = false;
                if (profile.profileType == 3) {
                    profile.filePath = query.GetFieldText(kPthColumn);
                    // For example, databaseName "arch" gives the prefix "arch.", the schema name
                    // under which the file is attached.
                    profile.tablePrefix = profile.databaseName + u".";
                    if (connect && !AttachProfileDatabase()) return false;
                } else {
                    // Any other local profile uses the data database's tables without a prefix.
                    profile.tablePrefix.Empty();
                }
            } else {
                // ODBNUM is 1 or more here and names the link row. It is checked as a number
                // before being concatenated.
                Text linkNumber = query.GetFieldText(kNum);
                if (!IsSqlNumber(linkNumber)) return Fail(-403, kLinkReadFailed + (u"Invalid link number: " + linkNumber));
                if (!query.Execute(u"Select " + Text(kLinkColumns) + u" From " + definingPrefix +
                                   u"MFSYN Where SYNNUM = " + linkNumber)) {
                    return Fail(-403, kLinkReadFailed + query.lastError);
                }
                // A missing link row gets code -404. A failed link query gets -403.
                if (!query.MoveFirst()) return Fail(-404, kLinkReadFailed + Text(u"Settings not found!"));
                LoadLinkColumns(query, 0, profile);
                if (connect && !OpenRemote()) return false;
            }
        }
    }
    if (connect && profile.local) ConnectLocalSide();
    // Only a profile the cache accepted records the generation, prefix and table that OpenAgain
    // compares.
    if (!tableName.IsEmpty() && kept.KeepProfile(prefix, tableName, profile)) KeptProfileOpened(prefix, tableName);
    opened = true;
    return true;
}

void DataSource::KeptProfileOpened(const Text& prefix, const Text& tableName) {
    // OpenAgain reuses the profile only while the cache is still at this generation. Open resets
    // the value to 0, which means nothing was kept.
    profileGeneration_ = state_.TableDefinitions.Generation();
    profilePrefix_ = prefix;
    profileTable_ = tableName;
}

// The fast path reuses the profile already loaded, with no query, when the same prefix and table
// are asked for and the cache generation has not moved. Otherwise it runs a full Open with
// connect. Either way the source ends up connected.
bool DataSource::OpenAgain(const Text& prefix, const Text& tableName) {
    TableDefinitionCache& kept = state_.TableDefinitions;
    kept.Refresh(state_);
    if (profileGeneration_ == 0 || profileGeneration_ != kept.Generation() || !SameUnits(prefix, profilePrefix_) ||
        !SameUnits(tableName, profileTable_)) {
        return Open(prefix, Text(), tableName, true);
    }
    // What Open does with the profile it finds kept.
    Close();
    opened = false;
    // The fast path only connects locally, because only a kept profile reaches it.
    if (profile.profileType == 3 && !AttachProfileDatabase()) return false;
    ConnectLocalSide();
    opened = true;
    return true;
}

// One statement joins the procedure, its profile and its link. The result is always remote,
// whatever ODBNUM says, and every failure carries code -410.
bool DataSource::OpenStoredProcedure(const Text& prefix, const Text& procedureId, bool connect) {
    Close();
    profile = DataSourceProfile{};
    opened = false;
    profileGeneration_ = 0;
    if (!IsSafeIdentifier(prefix)) return Fail(-410, kProfileReadFailed + (u"Invalid table prefix: " + prefix));
    // Both values are concatenated into the statement, so each must pass its check first.
    if (!IsSqlNumber(procedureId)) return Fail(-410, kProfileReadFailed + (u"Invalid procedure number: " + procedureId));
    Query query(state_.ProjectConnection.get());
    if (!query.Execute(kProfileColumns + Text(u", SPHNOM, ") + kLinkColumns + u" From " + prefix + u"MFSPH, " +
                       prefix + u"MFODB, " + prefix + u"MFSYN Where SPHIDS = " + procedureId +
                       u" And SPHIDP = ODBIDP And ODBNUM = SYNNUM")) {
        return Fail(-410, kProfileReadFailed + query.lastError);
    }
    if (!query.MoveFirst()) return Fail(-410, u"Stored Procedure configuration not found or invalid!");
    LoadProfileColumns(query, profile);
    // A stored procedure runs only on the remote side, so its profile is forced remote here.
    profile.local = false;
    profile.procedureName = query.GetFieldText(kProcedureNameColumn);
    LoadLinkColumns(query, kProcedureLinkColumn, profile);
    if (connect && !OpenRemote()) return false;
    opened = true;
    return true;
}

// A database already in the state's list is not attached again. An empty error text from
// AttachDatabase means success.
bool DataSource::AttachProfileDatabase() {
    if (state_.IsInList(profile.databaseName)) return true;
    Text error = AttachDatabase(state_, profile.databaseName, profile.filePath, profile.password);
    if (error.IsEmpty()) return true;
    return Fail(-101, u"Error connecting to SQLite Database\r\n" + error);
}

// Text fields of the link, such as the port and timeout, are parsed as numbers here. The terminal
// number, client version and SQL injection flag are taken from the state rather than from the
// profile.
RemoteDatabaseParameters RemoteParametersOf(const DataSourceProfile& profile, const DataState& state) {
    RemoteDatabaseParameters p;
    p.linkPort = TextToInt(profile.linkPort);
    p.linkServer = profile.linkServer;
    p.linkTimeout = TextToInt(profile.linkTimeout);
    p.linkParameterN = TextToInt(profile.linkParameterN);
    p.linkParameterW = TextToInt(profile.linkParameterW);
    p.linkPassword = profile.linkPassword;
    p.linkEncryption = profile.linkEncryption;
    p.terminalNumber = TextToInt(state.TerminalNumber);
    p.clientVersion = state.ClientVersionText;
    p.profileType = profile.profileType;
    p.dataSourceName = profile.dataSourceName;
    p.databaseName = profile.databaseName;
    p.user = profile.user;
    p.password = profile.password;
    p.valueOlp = profile.valueOlp;
    p.server = profile.server;
    p.port = profile.port;
    p.connectionString = profile.connectionString;
    p.flagLtm = profile.flagLtm;
    p.flagRtm = profile.flagRtm;
    p.sqlInjectionFlag = state.SqlInjectionFlag;
    return p;
}

bool DataSource::OpenRemote() {
    if (!state_.RemoteDatabasePool) {
        return Fail(-201, kRemoteConnectFailed + Text(u"The server link is not available!"));
    }
    RemoteDatabaseParameters p = RemoteParametersOf(profile, state_);
    Text error;
    int handle = -1;
    // A nonzero answer is a failure, and the handle is left at -1, so Execute knows it has to
    // reconnect.
    if (state_.RemoteDatabasePool->OpenDatabase(&handle, p, &error) != 0) {
        remoteHandle = -1;
        return Fail(-201, kRemoteConnectFailed + error);
    }
    remoteHandle = handle;
    return true;
}

// After releasing the slot the handle is set to -1, so a second call finds nothing to release.
void DataSource::ReleaseRemote() {
    if (remoteHandle != -1 && state_.RemoteDatabasePool) state_.RemoteDatabasePool->ReleaseSlot(remoteHandle);
    remoteHandle = -1;
}

bool DataSource::Connect() {
    // Close comes first, so a connection left from before is dropped before the new one is made.
    Close();
    if (!profile.local) return OpenRemote();
    if (profile.profileType == 3 && !AttachProfileDatabase()) return false;
    ConnectLocalSide();
    return true;
}

// Drops any query of an earlier connection. LocalQuery builds a new one on the data connection
// only when it is first needed.
void DataSource::ConnectLocalSide() {
    localQuery_.reset();
    localConnected_ = true;
    localConnection_ = state_.DataConnection.get();
}

// Answers null until ConnectLocalSide has run. The row readers below treat null as an empty
// result.
Query* DataSource::LocalQuery() {
    if (!localQuery_ && localConnected_) localQuery_ = std::make_unique<Query>(localConnection_);
    return localQuery_.get();
}

// A source that was never opened has no profile to connect with, so it fails with -101 instead of
// connecting.
bool DataSource::ConnectLocal() {
    if (localConnected_) return true;
    if (!opened) return Fail(-101, u"Not connected to local database!");
    return Connect();
}

KeyedInsert::Outcome DataSource::ExecuteKeyedInsert(KeyedInsert& insert, const Text& sql, const Text& schema,
                                                    const Text& table, const std::vector<Text>& keyColumns,
                                                    const std::vector<BoundValue>& values) {
    // A remote source, or one whose local side cannot connect, answers kNotTried and runs nothing.
    // Only kFailed records an error.
    if (!profile.local || !ConnectLocal() || !localConnection_) return KeyedInsert::Outcome::kNotTried;
    KeyedInsert::Outcome outcome = insert.Run(*localConnection_, sql, schema, table, keyColumns, values);
    if (outcome == KeyedInsert::Outcome::kFailed) StatementFailed(insert.lastError, sql);
    return outcome;
}

// A local statement runs on the shared query, whose rows the readers below then walk. A remote
// statement reconnects first when an earlier failure released the slot.
bool DataSource::Execute(const Text& sql) {
    if (profile.local) {
        if (!ConnectLocal()) return false;
        Query* query = LocalQuery();
        if (!query->Execute(sql)) return Fail(-103, u"Error executing an SQL query!\r\n" + query->lastError);
        return true;
    }
    if (remoteHandle == -1) {
        if (!opened) return Fail(-201, u"Not connected to remote database!");
        if (!Connect()) return false;
    }
    RemoteDatabasePool& pool = *state_.RemoteDatabasePool;
    int answer = pool.ExecuteSql(remoteHandle, sql);
    // The pool answers 0 on success, a negative value for a lost connection (-201) and a positive
    // value for a failed statement (-202).
    if (answer == 0) return true;
    Text reason;
    // The reason is read before the slot is released, because the handle no longer addresses it
    // afterward.
    pool.GetLastError(remoteHandle, &reason);
    ReleaseRemote();
    if (answer < 0) return Fail(-201, kRemoteConnectFailed + reason);
    return Fail(-202, u"Error executing an SQL query in a remote database!\r\n" + reason);
}

bool DataSource::ExecuteBound(const Text& sql, const std::vector<BoundValue>& values, bool* hasRow,
                              KeptStatementRef* kept) {
    // Bound values are supported only on a local connection.
    if (!profile.local) return Fail(-103, u"Error executing an SQL query!\r\nBound values need a local database.");
    if (!ConnectLocal()) return false;
    DatabaseConnection* connection = localConnection_;
    // A statement held here stays alive for the run even if the connection
    // lets it go meanwhile. One kept from before is used only while the
    // connection still keeps it (it drops its statements when it closes) and
    // only on the connection and open it was prepared on.
    std::shared_ptr<BoundStatement> statement;
    if (kept && connection) {
        statement = kept->lock();
        // The OpenSerial check rejects a statement from an earlier open of the same connection
        // object, whose prepared state no longer exists.
        if (statement && (statement->Connection() != connection || statement->OpenSerial() != connection->OpenSerial() ||
                          !connection->IsOpen())) {
            statement.reset();
        }
    }
    Text error;
    if (!statement && connection) {
        statement = connection->SharedKeptStatement(sql, &error);
        if (kept) *kept = statement;
    }
    if (!statement) return Fail(-103, u"Error executing an SQL query!\r\n" + error + u"\n" + sql);
    bool failed = false;
    // When hasRow is given, the caller only learns whether the statement yields a row. Otherwise
    // the statement is run for its effect.
    if (hasRow) {
        *hasRow = statement->HasRow(values, &failed);
    } else {
        failed = !statement->Run(values);
    }
    if (!failed) return true;
    Text reason = statement->lastError;
    // The connection drops the statement that failed, so the next call with this SQL prepares it
    // again.
    connection->ForgetStatement(sql);
    return StatementFailed(reason, sql);
}

bool DataSource::OpenCursor(StatementCursor& cursor, const Text& sql) {
    if (!profile.local) return Fail(-103, u"Error executing an SQL query!\r\nA cursor needs a local database.");
    if (!ConnectLocal()) return false;
    if (!cursor.Open(localConnection_, sql)) {
        return Fail(-103, u"Error executing an SQL query!\r\n" + cursor.lastError);
    }
    return true;
}

int DataSource::RowCount() {
    // These readers share one rule: a local source reads the shared query, a remote source reads
    // its pool slot, and with neither they answer 0, false, end of rows or an empty text.
    if (profile.local) return LocalQuery() ? localQuery_->RowCount() : 0;
    return remoteHandle == -1 ? 0 : state_.RemoteDatabasePool->GetRowCount(remoteHandle);
}

int DataSource::ColumnCount() {
    if (profile.local) return LocalQuery() ? localQuery_->ColumnCount() : 0;
    return remoteHandle == -1 ? 0 : state_.RemoteDatabasePool->GetFieldCount(remoteHandle);
}

bool DataSource::MoveFirst() {
    if (profile.local) return LocalQuery() && localQuery_->MoveFirst();
    return remoteHandle != -1 && state_.RemoteDatabasePool->MoveFirst(remoteHandle);
}

bool DataSource::MoveNext() {
    if (profile.local) return LocalQuery() && localQuery_->MoveNext();
    return remoteHandle != -1 && state_.RemoteDatabasePool->MoveNext(remoteHandle);
}

bool DataSource::IsEof() {
    if (profile.local) return !LocalQuery() || localQuery_->IsEof();
    return remoteHandle == -1 || state_.RemoteDatabasePool->IsEof(remoteHandle);
}

Text DataSource::GetFieldText(int column) {
    if (profile.local) return LocalQuery() ? localQuery_->GetFieldText(column) : Text();
    Text value;
    if (remoteHandle != -1) state_.RemoteDatabasePool->GetFieldValue(remoteHandle, column, &value);
    return value;
}

// Hands the current result to the table: a local source gives its query, a remote source gives the
// slot's rows with the column count. With no result the table is cleared.
void DataSource::DetachResult(ResultTable& table) {
    if (profile.local) {
        if (Query* query = LocalQuery()) {
            table.TakeLocal(*query);
        } else {
            table.Clear();
        }
        return;
    }
    if (remoteHandle == -1) {
        table.Clear();
        return;
    }
    RemoteDatabasePool& pool = *state_.RemoteDatabasePool;
    int columns = pool.GetFieldCount(remoteHandle);
    table.TakeRemote(pool.TakeResultRows(remoteHandle), columns);
}

// An unnamed transaction is plain on either side. A named one becomes an SQLite savepoint with its
// name quoted on a local source, and is passed to the server unquoted on a remote source.
bool DataSource::BeginTransaction(const Text& name) {
    if (name.IsEmpty()) return Execute(u"Begin Transaction");
    if (profile.local) return Execute(u"Savepoint " + QuotedIdentifier(name));
    return Execute(u"Begin Transaction " + name);
}

bool DataSource::CommitTransaction(const Text& name) {
    if (name.IsEmpty()) return Execute(u"Commit Transaction");
    if (profile.local) return Execute(u"Release Savepoint " + QuotedIdentifier(name));
    return Execute(u"Commit Transaction " + name);
}

bool DataSource::RollbackTransaction(const Text& name) {
    if (name.IsEmpty()) return Execute(u"Rollback Transaction");
    if (!profile.local) return Execute(u"Rollback Transaction " + name);
    Text savepoint = QuotedIdentifier(name);
    // In SQLite, rolling back to a savepoint leaves the savepoint in place, so it is then
    // released. A named rollback therefore also ends the savepoint.
    return Execute(u"Rollback To Savepoint " + savepoint) && Execute(u"Release Savepoint " + savepoint);
}

// Answers an empty text (the main project) when there are no sub-project aliases, when the main
// MFTAB query fails or when it has the table. Otherwise it answers the first alias whose MFTAB has
// the table, with a dot appended. For example, with aliases "a;b" and the table only in b, it
// answers "b.".
Text FindTableDatabase(DataState& state, const Text& table) {
    if (state.SubProjectAliases.IsEmpty()) return Text();
    Query query(state.ProjectConnection.get());
    Text where = u"MFTAB Where TABTAB=" + Quoted(table);
    if (!query.Execute(u"Select TABTAB From " + where) || query.MoveFirst()) return Text();
    StringTokenizer aliases(state.SubProjectAliases, u';');
    while (aliases.HasMoreTokens()) {
        Text alias = aliases.NextToken();
        // An alias that is no identifier cannot have been attached.
        if (alias.IsEmpty() || !IsSafeIdentifier(alias)) continue;
        // A failed query on any alias ends the search with the main project.
        if (!query.Execute(u"Select TABTAB From " + alias + u"." + where)) return Text();
        if (query.MoveFirst()) return alias + u".";
    }
    return Text();
}

}  // namespace wc
