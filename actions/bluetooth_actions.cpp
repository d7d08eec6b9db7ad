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
    {577, DiscoverBluetoothDevicesAction, LabelOnly(u"Search for Bluetooth devices")},
    {578, StopBluetoothDiscoveryAction, LabelOnly(u"Stop the Bluetooth search")},
    {579, AuthenticateBluetoothDeviceAction, LabelOnly(u"Authenticate a Bluetooth device")},
    {580, GetBluetoothDeviceAuthenticatedAction, LabelOnly(u"Test whether a Bluetooth device is authenticated")},
};

}  // namespace

void RegisterBluetoothActions() { RegisterActionFamily(kBluetoothActions); }

}  // namespace wc
