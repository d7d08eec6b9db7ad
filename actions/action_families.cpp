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
    RegisterPopupActions();
}

}  // namespace wc
