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

// Returns the scanner that the application of the action's form holds. Every step in the family
// table below reaches the driver through this reference.
UnitechScanner& Driver(ActionCallReader& action) { return UnitechScannerOf(ApplicationOf(action.Form())); }

// Connect runs LoadLibrary and then Open, and each has its own error id. The trailing step takes
// only the scanner and unloads the library, which undoes the load. Close runs in the reverse
// order: Close, then UnloadLibrary. Start hands the driver UnitechScanTargets as the references
// that receive the next label.
constexpr ScannerFamily<UnitechScanner> kUnitechFamily{
    .driver = Driver,
    .connect = {417, [](UnitechScanner& s, ActionCallReader&) { return s.LoadLibrary(); }, u"1.1468",
                [](UnitechScanner& s, ActionCallReader& a) {
                    // Open registers the application's message redirector with kMsgUnitechScan.
                    // Scanned labels then arrive as window messages rather than as a return value.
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
                 // Passes the time-out and the soft-trigger flag straight to the driver, which
                 // fills data and code. The nullptr after this lambda fills the slot of a second
                 // read step, which this family leaves empty.
                 return s.ReadBarcode(timeout, soft, data, code);
             },
             nullptr, u"1.1474"},
    .symbologies = {},
};

// Documents the same five action numbers for the catalogue. The error ids quoted here must match
// the ids in kUnitechFamily, because nothing ties the two tables together.
constexpr NumberedActionRow kUnitechRows[] = {
    {417,
     {u"Connect the Unitech scanner",
      u"(none)",
      u"loads the scanner's library and opens the scanner; labels then reach the page as its OnScanned event",
      u"<the driver's code> \"<the driver's text>\" 1.1468 (loading the library); <the driver's code> "
      u"\"<the driver's text>\" 1.1469 (opening the scanner)"}},
    {418,
     {u"Close the Unitech scanner",
      u"(none)",
      u"closes the scanner and unloads its library",
      u"<the driver's code> \"<the driver's text>\" 1.1470; <the driver's code> \"<the driver's text>\" "
      u"1.1471"}},
    {419,
     {u"Start a scan with the Unitech scanner",
      u"reference for the data · reference for the symbology (both as written)",
      u"starts a scan: the next label goes into the references and raises OnScanned",
      u"<the driver's code> \"<the driver's text>\" 1.1472"}},
    {420,
     {u"Cancel the Unitech scanner's scan",
      u"(none)",
      u"cancels the scan",
      u"<the driver's code> \"<the driver's text>\" 1.1473"}},
    {421,
     {u"Read a barcode with the Unitech scanner",
      u"reference for the data · reference for the symbology (both as written) · time-out in ms "
      u"(number) · soft trigger (number: 1 pulls the trigger)",
      u"waits for a label; its data and symbology into the references",
      u"<the driver's code> \"<the driver's text>\" 1.1474"}},
};

}  // namespace

// Registers the driver table and the catalogue rows together, under one family.
void RegisterUnitechActions() { RegisterScannerFamily(kUnitechFamily, kUnitechRows); }

}  // namespace wc
