// Safe pieces of the statements the interpreter writes on the project
// tables: a value framed between apostrophes has its apostrophes doubled, and
// a table-name prefix must be a plain alias followed by ".".
#pragma once

#include "platform/text.h"

namespace wc::interp {

// The value with every apostrophe doubled, to stand between two apostrophes.
Text QuotedSqlValue(const Text& value);
// True for "" and for a prefix of letters, digits, "_" and "." only.
bool IsSafeTablePrefix(const Text& prefix);

}  // namespace wc::interp
