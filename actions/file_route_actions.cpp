// The received-file routing list (468): which folder received files go to
// by the prefix of their names. The list belongs to the whole run
// (shell/received_file_routes.h), so it outlasts the page that filled it.
#include "actions/action_families.h"
#include "interpreter/action_call_reader.h"
#include "shell/application_of.h"
#include "shell/application_state.h"

namespace wc {

namespace {

// 468: sets the folder of a prefix; an empty folder removes the prefix.
// It reports nothing.
int RouteReceivedFilesAction(ActionCallReader& action) {
    Text prefix = action.NextText();
    Text folder = action.NextText();
    ApplicationOf(action.Form()).ReceivedFiles.Set(prefix, folder);
    return 0;
}

constexpr ActionRoutineEntry kFileRouteActions[] = {
    {468, RouteReceivedFilesAction,
     {u"Route received files to their folders",
      u"file-name prefix (text) · folder (text; empty removes the prefix)",
      u"where received files whose names begin with the prefix are put after a synchronisation, for the "
      u"rest of the run",
      u"none"}},
};

}  // namespace

void RegisterFileRouteActions() { RegisterActionFamily(kFileRouteActions); }

}  // namespace wc
