// The Nordic ID scanner's adapter: the driver's keyboard hook left the scan
// in the driver before it sent message 1051.
#include "devices/device_messages.h"
#include "devices/scanners/scanners.h"

namespace wc {

std::unique_ptr<DriverAdapter> MakeNordicIdScanner() {
    return std::make_unique<KeptScanner<NordicIdScanSource, kMsgNordicIdScan>>();
}

}  // namespace wc
