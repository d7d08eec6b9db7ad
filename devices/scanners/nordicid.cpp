// The Nordic ID scanner's adapter: the driver's keyboard hook left the scan
// in the driver before it sent message 1051.
#include "devices/device_messages.h"
#include "devices/scanners/scanners.h"

namespace wc {

void NordicIdScanner::Register(DeviceDriverRegistry& registry) { registry.Register(kMsgNordicIdScan, *this); }

std::optional<Scan> NordicIdScanner::FetchScan(const DriverMessage&) { return KeptScan(*source_); }

}  // namespace wc
