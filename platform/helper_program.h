// Helper programs that the client starts and does not wait for (the
// configuration program, the camera and remote-control helpers): looked for
// by their device name in the program folder, on the host also without the
// ".exe" ending, and started as a new process with the command-line text as
// its one argument.
#pragma once

#include <filesystem>
#include <optional>

#include "platform/text.h"

namespace wc {

// The host file of the helper, when an executable file of that name lies in
// the folder (names compared without regard to case).
std::optional<std::filesystem::path> FindHelperProgram(const Text& deviceFolder, const Text& name);

// Starts the helper; false when it is missing or could not be started.
bool StartHelperProgram(const Text& deviceFolder, const Text& name, const Text& commandLine);

}  // namespace wc
