// Stepping one compiled statement through sqlite3_step, with the injection
// guard in front of it and a Query's failure texts.
#include "data/statement_cursor.h"

#include <sqlite3.h>

#include <string>

#include "data/database_connection.h"
#include "data/statement_checks.h"
#include "data/query.h"

namespace wc {

namespace {

constexpr char16_t kInjectionRefused[] = u"Unauthorized SQL Injection detected!";

// Whether SQLite would find another statement in the text after the first
// one; blanks, comments and empty statements are none, and a text it cannot
// compile counts as one.
bool HasFurtherStatement(sqlite3* db, const char* tail) {
    while (tail && *tail) {
        sqlite3_stmt* next = nullptr;
        const char* rest = nullptr;
        int rc = sqlite3_prepare_v2(db, tail, -1, &next, &rest);
        bool empty = next == nullptr;
        sqlite3_finalize(next);
        if (rc != SQLITE_OK || !empty) return true;
        if (!rest || rest == tail) break;
        tail = rest;
    }
    return false;
}

}  // namespace

StatementCursor::~StatementCursor() { Close(); }

bool StatementCursor::Fail(int code, const Text& reason) {
    sqlite3* db = connection_ ? *connection_->HandleRef() : nullptr;
    lastError = reason + u"\n" + IntText(code) + u":" + IntText(db ? sqlite3_extended_errcode(db) : code) + u"\n" +
                sql_;
    failed_ = true;
    Close();
    return false;
}

bool StatementCursor::Open(DatabaseConnection* connection, const Text& sql) {
    Close();
    lastError.Empty();
    failed_ = false;
    connection_ = connection;
    lastError = StatementRefusal(connection_, sql);
    if (!lastError.IsEmpty()) return false;
    sql_ = sql;
    sql_.TrimLeft();
    sqlite3* db = *connection_->HandleRef();
    std::string utf8 = sql_.ToUtf8();
    const char* tail = nullptr;
    int rc = sqlite3_prepare_v2(db, utf8.c_str(), static_cast<int>(utf8.size()) + 1, &statement_, &tail);
    if (rc != SQLITE_OK) return Fail(rc, Text::FromUtf8(sqlite3_errmsg(db)));
    if (HasFurtherStatement(db, tail)) {
        Close();
        lastError = kInjectionRefused;
        return false;
    }
    // A text of blanks and comments compiles to no statement: no rows.
    return true;
}

bool StatementCursor::Step() {
    onRow_ = false;
    if (!statement_) return false;
    int rc = sqlite3_step(statement_);
    if (rc == SQLITE_ROW) {
        onRow_ = true;
        return true;
    }
    if (rc != SQLITE_DONE) return Fail(rc, Text::FromUtf8(sqlite3_errmsg(sqlite3_db_handle(statement_))));
    Close();
    return false;
}

int StatementCursor::ColumnCount() const { return statement_ ? sqlite3_column_count(statement_) : 0; }

Text StatementCursor::FieldText(int column) const {
    if (!onRow_ || column < 0 || column >= sqlite3_column_count(statement_)) return Text();
    // An integer's decimal text is what SQLite would write, without its
    // formatting and the UTF-8 step.
    if (sqlite3_column_type(statement_, column) == SQLITE_INTEGER) {
        return IntText(sqlite3_column_int64(statement_, column));
    }
    const unsigned char* cell = sqlite3_column_text(statement_, column);
    // The text ends at its first NUL, as the cells of a Query do.
    return cell ? Text::FromUtf8(reinterpret_cast<const char*>(cell)) : Text();
}

const char* StatementCursor::CellUtf8(int column) const {
    if (!onRow_ || column < 0 || column >= sqlite3_column_count(statement_)) return nullptr;
    return reinterpret_cast<const char*>(sqlite3_column_text(statement_, column));
}

void StatementCursor::Close() {
    onRow_ = false;
    if (!statement_) return;
    sqlite3_finalize(statement_);
    statement_ = nullptr;
}

}  // namespace wc
