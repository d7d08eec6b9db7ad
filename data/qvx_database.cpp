// MSTER parameters of the QVX database and the administrator check. Names and
// values are framed between apostrophes with their apostrophes doubled, so a
// value is stored and a name found as written.
#include "data/qvx_database.h"

#include <openssl/crypto.h>

#include "data/database_connection.h"
#include "data/query.h"
#include "data/sql_text.h"
#include "foundation/secrets.h"

namespace wc {

namespace {

// WriteQvxParameter uses this text too when its lookup fails; query.lastError follows it.
constexpr char16_t kReadFailed[] = u"Error reading parameter from QVX Database!\r\n";

bool SelectParameter(Query& query, const Text& name) {
    // Doubling apostrophes keeps a name such as O'K inside the literal as 'O''K'.
    return query.Execute(u"Select TERVAL From MSTER Where TERPAR='" + DoubleApostrophes(name) + u"'");
}

// Exact comparison whose time does not depend on where the texts differ.
bool SameSecret(const Text& a, const Text& b) {
    if (a.GetLength() != b.GetLength()) return false;
    // Two empty texts are equal, and CRYPTO_memcmp is never called with a zero length.
    if (a.IsEmpty()) return true;
    // The length is in bytes: UTF-16 code units times two.
    return CRYPTO_memcmp(a.view().data(), b.view().data(), a.view().size() * sizeof(char16_t)) == 0;
}

}  // namespace

Text QvxDatabaseKey() {
    return ReadSecret(u"QvxDatabaseKey", u"T3kH+m71BRNy8cuVLq$95!ZbooeTgWxn7702J/hirtmzqafKHoe8.4YsXJuCQtp*");
}

Text ReadQvxParameter(Query& query, const Text& name, Text* value) {
    // Without a place for the value, no query runs and "" is answered.
    if (!value) return Text();
    // On a failed select, *value keeps its old content.
    if (!SelectParameter(query, name)) return kReadFailed + query.lastError;
    *value = query.MoveFirst() ? query.GetFieldText(0) : Text();
    return Text();
}

Text WriteQvxParameter(Query& query, const Text& name, const Text& value) {
    // The same select decides between update and insert.
    if (!SelectParameter(query, name)) return kReadFailed + query.lastError;
    Text quotedName = DoubleApostrophes(name);
    Text quotedValue = DoubleApostrophes(value);
    // When a row is found, every row of that name is updated. Otherwise one row is inserted with
    // TERST3 set to 'S'.
    Text write = query.MoveFirst()
                     ? u"Update MSTER Set TERVAL='" + quotedValue + u"' Where TERPAR='" + quotedName + u"'"
                     : u"Insert Into MSTER(TERPAR,TERVAL,TERST3) Values ('" + quotedName + u"','" +
                           quotedValue + u"','S')";
    if (!query.Execute(write)) return u"Error saving parameter to QVX Database!\r\n" + query.lastError;
    return Text();
}

Text VerifyQvxAdministrator(const Text& file, const Text& password) {
    Text failure = u"Error connecting to QVX database with file \"" + file + u"\"!\r\n";
    DatabaseConnection connection;
    // Only the keyed open is tried here, unlike the link, which tries a plain open first.
    if (!connection.Open(file, QvxDatabaseKey(), 1000, false)) return failure;
    Query query(&connection);
    Text administratorPassword;
    Text error = ReadQvxParameter(query, u"PWA", &administratorPassword);
    // lastError is copied before Close so the reason is still there for the failure text.
    Text reason = query.lastError;
    // The connection is closed before either check, so it never stays open past this function.
    connection.Close();
    if (!error.IsEmpty()) return failure + reason;
    if (!SameSecret(administratorPassword, password)) {
        return u"Error connecting to QVX database! Invalid administrator password!";
    }
    return Text();
}

}  // namespace wc
