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

// Every routine of the family reaches its scanner through this. It returns the DecodeApiScanner
// that the application of the action's form keeps in UpperParts, so a library loaded or a scanner
// opened by one action is still there for the next.
DecodeApiScanner& Driver(ActionCallReader& action) {
    return ApplicationOf(action.Form()).UpperParts.Get<DecodeApiScanner>();
}

// Each slot pairs an action number with its routines and error ids. Connect 472 loads the library
// (1.1403) and then opens the scanner (1.1404). Its last slot is nullptr, so nothing is undone
// when the open fails and the library stays loaded; the Decoder family unloads there instead.
// Close 473 closes first (1.1405) and unloads after (1.1406).
constexpr ScannerFamily<DecodeApiScanner> kDecodeApiFamily{
    .driver = Driver,
    .connect = {472, [](DecodeApiScanner& s, ActionCallReader&) { return s.LoadLibrary(); }, u"1.1403",
                [](DecodeApiScanner& s, ActionCallReader&) { return s.Open(); }, u"1.1404", nullptr},
    .close = {473, [](DecodeApiScanner& s, ActionCallReader&) { return s.Close(); }, u"1.1405",
              [](DecodeApiScanner& s, ActionCallReader&) { return s.UnloadLibraries(); }, u"1.1406"},
    .start = {474, [](DecodeApiScanner&) -> ScanReferences& { return DecodeApiScanner::References(); },
              [](DecodeApiScanner& s, ActionCallReader& a, const ScanReferences&) {
                  // The start slot's first routine hands the shape the static
                  // DecodeApiScanner::References(), so the references argument goes unused here.
                  // StartScan gets only the application's MessageWindow, and the label arrives
                  // later, as the 474 row describes, not through this call.
                  return s.StartScan(ApplicationOf(a.Form()).MessageWindow);
              },
              u"1.1407"},
    .cancel = {475, [](DecodeApiScanner& s, ActionCallReader&) { return s.CancelScan(); }, u"1.1408"},
    .read = {476, nullptr,
             [](DecodeApiScanner& s, ActionCallReader&, int timeout, bool soft, Text& data, Text& type) {
                 // ReadBarcode takes the output texts before the time-out and the soft flag, the
                 // reverse of the shape's order. This routine fills the read slot's text-typed
                 // position and the code-typed one is nullptr, so the symbology comes back as a
                 // text.
                 return s.ReadBarcode(data, type, timeout, soft);
             },
             u"1.1409"},
    .symbologies = {477, 478,
                    [](DecodeApiScanner& s, std::span<const SymbologyCode> codes) { return s.SetEnabledSymbologies(codes); },
                    [](DecodeApiScanner& s, std::vector<SymbologyCode>& codes) { return s.GetEnabledSymbologies(codes); },
                    u"1.1410", u"1.1411", true},
};

// These are the help rows for 472 to 478. The ids they list repeat those in kDecodeApiFamily, so
// an id changed in one place must be changed in the other.
constexpr NumberedActionRow kDecodeApiRows[] = {
    {472,
     {u"Connect the DecodeAPI scanner",
      u"(none)",
      u"loads the scanner's library and opens the scanner; labels then reach the page as its OnScanned event",
      u"<the driver's code> \"<the driver's text>\" 1.1403 (loading the library); <the driver's code> "
      u"\"<the driver's text>\" 1.1404 (opening the scanner)"}},
    {473,
     {u"Close the DecodeAPI scanner",
      u"(none)",
      u"closes the scanner and unloads its library",
      u"<the driver's code> \"<the driver's text>\" 1.1405; <the driver's code> \"<the driver's text>\" "
      u"1.1406"}},
    {474,
     {u"Start a scan with the DecodeAPI scanner",
      u"reference for the data · reference for the symbology (both as written)",
      u"starts a scan: the next label goes into the references and raises OnScanned",
      u"<the driver's code> \"<the driver's text>\" 1.1407"}},
    {475,
     {u"Cancel the DecodeAPI scanner's scan",
      u"(none)",
      u"cancels the scan",
      u"<the driver's code> \"<the driver's text>\" 1.1408"}},
    {476,
     {u"Read a barcode with the DecodeAPI scanner",
      u"reference for the data · reference for the symbology (both as written) · time-out in ms "
      u"(number) · soft trigger (number: 1 pulls the trigger)",
      u"waits for a label; its data and symbology into the references",
      u"<the driver's code> \"<the driver's text>\" 1.1409"}},
    {477,
     {u"Set the DecodeAPI scanner's enabled symbologies",
      u"not used · codes (text: symbology codes separated by carriage returns, at most 128)",
      u"the scanner's enabled symbologies",
      u"<the driver's code> \"<the driver's text>\" 1.1410"}},
    {478,
     {u"Read the DecodeAPI scanner's enabled symbologies",
      u"reference for the codes · reference for their number · separator (text; <n> codes decoded; empty a "
      u"carriage return)",
      u"the enabled symbology codes joined by the separator, and their number",
      u"<the driver's code> \"<the driver's text>\" 1.1411"}},
};

}  // namespace

// Registers the routines and the help rows together, from the two tables above.
void RegisterDecodeApiActions() { RegisterScannerFamily(kDecodeApiFamily, kDecodeApiRows); }

}  // namespace wc
