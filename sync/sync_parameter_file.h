// The synchronisation parameter file (\ToPC\{project}.WDD) and the project
// marker (\ToPC\WDriverProject.WDR) that tell the server what to send back:
// one line per table of the receive list, with the server database settings
// of the table's profile and the Select statement the server runs for it.
// The line characters are those of the data files; texts are UTF-8.
#pragma once

#include <functional>

#include "platform/text.h"

namespace wc {

class DatabaseConnection;

// What the filter evaluation receives besides the filter and its version:
// the Select text built so far and the profile's quoting options.
struct SyncFilterContext {
    Text statement;
    bool quoteNames = false;
    bool noLock = false;
    Text tablePrefix;
};

// Evaluates a download filter in the context of the form that started the
// run (version "2.4": SQL text expansion; any other: the expression
// evaluator). The layer that owns the form supplies it.
using SyncFilterEvaluator =
    std::function<Text(const Text& filter, const Text& version, const SyncFilterContext& context)>;

struct SyncParameterRun {
    DatabaseConnection* definition = nullptr;
    Text programFolder;        // device folder holding \ToPC ("" = the root)
    Text projectName;
    // Entries separated by 0x04, items by 0x05: table, receive option,
    // filter switch ("1" applies the table's filter).
    Text receiveList;
    // The definition prefix of a table ("" for the main project).
    std::function<Text(const Text& table)> tableDatabase;
    SyncFilterEvaluator evaluateFilter;

    int errorCode = 0;
    Text errorMessage;
    Text errorId;
};

bool WriteSyncParameterFile(SyncParameterRun& run);

}  // namespace wc
