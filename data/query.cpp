// Running SQL texts into cell tables (ReadCellTable, in the layout of
// sqlite3_get_table) and through sqlite3_exec, the injection guard in front
// of them, and the transaction statements (prepared once and kept by the
// connection).
#include "data/query.h"

#include <sqlite3.h>

#include <vector>

#include "data/bound_statement.h"
#include "data/cell_table.h"
#include "data/database_connection.h"
#include "data/statement_checks.h"
#include "data/sql_text.h"

namespace wc {

namespace {

constexpr char16_t kInjectionRefused[] = u"Unauthorized SQL Injection detected!";

bool IsIdentifierUnit(char16_t unit) {
    return (unit >= u'a' && unit <= u'z') || (unit >= u'A' && unit <= u'Z') ||
           (unit >= u'0' && unit <= u'9') || unit == u'_' || unit == u'$' || unit > 0x7F;
}

// Statements that hand back rows: the first word SELECT or PRAGMA (any word
// that starts with those six letters counts, as it always has), or WITH,
// whose common table expressions lead to a SELECT as often as not. A WITH
// that leads to a write reads no rows and runs just the same.
bool IsReadingStatement(const Text& sql) {
    Text head = sql.Left(6);
    if (head.EqualsNoCase(u"select") || head.EqualsNoCase(u"pragma")) return true;
    return sql.Left(4).EqualsNoCase(u"with") && !IsIdentifierUnit(sql.GetAt(4));
}

enum class StatementCount { One, More, FirstFails };

// How SQLite splits the text: the first statement, then anything but blanks,
// comments and empty statements after it (which sqlite3_exec would run as a
// second statement). A first statement that does not compile is reported as
// it stands, since sqlite3_exec would stop there too.
StatementCount CountStatements(sqlite3* db, const std::string& utf8) {
    // Without a ";" SQLite sees one statement at most; no need to compile.
    if (utf8.find(';') == std::string::npos) return StatementCount::One;
    const char* rest = utf8.c_str();
    bool seenStatement = false;
    while (*rest) {
        sqlite3_stmt* statement = nullptr;
        const char* tail = nullptr;
        int rc = sqlite3_prepare_v2(db, rest, -1, &statement, &tail);
        bool empty = statement == nullptr;
        sqlite3_finalize(statement);
        if (rc != SQLITE_OK) return seenStatement ? StatementCount::More : StatementCount::FirstFails;
        if (!empty) {
            if (seenStatement) return StatementCount::More;
            seenStatement = true;
        }
        if (!tail || tail == rest) break;
        rest = tail;
    }
    return StatementCount::One;
}

}  // namespace

void FreeResultCells(ResultCells cells) { FreeCellTable(cells); }

// A ";" stands outside every literal when an even number of apostrophes
// comes before it (a doubled apostrophe inside a literal counts twice).
bool HasStatementSeparator(const Text& sql) {
    bool inLiteral = false;
    for (char16_t unit : sql.view()) {
        if (unit == u'\'') {
            inLiteral = !inLiteral;
        } else if (unit == u';' && !inLiteral) {
            return true;
        }
    }
    return false;
}

Query::Query(DatabaseConnection* connection)
    : handleRef_(connection ? connection->HandleRef() : nullptr), connection_(connection) {}

Query::~Query() { FreeCells(); }

void Query::FreeCells() {
    if (!cells_) return;
    FreeCellTable(cells_);
    cells_ = nullptr;
    currentRow_ = 0;
}

Text StatementRefusal(DatabaseConnection* connection, const Text& sql) {
    if (!connection) return u"No connected to database!\r\n" + sql;
    if (connection->injectionGuard && HasStatementSeparator(sql)) return kInjectionRefused;
    if (!connection->IsOpen() && !connection->Reopen()) return u"Error connecting to database!\n" + sql;
    return Text();
}

bool Query::Execute(const Text& sql, bool readRows) {
    lastError.Empty();
    lastError = StatementRefusal(connection_, sql);
    if (!lastError.IsEmpty()) return false;
    Text statement = sql;
    statement.TrimLeft();
    std::string utf8 = statement.ToUtf8();
    // Counting apostrophes cannot tell a ";" inside a quoted name or a
    // comment from a real one; SQLite's own parser can.
    StatementCount count = connection_->injectionGuard ? CountStatements(*handleRef_, utf8)
                                                       : StatementCount::One;
    if (count == StatementCount::More) {
        lastError = kInjectionRefused;
        return false;
    }
    bool reading = readRows || IsReadingStatement(statement);
    FreeCells();
    rowCount_ = 0;
    char* message = nullptr;
    int rc = SQLITE_OK;
    if (count == StatementCount::FirstFails) {
        rc = sqlite3_errcode(*handleRef_);
        message = sqlite3_mprintf("%s", sqlite3_errmsg(*handleRef_));
    } else if (reading) {
        end_ = false;
        currentRow_ = -1;
        rc = ReadCellTable(*handleRef_, utf8.c_str(), &cells_, &rowCount_, &columnCount_, &message);
    } else {
        rc = sqlite3_exec(*handleRef_, utf8.c_str(), nullptr, nullptr, &message);
    }
    if (rc != SQLITE_OK) {
        lastError = Text::FromUtf8(message ? message : "") + u"\n" + IntText(rc) + u":" +
                    IntText(sqlite3_extended_errcode(*handleRef_)) + u"\n" + statement;
        sqlite3_free(message);
        FreeCells();
        rowCount_ = 0;
        return false;
    }
    if (reading && rowCount_ == 0) end_ = true;
    return true;
}

bool Query::MoveFirst() {
    if (cells_ && rowCount_ > 0) {
        currentRow_ = 0;
        end_ = false;
        return true;
    }
    end_ = true;
    return false;
}

bool Query::MoveNext() {
    if (cells_ && currentRow_ != rowCount_) {
        ++currentRow_;
        end_ = currentRow_ == rowCount_;
        return !end_;
    }
    end_ = true;
    return false;
}

Text Query::GetFieldText(int column) const {
    if (!cells_ || end_ || currentRow_ < 0 || currentRow_ >= rowCount_ || column < 0 ||
        column >= columnCount_) {
        return Text();
    }
    const char* cell = cells_[(currentRow_ + 1) * columnCount_ + column];
    return cell ? Text::FromUtf8(cell) : Text();
}

const char* const* Query::CurrentRowCells() const {
    if (!cells_ || end_ || currentRow_ < 0 || currentRow_ >= rowCount_) return nullptr;
    return cells_ + (currentRow_ + 1) * columnCount_;
}

ResultCells Query::DetachResult() {
    if (rowCount_ == 0) return nullptr;
    ResultCells cells = cells_;
    cells_ = nullptr;
    return cells;
}

// Transaction statements repeat with few texts; each is prepared once on
// the connection and kept.
bool Query::RunKept(const Text& sql) {
    if (!connection_) return Execute(sql);
    FreeCells();
    rowCount_ = 0;
    // A savepoint's name comes from the caller: the guard sees it as it sees
    // every other statement.
    lastError = StatementRefusal(connection_, sql);
    if (!lastError.IsEmpty()) return false;
    BoundStatement* statement = connection_->KeptStatement(sql, &lastError);
    if (!statement) {
        lastError += u"\n" + sql;
        return false;
    }
    if (statement->Run(std::vector<Text>())) return true;
    lastError = statement->lastError + u"\n" + sql;
    connection_->ForgetStatement(sql);
    return false;
}

bool Query::BeginTransaction(const Text& savepoint) {
    if (savepoint.IsEmpty()) return RunKept(u"Begin Transaction");
    return RunKept(u"Savepoint " + QuotedIdentifier(savepoint));
}

bool Query::CommitTransaction(const Text& savepoint) {
    if (savepoint.IsEmpty()) return RunKept(u"Commit Transaction");
    return RunKept(u"Release Savepoint " + QuotedIdentifier(savepoint));
}

bool Query::RollbackTransaction(const Text& savepoint) {
    if (savepoint.IsEmpty()) return RunKept(u"Rollback Transaction");
    Text name = QuotedIdentifier(savepoint);
    if (!RunKept(u"Rollback To Savepoint " + name)) return false;
    return RunKept(u"Release Savepoint " + name);
}

bool Query::BeginExclusiveTransaction() { return RunKept(u"Begin Exclusive Transaction"); }

bool Query::CommitExclusiveTransaction() { return RunKept(u"Commit Transaction"); }

}  // namespace wc
