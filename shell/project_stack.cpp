// Pushing and popping project names on the application state's stack.
#include "shell/project_stack.h"

#include "shell/application_state.h"

namespace wc {

void PushProject(ApplicationState& app, const Text& name) {
    app.ProjectStack += u'\u0002';
    app.ProjectStack += name;
}

bool PopProject(ApplicationState& app, Text& name) {
    int at = app.ProjectStack.ReverseFind(u'\u0002');
    if (at < 0) return false;
    name = app.ProjectStack.Mid(at + 1);
    app.ProjectStack = app.ProjectStack.Left(at);
    return true;
}

}  // namespace wc
