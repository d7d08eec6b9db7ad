// The outputs a print can go to, as the dispatcher sees them: which driver
// a printer type code selects, what each driver is given, and the one
// interface through which the dispatcher calls the drivers. The drivers
// themselves (plain text, label languages, PDF, page images, vendor
// printers, the PrinterCE engine) implement it; tests record the calls.
#pragma once

#include <optional>

#include "platform/text.h"
#include "platform/ui/types.h"

namespace wc {

class PrintJob;

// The error of a print whose printer type no driver serves: it would print
// nothing, which is no success. A code of its own, apart from the codes of
// the drivers' own failures.
constexpr int kNoPrintDriverError = 695;

enum class PrintDriver {
    PlainText,        // -1, -21 (mode 0), -2 (mode 1)
    Label,            // -3, -4, -5
    It3000Image,      // -6
    Pdf,              // -7, or the PDF flag of the print
    Gt10,             // -8, called twice: measuring, then printing
    PidionImage,      // -9
    PrinterCE,        // -10 and every code 0 or above
    ImageFile,        // -11 .. -14: page image files
    ZebraImage,       // -15, -16, -17
    WindowsPrinting,  // -18, and every print through a server link
    SkeyeImage,       // -19
    TsplImage,        // -20
    A01xImage,        // -22
    PclImage,         // -23
    EscImageA,        // -24
    EscImageB,        // -25, -29
    EscImageC,        // -27
    PrnLibText,       // -28
    EscText,          // -30
    EscImageD,        // -31
};

// The driver of a printer type code; nullopt for a code no driver serves.
std::optional<PrintDriver> DriverOfPrinterType(int printerType);

// What a driver is given; the fields a driver does not use stay empty.
struct DriverCall {
    PrintDriver driver = PrintDriver::PlainText;
    Text templatePath;
    Text printToFile;
    int textMode = 0;               // plain text: 0 or 1
    Text outputFile;                // PDF file, or the image file name
    // The caller's output file text, which receives the resolved PDF name;
    // null when the caller gave none.
    Text* outputFileOut = nullptr;
    unsigned char pdfFlag = 0;
    unsigned char pdfOption = 0;
    Text documentName;
    ui::WindowHandle parentWindow = ui::WindowHandle::None;
    // GT10: the first call measures into gt10Measured, the second prints
    // with gt10Measure.
    double* gt10Measured = nullptr;
    std::optional<double> gt10Measure;
};

class PrintDrivers {
public:
    virtual ~PrintDrivers() = default;
    // 1 on success, 0 on failure with the reason reported on the job.
    virtual int Run(PrintJob& job, const DriverCall& call) = 0;
};

}  // namespace wc

namespace wc {

// The drivers the print action hands its jobs to; none until the outputs
// are installed at start (tests install recording ones). Not owned.
PrintDrivers* InstalledPrintDrivers();
void InstallPrintDrivers(PrintDrivers* drivers);

}  // namespace wc

#include <cstdint>

namespace wc {

struct PrinterProfile;

// The serial device of a profile: PRTACL's device name, else "COM<n>:", or
// "\$device\COM<n>" from 10 on.
Text SerialDeviceName(const PrinterProfile& profile);
// The four bytes of a dotted quad such as 10.0.0.5 (most significant
// first); nullopt for any other text, which is resolved as a host name.
std::optional<std::uint32_t> DottedQuadAddress(const Text& server);
// A Bluetooth printer's device address: PRTSRV without its ":" and "-",
// read as at most 16 hexadecimal digits (0 for a longer text).
std::uint64_t PrinterBluetoothAddress(const Text& server);

}  // namespace wc
