// The guard around every action routine: an exception that a routine lets
// out becomes the failure of its action instead of the end of the client.
#pragma once

#include "foundation/action_records.h"

namespace wc {

// The code of an action whose routine let an exception out; the list goes on.
constexpr int kActionExceptionCode = -99;

// Called inside a catch handler around a routine: turns the exception being
// handled into the failure of the call's action (kActionExceptionCode, the
// exception's text as the message, error id 1.9003; a fixed text for one
// that is not a standard exception). Never throws.
void FailActionOnException(const ActionCall& call) noexcept;

// How many exceptions the guard has turned into failures in this process:
// each is a fault to mend where it arose, and tests look for them.
int ActionExceptionsCaught();

}  // namespace wc
