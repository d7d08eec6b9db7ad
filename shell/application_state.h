// The global state of the running client: one object, owned by the launcher,
// alive from start to exit. It holds the project settings, the open project's
// database connections, the drivers, slots and texts that every subsystem
// reaches through the form it runs on.
//
// Fields are grouped by the part of the client that owns them. Each group adds
// its own fields (and the includes they need) as that part is built.
#pragma once

#include <array>
#include <memory>
#include <vector>

#include "foundation/action_records.h"
#include "foundation/variable_store.h"
#include "platform/text.h"

namespace wc {

class ApplicationState {
public:
    ApplicationState();
    ~ApplicationState();
    ApplicationState(const ApplicationState&) = delete;
    ApplicationState& operator=(const ApplicationState&) = delete;

    // --- Start-up, terminal and synchronisation settings
    Text ProgramFolder;            // the folder holding the terminal database
    Text TerminalNumber;
    bool UnicodeFlag = true;
    Text CbdCode;
    int SyncMode = 2;
    Text ClientVersionText;
    Text DeviceIdentifier;
    Text IdentificationText;

    // --- The open project
    Text MainProjectName;
    Text SubProjectAliases;        // aliases of linked sub-projects, ";"-separated
    Text AttachedDatabaseList;     // names of attached databases
    bool SqlInjectionFlag = false;
    bool GlobalKeywordState = true;
    Text ProfileChangeStamp;
    int FontSizeMode = 0;
    int ScreenDpi = 96;
    Text ProjectFolder;
    Text CommandLine;              // the command line given at start
    int IdleTime = 0;              // PRJ_IDLE_TIME: period of a form's idle timer
    Text DecimalSeparator = Text(u".");
    Text ThousandSeparator;
    Text CurrencySymbol;
    int CurrencyDecimalPlaces = -1;

    // --- Variables and the state that action lists share
    // VAR of the main project, and one store per linked sub-project in the
    // order of the non-empty items of SubProjectAliases.
    VariableStore ProjectVariables{1000};
    std::vector<std::unique_ptr<VariableStore>> LinkedProjectVariables;
    // The page a form closing with result 10 returns to (page id, table prefix).
    Text ReturnTargetPageId;
    Text ReturnTargetPrefix;

    // --- Input and speech values read by the expression language
    int KeyPressed = 0;            // KEYPRESSED: code of the last key of a form
    int ClickedColumn = 0;         // CLICKEDCOLUMN: last table header clicked, from 1
    int RecognitionConfidence = 0;
    bool RecognitionExtraEvent = false;
    int RecognitionAccuracy = 0;

    // --- Records shared by every event run while the global keyword state is
    // on: the error record, the record count and the last popup choice.
    ActionError SharedActionError;
    int SharedRecordCount = 0;
    int SharedLastChoice = 0;
};

}  // namespace wc
