// One reading statement stepped row by row on a DatabaseConnection. A Query
// brings the whole result into memory before the first row is read; a cursor
// hands each row over as SQLite produces it, so a reader that takes rows in
// batches runs the statement once, however many batches it takes.
//
// Until it is closed (or stepped past its last row), an open cursor holds
// SQLite's read lock on the file, and no other connection can write to it:
// its owner closes it as soon as it has the rows it wants. The destructor
// closes it too.
//
// A reader that walks the rows once and uses few of their columns (a page's
// control rows) reads the cells in place with CellUtf8; one that keeps them
// takes FieldText.
//
// The cursor applies the connection's injection guard as a Query does: a
// ";" outside a quoted literal is refused before the statement is compiled,
// and so is any text that SQLite reads as more than one statement.
#pragma once

#include "platform/text.h"

struct sqlite3_stmt;

namespace wc {

class DatabaseConnection;

class StatementCursor {
public:
    StatementCursor() = default;
    ~StatementCursor();
    StatementCursor(const StatementCursor&) = delete;
    StatementCursor& operator=(const StatementCursor&) = delete;

    // Compiles one statement (blanks in front are dropped); the first Step
    // runs it. False with the reason in lastError, in a Query's words.
    bool Open(DatabaseConnection* connection, const Text& sql);
    // Moves to the next row: false at the end and on a failure, which
    // Failed() tells apart. Either way the read lock is given back.
    bool Step();
    bool Failed() const { return failed_; }
    // Columns of the result; 0 when not open.
    int ColumnCount() const;
    // The cell of the current row: "" for NULL, before the first row, after
    // the last one and for a column out of range.
    Text FieldText(int column) const;
    // The cell of the current row as SQLite's UTF-8 text, without a copy:
    // null for NULL, before the first row, after the last one and for a
    // column out of range. Valid until the next step.
    const char* CellUtf8(int column) const;
    // Finalizes the statement, which gives back the read lock.
    void Close();
    bool IsOpen() const { return statement_ != nullptr; }

    // Failure text of the last failed Open or Step.
    Text lastError;

private:
    bool Fail(int code, const Text& reason);

    DatabaseConnection* connection_ = nullptr;
    sqlite3_stmt* statement_ = nullptr;
    Text sql_;
    bool onRow_ = false;
    bool failed_ = false;
};

}  // namespace wc
