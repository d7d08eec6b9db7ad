// Whether a project package fetched from the server arrived whole before
// the launcher installs it: the archive's directory must be consistent and
// every entry must read back with the size and the CRC-32 the archive
// declares for it. A package cut short or damaged on the way fails here
// instead of halfway through an installation.
#pragma once

#include "platform/text.h"

namespace wc {

// True when the package (a device path) is a whole archive; *reason says
// what is wrong otherwise.
bool VerifyProjectPackage(const Text& path, Text* reason);

}  // namespace wc
