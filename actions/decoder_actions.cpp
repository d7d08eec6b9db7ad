// The decoder.dll scanner's own actions (ScannerType 6): connect 422, close
// 423, start 424 and cancel 425 (which arm and disarm the trigger key), the
// blocking read 426 and the symbology pair 427 and 428, as one row of the
// scanner family shapes over the driver the application state keeps.
#include "actions/action_families.h"
#include "actions/scanner_family_shapes.h"
#include "devices/device_messages.h"
#include "devices/scanners/decoder.h"
#include "devices/scanners/scanners.h"
#include "shell/application_of.h"

namespace wc {

namespace {

DecoderScanner& Decoder(ActionCallReader& action) {
    return ApplicationOf(action.Form()).UpperParts.Get<DecoderScanner>();
}

constexpr ScannerFamily<DecoderScanner> kDecoderFamily{
    .driver = Decoder,
    .connect = {422, [](DecoderScanner& s, ActionCallReader&) { return s.LoadLibrary(); }, u"1.1475",
                [](DecoderScanner& s, ActionCallReader& a) {
                    return s.Open(ApplicationOf(a.Form()).MessageWindow, kMsgDecoderScan);
                },
                u"1.1476", [](DecoderScanner& s) { s.UnloadLibraries(); }},
    .close = {423, [](DecoderScanner& s, ActionCallReader&) { return s.Close(); }, u"1.1477",
              [](DecoderScanner& s, ActionCallReader&) { return s.UnloadLibraries(); }, u"1.1478"},
    .start = {424, [](DecoderScanner&) -> ScanReferences& { return ScanTargetsOf<DecoderScanSource>(); },
              [](DecoderScanner& s, ActionCallReader&, const ScanReferences&) { return s.SetScanRequest(true); },
              u"1.1479"},
    .cancel = {425, [](DecoderScanner& s, ActionCallReader&) { return s.SetScanRequest(false); }, u"1.1480"},
    .read = {426,
             [](DecoderScanner& s, ActionCallReader&, int timeout, bool soft, Text& data, SymbologyCode& code) {
                 return s.ReadBarcode(timeout, soft, data, code);
             },
             nullptr, u"1.1481"},
    .symbologies = {427, 428,
                    [](DecoderScanner& s, std::span<const SymbologyCode> codes) {
                        return s.SetEnabledSymbologies(codes);
                    },
                    [](DecoderScanner& s, std::vector<SymbologyCode>& codes) {
                        return s.GetEnabledSymbologies(codes);
                    },
                    u"1.1482", u"1.1483"},
};

}  // namespace

void RegisterDecoderActions() { RegisterScannerFamily(kDecoderFamily); }

}  // namespace wc
