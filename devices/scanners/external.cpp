// The external scanner's adapter: its reader thread posts message 1047 with
// a parked text in lParam. The scanner reports no symbology: only the data
// reference is set.
#include "devices/scanners/external_scanner.h"
#include "forms/posted_texts.h"

namespace wc {

std::optional<Scan> ExternalScanAdapter::FetchScan(const DriverMessage& message) {
    // A parameter that names no parked text carries no scan.
    std::optional<Text> data = TakeParkedText(static_cast<std::uintptr_t>(message.lParam));
    if (!data) return std::nullopt;
    return Scan{*data, Text()};
}

std::unique_ptr<DriverAdapter> MakeExternalScanner() { return std::make_unique<ExternalScanAdapter>(); }

}  // namespace wc
