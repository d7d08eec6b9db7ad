// Linked sub-projects: the projects named in a project's LINKED_PROJECTS
// setting are attached to the open project's two connections under their
// names, recursively, each once; their tables are then reached as the alias,
// a full stop and the table name. Each gets a project variable store.
#pragma once

#include "platform/text.h"

namespace wc {

class ApplicationState;
class DatabaseConnection;

// The keys the sub-projects' files are opened with: the definition files
// share the project-package key, the data files the main data file's key.
struct LinkedProjectKeys {
    Text definition;
    Text data;
};

// Attaches the sub-projects listed by the project whose tables carry the
// prefix ("" for the main project), then theirs. guardList holds
// ";NAME;" of every project already on the way. False after a failure whose
// message was shown; the sub-projects attached so far are detached again and
// the application state holds no sub-project.
bool AttachLinkedProjects(ApplicationState& app, DatabaseConnection& definition, DatabaseConnection& data,
                          const Text& prefix, Text& guardList, const LinkedProjectKeys& keys);

// Detaches every sub-project and drops their stores; always true.
bool DetachLinkedProjects(ApplicationState& app, DatabaseConnection& definition, DatabaseConnection& data);

}  // namespace wc
