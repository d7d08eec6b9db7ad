// One SQL statement prepared once on a DatabaseConnection and run many times
// with values bound to its "?" parameters. It is the door for values that
// come from outside the project (received data lines): they never become
// part of the SQL text, so no value can change what a statement does.
//
// Only one statement is compiled: a text with anything but blanks or ";"
// after its first statement is refused, as the injection guard would.
#pragma once

#include <vector>

#include "platform/text.h"

struct sqlite3_stmt;

namespace wc {

class DatabaseConnection;

class BoundStatement {
public:
    BoundStatement(DatabaseConnection* connection, const Text& sql);
    virtual ~BoundStatement();
    BoundStatement(const BoundStatement&) = delete;
    BoundStatement& operator=(const BoundStatement&) = delete;

    // False when the statement could not be prepared (lastError says why).
    bool IsReady() const { return statement_ != nullptr; }
    int ParameterCount() const;

    // Binds the texts to the parameters in order (missing ones stay NULL),
    // steps the statement to its end and resets it. True when it ran.
    bool Run(const std::vector<Text>& values);
    // As Run, for a reading statement: true when it gave at least one row.
    // *failed (when given) is set when the statement failed.
    bool HasRow(const std::vector<Text>& values, bool* failed = nullptr);
    // As Run, for a reading statement: every row's cells as texts (NULL as
    // ""). *failed (when given) is set when the statement failed.
    std::vector<std::vector<Text>> ReadRows(const std::vector<Text>& values, bool* failed = nullptr);
    // Rows that the last Run changed.
    int ChangedRows() const;

    Text lastError;

private:
    bool Bind(const std::vector<Text>& values);

    DatabaseConnection* connection_ = nullptr;
    sqlite3_stmt* statement_ = nullptr;
};

}  // namespace wc
