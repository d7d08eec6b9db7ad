// The external scanner's adapter: its reader thread posts message 1047 with
// a parked text in lParam. The scanner reports no symbology.
#include "devices/device_messages.h"
#include "devices/scanners/scanners.h"
#include "forms/posted_texts.h"

namespace wc {

void ExternalScanner::Register(DeviceDriverRegistry& registry) { registry.Register(kMsgExternalScan, *this); }

std::optional<Scan> ExternalScanner::FetchScan(const DriverMessage& message) {
    // A parameter that names no parked text carries no scan.
    std::optional<Text> data = TakeParkedText(static_cast<std::uintptr_t>(message.lParam));
    if (!data) return std::nullopt;
    return Scan{*data, Text()};
}

}  // namespace wc
