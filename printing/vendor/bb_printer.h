// The printer behind bbappapi.dll (printer type -9). Its functions as this
// client calls them:
//
//   intptr_t BBPrinterOpen(int zero)                 the printer handle; 0 = failure
//   int BBPrinterInit(intptr_t handle)               not examined
//   int BBPrinterClose(intptr_t handle)              not examined
//   int BBPrinterWaitUntilPrintEnd(intptr_t handle)  0 = success, else an error code
//   int BBPrinterPrintBitmap(intptr_t handle, const char16_t* bmpHostPath, int zero)
//                                                    0 = success
#pragma once

#include <cstdint>

#include "platform/text.h"
#include "printing/vendor/vendor_library.h"

namespace wc {

class BbPrinter {
public:
    BbPrinter() = default;
    virtual ~BbPrinter();
    BbPrinter(const BbPrinter&) = delete;
    BbPrinter& operator=(const BbPrinter&) = delete;

    // 0 = open; 1 library missing, 2..6 a function missing, -100 the printer
    // did not open.
    int Open();
    // 0 done, -1 not open, -2 refused.
    int PrintBitmap(const Text& bmpDevicePath);
    int WaitUntilPrintEnd();
    int Close();

    bool IsOpen() const { return library_.Loaded(); }
    const Text& LastError() const { return lastError_; }

private:
    using OpenFn = std::intptr_t (*)(int);
    using HandleFn = int (*)(std::intptr_t);
    using PrintFn = int (*)(std::intptr_t, const char16_t*, int);

    bool NotOpen();

    VendorLibrary library_;
    void* entries_[5] = {};
    OpenFn bbOpen_ = nullptr;
    HandleFn bbInit_ = nullptr;
    HandleFn bbClose_ = nullptr;
    HandleFn bbWaitUntilPrintEnd_ = nullptr;
    PrintFn bbPrintBitmap_ = nullptr;
    Text lastError_;
    std::intptr_t printerHandle_ = 0;
};

}  // namespace wc
