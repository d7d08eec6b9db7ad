// Applying a received data file to the project's data database: each insert
// line ("A") becomes an insert-or-replace of one row marked as synchronised
// (M_SYN = 'Y'), each clear line ("K") deletes a table's rows. The whole file
// is applied inside one savepoint; a fatal read error rolls it back, a row
// that fails is skipped and logged.
//
// Received data never becomes SQL text: the table must be a table of MFTAB
// (its columns come from MFTBC), names are quoted as identifiers and every
// value is bound.
//
// A row changed on the device and not yet sent (M_SYN = 'N') is never lost to
// a received line: an insert line with the same primary key is not applied,
// and a clear line keeps such rows. The local change goes to the server with
// the next synchronisation; each kept row is written to the log as a
// conflict and sets the error flag.
#pragma once

#include <functional>

#include "platform/text.h"

namespace wc {

class DatabaseConnection;
class TransferContext;

// The file is context.paths.receivedDataFile. exitPressed, when given, is
// asked every 5 records whether the user tapped the exit button.
// 1: file missing, applied, or cancelled with the rows so far kept;
// 0: failure (rolled back, or the release failed).
int ApplySyncFileLines(TransferContext& context, DatabaseConnection* definition, DatabaseConnection* data,
                       const std::function<bool()>& exitPressed = {});

}  // namespace wc
