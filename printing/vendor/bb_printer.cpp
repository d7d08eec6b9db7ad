// bbappapi.dll bound late: open, print bitmaps, wait for the end, close.
#include "printing/vendor/bb_printer.h"

#include <string>

namespace wc {

namespace {

// Open reads kMissing[missing - 1], so Bind's nonzero result is taken as a one-based position in
// the name list; these messages must stay in the same order as the names passed to Bind.
constexpr const char16_t* kMissing[] = {
    u"Error loading BBPrinterOpen function from dll!",
    u"Error loading BBPrinterInit function from dll!",
    u"Error loading BBPrinterClose function from dll!",
    u"Error loading BBPrinterWaitUntilPrintEnd function from dll!",
    u"Error loading BBPrinterPrintBitmap function from dll!",
};

}  // namespace

// Close does nothing unless the library is loaded, so destroying a printer that never opened, or
// was already closed, is harmless.
BbPrinter::~BbPrinter() { Close(); }

int BbPrinter::Open() {
    if (!library_.Load(u"bbappapi.dll")) {
        lastError_ = u"Error loading bbappapi.dll";
        return 1;
    }
    const int missing = library_.Bind({"BBPrinterOpen", "BBPrinterInit", "BBPrinterClose",
                                       "BBPrinterWaitUntilPrintEnd", "BBPrinterPrintBitmap"},
                                      entries_);
    if (missing != 0) {
        lastError_ = kMissing[missing - 1];
        // One-based position plus one gives 2..6, so 1 stays free for the missing library.
        return missing + 1;
    }
    // entries_ is filled in the order of the names given to Bind, so these indices follow that
    // list.
    bbOpen_ = EntryAs<OpenFn>(entries_[0]);
    bbInit_ = EntryAs<HandleFn>(entries_[1]);
    bbClose_ = EntryAs<HandleFn>(entries_[2]);
    bbWaitUntilPrintEnd_ = EntryAs<HandleFn>(entries_[3]);
    bbPrintBitmap_ = EntryAs<PrintFn>(entries_[4]);
    printerHandle_ = bbOpen_(0);
    if (printerHandle_ == 0) {
        // Releasing the library here makes NotOpen and IsOpen report the printer as not open.
        library_.Release();
        lastError_ = u"Error opening printer driver!";
        return -100;
    }
    bbInit_(printerHandle_);
    return 0;
}

// The open state is judged by the loaded library, not by the handle; the error text is set as a
// side effect.
bool BbPrinter::NotOpen() {
    if (library_.Loaded()) return false;
    lastError_ = u"Printer not initialized!";
    return true;
}

int BbPrinter::PrintBitmap(const Text& bmpDevicePath) {
    if (NotOpen()) return -1;
    const Text path = LibraryPath(bmpDevicePath);
    if (bbPrintBitmap_(printerHandle_, path.c_str(), 0) == 0) return 0;
    lastError_ = u"Error printing image file!";
    return -2;
}

int BbPrinter::WaitUntilPrintEnd() {
    if (NotOpen()) return -1;
    const int code = bbWaitUntilPrintEnd_(printerHandle_);
    if (code == 0) return 0;
    // The code is printed as unsigned 32 bits, so -1 shows as 4294967295.
    lastError_ = u"Error finishing printout(" + Text::FromUtf8(std::to_string(std::uint32_t(code))) + u")!";
    return -2;
}

// The handle is zeroed and the library released, so repeated calls are harmless; the result is
// always 0.
int BbPrinter::Close() {
    if (library_.Loaded()) {
        if (printerHandle_ != 0) bbClose_(printerHandle_);
        printerHandle_ = 0;
        library_.Release();
    }
    return 0;
}

}  // namespace wc
