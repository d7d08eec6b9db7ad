// Prepared statements with bound values over the connection's handle.
#include "data/bound_statement.h"

#include <sqlite3.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

#include "data/database_connection.h"
#include "data/statement_checks.h"

namespace wc {

namespace {

bool OnlyBlanksOrSeparators(const char* tail) {
    for (; tail && *tail; ++tail) {
        char c = *tail;
        if (c != ' ' && c != '\t' && c != '\r' && c != '\n' && c != ';') return false;
    }
    return true;
}

Text DatabaseError(sqlite3* handle) { return Text::FromUtf8(handle ? sqlite3_errmsg(handle) : "no database"); }

// Puts the value's UTF-8 into the parameter's buffer, keeping the buffer's
// room: a value all in ASCII, as most are, is copied unit by unit.
void PutUtf8(std::string& out, const Text& value) {
    const std::u16string_view units = value.view();
    const std::size_t size = units.size();
    out.resize(size);
    const char16_t* from = units.data();
    char* to = out.data();
    // Four units at a time while they are ASCII, then one at a time.
    std::size_t i = 0;
    for (; i + 4 <= size; i += 4) {
        std::uint64_t four;
        std::memcpy(&four, from + i, sizeof four);
        if (four & 0xFF80FF80FF80FF80ULL) break;
        to[i] = static_cast<char>(from[i]);
        to[i + 1] = static_cast<char>(from[i + 1]);
        to[i + 2] = static_cast<char>(from[i + 2]);
        to[i + 3] = static_cast<char>(from[i + 3]);
    }
    for (; i < size; ++i) {
        if (from[i] >= 0x80) {
            out = value.ToUtf8();
            return;
        }
        to[i] = static_cast<char>(from[i]);
    }
}

}  // namespace

BoundStatement::BoundStatement(DatabaseConnection* connection, const Text& sql, SchemaChange onSchemaChange)
    : connection_(connection), pinned_(onSchemaChange == SchemaChange::kFail) {
    // The same checks as every statement the client runs: the injection
    // guard first, then an open connection.
    lastError = StatementRefusal(connection_, sql);
    if (!lastError.IsEmpty()) return;
    openSerial_ = connection_->OpenSerial();
    sqlite3* handle = *connection_->HandleRef();
    std::string utf8 = sql.ToUtf8();
    const char* tail = nullptr;
    // SQLite's first preparation keeps no text to compile again from: a run
    // after a change of the schema fails before it does anything.
    auto prepare = pinned_ ? sqlite3_prepare : sqlite3_prepare_v2;
    if (prepare(handle, utf8.c_str(), static_cast<int>(utf8.size()), &statement_, &tail) != SQLITE_OK) {
        lastError = DatabaseError(handle);
        statement_ = nullptr;
        return;
    }
    if (!statement_ || !OnlyBlanksOrSeparators(tail)) {
        sqlite3_finalize(statement_);
        statement_ = nullptr;
        lastError = u"Unauthorized SQL Injection detected!";
        return;
    }
    // The text fixes the parameters: a statement compiled again after a
    // change of the schema keeps them.
    parameterCount_ = sqlite3_bind_parameter_count(statement_);
    boundTexts_.resize(static_cast<std::size_t>(parameterCount_));
}

BoundStatement::~BoundStatement() {
    if (statement_) sqlite3_finalize(statement_);
}

bool BoundStatement::BindOne(int index, const Text& value) {
    std::string& utf8 = boundTexts_[static_cast<std::size_t>(index - 1)];
    PutUtf8(utf8, value);
    return sqlite3_bind_text(statement_, index, utf8.data(), static_cast<int>(utf8.size()), SQLITE_STATIC) ==
           SQLITE_OK;
}

bool BoundStatement::BindOne(int index, const BoundValue& value) {
    if (!value.number) return BindOne(index, value.text);
    std::u16string_view digits = value.text.view();
    // A bare literal of digits alone is an integer unless they pass the
    // 64-bit range, as SQLite reads it in a statement; anything else (a
    // point, an exponent) stops the digits and the text is read as a real.
    {
        bool negative = !digits.empty() && digits[0] == u'-';
        std::size_t first = !digits.empty() && (digits[0] == u'-' || digits[0] == u'+') ? 1 : 0;
        // "-9223372036854775808" is the smallest integer, as in SQLite.
        const unsigned long long limit = negative ? 9223372036854775808ULL : 9223372036854775807ULL;
        unsigned long long magnitude = 0;
        bool fits = first < digits.size();
        for (std::size_t i = first; i < digits.size() && fits; ++i) {
            unsigned digit = static_cast<unsigned>(digits[i]) - u'0';
            if (digit > 9 || magnitude > (limit - digit) / 10) {
                fits = false;
            } else {
                magnitude = magnitude * 10 + digit;
            }
        }
        if (fits) {
            auto number = negative ? static_cast<sqlite3_int64>(0 - magnitude) : static_cast<sqlite3_int64>(magnitude);
            return sqlite3_bind_int64(statement_, index, number) == SQLITE_OK;
        }
    }
    std::string utf8 = value.text.ToUtf8();
    return sqlite3_bind_double(statement_, index, std::strtod(utf8.c_str(), nullptr)) == SQLITE_OK;
}

template <typename Value>
bool BoundStatement::Bind(const std::vector<Value>& values) {
    lastError.Empty();
    schemaChanged_ = false;
    if (!statement_) {
        lastError = u"Statement not prepared!";
        return false;
    }
    // Every run resets its statement when it ends (StepToEnd, StepOnce,
    // BindAndRead), so it is never busy here and takes the new values.
    const int count = parameterCount_;
    // Parameters without a value are NULL; when every one gets a value, the
    // values of the last run need no clearing.
    if (static_cast<int>(values.size()) < count) sqlite3_clear_bindings(statement_);
    for (int i = 0; i < count && i < static_cast<int>(values.size()); ++i) {
        if (!BindOne(i + 1, values[i])) {
            lastError = DatabaseError(sqlite3_db_handle(statement_));
            return false;
        }
    }
    return true;
}

void BoundStatement::ResetAfterStep(bool failed) {
    if (failed && !pinned_) lastError = DatabaseError(sqlite3_db_handle(statement_));
    int reset = sqlite3_reset(statement_);
    // A pinned statement's step says only that it failed; the reset gives
    // the reason, in the same words a statement that recompiles gives.
    if (failed && pinned_) {
        lastError = DatabaseError(sqlite3_db_handle(statement_));
        schemaChanged_ = reset == SQLITE_SCHEMA;
    }
}

bool BoundStatement::StepToEnd() {
    int result;
    while ((result = sqlite3_step(statement_)) == SQLITE_ROW) {
    }
    bool ran = result == SQLITE_DONE;
    ResetAfterStep(!ran);
    return ran;
}

bool BoundStatement::StepOnce(bool* failed) {
    int result = sqlite3_step(statement_);
    bool stepFailed = result != SQLITE_ROW && result != SQLITE_DONE;
    if (stepFailed && failed) *failed = true;
    ResetAfterStep(stepFailed);
    return result == SQLITE_ROW;
}

bool BoundStatement::Run(const std::vector<Text>& values) { return Bind(values) && StepToEnd(); }

bool BoundStatement::Run(const std::vector<BoundValue>& values) { return Bind(values) && StepToEnd(); }

bool BoundStatement::HasRow(const std::vector<Text>& values, bool* failed) {
    if (failed) *failed = false;
    if (!Bind(values)) {
        if (failed) *failed = true;
        return false;
    }
    return StepOnce(failed);
}

bool BoundStatement::HasRow(const std::vector<BoundValue>& values, bool* failed) {
    if (failed) *failed = false;
    if (!Bind(values)) {
        if (failed) *failed = true;
        return false;
    }
    return StepOnce(failed);
}

template <typename Value>
std::vector<std::vector<Text>> BoundStatement::BindAndRead(const std::vector<Value>& values, bool* failed) {
    std::vector<std::vector<Text>> rows;
    if (failed) *failed = false;
    if (!Bind(values)) {
        if (failed) *failed = true;
        return rows;
    }
    int columns = sqlite3_column_count(statement_);
    int result;
    while ((result = sqlite3_step(statement_)) == SQLITE_ROW) {
        std::vector<Text>& row = rows.emplace_back();
        row.reserve(columns);
        for (int c = 0; c < columns; ++c) {
            const unsigned char* cell = sqlite3_column_text(statement_, c);
            row.push_back(cell ? Text::FromUtf8(reinterpret_cast<const char*>(cell)) : Text());
        }
    }
    if (result != SQLITE_DONE && failed) *failed = true;
    ResetAfterStep(result != SQLITE_DONE);
    return rows;
}

std::vector<std::vector<Text>> BoundStatement::ReadRows(const std::vector<Text>& values, bool* failed) {
    return BindAndRead(values, failed);
}

std::vector<std::vector<Text>> BoundStatement::ReadTypedRows(const std::vector<BoundValue>& values, bool* failed) {
    return BindAndRead(values, failed);
}

int BoundStatement::ChangedRows() const {
    return statement_ ? sqlite3_changes(sqlite3_db_handle(statement_)) : 0;
}

}  // namespace wc
