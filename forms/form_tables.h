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

}  // namespace wc
