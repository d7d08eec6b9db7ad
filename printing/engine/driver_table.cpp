// One row per built driver; the dispatcher reaches each through Run.
#include "printing/engine/driver_table.h"

#include "foundation/numbers.h"
#include "printing/engine/print_job.h"
#include "printing/escpos/esc_native_barcode.h"
#include "printing/escpos/escpos_run.h"
#include "printing/gdi/gdi_output.h"
#include "printing/imagedrivers/image_drivers.h"
#include "printing/labels/label_driver.h"
#include "printing/pdf/pdf_output.h"
#include "printing/plaintext/plain_text_run.h"
#include "printing/prnlib/prnlib_run.h"
#include "printing/vendor/gt10_output.h"
#include "printing/vendor/printer_ce_output.h"
#include "printing/vendor/vendor_image_drivers.h"

namespace wc {

namespace {

// One row of the driver table: the driver value a printer type or flag selects, paired with a
// plain function pointer that receives the job and the whole call and returns the driver's result.
struct DriverRow {
    PrintDriver driver;
    int (*run)(PrintJob& job, const DriverCall& call);
};

// Capture-free lambdas convert to the function pointer, so the Label, EscText and PrnLibText rows
// adapt drivers that take only some fields of the call; the EscText row also hands over
// MakeEscBarcodeCommand. Several rows share one run function (ImageFile and WindowsPrinting, the
// four EscImage drivers, the four vendor image drivers), and that function receives the same call,
// call.driver included.
constexpr DriverRow kDrivers[] = {
    {PrintDriver::Label,
     [](PrintJob& job, const DriverCall& call) { return PrintLabel(job, call.templatePath, call.printToFile); }},
    {PrintDriver::Pdf, &RunPdfDriver},
    {PrintDriver::PlainText, &RunPlainTextDriver},
    {PrintDriver::ImageFile, &RunGdiDriver},
    {PrintDriver::WindowsPrinting, &RunGdiDriver},
    {PrintDriver::EscText,
     [](PrintJob& job, const DriverCall& call) { return PrintEscText(job, call.templatePath, call.printToFile, MakeEscBarcodeCommand); }},
    {PrintDriver::PrnLibText, [](PrintJob& job, const DriverCall& call) { return PrintPrnLibText(job, call.templatePath); }},
    {PrintDriver::EscImageA, &RunEscImageDriver},
    {PrintDriver::EscImageB, &RunEscImageDriver},
    {PrintDriver::EscImageC, &RunEscImageDriver},
    {PrintDriver::EscImageD, &RunEscImageDriver},
    {PrintDriver::TsplImage, &RunTsplImageDriver},
    {PrintDriver::PclImage, &RunPclImageDriver},
    {PrintDriver::ZebraImage, &RunLabelImageDriver},
    {PrintDriver::It3000Image, &RunVendorImageDriver},
    {PrintDriver::PidionImage, &RunVendorImageDriver},
    {PrintDriver::SkeyeImage, &RunVendorImageDriver},
    {PrintDriver::A01xImage, &RunVendorImageDriver},
    {PrintDriver::Gt10, &RunGt10Driver},
    {PrintDriver::PrinterCE, &RunPrinterCeDriver},
};

}  // namespace

// Linear search of the table; the first row whose driver equals call.driver runs, and its result
// is returned as it is.
int StandardPrintDrivers::Run(PrintJob& job, const DriverCall& call) {
    for (const DriverRow& row : kDrivers) {
        if (row.driver == call.driver) return row.run(job, call);
    }
    // A driver with no row reports kNoPrintDriverError and returns 0, the failure value callers
    // test; the message names the job's printer type code, not the driver value that was looked
    // up.
    job.ReportError(kNoPrintDriverError, u"No printer driver for printer type " + IntText(job.printerTypeCode));
    return 0;
}

}  // namespace wc
