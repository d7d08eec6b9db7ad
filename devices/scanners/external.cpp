// The external scanner's adapter: its reader thread posts message 1047 with
// a parked text in lParam. The scanner reports no symbology: only the data
// reference is set.
#include "devices/device_messages.h"
#include "devices/scanners/scanners.h"
#include "forms/posted_texts.h"

namespace wc {

namespace {

class ExternalScanner final : public ScannerAdapter {
public:
    void Register(DeviceDriverRegistry& registry) override { registry.Register(kMsgExternalScan, *this); }
    MessageTake Take(const DriverMessage&) override { return MessageTake::Fetch; }
    std::optional<Scan> FetchScan(const DriverMessage& message) override {
        // A parameter that names no parked text carries no scan.
        std::optional<Text> data = TakeParkedText(static_cast<std::uintptr_t>(message.lParam));
        if (!data) return std::nullopt;
        return Scan{*data, Text()};
    }
};

}  // namespace

std::unique_ptr<DriverAdapter> MakeExternalScanner() { return std::make_unique<ExternalScanner>(); }

}  // namespace wc
