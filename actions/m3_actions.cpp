// The M3 scanner's own actions (ScannerType 10): connect 494 (the open
// binds the engine library itself), close 495 (the reader, then the
// engine), start 496 and cancel 497 (the scan request; the references are
// the M3 pair the re-posted scans are written through), the blocking read
// 498 and the symbology pair 499 and 500.
#include "actions/action_families.h"
#include "actions/scanner_family_shapes.h"
#include "devices/scanners/m3.h"
#include "devices/scanners/scanners.h"
#include "shell/application_of.h"

namespace wc {

namespace {

// Fetches the driver kept in the application's UpperParts by its type, so every action of this
// family uses the one held there for the form's application.
M3ScannerDriver& M3(ActionCallReader& action) {
    return ApplicationOf(action.Form()).UpperParts.Get<M3ScannerDriver>();
}

// The family table for actions 494 to 500. Connect is a single step that hands Open the
// application's message window. Close runs CancelScan first under 1.1910 and then Close under
// 1.1911, so a running scan is stopped before the driver closes.
constexpr ScannerFamily<M3ScannerDriver> kM3Family{
    .driver = M3,
    .connect = {494,
                [](M3ScannerDriver& s, ActionCallReader& a) { return s.Open(ApplicationOf(a.Form()).MessageWindow); },
                u"1.1909"},
    .close = {495, [](M3ScannerDriver& s, ActionCallReader&) { return s.CancelScan(); }, u"1.1910",
              [](M3ScannerDriver& s, ActionCallReader&) { return s.Close(); }, u"1.1911"},
    .start = {496, [](M3ScannerDriver&) -> ScanReferences& { return ScanTargetsOf<M3ScanSource>(); },
              [](M3ScannerDriver& s, ActionCallReader&, const ScanReferences&) { return s.SetScanRequest(true); },
              u"1.1912"},
    .cancel = {497, [](M3ScannerDriver& s, ActionCallReader&) { return s.SetScanRequest(false); }, u"1.1913"},
    .read = {498,
             [](M3ScannerDriver& s, ActionCallReader&, int timeout, bool soft, Text& data, SymbologyCode& code) {
                 // The family's argument order is passed straight through, unlike drivers that
                 // want the data and code first.
                 return s.ReadBarcode(timeout, soft, data, code);
             },
             nullptr, u"1.1914"},
    .symbologies = {499, 500,
                    [](M3ScannerDriver& s, std::span<const SymbologyCode> codes) {
                        // Forwards the codes the family decoded from the second piece of 499.
                        return s.SetEnabledSymbologies(codes);
                    },
                    [](M3ScannerDriver& s, std::vector<SymbologyCode>& codes) {
                        // The driver fills the vector; joining and assigning the codes is done by
                        // the family shape.
                        return s.GetEnabledSymbologies(codes);
                    },
                    u"1.1915", u"1.1916"},
};

// Help rows for 494 to 500, keyed by the numbers in kM3Family.
constexpr NumberedActionRow kM3Rows[] = {
    {494,
     {u"Connect the M3 scanner",
      u"(none)",
      u"loads the scanner's library and opens the scanner; labels then reach the page as its OnScanned event",
      u"<the driver's code> \"<the driver's text>\" 1.1909"}},
    {495,
     {u"Close the M3 scanner",
      u"(none)",
      u"cancels a running scan and closes the scanner",
      u"<the driver's code> \"<the driver's text>\" 1.1910; <the driver's code> \"<the driver's text>\" "
      u"1.1911"}},
    {496,
     {u"Start a scan with the M3 scanner",
      u"reference for the data · reference for the symbology (both as written)",
      u"starts a scan: the next label goes into the references and raises OnScanned",
      u"<the driver's code> \"<the driver's text>\" 1.1912"}},
    {497,
     {u"Cancel the M3 scanner's scan",
      u"(none)",
      u"cancels the scan",
      u"<the driver's code> \"<the driver's text>\" 1.1913"}},
    {498,
     {u"Read a barcode with the M3 scanner",
      u"reference for the data · reference for the symbology (both as written) · time-out in ms "
      u"(number) · soft trigger (number: 1 pulls the trigger)",
      u"waits for a label; its data and symbology into the references",
      u"<the driver's code> \"<the driver's text>\" 1.1914"}},
    {499,
     {u"Set the M3 scanner's enabled symbologies",
      u"not used · codes (text: symbology codes separated by carriage returns, at most 128)",
      u"the scanner's enabled symbologies",
      u"<the driver's code> \"<the driver's text>\" 1.1915"}},
    {500,
     {u"Read the M3 scanner's enabled symbologies",
      u"reference for the codes · reference for their number · separator (text; <n> codes decoded; empty a "
      u"carriage return)",
      u"the enabled symbology codes joined by the separator, and their number",
      u"<the driver's code> \"<the driver's text>\" 1.1916"}},
};

}  // namespace

// Only the family is registered, because every action of this scanner fits the family shape.
void RegisterM3Actions() { RegisterScannerFamily(kM3Family, kM3Rows); }

}  // namespace wc
