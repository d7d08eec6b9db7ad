// The Psion family's own actions: 382 connects (the device check on when
// the automatic connect runs it), 383 to 386 close, scan and read, 387 and
// 388 set and read an SDK setting by name. The symbology pair has no
// numbers of its own: actions 414 and 415 reach it on a connected Psion
// scanner.
#include "actions/psion_actions.h"

#include "actions/action_families.h"
#include "actions/scanner_family_shapes.h"
#include "devices/scanners/psion.h"
#include "shell/application_of.h"

namespace wc {

namespace {

// Resolves the Psion scanner that belongs to the application owning the action's form. Every
// action in this file, including the symbology pair, reaches that same scanner object through this
// call.
PsionScanner& Driver(ActionCallReader& action) { return PsionScannerOf(ApplicationOf(action.Form())); }

// This is the scanner-family table that RegisterScannerFamily consumes. Connect runs two steps,
// each with its own id: loading the library, with a flag that is true only when the call's
// constant is 1, then opening the scanner with the application's message window. Close runs Close
// and then UnloadLibraries, each with its own id as well. Both symbology numbers are 0, so the
// pair is reachable only through PsionSetSymbologiesAction and PsionGetSymbologiesAction.
constexpr ScannerFamily<PsionScanner> kPsionFamily{
    .driver = Driver,
    .connect = {382, [](PsionScanner& s, ActionCallReader& a) { return s.LoadLibrary(a.Args().constant == 1); },
                u"1.1412",
                [](PsionScanner& s, ActionCallReader& a) { return s.Open(ApplicationOf(a.Form()).MessageWindow); },
                u"1.1413", nullptr},
    .close = {383, [](PsionScanner& s, ActionCallReader&) { return s.Close(); }, u"1.1414",
              [](PsionScanner& s, ActionCallReader&) { return s.UnloadLibraries(); }, u"1.1415"},
    .start = {384, [](PsionScanner&) -> ScanReferences& { return PsionScanTargets(); },
              [](PsionScanner& s, ActionCallReader&, const ScanReferences&) { return s.StartScan(); }, u"1.1416"},
    .cancel = {385, [](PsionScanner& s, ActionCallReader&) { return s.CancelScan(); }, u"1.1417"},
    .read = {386,
             [](PsionScanner& s, ActionCallReader&, int timeout, bool soft, Text& data, SymbologyCode& code) {
                 // The family hands over timeout, soft, data and code, but the driver takes them
                 // in the order data, code, timeout, soft.
                 return s.ReadBarcode(data, code, timeout, soft);
             },
             nullptr, u"1.1418"},
    .symbologies = {0, 0,
                    [](PsionScanner& s, std::span<const SymbologyCode> codes) { return s.SetEnabledSymbologies(codes); },
                    [](PsionScanner& s, std::vector<SymbologyCode>& codes) { return s.GetEnabledSymbologies(codes); },
                    u"1.1924", u"1.1925"},
};

// These are the help rows for 382 to 386, one for each number that kPsionFamily uses. The property
// actions 387 and 388 carry their own rows in kPsionActions instead.
constexpr NumberedActionRow kPsionRows[] = {
    {382,
     {u"Connect the Psion scanner",
      u"(none)",
      u"loads the scanner's library and opens the scanner; labels then reach the page as its OnScanned event",
      u"<the driver's code> \"<the driver's text>\" 1.1412 (loading the library); <the driver's code> "
      u"\"<the driver's text>\" 1.1413 (opening the scanner)"}},
    {383,
     {u"Close the Psion scanner",
      u"(none)",
      u"closes the scanner and unloads its library",
      u"<the driver's code> \"<the driver's text>\" 1.1414; <the driver's code> \"<the driver's text>\" "
      u"1.1415"}},
    {384,
     {u"Start a scan with the Psion scanner",
      u"reference for the data · reference for the symbology (both as written)",
      u"starts a scan: the next label goes into the references and raises OnScanned",
      u"<the driver's code> \"<the driver's text>\" 1.1416"}},
    {385,
     {u"Cancel the Psion scanner's scan",
      u"(none)",
      u"cancels the scan",
      u"<the driver's code> \"<the driver's text>\" 1.1417"}},
    {386,
     {u"Read a barcode with the Psion scanner",
      u"reference for the data · reference for the symbology (both as written) · time-out in ms "
      u"(number) · soft trigger (number: 1 pulls the trigger)",
      u"waits for a label; its data and symbology into the references",
      u"<the driver's code> \"<the driver's text>\" 1.1418"}},
};

// 387: piece 1 the setting's name, piece 2 its value, piece 3 the apply flag.
int PsionSetPropertyAction(ActionCallReader& action) {
    // All three pieces are evaluated before the scanner is reached, so an evaluation happens even
    // when the scanner call later fails.
    const Text name = action.EvaluateText(action.Piece(0));
    const int value = action.EvaluateInt(action.Piece(1));
    // Only exactly 1 applies the settings at once; 0, 2 or any other number leaves apply false.
    const bool apply = action.EvaluateInt(action.Piece(2)) == 1;
    PsionScanner& scanner = Driver(action);
    // A failure is reported under 1.1419. The returned flag is not needed here because nothing is
    // written back.
    ReportScannerResult(action, scanner, scanner.SetProperty(name, value, apply), u"1.1419");
    return 0;
}

// 388: the setting piece 1 names, as a number into the reference of piece 2.
int PsionGetPropertyAction(ActionCallReader& action) {
    const Text name = action.EvaluateText(action.Piece(0));
    // Piece 2 is kept as written, since it names the reference to assign rather than a value to
    // evaluate.
    const Text valueReference = action.Piece(1);
    PsionScanner& scanner = Driver(action);
    // The value starts at 0 so that it holds a defined number before GetProperty fills it.
    int value = 0;
    // The reference is assigned only when ReportScannerResult returns true. Otherwise it keeps
    // whatever it held before.
    if (ReportScannerResult(action, scanner, scanner.GetProperty(name, value), u"1.1420")) {
        action.Assign(valueReference, IntToText(value), VariableStore::kNumeric);
    }
    return 0;
}

// These are the routine entries for the two property actions, which are not part of the
// scanner-family shape.
constexpr ActionRoutineEntry kPsionActions[] = {
    {387, PsionSetPropertyAction,
     {u"Set a Psion scanner property",
      u"setting (text: the Psion library's setting name) · value (number) · apply (flag: 1 applies the "
      u"changed settings at once)",
      u"the scanner's setting",
      u"-912 \"API not initialized!\" 1.1419 (no scanner library loaded); -917 \"Function not "
      u"supported!\" 1.1419 (the imager library); -905 \"Error setting property!\" 1.1419"}},
    {388, PsionGetPropertyAction,
     {u"Read a Psion scanner property",
      u"setting (text: the Psion library's setting name) · reference for the value (as written)",
      u"the setting's value, a number, into the reference",
      u"-912 \"API not initialized!\" 1.1420 (no scanner library loaded); -917 \"Function not "
      u"supported!\" 1.1420 (the imager library); -905 \"Error reading property!\" 1.1420"}},
};

}  // namespace

// Runs the generic set-symbologies step with this family's symbology entry, against the scanner
// resolved for this call.
int PsionSetSymbologiesAction(ActionCallReader& action) {
    return RunScannerSetSymbologies(action, Driver(action), kPsionFamily.symbologies);
}

int PsionGetSymbologiesAction(ActionCallReader& action) {
    return RunScannerGetSymbologies(action, Driver(action), kPsionFamily.symbologies);
}

// The family registration covers 382 to 386, and RegisterActionFamily then adds 387 and 388.
void RegisterPsionActions() {
    RegisterScannerFamily(kPsionFamily, kPsionRows);
    RegisterActionFamily(kPsionActions);
}

}  // namespace wc
