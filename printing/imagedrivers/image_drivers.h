// The page-image drivers as the driver table runs them: each renders the
// template into page pictures and sends every page in its printer's picture
// commands through the job's output channel (see image_driver_frame.h).
// 1 when every page of every copy was sent, 0 after the first failure,
// which has been reported on the job.
#pragma once

namespace wc {

class PrintJob;
struct DriverCall;

// -24, -25, -27, -29, -31: ESC bit-image and raster forms.
int RunEscImageDriver(PrintJob& job, const DriverCall& call);
// -20: TSPL-style PCX download.
int RunTsplImageDriver(PrintJob& job, const DriverCall& call);
// -23: PCL 5 raster.
int RunPclImageDriver(PrintJob& job, const DriverCall& call);
// -15 CPCL, -16 ZPL, -17 EPL2.
int RunLabelImageDriver(PrintJob& job, const DriverCall& call);

}  // namespace wc
