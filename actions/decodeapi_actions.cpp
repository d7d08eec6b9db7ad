// The DecodeAPI and sedapi scanner's own actions (472 to 478): connect
// (the library stays loaded when the open fails), close, start and cancel a
// scan, read a barcode and set or get the enabled symbologies, through the
// family's routine shapes.
#include "actions/action_families.h"
#include "actions/scanner_family_shapes.h"
#include "devices/scanners/decodeapi.h"
#include "forms/form_dialog.h"
#include "shell/application_of.h"

namespace wc {

namespace {

DecodeApiScanner& Driver(ActionCallReader& action) {
    return ApplicationOf(action.Form()).UpperParts.Get<DecodeApiScanner>();
}

constexpr ScannerFamily<DecodeApiScanner> kDecodeApiFamily{
    .driver = Driver,
    .connect = {472, [](DecodeApiScanner& s, ActionCallReader&) { return s.LoadLibrary(); }, u"1.1403",
                [](DecodeApiScanner& s, ActionCallReader&) { return s.Open(); }, u"1.1404", nullptr},
    .close = {473, [](DecodeApiScanner& s, ActionCallReader&) { return s.Close(); }, u"1.1405",
              [](DecodeApiScanner& s, ActionCallReader&) { return s.UnloadLibraries(); }, u"1.1406"},
    .start = {474, [](DecodeApiScanner&) -> ScanReferences& { return DecodeApiScanner::References(); },
              [](DecodeApiScanner& s, ActionCallReader& a, const ScanReferences&) {
                  return s.StartScan(ApplicationOf(a.Form()).MessageWindow);
              },
              u"1.1407"},
    .cancel = {475, [](DecodeApiScanner& s, ActionCallReader&) { return s.CancelScan(); }, u"1.1408"},
    .read = {476, nullptr,
             [](DecodeApiScanner& s, ActionCallReader&, int timeout, bool soft, Text& data, Text& type) {
                 return s.ReadBarcode(data, type, timeout, soft);
             },
             u"1.1409"},
    .symbologies = {477, 478,
                    [](DecodeApiScanner& s, std::span<const SymbologyCode> codes) { return s.SetEnabledSymbologies(codes); },
                    [](DecodeApiScanner& s, std::vector<SymbologyCode>& codes) { return s.GetEnabledSymbologies(codes); },
                    u"1.1410", u"1.1411", true},
};

}  // namespace

void RegisterDecodeApiActions() { RegisterScannerFamily(kDecodeApiFamily); }

}  // namespace wc
