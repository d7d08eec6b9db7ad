// Helper programs of the client (the configuration program, the camera and
// remote-control helpers): looked for by their device name in the program
// folder, on the host also without the ".exe" ending. Some are started and
// left to run, with the command-line text as their one argument; others are
// run with an argument vector (each argument handed over as it is, never
// through a shell) and waited for, within a time limit. Links (mailto: ...)
// are handed to the desktop's opener, which picks the user's program.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "platform/text.h"

namespace wc {

// The host file of the helper, when an executable file of that name lies in
// the folder (names compared without regard to case).
std::optional<std::filesystem::path> FindHelperProgram(const Text& deviceFolder, const Text& name);

// Starts the helper; false when it is missing (errno ENOENT) or could not
// be started (errno says why).
bool StartHelperProgram(const Text& deviceFolder, const Text& name, const Text& commandLine);

// How a helper run ended.
struct HelperRun {
    enum class Outcome {
        NotStarted,  // missing, or the system refused to start it (error)
        Exited,      // ended by itself (exitCode)
        Killed,      // ended by a signal
        TimedOut,    // still running at the limit: it was killed
    };
    Outcome outcome = Outcome::NotStarted;
    int exitCode = 0;
    int error = 0;   // errno of a failed start (ENOENT when missing)
};

// Waits for a child of this process until it ends (true, its wait status in
// `status`) or the deadline passes (false, the child still running).
bool AwaitChild(pid_t child, std::chrono::steady_clock::time_point deadline, int& status);

// Runs the helper with its working folder the host folder of `deviceFolder`
// and waits until it ends or the limit passes.
HelperRun RunHelperProgram(const Text& deviceFolder, const Text& name, const std::vector<Text>& arguments,
                           std::chrono::milliseconds limit);

// Hands a link to the desktop's opener (xdg-open, which starts the user's
// mail program or browser), the link as one argument, never through a
// shell. True when the opener took it: it ended with success, or still runs
// after a few seconds (an opener that waits for the program it started; it is
// left to run and collected when it ends). False otherwise, errno saying why:
// the opener missing or not startable, ended by a signal, or what its exit
// code means (EOPNOTSUPP when nothing on the machine opens such a link).
bool OpenLinkWithDesktop(const Text& link);

// The command the link is appended to: {"xdg-open"} (looked for on the PATH)
// unless a test puts xdg-open under a program of its own.
void SetLinkOpenerCommand(std::vector<std::string> command);

}  // namespace wc
