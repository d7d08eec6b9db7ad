// The Intermec scanner's adapter: message 1036 names, in its wParam, the key
// under which the driver queued the result; an empty queue gives no scan.
#include "devices/device_messages.h"
#include "devices/scanners/scanners.h"

namespace wc {

namespace {

class IntermecScanner final : public VendorScanner<IntermecScanSource> {
public:
    void Register(DeviceDriverRegistry& registry) override { registry.Register(kMsgIntermecScan, *this); }
    MessageTake Take(const DriverMessage&) override { return FetchWhenOpen(); }
    std::optional<Scan> FetchScan(const DriverMessage& message) override {
        Text data;
        std::int32_t code = 0;
        if (!source_->GetScanData(message.wParam, data, code)) return std::nullopt;
        return Scan{data, SignedCodeText(code)};
    }
};

}  // namespace

std::unique_ptr<DriverAdapter> MakeIntermecScanner() { return std::make_unique<IntermecScanner>(); }

}  // namespace wc
