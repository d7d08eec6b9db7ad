// The Unitech scanner's adapter: message 1037 announces a scan only with
// wParam 5; the driver then reads it into its kept text and code. Other
// wParam values change nothing.
#include "devices/device_messages.h"
#include "devices/scanners/scanners.h"

namespace wc {

namespace {

class UnitechScanner final : public VendorScanner<UnitechScanSource> {
public:
    void Register(DeviceDriverRegistry& registry) override { registry.Register(kMsgUnitechScan, *this); }
    MessageTake Take(const DriverMessage& message) override {
        if (!source_) return MessageTake::NotMine;
        return message.wParam == kUnitechScanReady ? MessageTake::Fetch : MessageTake::Swallow;
    }
    std::optional<Scan> FetchScan(const DriverMessage&) override {
        if (source_->GetScanData() != 0) return std::nullopt;
        return KeptScan(*source_);
    }
};

}  // namespace

std::unique_ptr<DriverAdapter> MakeUnitechScanner() { return std::make_unique<UnitechScanner>(); }

}  // namespace wc
