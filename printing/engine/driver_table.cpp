// One row per built driver; the dispatcher reaches each through Run.
#include "printing/engine/driver_table.h"

#include "foundation/numbers.h"
#include "printing/engine/print_job.h"
#include "printing/gdi/gdi_output.h"
#include "printing/labels/label_driver.h"
#include "printing/pdf/pdf_output.h"
#include "printing/plaintext/plain_text_run.h"
#include "printing/vendor/gt10_output.h"
#include "printing/vendor/printer_ce_output.h"
#include "printing/vendor/vendor_image_drivers.h"

namespace wc {

namespace {

// The error of a printer type whose driver is not built.
constexpr int kNoDriverError = 696;

struct DriverRow {
    PrintDriver driver;
    int (*run)(PrintJob& job, const DriverCall& call);
};

constexpr DriverRow kDrivers[] = {
    {PrintDriver::Label,
     [](PrintJob& job, const DriverCall& call) { return PrintLabel(job, call.templatePath, call.printToFile); }},
    {PrintDriver::Pdf, &RunPdfDriver},
    {PrintDriver::PlainText, &RunPlainTextDriver},
    {PrintDriver::ImageFile, &RunGdiDriver},
    {PrintDriver::WindowsPrinting, &RunGdiDriver},
    {PrintDriver::It3000Image, &RunVendorImageDriver},
    {PrintDriver::PidionImage, &RunVendorImageDriver},
    {PrintDriver::SkeyeImage, &RunVendorImageDriver},
    {PrintDriver::A01xImage, &RunVendorImageDriver},
    {PrintDriver::Gt10, &RunGt10Driver},
    {PrintDriver::PrinterCE, &RunPrinterCeDriver},
};

}  // namespace

int StandardPrintDrivers::Run(PrintJob& job, const DriverCall& call) {
    for (const DriverRow& row : kDrivers) {
        if (row.driver == call.driver) return row.run(job, call);
    }
    job.ReportError(kNoDriverError, u"No printer driver for printer type " + IntText(job.printerTypeCode));
    return 0;
}

}  // namespace wc
