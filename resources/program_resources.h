// The resource bundle linked into the wclient program.
#pragma once

#include "shell/resource_bundle.h"

namespace wc {

// Generated at build time from resources/: the application name (10, absent
// in a build without a packaged project), the packaged project (11), the
// build stamp (12), the list of files to install (13) and those files.
const ResourceBundle& ProgramResources();

}  // namespace wc
