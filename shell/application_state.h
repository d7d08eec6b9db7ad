// The global state of the running client: one object, owned by the launcher,
// alive from start to exit. It holds the project settings, the drivers, slots
// and texts that every subsystem reaches through the form it runs on.
//
// Each layer owns its part: the data layer's connections and names
// (data/data_state.h) and the interpreter's variable stores and shared
// records (interpreter/interpreter_state.h) are bases of this state, and the
// lower layers receive only their part. Fields here are grouped by the part
// of the client above the interpreter that owns them.
#pragma once

#include <array>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "shell/application_parts.h"
#include "shell/printer_profile.h"
#include "shell/received_file_routes.h"
#include "interpreter/interpreter_state.h"
#include "foundation/action_records.h"
#include "foundation/variable_store.h"
#include "platform/image/image.h"
#include "platform/image/resource_module.h"
#include "platform/shared_library.h"
#include "platform/text.h"
#include "platform/ui/types.h"

namespace wc {

class CMyFormDlg;
class CTopWindowMessageRedirector;
class PopupMessageWindow;

// Look of the soft keyboard of the input controls (project settings KB_...).
struct SoftKeyboardLook {
    std::array<Text, 7> keyCaptions;   // OK, Cancel, Space, CapsLock, Shift, Clear, Enter
    std::uint32_t backColour = 0;
    Text inputFont;
    int inputFontSize = 0;
    int inputFontProperties = 0;
    std::uint32_t inputForeColour = 0;
    std::uint32_t inputBackColour = 0;
    bool inputBorder = false;
    Text keyFont;
    int keyFontSize = 0;
    int keyFontProperties = 0;
    std::uint32_t keyForeColour = 0;
    std::uint32_t keyBackColour = 0;
    bool keyBorder = false;
    int keyType = 0;                   // above 1 the keys are drawn with images
    int keyTransparencyMode = 0;
    std::uint32_t keyTransparencyColour = 0;
    Text keyImage1;                    // image names; the control layer loads them
    Text keyImage2;
};

// Look of the popup list of the popup message window (project settings POPUP_...).
struct PopupLook {
    bool custom = false;
    Text font;
    int fontSize = 0;
    int fontProperties = 0;
    Text foreColour;                   // colour texts, kept as written
    Text backColour;
    Text selectedForeColour;
    Text selectedBackColour;
    int width = 0;
    int height = 0;
};

class ApplicationState : public InterpreterState {
public:
    // Asks the device for its identifier.
    ApplicationState();
    // Takes the identifier GetDeviceIdentifier(u"3.0.0") gave, made ahead.
    explicit ApplicationState(const std::optional<Text>& deviceIdentifier);
    ~ApplicationState();
    ApplicationState(const ApplicationState&) = delete;
    ApplicationState& operator=(const ApplicationState&) = delete;

    // --- Start-up, terminal and synchronisation settings
    Text DeviceIdentifier;         // "" only when the device has no identity
    Text IdentificationText;       // what the terminal sends to identify itself

    // --- The open project (its names are in the data layer's part)
    int FontSizeMode = 0;
    int ScreenDpi = 96;

    // --- Project loop: what the launcher opens, and how projects follow each
    // other. The stack holds names each preceded by U+0002; the last is next.
    Text ProjectStack;
    bool KeepVariables = false;    // set by the switch-project action
    Text ConfigurationCommandLine; // for the configuration program of result 9
    Text ProjectToOpen;
    Text ConnectionProfileText;    // emptied at every project open
    CMyFormDlg* CurrentForm = nullptr;
    CMyFormDlg* TimerForm = nullptr;

    int LinkedProjectCount = 0;    // sub-projects attached (aliases in SubProjectAliases)

    // --- Project images: the image library (.WIM) of the project, those of
    // its sub-projects loaded on first use, and the project icon.
    struct LinkedImageLibrary {
        Text alias;                                // "" for a free entry
        std::unique_ptr<ResourceModule> library;   // null when it did not load
    };
    std::unique_ptr<ResourceModule> ProjectImageLibrary;
    std::vector<LinkedImageLibrary> LinkedImageLibraries;   // one per sub-project
    std::unique_ptr<Image> ProjectIcon;                     // 32 x 32, null without one
    int ProjectIconSize = 0;                                // 0 none, 1 sixteen, 2 thirty-two pixels
    // Image controls keep their decoded pictures between paints (outside
    // looper rows) instead of decoding the file at every paint.
    bool PreloadPictures = false;

