// The PmDecode scanner's own actions (581 to 587): connect (a failed open
// unloads the library again), close, start and cancel a scan, read a
// barcode and set or get the enabled symbologies, through the family's
// routine shapes.
#include "actions/action_families.h"
#include "actions/scanner_family_shapes.h"
#include "devices/scanners/pmdecode.h"
#include "forms/form_dialog.h"
#include "shell/application_of.h"

namespace wc {

namespace {

PmDecodeScanner& Driver(ActionCallReader& action) {
    return ApplicationOf(action.Form()).UpperParts.Get<PmDecodeScanner>();
}

constexpr ScannerFamily<PmDecodeScanner> kPmDecodeFamily{
    .driver = Driver,
    .connect = {581, [](PmDecodeScanner& s, ActionCallReader&) { return s.LoadLibrary(); }, u"1.2188",
                [](PmDecodeScanner& s, ActionCallReader& a) { return s.Open(ApplicationOf(a.Form()).MessageWindow); },
                u"1.2189", [](PmDecodeScanner& s) { s.UnloadLibrary(); }},
    .close = {582, [](PmDecodeScanner& s, ActionCallReader&) { return s.Close(); }, u"1.2190",
              [](PmDecodeScanner& s, ActionCallReader&) { return s.UnloadLibrary(); }, u"1.2191"},
    .start = {583, [](PmDecodeScanner&) -> ScanReferences& { return PmDecodeScanner::References(); },
              [](PmDecodeScanner& s, ActionCallReader&, const ScanReferences&) { return s.StartScan(); }, u"1.2192"},
    .cancel = {584, [](PmDecodeScanner& s, ActionCallReader&) { return s.CancelScan(); }, u"1.2193"},
    .read = {585,
             [](PmDecodeScanner& s, ActionCallReader&, int timeout, bool soft, Text& data, SymbologyCode& code) {
                 return s.ReadBarcode(timeout, soft, data, code);
             },
             nullptr, u"1.2194"},
    .symbologies = {586, 587,
                    [](PmDecodeScanner& s, std::span<const SymbologyCode> codes) { return s.SetEnabledSymbologies(codes); },
                    [](PmDecodeScanner& s, std::vector<SymbologyCode>& codes) { return s.GetEnabledSymbologies(codes); },
                    u"1.2195", u"1.2196", false},
};

}  // namespace

void RegisterPmDecodeActions() { RegisterScannerFamily(kPmDecodeFamily); }

}  // namespace wc
