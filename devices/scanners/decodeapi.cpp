// The DecodeAPI scanner's adapter: message 1039 hands its own parameters to
// the driver, which gives the data and the type text (0 on success).
#include "devices/device_messages.h"
#include "devices/scanners/scanners.h"

namespace wc {

std::unique_ptr<DriverAdapter> MakeDecodeApiScanner() {
    return std::make_unique<ParameterScanner<DecodeApiScanSource, kMsgDecodeApiScan>>();
}

}  // namespace wc
