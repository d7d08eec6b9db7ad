// The NDSI family's own actions, 588 to 594: connect (load, then open a
// client on the message window), close, start and cancel scanning, the
// blocking read (the library's type value written as it came) and the
// symbology lists, which the library does not support.
#include "actions/action_families.h"
#include "actions/scanner_family_shapes.h"
#include "devices/scanners/ndsi.h"
#include "shell/application_of.h"

namespace wc {

namespace {

// Every lambda in kNdsiFamily gets its scanner through this function. It resolves the scanner from
// the application of the form that runs the action, so all seven actions act on the scanner that
// NdsiScannerOf returns for that application.
NdsiScanner& Driver(ActionCallReader& action) { return NdsiScannerOf(ApplicationOf(action.Form())); }

// Each slot pairs action numbers with the driver calls and their error ids. Connect runs
// LoadLibrary (1.2223), then Initialize on the application's message window (1.2224), and its last
// lambda unloads the library. Close pairs Close (1.2225) with UnloadLibrary (1.2226). Start names
// NdsiScanTargets as its ScanReferences, and StartScan ignores the references it is handed.
constexpr ScannerFamily<NdsiScanner> kNdsiFamily{
    .driver = Driver,
    .connect = {588, [](NdsiScanner& s, ActionCallReader&) { return s.LoadLibrary(); }, u"1.2223",
                [](NdsiScanner& s, ActionCallReader& a) { return s.Initialize(ApplicationOf(a.Form()).MessageWindow); },
                u"1.2224", [](NdsiScanner& s) { s.UnloadLibrary(); }},
    .close = {589, [](NdsiScanner& s, ActionCallReader&) { return s.Close(); }, u"1.2225",
              [](NdsiScanner& s, ActionCallReader&) { return s.UnloadLibrary(); }, u"1.2226"},
    .start = {590, [](NdsiScanner&) -> ScanReferences& { return NdsiScanTargets(); },
              [](NdsiScanner& s, ActionCallReader&, const ScanReferences&) { return s.StartScan(); }, u"1.2227"},
    .cancel = {591, [](NdsiScanner& s, ActionCallReader&) { return s.CancelScan(); }, u"1.2228"},
    .read = {592,
             [](NdsiScanner& s, ActionCallReader&, int timeout, bool soft, Text& data, SymbologyCode& type) {
                 // The time-out in ms and the soft-trigger flag go to ReadBarcode unchanged, and
                 // it fills data and type by reference; the nullptr that follows leaves the
                 // shape's next slot without a function.
                 return s.ReadBarcode(timeout, soft, data, type);
             },
             nullptr, u"1.2229"},
    .symbologies = {593, 594,
                    [](NdsiScanner& s, std::span<const SymbologyCode> codes) { return s.SetEnabledSymbologies(codes); },
                    [](NdsiScanner& s, std::vector<SymbologyCode>& codes) { return s.GetEnabledSymbologies(codes); },
                    u"1.2230", u"1.2231"},
};

// The help rows use the same numbers 588 to 594 and the same error ids as kNdsiFamily, so a
// changed id or number has to change both tables; for 593 the first parameter is listed as not
// used.
constexpr NumberedActionRow kNdsiRows[] = {
    {588,
     {u"Connect the NDSI scanner",
      u"(none)",
      u"loads the scanner's library and opens the scanner; labels then reach the page as its OnScanned event",
      u"<the driver's code> \"<the driver's text>\" 1.2223 (loading the library); <the driver's code> "
      u"\"<the driver's text>\" 1.2224 (opening the scanner)"}},
    {589,
     {u"Close the NDSI scanner",
      u"(none)",
      u"closes the scanner and unloads its library",
      u"<the driver's code> \"<the driver's text>\" 1.2225; <the driver's code> \"<the driver's text>\" "
      u"1.2226"}},
    {590,
     {u"Start a scan with the NDSI scanner",
      u"reference for the data · reference for the symbology (both as written)",
      u"starts a scan: the next label goes into the references and raises OnScanned",
      u"<the driver's code> \"<the driver's text>\" 1.2227"}},
    {591,
     {u"Cancel the NDSI scanner's scan",
      u"(none)",
      u"cancels the scan",
      u"<the driver's code> \"<the driver's text>\" 1.2228"}},
    {592,
     {u"Read a barcode with the NDSI scanner",
      u"reference for the data · reference for the symbology (both as written) · time-out in ms "
      u"(number) · soft trigger (number: 1 pulls the trigger)",
      u"waits for a label; its data and symbology into the references",
      u"<the driver's code> \"<the driver's text>\" 1.2229"}},
    {593,
     {u"Set the NDSI scanner's enabled symbologies",
      u"not used · codes (text: symbology codes separated by carriage returns, at most 128)",
      u"the scanner's enabled symbologies",
      u"<the driver's code> \"<the driver's text>\" 1.2230"}},
    {594,
     {u"Read the NDSI scanner's enabled symbologies",
      u"reference for the codes · reference for their number · separator (text; <n> codes decoded; empty a "
      u"carriage return)",
      u"the enabled symbology codes joined by the separator, and their number",
      u"<the driver's code> \"<the driver's text>\" 1.2231"}},
};

}  // namespace

// Everything above sits in the unnamed namespace; this call is the only way the family and its
// rows reach RegisterScannerFamily.
void RegisterNdsiActions() { RegisterScannerFamily(kNdsiFamily, kNdsiRows); }

}  // namespace wc
