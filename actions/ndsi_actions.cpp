// The NDSI family's own actions, 588 to 594: connect (load, then open a
// client on the message window), close, start and cancel scanning, the
// blocking read (the library's type value written as it came) and the
// symbology lists, which the library does not support.
#include "actions/action_families.h"
#include "actions/scanner_family_shapes.h"
#include "devices/scanners/ndsi.h"
#include "shell/application_of.h"

namespace wc {

namespace {

NdsiScanner& Driver(ActionCallReader& action) { return NdsiScannerOf(ApplicationOf(action.Form())); }

constexpr ScannerFamily<NdsiScanner> kNdsiFamily{
    .driver = Driver,
    .connect = {588, [](NdsiScanner& s, ActionCallReader&) { return s.LoadLibrary(); }, u"1.2223",
                [](NdsiScanner& s, ActionCallReader& a) { return s.Initialize(ApplicationOf(a.Form()).MessageWindow); },
                u"1.2224", [](NdsiScanner& s) { s.UnloadLibrary(); }},
    .close = {589, [](NdsiScanner& s, ActionCallReader&) { return s.Close(); }, u"1.2225",
              [](NdsiScanner& s, ActionCallReader&) { return s.UnloadLibrary(); }, u"1.2226"},
    .start = {590, [](NdsiScanner&) -> ScanReferences& { return NdsiScanTargets(); },
              [](NdsiScanner& s, ActionCallReader&, const ScanReferences&) { return s.StartScan(); }, u"1.2227"},
    .cancel = {591, [](NdsiScanner& s, ActionCallReader&) { return s.CancelScan(); }, u"1.2228"},
    .read = {592,
             [](NdsiScanner& s, ActionCallReader&, int timeout, bool soft, Text& data, SymbologyCode& type) {
                 return s.ReadBarcode(timeout, soft, data, type);
             },
             nullptr, u"1.2229"},
    .symbologies = {593, 594,
                    [](NdsiScanner& s, std::span<const SymbologyCode> codes) { return s.SetEnabledSymbologies(codes); },
                    [](NdsiScanner& s, std::vector<SymbologyCode>& codes) { return s.GetEnabledSymbologies(codes); },
                    u"1.2230", u"1.2231"},
};

}  // namespace

void RegisterNdsiActions() { RegisterScannerFamily(kNdsiFamily); }

}  // namespace wc
