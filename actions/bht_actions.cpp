// The BHT scanner's own actions (ScannerType 12): connect 523, close 524,
// start 525 (the driver keeps the references only when the start
// succeeds), cancel 526, the blocking read 527 and the symbology pair 528
// and 529, as one row of the scanner family shapes.
#include "actions/action_families.h"
#include "actions/scanner_family_shapes.h"
#include "devices/device_messages.h"
#include "devices/scanners/bht.h"
#include "shell/application_of.h"

namespace wc {

namespace {

BhtScanner& Bht(ActionCallReader& action) { return ApplicationOf(action.Form()).UpperParts.Get<BhtScanner>(); }

constexpr ScannerFamily<BhtScanner> kBhtFamily{
    .driver = Bht,
    .connect = {523, [](BhtScanner& s, ActionCallReader&) { return s.LoadLibrary(); }, u"1.1998",
                [](BhtScanner& s, ActionCallReader& a) {
                    return s.Open(ApplicationOf(a.Form()).MessageWindow, kMsgBhtScan);
                },
                u"1.1999", [](BhtScanner& s) { s.UnloadLibrary(); }},
    .close = {524, [](BhtScanner& s, ActionCallReader&) { return s.Close(); }, u"1.2000",
              [](BhtScanner& s, ActionCallReader&) { return s.UnloadLibrary(); }, u"1.2001"},
    .start = {525, nullptr,
              [](BhtScanner& s, ActionCallReader&, const ScanReferences& references) { return s.StartScan(references); },
              u"1.2002"},
    .cancel = {526, [](BhtScanner& s, ActionCallReader&) { return s.CancelScan(); }, u"1.2003"},
    .read = {527,
             [](BhtScanner& s, ActionCallReader&, int timeout, bool soft, Text& data, SymbologyCode& code) {
                 return s.ReadBarcode(timeout, soft, data, code);
             },
             nullptr, u"1.2004"},
    .symbologies = {528, 529,
                    [](BhtScanner& s, std::span<const SymbologyCode> codes) { return s.SetEnabledSymbologies(codes); },
                    [](BhtScanner& s, std::vector<SymbologyCode>& codes) { return s.GetEnabledSymbologies(codes); },
                    u"1.2005", u"1.2006"},
};

}  // namespace

void RegisterBhtActions() { RegisterScannerFamily(kBhtFamily); }

}  // namespace wc
