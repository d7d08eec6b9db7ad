// The one list of the families of action routines.
#include "actions/action_families.h"

namespace wc {

void RegisterActionFamilies() {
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
    RegisterSocketActions();
    RegisterMailActions();
    RegisterFtpActions();
    RegisterPortActions();
    RegisterCaptureActions();
    RegisterNetworkAdapterActions();
    RegisterGpsActions();
}

}  // namespace wc
