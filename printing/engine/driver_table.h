// The drivers that are built, by the driver a printer type selects: the
// PrintDrivers the client installs for its print jobs. A driver that is not
// in the table reports that the printer type cannot print yet.
#pragma once

#include "printing/engine/print_drivers.h"

namespace wc {

class StandardPrintDrivers final : public PrintDrivers {
public:
    int Run(PrintJob& job, const DriverCall& call) override;
};

}  // namespace wc
