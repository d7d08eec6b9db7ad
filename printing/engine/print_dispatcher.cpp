// Printing one template with a prepared job: the pre-pass that finds the
// page footer, the page total and colour, the silent counting pass when the
// page total is printed, and the hand-over to the driver that the server
// link, the PDF flag or the printer type selects. Copies of PrinterCE
// documents and the names of image files are settled here too.
#include <algorithm>

#include "foundation/date_time_texts.h"
#include "foundation/numbers.h"
#include "foundation/text_file_reader.h"
#include "printing/engine/print_drivers.h"
#include "printing/engine/print_job.h"

namespace wc {

namespace {

// Chunk size handed to the TextFileReader of the pre-pass.
constexpr int kTemplateChunk = 500;
constexpr int kWrongArgumentsText = 5;
constexpr int kCannotOpenText = 0;
constexpr int kCannotOpenEndText = 1;
// Page total used while the counting pass runs, before the real count is known.
constexpr int kCountingPageTotal = 99;

struct PrinterTypeRow {
    int code;
    PrintDriver driver;
};

// Negative profile codes to drivers; several codes share a driver (-1, -21 and -2 plain text; -25
// and -29 EscImageB). A negative code not listed has no driver.
constexpr PrinterTypeRow kPrinterTypes[] = {
    {-1, PrintDriver::PlainText},       {-21, PrintDriver::PlainText},    {-2, PrintDriver::PlainText},
    {-3, PrintDriver::Label},           {-4, PrintDriver::Label},         {-5, PrintDriver::Label},
    {-6, PrintDriver::It3000Image},     {-7, PrintDriver::Pdf},           {-8, PrintDriver::Gt10},
    {-9, PrintDriver::PidionImage},     {-10, PrintDriver::PrinterCE},    {-11, PrintDriver::ImageFile},
    {-12, PrintDriver::ImageFile},      {-13, PrintDriver::ImageFile},    {-14, PrintDriver::ImageFile},
    {-15, PrintDriver::ZebraImage},     {-16, PrintDriver::ZebraImage},   {-17, PrintDriver::ZebraImage},
    {-18, PrintDriver::WindowsPrinting}, {-19, PrintDriver::SkeyeImage},  {-20, PrintDriver::TsplImage},
    {-22, PrintDriver::A01xImage},      {-23, PrintDriver::PclImage},     {-24, PrintDriver::EscImageA},
    {-25, PrintDriver::EscImageB},      {-29, PrintDriver::EscImageB},    {-27, PrintDriver::EscImageC},
    {-28, PrintDriver::PrnLibText},     {-30, PrintDriver::EscText},      {-31, PrintDriver::EscImageD},
};

struct ImageDefault {
    int code;
    const char16_t* name;
};

// Output names for the image-file codes -11 to -14, used only when the caller gives no output
// file.
constexpr ImageDefault kImageDefaults[] = {
    {-11, u"UNDEFINED.BMP"}, {-12, u"UNDEFINED.JPG"}, {-13, u"UNDEFINED.GIF"}, {-14, u"UNDEFINED.PCX"}};

}  // namespace

// Every non-negative code is PrinterCE; a negative code not in the table gives nullopt, which
// PrintOnce reports.
std::optional<PrintDriver> DriverOfPrinterType(int printerType) {
    if (printerType >= 0) return PrintDriver::PrinterCE;
    for (const PrinterTypeRow& row : kPrinterTypes) {
        if (row.code == printerType) return row.driver;
    }
    return std::nullopt;
}

// Reads the template only up to EF or the end of the page footer, noting colour (FC), the need for
// a page total (PT) and the footer top (PF). ReadCommand reads through templateReader, so it is
// pointed at the local reader and cleared on each exit before the reader goes away. Returns 0
// after a reported failure, 1 otherwise.
int PrintJob::PrePass(const Text& path) {
    TextFileReader reader(kTemplateChunk);
    PrepareTemplateReader(reader);
    if (!reader.Open(path)) {
        ReportError(697, PrintText(kCannotOpenText) + path + PrintText(kCannotOpenEndText));
        return 0;
    }
    templateReader = &reader;
    // Cleared so that a previous template's header and footer never carry over.
    collectingHeader = 0;
    collectingFooter = 0;
    footerTop = 0;
    headerText.Empty();
    footerText.Empty();
    auto fail = [this, &reader](int code, const char16_t* name) {
        ReportError(code, PrintText(kWrongArgumentsText) + name);
        templateReader = nullptr;
        reader.Close();
        return 0;
    };
    TemplateCommand command;
    int result = 1;
    while (ReadCommand(command) == 1) {
        const Text& name = command.name;
        if (name.EqualsNoCase(u"EF")) break;
        if (name.EqualsNoCase(u"FC")) {
            if (command.count != 1) return fail(787, u"FC");
            if (TextToInt(command.parameters[0]) != 0) colorUsed = 1;
        } else if (name.EqualsNoCase(u"PT")) {
            needsPageTotal = 1;
        } else if (name.EqualsNoCase(u"PF")) {
            if (command.count != 1) return fail(698, u"PF");
            collectingFooter = 1;
            footerTop = TextToDouble(command.parameters[0]);
        } else if (name.EqualsNoCase(u"/PF")) {
            if (command.count != 0) return fail(699, u"/PF");
            collectingFooter = 0;
            // The reader already stored the start of the closing command.
            if (!footerText.IsEmpty()) {
                // Cuts the stored text at its last '<': "...<" loses that start of the closing
                // command; with no '<' the footer becomes empty.
                const int open = footerText.ReverseFind(u'<');
                footerText = footerText.Left(std::max(open, 0));
            }
            // Nothing after the footer's end is read, so FC or PT placed after /PF are not seen
            // here.
            break;
        }
    }
    templateReader = nullptr;
    reader.Close();
    return result;
}

// A given output file serves as the pattern; otherwise the default for the printer type is used,
// and a type without a default gives an empty name. The placeholders are replaced by the current
// date and time, the document texts and the printer type code; TIP and TPD both give docType.
Text PrintJob::ImageFileName(const Text* outputFile) const {
    Text name;
    if (outputFile != nullptr) {
        name = *outputFile;
    } else {
        for (const ImageDefault& entry : kImageDefaults) {
            if (entry.code == printerTypeCode) name = entry.name;
        }
    }
    Text date;
    Text time;
    CurrentDateTimeText(&date, &time);
    name.Replace(u"[<DATE>]", date);
    name.Replace(u"[<TIME>]", time);
    name.Replace(u"[<EXR>]", docExr);
    name.Replace(u"[<TIP>]", docType);
    name.Replace(u"[<TPD>]", docType);
    name.Replace(u"[<SER>]", docSeries);
    name.Replace(u"[<NUM>]", docNumber);
    name.Replace(u"[<PRINTER_TYPE>]", IntText(printerTypeCode));
    return name;
}

int PrintJob::Print(const Text& path, const Text& text1, const Text& text2, const Text& text3, const Text& text4,
                    Text* outputFile, unsigned char pdfFlag, unsigned char pdfOption, const Text& documentName,
                    const Text& printToFile, ui::WindowHandle parentWindow) {
    // The messages of every copy are kept: only the outer call starts a
    // fresh error text (the counting pass hands back only a failure's).
    if (printDepth_ == 0) errorText.Empty();
    // printDepth_ counts nesting from the counting pass and from PrinterCE copies, so only the
    // outermost call clears errorText.
    ++printDepth_;
    const int result =
        PrintOnce(path, text1, text2, text3, text4, outputFile, pdfFlag, pdfOption, documentName, printToFile,
                  parentWindow);
    --printDepth_;
    return result;
}

int PrintJob::PrintOnce(const Text& path, const Text& text1, const Text& text2, const Text& text3,
                        const Text& text4, Text* outputFile, unsigned char pdfFlag, unsigned char pdfOption,
                        const Text& documentName, const Text& printToFile, ui::WindowHandle parentWindow) {
    docExr = text1;
    docType = text2;
    docSeries = text3;
    docNumber = text4;
    answersRecorded = 0;
    answerCount = 0;
    const int lastSeparator = path.ReverseFind(u'\\');
    // Text before the last backslash; no backslash, or one at position 0, gives an empty folder.
    templateFolder = lastSeparator > 0 ? path.Left(lastSeparator) : Text();

    // Only a pass that is not counting runs the pre-pass; the nested counting Print sees
    // countingPass 1 and goes straight to the driver, which keeps it from recursing again.
    if (countingPass == 0) {
        colorUsed = 0;
        needsPageTotal = 0;
        pageTotal = 1;
        if (!PrePass(path)) return 0;
        if (needsPageTotal) {
            // The counting run prints the whole document with the placeholder total; pageNumber
            // afterwards is the number of pages, which becomes the total for the real run.
            pageTotal = kCountingPageTotal;
            countingPass = 1;
            const Text reportedBefore = errorText;
            const int counted = Print(path, text1, text2, text3, text4, outputFile, pdfFlag, pdfOption,
                                      documentName, printToFile, parentWindow);
            countingPass = 0;
            if (!counted) {
                // On a failed count, the messages collected so far are shown and the real run does
                // not start.
                ShowMessages();
                return 0;
            }
            // The silent pass met what the real run meets again: each pass
            // reports its own, so a fault is reported once.
            errorText = reportedBefore;
            pageTotal = pageNumber;
        }
    }

    DriverCall call;
    call.templatePath = path;
    call.printToFile = printToFile;
    call.documentName = documentName;
    call.parentWindow = parentWindow;
    // A missing driver set reports the same error text that the driver table uses for a missing
    // row.
    auto run = [this](const DriverCall& c) {
        if (drivers == nullptr) {
            ReportError(kNoPrintDriverError, u"No printer driver for printer type " + IntText(printerTypeCode));
            return 0;
        }
        return drivers->Run(*this, c);
    };

    // A server link overrides the PDF flag and the printer type; lastAdvance is not reset on this
    // path.
    if (serverLinked) {
        call.driver = PrintDriver::WindowsPrinting;
        return run(call);
    }
    lastAdvance = 0;
    // The PDF flag takes precedence over the printer type's own driver.
    if (pdfFlag != 0) {
        call.driver = PrintDriver::Pdf;
        call.outputFile = outputFile ? *outputFile : Text();
        call.outputFileOut = outputFile;
        call.pdfFlag = pdfFlag;
        call.pdfOption = pdfOption;
        return run(call);
    }
    const std::optional<PrintDriver> driver = DriverOfPrinterType(printerTypeCode);
    if (!driver) {
        // A code no driver serves would print nothing and report success;
        // it is a profile error the user has to see.
        ReportError(kNoPrintDriverError, u"Unknown printer type " + IntText(printerTypeCode));
        return 0;
    }
    call.driver = *driver;
    switch (*driver) {
    case PrintDriver::PlainText:
        // Of the plain-text codes, only -2 runs in text mode 1.
        call.textMode = printerTypeCode == -2 ? 1 : 0;
        return run(call);
    case PrintDriver::Pdf:
        call.outputFile = outputFile ? *outputFile : Text();
        call.outputFileOut = outputFile;
        return run(call);
    case PrintDriver::Gt10: {
        double measured = 0;
        // The first run fills measured through this pointer; the second run, with the pointer
        // cleared, receives the measure. A failed first run stops before the second.
        call.gt10Measured = &measured;
        if (!run(call)) return 0;
        call.gt10Measured = nullptr;
        call.gt10Measure = measured;
        return run(call);
    }
    case PrintDriver::ImageFile:
        // The computed file name is written back to the caller's outputFile when one was given.
        imagePageCount = 1;
        call.outputFile = ImageFileName(outputFile);
        if (outputFile != nullptr) *outputFile = call.outputFile;
        return run(call);
    case PrintDriver::PrinterCE:
        if (!run(call)) return 0;
        // Counting runs use no copies. Each real run spends one copy, and while copies remain
        // Print runs again with the same document texts, which repeats the pre-pass and any
        // counting pass; copiesLeft 3 prints three times.
        if (countingPass == 0 && --copiesLeft > 0) {
            return Print(path, docExr, docType, docSeries, docNumber, outputFile, pdfFlag, pdfOption, documentName,
                         printToFile, parentWindow);
        }
        return 1;
    default:
        return run(call);
    }
}

}  // namespace wc

namespace wc {

namespace {

// Stored as given and read by InstalledPrintDrivers; it stays null until InstallPrintDrivers is
// called, and passing null clears it.
PrintDrivers* installedDrivers = nullptr;

}  // namespace

PrintDrivers* InstalledPrintDrivers() { return installedDrivers; }
void InstallPrintDrivers(PrintDrivers* drivers) { installedDrivers = drivers; }

}  // namespace wc
