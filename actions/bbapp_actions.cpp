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

// Fetches the scanner from the application of the calling form's UpperParts on every call rather
// than holding it here, so each of the routines below reaches the scanner through that one lookup.
BbAppScanner& Driver(ActionCallReader& action) { return ApplicationOf(action.Form()).UpperParts.Get<BbAppScanner>(); }

// Connect loads the library (id 1.1403) and then opens the scanner (1.1404). Its last slot is
// null, so a failed open is followed by no unloading step; the BHT row puts UnloadLibrary in that
// slot. Close runs the two steps the other way round, with ids 1.1405 and 1.1406. The symbology
// pair uses 507 to set the codes and 508 to get them.
constexpr ScannerFamily<BbAppScanner> kBbAppFamily{
    .driver = Driver,
    .connect = {502, [](BbAppScanner& s, ActionCallReader&) { return s.LoadLibrary(); }, u"1.1403",
                [](BbAppScanner& s, ActionCallReader&) { return s.Open(); }, u"1.1404", nullptr},
    .close = {503, [](BbAppScanner& s, ActionCallReader&) { return s.Close(); }, u"1.1405",
              [](BbAppScanner& s, ActionCallReader&) { return s.UnloadLibrary(); }, u"1.1406"},
    .start = {504, [](BbAppScanner&) -> ScanReferences& { return BbAppScanner::References(); },
              [](BbAppScanner& s, ActionCallReader& a, const ScanReferences&) {
                  // The start routine gets its references from the driver's static References() in
                  // the slot above, so StartScan itself is given only the application's message
                  // window.
                  return s.StartScan(ApplicationOf(a.Form()).MessageWindow);
              },
              u"1.1407"},
    .cancel = {505, [](BbAppScanner& s, ActionCallReader&) { return s.CancelScan(); }, u"1.1408"},
    .read = {506, nullptr,
             [](BbAppScanner& s, ActionCallReader&, int timeout, bool soft, Text& data, Text& type) {
                 // The driver's own argument order is data, type, time-out, soft trigger. Here the
                 // symbology comes back as text, in the slot after the null one, rather than as a
                 // SymbologyCode.
                 return s.ReadBarcode(data, type, timeout, soft);
             },
             u"1.1409"},
    .symbologies = {507, 508,
                    [](BbAppScanner& s, std::span<const SymbologyCode> codes) { return s.SetEnabledSymbologies(codes); },
                    [](BbAppScanner& s, std::vector<SymbologyCode>& codes) { return s.GetEnabledSymbologies(codes); },
                    u"1.1410", u"1.1411", true},
};

// Help rows for the same numbers as the family above. Every failure's code and message come from
// the driver, and only the error ids are fixed here.
constexpr NumberedActionRow kBbAppRows[] = {
    {502,
     {u"Connect the BbApp scanner",
      u"(none)",
      u"loads the scanner's library and opens the scanner; labels then reach the page as its OnScanned event",
      u"<the driver's code> \"<the driver's text>\" 1.1403 (loading the library); <the driver's code> "
      u"\"<the driver's text>\" 1.1404 (opening the scanner)"}},
    {503,
     {u"Close the BbApp scanner",
      u"(none)",
      u"closes the scanner and unloads its library",
      u"<the driver's code> \"<the driver's text>\" 1.1405; <the driver's code> \"<the driver's text>\" "
      u"1.1406"}},
    {504,
     {u"Start a scan with the BbApp scanner",
      u"reference for the data · reference for the symbology (both as written)",
      u"starts a scan: the next label goes into the references and raises OnScanned",
      u"<the driver's code> \"<the driver's text>\" 1.1407"}},
    {505,
     {u"Cancel the BbApp scanner's scan",
      u"(none)",
      u"cancels the scan",
      u"<the driver's code> \"<the driver's text>\" 1.1408"}},
    {506,
     {u"Read a barcode with the BbApp scanner",
      u"reference for the data · reference for the symbology (both as written) · time-out in ms "
      u"(number) · soft trigger (number: 1 pulls the trigger)",
      u"waits for a label; its data and symbology into the references",
      u"<the driver's code> \"<the driver's text>\" 1.1409"}},
    {507,
     {u"Set the BbApp scanner's enabled symbologies",
      u"not used · codes (text: symbology codes separated by carriage returns, at most 128)",
      u"the scanner's enabled symbologies",
      u"<the driver's code> \"<the driver's text>\" 1.1410"}},
    {508,
     {u"Read the BbApp scanner's enabled symbologies",
      u"reference for the codes · reference for their number · separator (text; <n> codes decoded; empty a "
      u"carriage return)",
      u"the enabled symbology codes joined by the separator, and their number",
      u"<the driver's code> \"<the driver's text>\" 1.1411"}},
};

}  // namespace

// Registers the routines of the family together with the help rows that describe them.
void RegisterBbAppActions() { RegisterScannerFamily(kBbAppFamily, kBbAppRows); }

}  // namespace wc
