// The ndsice scanner's adapter: the driver sends message 1048 with a text it
// lends for the call (wParam) and the code (lParam); the text stays the
// sender's.
#include "devices/device_messages.h"
#include "devices/scanners/scanners.h"
#include "forms/posted_texts.h"

namespace wc {

void NdsiScanner::Register(DeviceDriverRegistry& registry) { registry.Register(kMsgNdsiScan, *this); }

std::optional<Scan> NdsiScanner::FetchScan(const DriverMessage& message) {
    std::optional<Text> lent = ReadParkedText(static_cast<std::uintptr_t>(message.wParam));
    if (!lent) return std::nullopt;
    return Scan{*lent, SignedCodeText(static_cast<std::int32_t>(message.lParam))};
}

}  // namespace wc
