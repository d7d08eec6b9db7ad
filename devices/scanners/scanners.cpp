// The scanner family's list of drivers and what its adapters share: how a
// symbology code is written and the scan a vendor driver kept. A new scanner
// is its file, scanners/<vendor>.cpp, and one line in the list below.
#include "devices/scanners/scanners.h"

#include "foundation/numbers.h"

namespace wc {

// Defined each in its driver's file.
std::unique_ptr<DriverAdapter> MakeScnApiScanner();
std::unique_ptr<DriverAdapter> MakeIntermecScanner();
std::unique_ptr<DriverAdapter> MakeUnitechScanner();
std::unique_ptr<DriverAdapter> MakeDecoderScanner();
std::unique_ptr<DriverAdapter> MakeDecodeApiScanner();
std::unique_ptr<DriverAdapter> MakeBhtScanner();
std::unique_ptr<DriverAdapter> MakeNordicIdScanner();
std::unique_ptr<DriverAdapter> MakeBbAppScanner();
std::unique_ptr<DriverAdapter> MakeM3Scanner();
std::unique_ptr<DriverAdapter> MakePmDecodeScanner();
std::unique_ptr<DriverAdapter> MakeScanApiScanner();
std::unique_ptr<DriverAdapter> MakeExternalScanner();
std::unique_ptr<DriverAdapter> MakeNdsiScanner();
std::unique_ptr<DriverAdapter> MakeCipherLabReader();
std::unique_ptr<DriverAdapter> MakePsionScanner();

namespace {

constexpr DriverFactory kScanDrivers[] = {
    MakeScnApiScanner,    MakeIntermecScanner, MakeUnitechScanner,  MakeDecoderScanner,  MakeDecodeApiScanner,
    MakeBhtScanner,       MakeNordicIdScanner, MakeBbAppScanner,    MakeM3Scanner,       MakePmDecodeScanner,
    MakeScanApiScanner,   MakeExternalScanner, MakeNdsiScanner,     MakeCipherLabReader,
    MakePsionScanner,
};

}  // namespace

Text SignedCodeText(std::int32_t code) { return IntToText(code); }

Scan KeptScan(const KeptScanSource& source) { return Scan{source.LastData(), SignedCodeText(source.LastCode())}; }

DriverSet MakeScanDrivers() { return MakeDriverSet(kScanDrivers); }

DriverSet& Scanners() {
    static DriverSet drivers = MakeScanDrivers();
    return drivers;
}

void RegisterScanDrivers(DeviceDriverRegistry& registry, DriverSet& drivers) { RegisterDriverSet(registry, drivers); }

}  // namespace wc
