// The global state of the running client: one object, owned by the launcher,
// alive from start to exit. It holds the project settings, the open project's
// database connections, the drivers, slots and texts that every subsystem
// reaches through the form it runs on.
//
// Fields are grouped by the part of the client that owns them. Each group adds
// its own fields (and the includes they need) as that part is built.
#pragma once

#include <array>

#include "foundation/action_records.h"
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

    // --- Records shared by every event run while the global keyword state is
    // on: the error record, the record count and the last popup choice.
    ActionError SharedActionError;
    int SharedRecordCount = 0;
    int SharedLastChoice = 0;
};

}  // namespace wc
