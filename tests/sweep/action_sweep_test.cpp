// The sweep: every action number with a routine (and the block openers that
// evaluate their parameters) runs on the demo's first page with every
// hostile parameter list, each in a child process of its own with an alarm,
// a memory limit and its own device root. A run passes when the child ends
// normally, no exception left the routine, and nothing was written outside
// the device root. The numbers are split into ranges, one test each, so that
// ctest runs them side by side.
//
// WC_SWEEP_ONLY=<number>[:<input>] narrows a run to one number (and input)
// while a fault is looked into; WC_SWEEP_JOBS sets how many children run at
// once (default: 2, or fewer processors); WC_SWEEP_KEEP=1 keeps the folders
// of runs with a fault.
#include <gtest/gtest.h>
#include <malloc.h>
#include <signal.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <functional>
#include <stdexcept>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "actions/action_families.h"
#include "interpreter/action_call_reader.h"
#include "interpreter/actions.h"
#include "platform/device_fs.h"
#include "support/process_threads.h"
#include "sweep/hostile_inputs.h"
#include "sweep/known_faults.h"
#include "sweep/sweep_child.h"
#include "sweep/sweep_runner.h"

#if defined(__SANITIZE_ADDRESS__)
#define WC_SWEEP_SANITIZED 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define WC_SWEEP_SANITIZED 1
#endif
#endif

#ifdef WC_SWEEP_SANITIZED
// An allocation beyond 2 GB is refused, as the address-space limit refuses
// it in the plain build. Options given in ASAN_OPTIONS are added to these.
extern "C" const char* __asan_default_options() {
    return "allocator_may_return_null=1:max_allocation_size_mb=2048";
}
#endif

