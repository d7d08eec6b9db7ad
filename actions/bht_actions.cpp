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

// Fetches the BHT driver from the application of the calling form's UpperParts, so every routine
// of the family works on the object returned there rather than on state of its own.
BhtScanner& Bht(ActionCallReader& action) { return ApplicationOf(action.Form()).UpperParts.Get<BhtScanner>(); }

// Connect loads the library (1.1998) and then opens the scanner (1.1999). The trailing lambda
// unloads the library again, for use after the open step. Start has no reference slot: the
// references go straight to StartScan. Read fills a SymbologyCode in its first slot and leaves the
// text-typed slot null. The symbology pair is 528 and 529, with ids 1.2005 and 1.2006.
constexpr ScannerFamily<BhtScanner> kBhtFamily{
    .driver = Bht,
    .connect = {523, [](BhtScanner& s, ActionCallReader&) { return s.LoadLibrary(); }, u"1.1998",
                [](BhtScanner& s, ActionCallReader& a) {
                    // Opening passes the application's message window and kMsgBhtScan to the
                    // driver, unlike BbApp, whose Open takes no arguments and whose window goes to
                    // StartScan instead.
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
                 // The driver's argument order is time-out, soft trigger, data, code. That differs
                 // from BbApp's, which puts data and type first.
                 return s.ReadBarcode(timeout, soft, data, code);
             },
             nullptr, u"1.2004"},
    .symbologies = {528, 529,
                    [](BhtScanner& s, std::span<const SymbologyCode> codes) { return s.SetEnabledSymbologies(codes); },
                    [](BhtScanner& s, std::vector<SymbologyCode>& codes) { return s.GetEnabledSymbologies(codes); },
                    u"1.2005", u"1.2006"},
};

// Help rows for 523 to 529, the same numbers the family uses. The driver supplies each failure's
// code and text, and the rows fix only the ids.
constexpr NumberedActionRow kBhtRows[] = {
    {523,
     {u"Connect the BHT scanner",
      u"(none)",
      u"loads the scanner's library and opens the scanner; labels then reach the page as its OnScanned event",
      u"<the driver's code> \"<the driver's text>\" 1.1998 (loading the library); <the driver's code> "
      u"\"<the driver's text>\" 1.1999 (opening the scanner)"}},
    {524,
     {u"Close the BHT scanner",
      u"(none)",
      u"closes the scanner and unloads its library",
      u"<the driver's code> \"<the driver's text>\" 1.2000; <the driver's code> \"<the driver's text>\" "
      u"1.2001"}},
    {525,
     {u"Start a scan with the BHT scanner",
      u"reference for the data · reference for the symbology (both as written)",
      u"starts a scan: the next label goes into the references and raises OnScanned",
      u"<the driver's code> \"<the driver's text>\" 1.2002"}},
    {526,
     {u"Cancel the BHT scanner's scan",
      u"(none)",
      u"cancels the scan",
      u"<the driver's code> \"<the driver's text>\" 1.2003"}},
    {527,
     {u"Read a barcode with the BHT scanner",
      u"reference for the data · reference for the symbology (both as written) · time-out in ms "
      u"(number) · soft trigger (number: 1 pulls the trigger)",
      u"waits for a label; its data and symbology into the references",
      u"<the driver's code> \"<the driver's text>\" 1.2004"}},
    {528,
     {u"Set the BHT scanner's enabled symbologies",
      u"not used · codes (text: symbology codes separated by carriage returns, at most 128)",
      u"the scanner's enabled symbologies",
      u"<the driver's code> \"<the driver's text>\" 1.2005"}},
    {529,
     {u"Read the BHT scanner's enabled symbologies",
      u"reference for the codes · reference for their number · separator (text; <n> codes decoded; empty a "
      u"carriage return)",
      u"the enabled symbology codes joined by the separator, and their number",
      u"<the driver's code> \"<the driver's text>\" 1.2006"}},
};

}  // namespace

// Registers the BHT routines and their help rows in one call, just as BbApp does with its own
// pair.
void RegisterBhtActions() { RegisterScannerFamily(kBhtFamily, kBhtRows); }

}  // namespace wc
