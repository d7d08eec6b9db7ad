// Starting other programs of the device: a program file named by a device
// path (on the host also found without its ".exe" ending) started with the
// arguments of a command-line text, split as the device splits a command
// line and handed over one by one, never through a shell. A document that
// is no program is handed to the desktop's opener (xdg-open) when there is
// one. Waiting for a program's end is always bounded.
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <optional>
#include <vector>

#include "platform/text.h"

namespace wc {

// The arguments of a command line: blanks separate, double quotes group
// (a quote inside quotes is written "" or \"), backslashes before a quote
// escape as the device's runtime reads them.
std::vector<Text> SplitCommandLine(const Text& commandLine);

// The started program's process id, or nothing with errno set (ENOENT when
// no program file lies at the path).
std::optional<pid_t> StartProgram(const Text& programPath, const Text& commandLine);
// Opens a program or a document; false with errno set.
bool OpenWithShell(const Text& file, const Text& parameters);

struct ProgramEnd {
    bool ended = false;   // false: still running at the limit (it is left running)
    int exitCode = 0;     // the exit code, or 128 + the signal that ended it
};
// Waits for a program this client started, at most `milliseconds`. One that
// is still running is left to run and is reaped when it ends.
ProgramEnd WaitForProgram(pid_t program, std::uint32_t milliseconds);
// Reaps the program when it ends, without waiting for it.
void ReapWhenEnded(pid_t program);

}  // namespace wc
