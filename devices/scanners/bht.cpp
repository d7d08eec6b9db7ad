// The BHT scanner's adapter: message 1044 makes the driver fetch the label
// into its kept text and code, except while the driver's blocking read runs,
// which takes the label itself.
#include "devices/device_messages.h"
#include "devices/scanners/scanners.h"

namespace wc {

namespace {

class BhtScanner final : public VendorScanner<BhtScanSource> {
public:
    void Register(DeviceDriverRegistry& registry) override { registry.Register(kMsgBhtScan, *this); }
    MessageTake Take(const DriverMessage&) override {
        if (!source_) return MessageTake::NotMine;
        return source_->ReadInProgress() ? MessageTake::Swallow : MessageTake::Fetch;
    }
    std::optional<Scan> FetchScan(const DriverMessage&) override {
        if (source_->GetScanData() != 0) return std::nullopt;
        return KeptScan(*source_);
    }
};

}  // namespace

std::unique_ptr<DriverAdapter> MakeBhtScanner() { return std::make_unique<BhtScanner>(); }

}  // namespace wc
