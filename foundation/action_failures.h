// The count of failures stored into error records on the calling thread.
// The interpreter compares it before and after each action to tell which
// action failed, whatever record the failure went to, and logs it once.
#pragma once

namespace wc {

// Read before and after every action, so it is read in place; constant
// initialisation lets other files reach it without a call.
extern constinit thread_local int actionFailuresOnThisThread;

inline int ActionFailuresOnThisThread() { return actionFailuresOnThisThread; }

}  // namespace wc
