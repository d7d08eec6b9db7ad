// The stand-in of the synchronisation dialog.
#include "shell/sync_stand_in.h"

#include "platform/log.h"

namespace wc {

void SynchronizerStandIn::Run(ApplicationState&, const ProjectSyncRequest& request) {
    LogLine("shell", Text(request.automatic ? u"The automatic " : u"The ") +
                         u"synchronisation is not built yet: no project package was installed.");
}

}  // namespace wc
