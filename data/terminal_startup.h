// The start-up step of the client, run once by the launcher before any
// project opens: find the folder of the terminal database, prepare the
// synchronisation folders, open the terminal database Wendrel.wdb for the
// whole run and read WClient.ini beside it. Everything found goes into the
// application state.
#pragma once

#include "platform/text.h"

namespace wc {

class DataState;

// The whole step; true when the terminal database is open and the ini file
// has been read. From then on the secrets file is read beside the terminal
// database. A failure has been shown to the user; the client stops.
bool ConnectTerminalDatabase(DataState& state);

// The program folder a start settles on for the program file `module` (its
// path on the device; `fallback` stands in for its folder when it is
// unknown): that folder when Wendrel.wdb is there, else "" (the root).
Text TerminalProgramFolder(const Text& module, const Text& fallback);

// The program folder (the folder of Wendrel.wdb: beside the program, else the
// root), its \ToPDA, \ToPC, \Temp and \TempR folders and the paths of the
// synchronisation files.
bool PrepareSyncFolders(DataState& state);

// The [WConfig] keys Terminal (default: the terminal database's COD),
// Encoding (default "Unicode"), ReceivedSizeLimitMB (megabytes) and
// ScriptTimeLimitSeconds (a value of either that is no positive number
// keeps the default), and the QOR-CBD code.
// Always true.
bool ReadClientIni(DataState& state);

}  // namespace wc
