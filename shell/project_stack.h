// The project stack of the application state: the names of the projects
// still to be opened, each preceded by U+0002. The launcher and the
// switch-project action push; project opening pops the last name.
#pragma once

#include "platform/text.h"

namespace wc {

class ApplicationState;

void PushProject(ApplicationState& app, const Text& name);
// Takes the last name off the stack; false when the stack holds no U+0002.
bool PopProject(ApplicationState& app, Text& name);

}  // namespace wc
