// One SQL statement prepared once on a DatabaseConnection and run many times
// with values bound to its "?" parameters. It is the door for values that
// come from outside the project (received data lines): they never become
// part of the SQL text, so no value can change what a statement does.
//
// Only one statement is compiled: a text with anything but blanks or ";"
// after its first statement is refused, as the injection guard would.
//
// A statement is compiled again by itself when the schema changed since it
// was prepared, unless it is pinned to its schema (SchemaChange::kFail):
// then its next run fails without doing anything and says so
// (SchemaChanged), so that what a caller learnt about the schema when it
// took the statement holds for every run that succeeds.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/text.h"

struct sqlite3_stmt;

namespace wc {

class DatabaseConnection;

// A value for one "?" parameter: a text, or a number as SQL reads a bare
// literal (an integer when it is one that fits, else a real). A number's
// text must be one IsSqlNumber accepts.
struct BoundValue {
    Text text;
    bool number = false;
};

// What a run does when the schema changed since the statement was prepared.
enum class SchemaChange { kRecompile, kFail };

class BoundStatement {
public:
    BoundStatement(DatabaseConnection* connection, const Text& sql,
                   SchemaChange onSchemaChange = SchemaChange::kRecompile);
    virtual ~BoundStatement();
    BoundStatement(const BoundStatement&) = delete;
    BoundStatement& operator=(const BoundStatement&) = delete;

    // False when the statement could not be prepared (lastError says why).
    bool IsReady() const { return statement_ != nullptr; }
    int ParameterCount() const { return parameterCount_; }

    // Binds the texts to the parameters in order (missing ones stay NULL),
    // steps the statement to its end and resets it. True when it ran.
    bool Run(const std::vector<Text>& values);
    bool Run(const std::vector<BoundValue>& values);
    // As Run, for a reading statement: true when it gave at least one row.
    // *failed (when given) is set when the statement failed.
    bool HasRow(const std::vector<Text>& values, bool* failed = nullptr);
    bool HasRow(const std::vector<BoundValue>& values, bool* failed = nullptr);
    // As Run, for a reading statement: every row's cells as texts (NULL as
    // ""). *failed (when given) is set when the statement failed.
    std::vector<std::vector<Text>> ReadRows(const std::vector<Text>& values, bool* failed = nullptr);
    // The same with numbers bound as numbers.
    std::vector<std::vector<Text>> ReadTypedRows(const std::vector<BoundValue>& values, bool* failed = nullptr);
    // Rows that the last Run changed.
    int ChangedRows() const;
    // Whether the last run of a statement pinned to its schema failed because
    // the schema changed; nothing was done, and the statement will never run
    // again: the caller prepares a new one.
    bool SchemaChanged() const { return schemaChanged_; }

    // The connection and the open of it that the statement was prepared on.
    DatabaseConnection* Connection() const { return connection_; }
    std::uint64_t OpenSerial() const { return openSerial_; }

    Text lastError;

private:
    template <typename Value>
    bool Bind(const std::vector<Value>& values);
    bool BindOne(int index, const Text& value);
    bool BindOne(int index, const BoundValue& value);
    bool StepToEnd();
    bool StepOnce(bool* failed);
    // Resets the statement after its steps; a failed one leaves its reason
    // in lastError.
    void ResetAfterStep(bool failed);
    template <typename Value>
    std::vector<std::vector<Text>> BindAndRead(const std::vector<Value>& values, bool* failed);

    DatabaseConnection* connection_ = nullptr;
    std::uint64_t openSerial_ = 0;
    sqlite3_stmt* statement_ = nullptr;
    int parameterCount_ = 0;
    bool pinned_ = false;
    bool schemaChanged_ = false;
    // The UTF-8 text bound to each parameter, held here until it is bound
    // again so that SQLite need not copy it; the buffers keep their room
    // from one run to the next. One per parameter.
    std::vector<std::string> boundTexts_;
};

// Where a caller keeps the statement a connection keeps for one of its
// texts, so that the next run of that text finds it without a look-up by
// text. Only a weak reference: the connection owns its statements and drops
// them when it closes, forgets one or keeps too many; a reference whose
// statement is gone, or was prepared on another connection or another open
// of it, is looked up again by its text (DataSource::ExecuteBound).
using KeptStatementRef = std::weak_ptr<BoundStatement>;

}  // namespace wc
