// The action interpreter: runs one action list entry by entry, carries out
// the control-flow entries itself (IF, ELSE IF, ELSE, END IF, WHILE, END
// WHILE, FOR EACH, NEXT, BREAK, CONTINUE, EXIT) with a stack of open blocks,
// and hands every other entry to the routine of its number.
//
// Block ends are looked up in the list's jump table (block_jumps.h), made
// once per list from its action numbers. Before
// a list runs, its nesting is checked once: blocks left open at the end are
// closed when the list ends, while an ELSE, END IF, END WHILE or NEXT that
// meets no block of its kind is passed over, and the project designer is
// told once which list and row is wrong. Only a list nested beyond the
// block bound is refused.
//
// An entry that lets an exception out (its routine, its condition or its
// loop source) fails with the exception's text and the list goes on.
#include <algorithm>
#include <memory>
#include <mutex>
#include <set>
#include <vector>

#include "foundation/action_failures.h"
#include "interpreter/action_call_reader.h"
#include "interpreter/action_rows.h"
#include "interpreter/actions.h"
#include "interpreter/block_jumps.h"
#include "interpreter/evaluation.h"
#include "interpreter/expression.h"
#include "interpreter/parsed_expression.h"
#include "interpreter/record_loops.h"
#include "interpreter/routine_guard.h"
#include "platform/log.h"
#include "platform/ui/interpreter_lock.h"

