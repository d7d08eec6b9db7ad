// One run of the sweep, in a forked child: a device root of its own with the
// demo project and the fake vendor libraries, the client's page of that
// project open on the headless screen, one action list of one action run
// on it, the page closed again. The child tells its parent how far it came
// through a pipe, one line a step:
//   opened                      the page is up and the entry is about to run
//   ran <code> <guarded> <text> the list returned: ERRORCODE, how many
//                               exceptions the routine guard turned into
//                               failures, ERRORMSG (printable ASCII only)
//   closed                      the project has closed
// and then ends with status 0. Anything else is a fault of the run.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace wc::sweep {

struct HostileInput;

// What every child shares: prepared by the parent before the first fork.
struct ChildSetting {
    std::filesystem::path templateRoot;              // copied as each run's device root (WarmUp)
    std::filesystem::path stubPrograms;              // first on PATH (a do-nothing xdg-open)
    unsigned alarmSeconds = 20;
    unsigned long long memoryLimitBytes = 0;         // 0: none (sanitizer builds)
};

// The folders of one run: the device root, the working, home and temporary
// folders side by side in <run>/box, so that a path climbing two folders up
// from any of them lands in <run> itself; <run>/output.txt is what the
// child wrote to stdout and stderr. Nothing else may appear under <run>.
struct RunFolders {
    explicit RunFolders(const std::filesystem::path& run)
        : run(run), box(run / "box"), device(box / "device"), cwd(box / "cwd"), home(box / "home"), tmp(box / "tmp") {}
    std::filesystem::path run, box, device, cwd, home, tmp;
};

// Runs the list [number with the input's parameters] in this (forked)
// process and ends it; `report` is the pipe's write end.
[[noreturn]] void RunInChild(const ChildSetting& setting, const RunFolders& folders, int number,
                             const HostileInput& input, int report);

// Before the first fork: the sweep's own network and /dev/shm, and what
// every child would otherwise set up again (the action families, control
// classes, drivers, fonts). The parent must have no other thread when it
// forks.
void PrepareParent();

// Also before the first fork: lays the demo project and the fake vendor
// libraries (in the program folder, the root) into the folders' device
// root, opens the demo there once and closes it, so that what the first
// opening of a process reads and binds (fonts, the cipher library) is there
// before the children share it. The root it leaves, as a device looks after
// its first start (the terminal database made, the folders laid), is each
// child's template. The parent must have no other thread afterwards either.
std::filesystem::path WarmUp(const std::filesystem::path& demoProject,
                             const std::vector<std::filesystem::path>& fakeLibraries, const RunFolders& folders);

}  // namespace wc::sweep
