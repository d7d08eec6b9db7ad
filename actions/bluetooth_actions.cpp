// Bluetooth devices: 577 searches the devices in range, writing each one's
// address, name and authenticated flag into three references and running
// the page's device-found event (S_(15)) for it, then the page's
// discovery-finished event (S_(16)) unless a stop was asked for; 578 asks a
// running search to stop (from the actions of S_(15)); 579 pairs with a
// device by an authenticated connection to its serial-port service; 580
// writes whether a known device is authenticated.
#include <utility>

#include "actions/action_families.h"
#include "comms/device_messaging/bluetooth_devices.h"
#include "forms/event_traces.h"
#include "forms/form_dialog.h"
#include "interpreter/action_call_reader.h"
#include "shell/application_of.h"

namespace wc {

namespace {

BluetoothSearchState& Search(ActionCallReader& action) { return BluetoothSearchOf(ApplicationOf(action.Form())); }

void Report(ActionCallReader& action, const MessagingOutcome& outcome) {
    if (outcome) action.Fail(outcome->code, outcome->message, outcome->errorId);
    else action.Succeed();
}

// Runs a page event of the search; its traces read ">>" before the run and
// "<<" after it.
void RunSearchEvent(CMyFormDlg* form, FormEvent event) {
    if (!form || !form->HasFormEvent(event)) return;
    EventTraces traces = form->FormEventTraces(event);
    std::swap(traces.entry, traces.exit);
    form->FireFormEvent(event, traces);
}

// 577
int DiscoverBluetoothDevicesAction(ActionCallReader& action) {
    Text address = action.NextPiece();
    Text name = action.NextPiece();
    Text authenticated = action.NextPiece();
    auto* form = dynamic_cast<CMyFormDlg*>(&action.Form());
    BluetoothSearchState& search = Search(action);
    MessagingOutcome outcome =
        SearchBluetoothDevices(search, [&](const Text& deviceAddress, const Text& deviceName, bool paired) {
            action.Assign(address, deviceAddress, VariableStore::kText);
            action.Assign(name, deviceName, VariableStore::kText);
            action.Assign(authenticated, paired ? Text(u"1") : Text(u"0"), VariableStore::kNumeric);
            RunSearchEvent(form, FormEvent::BTDeviceFound);
        });
    if (!outcome && !search.stop) RunSearchEvent(form, FormEvent::BTDiscoveryFinished);
    Report(action, outcome);
    return 0;
}

// 578
int StopBluetoothDiscoveryAction(ActionCallReader& action) {
    Search(action).stop = true;
    action.Succeed();
    return 0;
}

// 579
int AuthenticateBluetoothDeviceAction(ActionCallReader& action) {
    Report(action, AuthenticateBluetoothDevice(action.NextText()));
    return 0;
}

// 580
int GetBluetoothDeviceAuthenticatedAction(ActionCallReader& action) {
    Text address = action.NextText();
    Text reference = action.NextPiece();
    bool authenticated = false;
    MessagingOutcome outcome = IsBluetoothDeviceAuthenticated(Search(action), address, authenticated);
    Report(action, outcome);
    if (!outcome) action.Assign(reference, authenticated ? Text(u"1") : Text(u"0"), VariableStore::kNumeric);
    return 0;
}

constexpr ActionRoutineEntry kBluetoothActions[] = {
    {577, DiscoverBluetoothDevicesAction,
     {u"Search for Bluetooth devices",
      u"reference for the device's address · reference for its name · reference for whether it is authenticated",
      u"for each device in range, its address, its name (empty when it gives none) and 1 or 0 into the references, "
      u"then the page's BTDeviceFound event (S_(15)) runs; at the end its BTDiscoveryFinished event (S_(16)) unless "
      u"578 stopped the search",
      u"-1 \"Error starting device discovery(<code>)!\" 1.2181"}},
    {578, StopBluetoothDiscoveryAction,
     {u"Stop the Bluetooth search",
      u"(none)",
      u"asks the running search of 577 to stop before its next device (from the actions of BTDeviceFound)",
      u"none"}},
    {579, AuthenticateBluetoothDeviceAction,
     {u"Authenticate a Bluetooth device",
      u"device address (text; hexadecimal digits, : and - ignored)",
      u"opens an authenticated connection to the device's serial-port service, so that the device pairs, and closes "
      u"it again",
      u"-702 \"Error creating the socket: <code>!\" 1.2184; -704 \"Error configuring the socket for authentication!\" "
      u"1.2185; -703 \"Error connecting the socket: <code>!\" 1.2186"}},
    {580, GetBluetoothDeviceAuthenticatedAction,
     {u"Test whether a Bluetooth device is authenticated",
      u"device address (text; : and - ignored, letter case too) · reference",
      u"1 into the reference when a device the system knows has that address and is authenticated, else 0",
      u"-1 \"Error starting device discovery(<code>)!\" 1.2187"}},
};

}  // namespace

void RegisterBluetoothActions() { RegisterActionFamily(kBluetoothActions); }

}  // namespace wc
