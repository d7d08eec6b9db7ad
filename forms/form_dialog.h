// The form dialog: the window of one open page. Every page runs as a modal
// dialog; a page opened by action 1 runs modally on top of the page that
// opened it, so the open pages form a stack whose top is the page the user
// sees. The form carries everything that belongs to one page while it is open:
// the page's settings, its controls, planes, two layouts with their scale
// factors, local variables, table slots, key actions, timers, the flash of its
// background, the named-event watch of the first page and the values it hands
// back to its opener.
//
// It is the FormHost of the interpreter (every action routine receives it) and
// the target of the message redirector (drivers reach the page on top through
// it). The implementation is split by concern: form_dialog.cpp (object,
// controls, repaint list, colour requests, scrolling), form_layout.cpp,
// form_planes.cpp, form_events.cpp, form_open_helpers.cpp, form_start.cpp,
// form_close.cpp, form_messages.cpp, form_driver_messages.cpp,
// form_input.cpp, form_timers.cpp, form_devices.cpp.
#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <span>
#include <string_view>
#include <thread>
#include <unordered_set>
#include <vector>

#include "data/data_source.h"
#include "data/result_table.h"
#include "forms/control_collection.h"
#include "forms/device_driver_registry.h"
#include "forms/event_traces.h"
#include "forms/form_event_codes.h"
#include "forms/own_thread_runs.h"
#include "forms/page_settings.h"
#include "foundation/action_records.h"
#include "foundation/message_redirector.h"
#include "interpreter/form_host.h"
#include "shell/application_state.h"
#include "platform/ui/bitmap.h"
#include "platform/ui/dialog.h"

namespace wc {

class NamedEventWatch;
class Query;
struct FlashState;

// One TBL(n) slot of a page: the statement that reads the columns its
// controls show, the filter and order that actions set, where the table
// lives, and the rows of its last query with their current row (the
// result's currentRow). The refresh shows the current row in the controls
// bound to the slot.
struct TableSlot {
    static constexpr char16_t kSqlMarker[] = u"2.4";

    Text tableName;
    Text selectText;               // "Select <bound columns> From <table>"
    // "2.4": filter and order are SQL texts with references; anything else:
    // expressions of the expression language.
    Text filterMarker = Text(u"3.0");
    Text filter;
    Text order;
    Text expandedFilter;           // as the last query used them
    Text expandedOrder;
    bool remote = false;
    // The table's profile with its link, as the data source read it: the
    // database type (3 = an attached local file with its alias, key and
    // file) and, for a remote table, everything the pool opens it with.
    DataSourceProfile profile;
    bool quoteNames = true;
    bool noLock = false;
    Text prefix;
    // Whether the last query succeeded (false before the first and after a
    // failed one).
    bool queried = false;
    std::unique_ptr<ResultTable> result = std::make_unique<ResultTable>();
};

// A row write that the page keeps from one record to the next (the table
// write actions make and use it): dropped with the page.
class KeptRecordWrite {
public:
    virtual ~KeptRecordWrite() = default;
};

// One of the ten project timers of a page (TIMER(1) to TIMER(10)).
struct ProjectTimerSlot {
    std::uintptr_t runningId = 0;   // 0 while stopped
    Text timerText;                 // "GASET..." runs a set of the whole project
    std::uint32_t period = 0;
    std::uintptr_t timerId = 0;     // 100 + slot
    bool oneShot = false;
    bool running = false;
    bool ownThread = false;
    Text actionText;
};

// Private messages of the form (numbers the senders rely on).
enum FormMessage : ui::MessageId {
    kMsgCaptureCharacter = 1029,
    kMsgTrayIcon = 1030,
    kMsgNetConnect = 1031,
    kMsgNetDisconnect = 1032,
    kMsgWakeUp = 1033,
    kMsgScanTrigger = 1040,
    kMsgScanStored = 1041,
    kMsgGpiEvent = 1042,
    kMsgRfidTag = 1043,
    kMsgMoveToOrigin = 1049,
};
// The device drivers' own numbers, fixed or registered at run time, reach
// the form through the driver registry (forms/device_driver_registry.h).

// Commands of the form (WM_COMMAND ids).
enum FormCommand : int {
    kCmdApplyWindowRect = 6,
    kCmdRfidTag = 1043,
    // Sent by another thread with a parked action call (forms/form_commands.h):
    // the refresh actions 21, 43 and 24 run on the form's thread.
    kCmdRefreshForm = 1125,
    kCmdRefreshPlane = 1126,
    kCmdRefreshControl = 1127,
};

// Window timers of the form.
constexpr std::uintptr_t kAfterOpenTimer = 1;
constexpr std::uintptr_t kIdleTimer = 5;
constexpr std::uintptr_t kFirstProjectTimer = 100;
constexpr int kProjectTimerCount = 10;

class CMyFormDlg : public ui::Dialog, public FormHost, public FormMessageTarget {
public:
    explicit CMyFormDlg(ApplicationState& app);
    ~CMyFormDlg() override;