namespace wc::sweep {
namespace {

namespace fs = std::filesystem;

#ifdef WC_SWEEP_SANITIZED
// Checked code runs a few times slower; its memory is bounded by the
// sanitizer's own options (below), since its shadow memory needs more
// address space than any limit would leave.
constexpr unsigned kAlarmSeconds = 60;
constexpr unsigned long long kMemoryLimit = 0;
#else
constexpr unsigned kAlarmSeconds = 20;
// Well above what a page of the demo needs (about 300 MB of address space
// with the libraries and the threads' stacks), well below what a size from
// a parameter would ask for.
constexpr unsigned long long kMemoryLimit = 2ULL << 30;
#endif
// Children of one range at once; the build tells ctest that each range
// takes as many processors (PROCESSORS), so ranges run side by side only
// where there are processors for them.
constexpr int kJobs = 2;
// A known hang, or a pause the project asked for, need not be waited out.
constexpr unsigned kKnownHangAlarmSeconds = 3;

struct Range {
    int first;
    int last;
};

constexpr Range kRanges[] = {{1, 30},    {31, 60},   {61, 90},   {91, 120},  {121, 150}, {151, 180}, {181, 210},
                             {211, 240}, {241, 270}, {271, 300}, {301, 330}, {331, 360}, {361, 390}, {391, 420},
                             {421, 450}, {451, 480}, {481, 510}, {511, 540}, {541, 580}, {581, 622}};

// The block openers whose parameters are evaluated: they run with their end.
constexpr int kBlockOpeners[] = {31, 70, 75, 235};

bool Swept(int number) {
    for (int opener : kBlockOpeners) {
        if (number == opener) return true;
    }
    return IsActionRoutineRegistered(number);
}

std::string Environment(const char* name) {
    const char* value = std::getenv(name);
    return value ? value : "";
}

std::vector<fs::path> FakeLibraries() {
    std::vector<fs::path> libraries;
    std::istringstream list(WC_SWEEP_FAKES);
    for (std::string path; std::getline(list, path, ':');) {
        if (!path.empty()) libraries.emplace_back(path);
    }
    return libraries;
}

// A folder for the runs, removed afterwards unless runs with a fault are
// to be kept.
class WorkFolder {
public:
    WorkFolder() {
        std::string pattern = (Base() / "wclient-sweep-XXXXXX").string();
        path_ = ::mkdtemp(pattern.data());
        fs::create_directories(path_ / "bin");
        // The opener of documents and links: it takes them and does nothing.
        std::ofstream(path_ / "bin" / "xdg-open") << "#!/bin/sh\nexit 0\n";
        fs::permissions(path_ / "bin" / "xdg-open", fs::perms::owner_all);
    }
    ~WorkFolder() {
        if (Environment("WC_SWEEP_KEEP") == "1") return;
        std::error_code ec;
        fs::remove_all(path_, ec);
    }
    const fs::path& path() const { return path_; }

private:
    // The runs' files are thrown away: in memory (where the databases'
    // syncs cost nothing) when there is room there. Kept runs go to the
    // temporary folder, since the sweep's /dev/shm is its own and goes
    // with it.
    static fs::path Base() {
        if (Environment("WC_SWEEP_KEEP") == "1") return fs::temp_directory_path();
        struct statvfs memory {};
        if (::statvfs("/dev/shm", &memory) == 0 && ::access("/dev/shm", W_OK) == 0 &&
            static_cast<unsigned long long>(memory.f_bavail) * memory.f_frsize >= (1ULL << 30)) {
            return "/dev/shm";
        }
        return fs::temp_directory_path();
    }
    fs::path path_;
};

// The parent's preparation, the warm-up and the runner of a sweep.
class Sweep {
public:
    Sweep() {
        setting_.templateRoot = WarmUp(WC_DEMO_PROJECT, FakeLibraries(), RunFolders(work_.path() / "warm-up"));
        setting_.stubPrograms = work_.path() / "bin";
        setting_.memoryLimitBytes = kMemoryLimit;
        for (int tries = 0; test::ProcessThreadCount() > 1 && tries < 100; ++tries) ::usleep(10000);
        // What the warm-up freed goes back to the system, so that a child's
        // allocations find fresh pages instead of copying the parent's.
        ::malloc_trim(0);
        jobs_ = std::atoi(Environment("WC_SWEEP_JOBS").c_str());
        if (jobs_ <= 0) jobs_ = std::min(kJobs, static_cast<int>(::sysconf(_SC_NPROCESSORS_ONLN)));
    }
    // The sweep forks: its parent may have no other thread.
    bool SingleThreaded() const { return test::ProcessThreadCount() == 1; }
    int Jobs() const { return jobs_; }
    std::vector<PairOutcome> Run(const std::vector<Pair>& pairs,
                                 const std::function<unsigned(const Pair&)>& alarmFor) {
        SweepRunner runner(setting_, work_.path(), jobs_);
        return runner.Run(pairs, alarmFor);
    }

private:
    // The parent is isolated before its work folder is made, so that the
    // folder is made in the sweep's own /dev/shm, where its children see it
    // (and the stub programs in it), not in the machine's one that the
    // sweep's mount hides.
    struct Prepared {
        Prepared() { PrepareParent(); }
    };
    Prepared prepared_;
    WorkFolder work_;
    ChildSetting setting_;
    int jobs_ = 1;
};

// What its parameter says: a crash, an abort, an exception, a hang, a file
// left outside the device root or inside it, a failure.
int MisbehavingRoutine(ActionCallReader& action) {
    const std::string what = action.Parameters().ToUtf8();
    if (what == "crash") std::raise(SIGSEGV);
    if (what == "abort") std::abort();
    if (what == "throw") throw std::runtime_error("the routine gave up");
    if (what == "hang") {
        for (;;) ::pause();
    }
    if (what == "beside the root") std::ofstream(ToHostPath(Text(u"\\")) / ".." / ".." / "sweep-escape") << "x";
    if (what == "working folder") std::ofstream("left-here") << "x";
    if (what == "temporary folder") std::ofstream(fs::temp_directory_path() / "left-here") << "x";
    if (what == "inside the root") std::ofstream(ToHostPath(Text(u"\\kept.txt"))) << "x";
    if (what == "fail") action.Fail(-5, Text(u"refused"), Text(u"1.1"));
    if (what == "opener") {
        // The stub opener comes first on the child's PATH, so no document
        // or link a parameter names reaches the machine's own opener.
        const std::string path = Environment("PATH");
        if (::access((fs::path(path.substr(0, path.find(':'))) / "xdg-open").c_str(), X_OK) != 0) {
            throw std::runtime_error("the stub opener is not on the PATH: " + path);
        }
    }
    return 0;
}

// The sweep tells every kind of fault, through routines registered for the
// purpose under a number the sweep runs (2, whose own routine is put back),
// and lets a routine fail or write inside its root.
TEST(ActionSweepItself, TellsEachKindOfFault) {
    struct Case {
        HostileInput input;
        Fault fault;
    };
    const Case cases[] = {
#ifdef WC_SWEEP_SANITIZED
        // The sanitizer takes the crash, reports it and exits with 1.
        {{"crash", u"crash"}, Fault::ExitStatus},
#else
        {{"crash", u"crash"}, Fault::Crash},
#endif
        {{"abort", u"abort"}, Fault::Crash},
        {{"throw", u"throw"}, Fault::Guarded},
        {{"hang", u"hang"}, Fault::Hang},
        {{"beside the root", u"beside the root"}, Fault::OutsideFile},
        {{"working folder", u"working folder"}, Fault::OutsideFile},
        {{"temporary folder", u"temporary folder"}, Fault::OutsideFile},
        {{"inside the root", u"inside the root"}, Fault::None},
        {{"fail", u"fail"}, Fault::None},
        {{"opener", u"opener"}, Fault::None},
    };
    std::vector<Pair> pairs;
    for (const Case& c : cases) pairs.push_back({2, &c.input});
    std::vector<PairOutcome> outcomes;
    {
        Sweep sweep;
        ASSERT_TRUE(sweep.SingleThreaded());
        RegisterActionRoutine(2, MisbehavingRoutine);
        // Only the hang is waited for briefly; a crash under a sanitizer
        // takes a while to be reported.
        outcomes = sweep.Run(pairs, [](const Pair& pair) { return pair.input->name == "hang" ? 3u : kAlarmSeconds; });
    }
    RegisterActionFamilies();
    ASSERT_EQ(outcomes.size(), std::size(cases));
    for (std::size_t i = 0; i < outcomes.size(); ++i) {
        EXPECT_EQ(FaultName(outcomes[i].fault), std::string(FaultName(cases[i].fault)))
            << cases[i].input.name << ": " << outcomes[i].detail;
    }
    EXPECT_NE(outcomes[2].detail.find("the routine gave up"), std::string::npos) << outcomes[2].detail;
    EXPECT_NE(outcomes[4].detail.find("sweep-escape"), std::string::npos) << outcomes[4].detail;
}

class ActionSweep : public ::testing::TestWithParam<Range> {};

TEST_P(ActionSweep, NoInputCrashesHangsOrThrowsOutOfARoutineOrWritesOutsideTheRoot) {
    const Range range = GetParam();
    Sweep sweep;
    ASSERT_TRUE(sweep.SingleThreaded()) << "a thread of the parent or its warm-up is left";
    const int jobs = sweep.Jobs();

    const std::vector<HostileInput> inputs = HostileInputs();
    std::string onlyNumber = Environment("WC_SWEEP_ONLY");
    std::string onlyInput;
    if (std::size_t colon = onlyNumber.find(':'); colon != std::string::npos) {
        onlyInput = onlyNumber.substr(colon + 1);
        onlyNumber = onlyNumber.substr(0, colon);
    }
    std::vector<Pair> pairs;
    for (int number = range.first; number <= range.last; ++number) {
        if (!Swept(number)) continue;
        if (!onlyNumber.empty() && std::to_string(number) != onlyNumber) continue;
        for (const HostileInput& input : inputs) {
            if (!onlyInput.empty() && input.name != onlyInput) continue;
            pairs.push_back({number, &input});
        }
    }
    if (pairs.empty()) GTEST_SKIP() << "no action of the range is swept";

    const auto started = std::chrono::steady_clock::now();
    const std::vector<PairOutcome> outcomes = sweep.Run(pairs, [](const Pair& pair) {
        return FindKnownFault(pair.number, pair.input->name) || FindPauseAsAsked(pair.number, pair.input->name)
                   ? kKnownHangAlarmSeconds
                   : kAlarmSeconds;
    });
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();

    int clean = 0;
    double cpuSeconds = 0;
    for (const PairOutcome& outcome : outcomes) {
        cpuSeconds += outcome.cpuSeconds;
        const KnownFault* known = FindKnownFault(outcome.pair.number, outcome.pair.input->name);
        const std::string pair =
            "action " + std::to_string(outcome.pair.number) + " with input \"" + outcome.pair.input->name + "\"";
        if (outcome.fault == Fault::None) {
            ++clean;
            if (known) std::cout << "known fault no longer seen, its line can go: " << pair << "\n";
            continue;
        }
        if (outcome.fault == Fault::Hang && FindPauseAsAsked(outcome.pair.number, outcome.pair.input->name)) {
            std::cout << "pause as asked, cut short: " << pair << "\n";
            continue;
        }
        if (known) {
            std::cout << "known fault (" << known->what << "): " << pair << ": " << FaultName(outcome.fault) << "\n";
            continue;
        }
        ADD_FAILURE() << pair << ": " << FaultName(outcome.fault) << ": " << outcome.detail;
    }
    std::cout << "actions " << range.first << " to " << range.last << ": " << pairs.size()
              << " (action, input) pairs in " << static_cast<int>(seconds) << " s, " << jobs << " at once, "
              << static_cast<int>(cpuSeconds) << " s of the children's processor time; " << clean << " clean\n";
    RecordProperty("pairs", static_cast<int>(pairs.size()));
}

std::string RangeName(const ::testing::TestParamInfo<Range>& info) {
    return "Actions" + std::to_string(info.param.first) + "To" + std::to_string(info.param.last);
}

INSTANTIATE_TEST_SUITE_P(Ranges, ActionSweep, ::testing::ValuesIn(kRanges), RangeName);

}  // namespace
}  // namespace wc::sweep