namespace wc {

namespace {

using interp::BlockJumps;
using interp::IsIfEnd;
using interp::IsIfOpen;
using interp::kBreak;
using interp::kContinue;
using interp::kElse;
using interp::kElseIf;
using interp::kEndIf;
using interp::kEndIfError;
using interp::kEndWhile;
using interp::kExit;
using interp::kExitCancel;
using interp::kForEach;
using interp::kIf;
using interp::kIfError;
using interp::kNext;
using interp::kWhile;

enum class BlockType { If = 1, While = 2, ForEach = 3 };

struct ActionBlock {
    explicit ActionBlock(BlockType blockType) : type(blockType) {}
    BlockType type;
    int actionId = 0;
    bool ifSkip = false;
    bool whileSkip = false;
    int startIndex = 0;
    std::unique_ptr<RecordLoop> loop;
};

RecordLoopOpener& Opener() {
    static RecordLoopOpener opener;
    return opener;
}

std::mutex openerMutex;

std::unique_ptr<RecordLoop> OpenRecordLoop(FormHost& form, const ActionCall& call) {
    RecordLoopOpener opener;
    {
        std::lock_guard<std::mutex> lock(openerMutex);
        opener = Opener();
    }
    if (opener) return opener(form, call);
    ActionError::Set(call.Error(), kActionNotAvailableCode,
                     Text(u"The sources of FOR EACH loops are not built in this client yet!"),
                     Text(u"1.9000"), call.actionId);
    return nullptr;
}

thread_local int runDepth = 0;

class RunDepthGuard {
public:
    RunDepthGuard() { ++runDepth; }
    ~RunDepthGuard() { --runDepth; }
};

// The first entry of the entries that pass the filter whose block end or
// ELSE meets no block of its kind (an END IF with no block open is allowed:
// it does nothing), as a text naming the entry; empty when every end meets
// its block. Blocks left open at the end are no fault. tooDeep is set when
// the list opens more blocks at once than the bound.
struct NestingFault {
    Text text;
    bool tooDeep = false;
};

NestingFault FindNestingFault(std::span<const ActionCall> calls, std::span<const int> numbers,
                              int filterValue, std::span<const int> filterValues) {
    struct Open {
        BlockType type;
        std::size_t index;
    };
    std::vector<Open> open;
    auto where = [&](std::size_t i) {
        return Text(ActionLabel(numbers[i])) + u" at row " + IntText(static_cast<long long>(i) + 1) +
               u" (action id " + IntText(calls[i].actionId) + u")";
    };
    auto kindName = [](BlockType t) {
        return Text(t == BlockType::If ? u"IF" : t == BlockType::While ? u"WHILE" : u"FOR EACH");
    };
    for (std::size_t i = 0; i < numbers.size(); ++i) {
        if (!filterValues.empty() && filterValues[i] != filterValue) continue;
        const int n = numbers[i];
        BlockType closes;
        if (IsIfOpen(n) || n == kWhile || n == kForEach) {
            if (open.size() >= static_cast<std::size_t>(kMaxBlockDepth)) {
                return {where(i) + u" opens more than " + IntText(kMaxBlockDepth) + u" nested blocks", true};
            }
            open.push_back({IsIfOpen(n) ? BlockType::If : n == kWhile ? BlockType::While
                                                                       : BlockType::ForEach,
                            i});
            continue;
        }
        if (n == kElse || n == kElseIf) {
            if (open.empty() || open.back().type != BlockType::If) {
                return {where(i) + (open.empty() ? Text(u" has no IF block open")
                                                 : u" meets a " + kindName(open.back().type) + u" block")};
            }
            continue;
        }
        if (IsIfEnd(n)) {
            if (open.empty()) continue;
            closes = BlockType::If;
        } else if (n == kEndWhile) {
            closes = BlockType::While;
        } else if (n == kNext) {
            closes = BlockType::ForEach;
        } else {
            continue;
        }
        if (open.empty()) return {where(i) + u" has no " + kindName(closes) + u" block open"};
        if (open.back().type != closes) {
            return {where(i) + u" meets a " + kindName(open.back().type) + u" block opened by " +
                    where(open.back().index)};
        }
        open.pop_back();
    }
    return {};
}

// The lists of action numbers last found well nested on this thread, with
// their filter and their jump table: a list run again (every run of a kept
// list) is compared with them, which costs far less than walking its blocks
// again. A list is remembered by its numbers, never by where they lie, so a
// list changed in place is checked afresh. A run holds its table, so a
// nested run that makes room for another list does not take it away.
using SharedJumps = std::shared_ptr<const BlockJumps>;

class WellNestedLists {
public:
    SharedJumps Find(std::span<const int> numbers, int filterValue, std::span<const int> filterValues) const {
        for (const Entry& entry : entries_) {
            if (entry.numbers.size() == numbers.size() && entry.filterValues.size() == filterValues.size() &&
                (filterValues.empty() || entry.filterValue == filterValue) && !numbers.empty() &&
                std::equal(numbers.begin(), numbers.end(), entry.numbers.begin()) &&
                std::equal(filterValues.begin(), filterValues.end(), entry.filterValues.begin())) {
                return entry.jumps;
            }
        }
        return nullptr;
    }
    void Remember(std::span<const int> numbers, int filterValue, std::span<const int> filterValues,
                  SharedJumps jumps) {
        Entry& entry = entries_[next_];
        next_ = (next_ + 1) % kEntries;
        entry.numbers.assign(numbers.begin(), numbers.end());
        entry.filterValues.assign(filterValues.begin(), filterValues.end());
        entry.filterValue = filterValue;
        entry.jumps = std::move(jumps);
    }

private:
    static constexpr std::size_t kEntries = 8;
    struct Entry {
        std::vector<int> numbers;
        std::vector<int> filterValues;
        int filterValue = 0;
        SharedJumps jumps;
    };
    Entry entries_[kEntries];
    std::size_t next_ = 0;
};

// The nesting fault of a list and, unless it is nested too deeply to run,
// its jump table.
struct CheckedList {
    NestingFault fault;
    SharedJumps jumps;
};

CheckedList CheckNesting(std::span<const ActionCall> calls, std::span<const int> numbers, int filterValue,
                         std::span<const int> filterValues) {
    thread_local WellNestedLists wellNested;
    if (SharedJumps jumps = wellNested.Find(numbers, filterValue, filterValues)) return {{}, std::move(jumps)};
    NestingFault fault = FindNestingFault(calls, numbers, filterValue, filterValues);
    if (fault.tooDeep) return {std::move(fault), nullptr};
    auto jumps = std::make_shared<const BlockJumps>(numbers);
    if (fault.text.IsEmpty()) wellNested.Remember(numbers, filterValue, filterValues, jumps);
    return {std::move(fault), std::move(jumps)};
}

// Tells the project designer about a badly nested list, once per fault for
// the whole run of the client, so that a list run by every tap does not
// bring the message back each time.
void ReportNestingFault(const Text& fault) {
    static std::mutex reportedMutex;
    static std::set<std::u16string> reported;
    {
        std::lock_guard<std::mutex> lock(reportedMutex);
        if (!reported.insert(std::u16string(fault.view())).second) return;
    }
    Text message = u"The action list is not well nested: " + fault + u"! The entry is passed over.";
    LogLine("interpreter", message);
    interp::ShowEvaluatorMessage(message.view());
}

// The event whose list runs on this thread (RunningEventScope).
thread_local Text runningEvent;
// The failures of this thread already in the log: a failure in a nested list
// is logged there and not again for the entry that ran the list.
thread_local int failuresLogged = 0;

class Run {
public:
    Run(FormHost& form, std::span<ActionCall> calls, std::span<const int> numbers, const BlockJumps& jumps,
        int controlId, EventContext& context, ActionSetResult* returnValues)
        : form_(form),
          calls_(calls),
          numbers_(numbers),
          jumps_(jumps),
          count_(static_cast<int>(numbers.size())),
          controlId_(controlId),
          context_(context),
          returnValues_(returnValues) {}