    // --- Filling by the openers, then the modal run.
    void FillFromPage(const PageLayout& page);
    // Sets the 24 page-event flags from PAGEVN (all cleared first).
    void LoadFormEventFlags(const Text& list);
    // Runs the page modally over its owner and returns its result code.
    int Run(ui::Window* owner);

    // --- FormHost
    ApplicationState& App() override { return m_app; }
    const ApplicationState& AppState() const { return m_app; }
    const Text& PageId() const override { return m_pageId; }
    const Text& TablePrefix() const override { return m_tablePrefix; }
    VariableStore& LocalVariables() override { return m_localVariables; }
    bool IsReady() const override { return m_ready; }
    int CurrentPlane() const override { return m_currentPlane; }
    int LastPlane() const override { return m_lastPlane; }
    int FindControlIdByName(const Text& name) override;
    bool GetControlValue(int id, Text& value) override;
    ControlValueType GetValueType(int id) override;
    std::vector<const TableControlRows*> TableControls(int id) override;
    bool SetControlValue(int id, const Text& value) override;
    bool HasIdleActions() const override { return HasFormEvent(FormEvent::OnIdle); }
    void SuspendIdleTimer() override;
    void RestartIdleTimer() override;
    void FlushRepaints() override;
    // The interpreter ends this page when a page above it came back with 5 to 9.
    void EndPage(int resultCode) override { EndPage(resultCode, ActionCall()); }
    // The interpreter closes this page when a page above it came back with 10
    // and this page is not the return target: the closing work, then the modal
    // run ends with 10. Mode 1 ends it with 0 instead.
    void CloseForm(int mode) override;

    // --- FormMessageTarget and the window procedure (private messages first).
    ui::LResult WindowProc(ui::MessageId message, ui::WParam wParam, ui::LParam lParam) override;
    ui::LResult OnHotKey(ui::WParam wParam, ui::LParam lParam) override;
    // The private-message dispatcher: 1 when the message was one of the
    // form's numbers and has been handled.
    ui::LResult PrivateMessage(ui::MessageId message, ui::WParam wParam, ui::LParam lParam);

    // --- Controls
    bool CreateControls();
    ControlCollection* Controls() { return m_controls.get(); }
    ControlInterface* FindControl(int id);
    // 1-based selection of a List, Combo, RadioGroup, Table or Looper; 0 when
    // nothing is selected, -1 when no such control.
    int GetSelectedIndex(int id, ControlCollection* collection);
    int GetItemCount(int id, ControlCollection* collection);
    void MarkModified(int id);
    void UnmarkModified(int id);
    // The marked ids as the text "#;<id>;<id>;..." (empty when none).
    Text ModifiedList() const;
    void GetColumnTypeAndMask(const Text& table, const Text& column, int& type, Text& mask);
    Text BuildBoundColumnList(const Text& table, bool quoted, const Text& prefix);
    int FindBoundColumnPosition(const Text& table, const Text& field);
    ui::Window* FirstFocus() const { return ui::Window::FromHandle(m_firstFocus); }
    void SetFirstFocus(ui::Window* window) { m_firstFocus = window ? window->Handle() : ui::WindowHandle::None; }

