// Running action lists and the table of action numbers.
//
// Every entry of an action list carries an action number from 1 to 622: a
// control-flow step the interpreter carries out itself (IF, WHILE, FOR EACH
// ...), nothing, a report that the action is not available, or the routine of
// the subsystem that implements it. The routines live in actions/ and
// register into the table one family at a time; a number whose routine is not registered
// yet reports in the error record that it is not built, so no project skips
// work silently.
#pragma once

#include <functional>
#include <future>
#include <memory>
#include <span>
#include <string_view>

#include "foundation/action_records.h"
#include "interpreter/event_trace.h"
#include "interpreter/form_host.h"
#include "platform/text.h"

namespace wc {

constexpr int kActionNumberCount = 622;

enum class ActionClass : std::uint8_t {
    ControlFlow,   // carried out by the interpreter itself
    NoRoutine,     // passed over
    Empty,         // a routine that does nothing
    Unavailable,   // reports code -10, "Action not available ..."
    Routine,       // the routine of a subsystem
};

// What the interpreter does with the run after a routine.
enum class ActionOutcome : std::uint8_t {
    None,
    PageResult,        // the result code of a page opened above this one
    ExitCancelBefore,  // exit and cancel are set before the routine runs
    ExitCancelOnTrue,  // a true result sets exit and cancel
    ExitOnCancel,      // the routine may set the run's cancel flag; exit follows it
    ExitAfter,         // exit is set after the routine
};

// Which extra argument a routine takes besides the form and the call.
enum class ActionExtra : std::uint8_t {
    None,
    ControlId,           // the control id of the event
    Constant,            // a fixed number from the table
    ActionSetOfPage,     // runs a named set of the form's page
    ActionSetOfProject,  // runs a named set of the whole project ("-1")
    CancelFlag,          // the run's cancel flag
    ReturnValues,        // the values a named set hands back
};

// The subsystems that number action routines.
enum class Subsystem : std::uint8_t {
    None = 0,
    Foundation = 1,               // runtime foundation
    Database = 2,                 // database access and configuration store
    Shell = 3,                    // application shell, launcher and first-start install
    Interpreter = 4,              // action interpreter and expression language
    FormRuntime = 5,              // form runtime
    ButtonAndInputControls = 6,   // controls: button, chart, check box, combo box, input
    ListAndTableControls = 7,     // controls: image, label, list, radio, draw, table, looper
    TableActions = 8,             // table and database actions
    FormActions = 9,              // form, control and screen actions
    PrintEngine = 10,             // print engine and page outputs
    PrinterLanguages = 11,        // printer command languages and barcode symbols
    ScannerDrivers = 12,          // barcode scanner drivers
    ScannerActions = 13,          // barcode scanner configuration and actions
    RfidDrivers = 14,             // RFID reader drivers
    RfidActions = 15,             // RFID reader actions
    NetworkClients = 16,          // network clients: mail, FTP, sockets
    SerialAndMessaging = 17,      // serial ports, telephony, messaging and connections
    WebServices = 18,             // web services, HTTP, XML and JSON data exchange
    Security = 19,                // document security, fiscal submission and encryption
    ServerLink = 20,              // server link
    SyncTransfer = 21,            // synchronisation data transfer and project transfer
    SyncActions = 22,             // synchronisation commands, dialogs and actions
    SpeechEngines = 23,           // speech engine libraries
    SpeechClient = 24,            // speech client
    SystemServices = 25,          // system and device services and file actions
    Navigation = 26,              // navigation, GPS and personal information
};
constexpr int kSubsystemCount = 26;

// The name of a subsystem, for reports.
std::u16string_view SubsystemName(Subsystem subsystem);

struct ActionNumberInfo {
    ActionClass actionClass = ActionClass::NoRoutine;
    Subsystem subsystem = Subsystem::None;  // the subsystem that implements a routine
    ActionOutcome outcome = ActionOutcome::None;
    ActionExtra extra = ActionExtra::None;
    int constant = 0;                       // the fixed argument of ActionExtra::Constant
    std::u16string_view errorId;            // the error id of a not-available number

