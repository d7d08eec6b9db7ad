// The Nordic ID scanner's own actions (ScannerType 17): connect 616 (the
// bindings, then the scan key; a failed key set-up unloads again), close
// 617, start 618 and cancel 619 (the scan request), the blocking read 620
// and the symbology pair 621 and 622.
#include "actions/action_families.h"
#include "actions/scanner_family_shapes.h"
#include "devices/device_messages.h"
#include "devices/scanners/nordicid.h"
#include "devices/scanners/scanners.h"
#include "shell/application_of.h"

namespace wc {

namespace {

// Every lambda of kNordicIdFamily gets its scanner from here: the NordicIdScanner stored by type
// in UpperParts of the application of the form that runs the action.
NordicIdScanner& NordicId(ActionCallReader& action) {
    return ApplicationOf(action.Form()).UpperParts.Get<NordicIdScanner>();
}

// Connect opens the scanner (1.2350), then sets up the trigger key (1.2351), with UnloadLibraries
// as its last lambda; close pairs Close with UnloadLibraries. Start takes its references from
// ScanTargetsOf<NordicIdScanSource>(). Start and cancel both call SetScanRequest, with true and
// false, so they switch the same request on the scanner.
constexpr ScannerFamily<NordicIdScanner> kNordicIdFamily{
    .driver = NordicId,
    .connect = {616, [](NordicIdScanner& s, ActionCallReader&) { return s.Open(); }, u"1.2350",
                [](NordicIdScanner& s, ActionCallReader& a) {
                    // The key set-up receives the application's message window and
                    // kMsgNordicIdScan, so both the window and the message number are fixed by the
                    // application, not by the project.
                    return s.SetupTriggerKey(ApplicationOf(a.Form()).MessageWindow, kMsgNordicIdScan);
                },
                u"1.2351", [](NordicIdScanner& s) { s.UnloadLibraries(); }},
    .close = {617, [](NordicIdScanner& s, ActionCallReader&) { return s.Close(); }, u"1.2352",
              [](NordicIdScanner& s, ActionCallReader&) { return s.UnloadLibraries(); }, u"1.2353"},
    .start = {618, [](NordicIdScanner&) -> ScanReferences& { return ScanTargetsOf<NordicIdScanSource>(); },
              [](NordicIdScanner& s, ActionCallReader&, const ScanReferences&) { return s.SetScanRequest(true); },
              u"1.2354"},
    .cancel = {619, [](NordicIdScanner& s, ActionCallReader&) { return s.SetScanRequest(false); }, u"1.2355"},
    .read = {620,
             [](NordicIdScanner& s, ActionCallReader&, int timeout, bool direct, Text& data, SymbologyCode& code) {
                 // The row for 620 calls this flag the soft trigger, with 1 pulling it; the flag
                 // and the time-out in ms pass on unchanged, and ReadBarcode fills data and code
                 // by reference.
                 return s.ReadBarcode(timeout, direct, data, code);
             },
             nullptr, u"1.2356"},
    .symbologies = {621, 622,
                    [](NordicIdScanner& s, std::span<const SymbologyCode> codes) {
                        // The codes arrive as a read-only span and go to the scanner as they are;
                        // this lambda makes no check on their number or values.
                        return s.SetEnabledSymbologies(codes);
                    },
                    [](NordicIdScanner& s, std::vector<SymbologyCode>& codes) {
                        // The scanner fills the vector; this lambda does not join the codes by the
                        // separator or count them for 622.
                        return s.GetEnabledSymbologies(codes);
                    },
                    u"1.2357", u"1.2358"},
};

// The rows repeat the numbers 616 to 622 and the ids 1.2350 to 1.2358 of kNordicIdFamily, so the
// two tables must change together.
constexpr NumberedActionRow kNordicIdRows[] = {
    {616,
     {u"Connect the Nordic ID scanner",
      u"(none)",
      u"opens the scanner and sets up its trigger key; labels then reach the page as its OnScanned event",
      u"<the driver's code> \"<the driver's text>\" 1.2350 (opening the scanner); <the driver's code> "
      u"\"<the driver's text>\" 1.2351 (setting up the trigger key)"}},
    {617,
     {u"Close the Nordic ID scanner",
      u"(none)",
      u"closes the scanner and unloads its library",
      u"<the driver's code> \"<the driver's text>\" 1.2352; <the driver's code> \"<the driver's text>\" "
      u"1.2353"}},
    {618,
     {u"Start a scan with the Nordic ID scanner",
      u"reference for the data · reference for the symbology (both as written)",
      u"starts a scan: the next label goes into the references and raises OnScanned",
      u"<the driver's code> \"<the driver's text>\" 1.2354"}},
    {619,
     {u"Cancel the Nordic ID scanner's scan",
      u"(none)",
      u"cancels the scan",
      u"<the driver's code> \"<the driver's text>\" 1.2355"}},
    {620,
     {u"Read a barcode with the Nordic ID scanner",
      u"reference for the data · reference for the symbology (both as written) · time-out in ms "
      u"(number) · soft trigger (number: 1 pulls the trigger)",
      u"waits for a label; its data and symbology into the references",
      u"<the driver's code> \"<the driver's text>\" 1.2356"}},
    {621,
     {u"Set the Nordic ID scanner's enabled symbologies",
      u"not used · codes (text: symbology codes separated by carriage returns, at most 128)",
      u"the scanner's enabled symbologies",
      u"<the driver's code> \"<the driver's text>\" 1.2357"}},
    {622,
     {u"Read the Nordic ID scanner's enabled symbologies",
      u"reference for the codes · reference for their number · separator (text; <n> codes decoded; empty a "
      u"carriage return)",
      u"the enabled symbology codes joined by the separator, and their number",
      u"<the driver's code> \"<the driver's text>\" 1.2358"}},
};

}  // namespace

void RegisterNordicIdActions() { RegisterScannerFamily(kNordicIdFamily, kNordicIdRows); }

}  // namespace wc
