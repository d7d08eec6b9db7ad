// The prnlib printer library ("prnlib.dll", libprnlib.so here), bound late:
// the library is loaded when the printer opens and its functions are looked
// up by name. Texts go out through its text output, images through its BMP
// output; a printer that reports a continuation status of 1 at opening gets
// a failed output finished (ESC "E") instead of cancelled.
//
// The functions as this client calls them (texts and paths are
// zero-terminated UTF-16; paths are host paths, since the library opens the
// file itself):
//   int PRNOpen(void), PRNInitializePrinter(void), PRNClose(void)
//   int PRNGetPrinterProperty(int*, int*, int*, int*, int*, int*, int*)
//       (the seventh value is the continuation status)
//   int PRNTextOut(int length, const char16_t* text)
//   int PRNBMPOut(const char16_t* path)
//   int PRNGetLastError(void)
// Every one returns 0 for success.
#pragma once

#include "platform/shared_library.h"
#include "platform/text.h"

namespace wc {

class PrnLibPrinter {
public:
    PrnLibPrinter() = default;
    // Closes the printer when it is still open.
    virtual ~PrnLibPrinter();
    PrnLibPrinter(const PrnLibPrinter&) = delete;
    PrnLibPrinter& operator=(const PrnLibPrinter&) = delete;

    // Loads the library, binds its functions, opens and initialises the
    // printer: 0, or 1 (no library), 2 to 7 (a function missing), -100 (not
    // opened), -101 (not initialised), -102 (no continuation status), with
    // the reason in LastError().
    int Open();
    // The printer closed and the library released. Always 0.
    int Close();
    // 0 sent (an empty text is not sent); -1 a continued output that could
    // not be finished; -2 the printer refused it.
    int PrintText(const Text& text);
    // ESC "F" and the line count, answered as PrintText.
    int FeedLines(int n);
    // The BMP file at a device path: 0, -1 not open, -2 or -3 not printed.
    int PrintImage(const Text& devicePath);
    // Ends the current output: 0, or -1 when the printer is not open.
    int Finish();

    bool IsOpen() const { return module_ != nullptr; }
    const Text& LastError() const { return lastError_; }

private:
    using NoArgument = int (*)();
    using TextOut = int (*)(int length, const char16_t* text);
    using BmpOut = int (*)(const char16_t* path);
    using PrinterProperty = int (*)(int*, int*, int*, int*, int*, int*, int*);

    // The printer's last error code, after cancelling what it holds (CAN).
    int CancelAndGetLastError();
    // ESC "E"; in mode 1 an answer of 12 to 15 is a failure.
    int FinishOutput(int mode);
    int SendText(const Text& text);
    // PRNClose and the library released.
    void Release();
    // -1 with "Printer not initialized!".
    int NotOpen();

    NoArgument prnOpen_ = nullptr;
    NoArgument prnClose_ = nullptr;
    NoArgument prnInitializePrinter_ = nullptr;
    TextOut prnTextOut_ = nullptr;
    BmpOut prnBmpOut_ = nullptr;
    NoArgument prnGetLastError_ = nullptr;
    PrinterProperty prnGetPrinterProperty_ = nullptr;
    Text lastError_;
    LibraryHandle module_ = nullptr;
    int continuationStatus_ = 0;
};

}  // namespace wc