    // The rows of the table are written as Routine(...).WithOutcome(...) and
    // so on (action_numbers.cpp).
    constexpr ActionNumberInfo WithOutcome(ActionOutcome value) const {
        ActionNumberInfo info = *this;
        info.outcome = value;
        return info;
    }
    constexpr ActionNumberInfo WithExtra(ActionExtra value) const {
        ActionNumberInfo info = *this;
        info.extra = value;
        return info;
    }
    constexpr ActionNumberInfo WithConstant(int value) const {
        ActionNumberInfo info = WithExtra(ActionExtra::Constant);
        info.constant = value;
        return info;
    }
};

// The entry of a number; null outside 1 to 622.
const ActionNumberInfo* FindActionNumber(int number);

// The extra arguments of one routine call.
struct ActionArgs {
    int controlId = FormHost::kFormControlId;
    int constant = 0;
    Text setPageId;                          // "-1" or the form's page id for named sets
    bool* cancelled = nullptr;               // the run's cancel flag
    ActionSetResult* returnValues = nullptr; // of the run of a named set
};

class ActionCallReader;

// An action routine: reads the form, a copy of the entry's call (whose
// context is the run's) and the extra arguments through its reader, and
// reports through the reader's Fail and Succeed. Its result is read only for
// the numbers whose outcome needs it (a page's result code, a bool). The
// routines are plain functions registered by family (action_call_reader.h);
// a tests' routine may capture.
using ActionRoutine = std::function<int(ActionCallReader& action)>;

// Registers the routine of a number; false when the number is not one whose
// class is Routine. A later registration replaces an earlier one.
bool RegisterActionRoutine(int number, ActionRoutine routine);
// Removes a registration (tests).
void UnregisterActionRoutine(int number);
bool IsActionRoutineRegistered(int number);
// The registered routine of a number; empty when none is registered, so a
// caller outside an action list can skip a routine that is not built yet.
ActionRoutine RoutineOf(int number);
// Writes into the call's error record what a run writes for a number whose
// routine is not built yet (-10, "Action N (label) is not built ...").
void SetRoutineNotBuilt(int number, const ActionCall& call);
// The same without a copy or a lock, for the interpreter's own calls: null
// when none is registered; the routine stays valid for the whole run.
const ActionRoutine* FindRoutine(int number);
// The entry of a number, as FindActionNumber gives it, in the same look-up
// as its registered routine when that is a plain function, which a run
// calls directly (`plain` is null when none is registered or it is not a
// plain function).
using PlainActionRoutine = int (*)(ActionCallReader& action);
const ActionNumberInfo* FindActionNumber(int number, PlainActionRoutine& plain);

// The list of action numbers with what each does and whether its routine is
// built, as Markdown; each number with an entry in docs/designer.md (a built
// routine, a control-flow step) links to it.
Text ActionListMarkdown();
// The anchor of a number's entry in docs/designer.md ("action-23").
Text ActionEntryAnchor(int number);

// --- Error records the interpreter writes itself

constexpr int kActionNotAvailableCode = -10;
// An action list that opens more nested blocks than the bound, or runs nested
// too deeply.
constexpr int kActionListStructureCode = -11;
constexpr int kActionListDepthCode = -12;

// Deepest nesting of action-list runs on one thread (events raised by
// actions, pages opened by actions, named sets calling named sets), and of
// open blocks in one list.
constexpr int kMaxRunDepth = 64;
constexpr int kMaxBlockDepth = 256;

// --- Running lists

// Runs one action list in order. calls and actionNumbers are parallel; with
// filterValues given, entry i runs only when filterValues[i] equals
// filterValue (key action lists). The run takes the context over (a new one
// is made when none is given) and writes its cancel flag to cancelled. True
// when at least one entry passed the filter.
bool ExecuteActions(FormHost& form, std::span<ActionCall> calls, std::span<const int> actionNumbers,
                    int controlId, int filterValue, std::span<const int> filterValues,
                    bool* cancelled, std::unique_ptr<EventContext> context,
                    ActionSetResult* returnValues, bool flushRepaints);

// Names the event (or action set) whose list runs on this thread while the
// scope lives, so that the log can say where an action that is not built was
// met. Scopes nest; the innermost name counts.
class RunningEventScope {
public:
    explicit RunningEventScope(Text eventName);
    ~RunningEventScope();
    RunningEventScope(const RunningEventScope&) = delete;
    RunningEventScope& operator=(const RunningEventScope&) = delete;

private:
    Text previous_;
};

// Reads the rows of an event (page, control -2 for the page, event code in
// any letter case) from MFACT in ACTORD order and runs them, writing the
// event's entry trace before and its exit trace after the run. A list read
// before is kept and read again once the project definition has changed.
// False when nothing ran (form not ready, no rows, read error).
bool RunEventActions(FormHost& form, const Text& pageId, int controlId, const Text& eventCode,
                     bool* cancelled, bool flushRepaints, const EventTraces& traces = {});

// Reads the rows of a named action set ("-1" as page for sets of the whole
// project) and runs them in the given context, which the run takes over.
// The result is the run's cancel flag.
bool RunActionSet(FormHost& form, const Text& setName, const Text& pageId, int controlId,
                  std::unique_ptr<EventContext> context, ActionSetResult* returnValues,
                  bool flushRepaints);

// A new context for a run of a form: 100 empty temporary variables, the
// form's table prefix and the project store of that prefix.
std::unique_ptr<EventContext> MakeEventContext(FormHost& form);
std::unique_ptr<EventContext> MakeEventContext(FormHost& form, const Text& tablePrefix);

// RunActionSet from any thread: on the user-interface thread it runs at
// once; from another thread (a project timer) it is posted to the
// user-interface thread, so that variable stores and the shared error record
// are only ever touched there. The future gives the cancel flag; the caller
// waits with its own bound or stop condition. The form must outlive the run.
std::future<bool> RunActionSetOnUiThread(FormHost& form, const Text& setName, const Text& pageId,
                                         int controlId, std::unique_ptr<EventContext> context,
                                         ActionSetResult* returnValues, bool flushRepaints);

}  // namespace wc
