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

// Every step of the family reaches the scanner through this, taking the single PmDecodeScanner
// kept in the UpperParts of the application that owns the call's form.
PmDecodeScanner& Driver(ActionCallReader& action) {
    return ApplicationOf(action.Form()).UpperParts.Get<PmDecodeScanner>();
}

// Each slot names its action number, its driver steps and the error id that goes with each step.
// Connect loads the library (1.2188) and then opens the scanner on the application's MessageWindow
// (1.2189), through which labels reach the page as OnScanned; the last step unloads the library
// when the open fails. Close first closes the scanner (1.2190) and then unloads the library
// (1.2191). Start records its references in the object that PmDecodeScanner::References returns.
// Set (586) and get (587) share one slot.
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
                 // The driver fills data and code itself, and the read shape then writes the data
                 // and the symbology into the call's two references.
                 return s.ReadBarcode(timeout, soft, data, code);
             },
             nullptr, u"1.2194"},
    .symbologies = {586, 587,
                    [](PmDecodeScanner& s, std::span<const SymbologyCode> codes) { return s.SetEnabledSymbologies(codes); },
                    [](PmDecodeScanner& s, std::vector<SymbologyCode>& codes) { return s.GetEnabledSymbologies(codes); },
                    u"1.2195", u"1.2196", false},
};

// The descriptive rows carry the same numbers, 581 to 587, as the family's slots.
constexpr NumberedActionRow kPmDecodeRows[] = {
    {581,
     {u"Connect the PmDecode scanner",
      u"(none)",
      u"loads the scanner's library and opens the scanner; labels then reach the page as its OnScanned event",
      u"<the driver's code> \"<the driver's text>\" 1.2188 (loading the library); <the driver's code> "
      u"\"<the driver's text>\" 1.2189 (opening the scanner)"}},
    {582,
     {u"Close the PmDecode scanner",
      u"(none)",
      u"closes the scanner and unloads its library",
      u"<the driver's code> \"<the driver's text>\" 1.2190; <the driver's code> \"<the driver's text>\" "
      u"1.2191"}},
    {583,
     {u"Start a scan with the PmDecode scanner",
      u"reference for the data · reference for the symbology (both as written)",
      u"starts a scan: the next label goes into the references and raises OnScanned",
      u"<the driver's code> \"<the driver's text>\" 1.2192"}},
    {584,
     {u"Cancel the PmDecode scanner's scan",
      u"(none)",
      u"cancels the scan",
      u"<the driver's code> \"<the driver's text>\" 1.2193"}},
    {585,
     {u"Read a barcode with the PmDecode scanner",
      u"reference for the data · reference for the symbology (both as written) · time-out in ms "
      u"(number) · soft trigger (number: 1 pulls the trigger)",
      u"waits for a label; its data and symbology into the references",
      u"<the driver's code> \"<the driver's text>\" 1.2194"}},
    {586,
     {u"Set the PmDecode scanner's enabled symbologies",
      u"not used · codes (text: symbology codes separated by carriage returns, at most 128)",
      u"the scanner's enabled symbologies",
      u"<the driver's code> \"<the driver's text>\" 1.2195"}},
    {587,
     {u"Read the PmDecode scanner's enabled symbologies",
      u"reference for the codes · reference for their number · separator (text; <n> codes decoded; empty a "
      u"carriage return)",
      u"the enabled symbology codes joined by the separator, and their number",
      u"<the driver's code> \"<the driver's text>\" 1.2196"}},
};

}  // namespace

// The family and its rows are registered together.
void RegisterPmDecodeActions() { RegisterScannerFamily(kPmDecodeFamily, kPmDecodeRows); }

}  // namespace wc
