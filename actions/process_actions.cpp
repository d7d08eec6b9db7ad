// Other programs and the passing of time: 241 ends the first process of a
// name (asked to end with the exit code first, killed when it does not),
// 242 counts the processes of a name (both see only the processes of the
// user the client runs as), 48 starts a program and may wait for its
// exit code, 54 pauses the action list, blocking the page or keeping its
// messages flowing.
#include <cerrno>
#include <cstdint>

#include "actions/action_families.h"
#include "foundation/numbers.h"
#include "foundation/system_services.h"
#include "interpreter/action_call_reader.h"
#include "interpreter/action_waits.h"
#include "platform/clock.h"
#include "platform/process_table.h"
#include "platform/ui/message_loop.h"
#include "system/process_names.h"
#include "system/program_launch.h"

namespace wc {

namespace {

// The longest a started program is waited for: 15 minutes. A program still
// running then is left to run and the action fails.
constexpr std::uint32_t kProgramWaitLimit = 15u * 60u * 1000u;

Text ErrorText(int code) {
    errno = code;
    return LastErrorText(false);
}

// 241
int TerminateProcessAction(ActionCallReader& action) {
    Text wanted = WantedProcessName(action.NextText());
    int exitCode = action.NextInt();
    ProcessTable& table = GetProcessTable();
    auto snapshot = table.Snapshot();
    if (!snapshot) return action.Fail(-1, u"Error taking system snapshot!\r\n" + LastErrorText(false), u"1.848"), 0;
    if (snapshot->empty()) return action.Fail(-17, u"Process not found on system snapshot!", u"1.849"), 0;
    for (std::size_t i = 0; i < snapshot->size(); ++i) {
        if (!ProcessNameMatches(wanted, (*snapshot)[i])) continue;
        const bool first = i == 0;
        TerminateOutcome outcome = table.Terminate((*snapshot)[i].id, exitCode);
        if (outcome.failed == TerminateOutcome::Step::Open) {
            return action.Fail(-1, u"Error opening process!\r\n" + ErrorText(outcome.error), first ? u"1.850" : u"1.852"),
                   0;
        }
        if (outcome.failed == TerminateOutcome::Step::End) {
            return action.Fail(-1, u"Error terminating process!\r\n" + ErrorText(outcome.error),
                               first ? u"1.851" : u"1.853"),
                   0;
        }
        action.Succeed();
        return 0;
    }
    action.Fail(-17, u"Process not found on system snapshot!", u"1.854");
    return 0;
}

// 242
int CountProcessesAction(ActionCallReader& action) {
    Text wanted = WantedProcessName(action.NextText());
    Text target = action.NextPiece();
    auto snapshot = GetProcessTable().Snapshot();
    if (!snapshot) return action.Fail(-1, u"Error taking system snapshot!\r\n" + LastErrorText(false), u"1.855"), 0;
    int count = 0;
    for (const ProcessEntry& entry : *snapshot) count += ProcessNameMatches(wanted, entry) ? 1 : 0;
    action.Assign(target, IntToText(count), VariableStore::kNumeric);
    action.Succeed();
    return 0;
}

// 48: an empty path starts nothing and leaves the error record as it was.
int RunProgramAction(ActionCallReader& action) {
    Text program = action.NextText();
    Text arguments = action.NextText();
    bool wait = action.NextInt() == 1;
    Text exitTarget = action.NextPiece();
    if (program.IsEmpty()) return 0;
    auto started = StartProgram(program, arguments);
    if (!started) return action.Fail(-4, LastErrorText(false), u"1.147"), 0;
    if (!wait) {
        ReapWhenEnded(*started);
        action.Succeed();
        return 0;
    }
    ProgramEnd end = WaitForProgram(*started, kProgramWaitLimit);
    if (!end.ended) return action.Fail(-4, ErrorText(ETIMEDOUT), u"1.147"), 0;
    action.Assign(exitTarget, IntToText(end.exitCode), VariableStore::kNumeric);
    action.Succeed();
    return 0;
}

// The step between two looks at the page's messages in a responsive wait.
std::int32_t WaitStep(std::int32_t duration) {
    if (duration < 10) return 5;
    if (duration < 100) return 10;
    if (duration < 1000) return 100;
    return 250;
}

// 54: the error record is left as it was. Either way the pause ends early
// when the page ends or the program is asked to end, and action sets on
// threads of their own run meanwhile. A responsive pause waits for the
// page's messages in its steps (handling them as they come), so a tap is
// answered at once rather than at the end of the step.
int WaitAction(ActionCallReader& action) {
    std::int32_t duration = action.NextInt();
    bool responsive = action.NextInt() == 1;
    const FormHost& form = action.Form();
    if (!responsive) {
        if (duration > 0) PauseWithoutMessages(form, static_cast<std::uint32_t>(duration));
        return 0;
    }
    Clock& clock = GetClock();
    const std::int32_t step = WaitStep(duration);
    const std::uint32_t startTick = clock.TickCount();
    // The ticks compare as signed 32-bit numbers, as the device's did; the
    // time passed is their difference, taken without overflow.
    auto signedTick = [](std::uint32_t tick) { return static_cast<std::int32_t>(tick); };
    auto passed = [&](std::uint32_t tick) { return static_cast<std::int32_t>(tick - startTick); };
    PumpMessages(ui::WindowHandle::None);
    std::uint32_t now = clock.TickCount();
    for (;;) {
        if (signedTick(now) < signedTick(startTick) || ActionWaitMustEnd(form)) return 0;
        std::int32_t elapsed = passed(now);
        if (elapsed >= duration) return 0;
        if (step > duration - elapsed) {
            PauseWithoutMessages(form, static_cast<std::uint32_t>(duration - elapsed));
            return 0;
        }
        // Up to a step, handling what comes in it.
        const std::int32_t stepEnd = elapsed + step;
        while (elapsed >= 0 && elapsed < stepEnd) {
            ui::WaitMessage(static_cast<std::uint32_t>(stepEnd - elapsed));
            PumpMessages(ui::WindowHandle::None);
            if (ActionWaitMustEnd(form)) return 0;
            now = clock.TickCount();
            elapsed = passed(now);
        }
    }
}

constexpr ActionRoutineEntry kProcessActions[] = {
    {241, TerminateProcessAction,
     {u"End a process",
      u"process name (text: the executable's name) · exit code (number)",
      u"ends the first process of that name",
      u"-1 \"Error taking system snapshot!\\r\\n<system text>\" 1.848; -17 \"Process not found on system "
      u"snapshot!\" 1.849 (no process at all), 1.854 (none of that name); -1 \"Error opening process!\\r\\n<system "
      u"text>\" 1.850 (the process cannot be opened or has gone: the first process), 1.852 (a later one); -1 \"Error "
      u"terminating process!\\r\\n<system text>\" 1.851 (the first process), 1.853"}},
    {242, CountProcessesAction,
     {u"Count the processes of a program",
      u"process name (text) · reference",
      u"the number of processes of that name into the reference (unchanged on a failure)",
      u"-1 \"Error taking system snapshot!\\r\\n<system text>\" 1.855"}},
    {48, RunProgramAction,
     {u"Run a program",
      u"program (text; empty starts nothing) · arguments (text) · wait for it to end (flag) · reference for "
      u"the exit code",
      u"starts the program; when waiting, its exit code into the reference",
      u"-4 \"<system text>\" 1.147 (the program cannot be started, or did not end within 15 minutes)"}},
    {54, WaitAction,
     {u"Wait",
      u"duration in ms (number) · responsive (number: 1 keeps the page's messages flowing while it waits)",
      u"waits; ERRORCODE unchanged",
      u"none"}},
};

}  // namespace

void RegisterProcessActions() { RegisterActionFamily(kProcessActions); }

}  // namespace wc
