// The bbappapi scanner's adapter: message 1726 carries nothing; the driver
// gives the data and the type text (0 on success).
#include "devices/device_messages.h"
#include "devices/scanners/scanners.h"

namespace wc {

namespace {

class BbAppScanner final : public VendorScanner<BbAppScanSource> {
public:
    void Register(DeviceDriverRegistry& registry) override { registry.Register(kMsgBbAppScan, *this); }
    MessageTake Take(const DriverMessage&) override { return FetchWhenOpen(); }
    std::optional<Scan> FetchScan(const DriverMessage&) override {
        Scan scan;
        if (source_->GetScanData(scan.data, scan.type) != 0) return std::nullopt;
        return scan;
    }
};

}  // namespace

std::unique_ptr<DriverAdapter> MakeBbAppScanner() { return std::make_unique<BbAppScanner>(); }

}  // namespace wc
