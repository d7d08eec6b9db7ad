// The BbApp scanner's own actions (502 to 508): connect (the library stays
// loaded when the open fails), close, start and cancel a scan, read a
// barcode and set or get the enabled symbologies, through the family's
// routine shapes.
#include "actions/action_families.h"
#include "actions/scanner_family_shapes.h"
#include "devices/scanners/bbapp.h"
#include "forms/form_dialog.h"
#include "shell/application_of.h"

namespace wc {

namespace {

BbAppScanner& Driver(ActionCallReader& action) { return ApplicationOf(action.Form()).UpperParts.Get<BbAppScanner>(); }

constexpr ScannerFamily<BbAppScanner> kBbAppFamily{
    .driver = Driver,
    .connect = {502, [](BbAppScanner& s, ActionCallReader&) { return s.LoadLibrary(); }, u"1.1403",
                [](BbAppScanner& s, ActionCallReader&) { return s.Open(); }, u"1.1404", nullptr},
    .close = {503, [](BbAppScanner& s, ActionCallReader&) { return s.Close(); }, u"1.1405",
              [](BbAppScanner& s, ActionCallReader&) { return s.UnloadLibrary(); }, u"1.1406"},
    .start = {504, [](BbAppScanner&) -> ScanReferences& { return BbAppScanner::References(); },
              [](BbAppScanner& s, ActionCallReader& a, const ScanReferences&) {
                  return s.StartScan(ApplicationOf(a.Form()).MessageWindow);
              },
              u"1.1407"},
    .cancel = {505, [](BbAppScanner& s, ActionCallReader&) { return s.CancelScan(); }, u"1.1408"},
    .read = {506, nullptr,
             [](BbAppScanner& s, ActionCallReader&, int timeout, bool soft, Text& data, Text& type) {
                 return s.ReadBarcode(data, type, timeout, soft);
             },
             u"1.1409"},
    .symbologies = {507, 508,
                    [](BbAppScanner& s, std::span<const SymbologyCode> codes) { return s.SetEnabledSymbologies(codes); },
                    [](BbAppScanner& s, std::vector<SymbologyCode>& codes) { return s.GetEnabledSymbologies(codes); },
                    u"1.1410", u"1.1411", true},
};

}  // namespace

void RegisterBbAppActions() { RegisterScannerFamily(kBbAppFamily); }

}  // namespace wc
