// Lookups of the project's table definitions (MFTBC) that the form and the
// input-filling action need; FindTableDatabase (data/data_source.h) finds
// the project database that defines a table.
#pragma once

#include "data/data_source.h"
#include "platform/text.h"

namespace wc {

class ApplicationState;
class CMyFormDlg;

// The declared type (TBCTYP) of a column; -1 with a message when the
// statement fails or the table has no such column.
int GetTableColumnType(CMyFormDlg& form, const Text& table, const Text& column, const Text& prefix);

// Adds a table to the FROM list at the end of a statement being built, when
// the part after the statement's last " FROM " (compared in upper case) does
// not name it yet: ", " + prefix + table (in double quotes when quote is
// set), followed by "(nolock)" when noLock is set.
void AddTableToFromList(Text& statement, const Text& table, bool quote, bool noLock, const Text& prefix);

}  // namespace wc