    bool Execute(int filterValue, std::span<const int> filterValues);
    bool Cancelled() const { return cancelled_; }
    void CloseAllBlocks();

private:
    // The entry's condition, from the cut kept with the entry. A condition
    // that throws fails its entry and does not hold, so the blocks stay
    // matched.
    bool Condition(const ActionCall& call) {
        try {
            const interp::ParsedCut* cut = interp::KeptCutOfPiece(call, call.parameters.view(), 4, 1, true);
            if (!cut) return EvaluateCondition(form_, call.parameters.view(), &context_, 1);
            interp::Env env{form_, &context_, interp::NoSql(), interp::kNoExport, interp::kNoReport};
            return interp::EvalConditionCut(env, *cut, 1);
        } catch (...) {
            FailActionOnException(call);
            return false;
        }
    }
    void PopBlock() {
        if (blocks_.empty()) return;
        if (blocks_.back().loop) blocks_.back().loop->Close();
        blocks_.pop_back();
    }
    // The next record of a FOR EACH; a source that throws fails the entry
    // (FOR EACH or NEXT) and is closed: its loop has no more records.
    bool Fetch(ActionBlock& block, const ActionCall& call) {
        if (!block.loop) return false;
        try {
            return block.loop->Fetch(form_, context_, context_.tablePrefix, call.actionId);
        } catch (...) {
            FailActionOnException(call);
            fetchThrew_ = true;
            std::unique_ptr<RecordLoop> loop = std::move(block.loop);
            loop->Close();
            return false;
        }
    }
    std::unique_ptr<RecordLoop> OpenLoop(const ActionCall& call) {
        try {
            return OpenRecordLoop(form_, ActionCall::Copy(call));
        } catch (...) {
            FailActionOnException(call);
            return nullptr;
        }
    }
    // Innermost WHILE or FOR EACH block, as an index into blocks_, or -1.
    int InnermostLoop() const {
        for (int b = static_cast<int>(blocks_.size()) - 1; b >= 0; --b) {
            if (blocks_[static_cast<std::size_t>(b)].type != BlockType::If) return b;
        }
        return -1;
    }

    int Step(int i);
    [[gnu::cold, gnu::noinline]] int EntryThrew(int i);
    int FlowStep(int i, int n);
    void CallRoutine(int i, int n, const ActionNumberInfo& info, PlainActionRoutine plain);
    void LogFailure(int i) const;
    Text EventName() const { return runningEvent.IsEmpty() ? Text(u"?") : runningEvent; }

