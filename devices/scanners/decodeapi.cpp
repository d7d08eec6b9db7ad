// The DecodeAPI scanner's adapter: message 1039 hands its own parameters to
// the driver, which gives the data and the type text (0 on success).
#include "devices/device_messages.h"
#include "devices/scanners/scanners.h"

namespace wc {

void DecodeApiScanner::Register(DeviceDriverRegistry& registry) { registry.Register(kMsgDecodeApiScan, *this); }

std::optional<Scan> DecodeApiScanner::FetchScan(const DriverMessage& message) {
    return ScanFromParameters(*source_, message);
}

}  // namespace wc
