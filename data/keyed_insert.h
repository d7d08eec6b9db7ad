// An insert of a record into a local table that refuses by itself a record
// whose key a row of the table already has, so that the writer needs no
// look-up for the key before it: only when the insert fails does the writer
// look, to tell a duplicate key from any other failure. The outcome is the
// one a look-up first would give: a duplicate key is refused and nothing of
// the insert stays; a new key is inserted by the same statement.
//
// A table refuses a duplicate key that way when
//  - it is a plain table (no view, no virtual table) whose definition names
//    no conflict clause, so every constraint undoes the one failed statement
//    and no row is replaced or skipped in silence;
//  - no trigger is defined on it (in its own schema or in temp), so a
//    refused insert has run nothing;
//  - a unique index without a condition holds only key columns, each
//    compared as the column compares (its collation), or the table's rowid
//    is a key column: every key a look-up finds equal, the index finds
//    equal too.
// Anything else (an unqualified name that a temp table hides or an attached
// database holds, a schema that cannot be read) leaves the look-up first.
//
// The insert's statement is pinned to the schema those facts were read from
// (SchemaChange::kFail): after any change of the schema, by this connection
// or another, its next run does nothing and the facts are read again.
#pragma once

#include <vector>

#include "data/bound_statement.h"
#include "platform/text.h"

namespace wc {

class DatabaseConnection;

// Whether an insert into the table refuses a duplicate of the key columns as
// described above. The schema is "" for a table named without one.
bool InsertRefusesDuplicateKey(DatabaseConnection& connection, const Text& schema, const Text& table,
                               const std::vector<Text>& keyColumns);

class KeyedInsert {
public:
    enum class Outcome {
        kInserted,
        kFailed,    // the insert failed and left nothing; lastError says why
        kNotTried,  // the table does not refuse a duplicate key by itself,
                    // the schema changed, or the statement could not be had
    };

    // Runs the insert with its values bound, on the statement kept for it by
    // the connection; the facts of its table are read when the statement is
    // new. The table is named by its schema ("" for none) and name.
    Outcome Run(DatabaseConnection& connection, const Text& insert, const Text& schema, const Text& table,
                const std::vector<Text>& keyColumns, const std::vector<BoundValue>& values);

    Text lastError;

private:
    // The connection's statement for the insert, kept here, with the facts
    // of its table read again; null when it could not be had. Out of line:
    // the next record finds it kept.
    [[gnu::noinline]] std::shared_ptr<BoundStatement> TakeStatement(DatabaseConnection& connection, const Text& insert,
                                                                    const Text& schema, const Text& table,
                                                                    const std::vector<Text>& keyColumns);

    KeptStatementRef statement_;
    bool refusesDuplicates_ = false;
};

}  // namespace wc
