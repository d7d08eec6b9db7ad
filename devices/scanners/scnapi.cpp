// The SCNAPI32 scanner's adapter: message 1035 hands its own parameters to
// the driver, which gives the data and the type text (0 on success).
#include "devices/device_messages.h"
#include "devices/scanners/scanners.h"

namespace wc {

std::unique_ptr<DriverAdapter> MakeScnApiScanner() {
    return std::make_unique<ParameterScanner<ScnApiScanSource, kMsgScnApiScan>>();
}

}  // namespace wc
