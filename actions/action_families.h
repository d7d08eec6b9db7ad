// The families of action routines, one file each (actions/<family>_actions.cpp):
// each family is one table of {number, routine} registered with one call,
// and RegisterActionFamilies calls every family's registration once, before
// the first action list runs. A family adds its call here when it is built.
#pragma once

namespace wc {

// Defined in action_families.cpp as one call after another to the registrations below. Only the
// registrations it calls take effect, so a new family's routines become reachable once its call is
// added there, not by a declaration here.
void RegisterActionFamilies();

// Each registration takes nothing and returns nothing and is defined in its family's file. As
// actions/baracoda_actions.cpp shows, its body hands that family's constant table to
// RegisterActionFamily.
void RegisterDatabaseActions();
void RegisterQvxActions();
void RegisterProjectActions();
void RegisterPageActions();
void RegisterRefreshActions();
void RegisterTableActions();
void RegisterTableWriteActions();
void RegisterTableStatementActions();
void RegisterTableControlActions();
void RegisterInputActions();
void RegisterPrintActions();
void RegisterBarcodeActions();
void RegisterDrawActions();
void RegisterScreenActions();
void RegisterFileRouteActions();
void RegisterImageActions();
void RegisterMediaActions();
void RegisterFormActions();
void RegisterControlActions();
void RegisterTimerActions();
void RegisterLoopActions();
void RegisterProcedureActions();
void RegisterDatabaseProfileActions();
void RegisterPopupActions();
void RegisterServerCommandActions();
void RegisterDataRequestActions();
void RegisterSyncRunActions();
void RegisterSyncProfileActions();
void RegisterServerProgramActions();
void RegisterRemoteControllerActions();
void RegisterServerPrintActions();
void RegisterGs1Actions();
void RegisterScannerActions();
void RegisterScnApiActions();
void RegisterDecodeApiActions();
void RegisterBbAppActions();
void RegisterPmDecodeActions();
void RegisterScanApiActions();
void RegisterIntermecActions();
void RegisterPsionActions();
void RegisterUnitechActions();
void RegisterNdsiActions();
void RegisterSocketActions();
void RegisterMailActions();
void RegisterFtpActions();
void RegisterPortActions();
void RegisterCaptureActions();
// This and the next three declarations have no call in RegisterActionFamilies, so nothing in
// action_families.cpp registers their numbers.
void RegisterMapiActions();
void RegisterPhoneActions();
void RegisterConnectionActions();
void RegisterBluetoothActions();
void RegisterNetworkAdapterActions();
void RegisterFileStreamActions();
void RegisterFileFolderActions();
void RegisterProcessActions();
void RegisterZipActions();
void RegisterRegistryActions();
void RegisterPowerActions();
void RegisterSystemInfoActions();
void RegisterLockActions();
void RegisterClipboardActions();
void RegisterConnectionTextActions();
void RegisterPingActions();
void RegisterRfidApi3Actions();
void RegisterNurActions();
void RegisterCaenActions();
void RegisterNetworkedReaderActions();
void RegisterSerialReaderActions();
void RegisterRfidJetActions();
// Defined in actions/baracoda_actions.cpp; it registers the Baracoda reader's actions 281 to 292.
void RegisterBaracodaActions();
void RegisterUhfReaderActions();
void RegisterDecoderActions();
void RegisterBhtActions();
void RegisterM3Actions();
void RegisterNordicIdActions();
void RegisterCipherLabActions();
void RegisterCipherLabSettingsActions();
// This and the next three, and every declaration after the Gps one, have no call in
// RegisterActionFamilies, whose last call is the Gps registration.
void RegisterCfCardReaderActions();
void RegisterNordicIdRfidActions();
void RegisterPsionHfActions();
void RegisterCipherLabRfidActions();
void RegisterGpsActions();
void RegisterSecurityActions();
void RegisterWebRequestActions();
void RegisterNativeCallActions();
void RegisterScriptActions();
void RegisterExchangeActions();
void RegisterDocumentActions();
void RegisterSpeechActions();
void RegisterSpeechOutputActions();
void RegisterSpeechListeningActions();
void RegisterSpeechProfileActions();
void RegisterFileMoveActions();
void RegisterNavigatorActions();
void RegisterTomTomActions();
void RegisterOutlookActions();

}  // namespace wc
