// The images of the open project: its image library, a resource-only file
// named after the project with the extension .WIM that is read as data and
// never run, the libraries of its linked sub-projects, and the project icon
// (icon group 1000 of the library) with its size setting.
#pragma once

#include "platform/text.h"

namespace wc {

class ApplicationState;
class ResourceModule;

// Loads the main project's library from the project folder (null state when
// the file is missing) and prepares one free entry per sub-project.
void LoadProjectImageLibraries(ApplicationState& app);
void ReleaseProjectImageLibraries(ApplicationState& app);

// The library of the main project ("" alias) or of a sub-project (its alias,
// a trailing "." dropped), loaded on first use; null when there is none. A
// sub-project library that failed to load is not tried again.
const ResourceModule* FindProjectImage(ApplicationState& app, const Text& alias);

// Replaces the project icon: icon group 1000 of the project's library at
// 32 x 32, and the size code from PRJ_ICON_SIZE (16 gives 1, 32 gives 2).
void LoadProjectIcon(ApplicationState& app);
void ReleaseProjectIcon(ApplicationState& app);

}  // namespace wc
