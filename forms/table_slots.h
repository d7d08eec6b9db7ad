// The table slots of a page (TBL(n)): finding one by the slot parameter an
// action names, querying it with its filter and order, and reading it again
// after a write while keeping its record position. A slot reads a table of
// the project's data database, of a database file attached to it, or of a
// remote database through the pool of server links; failures land in the
// calling action's error record.
//
// The slots themselves (TableSlot) are made when the page is built
// (CMyFormDlg::CreateTableSlots); this file does not build them.
#pragma once

#include "foundation/action_records.h"
#include "platform/text.h"

namespace wc {

class CMyFormDlg;
struct TableSlot;

// The table name of a slot parameter: the text between "TBL(" and ")" when
// the parameter begins and ends with them, else "".
Text TableNameOfSlotParameter(const Text& parameter);

// The index of the first slot whose table name equals the name (letter case
// ignored); -1 when none (an empty name matches no slot).
int FindTableSlot(CMyFormDlg& form, const Text& tableName);

// Runs the slot's statement with its filter and order and keeps the rows
// with no current row. On success the run's record count is the row count;
// on failure the call's error record says why and the slot is left not
// queried with an empty result (a failed attach leaves it as it was).
bool QueryTable(CMyFormDlg& form, const ActionCall& call, int slotIndex);

// After a write to a table: the first slot of that table, if any, is queried
// again and keeps the index of its current row, or goes to the first row
// when the new result is shorter. False only when that query failed (its
// error stands in the call's record).
bool RequeryTableKeepingRow(CMyFormDlg& form, const ActionCall& call, const Text& tableName);

}  // namespace wc
