// The scanner part of the application state: which scanner family the
// generic connect action connected (ScannerType) and the external scanner
// it opened. The devices layer owns it; the whole state keeps it among its
// upper parts. Only the generic connect and close actions write ScannerType.
#pragma once

#include <memory>

#include "devices/scanners/external_scanner.h"
#include "shell/application_parts.h"

namespace wc {

class ApplicationState;

// The families a ScannerType names; 8 and 11 are never given.
enum ScannerTypeCode : int {
    kScannerNone = 0,
    kScannerScnApi = 1,
    kScannerIntermec = 2,
    kScannerPsion = 3,
    kScannerCipherLab = 4,
    kScannerUnitech = 5,
    kScannerDecoder = 6,
    kScannerDecodeApi = 7,
    kScannerBbApp = 9,
    kScannerM3 = 10,
    kScannerBht = 12,
    kScannerScanApi = 13,
    kScannerExternal = 14,
    kScannerPmDecode = 15,
    kScannerNdsi = 16,
    kScannerNordicId = 17,
};

class ScannerState final : public ApplicationPart {
public:
    int ScannerType = kScannerNone;
    // The external scanner of the last successful external connect; closed
    // (its reader thread ended) when it goes.
    std::unique_ptr<ExternalScanner> External;
};

ScannerState& ScannerStateOf(ApplicationState& app);

}  // namespace wc
