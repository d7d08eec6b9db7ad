// Further SQLite files attached to the open project's data database under a
// name, so that its SQL reaches their tables as "name.table": the databases
// of local database profiles and the QVX database. The application state
// keeps the list of names attached here, so a database is attached once and
// detached only when attached; project close-down detaches them all.
//
// Each operation answers an error text, "" on success.
#pragma once

#include "platform/text.h"

namespace wc {

class DataState;

// Attaches the file (a device path) under the name. A key that begins with
// "QVX:" is the QVX administrator password: it is checked, and the file is
// attached with the QVX database key. Names are identifiers of letters,
// digits, "_" and ".".
Text AttachDatabase(DataState& state, const Text& name, const Text& file, const Text& key);

// Detaches a name attached by AttachDatabase.
Text DetachDatabase(DataState& state, const Text& name);

// Detaches every name of the list from the front; stops at the first failure,
// which keeps that item and those after it.
Text DetachAllDatabases(DataState& state);

// The statements the client attaches and detaches with, on the data
// connection of the state, with the Query's failure text in *reason. The
// file name goes into the statement as its host path; the key goes to the
// encrypting layer directly and never into the statement text, which error
// texts repeat.
bool RunAttachStatement(DataState& state, const Text& name, const Text& file, const Text& key,
                        Text* reason);
bool RunDetachStatement(DataState& state, const Text& name, Text* reason);

}  // namespace wc
