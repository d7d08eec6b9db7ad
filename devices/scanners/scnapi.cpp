// The SCNAPI32 scanner's adapter: message 1035 hands its own parameters to
// the driver, which gives the data and the type text (0 on success).
#include "devices/device_messages.h"
#include "devices/scanners/scanners.h"

namespace wc {

void ScnApiScanner::Register(DeviceDriverRegistry& registry) { registry.Register(kMsgScnApiScan, *this); }

std::optional<Scan> ScnApiScanner::FetchScan(const DriverMessage& message) {
    return ScanFromParameters(*source_, message);
}

}  // namespace wc
