// A reading statement stepped row by row over the connection's handle.
#include "data/row_stepper.h"

#include <sqlite3.h>

#include <string>

#include "data/database_connection.h"

namespace wc {

namespace {

// Accepts what follows the first statement only when it is spaces, tabs, line ends or ";"; a null
// or empty tail passes. "SELECT 1; " passes, while "SELECT 1; DELETE FROM t" fails, and so does a
// trailing comment.
bool OnlyBlanksOrSeparators(const char* tail) {
    for (; tail && *tail; ++tail) {
        char c = *tail;
        if (c != ' ' && c != '\t' && c != '\r' && c != '\n' && c != ';') return false;
    }
    return true;
}

// The failure text as a Query gives it.
Text FailureText(sqlite3* handle, int code, const Text& sql) {
    // Gives SQLite's message, then the primary and extended codes, then the statement.
    return Text::FromUtf8(sqlite3_errmsg(handle)) + u"\n" + IntText(code) + u":" +
           IntText(sqlite3_extended_errcode(handle)) + u"\n" + sql;
}

}  // namespace

RowStepper::RowStepper(DatabaseConnection* connection, const Text& sql) : sql_(sql) {
    // A closed connection gets one reopen attempt; a null connection or a failed reopen leaves
    // statement_ null, so IsReady is false.
    if (!connection || (!connection->IsOpen() && !connection->Reopen())) {
        lastError = u"Error connecting to database!\n" + sql;
        return;
    }
    sqlite3* handle = *connection->HandleRef();
    std::string utf8 = sql.ToUtf8();
    const char* tail = nullptr;
    // The byte length bounds the compile to the text's own end, and tail is left just past the
    // first statement.
    int code = sqlite3_prepare_v2(handle, utf8.c_str(), static_cast<int>(utf8.size()), &statement_, &tail);
    if (code != SQLITE_OK) {
        sqlite3_finalize(statement_);
        statement_ = nullptr;
        lastError = FailureText(handle, code, sql_);
        return;
    }
    // A text of only blanks or ";" compiles to no statement and is refused here too.
    if (!statement_ || !OnlyBlanksOrSeparators(tail)) {
        sqlite3_finalize(statement_);
        statement_ = nullptr;
        lastError = u"Unauthorized SQL Injection detected!";
        return;
    }
    columnCount_ = sqlite3_column_count(statement_);
}

RowStepper::~RowStepper() {
    if (statement_) sqlite3_finalize(statement_);
}

bool RowStepper::Next() {
    // Cleared first, so CellUtf8 gives null once a step ends or fails.
    onRow_ = false;
    // ended_ keeps every later call false without stepping the reset statement, which would run it
    // again from the top.
    if (!statement_ || ended_) return false;
    int code = sqlite3_step(statement_);
    if (code == SQLITE_ROW) return onRow_ = true;
    // SQLITE_DONE leaves lastError empty, which is how a caller tells the end from a failure.
    if (code != SQLITE_DONE) lastError = FailureText(sqlite3_db_handle(statement_), code, sql_);
    // Ended: the statement lets go of its read lock now, not when it is
    // destroyed.
    ended_ = true;
    sqlite3_reset(statement_);
    return false;
}

const char* RowStepper::CellUtf8(int column) const {
    if (!onRow_ || column < 0 || column >= columnCount_) return nullptr;
    return reinterpret_cast<const char*>(sqlite3_column_text(statement_, column));
}

}  // namespace wc
