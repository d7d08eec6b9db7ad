// The priority of the thread that runs an action list, in the device's eight
// levels: 1 time-critical, 2 highest, 3 above normal, 4 normal, 5 below
// normal, 6 lowest, 7 above idle, 8 idle.
//
// Linux lets an ordinary user lower a thread's priority but not raise it
// again: a nice value once raised cannot come back down, and a thread in the
// idle policy cannot leave it, unless the user holds CAP_SYS_NICE or a
// RLIMIT_NICE that reaches that far. So the levels are set as far as they
// can be undone:
// - normal is the ordinary policy at the nice value the client ran at when
//   a level was first set (its base);
// - the levels above normal lower the nice value below the base (15, 10 and
//   5 steps); where the user may not, the system refuses and nothing
//   changes;
// - the levels below normal raise it (5, 10, 15 steps and the weakest, 19)
//   where the user may come back to the base afterwards; otherwise the thread
//   keeps its nice value and runs in the batch policy, which an ordinary
//   user may leave again, so that normal can always be set back.
#pragma once

namespace wc {

inline constexpr int kHighestThreadLevel = 1;
inline constexpr int kNormalThreadLevel = 4;
inline constexpr int kIdleThreadLevel = 8;

// Sets the level (1 to 8) of the calling thread; 0, or the errno value of
// the system's refusal (nothing changed then).
int SetCallingThreadLevel(int level);

}  // namespace wc
