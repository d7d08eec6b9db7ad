// The Unitech family's own actions, 417 to 421: connect (load both
// libraries, then register the message window with message 1037), close,
// switch scanning on and off, and the blocking read. The family has no
// symbology lists.
#include "actions/action_families.h"
#include "actions/scanner_family_shapes.h"
#include "devices/device_messages.h"
#include "devices/scanners/unitech.h"
#include "shell/application_of.h"

namespace wc {

namespace {

UnitechScanner& Driver(ActionCallReader& action) { return UnitechScannerOf(ApplicationOf(action.Form())); }

constexpr ScannerFamily<UnitechScanner> kUnitechFamily{
    .driver = Driver,
    .connect = {417, [](UnitechScanner& s, ActionCallReader&) { return s.LoadLibrary(); }, u"1.1468",
                [](UnitechScanner& s, ActionCallReader& a) {
                    return s.Open(ApplicationOf(a.Form()).MessageRedirector, kMsgUnitechScan);
                },
                u"1.1469", [](UnitechScanner& s) { s.UnloadLibrary(); }},
    .close = {418, [](UnitechScanner& s, ActionCallReader&) { return s.Close(); }, u"1.1470",
              [](UnitechScanner& s, ActionCallReader&) { return s.UnloadLibrary(); }, u"1.1471"},
    .start = {419, [](UnitechScanner&) -> ScanReferences& { return UnitechScanTargets(); },
              [](UnitechScanner& s, ActionCallReader&, const ScanReferences&) { return s.EnableScan(true); }, u"1.1472"},
    .cancel = {420, [](UnitechScanner& s, ActionCallReader&) { return s.EnableScan(false); }, u"1.1473"},
    .read = {421,
             [](UnitechScanner& s, ActionCallReader&, int timeout, bool soft, Text& data, SymbologyCode& code) {
                 return s.ReadBarcode(timeout, soft, data, code);
             },
             nullptr, u"1.1474"},
    .symbologies = {},
};

}  // namespace

void RegisterUnitechActions() { RegisterScannerFamily(kUnitechFamily); }

}  // namespace wc