    // --- Coordinates, scaling and layouts
    int ScaleToScreen(int value, int axis, int layout) const;
    int Scale(int value, int axis) const { return ScaleToScreen(value, axis, m_layout); }
    ui::Rect ScaleRect(int left, int top, int right, int bottom) const;
    int ScaleFontSize(int size) const;
    int ScaleFontHeight(int size) const;
    int UnscaleForLayout(int value, int axis, int layout) const;
    int ScaleX(int value) const;
    int ScaleY(int value) const;
    double GetScaleY() const { return m_widthToHeight; }
    void ComputeLayout();
    void CenterOnScreen();
    void ApplyWindowRect();
    void SetFullScreen(bool bringToFront);
    // The page's screen flags: it shows the task bar, the input-panel (menu) bar.
    bool ShowsTaskBar() const { return m_showTaskBar; }
    bool ShowsMenuBar() const { return m_showMenuBar; }
    // The form's own properties by code (form_properties.cpp): 1 visible, 4
    // caption, 6 background colour, 7 to 10 position and size in design
    // units, 12 window state; other codes do nothing and read as "".
    void SetFormProperty(int code, const Text& value);
    Text GetFormProperty(int code);
    // Moves (7 left, 8 top) or sizes (9 width, 10 height) the form's window to
    // a value in design units of the current layout; a size becomes the
    // layout's design size and the background picture follows it.
    void SetFormGeometry(int code, int value);
    void ApplyWindowStyle();
    int Layout() const { return m_layout; }
    ui::Rect LayoutRect(int layout) const;
    int ScrollX() const { return m_scrollX; }
    int ScrollY() const { return m_scrollY; }
    int MaxScrollX() const { return m_maxScrollX; }
    int MaxScrollY() const { return m_maxScrollY; }
    // Scrolls to a position clamped to 0 .. the bar's maximum (SB_VERT or
    // SB_HORZ) and repaints at once; false when the form has no such bar.
    bool ScrollToPosition(int bar, int position);
    double ScaleFactorX(int layout) const { return m_scaleX[layout & 1]; }
    double ScaleFactorY(int layout) const { return m_scaleY[layout & 1]; }

    // --- Planes, background and flashing
    void HidePlaneControls(int plane);
    void ShowPlaneControls(int plane);
    void PlaneChanged(bool runEvent);
    // What the plane actions do: a new plane hides the old one's controls,
    // shows the new one's and raises the plane change.
    void SwitchPlane(int plane);
    void SetRefreshModeAll(int refreshValue, int kind, int optionA, int optionB, ControlCollection* collection);
    void SetRefreshModeOfPlane(int plane, int refreshValue, int kind, int optionA, int optionB,
                               ControlCollection* collection);
    void ResetPaintState();
    void LoadBackgroundImage();
    bool HasPicture() const { return m_hasPicture; }
    std::uint32_t BackColour() const;
    // A brush with the form's background (picture and shapes) behind a child
    // window, or a null brush when there is none.
    ui::Brush CreateBackgroundBrush(ui::Window* child, const ui::Brush* colourBrush, int dx, int dy);
    bool PaintBackgroundBehind(ui::Window* child, ui::Brush* brush, int dx, int dy);
    // The flash of action 94 (a count below 1 flashes until stopped).
    void StartFlash(std::uint32_t colour1, std::uint32_t colour2, int count, int periodMs);
    void StopFlash();
    bool IsFlashRunning() const;
    bool FlashUsed() const { return m_flashUsed; }
    // A control of the form blinks: closing the page stops every animation.
    void MarkAnimationsUsed() { m_flashUsed = true; }

    // --- Events
    bool HasFormEvent(FormEvent event) const { return m_eventFlags[static_cast<int>(event)]; }
    // Runs the page's list of an event when its flag is set, traced with the
    // page title (or the given subject); true when the run was cancelled.
    bool FireFormEvent(FormEvent event, bool flushRepaints = true);
    bool FireFormEvent(FormEvent event, const EventTraces& traces, bool flushRepaints = true);
    // The traces of a form event with the page title as subject.
    EventTraces FormEventTraces(FormEvent event) const;
    // Runs the list of an event of the page (control id -2) or of one of its
    // controls, without a flag test; true when the run was cancelled.
    bool RunEvent(int controlId, std::u16string_view code, bool flushRepaints = true,
                  const EventTraces& traces = {});
    // The form's key event. The key code shows in its exit trace unless the
    // key was typed into a password input.
    bool KeyPressed(int key, bool secretKey = false);
    void ScreenRotation(int layout);
    void OnScanned();
    void OnRFIDTagFound();
    ui::LResult OnSysTrayClick(ui::WParam wParam, ui::LParam lParam);
    void Monitor(const Text& text);

    // --- Open helpers
    void LoadKeyActions();
    void CreateTableSlots();
    bool ProjectUsesNetworkCapture();
    int KeyActionCount() const { return static_cast<int>(m_keyActions.size()); }
    const std::vector<int>& KeyActionKeys() const { return m_keyActionKeys; }
    std::vector<TableSlot>& TableSlots() { return m_tableSlots; }
    // The row write the page keeps (null when none); a write takes it out
    // while it runs.
    std::unique_ptr<KeptRecordWrite>& KeptWrite() { return m_keptWrite; }

