// The scanner family's registration and what its adapters share: how a
// symbology code is written and the scan a vendor driver kept.
#include "devices/scanners/scanners.h"

#include "foundation/numbers.h"

namespace wc {

Text UnsignedCodeText(std::int32_t code) { return UIntToText(static_cast<std::uint32_t>(code)); }

Text SignedCodeText(std::int32_t code) { return IntToText(code); }

Scan KeptScan(const KeptScanSource& source) { return Scan{source.LastData(), UnsignedCodeText(source.LastCode())}; }

ScannerDrivers& Scanners() {
    static ScannerDrivers drivers;
    return drivers;
}

void RegisterScanDrivers(DeviceDriverRegistry& registry, ScannerDrivers& drivers) {
    drivers.scnApi.Register(registry);
    drivers.intermec.Register(registry);
    drivers.unitech.Register(registry);
    drivers.decoder.Register(registry);
    drivers.decodeApi.Register(registry);
    drivers.bht.Register(registry);
    drivers.nordicId.Register(registry);
    drivers.bbApp.Register(registry);
    drivers.m3.Register(registry);
    drivers.pmDecode.Register(registry);
    drivers.scanApi.Register(registry);
    drivers.external.Register(registry);
    drivers.ndsi.Register(registry);
    drivers.cipherLab.Register(registry);
}

}  // namespace wc
