// The SCNAPI32 scanner's own actions: 374 lists the library's devices, 375
// loads the library, opens a device (by name, or the first that opens) and
// registers the trigger key for message 1040 to the message window; 376 to
// 381 close, start and cancel a scan, read a barcode and set or get the
// enabled symbologies through the family's routine shapes.
#include "actions/action_families.h"
#include "actions/scanner_family_shapes.h"
#include "devices/scanners/scnapi.h"
#include "forms/form_dialog.h"
#include "shell/application_of.h"

namespace wc {

namespace {

constexpr ui::MessageId kTriggerKeyMessage = 1040;

ScnApiScanner& Driver(ActionCallReader& action) {
    return ApplicationOf(action.Form()).UpperParts.Get<ScnApiScanner>();
}

ui::WindowHandle MessageWindow(ActionCallReader& action) { return ApplicationOf(action.Form()).MessageWindow; }

// 374: the device names, the details beside them and their count.
int ScnApiFindDevicesAction(ActionCallReader& action) {
    const Text namesReference = action.Piece(0);
    const Text detailsReference = action.Piece(1);
    const Text countReference = action.Piece(2);
    const Text separator = SymbologyListSeparator(action, action.Piece(3));
    ScnApiScanner& scanner = Driver(action);
    Text names;
    Text details;
    int count = 0;
    if (int result = scanner.FindDevices(names, details, count, separator); result != 0) {
        action.Fail(result, scanner.ErrorText(), u"1.1402");
        return 0;
    }
    action.Assign(namesReference, names, VariableStore::kText);
    action.Assign(detailsReference, details, VariableStore::kText);
    action.Assign(countReference, IntToText(count), VariableStore::kNumeric);
    action.Succeed();
    return 0;
}

// 375's open: the device piece 1 names, then the trigger key, whose
// registration never fails the connect.
int OpenAndRegisterTrigger(ScnApiScanner& scanner, ActionCallReader& action) {
    if (int result = scanner.Open(action.EvaluateText(action.Piece(0))); result != 0) return result;
    ApplicationOf(action.Form()).UpperParts.Get<RcmTriggerClient>().RegisterTriggerMessage(MessageWindow(action),
                                                                                          kTriggerKeyMessage);
    return 0;
}

constexpr ScannerFamily<ScnApiScanner> kScnApiFamily{
    .driver = Driver,
    .connect = {375, [](ScnApiScanner& s, ActionCallReader&) { return s.LoadLibrary(); }, u"1.1403",
                OpenAndRegisterTrigger, u"1.1404", nullptr},
    .close = {376, [](ScnApiScanner& s, ActionCallReader&) { return s.Close(); }, u"1.1405",
              [](ScnApiScanner& s, ActionCallReader&) { return s.UnloadLibrary(); }, u"1.1406"},
    .start = {377, [](ScnApiScanner&) -> ScanReferences& { return ScnApiScanner::References(); },
              [](ScnApiScanner& s, ActionCallReader& a, const ScanReferences&) { return s.StartScan(MessageWindow(a)); },
              u"1.1407"},
    .cancel = {378, [](ScnApiScanner& s, ActionCallReader&) { return s.CancelScan(); }, u"1.1408"},
    .read = {379, nullptr,
             [](ScnApiScanner& s, ActionCallReader&, int timeout, bool soft, Text& data, Text& type) {
                 return s.ReadBarcode(data, type, timeout, soft);
             },
             u"1.1409"},
    .symbologies = {380, 381,
                    [](ScnApiScanner& s, std::span<const SymbologyCode> codes) { return s.SetEnabledSymbologies(codes); },
                    [](ScnApiScanner& s, std::vector<SymbologyCode>& codes) { return s.GetEnabledSymbologies(codes); },
                    u"1.1410", u"1.1411", true},
};

constexpr ActionRoutineEntry kScnApiActions[] = {
    {374, ScnApiFindDevicesAction,
     {u"List the ScnApi scanner devices",
      u"reference for the device names · reference for the details · reference for the count (all as "
      u"written) · separator (text: <n> codes decoded, empty a carriage return)",
      u"the names of the library's scanner devices (which the connect action takes) and the details "
      u"beside them, each joined by the separator, and the number of devices",
      u"<the driver's code> \"<the driver's text>\" 1.1402"}},
};

constexpr NumberedActionRow kScnApiRows[] = {
    {375,
     {u"Connect the ScnApi scanner",
      u"device name (text; empty: the driver chooses among the devices 374 lists)",
      u"loads the scanner's library and opens the scanner; labels then reach the page as its OnScanned event",
      u"<the driver's code> \"<the driver's text>\" 1.1403 (loading the library); <the driver's code> "
      u"\"<the driver's text>\" 1.1404 (opening the scanner)"}},
    {376,
     {u"Close the ScnApi scanner",
      u"(none)",
      u"closes the scanner and unloads its library",
      u"<the driver's code> \"<the driver's text>\" 1.1405; <the driver's code> \"<the driver's text>\" "
      u"1.1406"}},
    {377,
     {u"Start a scan with the ScnApi scanner",
      u"reference for the data · reference for the symbology (both as written)",
      u"starts a scan: the next label goes into the references and raises OnScanned",
      u"<the driver's code> \"<the driver's text>\" 1.1407"}},
    {378,
     {u"Cancel the ScnApi scanner's scan",
      u"(none)",
      u"cancels the scan",
      u"<the driver's code> \"<the driver's text>\" 1.1408"}},
    {379,
     {u"Read a barcode with the ScnApi scanner",
      u"reference for the data · reference for the symbology (both as written) · time-out in ms "
      u"(number) · soft trigger (number: 1 pulls the trigger)",
      u"waits for a label; its data and symbology into the references",
      u"<the driver's code> \"<the driver's text>\" 1.1409"}},
    {380,
     {u"Set the ScnApi scanner's enabled symbologies",
      u"not used · codes (text: symbology codes separated by carriage returns, at most 128)",
      u"the scanner's enabled symbologies",
      u"<the driver's code> \"<the driver's text>\" 1.1410"}},
    {381,
     {u"Read the ScnApi scanner's enabled symbologies",
      u"reference for the codes · reference for their number · separator (text; <n> codes decoded; empty a "
      u"carriage return)",
      u"the enabled symbology codes joined by the separator, and their number",
      u"<the driver's code> \"<the driver's text>\" 1.1411"}},
};

}  // namespace

void RegisterScnApiActions() {
    RegisterActionFamily(kScnApiActions);
    RegisterScannerFamily(kScnApiFamily, kScnApiRows);
}

}  // namespace wc
