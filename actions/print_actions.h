// The print action and the printer-profile actions, for their tests.
#pragma once

#include "interpreter/action_call_reader.h"

namespace wc {

class PrintJob;

// The report-variable list of a print action into the job's report
// variables RVAR(0) to RVAR(99): items joined by U+0004, each "RVAR(n)",
// a kind ("1" a text expression, else arithmetic) and the expression joined
// by U+0005. Numbers outside 0 to 99 are evaluated and not stored.
enum class EmptyReportItem { EndsTheList, Skipped };
void ApplyReportVariables(ActionCallReader& action, const Text& list, PrintJob& job, EmptyReportItem empty);

int PrintAction(ActionCallReader& action);
int PrinterProfileAction(ActionCallReader& action);
int SetPrinterProfileFieldAction(ActionCallReader& action);

}  // namespace wc
