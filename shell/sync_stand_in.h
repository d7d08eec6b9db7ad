// What runs in place of the project synchronisation dialog until the
// synchronisation subsystem is built: it installs nothing and says so in the
// log, so that a start mode or result code that asks for it goes on.
#pragma once

#include "shell/project_sync.h"

namespace wc {

class SynchronizerStandIn : public ProjectSynchronizer {
public:
    void Run(ApplicationState& app, const ProjectSyncRequest& request) override;
};

}  // namespace wc
