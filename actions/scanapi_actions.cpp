// The ScanAPI family's own actions, 560 to 566: connect (load, then
// initialise on the message window with message 1045), close, start and
// stop scanning, the blocking read (with the running form's window, whose
// queue holds the trigger key's messages) and the symbology lists.
#include "actions/action_families.h"
#include "actions/scanner_family_shapes.h"
#include "devices/device_messages.h"
#include "devices/scanners/scanapi.h"
#include "forms/form_dialog.h"
#include "shell/application_of.h"

namespace wc {

namespace {

// Gives each family routine its driver: the application's ScanApiScanner for the form that runs
// the action.
ScanApiScanner& Driver(ActionCallReader& action) { return ScanApiScannerOf(ApplicationOf(action.Form())); }

// Gives the read the handle of the running form, so it can watch that window's queue.
ui::WindowHandle FormWindow(ActionCallReader& action) {
    // The dynamic_cast gives null for a form that is not a CMyFormDlg, and the read then gets
    // WindowHandle::None instead of a window.
    auto* form = dynamic_cast<CMyFormDlg*>(&action.Form());
    return form ? form->Handle() : ui::WindowHandle::None;
}

// Each slot pairs an action number with its routines and error ids. Connect loads the library
// (1.2120), then initialises (1.2121), and carries a third routine that unloads the library. Close
// uninitialises (1.2122), then unloads (1.2123). Start and read leave one routine slot as nullptr.
constexpr ScannerFamily<ScanApiScanner> kScanApiFamily{
    .driver = Driver,
    .connect = {560, [](ScanApiScanner& s, ActionCallReader&) { return s.LoadLibrary(); }, u"1.2120",
                [](ScanApiScanner& s, ActionCallReader& a) {
                    // Binds the scanner to the application's message window with kMsgScanApiData,
                    // so labels arrive later as that message rather than as the action's result.
                    return s.Initialize(ApplicationOf(a.Form()).MessageWindow, kMsgScanApiData);
                },
                u"1.2121", [](ScanApiScanner& s) { s.UnloadLibrary(); }},
    .close = {561, [](ScanApiScanner& s, ActionCallReader&) { return s.Uninitialize(); }, u"1.2122",
              [](ScanApiScanner& s, ActionCallReader&) { return s.UnloadLibrary(); }, u"1.2123"},
    .start = {562, nullptr,
              [](ScanApiScanner& s, ActionCallReader&, const ScanReferences& references) {
                  // Only starts the scan. The references are the ones parsed from the action's
                  // pieces, and the label is written into them when it arrives.
                  return s.StartScan(references);
              },
              u"1.2124"},
    .cancel = {563, [](ScanApiScanner& s, ActionCallReader&) { return s.StopScan(); }, u"1.2125"},
    .read = {564,
             [](ScanApiScanner& s, ActionCallReader& a, int timeout, bool soft, Text& data, SymbologyCode& code) {
                 // Blocks for up to timeout ms. FormWindow is looked up at each read, not stored
                 // at connect.
                 return s.ReadBarcode(timeout, soft, data, code, FormWindow(a));
             },
             nullptr, u"1.2126"},
    .symbologies = {565, 566,
                    [](ScanApiScanner& s, std::span<const SymbologyCode> codes) {
                        // Actions 565 and 566 share this slot: the setter comes first, then the
                        // getter, with their ids 1.2127 and 1.2128 in the same order.
                        return s.SetEnabledSymbologies(codes);
                    },
                    [](ScanApiScanner& s, std::vector<SymbologyCode>& codes) { return s.GetEnabledSymbologies(codes); },
                    u"1.2127", u"1.2128"},
};

// Each row gives the title, parameters, effect and errors shown for the action of the same number
// in kScanApiFamily.
constexpr NumberedActionRow kScanApiRows[] = {
    {560,
     {u"Connect the ScanAPI scanner",
      u"(none)",
      u"loads the scanner's library and opens the scanner; labels then reach the page as its OnScanned event",
      u"<the driver's code> \"<the driver's text>\" 1.2120 (loading the library); <the driver's code> "
      u"\"<the driver's text>\" 1.2121 (opening the scanner)"}},
    {561,
     {u"Close the ScanAPI scanner",
      u"(none)",
      u"closes the scanner and unloads its library",
      u"<the driver's code> \"<the driver's text>\" 1.2122; <the driver's code> \"<the driver's text>\" "
      u"1.2123"}},
    {562,
     {u"Start a scan with the ScanAPI scanner",
      u"reference for the data · reference for the symbology (both as written)",
      u"starts a scan: the next label goes into the references and raises OnScanned",
      u"<the driver's code> \"<the driver's text>\" 1.2124"}},
    {563,
     {u"Cancel the ScanAPI scanner's scan",
      u"(none)",
      u"cancels the scan",
      u"<the driver's code> \"<the driver's text>\" 1.2125"}},
    {564,
     {u"Read a barcode with the ScanAPI scanner",
      u"reference for the data · reference for the symbology (both as written) · time-out in ms "
      u"(number) · soft trigger (number: 1 pulls the trigger)",
      u"waits for a label; its data and symbology into the references",
      u"<the driver's code> \"<the driver's text>\" 1.2126"}},
    {565,
     {u"Set the ScanAPI scanner's enabled symbologies",
      u"not used · codes (text: symbology codes separated by carriage returns, at most 128)",
      u"the scanner's enabled symbologies",
      u"<the driver's code> \"<the driver's text>\" 1.2127"}},
    {566,
     {u"Read the ScanAPI scanner's enabled symbologies",
      u"reference for the codes · reference for their number · separator (text; <n> codes decoded; empty a "
      u"carriage return)",
      u"the enabled symbology codes joined by the separator, and their number",
      u"<the driver's code> \"<the driver's text>\" 1.2128"}},
};

}  // namespace

// The family table and its description rows are registered together in one call.
void RegisterScanApiActions() { RegisterScannerFamily(kScanApiFamily, kScanApiRows); }

}  // namespace wc
