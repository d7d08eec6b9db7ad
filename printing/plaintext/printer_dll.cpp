// Delivery of a plain-text page through PrinterDll.dll: load, bind every
// entry point by name, open, send the packets, print and close; every path
// that opened the printer closes it and every path releases the library.
#include "printing/plaintext/printer_dll.h"

#include <array>
#include <vector>

#include "foundation/numbers.h"
#include "platform/shared_library.h"
#include "printing/engine/print_job.h"

namespace wc {

namespace {

// The page goes out in pieces of at most this many characters, cut without regard to words or line
// ends: a 25-character page is sent as 10, 10 and 5.
constexpr int kPacketLength = 10;
constexpr int kOpenArgument = 0;
// Passed to the print entry point as the number of seconds it may wait for the print to complete.
constexpr int kPrintWaitSeconds = 30;

// One entry point to bind: its exported name and the code and message reported when the library
// lacks it.
struct EntryPoint {
    const char* name;
    int code;
    const char16_t* failure;
};
// In binding order; a missing one is reported with its own code.
constexpr std::array<EntryPoint, 5> kEntryPoints = {{
    {"PrnDef_OpenEx", 790, u"Error loading PrnDef_OpenEx function from dll!"},
    {"PrnDef_TextPacketAddString", 791, u"Error loading PrnDef_TextPacketAddString function from dll!"},
    {"PrnDef_TextPacketSend", 792, u"Error loading PrnDef_TextPacketSend function from dll!"},
    {"PrnDef_PrintAndWaitComplete", 793, u"Error loading PrnDef_PrintAndWaitComplete function from dll!"},
    {"PrnDef_Close", 794, u"Error loading PrnDef_Close function from dll!"},
}};

using OpenFunction = int (*)(int);
using AddStringFunction = int (*)(const char16_t*);
using SendFunction = int (*)();
using PrintFunction = int (*)(int);
using CloseFunction = int (*)();

// The library for one delivery; released when it goes out of scope.
class PrinterLibrary {
public:
    // The handle is null when the library cannot be loaded; Loaded then reports false and the
    // destructor releases nothing.
    PrinterLibrary() : handle_(OpenSharedLibrary(u"PrinterDll.dll")) {}
    ~PrinterLibrary() {
        if (handle_) CloseSharedLibrary(handle_);
    }
    // Copying is deleted so that the handle cannot be released twice.
    PrinterLibrary(const PrinterLibrary&) = delete;
    PrinterLibrary& operator=(const PrinterLibrary&) = delete;

    bool Loaded() const { return handle_ != nullptr; }
    void* Find(const char* name) const { return FindLibrarySymbol(handle_, name); }

private:
    LibraryHandle handle_;
};

// Send and print failures both carry the library's nonzero result in their message.
Text SendFailure(int result) { return u"Error sending data to printer (" + IntText(result) + u")!"; }

}  // namespace

bool PrintThroughPrinterDll(PrintJob& job, const Text& pageText) {
    PrinterLibrary library;
    if (!library.Loaded()) {
        job.ReportError(798, u"Unable to load PrinterDll.dll!");
        return false;
    }
    // Every entry point is bound before the printer is opened, so a missing one is reported while
    // nothing needs closing.
    std::array<void*, kEntryPoints.size()> bound{};
    for (std::size_t i = 0; i < kEntryPoints.size(); ++i) {
        bound[i] = library.Find(kEntryPoints[i].name);
        if (bound[i] == nullptr) {
            job.ReportError(kEntryPoints[i].code, kEntryPoints[i].failure);
            return false;
        }
    }
    // The indexes follow the order of kEntryPoints; reordering that table would bind these calls
    // to the wrong functions.
    const auto open = reinterpret_cast<OpenFunction>(bound[0]);
    const auto addString = reinterpret_cast<AddStringFunction>(bound[1]);
    const auto send = reinterpret_cast<SendFunction>(bound[2]);
    const auto print = reinterpret_cast<PrintFunction>(bound[3]);
    const auto close = reinterpret_cast<CloseFunction>(bound[4]);

    // A result of 0 means no printer was opened, so this path does not call close.
    if (open(kOpenArgument) == 0) {
        job.ReportError(795, u"Error opening printer!");
        return false;
    }
    // The buffer is reused for each packet; the terminating zero is appended because the add entry
    // point takes a zero-terminated string.
    std::vector<char16_t> packet;
    // An empty page sends no packets, but the print call below still runs.
    for (int at = 0; at < pageText.GetLength(); at += kPacketLength) {
        const Text piece = pageText.Mid(at, kPacketLength);
        packet.assign(piece.view().begin(), piece.view().end());
        packet.push_back(u'\0');
        // Each packet is added and then sent at once; a failure at either step closes the printer
        // before it is reported.
        if (addString(packet.data()) == 0) {
            close();
            job.ReportError(796, u"Error setting packet string for printer!");
            return false;
        }
        if (const int result = send(); result != 0) {
            close();
            job.ReportError(797, SendFailure(result));
            return false;
        }
    }
    // The printer is closed whether or not printing succeeded; only then is the result judged.
    const int result = print(kPrintWaitSeconds);
    close();
    if (result != 0) {
        job.ReportError(799, SendFailure(result));
        return false;
    }
    return true;
}

}  // namespace wc
