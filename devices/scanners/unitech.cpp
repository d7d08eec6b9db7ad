// The Unitech scanner's adapter: message 1037 announces a scan only with
// wParam 5; the driver then reads it into its kept text and code. Other
// wParam values change nothing.
#include "devices/device_messages.h"
#include "devices/scanners/scanners.h"

namespace wc {

void UnitechScanner::Register(DeviceDriverRegistry& registry) { registry.Register(kMsgUnitechScan, *this); }

MessageTake UnitechScanner::Take(const DriverMessage& message) {
    if (!source_) return MessageTake::NotMine;
    return message.wParam == kUnitechScanReady ? MessageTake::Fetch : MessageTake::Swallow;
}

std::optional<Scan> UnitechScanner::FetchScan(const DriverMessage&) {
    if (source_->GetScanData() != 0) return std::nullopt;
    return KeptScan(*source_);
}

}  // namespace wc
