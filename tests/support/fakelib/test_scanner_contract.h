// The contract of the test scanner family, "TestScan.dll" (libTestScan.so):
// the one exact C prototype of each entry point, in the order the driver
// binds them. The driver takes each as decltype(&Name); the fake library
// defines them. A vendor family's contract header has the same form.
#pragma once

#include <cstdint>

#include "devices/scanners/vendor_post.h"

extern "C" {

// Opens the scanner; scans are announced by `message` through `post` to
// `window`.
int TSC_Open(VendorPostFunction post, std::uintptr_t window, unsigned message);
int TSC_Close(void);
int TSC_StartScan(int softTrigger);
int TSC_CancelScan(void);
// Waits up to `timeout` ms for a label: its text into `data` (at most
// `capacity` units with the ending zero) and its code.
int TSC_Read(int timeout, int softTrigger, char16_t* data, int capacity, std::int32_t* code);
int TSC_SetSymbologies(const std::int32_t* codes, int count);
// At most `capacity` codes into `codes`; `count` is how many the scanner
// has enabled.
int TSC_GetSymbologies(std::int32_t* codes, int capacity, int* count);
// The label a message announced.
int TSC_GetScanData(char16_t* data, int capacity, std::int32_t* code);
}
