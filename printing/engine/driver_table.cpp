// One row per built driver; the dispatcher reaches each through Run.
#include "printing/engine/driver_table.h"

#include "foundation/numbers.h"
#include "printing/engine/print_job.h"
#include "printing/labels/label_driver.h"

namespace wc {

namespace {

constexpr int kDriverNotBuilt = 696;

struct DriverRow {
    PrintDriver driver;
    int (*run)(PrintJob& job, const DriverCall& call);
};

constexpr DriverRow kDrivers[] = {
    {PrintDriver::Label, [](PrintJob& job, const DriverCall& call) { return PrintLabel(job, call.templatePath, call.printToFile); }},
};

}  // namespace

int TablePrintDrivers::Run(PrintJob& job, const DriverCall& call) {
    for (const DriverRow& row : kDrivers) {
        if (row.driver == call.driver) return row.run(job, call);
    }
    job.ReportError(kDriverNotBuilt, u"No printer driver for printer type " + IntText(job.printerTypeCode));
    return 0;
}

}  // namespace wc
