// The page printers reached only through their makers' libraries: the
// template is rendered into one 1-bit BMP per page, and the pages go to the
// library one by one. Each copy is a complete run: printer opened, pages
// rendered and printed, printer closed.
//
//   -6  prnlib.dll (PrnLibPrinter), 8 dots per mm
//   -9  bbappapi.dll (BbPrinter), 7 dots per mm
//   -19 HuWPTCPrinter.dll: int PrintBitmap(const char16_t* bmpHostPath, int, int),
//       non-zero = success; 8 dots per mm
//   -22 tvout.dll on the device "PNT1:" (tv_out_bitmap.h), pages 384 dots wide
#pragma once

#include "platform/text.h"

namespace wc {

class PrintJob;
struct DriverCall;

// 1 printed, 0 failed after reporting.
int PrintIt3000Image(PrintJob& job, const Text& templatePath);
int PrintPidionImage(PrintJob& job, const Text& templatePath);
int PrintSkeyeImage(PrintJob& job, const Text& templatePath);
int PrintA01xImage(PrintJob& job, const Text& templatePath);

// The driver-table entry of the four printer types.
int RunVendorImageDriver(PrintJob& job, const DriverCall& call);

}  // namespace wc
