// The client's own SQL functions, registered on every connection:
// extractstring(text, index, separator) and extractstringD (the same field
// read as a number), setstring(text, index, value, separator) and
// charact(code). Fields are numbered from 0; the separator is one byte.
#pragma once

struct sqlite3;

namespace wc {

// Registers the four functions in their fixed order; false at the first
// registration that fails.
bool RegisterClientSqlFunctions(sqlite3* handle);

}  // namespace wc