    // --- Timers and commands
    std::array<ProjectTimerSlot, kProjectTimerCount>& ProjectTimers() { return m_timers; }
    // The action sets the page runs on threads of their own.
    OwnThreadRuns& OwnRuns() { return m_ownRuns; }
    bool IdleTimerRunning() const;
    int BusyCount() const;
    // Whether the caller runs on the thread the form started on.
    bool OnFormThread() const { return m_threadId.load() == std::this_thread::get_id(); }

    // --- Closing and the page stack
    // The closing work; endModal true ends the modal run with 0 afterwards.
    void CloseForm(bool endModal, const ActionCall& call);
    // Ends the topmost page with the code (this one when no page runs above).
    void EndPage(int code, const ActionCall& call);
    CMyFormDlg* ChildForm() const { return m_childForm; }
    void SetChildForm(CMyFormDlg* child) { m_childForm = child; }
    bool IsClosing() const { return m_closing; }
    // Once the run is ended (the close event's own list still waits fully).
    bool IsEnding() const override { return EndAsked(); }
    // Asks the background fills of the page's tables and loopers to stop and
    // waits, within a bound, until they have.
    void StopBackgroundFills() { StopFills(); }
    // Values handed back to the opener: texts and type flags (1 text, 0 number).
    std::vector<Text> m_returnValues;
    std::vector<std::uint8_t> m_returnTypes;
    // Replaces the return values by the items of a parameter piece ("type"
    // U+0005 "expression" items separated by U+0004, up to the first empty one).
    void SetReturnValuesFromItems(const Text& items, EventContext* context);

    // --- Page state the actions of other subsystems read and write.
    bool m_isMainForm = false;
    bool m_defaultFocus = true;
    bool m_visible = true;
    int m_currentPlane = 0;
    int m_lastPlane = 0;

protected:
    bool OnInitDialog() override;
    bool PreTranslateMessage(ui::Message& message) override;
    bool OnCommand(ui::WParam wParam, ui::LParam lParam) override;
    void OnPaint(ui::Canvas& canvas) override;
    bool OnEraseBackground(ui::Canvas& canvas) override;
    void OnLButtonDown(ui::WParam keys, ui::Point p) override;
    void OnLButtonUp(ui::WParam keys, ui::Point p) override;
    void OnKeyDown(int key, ui::LParam flags) override;
    void OnKeyUp(int key, ui::LParam flags) override;
    void OnTimer(std::uintptr_t id) override;
    void OnClose() override;
    void OnSize(int kind, int width, int height) override;
    void OnMove(int x, int y) override;
    void OnVScroll(int code, int pos, ui::WindowHandle bar) override;
    void OnHScroll(int code, int pos, ui::WindowHandle bar) override;
    const ui::Brush* OnCtlColor(ui::Canvas& canvas, ui::Window* child, int kind) override;
    void OnActivate(int state, ui::WindowHandle other) override;
    void OnOK() override {}
    void OnCancel() override {}

private:
    friend class NamedEventWatch;

    // Start steps (form_start.cpp). The first page's services: false when
    // its speech recognition could not be set up.
    bool StartMainFormServices();
    void SetProjectIcon();
    // The speech set-up of the first page (form_speech.cpp): false when
    // recognition was asked for and failed.
    bool SetUpSpeech(Query& parameters);
    // The layout that fits the screen's present orientation.
    int PresentLayout() const;
    // The network-capture drivers of the first page (form_open_helpers.cpp).
    void OpenCaptureDrivers();
    void CloseCaptureDrivers();
    void PlaceWindow();
    void SetUpScrollBars();
    // Timers (form_timers.cpp).
    void OnAfterOpenTimer();
    void OnIdleTimer();
    void OnProjectTimer(int slot);
    // Scrolling and settings (form_window.cpp).
    void ScrollBy(int bar, int code, int pos);
    void OnSettingChange();
    // Input (form_input.cpp).
    bool TranslateTab(ui::Message& message);
    bool RouteEnter(ui::Message& message);
    bool IsKeyOfFormSurface(int key, bool down) const;
    // Messages (form_messages.cpp).
    void OnCaptureCharacter(ui::LParam lParam);
    // The device drivers' messages (form_driver_messages.cpp). The handler's
    // part: 1 when a registered driver took the message, 0 when none did or
    // the driver's message counts as not handled.
    ui::LResult OnDriverMessage(ui::MessageId number, ui::WParam wParam, ui::LParam lParam);
    // The pre-translation's part: registered messages to the form's own window.
    enum class DriverPreTranslation { None, Consumed, PassedOn };
    DriverPreTranslation PreTranslateDriverMessage(const ui::Message& message);
    // A driver message that the handler reports not handled: the
    // pre-translation leaves it to the window procedure.
    bool IsUnhandledDriverMessage(ui::MessageId number) const;
    DriverMessage MakeDriverMessage(ui::MessageId number, ui::WParam wParam, ui::LParam lParam) const;
    // False when the driver does not take the message.
    bool DeliverDriverInput(const DeviceDriverRegistry::Entry& entry, const DriverMessage& message);
    void StoreScan(const ScanReferences& refs, const Scan& scan, bool typeFirst);
    void StoreTag(const TagReferences& refs, const Tag& tag);
    void OnSpeechResult(SpeechEngine& engine);
    // Planes (form_planes.cpp).
    void OnFlashStep(ui::WParam step);
    // Closing (form_close.cpp).
    void StopFlashAndAnimations();
    void StopFills();
    void StopNamedEventWatch();
    // Control blink steps posted by the blink threads.
    void OnControlBlinkStep(ui::WParam step, ui::LParam token);

