// The families of action routines, one file each (actions/<family>_actions.cpp):
// each family is one table of {number, routine} registered with one call,
// and RegisterActionFamilies calls every family's registration once, before
// the first action list runs. A family adds its call here when it is built.
#pragma once

namespace wc {

void RegisterActionFamilies();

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
void RegisterSocketActions();
void RegisterMailActions();
void RegisterFtpActions();
void RegisterPortActions();
void RegisterCaptureActions();
void RegisterNetworkAdapterActions();
void RegisterGpsActions();

}  // namespace wc
