// Plain text to the vendor printer library PrinterDll.dll (printer type
// -21), loaded when a document is delivered and released after it. The
// library takes the page in packets of ten UTF-16 characters, each
// zero-terminated, sends each packet at once and prints when told.
//
// The entry points, as this client calls them:
//   int PrnDef_OpenEx(int)                          0: no printer
//   int PrnDef_TextPacketAddString(const char16_t*) 0: refused
//   int PrnDef_TextPacketSend(void)                 0: sent, else an error code
//   int PrnDef_PrintAndWaitComplete(int seconds)    0: printed, else an error code
//   int PrnDef_Close(void)                          result not used
#pragma once

#include "platform/text.h"

namespace wc {

class PrintJob;

// Delivers the page text; false after the failure was reported on the job.
bool PrintThroughPrinterDll(PrintJob& job, const Text& pageText);

}  // namespace wc
