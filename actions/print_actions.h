// The print action and the printer-profile actions, for their tests.
#pragma once

#include "interpreter/action_call_reader.h"

namespace wc {

int PrintAction(ActionCallReader& action);
int PrinterProfileAction(ActionCallReader& action);
int SetPrinterProfileFieldAction(ActionCallReader& action);

}  // namespace wc
