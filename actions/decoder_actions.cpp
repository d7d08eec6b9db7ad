// The decoder.dll scanner's own actions (ScannerType 6): connect 422, close
// 423, start 424 and cancel 425 (which arm and disarm the trigger key), the
// blocking read 426 and the symbology pair 427 and 428, as one row of the
// scanner family shapes over the driver the application state keeps.
#include "actions/action_families.h"
#include "actions/scanner_family_shapes.h"
#include "devices/device_messages.h"
#include "devices/scanners/decoder.h"
#include "devices/scanners/scanners.h"
#include "shell/application_of.h"

namespace wc {

namespace {

// Returns the DecoderScanner that the application of the action's form keeps in UpperParts. Every
// routine below acts on that one object, so its state outlasts a single action.
DecoderScanner& Decoder(ActionCallReader& action) {
    return ApplicationOf(action.Form()).UpperParts.Get<DecoderScanner>();
}

// Connect 422 loads the library (1.1475) and then opens the scanner (1.1476). Its last slot
// unloads the libraries; the DecodeAPI family leaves that slot nullptr and keeps its library
// loaded after a failed open. Start 424 and cancel 425 only set the scan request to true or false.
// Start's references come from ScanTargetsOf<DecoderScanSource>(), not from the driver.
constexpr ScannerFamily<DecoderScanner> kDecoderFamily{
    .driver = Decoder,
    .connect = {422, [](DecoderScanner& s, ActionCallReader&) { return s.LoadLibrary(); }, u"1.1475",
                [](DecoderScanner& s, ActionCallReader& a) {
                    // Open is given the application's MessageWindow and kMsgDecoderScan, which
                    // ties this scanner to that message number on that window.
                    return s.Open(ApplicationOf(a.Form()).MessageWindow, kMsgDecoderScan);
                },
                u"1.1476", [](DecoderScanner& s) { s.UnloadLibraries(); }},
    .close = {423, [](DecoderScanner& s, ActionCallReader&) { return s.Close(); }, u"1.1477",
              [](DecoderScanner& s, ActionCallReader&) { return s.UnloadLibraries(); }, u"1.1478"},
    .start = {424, [](DecoderScanner&) -> ScanReferences& { return ScanTargetsOf<DecoderScanSource>(); },
              [](DecoderScanner& s, ActionCallReader&, const ScanReferences&) { return s.SetScanRequest(true); },
              u"1.1479"},
    .cancel = {425, [](DecoderScanner& s, ActionCallReader&) { return s.SetScanRequest(false); }, u"1.1480"},
    .read = {426,
             [](DecoderScanner& s, ActionCallReader&, int timeout, bool soft, Text& data, SymbologyCode& code) {
                 // Unlike the DecodeAPI read, this one fills a SymbologyCode and sits in the
                 // code-typed slot, with nullptr for the text-typed one. Its argument order,
                 // time-out and soft flag first, matches the shape's.
                 return s.ReadBarcode(timeout, soft, data, code);
             },
             nullptr, u"1.1481"},
    .symbologies = {427, 428,
                    [](DecoderScanner& s, std::span<const SymbologyCode> codes) {
                        // The driver receives the codes as a read-only span, so turning the codes
                        // text into SymbologyCode values has already happened before this routine
                        // is reached.
                        return s.SetEnabledSymbologies(codes);
                    },
                    [](DecoderScanner& s, std::vector<SymbologyCode>& codes) {
                        // Fills a vector the caller supplies; joining the codes with the separator
                        // and storing their number happen outside this routine.
                        return s.GetEnabledSymbologies(codes);
                    },
                    u"1.1482", u"1.1483"},
};

// These are the help rows for 422 to 428. Their error ids must stay the same as those in
// kDecoderFamily.
constexpr NumberedActionRow kDecoderRows[] = {
    {422,
     {u"Connect the Decoder scanner",
      u"(none)",
      u"loads the scanner's library and opens the scanner; labels then reach the page as its OnScanned event",
      u"<the driver's code> \"<the driver's text>\" 1.1475 (loading the library); <the driver's code> "
      u"\"<the driver's text>\" 1.1476 (opening the scanner)"}},
    {423,
     {u"Close the Decoder scanner",
      u"(none)",
      u"closes the scanner and unloads its library",
      u"<the driver's code> \"<the driver's text>\" 1.1477; <the driver's code> \"<the driver's text>\" "
      u"1.1478"}},
    {424,
     {u"Start a scan with the Decoder scanner",
      u"reference for the data · reference for the symbology (both as written)",
      u"starts a scan: the next label goes into the references and raises OnScanned",
      u"<the driver's code> \"<the driver's text>\" 1.1479"}},
    {425,
     {u"Cancel the Decoder scanner's scan",
      u"(none)",
      u"cancels the scan",
      u"<the driver's code> \"<the driver's text>\" 1.1480"}},
    {426,
     {u"Read a barcode with the Decoder scanner",
      u"reference for the data · reference for the symbology (both as written) · time-out in ms "
      u"(number) · soft trigger (number: 1 pulls the trigger)",
      u"waits for a label; its data and symbology into the references",
      u"<the driver's code> \"<the driver's text>\" 1.1481"}},
    {427,
     {u"Set the Decoder scanner's enabled symbologies",
      u"not used · codes (text: symbology codes separated by carriage returns, at most 128)",
      u"the scanner's enabled symbologies",
      u"<the driver's code> \"<the driver's text>\" 1.1482"}},
    {428,
     {u"Read the Decoder scanner's enabled symbologies",
      u"reference for the codes · reference for their number · separator (text; <n> codes decoded; empty a "
      u"carriage return)",
      u"the enabled symbology codes joined by the separator, and their number",
      u"<the driver's code> \"<the driver's text>\" 1.1483"}},
};

}  // namespace

// Registers the routines and the help rows in one call.
void RegisterDecoderActions() { RegisterScannerFamily(kDecoderFamily, kDecoderRows); }

}  // namespace wc
