// The decoder.dll scanner's adapter: the driver's decode thread left the
// scan in the driver before it sent message 1038.
#include "devices/device_messages.h"
#include "devices/scanners/scanners.h"

namespace wc {

std::unique_ptr<DriverAdapter> MakeDecoderScanner() {
    return std::make_unique<KeptScanner<DecoderScanSource, kMsgDecoderScan>>();
}

}  // namespace wc
