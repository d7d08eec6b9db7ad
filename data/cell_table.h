// The cell table of a reading SQL text, read the way sqlite3_get_table reads
// it (every statement of the text run in turn, the column names of the first
// row's statement as the header row, a null pointer for NULL, one error for
// statements whose rows have different column counts), but held in one
// arena: the pointer array and the texts in a few large blocks, instead of
// one allocation per cell. A million-row result is then a handful of
// allocations, and freeing it is as quick.
//
// Not a cursor: the whole result is read before the call returns.
#pragma once

struct sqlite3;

namespace wc {

// SQLITE_OK with *cells (freed by FreeCellTable), *rows and *columns; else
// the error code with *message from sqlite3_mprintf (the caller frees it
// with sqlite3_free) and no cells.
int ReadCellTable(sqlite3* db, const char* sql, char*** cells, int* rows, int* columns, char** message);
void FreeCellTable(char** cells);

}  // namespace wc
