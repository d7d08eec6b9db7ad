// prnlib.dll bound late: opening, page images, text, line feeds and the
// continuation rule for output the printer refused.
#include "printing/vendor/prnlib_printer.h"

#include <string_view>

namespace wc {

namespace {

// Sent with length 1 by CancelAndGetLastError after the error code is read.
constexpr char16_t kCancel[] = u"\x18";
constexpr char16_t kEndOutput[] = u"\x1b" u"E";

struct MissingFunction {
    int result;
    const char16_t* message;
};

// Result and message by binding position; PRNGetPrinterProperty shares 7.
constexpr MissingFunction kMissing[] = {
    {2, u"Error loading PRNOpen function from dll!"},
    {3, u"Error loading PRNClose function from dll!"},
    {4, u"Error loading PRNInitializePrinter function from dll!"},
    {5, u"Error loading PRNTextOut function from dll!"},
    {6, u"Error loading PRNBMPOut function from dll!"},
    {7, u"Error loading PRNGetLastError function from dll!"},
    {7, u"Error loading PRNGetPrinterProperty function from dll!"},
};

}  // namespace

PrnLibPrinter::~PrnLibPrinter() { Close(); }

int PrnLibPrinter::Open() {
    if (!library_.Load(u"prnlib.dll")) {
        lastError_ = u"Error loading prnlib.dll";
        return 1;
    }
    // Bind gives 0 when all names are bound, otherwise the 1-based position of a missing one,
    // which indexes kMissing.
    const int missing = library_.Bind({"PRNOpen", "PRNClose", "PRNInitializePrinter", "PRNTextOut", "PRNBMPOut",
                                       "PRNGetLastError", "PRNGetPrinterProperty"},
                                      entries_);
    if (missing != 0) {
        lastError_ = kMissing[missing - 1].message;
        return kMissing[missing - 1].result;
    }
    // The entries follow the order of the names passed to Bind.
    prnOpen_ = EntryAs<OpenFn>(entries_[0]);
    prnClose_ = EntryAs<OpenFn>(entries_[1]);
    prnInitializePrinter_ = EntryAs<OpenFn>(entries_[2]);
    prnTextOut_ = EntryAs<TextOutFn>(entries_[3]);
    prnBmpOut_ = EntryAs<BmpOutFn>(entries_[4]);
    prnGetLastError_ = EntryAs<OpenFn>(entries_[5]);
    prnGetPrinterProperty_ = EntryAs<PropertyFn>(entries_[6]);
    // Open, initialise and read the status in this order; each failure closes the printer, unloads
    // the library and sets the message.
    if (prnOpen_() != 0) {
        CloseAfterFailure(u"Error opening printer driver!");
        return -100;
    }
    if (prnInitializePrinter_() != 0) {
        CloseAfterFailure(u"Error initializing printer!");
        return -101;
    }
    if (GetContinuationStatus(continuationStatus_) != 0) {
        CloseAfterFailure(u"Error getting printer continuation status!");
        return -102;
    }
    return 0;
}

void PrnLibPrinter::CloseAfterFailure(const char16_t* message) {
    prnClose_();
    library_.Release();
    lastError_ = message;
}

int PrnLibPrinter::Close() {
    if (library_.Loaded()) {
        prnClose_();
        library_.Release();
    }
    return 0;
}

// Besides answering, sets the last error when the library is not loaded, so every public call
// reports why it returned -1.
bool PrnLibPrinter::NotOpen() {
    if (library_.Loaded()) return false;
    lastError_ = u"Printer not initialized!";
    return true;
}

int PrnLibPrinter::GetContinuationStatus(int& status) {
    if (NotOpen()) return -1;
    int values[7] = {};
    const int result =
        prnGetPrinterProperty_(&values[0], &values[1], &values[2], &values[3], &values[4], &values[5], &values[6]);
    // Only the seventh property, the continuation status, is kept; the other six are read and
    // dropped.
    status = values[6];
    return result;
}

int PrnLibPrinter::CancelAndGetLastError() {
    if (NotOpen()) return -1;
    const int code = prnGetLastError_();
    // The error code is fetched before the cancel is sent, so it describes the refused output.
    prnTextOut_(1, kCancel);
    return code;
}

std::uint32_t PrnLibPrinter::FinishOutput(int mode) {
    if (NotOpen()) return std::uint32_t(-1);
    const int result = prnTextOut_(2, kEndOutput);
    if (result == 0) return 0;
    // In mode 1 a finish result of 12 to 15 cancels and returns kFinishFailed, which is never 0,
    // so callers count it as a failure whatever the error code.
    if (mode == 1 && result >= 12 && result <= 15) {
        CancelAndGetLastError();
        return kFinishFailed;
    }
    // The output was refused; a printer that then reports no error code
    // has taken it after all.
    return std::uint32_t(CancelAndGetLastError());
}

int PrnLibPrinter::SendText(const Text& text) {
    if (prnTextOut_(text.GetLength(), text.c_str()) == 0) return 0;
    // With continuation status 1 a refused text counts as sent when the finishing ESC "E" is
    // accepted.
    if (continuationStatus_ == 1) return FinishOutput(1) == 0 ? 0 : -1;
    CancelAndGetLastError();
    return -2;
}

int PrnLibPrinter::PrintText(const Text& text) {
    if (text.IsEmpty()) return 0;
    // Nothing is sent to a library that is not bound.
    if (NotOpen()) return -1;
    return SendText(text);
}

int PrnLibPrinter::FeedLines(int n) {
    if (NotOpen()) return -1;
    Text command(u"\x1b" u"F");
    // The count follows ESC "F" as one character; n = 3 sends three characters, and n = 0 sends
    // ESC "F" alone.
    if (n != 0) command += char16_t(n);
    return SendText(command);
}

int PrnLibPrinter::PrintImage(const Text& bmpDevicePath) {
    if (NotOpen()) return -1;
    // The library is given the path converted by LibraryPath, not the device path.
    const Text path = LibraryPath(bmpDevicePath);
    if (prnBmpOut_(path.c_str()) == 0) return 0;
    if (continuationStatus_ == 1) {
        if (FinishOutput(1) == 0) return 0;
        lastError_ = u"Error printing image file!";
        return -2;
    }
    lastError_ = u"Error printing image file!";
    CancelAndGetLastError();
    return -3;
}

int PrnLibPrinter::Finish() {
    if (NotOpen()) return -1;
    // The stored continuation status is the mode, so the 12 to 15 rule applies only to printers
    // with status 1.
    if (FinishOutput(continuationStatus_) == 0) return 0;
    lastError_ = u"Error finishing printout!";
    return -2;
}

}  // namespace wc
