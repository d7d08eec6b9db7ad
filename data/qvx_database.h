// The database of the QVX back-office program on the same device, as the
// client uses it: the named parameters of its MSTER table (read one, write
// one), the key QVX enciphers the database with, and the check of the QVX
// administrator password that guards attaching that database to a project.
//
// QVX makes the database and its MSTER table; the client never creates it.
// Every operation answers an error text, "" on success.
#pragma once

#include "platform/text.h"

namespace wc {

class Query;

// The key of the QVX database: the secret "QvxDatabaseKey" of the secrets
// file, else the key QVX has always used. Never logged or shown.
Text QvxDatabaseKey();

// Reads TERVAL of the parameter from the query's main database into *value
// ("" when there is no row). Without a place for the value nothing runs.
// A failed read leaves *value as it was.
Text ReadQvxParameter(Query& query, const Text& name, Text* value);

// Inserts the parameter (state 'S') or updates every row of that name.
Text WriteQvxParameter(Query& query, const Text& name, const Text& value);

// "" when the QVX database at the device path opens with the QVX key and its
// administrator password (PWA) equals the password, exactly. No connection
// stays open afterwards.
Text VerifyQvxAdministrator(const Text& file, const Text& password);

}  // namespace wc
