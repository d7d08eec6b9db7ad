// The global state of the running client: one object, owned by the launcher,
// alive from start to exit. It holds the project settings, the open project's
// database connections, the drivers, slots and texts that every subsystem
// reaches through the form it runs on.
//
// Fields are grouped by the part of the client that owns them. Each group adds
// its own fields (and the includes they need) as that part is built.
#pragma once

#include <array>
#include <atomic>
#include <memory>
#include <vector>

#include "data/database_connection.h"
#include "data/remote_database_pool.h"
#include "foundation/action_records.h"
#include "foundation/variable_store.h"
#include "platform/named_event.h"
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
    Text DeviceIdentifier;         // "" only when the device has no identity
    Text IdentificationText;       // what the terminal sends to identify itself
    // The synchronisation files, beside the terminal database.
    struct SyncFiles {
        Text toPdaTransfer;        // \ToPDA\TRD_A_B.txt
        Text toPdaTemporary;       // \ToPDA\TRF_A_B.tmp
        Text toPcTransfer;         // \ToPC\TRF_B_A.txt
        Text log;                  // LogSinc.txt
        Text status;               // SincStatus.txt
    } SyncFilePaths;

    // --- Databases: the terminal configuration database, open for the whole
    // run with its exclusive transaction held; the open project's definition
    // and data databases; the server links of remote databases.
    DatabaseConnection TerminalConnection;
    std::unique_ptr<DatabaseConnection> ProjectConnection;
    std::unique_ptr<DatabaseConnection> DataConnection;
    std::unique_ptr<wc::RemoteDatabasePool> RemoteDatabasePool;

    // --- The open project
    Text MainProjectName;
    Text SubProjectAliases;        // aliases of linked sub-projects, ";"-separated
    // The attached databases: U+0002 + name + U+0003 per database, in the
    // order of attaching.
    Text AttachedDatabaseList;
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

    // --- The link with the QVX program on the device: the two named events
    // (the client waits on the first, QVX on the second), the connection to
    // the QVX database and its file. Made by the first wait for a request and
    // kept for the rest of the run.
    std::unique_ptr<NamedEvent> ClientWaitEvent;
    std::unique_ptr<NamedEvent> QvxWaitEvent;
    std::unique_ptr<DatabaseConnection> QvxConnection;
    Text QvxDatabasePath;
    // Set when a wait for QVX ended by its time-out while a request of the
    // client was out: a late answer or an unread request may still be
    // signalled, and the next request clears them first.
    bool QvxExchangeAbandoned = false;
    // Any thread may set this to end every wait for QVX (the client closing).
    std::atomic<bool> QvxWaitCancel{false};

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

    // --- Texts shown to the user, replaceable by a project: the print
    // engine's messages and the communication and synchronisation messages.
    static constexpr int kPrintTextCount = 26;
    static constexpr int kSlotTextCount = 60;
    std::array<Text, kPrintTextCount> PrintTexts;
    std::array<Text, kSlotTextCount> SlotTexts;

    // A copy of a print text; "" for an index outside the table.
    Text GetPrintText(int index) const;
    // PrintTexts[first] + middle + PrintTexts[second] + end, where a negative
    // index leaves its text out; "" when both are negative or either is
    // beyond the table.
    Text JoinPrintTexts(int first, const Text& middle, int second, const Text& end) const;
    // Replaces a slot text; an index outside the table is ignored.
    void SetSlotText(int index, const Text& text);
    // True when the name is an attached database (exact, case-sensitive).
    bool IsInList(const Text& name) const;

private:
    void LoadDefaultTexts();
};

}  // namespace wc
