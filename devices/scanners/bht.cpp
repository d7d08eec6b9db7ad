// The BHT scanner's adapter: message 1044 makes the driver fetch the label
// into its kept text and code, except while the driver's blocking read runs,
// which takes the label itself.
#include "devices/device_messages.h"
#include "devices/scanners/scanners.h"

namespace wc {

void BhtScanner::Register(DeviceDriverRegistry& registry) { registry.Register(kMsgBhtScan, *this); }

MessageTake BhtScanner::Take(const DriverMessage&) {
    if (!source_) return MessageTake::NotMine;
    return source_->ReadInProgress() ? MessageTake::Swallow : MessageTake::Fetch;
}

std::optional<Scan> BhtScanner::FetchScan(const DriverMessage&) {
    if (source_->GetScanData() != 0) return std::nullopt;
    return KeptScan(*source_);
}

}  // namespace wc
