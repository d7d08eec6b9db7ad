// One SQL text run on a DatabaseConnection. A reading statement brings its
// whole result into memory at once (the cell table of sqlite3_get_table),
// which is then walked row by row or handed over to a ResultTable; navigation
// never goes back to the database.
//
// The Query is also the injection guard: while the connection's guard is on,
// a statement that holds a ";" outside a quoted literal is refused before it
// runs, and so is any text that SQLite itself reads as more than one
// statement (an apostrophe in a quoted name or a comment hides nothing).
// And it gives the client's transaction statements: plain transactions or
// named savepoints, as the caller chooses (no nesting depth is kept).
#pragma once

#include "platform/text.h"

struct sqlite3;

namespace wc {

class DatabaseConnection;

// The cell table: (rows + 1) x columns pointers to UTF-8 texts, header row
// first; a null pointer is an SQL NULL. Freed with FreeResultCells.
using ResultCells = char**;

void FreeResultCells(ResultCells cells);

class Query {
public:
    explicit Query(DatabaseConnection* connection = nullptr);
    virtual ~Query();
    Query(const Query&) = delete;
    Query& operator=(const Query&) = delete;

    // Runs one SQL text. Reading statements (SELECT, PRAGMA, WITH, or any
    // statement with readRows) keep their rows; the others only run.
    bool Execute(const Text& sql, bool readRows = false);

    bool MoveFirst();
    bool MoveNext();
    bool IsEof() const { return end_; }
    int RowCount() const { return rowCount_; }
    int ColumnCount() const { return columnCount_; }
    // The cell of the current row; "" for NULL, for no current row and for a
    // column out of range.
    Text GetFieldText(int column) const;
    // The cells of the current row as the cell table holds them (UTF-8, null
    // for NULL), ColumnCount() of them; null when there is no current row.
    // They stay until the query runs again, hands them over or ends.
    const char* const* CurrentRowCells() const;
    // Hands the cells over to the caller (none when there are no rows).
    ResultCells DetachResult();

    // Name "" runs a plain transaction statement, any other name a savepoint.
    bool BeginTransaction(const Text& savepoint);
    bool CommitTransaction(const Text& savepoint);
    bool RollbackTransaction(const Text& savepoint);
    bool BeginExclusiveTransaction();
    bool CommitExclusiveTransaction();

    DatabaseConnection* Connection() const { return connection_; }

    // Failure text of the last failed statement, "" after success.
    Text lastError;

private:
    void FreeCells();
    bool RunKept(const Text& sql);

    int currentRow_ = -1;
    int columnCount_ = 0;
    int rowCount_ = 0;
    ResultCells cells_ = nullptr;
    bool end_ = false;
    sqlite3** handleRef_ = nullptr;
    DatabaseConnection* connection_ = nullptr;
};

// The injection guard's test: true when the SQL holds a ";" outside a quoted
// literal (a statement that merely ends with ";" included).
bool HasStatementSeparator(const Text& sql);

}  // namespace wc
