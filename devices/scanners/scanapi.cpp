// The ScanAPI scanner's adapter. Its device callback posts message 1045
// with the code in wParam and a parked text in lParam; the trigger key's
// registered message ("Dev_ScannerMsg", 0 until registered) reaches the
// form's own window and goes to the driver, then on its way.
#include "devices/device_messages.h"
#include "devices/scanners/scanners.h"
#include "forms/posted_texts.h"

namespace wc {

namespace {

class ScanApiScanner final : public VendorScanner<ScanApiTriggerSource> {
public:
    void Register(DeviceDriverRegistry& registry) override {
        registry.Register(kMsgScanApiData, *this);
        registry.Register(kRunTimeMessage, *this, MessagePath::OwnWindowPassedOn);
    }
    ui::MessageId RunTimeMessage() const override { return source_ ? source_->RegisteredMessage() : 0; }
    MessageTake Take(const DriverMessage& message) override {
        return message.number == kMsgScanApiData ? MessageTake::Fetch : FetchWhenOpen();
    }
    std::optional<Scan> FetchScan(const DriverMessage& message) override {
        if (message.number != kMsgScanApiData) {
            source_->OnRegisteredMessage(message.wParam, message.lParam);
            return std::nullopt;
        }
        // A parameter that names no parked text carries no scan.
        std::optional<Text> data = TakeParkedText(static_cast<std::uintptr_t>(message.lParam));
        if (!data) return std::nullopt;
        return Scan{*data, SignedCodeText(static_cast<std::int32_t>(message.wParam))};
    }
};

}  // namespace

std::unique_ptr<DriverAdapter> MakeScanApiScanner() { return std::make_unique<ScanApiScanner>(); }

}  // namespace wc
