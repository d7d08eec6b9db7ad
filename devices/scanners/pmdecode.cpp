// The PmDecode scanner's adapter: the library posts the message number the
// driver keeps while open. The message counts as not handled, so it goes on
// to the window procedure, which sees it once.
#include "devices/scanners/scanners.h"

namespace wc {

namespace {

class PmDecodeScanner final : public VendorScanner<PmDecodeScanSource> {
public:
    void Register(DeviceDriverRegistry& registry) override {
        registry.Register(kRunTimeMessage, *this, MessagePath::Unhandled);
    }
    ui::MessageId RunTimeMessage() const override { return source_ ? source_->MessageNumber() : 0; }
    MessageTake Take(const DriverMessage&) override { return FetchWhenOpen(); }
    std::optional<Scan> FetchScan(const DriverMessage& message) override {
        Text data;
        std::int32_t code = 0;
        if (!source_->GetScanData(message.wParam, message.lParam, data, code)) return std::nullopt;
        return Scan{data, SignedCodeText(code)};
    }
};

}  // namespace

std::unique_ptr<DriverAdapter> MakePmDecodeScanner() { return std::make_unique<PmDecodeScanner>(); }

}  // namespace wc
