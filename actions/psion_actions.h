// The Psion symbology pair, which has no action numbers of its own: the
// generic actions 414 and 415 run it on a connected Psion scanner.
#pragma once

#include "interpreter/action_call_reader.h"

namespace wc {

int PsionSetSymbologiesAction(ActionCallReader& action);
int PsionGetSymbologiesAction(ActionCallReader& action);

}  // namespace wc
