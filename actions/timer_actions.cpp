// Action sets and project timers. An action set is a named list of MFACT
// rows (event "P_" + name) that any list calls like a subroutine: action 47
// calls a set of the running project (ASET(name)), 226 a set of the whole
// project (GASET(name)), with input values stored into the set's fresh
// context and the values it hands back stored into the caller's references.
// A set called "on its own thread" does not hold up its caller: it runs on a
// thread of its own, holding the interpreter lock while it runs actions.
//
// Every form has ten project timers, TIMER(1) to TIMER(10): action 60 arms
// one to call a set every period milliseconds, 61 stops it. The form times
// them and hands each expiry to the runner installed here. A firing disarms
// the timer until its set has run, so a set that runs longer than its
// period never overlaps itself.
#include <memory>
#include <vector>

#include "actions/action_families.h"
#include "forms/form_dialog.h"
#include "forms/form_timers.h"
#include "foundation/numbers.h"
#include "foundation/text_fields.h"
#include "foundation/tokenizers.h"
#include "interpreter/action_call_reader.h"
#include "interpreter/expression.h"
#include "interpreter/services.h"
#include "platform/message_box.h"
#include "platform/ui/ui_thread.h"
#include "shell/application_of.h"

namespace wc {

namespace {

constexpr char16_t kItemSeparator = u'\x0004';
constexpr char16_t kFieldSeparator = u'\x0005';
const Text kWholeProject(u"-1");

void ReportTimerFailure() { ShowMessageBox(Text(u"Error setting the timer!"), Text(), kMbOk); }

// "P_" + the name inside GASET( ) for a set of the whole project, else
// inside ASET( ); a reference of the other form gives "P_".
Text SetEventName(const Text& reference, const Text& pageId) {
    Text name = pageId == kWholeProject ? ExtractBetween(u"GASET(", reference, u")", true)
                                        : ExtractBetween(u"ASET(", reference, u")", true);
    return u"P_" + name;
}

// The table prefix of the set's project: PRJ(name) names it (the open
// project's own name means no prefix); without one, the caller's prefix.
Text SetTablePrefix(ActionCallReader& action, const Text& projectReference) {
    Text project = ExtractBetween(u"PRJ(", projectReference, u")", true);
    if (project.IsEmpty()) return action.TablePrefix();
    if (project.EqualsNoCase(ApplicationOf(action.Form()).MainProjectName.view())) return Text();
    return project + u".";
}

// The index of TIMER(n) from 0, or -1 for a slot outside 1 to 10.
int TimerSlotOf(const Text& reference) {
    int n = TextToInt(ExtractBetween(u"TIMER(", reference, u")", true));
    return n >= 1 && n <= kProjectTimerCount ? n - 1 : -1;
}

// After a run of a timer's set: the timer is armed again unless it was
// stopped, or given another set, while the set ran.
void RearmTimer(CMyFormDlg& form, int slot, const Text& eventName, const Text& pageId) {
    ProjectTimerSlot& timer = form.ProjectTimers()[static_cast<std::size_t>(slot)];
    if (timer.oneShot) {
        timer.runningId = 0;
        return;
    }
    if (SetEventName(timer.timerText, pageId) != eventName) return;
    timer.runningId = form.SetTimer(timer.timerId, timer.period);
    if (timer.runningId == 0) ReportTimerFailure();
}

// Runs the set on a thread of its own, which holds the interpreter lock while
// it runs actions and lets it go between two of them, so the page goes on
// answering. A timer's run hands the arming of its timer to the
// user-interface thread, which alone arms the form's timers; the page stops
// the run before it goes away.
void RunSetOnOwnThread(CMyFormDlg& form, const Text& eventName, const Text& pageId, int controlId,
                       std::unique_ptr<EventContext> context, int slot) {
    auto holder = std::make_shared<std::unique_ptr<EventContext>>(std::move(context));
    const ui::WindowHandle handle = form.Handle();
    CMyFormDlg* running = &form;
    form.OwnRuns().Start([running, handle, eventName, pageId, controlId, holder, slot] {
        RunActionSet(*running, eventName, pageId, controlId, std::move(*holder), nullptr, true);
        if (slot < 0) return;
        ui::PostToUiThread([running, handle, eventName, pageId, slot] {
            if (dynamic_cast<CMyFormDlg*>(ui::Window::FromHandle(handle)) != running) return;
            RearmTimer(*running, slot, eventName, pageId);
        });
    });
}

// Stores the input items ("target" U+0005 "kind" U+0005 "expression",
// separated by U+0004) into the set's context; the expressions are
// evaluated in the caller's.
void StoreInputs(ActionCallReader& action, const Text& inputs, EventContext& setContext) {
    if (inputs.IsEmpty()) return;
    StringTokenizer items(inputs, kItemSeparator);
    while (items.HasMoreTokens()) {
        StringTokenizer fields(items.NextToken(), kFieldSeparator);
        Text target = fields.NextToken();
        bool asText = fields.NextToken() == u"1";
        Text expression = fields.NextToken();
        Text value = asText ? action.EvaluateText(expression) : action.EvaluateArithmetic(expression);
        AssignReference(action.Form(), target.view(), value, true, asText ? VariableStore::kText : VariableStore::kNumeric,
                        &setContext);
    }
}

// The values the set handed back, one per output reference; references past
// them receive the empty text with their type flag left alone.
void StoreOutputs(ActionCallReader& action, const Text& outputs, const ActionSetResult& result) {
    if (outputs.IsEmpty()) return;
    StringTokenizer references(outputs, kItemSeparator);
    for (int i = 0; references.HasMoreTokens(); ++i) {
        Text reference = references.NextToken();
        if (i < result.Count()) {
            std::size_t at = static_cast<std::size_t>(i);
            AssignReference(action.Form(), reference.view(), result.values[at], true, result.flags[at],
                            action.Context());
        } else {
            AssignReference(action.Form(), reference.view(), Text(), false, 0, action.Context());
        }
    }
}

// Calls the set the call names: the set's name, own-thread value, inputs,
// outputs and project reference, separated by U+0002. The run's stop flag of
// a call that waits, 0 otherwise.
bool CallActionSet(ActionCallReader& action, int slot, bool repaint) {
    std::vector<Text> pieces = action.Pieces(5);
    const Text& pageId = action.Args().setPageId;
    Text eventName = SetEventName(pieces[0], pageId);
    bool ownThread = action.EvaluateInt(pieces[1]) == 1;
    std::unique_ptr<EventContext> context = MakeEventContext(action.Form(), SetTablePrefix(action, pieces[4]));
    StoreInputs(action, pieces[2], *context);
    int controlId = action.Args().controlId;
    if (ownThread) {
        if (CMyFormDlg* form = AsForm(action.Form())) {
            RunSetOnOwnThread(*form, eventName, pageId, controlId, std::move(context), slot);
        }
        return false;
    }
    ActionSetResult result;
    bool stopped = RunActionSet(action.Form(), eventName, pageId, controlId, std::move(context), &result, repaint);
    StoreOutputs(action, pieces[3], result);
    return stopped;
}

int CallActionSetAction(ActionCallReader& action) { return CallActionSet(action, -1, false) ? 1 : 0; }

int StartProjectTimerAction(ActionCallReader& action) {
    CMyFormDlg* form = AsForm(action.Form());
    std::vector<Text> pieces = action.Pieces(5);
    int slot = TimerSlotOf(pieces[0]);
    if (!form || slot < 0) return 0;
    ProjectTimerSlot& timer = form->ProjectTimers()[static_cast<std::size_t>(slot)];
    timer.oneShot = false;
    timer.timerText = pieces[2];
    timer.period = static_cast<std::uint32_t>(action.EvaluateInt(pieces[1]));
    timer.timerId = kFirstProjectTimer + static_cast<std::uintptr_t>(slot);
    timer.ownThread = action.EvaluateInt(pieces[3]) == 1;
    timer.actionText = pieces[4];
    if (timer.runningId != 0) form->KillTimer(timer.runningId);
    timer.runningId = 0;
    timer.runningId = form->SetTimer(timer.timerId, timer.period);
    if (timer.runningId == 0) ReportTimerFailure();
    return 0;
}

int StopProjectTimerAction(ActionCallReader& action) {
    CMyFormDlg* form = AsForm(action.Form());
    int slot = TimerSlotOf(action.Piece(0));
    if (!form || slot < 0) return 0;
    ProjectTimerSlot& timer = form->ProjectTimers()[static_cast<std::size_t>(slot)];
    if (timer.runningId != 0) form->KillTimer(timer.runningId);
    timer.runningId = 0;
    timer.oneShot = true;
    return 0;
}

// An expired project timer: its set runs now, or is handed on when the
// timer runs it on its own thread (then the run arms the timer again).
void RunProjectTimer(CMyFormDlg& form, const ActionCall& call, const Text& pageId, int slot) {
    ActionArgs args;
    args.setPageId = pageId;
    args.controlId = FormHost::kFormControlId;
    ActionCallReader reader(form, call, args);
    CallActionSet(reader, slot, true);
}

constexpr ActionRoutineEntry kTimerActions[] = {
    {47, CallActionSetAction,
     {u"Run an action set of the page",
      u"ASET(name) (as written) · own thread (flag) · values handed in (items separated by U+0004, each "
      u"reference, type and expression separated by U+0005; type 1 a text, else a number) · references for "
      u"the values handed back (separated by U+0004) · PRJ(alias) (empty: the running project)",
      u"runs the page's action set (MFACT rows of event P_name) like a subroutine and waits unless it runs "
      u"on its own thread; then the references receive the values it handed back with 491 (the empty text "
      u"past the last); a set that stops the page stops this list too",
      u"none"}},
    {60, StartProjectTimerAction,
     {u"Start a project timer",
      u"TIMER(1 to 10) (as written) · period in ms (number) · ASET(name) or GASET(name) (as written) · own "
      u"thread (flag) · PRJ(alias) (as written)",
      u"arms the page's project timer: the set runs every period (not again while it runs) until 61 stops "
      u"it or the page closes",
      u"none (\"Error setting the timer!\" in a message box when the timer cannot be armed)"}},
    {61, StopProjectTimerAction,
     {u"Stop a project timer",
      u"TIMER(1 to 10) (as written)",
      u"stops the timer; a run of its set finishes first",
      u"none"}},
    {226, CallActionSetAction,
     {u"Run an action set of the project",
      u"GASET(name) (as written) · own thread (flag) · values handed in (as 47) · references for the values "
      u"handed back · PRJ(alias)",
      u"runs an action set of the whole project (MFACT rows with ACTIDJ -1), as 47",
      u"none"}},
};

}  // namespace

void RegisterTimerActions() {
    RegisterActionFamily(kTimerActions);
    SetProjectTimerRunner(RunProjectTimer);
}

}  // namespace wc
