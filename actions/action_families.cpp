// The one list of the families of action routines.
#include "actions/action_families.h"

namespace wc {

// Calls each family's registration once, in the order written. Each hands its family's table of
// {number, routine} entries to the registry; the Baracoda family, for one, does so with a single
// RegisterActionFamily call. After this returns, the numbers of every family named here can be
// run. A family declared in action_families.h but not called here has none of its numbers
// registered by this function.
void RegisterActionFamilies() {
    // The calls follow the header's declaration order, leaving out the declarations that have no
    // call here; a new call keeps its family's place in that order.
    RegisterDatabaseActions();
    RegisterQvxActions();
    RegisterProjectActions();
    RegisterPageActions();
    RegisterRefreshActions();
    RegisterTableActions();
    RegisterTableWriteActions();
    RegisterTableStatementActions();
    RegisterTableControlActions();
    RegisterInputActions();
    RegisterPrintActions();
    RegisterBarcodeActions();
    RegisterDrawActions();
    RegisterScreenActions();
    RegisterFileRouteActions();
    RegisterImageActions();
    RegisterMediaActions();
    RegisterFormActions();
    RegisterControlActions();
    RegisterTimerActions();
    RegisterLoopActions();
    RegisterProcedureActions();
    RegisterDatabaseProfileActions();
    RegisterPopupActions();
    RegisterServerCommandActions();
    RegisterDataRequestActions();
    RegisterSyncRunActions();
    RegisterSyncProfileActions();
    RegisterServerProgramActions();
    RegisterRemoteControllerActions();
    RegisterServerPrintActions();
    RegisterGs1Actions();
    RegisterScannerActions();
    RegisterScnApiActions();
    RegisterDecodeApiActions();
    RegisterBbAppActions();
    RegisterPmDecodeActions();
    RegisterScanApiActions();
    RegisterIntermecActions();
    RegisterPsionActions();
    RegisterUnitechActions();
    RegisterNdsiActions();
    RegisterSocketActions();
    RegisterMailActions();
    RegisterFtpActions();
    RegisterPortActions();
    RegisterCaptureActions();
    RegisterNetworkAdapterActions();
    RegisterFileStreamActions();
    RegisterFileFolderActions();
    RegisterProcessActions();
    RegisterZipActions();
    RegisterRegistryActions();
    RegisterPowerActions();
    RegisterSystemInfoActions();
    RegisterLockActions();
    RegisterClipboardActions();
    RegisterConnectionTextActions();
    RegisterPingActions();
    RegisterRfidApi3Actions();
    RegisterNurActions();
    RegisterCaenActions();
    RegisterNetworkedReaderActions();
    RegisterSerialReaderActions();
    RegisterRfidJetActions();
    // Registers the Baracoda reader's actions 281 to 292, defined in actions/baracoda_actions.cpp.
    RegisterBaracodaActions();
    RegisterUhfReaderActions();
    RegisterDecoderActions();
    RegisterBhtActions();
    RegisterM3Actions();
    RegisterNordicIdActions();
    RegisterCipherLabActions();
    RegisterCipherLabSettingsActions();
    RegisterGpsActions();
}

}  // namespace wc