    ApplicationState& m_app;

    // --- Page settings (filled by the opener)
    Text m_tablePrefix;
    Text m_pageId;
    Text m_caption;
    bool m_vScroll = false;
    bool m_hScroll = false;
    bool m_centred = false;
    bool m_fullScreen = false;
    bool m_showTaskBar = true;
    bool m_showMenuBar = true;
    bool m_designLowerBar = false;
    std::array<int, 2> m_left{};
    std::array<int, 2> m_top{};
    std::array<int, 2> m_width{};
    std::array<int, 2> m_height{};
    std::array<double, 2> m_scaleX{1.0, 1.0};
    std::array<double, 2> m_scaleY{1.0, 1.0};
    double m_heightToWidth = 1.0;
    double m_widthToHeight = 1.0;
    int m_layout = 0;
    std::uint32_t m_backColour = 0xFFFFFF;
    int m_pictureMode = 0;
    Text m_pictureName;
    int m_pictureX = 0;
    int m_pictureY = 0;
    std::array<bool, kFormEventCount> m_eventFlags{};

    // --- Run state
    std::unique_ptr<ControlCollection> m_controls;
    bool m_ready = false;
    bool m_windowPlaced = false;
    bool m_closing = false;
    int m_scrollX = 0;
    int m_scrollY = 0;
    int m_maxScrollX = 0;
    int m_maxScrollY = 0;
    CMyFormDlg* m_childForm = nullptr;
    VariableStore m_localVariables{kLocalVariables};
    ui::WindowHandle m_firstFocus = ui::WindowHandle::None;
    std::vector<int> m_modifiedOrder;
    std::unordered_set<int> m_modifiedIds;
    bool m_redrawAll = true;
    bool m_suppressClick = false;

    // Tab conversion of the pre-translation.
    int m_shiftEventCount = 0;
    bool m_tabIdle = true;
    bool m_skipTabPress = false;
    bool m_skipTabRelease = false;
    bool m_tabShiftPressed = false;  // the conversion pressed Shift (rather than released it)

    // Background
    bool m_hasPicture = false;
    ui::Bitmap m_picture;
    ui::Brush m_backBrush = ui::Brush::Solid(ui::Rgb(255, 255, 255));
    ui::Brush m_whiteBrush = ui::Brush::Solid(ui::Rgb(255, 255, 255));
    ui::Brush m_nullBrush = ui::Brush::Null();
    std::shared_ptr<FlashState> m_flash;
    bool m_flashUsed = false;

    // Key actions and table slots
    std::vector<ActionCall> m_keyActions;
    std::vector<int> m_keyActionNumbers;
    std::vector<int> m_keyActionKeys;
    std::vector<TableSlot> m_tableSlots;
    std::unique_ptr<KeptRecordWrite> m_keptWrite;

    // Timers: after-open, idle (busy counter under the busy lock), project.
    std::uintptr_t m_afterOpenTimer = 0;
    mutable std::mutex m_busyLock;
    std::uintptr_t m_idleTimer = 0;
    int m_busyCount = 1;
    std::array<ProjectTimerSlot, kProjectTimerCount> m_timers;
    OwnThreadRuns m_ownRuns;
    // The thread that built the form, recorded again when it starts; other
    // threads hand their refresh work to it.
    std::atomic<std::thread::id> m_threadId{std::this_thread::get_id()};

    // Named events of the main form.
    std::unique_ptr<NamedEventWatch> m_namedEvents;
    bool m_trayIconAdded = false;
    bool m_captureStarted = false;
};

// The form behind an interpreter's form host, or null for another host.
CMyFormDlg* AsForm(FormHost& host);

}  // namespace wc