    // --- Project settings read from MFTER at project open
    bool SpeechOutputEnabled = false;         // Voice_TTS
    bool SpeechRecognitionEnabled = false;    // Voice_ASR
    bool ProtectUnsyncedData = false;         // UPDATE_PRJ_PROTECT_DATA = 1
    int KeyEventMode = 2;                     // EVN_KEY: 1 or 3, else 2
    bool FillListsAtBuild = false;            // ALFCLR
    bool BlockUnfilteredWrites = false;       // BLOCK_DEL_UP_NO_WHERE_ON
    bool AllowUnfilteredWrites = false;       // BLOCK_DEL_UP_NO_WHERE_OFF
    double GpsUnit = 100000.0;                // GPS_UNIT: 10 ^ (value - 1)
    bool PreLoadImages = true;
    bool OrientImagesByExif = false;          // WVERSION begins with "4.1."
    Text ProductCode = Text(u"WC40");         // QOR_PRODUCT_CODE
    SoftKeyboardLook KeyboardLook;
    PopupLook PopupListLook;

    // --- Language, screen geometry and scaling
    int FontResizeMode = 2;                   // APP_RESIZE_FONT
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

    // --- Texts shown to the user, replaceable by a project: the print
    // engine's messages and the communication and synchronisation messages
    // (connection texts). Both tables are empty until a project opens.
    static constexpr int kPrintTextCount = 26;
    static constexpr int kSlotTextCount = 60;
    std::array<Text, kPrintTextCount> PrintTexts;
    std::array<Text, kSlotTextCount> SlotTexts;
    // Connection slots 0..54 get their English defaults; 55..59 stay as they are.
    void LoadDefaultConnectionTexts();
    void LoadDefaultPrintTexts();

    // The printer profile of the current print (action 4 loads it).
    PrinterProfile CurrentPrinter;

    // Prefixes and folders of received files (action 468).
    ReceivedFileRoutes ReceivedFiles;

    // A copy of a print text; "" for an index outside the table.
    Text GetPrintText(int index) const;
    // PrintTexts[first] + middle + PrintTexts[second] + end, where a negative
    // index leaves its text out; "" when both are negative or either is
    // beyond the table.
    Text JoinPrintTexts(int first, const Text& middle, int second, const Text& end) const;
    // A copy of a slot text; "" for an index outside the table.
    Text GetSlotText(int index) const;
    // Replaces a slot text; an index outside the table is ignored.
    void SetSlotText(int index, const Text& text);

    // --- Forms: the pages on the stack and the window that drivers post to.
    // (The current form and the timer form are in the project loop's group.)
    CMyFormDlg* MainForm = nullptr;      // the project's first page
    CTopWindowMessageRedirector* MessageRedirector = nullptr;
    // Where drivers and readers post their private messages: the redirector,
    // or the current form's window while no redirector exists.
    ui::WindowHandle MessageWindow = ui::WindowHandle::None;
    // The one popup message window of the client; owned elsewhere.
    PopupMessageWindow* PopupWindow = nullptr;
    int ExtraPageHeight = 0;             // added to a page that hides the task bar

    // --- Name/value list of the list actions; emptied at every project open.
    int NameValueCapacity = 10;
    int NameValueCount = 0;
    std::vector<Text> Names = std::vector<Text>(10);
    std::vector<Text> Values = std::vector<Text>(10);

    // --- Numbered slots of ports, sockets, files and libraries.
    static constexpr int kComPortCount = 40;
    static constexpr int kLptPortCount = 10;
    static constexpr int kSlotCount = 10;
    std::array<int, kComPortCount> ComPortHandles;      // -1 when closed
    std::array<int, kComPortCount> ComReadTimeouts{};
    std::array<int, kLptPortCount> LptPortHandles;
    std::array<int, kLptPortCount> LptReadTimeouts{};
    std::array<int, kSlotCount> Sockets;                // SOCK(1..10), -1 when free
    std::array<int, kSlotCount> SocketKinds{};          // 1 TCP, 2 UDP, 3 Bluetooth
    std::array<std::FILE*, kSlotCount> Files{};         // FILE(1..10)
    std::array<LibraryHandle, kSlotCount> Libraries{};  // DLL(1..10)
    int NavigatorSocket = -1;
    int NetworkRfidSocket = -1;

    // Closes every open COM and LPT port and marks it -1.
    void CloseSerialPortHandles();
    // Shuts down and closes every SOCK(n) in use and marks it free.
    void CloseSocketSlots();

    // --- The parts of the layers above the shell (devices, the mail clients ...), found by
    // type. Last, so that they go first, while the rest of the state is
    // still whole.
    ApplicationParts UpperParts;
};

}  // namespace wc
