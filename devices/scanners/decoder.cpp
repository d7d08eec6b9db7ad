// The decoder.dll scanner's adapter: the driver's decode thread left the
// scan in the driver before it sent message 1038.
#include "devices/device_messages.h"
#include "devices/scanners/scanners.h"

namespace wc {

void DecoderScanner::Register(DeviceDriverRegistry& registry) { registry.Register(kMsgDecoderScan, *this); }

std::optional<Scan> DecoderScanner::FetchScan(const DriverMessage&) { return KeptScan(*source_); }

}  // namespace wc
