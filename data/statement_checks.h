// The checks every statement passes before it is compiled on a connection:
// there is a connection, the injection guard finds no statement separator,
// and the connection is open (reopened when it was closed).
#pragma once

#include "platform/text.h"

namespace wc {

class DatabaseConnection;

// "" when the statement may be compiled; otherwise the failure text, in the
// words a Query gives.
Text StatementRefusal(DatabaseConnection* connection, const Text& sql);

}  // namespace wc
