// One reading statement whose rows are stepped one at a time and whose cells
// are read only when asked: for a reader that walks the rows once, in order,
// and uses few of the columns (a page's control rows). Nothing is copied; a
// cell's text lasts until the next step. Rows that are walked again, or kept
// past the next step, belong in a Query, which holds its whole result.
//
// As with BoundStatement, only one statement is compiled: a text with
// anything but blanks or ";" after its first statement is refused. Failure
// texts read as a Query's: SQLite's message, the codes, the statement.
#pragma once

#include "platform/text.h"

struct sqlite3_stmt;

namespace wc {

class DatabaseConnection;

class RowStepper {
public:
    RowStepper(DatabaseConnection* connection, const Text& sql);
    ~RowStepper();
    RowStepper(const RowStepper&) = delete;
    RowStepper& operator=(const RowStepper&) = delete;

    // False when the statement could not be prepared (lastError says why).
    bool IsReady() const { return statement_ != nullptr; }

    // Steps to the next row (the first, on the first call). False at the end,
    // and from then on, and when a step fails; lastError is empty at the end
    // and says why after a failure.
    bool Next();
    // The cell of the current row as SQLite's UTF-8 text, null for NULL, for
    // a column out of range and with no current row. Valid until the next
    // step.
    const char* CellUtf8(int column) const;
    int ColumnCount() const { return columnCount_; }

    Text lastError;

private:
    Text sql_;
    sqlite3_stmt* statement_ = nullptr;
    int columnCount_ = 0;
    bool onRow_ = false;
    bool ended_ = false;
};

}  // namespace wc
