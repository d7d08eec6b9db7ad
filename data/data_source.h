// One record-set interface over the two kinds of database a project reads:
// the local SQLite databases of the running project (a Query on the data
// connection, including files attached by their profile) and remote
// databases that the server link reaches (a slot of the remote-database
// pool). A project names the database of a data table (MFTAB) or of a stored
// procedure (MFSPH) by a profile (MFODB) and, for a remote one, a link
// (MFSYN); the data source reads them, connects, runs SQL, walks the rows and
// runs transactions on whichever side the profile chose.
//
// A data source is used by one thread at a time. Every operation answers
// false (or the empty value) after a failure and leaves its code and text in
// errorCode and errorText; nothing is shown to the user here.
#pragma once

#include <memory>
#include <vector>

#include "data/bound_statement.h"
#include "data/keyed_insert.h"
#include "data/query.h"
#include "data/remote_database_pool.h"
#include "platform/text.h"

namespace wc {

class DataState;
class ResultTable;
class StatementCursor;

// A database profile (MFODB) and, for a remote one, its link (MFSYN), as
// the data source loads them; the values are those before any profile.
struct DataSourceProfile {
    bool quoteIdentifiers = true;     // ODBUAQ = "1": readers quote table names
    bool noLock = false;              // ODBNLO = "1": readers add "(nolock)"
    Text filePath;                    // ODBPTH of a local type-3 profile
    Text tablePrefix;                 // put before table names by readers
    Text linkPassword;                // SYNMPW, deciphered
    bool linkEncryption = false;      // SYNENC = 1
    Text linkParameterW;              // SYNTMW
    Text linkParameterN;              // SYNTNT
    Text linkTimeout;                 // SYNTMO
    Text linkPort;                    // SYNPRT
    Text linkServer;                  // SYNSRV
    bool flagLtm = false;             // ODBLTM = "1"
    bool flagRtm = false;             // ODBRTM = "1"
    int profileType = 1;              // ODBTYP
    Text dataSourceName;              // ODBODB (types other than 2)
    Text databaseName;                // ODBDBN
    Text user;                        // ODBOUS
    Text password;                    // ODBOPW, deciphered
    int valueOlp = 0;                 // ODBOLP (type 2)
    Text server;                      // ODBODB (type 2)
    int port = 0;                     // ODBPRT (type 2)
    Text connectionString;            // ODBCST, deciphered (type 2)
    bool local = true;                // unless ODBNUM >= 1
    Text procedureName;               // SPHNOM of a stored procedure
};

class DataSource {
public:
    explicit DataSource(DataState& state);
    virtual ~DataSource();
    DataSource(const DataSource&) = delete;
    DataSource& operator=(const DataSource&) = delete;

    // Chooses the profile of a table, or of a profile number when no table is
    // given ("", "0" and "-1" mean the project's own data database), and
    // connects when asked. The prefix is the form's table prefix.
    bool Open(const Text& prefix, const Text& profileNumber, const Text& tableName, bool connect);
    // As Open of a table with connect, for a source that opened the same
    // table with the same prefix before: the profile it holds is taken again
    // without a look-up while the kept definitions have not been forgotten
    // since it was read (ProfileGeneration), as Open would find it kept. A
    // caller that changed the profile opens with Open.
    bool OpenAgain(const Text& prefix, const Text& tableName);
    // The generation of the kept definitions (TableDefinitionCache) the
    // loaded profile was read under or found in; 0 when it is not one they
    // keep.
    std::uint64_t ProfileGeneration() const { return profileGeneration_; }
    // Loads the profile and link of a stored procedure; always remote.
    bool OpenStoredProcedure(const Text& prefix, const Text& procedureId, bool connect);
    // Connects with the loaded profile.
    bool Connect();
    bool Execute(const Text& sql);
    // Runs one statement on a local profile's database with the values bound
    // to its "?" parameters; the statement is prepared once and kept by the
    // connection, so a text that repeats is compiled only the first time.
    // With hasRow, a reading statement answers whether it gave a row. With
    // kept, the statement is taken from there when it is still kept for this
    // source's connection as it is open now, else found by its text and
    // left there for the next run.
    bool ExecuteBound(const Text& sql, const std::vector<BoundValue>& values, bool* hasRow = nullptr,
                      KeptStatementRef* kept = nullptr);
    // Opens a cursor on a local profile's database (connecting first when
    // needed) that reads the statement's rows as they come, instead of the
    // whole result at once. A failure leaves its code and text as Execute
    // would; a remote profile has no cursor.
    bool OpenCursor(StatementCursor& cursor, const Text& sql);

