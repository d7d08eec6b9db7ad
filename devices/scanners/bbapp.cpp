// The bbappapi scanner's adapter: message 1726 carries nothing; the driver
// gives the data and the type text (0 on success).
#include "devices/device_messages.h"
#include "devices/scanners/scanners.h"

namespace wc {

void BbAppScanner::Register(DeviceDriverRegistry& registry) { registry.Register(kMsgBbAppScan, *this); }

std::optional<Scan> BbAppScanner::FetchScan(const DriverMessage&) {
    Scan scan;
    if (source_->GetScanData(scan.data, scan.type) != 0) return std::nullopt;
    return scan;
}

}  // namespace wc
