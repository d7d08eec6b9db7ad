// The Intermec family's own actions: 390 connects (loads and initialises the
// wrapper, then connects the device the parameter names: 1 and 0 for none,
// else 0 and its number), 391 to 396 close, scan, read and set or get the
// symbologies, 389 lists the devices, 397 and 398 pass configuration
// commands through. Every nonzero result of the wrapper, positive ones
// included, is a failure of the action with that code.
#include "actions/action_families.h"
#include "actions/scanner_family_shapes.h"
#include "devices/device_messages.h"
#include "devices/scanners/intermec.h"
#include "shell/application_of.h"

namespace wc {

namespace {

// Returns the driver held by the application that owns the action's form. Every routine in this
// file and every step in kIntermecFamily go through this call, so connect, scan, read and close
// all act on the driver of the form's own application rather than on one kept per action.
IntermecScanner& Driver(ActionCallReader& action) { return IntermecScannerOf(ApplicationOf(action.Form())); }

// Second step of action 390, run after LoadLibrary has succeeded. The first piece is evaluated as
// text. A nonempty text such as "3" gives Connect(0, 3). An empty text gives Connect(1, …), and
// the number is then whatever TextToLong makes of empty text, so only the leading flag tells the
// driver that no device was named.
int ConnectNamedDevice(IntermecScanner& scanner, ActionCallReader& action) {
    const Text device = action.EvaluateText(action.Piece(0));
    return scanner.Connect(device.IsEmpty() ? 1 : 0, TextToLong(device));
}

constexpr ScannerFamily<IntermecScanner> kIntermecFamily{
    .driver = Driver,
    .connect = {390, [](IntermecScanner& s, ActionCallReader&) { return s.LoadLibrary(); }, u"1.1421",
                ConnectNamedDevice, u"1.1422", nullptr},
    .close = {391, [](IntermecScanner& s, ActionCallReader&) { return s.Disconnect(); }, u"1.1423",
              [](IntermecScanner& s, ActionCallReader&) { return s.Uninitialize(); }, u"1.1424"},
    .start = {392, [](IntermecScanner&) -> ScanReferences& { return IntermecScanTargets(); },
              [](IntermecScanner& s, ActionCallReader& a, const ScanReferences&) {
                  // No label comes back from this call. The driver is given the application's
                  // message window and kMsgIntermecScan, and each label later arrives as that
                  // message. The ScanReferences argument is ignored here because the references
                  // live in the IntermecScanTargets object that the lambda above hands to the
                  // family.
                  return s.StartScan(ApplicationOf(a.Form()).MessageWindow, kMsgIntermecScan);
              },
              u"1.1425"},
    .cancel = {393, [](IntermecScanner& s, ActionCallReader&) { return s.CancelScan(); }, u"1.1426"},
    .read = {394,
             [](IntermecScanner& s, ActionCallReader&, int timeout, bool soft, Text& data, SymbologyCode& code) {
                 // Reorders the family's (timeout, soft, data, code) arguments into the driver's
                 // (data, code, timeout, soft) order. Swapping them would compile only where the
                 // types happen to convert, so the order matters.
                 return s.ReadBarcode(data, code, timeout, soft);
             },
             nullptr, u"1.1427"},
    .symbologies = {395, 396,
                    [](IntermecScanner& s, std::span<const SymbologyCode> codes) {
                        // Forwards the codes the family has already decoded. The help row for 395
                        // gives them as the second piece, and the first piece is not used.
                        return s.SetEnabledSymbologies(codes);
                    },
                    [](IntermecScanner& s, std::vector<SymbologyCode>& codes) {
                        // The driver fills the vector. Joining the codes with the separator and
                        // assigning them and their number to the two references is left to the
                        // family shape, as row 396 describes.
                        return s.GetEnabledSymbologies(codes);
                    },
                    u"1.1428", u"1.1429"},
};

// Help rows for the actions built from kIntermecFamily, keyed by the same numbers. Actions 389,
// 397 and 398 do not fit the family shape, so they carry their rows in kIntermecActions instead.
constexpr NumberedActionRow kIntermecRows[] = {
    {390,
     {u"Connect the Intermec scanner",
      u"connection (number; empty allowed)",
      u"loads the scanner's library and opens the scanner; labels then reach the page as its OnScanned event",
      u"<the driver's code> \"<the driver's text>\" 1.1421 (loading the library); <the driver's code> "
      u"\"<the driver's text>\" 1.1422 (opening the scanner)"}},
    {391,
     {u"Close the Intermec scanner",
      u"(none)",
      u"closes the scanner and unloads its library",
      u"<the driver's code> \"<the driver's text>\" 1.1423; <the driver's code> \"<the driver's text>\" "
      u"1.1424"}},
    {392,
     {u"Start a scan with the Intermec scanner",
      u"reference for the data · reference for the symbology (both as written)",
      u"starts a scan: the next label goes into the references and raises OnScanned",
      u"<the driver's code> \"<the driver's text>\" 1.1425"}},
    {393,
     {u"Cancel the Intermec scanner's scan",
      u"(none)",
      u"cancels the scan",
      u"<the driver's code> \"<the driver's text>\" 1.1426"}},
    {394,
     {u"Read a barcode with the Intermec scanner",
      u"reference for the data · reference for the symbology (both as written) · time-out in ms "
      u"(number) · soft trigger (number: 1 pulls the trigger)",
      u"waits for a label; its data and symbology into the references",
      u"<the driver's code> \"<the driver's text>\" 1.1427"}},
    {395,
     {u"Set the Intermec scanner's enabled symbologies",
      u"not used · codes (text: symbology codes separated by carriage returns, at most 128)",
      u"the scanner's enabled symbologies",
      u"<the driver's code> \"<the driver's text>\" 1.1428"}},
    {396,
     {u"Read the Intermec scanner's enabled symbologies",
      u"reference for the codes · reference for their number · separator (text; <n> codes decoded; empty a "
      u"carriage return)",
      u"the enabled symbology codes joined by the separator, and their number",
      u"<the driver's code> \"<the driver's text>\" 1.1429"}},
};

// 389: the two device lists joined by the separator, and the count.
int IntermecEnumDevicesAction(ActionCallReader& action) {
    // The three references are kept as written so that Assign can resolve them as targets. Only
    // the fourth piece is turned into a value, through SymbologyListSeparator, which per the help
    // row decodes <n> codes and turns empty into a carriage return.
    const Text firstReference = action.Piece(0);
    const Text secondReference = action.Piece(1);
    const Text countReference = action.Piece(2);
    const Text separator = SymbologyListSeparator(action, action.Piece(3));
    IntermecScanner& scanner = Driver(action);
    Text first;
    Text second;
    int count = 0;
    // The references are assigned only when ReportScannerResult accepts the driver's result. On a
    // failure the three targets keep their previous values and the error comes from the driver's
    // code under location 1.1420. The count is stored as a numeric variable and the two lists as
    // text.
    if (ReportScannerResult(action, scanner, scanner.EnumDevices(first, second, count, separator), u"1.1420")) {
        action.Assign(firstReference, first, VariableStore::kText);
        action.Assign(secondReference, second, VariableStore::kText);
        action.Assign(countReference, IntToText(count), VariableStore::kNumeric);
    }
    // The routine returns 0 on every path. Success or failure is recorded on the action by
    // ReportScannerResult, not through this return value.
    return 0;
}

// 397: a configuration command.
int IntermecSendConfigurationAction(ActionCallReader& action) {
    IntermecScanner& scanner = Driver(action);
    // The command is evaluated before it is passed on. There is nothing to assign, so the only
    // effect on the action is the reported result, under location 1.1430.
    ReportScannerResult(action, scanner, scanner.SendConfigurationCommand(action.EvaluateText(action.Piece(0))),
                        u"1.1430");
    return 0;
}

// 398: a configuration command's reply into the reference of piece 2.
int IntermecGetConfigurationAction(ActionCallReader& action) {
    // The command is evaluated first, and the reply reference is kept as written so that it can be
    // assigned to.
    const Text command = action.EvaluateText(action.Piece(0));
    const Text replyReference = action.Piece(1);
    IntermecScanner& scanner = Driver(action);
    Text reply;
    // The reply is written only on success, so a failed command leaves the target unchanged. Its
    // error is reported under location 1.2023.
    if (ReportScannerResult(action, scanner, scanner.GetConfigurationCommand(command, reply), u"1.2023")) {
        action.Assign(replyReference, reply, VariableStore::kText);
    }
    return 0;
}

// Routines that are written out here rather than generated from the family table, each paired with
// its help row. RegisterActionFamily registers them under the numbers given.
constexpr ActionRoutineEntry kIntermecActions[] = {
    {389, IntermecEnumDevicesAction,
     {u"List the Intermec scanner devices",
      u"reference for the first list · reference for the second list · reference for the count (all as "
      u"written) · separator (text: <n> codes decoded, empty a carriage return)",
      u"the two lists the library reports for its devices, each joined by the separator, and the number "
      u"of devices",
      u"<the driver's code> \"<the driver's text>\" 1.1420"}},
    {397, IntermecSendConfigurationAction,
     {u"Send a configuration command to the Intermec scanner",
      u"command (text)",
      u"passes the configuration command to the scanner",
      u"<the driver's code> \"<the driver's text>\" 1.1430"}},
    {398, IntermecGetConfigurationAction,
     {u"Read a configuration answer from the Intermec scanner",
      u"command (text) · reference for the answer (as written)",
      u"passes the configuration command to the scanner; its answer into the reference",
      u"<the driver's code> \"<the driver's text>\" 1.2023"}},
};

}  // namespace

// Registers the generated actions 390 to 396 together with their help rows, then the three
// hand-written routines 389, 397 and 398.
void RegisterIntermecActions() {
    RegisterScannerFamily(kIntermecFamily, kIntermecRows);
    RegisterActionFamily(kIntermecActions);
}

}  // namespace wc
