// The Intermec scanner's adapter: message 1036 names, in its wParam, the key
// under which the driver queued the result; an empty queue gives no scan.
#include "devices/device_messages.h"
#include "devices/scanners/scanners.h"

namespace wc {

void IntermecScanner::Register(DeviceDriverRegistry& registry) { registry.Register(kMsgIntermecScan, *this); }

std::optional<Scan> IntermecScanner::FetchScan(const DriverMessage& message) {
    Text data;
    std::int32_t code = 0;
    if (!source_->GetScanData(message.wParam, data, code)) return std::nullopt;
    return Scan{data, UnsignedCodeText(code)};
}

}  // namespace wc
