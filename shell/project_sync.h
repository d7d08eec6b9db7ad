// The project synchronisation dialog as the launcher and project opening run
// it: automatically, to install the packages waiting in \ToPDA before a
// project opens, or interactively from the launcher's Sync. button. The
// synchronisation subsystem implements it.
#pragma once

#include "platform/text.h"

namespace wc {

class ApplicationState;

struct ProjectSyncRequest {
    bool automatic = false;
    // 0 interactive; 1 repairs an existing project, 2 replaces it.
    int automaticMode = 0;
    Text statusText;
    // Only the projects linked to projectName are installed.
    bool linkedProjectsOnly = false;
    Text projectName;
    // The installer opens, creating when needed, the project's data database.
    bool dataDatabase = true;
    // Received data are imported without asking.
    bool importWithoutAsking = false;
};

class ProjectSynchronizer {
public:
    virtual ~ProjectSynchronizer() = default;
    // Runs the dialog modally with the launcher's terminal connection (held
    // by the state) and returns when it closes.
    virtual void Run(ApplicationState& app, const ProjectSyncRequest& request) = 0;
};

}  // namespace wc
