// The printer behind prnlib.dll: page images for printer type -6 and text
// with line feeds for the prnlib text printer (-28). The library's functions
// as this client calls them (all return int):
//
//   PRNOpen(), PRNClose(), PRNInitializePrinter()   0 = success
//   PRNTextOut(int length, const char16_t* text)    0 = done, else the continuation rule
//   PRNBMPOut(const char16_t* bmpHostPath)          0 = done, else the continuation rule
//   PRNGetLastError()                               the printer's last error code
//   PRNGetPrinterProperty(int* x 7)                 0 = success; the seventh is the
//                                                   continuation status
//
// With continuation status 1 a refused output is finished with ESC "E" and
// counts as done when that is accepted; otherwise the job is cancelled (CAN)
// and the printer's last error fetched.
#pragma once

#include <cstdint>

#include "platform/text.h"
#include "printing/vendor/vendor_library.h"

namespace wc {

class PrnLibPrinter {
public:
    PrnLibPrinter() = default;
    virtual ~PrnLibPrinter();
    PrnLibPrinter(const PrnLibPrinter&) = delete;
    PrnLibPrinter& operator=(const PrnLibPrinter&) = delete;

    // 0 = open; 1 library missing, 2..7 a function missing (by binding
    // order), -100 open, -101 initialise, -102 continuation status failed.
    int Open();
    int Close();
    // 0 done, -1 not open, -2 or -3 refused.
    int PrintImage(const Text& bmpDevicePath);
    // 0 done (an empty text sends nothing), -1 not open or a continued
    // output that could not be finished, -2 refused.
    int PrintText(const Text& text);
    int FeedLines(int n);
    // Ends the output with ESC "E". 0 done, -1 not open, -2 when the printer
    // refused it and reports an error.
    int Finish();

    bool IsOpen() const { return library_.Loaded(); }
    const Text& LastError() const { return lastError_; }
    int ContinuationStatus() const { return continuationStatus_; }

private:
    using OpenFn = int (*)();
    using TextOutFn = int (*)(int, const char16_t*);
    using BmpOutFn = int (*)(const char16_t*);
    using PropertyFn = int (*)(int*, int*, int*, int*, int*, int*, int*);

    static constexpr std::uint32_t kFinishFailed = 0x80000000u;

    bool NotOpen();
    int GetContinuationStatus(int& status);
    int CancelAndGetLastError();
    std::uint32_t FinishOutput(int mode);
    int SendText(const Text& text);
    void CloseAfterFailure(const char16_t* message);

    VendorLibrary library_;
    void* entries_[7] = {};
    OpenFn prnOpen_ = nullptr;
    OpenFn prnClose_ = nullptr;
    OpenFn prnInitializePrinter_ = nullptr;
    TextOutFn prnTextOut_ = nullptr;
    BmpOutFn prnBmpOut_ = nullptr;
    OpenFn prnGetLastError_ = nullptr;
    PropertyFn prnGetPrinterProperty_ = nullptr;
    Text lastError_;
    int continuationStatus_ = 0;
};

}  // namespace wc
