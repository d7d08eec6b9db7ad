// The count of failures stored into error records on the calling thread.
// The interpreter compares it before and after each action to tell which
// action failed, whatever record the failure went to, and logs it once.
#pragma once

namespace wc {

int ActionFailuresOnThisThread();

}  // namespace wc
