// The project's own ordering of work between threads and its hold on the
// device: 248 takes a CRIT_SEC(n) lock within a time-out, 249 gives it back,
// 250 tells whether it could be taken now; 372 sets the priority of the
// thread that runs the action list; 138 resets the device's idle timer.
#include <cerrno>

#include "actions/action_families.h"
#include "foundation/numbers.h"
#include "foundation/system_services.h"
#include "foundation/text_fields.h"
#include "interpreter/action_call_reader.h"
#include "platform/power.h"
#include "shell/application_of.h"
#include "system/system_state.h"
#include "system/thread_priority.h"

namespace wc {

namespace {

constexpr char16_t kInvalidLock[] = u"Invalid critical section ID!";

ProjectLock* LockOf(ActionCallReader& action, const Text& piece) {
    int number = action.EvaluateInt(ExtractBetween(u"CRIT_SEC(", piece, u")", true));
    return SystemStateOf(ApplicationOf(action.Form())).Locks.Find(number);
}

// 248: a time-out of 0 waits as long as a lock ever waits (15 minutes).
int CritSecEnterAction(ActionCallReader& action) {
    ProjectLock* lock = LockOf(action, action.NextPiece());
    int timeout = action.NextInt();
    if (!lock) return action.Fail(-6, kInvalidLock, u"1.882"), 0;
    std::uint32_t milliseconds = timeout == 0 ? ProjectLocks::kLongestWait : static_cast<std::uint32_t>(timeout);
    if (!lock->Enter(milliseconds)) {
        return action.Fail(-1, u"Error entering critical section or timeout expired!", u"1.883"), 0;
    }
    action.Succeed();
    return 0;
}

// 249
int CritSecLeaveAction(ActionCallReader& action) {
    ProjectLock* lock = LockOf(action, action.Parameters());
    if (!lock) return action.Fail(-6, kInvalidLock, u"1.884"), 0;
    if (!lock->Leave()) return action.Fail(-1, u"Error leaving critical section!", u"1.885"), 0;
    action.Succeed();
    return 0;
}

// 250: "0" when the running thread could take the lock, "1" when another
// thread holds it.
int CritSecProbeAction(ActionCallReader& action) {
    ProjectLock* lock = LockOf(action, action.NextPiece());
    Text target = action.NextPiece();
    if (!lock) return action.Fail(-6, kInvalidLock, u"1.886"), 0;
    action.Assign(target, lock->CouldEnter() ? Text(u"0") : Text(u"1"), VariableStore::kNumeric);
    action.Succeed();
    return 0;
}

// 372: the levels as system/thread_priority.h sets them.
int ThreadPriorityAction(ActionCallReader& action) {
    int level = action.EvaluateInt(action.Parameters());
    if (level < kHighestThreadLevel || level > kIdleThreadLevel) {
        return action.Fail(-1, u"Error setting thread priority!\r\nInvalid Priority Level Specifyed!", u"1.1378"), 0;
    }
    if (int refused = SetCallingThreadLevel(level)) {
        errno = refused;
        return action.Fail(-1, u"Error setting thread priority!\r\n" + LastErrorText(false), u"1.1379"), 0;
    }
    action.Succeed();
    return 0;
}

// 138: the error record is left as it was.
int IdleTimerResetAction(ActionCallReader&) {
    GetPowerService().ResetIdleTimer();
    return 0;
}

constexpr ActionRoutineEntry kLockActions[] = {
    {248, CritSecEnterAction,
     {u"Enter a critical section",
      u"CRIT_SEC lock number (number, 1 to 10) · time-out in ms (number; 0 waits without limit)",
      u"takes the lock for the running thread, waiting up to the time-out",
      u"-6 \"Invalid critical section ID!\" 1.882; -1 \"Error entering critical section or timeout "
      u"expired!\" 1.883"}},
    {249, CritSecLeaveAction,
     {u"Leave a critical section",
      u"lock number (number, 1 to 10): the whole parameter",
      u"releases the lock",
      u"-6 \"Invalid critical section ID!\" 1.884; -1 \"Error leaving critical section!\" 1.885 (a thread "
      u"that does not hold it)"}},
    {250, CritSecProbeAction,
     {u"Test whether another thread holds a critical section",
      u"lock number (number, 1 to 10) · reference",
      u"0 into the reference when the running thread could take the lock now (it is free or already its "
      u"own), 1 when another thread holds it",
      u"-6 \"Invalid critical section ID!\" 1.886"}},
    {372, ThreadPriorityAction,
     {u"Set the thread priority",
      u"level (number, 1 to 8: 1 time-critical, 4 normal, 8 idle): the whole parameter",
      u"the priority of the thread that runs the list",
      u"-1 \"Error setting thread priority!\\r\\nInvalid Priority Level Specifyed!\" 1.1378; -1 \"Error "
      u"setting thread priority!\\r\\n<system text>\" 1.1379"}},
    {138, IdleTimerResetAction,
     {u"Reset the system idle timer",
      u"(none)",
      u"resets the system idle timer, so the device does not suspend or dim for its idle period from now "
      u"on; ERRORCODE unchanged",
      u"none"}},
};

}  // namespace

void RegisterLockActions() { RegisterActionFamily(kLockActions); }

}  // namespace wc
