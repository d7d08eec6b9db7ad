// How the program ends: the exit codes of wclient and the first failure that
// decides which one. Code anywhere in the client that meets a failure the
// user must see in the exit code (the project is missing, the device root
// cannot be used) records it here; the program reads it when it ends.
#pragma once

#include <string>

namespace wc {

enum ExitCode : int {
    kExitOk = 0,
    kExitFailure = 1,             // a script failed or another error
    kExitUsage = 2,               // a bad option or script line
    kExitProjectNotFound = 3,     // the project's .WPR is not there
    kExitProjectUnreadable = 4,   // a project file is empty, unreadable or wrongly keyed
    kExitDeviceRootUnusable = 5,  // the device root is missing or cannot be written
    kExitNoDisplay = 6,           // --display=sdl and no display to open
    kExitStartIncomplete = 7,     // the start lacks a part: a first page, a synchronisation profile
};

// Keeps the first failure recorded since the start (later ones are causes
// that follow from it).
void RecordExitFailure(int code, const std::string& message);
// kExitOk when nothing was recorded.
int RecordedExitCode();
const std::string& RecordedExitMessage();
// For tests: forgets what was recorded.
void ClearExitFailure();

}  // namespace wc
