// The prnlib printer: binding, opening, and the continuation rule that
// decides what a failed text or image output means.
#include "printing/prnlib/prnlib_printer.h"

#include <climits>

#include "platform/device_fs.h"

namespace wc {

namespace {

constexpr char16_t kLibraryName[] = u"prnlib.dll";
constexpr char kNotInitialised[] = "Printer not initialized!";
constexpr char kImageNotPrinted[] = "Error printing image file!";
// CAN, sent by CancelAndGetLastError to drop what the printer holds; ESC starts the finish (E) and
// line feed (F) commands.
constexpr char16_t kCancel = 0x18;
constexpr char16_t kEsc = 0x1B;
// A finishing answer in this range means the output could not be finished.
constexpr int kUnfinishedFirst = 12;
constexpr int kUnfinishedLast = 15;
// A seventh printer property of this value makes a failed output get finished instead of
// cancelled; as a FinishOutput mode, it makes answers 12 to 15 a failure.
constexpr int kContinuedStatus = 1;

}  // namespace

PrnLibPrinter::~PrnLibPrinter() { Close(); }

int PrnLibPrinter::NotOpen() {
    lastError_ = Text::FromUtf8(kNotInitialised);
    return -1;
}

void PrnLibPrinter::Release() {
    // PRNClose runs only when it was bound; clearing module_ is what makes IsOpen false
    // afterwards.
    if (prnClose_ != nullptr) prnClose_();
    CloseSharedLibrary(module_);
    module_ = nullptr;
}

int PrnLibPrinter::Open() {
    // Open on a printer that is already open does nothing, so the continuation status read the
    // first time is kept.
    if (IsOpen()) return 0;
    module_ = OpenSharedLibrary(kLibraryName);
    if (module_ == nullptr) {
        lastError_ = u"Error loading prnlib.dll";
        return 1;
    }
    struct Binding {
        const char* name;
        void** target;
        int code;
    };
    // Bound in table order; the first name not found stops the loop and returns its code, which is
    // 7 for both PRNGetLastError and PRNGetPrinterProperty.
    const Binding bindings[] = {
        {"PRNOpen", reinterpret_cast<void**>(&prnOpen_), 2},
        {"PRNClose", reinterpret_cast<void**>(&prnClose_), 3},
        {"PRNInitializePrinter", reinterpret_cast<void**>(&prnInitializePrinter_), 4},
        {"PRNTextOut", reinterpret_cast<void**>(&prnTextOut_), 5},
        {"PRNBMPOut", reinterpret_cast<void**>(&prnBmpOut_), 6},
        {"PRNGetLastError", reinterpret_cast<void**>(&prnGetLastError_), 7},
        {"PRNGetPrinterProperty", reinterpret_cast<void**>(&prnGetPrinterProperty_), 7},
    };
    for (const Binding& binding : bindings) {
        *binding.target = FindLibrarySymbol(module_, binding.name);
        if (*binding.target != nullptr) continue;
        lastError_ = u"Error loading " + Text::FromUtf8(binding.name) + u" function from dll!";
        // The library is closed without PRNClose, since the printer has not been opened yet.
        CloseSharedLibrary(module_);
        module_ = nullptr;
        return binding.code;
    }
    // Each failing step releases the library, PRNClose included, before its message is set.
    if (prnOpen_() != 0) {
        Release();
        lastError_ = u"Error opening printer driver!";
        return -100;
    }
    if (prnInitializePrinter_() != 0) {
        Release();
        lastError_ = u"Error initializing printer!";
        return -101;
    }
    // Only the seventh value is kept; the other six are read here and dropped.
    int values[7] = {};
    if (prnGetPrinterProperty_(&values[0], &values[1], &values[2], &values[3], &values[4], &values[5], &values[6]) != 0) {
        Release();
        lastError_ = u"Error getting printer continuation status!";
        return -102;
    }
    continuationStatus_ = values[6];
    return 0;
}

int PrnLibPrinter::Close() {
    if (IsOpen()) Release();
    return 0;
}

int PrnLibPrinter::SendText(const Text& text) {
    // No open check here: every caller checks IsOpen first.
    return prnTextOut_(text.GetLength(), text.c_str());
}

int PrnLibPrinter::CancelAndGetLastError() {
    if (!IsOpen()) return NotOpen();
    // The code is read before CAN is sent, so it belongs to the failed output rather than to the
    // cancel.
    const int code = prnGetLastError_();
    SendText(Text(kCancel));
    return code;
}

int PrnLibPrinter::FinishOutput(int mode) {
    if (!IsOpen()) return NotOpen();
    const int result = SendText(Text(kEsc) + u"E");
    // Example: in mode 1 an answer of 13 cancels and returns INT_MIN, which PrintText turns into
    // -1 and PrintImage into -2; in any other mode 13 returns the printer's last error code.
    if (mode == kContinuedStatus && result >= kUnfinishedFirst && result <= kUnfinishedLast) {
        CancelAndGetLastError();
        return INT_MIN;
    }
    // A printer whose last error reads 0 has finished after all.
    return result == 0 ? 0 : CancelAndGetLastError();
}

int PrnLibPrinter::PrintText(const Text& text) {
    // An empty text succeeds even on a closed printer, since it is checked before IsOpen.
    if (text.IsEmpty()) return 0;
    // Nothing is sent to a library that is not bound.
    if (!IsOpen()) return NotOpen();
    if (SendText(text) == 0) return 0;
    if (continuationStatus_ == kContinuedStatus) return FinishOutput(kContinuedStatus) == 0 ? 0 : -1;
    CancelAndGetLastError();
    return -2;
}

int PrnLibPrinter::FeedLines(int n) {
    // Example: FeedLines(3) sends ESC, F and the single UTF-16 unit 3.
    Text command = Text(kEsc) + u"F";
    // A count of 0 would end the zero-terminated text: only two characters.
    if (n != 0) command += static_cast<char16_t>(n);
    return PrintText(command);
}

int PrnLibPrinter::PrintImage(const Text& devicePath) {
    if (!IsOpen()) return NotOpen();
    const Text hostPath = Text::FromUtf8(ToHostPath(devicePath).string());
    if (prnBmpOut_(hostPath.c_str()) == 0) return 0;
    if (continuationStatus_ == kContinuedStatus) {
        if (FinishOutput(kContinuedStatus) == 0) return 0;
        lastError_ = Text::FromUtf8(kImageNotPrinted);
        return -2;
    }
    lastError_ = Text::FromUtf8(kImageNotPrinted);
    CancelAndGetLastError();
    return -3;
}

int PrnLibPrinter::Finish() {
    if (!IsOpen()) return NotOpen();
    // The printer's own continuation status picks the mode and the finishing answer is dropped, so
    // an open printer returns 0.
    FinishOutput(continuationStatus_);
    return 0;
}

}  // namespace wc
