// The Nordic ID scanner's own actions (ScannerType 17): connect 616 (the
// bindings, then the scan key; a failed key set-up unloads again), close
// 617, start 618 and cancel 619 (the scan request), the blocking read 620
// and the symbology pair 621 and 622.
#include "actions/action_families.h"
#include "actions/scanner_family_shapes.h"
#include "devices/device_messages.h"
#include "devices/scanners/nordicid.h"
#include "devices/scanners/scanners.h"
#include "shell/application_of.h"

namespace wc {

namespace {

NordicIdScanner& NordicId(ActionCallReader& action) {
    return ApplicationOf(action.Form()).UpperParts.Get<NordicIdScanner>();
}

constexpr ScannerFamily<NordicIdScanner> kNordicIdFamily{
    .driver = NordicId,
    .connect = {616, [](NordicIdScanner& s, ActionCallReader&) { return s.Open(); }, u"1.2350",
                [](NordicIdScanner& s, ActionCallReader& a) {
                    return s.SetupTriggerKey(ApplicationOf(a.Form()).MessageWindow, kMsgNordicIdScan);
                },
                u"1.2351", [](NordicIdScanner& s) { s.UnloadLibraries(); }},
    .close = {617, [](NordicIdScanner& s, ActionCallReader&) { return s.Close(); }, u"1.2352",
              [](NordicIdScanner& s, ActionCallReader&) { return s.UnloadLibraries(); }, u"1.2353"},
    .start = {618, [](NordicIdScanner&) -> ScanReferences& { return ScanTargetsOf<NordicIdScanSource>(); },
              [](NordicIdScanner& s, ActionCallReader&, const ScanReferences&) { return s.SetScanRequest(true); },
              u"1.2354"},
    .cancel = {619, [](NordicIdScanner& s, ActionCallReader&) { return s.SetScanRequest(false); }, u"1.2355"},
    .read = {620,
             [](NordicIdScanner& s, ActionCallReader&, int timeout, bool direct, Text& data, SymbologyCode& code) {
                 return s.ReadBarcode(timeout, direct, data, code);
             },
             nullptr, u"1.2356"},
    .symbologies = {621, 622,
                    [](NordicIdScanner& s, std::span<const SymbologyCode> codes) {
                        return s.SetEnabledSymbologies(codes);
                    },
                    [](NordicIdScanner& s, std::vector<SymbologyCode>& codes) {
                        return s.GetEnabledSymbologies(codes);
                    },
                    u"1.2357", u"1.2358"},
};

}  // namespace

void RegisterNordicIdActions() { RegisterScannerFamily(kNordicIdFamily); }

}  // namespace wc
