// The PmDecode scanner's adapter: the library posts the message number the
// driver keeps while open. The message counts as not handled, so it goes on
// to the window procedure, which sees it once.
#include "devices/scanners/scanners.h"

namespace wc {

void PmDecodeScanner::Register(DeviceDriverRegistry& registry) {
    registry.Register(kRunTimeMessage, *this, MessagePath::Unhandled);
}

ui::MessageId PmDecodeScanner::RunTimeMessage() const { return source_ ? source_->MessageNumber() : 0; }

std::optional<Scan> PmDecodeScanner::FetchScan(const DriverMessage& message) {
    Text data;
    std::int32_t code = 0;
    if (!source_->GetScanData(message.wParam, message.lParam, data, code)) return std::nullopt;
    return Scan{data, SignedCodeText(code)};
}

}  // namespace wc
