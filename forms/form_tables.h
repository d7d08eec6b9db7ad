// Lookups of the project's table definitions (MFTAB, MFTBC) that the form
// and the input-filling action need.
#pragma once

#include "platform/text.h"

namespace wc {

class ApplicationState;
class CMyFormDlg;

// The prefix of the project database whose MFTAB defines the table: "" for
// the main project, else the first linked sub-project's alias and ".".
Text FindTableDatabase(ApplicationState& app, const Text& table);
// The declared type (TBCTYP) of a column; -1 with a message when the
// statement fails or the table has no such column.
int GetTableColumnType(CMyFormDlg& form, const Text& table, const Text& column, const Text& prefix);

}  // namespace wc
