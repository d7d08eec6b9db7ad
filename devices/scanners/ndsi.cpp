// The ndsice scanner's adapter: the driver sends message 1048 with a text it
// lends for the call (wParam) and the code (lParam); the text stays the
// sender's.
#include "devices/device_messages.h"
#include "devices/scanners/scanners.h"
#include "forms/posted_texts.h"

namespace wc {

namespace {

class NdsiScanner final : public ScannerAdapter {
public:
    void Register(DeviceDriverRegistry& registry) override { registry.Register(kMsgNdsiScan, *this); }
    MessageTake Take(const DriverMessage&) override { return MessageTake::Fetch; }
    std::optional<Scan> FetchScan(const DriverMessage& message) override {
        std::optional<Text> lent = ReadParkedText(static_cast<std::uintptr_t>(message.wParam));
        if (!lent) return std::nullopt;
        return Scan{*lent, SignedCodeText(static_cast<std::int32_t>(message.lParam))};
    }
};

}  // namespace

std::unique_ptr<DriverAdapter> MakeNdsiScanner() { return std::make_unique<NdsiScanner>(); }

}  // namespace wc