    int RowCount();
    int ColumnCount();
    bool MoveFirst();
    bool MoveNext();
    bool IsEof();
    Text GetFieldText(int column);
    // Hands the rows of the last reading statement to a result table in the
    // layout of their side; an unconnected source leaves it empty.
    void DetachResult(ResultTable& table);

    // Name "": plain transaction statements; a name: a savepoint (local) or a
    // named transaction of the server's database (remote).
    bool BeginTransaction(const Text& name);
    bool CommitTransaction(const Text& name);
    bool RollbackTransaction(const Text& name);

    // Releases the pool slot and the local query; the profile stays loaded.
    // A row write closes its source several times per record: inline.
    void Close() {
        if (remoteHandle != -1) ReleaseRemote();
        localQuery_.reset();
        localConnected_ = false;
        localConnection_ = nullptr;
    }

    // The loaded profile, with its link for a remote one.
    DataSourceProfile profile;

    int errorCode = 0;
    Text errorText;
    int remoteHandle = -1;            // pool slot, -1 = none
    bool opened = false;

    bool HasLocalQuery() const { return localConnected_; }
    // Runs an insert on a local profile's database through a keyed insert
    // (data/keyed_insert.h) of the table, named by its schema ("" for none):
    // kFailed leaves the code and text ExecuteBound would; kNotTried, when
    // the table does not refuse a duplicate key by itself, did nothing.
    KeyedInsert::Outcome ExecuteKeyedInsert(KeyedInsert& insert, const Text& sql, const Text& schema,
                                            const Text& table, const std::vector<Text>& keyColumns,
                                            const std::vector<BoundValue>& values);

private:
    bool Fail(int code, const Text& text);
    // A local statement that failed to run, as its caller reports it.
    bool StatementFailed(const Text& reason, const Text& sql);
    bool AttachProfileDatabase();
    // Records that the profile loaded for the table is the kept one.
    void KeptProfileOpened(const Text& prefix, const Text& tableName);
    // The local query, connected when it was not yet; false when that failed.
    bool ConnectLocal();
    // Connects the local side to the data connection. The query itself is
    // made when a statement or a row first needs it: a bound write runs on
    // the connection's kept statements and needs none.
    void ConnectLocalSide();
    // The local query of a connected local side, made on first use; null
    // while the local side is not connected.
    Query* LocalQuery();
    bool OpenRemote();
    void ReleaseRemote();

    DataState& state_;
    // What the kept profile was opened for, and under which generation.
    std::uint64_t profileGeneration_ = 0;
    Text profilePrefix_;
    Text profileTable_;
    bool localConnected_ = false;
    DatabaseConnection* localConnection_ = nullptr;  // the data connection when the side connected
    std::unique_ptr<Query> localQuery_;
};

// What opening the remote database of a profile hands the pool: the link,
// the profile's database settings, and the terminal, version and guard flag
// of the state.
RemoteDatabaseParameters RemoteParametersOf(const DataSourceProfile& profile, const DataState& state);

// Which project database defines a table: "" for the main project (also
// when unknown or on a failed read), else the alias of the linked
// sub-project followed by ".".
Text FindTableDatabase(DataState& state, const Text& table);

}  // namespace wc
