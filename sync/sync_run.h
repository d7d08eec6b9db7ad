// The two synchronisation runs that SyncProgressDialog::Execute starts, and
// the exchange of the run by files.
//
// The run by files writes the parameter file (what the server sends back)
// and one data file with the changed rows of every table to send, exchanges
// the files with the server (command word "SINCRONIZE"), places received
// files meant for other folders and imports the received data file. The
// run by tables exports and imports table by table straight against the
// back office's database.
//
// Rows the data file marked as sent are sent only once the server took the
// file: when a run fails or is cancelled before that, the data file is cut
// back to what it held before the run and those rows are marked unsent
// again, so the next run sends them. A run killed outright leaves them in
// the data file, which goes with the next exchange.
#pragma once

#include "platform/text.h"
#include "sync/comm_client_dialog.h"

namespace wc {

class GrowingFileCompression;
class SyncProgressDialog;

// The outcome is the context's error record.
void RunSyncByFiles(SyncProgressDialog& context, const Text& prefix, const Text& extraText);
void RunSyncByTables(SyncProgressDialog& context, const Text& prefix);

// One exchange with the server; false with the error record filled (-18
// "3.23" when the network connection did not come up, -19 "3.24" when the
// exchange failed).
// preparedCompression, when given, is the run's data file compressed while
// it was written.
bool RunSincronizeCommand(SyncProgressDialog& context, const Text& extraText,
                          GrowingFileCompression* preparedCompression = nullptr);

// The command request of a word from the context's profile (read before):
// link values, the program's folders, the terminal's identification, shown
// unless the context is hidden. The word's own values are the caller's.
CommandRequest ProfileCommandRequest(const SyncProgressDialog& context, const Text& commandWord);

// The schema prefix of the project database that defines a data table: ""
// for the main project (also when no project defines it) or a linked
// project's alias followed by ".".
Text DefiningProjectPrefix(const SyncProgressDialog& context, const Text& table);

}  // namespace wc
