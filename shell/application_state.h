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

#include "data/database_connection.h"
#include "data/remote_database_pool.h"
#include "foundation/action_records.h"
#include "foundation/variable_store.h"
#include "platform/text.h"
#include "platform/ui/types.h"

namespace wc {

class CMyFormDlg;
class CTopWindowMessageRedirector;
class PopupMessageWindow;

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

    // --- Forms: the pages on the stack and the window that drivers post to.
    CMyFormDlg* CurrentForm = nullptr;   // the topmost open page
    CMyFormDlg* TimerForm = nullptr;     // the page whose timers run
    CMyFormDlg* MainForm = nullptr;      // the project's first page
    CTopWindowMessageRedirector* MessageRedirector = nullptr;
    // Where drivers and readers post their private messages: the redirector,
    // or the current form's window while no redirector exists.
    ui::WindowHandle MessageWindow = ui::WindowHandle::None;
    // The one popup message window of the client; owned elsewhere.
    PopupMessageWindow* PopupWindow = nullptr;
    int KeyEventMode = 2;                     // EVN_KEY: 1 or 3, else 2
    bool FillListsAtBuild = false;            // ALFCLR
    bool PreLoadImages = true;

    // --- Screen geometry and scaling of the pages
    int FontResizeMode = 2;                   // APP_RESIZE_FONT: font axis
    int ResizeMode = 2;                       // APP_RESIZE
    double UniformScale = 1.0;
    std::array<double, 4> LayoutScale{1.0, 1.0, 1.0, 1.0};   // x0, y0, x1, y1
    int DesignWidth = 0;                      // TER_TEDWDT
    int DesignHeight = 0;                     // TER_TEDHGT
    int DesignLowerBar = 0;                   // TER_TEDLOB
    int DesignUpperBar = 0;                   // TER_TEDUPB
    int RotationMode = 0;                     // ROT_MOD
    int DefaultMode = 0;                      // DEF_MOD
    int ScreenWidth = 240;
    int ScreenHeight = 320;
    int TaskBarHeight = 25;
    int InputPanelHeight = 25;
    int WindowBorderWidth = 1;
    int WindowBorderHeight = 1;
    int ExtraPageHeight = 0;                  // added to a page that hides the task bar

    // --- Device input kept for the form: where a driver's scans go (variable
    // references such as "VAR(3)"), and the line state of the network capture.
    struct ScanReferences {
        Text data;
        Text type;
    };
    ScanReferences ScanApiScan;               // the ScanAPI scanner (message 1045)
    ScanReferences ExternalScan;              // the external scanner (message 1047)
    ScanReferences GenericScan;               // re-posted scans (message 1050)
    struct CaptureLineState {
        Text reference;                       // receives each line
        bool wait = false;                    // the capture action reads the lines itself
        int characterMode = 0;                // 2 UTF-16, 4 UTF-8, 5 UTF-7, other single bytes
        Text buffer;
        bool lineComplete = false;
    } CaptureLine;

private:
    void LoadDefaultTexts();
};

}  // namespace wc
