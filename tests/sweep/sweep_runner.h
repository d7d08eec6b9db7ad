// The parent's side of the sweep: runs (action, input) pairs, each in a
// forked child (sweep_child.h), several at once, and tells for each what
// went wrong: a crash or abort (an uncaught exception ends in one), a
// sanitizer's report, no end within the alarm, a routine whose exception
// only the interpreter's guard caught, or a file left outside the device
// root (beside it, in the working, home or temporary folder).
#pragma once

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "sweep/sweep_child.h"

namespace wc::sweep {

struct Pair {
    int number = 0;
    const HostileInput* input = nullptr;
};

enum class Fault { None, NoPage, Crash, Hang, ExitStatus, Guarded, OutsideFile };

const char* FaultName(Fault fault);

struct PairOutcome {
    Pair pair;
    Fault fault = Fault::None;
    std::string detail;   // what happened, for the failure message
    double seconds = 0;     // from start to end
    double cpuSeconds = 0;  // the child's processor time
};

class SweepRunner {
public:
    // `work` is an empty folder for the runs; `parallel` children run at once.
    SweepRunner(ChildSetting setting, std::filesystem::path work, int parallel);

    // Runs every pair; alarmFor gives a pair's alarm in seconds.
    std::vector<PairOutcome> Run(const std::vector<Pair>& pairs,
                                 const std::function<unsigned(const Pair&)>& alarmFor);

private:
    ChildSetting setting_;
    std::filesystem::path work_;
    int parallel_;
};

}  // namespace wc::sweep