    FormHost& form_;
    std::span<ActionCall> calls_;
    std::span<const int> numbers_;
    const BlockJumps& jumps_;
    int count_;
    int controlId_;
    EventContext& context_;
    ActionSetResult* returnValues_;
    std::vector<ActionBlock> blocks_;
    bool exit_ = false;
    bool cancelled_ = false;
    // Set when a FOR EACH failed to open or its first fetch failed: the
    // matching NEXT then leaves the failure in the error record.
    bool loopFailed_ = false;
    // Set when a loop source threw while fetching.
    bool fetchThrew_ = false;
};

// How many entries ahead of the running one the next kept cuts are fetched:
// far enough for them to arrive from memory while the entries between run.
// A list whose kept cuts fit in the processor's second-level cache (some
// two thousand entries) finds them there on its next run, and fetching
// ahead only costs it instructions, so only longer lists fetch ahead.
constexpr int kPrefetchAhead = 3;
constexpr int kPrefetchFrom = 2048;

bool Run::Execute(int filterValue, std::span<const int> filterValues) {
    bool anyRun = false;
    // A run stays on its thread: whether it has a lock to let go is asked once.
    const bool yields = ui::YieldsInterpreterLock();
    int i = 0;
    while (i < count_) {
        if (!filterValues.empty() && filterValues[static_cast<std::size_t>(i)] != filterValue) {
            ++i;
            continue;
        }
        anyRun = true;
        // Off the user-interface thread the run lets the interpreter lock go
        // between two actions, so the page goes on answering; a run asked to
        // stop meanwhile ends as at EXIT.
        if (yields && !exit_ && !ui::YieldInterpreterLock()) exit_ = true;
        if (exit_) {
            CloseAllBlocks();
            ++i;
            continue;
        }
        // The entry carries this run's context while it runs; a list that
        // runs itself again (an action set calling its own event) gets its
        // own context back afterwards, so a routine reads its call in place.
        ActionCall& call = calls_[static_cast<std::size_t>(i)];
        // What the entries after this one keep is fetched while it runs.
        if (count_ >= kPrefetchFrom && i + kPrefetchAhead < count_) interp::PrefetchKept(calls_[static_cast<std::size_t>(i + kPrefetchAhead)]);
        EventContext* previous = call.context;
        call.context = &context_;
        const int failuresBefore = ActionFailuresOnThisThread();
        // Whatever a routine, a condition or a loop source throws ends only
        // this entry, as its failure; the guard costs the entries that throw
        // nothing.
        int next;
        try {
            next = Step(i);
        } catch (...) {
            next = EntryThrew(i);
        }
        const int failures = ActionFailuresOnThisThread();
        if (failures != failuresBefore && failuresLogged != failures) {
            failuresLogged = failures;
            LogFailure(i);
        }
        call.context = previous;
        i = next;
    }
    return anyRun;
}

void Run::CloseAllBlocks() {
    while (!blocks_.empty()) PopBlock();
}

// Entry i let an exception out: it fails with the exception's text and the
// list goes on with the next entry.
int Run::EntryThrew(int i) {
    FailActionOnException(calls_[static_cast<std::size_t>(i)]);
    return i + 1;
}

// Runs entry i; returns the index of the next entry.
int Run::Step(int i) {
    const int n = numbers_[static_cast<std::size_t>(i)];
    PlainActionRoutine plain;
    const ActionNumberInfo* info = FindActionNumber(n, plain);
    if (!info) return i + 1;
    switch (info->actionClass) {
        case ActionClass::ControlFlow: return FlowStep(i, n);
        case ActionClass::NoRoutine:
        case ActionClass::Empty: return i + 1;
        case ActionClass::Unavailable: {
            const ActionCall& call = calls_[static_cast<std::size_t>(i)];
            const char16_t* message = n >= 613 ? u"Action not available in this Wendrel client!"
                                               : u"Action not available for this Wendrel Client!";
            ActionError::Set(call.Error(), kActionNotAvailableCode, Text(message), Text(info->errorId),
                             call.actionId);
            return i + 1;
        }
        case ActionClass::Routine: CallRoutine(i, n, *info, plain); return i + 1;
    }
    return i + 1;
}

void Run::CallRoutine(int i, int n, const ActionNumberInfo& info, PlainActionRoutine plain) {
    const ActionCall& call = calls_[static_cast<std::size_t>(i)];
    // Most routines are plain functions, called directly; the wrapper
    // carries the others (a tests' routine that captures).
    const ActionRoutine* routine = plain ? nullptr : FindRoutine(n);
    if (!plain && !routine) {
        LogLine("interpreter", u"action " + IntText(n) + LabelInParentheses(n) + u" is not built: page " +
                                   form_.PageId() + u", control " + IntText(controlId_) + u", event " +
                                   EventName());
        SetRoutineNotBuilt(n, call);
        // The line above already told the log.
        failuresLogged = ActionFailuresOnThisThread();
        return;
    }
    ActionArgs args;
    args.controlId = controlId_;
    args.constant = info.constant;
    switch (info.extra) {
        case ActionExtra::ActionSetOfPage: args.setPageId = form_.PageId(); break;
        case ActionExtra::ActionSetOfProject: args.setPageId = Text(u"-1"); break;
        case ActionExtra::CancelFlag: args.cancelled = &cancelled_; break;
        case ActionExtra::ReturnValues: args.returnValues = returnValues_; break;
        default: break;
    }
    if (info.outcome == ActionOutcome::ExitCancelBefore) exit_ = cancelled_ = true;
    ActionCallReader action(form_, call, args);
    int result = plain ? plain(action) : (*routine)(action);
    switch (info.outcome) {
        case ActionOutcome::PageResult: {
            InterpreterState& app = form_.App();
            if (result == 10) {
                if (app.ReturnTargetPageId == form_.PageId() &&
                    app.ReturnTargetPrefix == form_.TablePrefix()) {
                    break;
                }
                exit_ = cancelled_ = true;
                form_.CloseForm(0);
            } else if (result >= 5 && result <= 9) {
                exit_ = cancelled_ = true;
                form_.EndPage(result);
            }
            break;
        }
        case ActionOutcome::ExitCancelOnTrue:
            if (result != 0) exit_ = cancelled_ = true;
            break;
        case ActionOutcome::ExitOnCancel: exit_ = cancelled_; break;
        case ActionOutcome::ExitAfter: exit_ = true; break;
        default: break;
    }
}

// Tells the log which entry failed and where, with what the project reads
// as ERRORCODE and ERRORMSG: a failed action changes nothing on the screen,
// so without this line the project designer cannot see it.
void Run::LogFailure(int i) const {
    const ActionError noRecord;
    const ActionError& error = context_.error ? *context_.error : noRecord;
    const int n = numbers_[static_cast<std::size_t>(i)];
    LogLine("action", u"action " + IntText(n) + LabelInParentheses(n) + u" failed: page " + form_.PageId() + u", event " +
                          EventName() + u", control " + IntText(controlId_) + u", row (ACTIDA) " +
                          IntText(calls_[static_cast<std::size_t>(i)].actionId) + u": ERRORCODE " +
                          IntText(error.code) + u", ERRORMSG " + error.message);
}

int Run::FlowStep(int i, int n) {
    ActionCall& call = calls_[static_cast<std::size_t>(i)];
    switch (n) {
        case kIf:
        case kIfError: {
            bool holds = n == kIf ? Condition(call)
                                  : (context_.error && context_.error->code != 0);
            ActionBlock block(BlockType::If);
            block.actionId = call.actionId;
            block.ifSkip = !holds;
            blocks_.push_back(std::move(block));
            return holds ? i + 1 : jumps_.NextBranch(i);
        }
        case kElse: {
            if (blocks_.empty() || blocks_.back().type != BlockType::If) return i + 1;
            ActionBlock& top = blocks_.back();
            top.ifSkip = !top.ifSkip;
            return top.ifSkip ? jumps_.EndIf(i) : i + 1;
        }
        case kElseIf: {
            if (blocks_.empty() || blocks_.back().type != BlockType::If) return i + 1;
            ActionBlock& top = blocks_.back();
            top.ifSkip = !top.ifSkip;
            if (top.ifSkip) return jumps_.EndIf(i);
            bool holds = Condition(call);
            ActionBlock& again = blocks_.back();
            again.type = BlockType::If;
            again.ifSkip = !holds;
            return holds ? i + 1 : jumps_.NextBranch(i);
        }
        case kEndIf:
        case kEndIfError:
            // An END IF that meets a loop block leaves the loop alone.
            if (!blocks_.empty() && blocks_.back().type == BlockType::If) PopBlock();
            return i + 1;
        case kWhile: {
            bool holds = Condition(call);
            ActionBlock block(BlockType::While);
            block.actionId = call.actionId;
            block.whileSkip = !holds;
            block.startIndex = i;
            blocks_.push_back(std::move(block));
            return holds ? i + 1 : jumps_.EndWhile(i);
        }
        case kEndWhile: {
            if (blocks_.empty() || blocks_.back().type != BlockType::While) return i + 1;
            ActionBlock& top = blocks_.back();
            if (top.whileSkip) {
                PopBlock();
                return i + 1;
            }
            int start = top.startIndex;
            if (Condition(calls_[static_cast<std::size_t>(start)])) return start + 1;
            PopBlock();
            return i + 1;
        }
        case kForEach: {
            ActionBlock block(BlockType::ForEach);
            block.actionId = call.actionId;
            block.startIndex = i;
            loopFailed_ = false;
            block.loop = OpenLoop(call);
            bool opened = static_cast<bool>(block.loop);
            blocks_.push_back(std::move(block));
            if (!opened) {
                loopFailed_ = true;
                return jumps_.Next(i);
            }
            fetchThrew_ = false;
            if (Fetch(blocks_.back(), call)) return i + 1;
            loopFailed_ = fetchThrew_ || blocks_.back().loop->Failed();
            return jumps_.Next(i);
        }
        case kNext: {
            if (loopFailed_) {
                loopFailed_ = false;
            } else {
                ActionError::Clear(context_.error);
            }
            if (blocks_.empty() || blocks_.back().type != BlockType::ForEach) return i + 1;
            ActionBlock& top = blocks_.back();
            if (Fetch(top, call)) return top.startIndex + 1;
            PopBlock();
            return i + 1;
        }
        case kBreak:
        case kContinue: {
            int loop = InnermostLoop();
            if (loop < 0) return i + 1;
            while (static_cast<int>(blocks_.size()) - 1 > loop) PopBlock();
            const bool isWhile = blocks_.back().type == BlockType::While;
            int end = isWhile ? jumps_.EndWhile(i) : jumps_.Next(i);
            if (n == kContinue) return end;
            if (end < count_ && !isWhile) ActionError::Clear(context_.error);
            PopBlock();
            return end < count_ ? end + 1 : count_;
        }
        case kExit:
            exit_ = true;
            return i + 1;
        case kExitCancel:
            exit_ = cancelled_ = true;
            return i + 1;
        default:
            return i + 1;
    }
}

// Binds the run's error record, record count and popup answer: the shared
// ones of the application state under the global keyword state, else the
// run's own.
struct OwnRecords {
    ActionError error;
    int recordCount = 0;
    int lastChoice = 0;
};

void BindRecords(FormHost& form, EventContext& context, OwnRecords& own) {
    InterpreterState& app = form.App();
    if (app.GlobalKeywordState) {
        context.error = &app.SharedActionError;
        context.recordCount = &app.SharedRecordCount;
        context.lastChoice = &app.SharedLastChoice;
    } else {
        context.error = &own.error;
        context.recordCount = &own.recordCount;
        context.lastChoice = &own.lastChoice;
    }
}

}  // namespace

void SetRecordLoopOpener(RecordLoopOpener opener) {
    std::lock_guard<std::mutex> lock(openerMutex);
    Opener() = std::move(opener);
}

std::unique_ptr<EventContext> MakeEventContext(FormHost& form, const Text& tablePrefix) {
    auto context = std::make_unique<EventContext>();
    context->localVariableFlags.fill(VariableStore::kText);
    context->tablePrefix = tablePrefix;
    context->variables = &GetProjectVariableStore(form.App(), tablePrefix.view());
    return context;
}

std::unique_ptr<EventContext> MakeEventContext(FormHost& form) {
    return MakeEventContext(form, form.TablePrefix());
}

RunningEventScope::RunningEventScope(Text eventName) : previous_(std::move(runningEvent)) {
    runningEvent = std::move(eventName);
}

RunningEventScope::~RunningEventScope() { runningEvent = std::move(previous_); }

bool ExecuteActions(FormHost& form, std::span<ActionCall> calls, std::span<const int> actionNumbers,
                    int controlId, int filterValue, std::span<const int> filterValues,
                    bool* cancelled, std::unique_ptr<EventContext> context,
                    ActionSetResult* returnValues, bool flushRepaints) {
    const std::size_t count = std::min(calls.size(), actionNumbers.size());
    calls = calls.first(count);
    actionNumbers = actionNumbers.first(count);
    if (!filterValues.empty() && filterValues.size() < count) filterValues = {};
    if (cancelled) *cancelled = false;
    if (count == 0) return false;

    InterpreterState& app = form.App();
    if (!context) context = MakeEventContext(form);
    if (!context->variables) {
        context->variables = &GetProjectVariableStore(app, context->tablePrefix.view());
    }
    OwnRecords own;
    BindRecords(form, *context, own);

    RunDepthGuard depth;
    if (runDepth > kMaxRunDepth) {
        ActionError::Set(context->error, kActionListDepthCode,
                         u"Action lists nested more than " + IntText(kMaxRunDepth) +
                             u" deep; the list of action id " + IntText(calls[0].actionId) +
                             u" was not run!",
                         Text(u"1.9002"), calls[0].actionId);
        return false;
    }
    CheckedList checked = CheckNesting(calls, actionNumbers, filterValue, filterValues);
    const NestingFault& fault = checked.fault;
    if (fault.tooDeep) {
        ActionError::Set(context->error, kActionListStructureCode,
                         u"The action list was not run: " + fault.text + u"!", Text(u"1.9001"),
                         calls[0].actionId);
        return false;
    }
    if (!fault.text.IsEmpty()) ReportNestingFault(fault.text);

    if (form.HasIdleActions() && app.IdleTime > 0) form.SuspendIdleTimer();
    Run run(form, calls, actionNumbers, *checked.jumps, controlId, *context, returnValues);
    bool anyRun = run.Execute(filterValue, filterValues);
    run.CloseAllBlocks();
    if (flushRepaints) form.FlushRepaints();
    context.reset();
    if (cancelled) *cancelled = run.Cancelled();
    form.RestartIdleTimer();
    return anyRun;
}

}  // namespace wc
