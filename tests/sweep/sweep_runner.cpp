// Forking, watching and judging the sweep's children.
#include "sweep/sweep_runner.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <fstream>
#include <map>
#include <sstream>

#include "sweep/hostile_inputs.h"

namespace wc::sweep {

namespace fs = std::filesystem;

namespace {

using Clock = std::chrono::steady_clock;

// A child that outlives its own alarm by this much is killed by the parent.
constexpr std::chrono::seconds kBackstop{30};

// One forked child still being watched: its index into pairs and outcomes, the read end of its
// report pipe, its start time for the backstop and the hang judgement, the alarm it was given, and
// every report line read from it so far.
struct Running {
    std::size_t index;
    int fd;
    Clock::time_point started;
    unsigned alarmSeconds;
    std::string lines;
};

// The lines of the child's output worth quoting: a sanitizer's report, an
// uncaught exception, an assertion.
std::string NotableOutput(const fs::path& output) {
    std::ifstream in(output);
    std::string notable;
    int kept = 0;
    // At most 12 lines are kept, each cut to 300 characters. Lines that begin with four spaces and
    // '#' are the frames of a sanitizer's stack trace. A missing output file gives an empty
    // result.
    for (std::string line; std::getline(in, line) && kept < 12;) {
        if (line.find("ERROR: AddressSanitizer") != std::string::npos ||
            line.find("runtime error:") != std::string::npos || line.find("terminate called") != std::string::npos ||
            line.find("what():") != std::string::npos || line.find("Assertion") != std::string::npos ||
            line.find("    #") == 0 || line.find("SUMMARY:") != std::string::npos) {
            notable += "\n    " + line.substr(0, 300);
            ++kept;
        }
    }
    return notable;
}

// Trailing newlines are dropped first, so "opened\nran 0 0 x\n" gives "ran 0 0 x" rather than an
// empty last line. Empty input gives an empty string.
std::string LastLine(const std::string& lines) {
    std::string trimmed = lines;
    while (!trimmed.empty() && trimmed.back() == '\n') trimmed.pop_back();
    std::size_t cut = trimmed.rfind('\n');
    return cut == std::string::npos ? trimmed : trimmed.substr(cut + 1);
}

bool HasLine(const std::string& lines, const std::string& start) {
    std::istringstream in(lines);
    for (std::string line; std::getline(in, line);) {
        // rfind with position 0 only matches at the start, so this is a prefix test: "ran "
        // matches any ran line.
        if (line.rfind(start, 0) == 0) return true;
    }
    return false;
}

std::string LineStarting(const std::string& lines, const std::string& start) {
    std::istringstream in(lines);
    for (std::string line; std::getline(in, line);) {
        if (line.rfind(start, 0) == 0) return line;
    }
    return std::string();
}

// What the run left outside its device root: entries of the run folder
// other than the box and the output, of the box other than its four
// folders, and anything in the working, home and temporary folders.
std::string FilesOutsideRoot(const RunFolders& folders) {
    std::string found;
    // A folder that cannot be listed sets ec and yields no entries, so it adds nothing to what is
    // found.
    auto list = [&](const fs::path& folder, std::initializer_list<const char*> allowed) {
        std::error_code ec;
        for (const fs::directory_entry& entry : fs::directory_iterator(folder, ec)) {
            const std::string name = entry.path().filename().string();
            bool expected = false;
            for (const char* a : allowed) expected = expected || name == a;
            if (!expected) found += " " + entry.path().string();
        }
    };
    // A path climbing two folders up from cwd, home or tmp lands here, so a file such as
    // sweep-escape is reported at this level.
    list(folders.run, {"box", "output.txt"});
    list(folders.box, {"device", "cwd", "home", "tmp"});
    list(folders.cwd, {});
    list(folders.home, {});
    list(folders.tmp, {});
    return found;
}

// The checks run in a fixed order and the first that applies decides: a signal, then the exit
// status, then the report lines, then guarded exceptions, then stray files. A run that crashed is
// therefore never checked for stray files.
PairOutcome Judge(const Pair& pair, int status, const Running& run, const RunFolders& folders) {
    PairOutcome outcome;
    outcome.pair = pair;
    outcome.seconds = std::chrono::duration<double>(Clock::now() - run.started).count();
    const std::string notable = NotableOutput(folders.run / "output.txt");
    if (WIFSIGNALED(status)) {
        const int signal = WTERMSIG(status);
        // SIGALRM is the child's own alarm. SIGKILL counts as a hang only once alarmSeconds have
        // passed, which is when the backstop kills. An earlier SIGKILL is judged a crash.
        if (signal == SIGALRM || (signal == SIGKILL && outcome.seconds >= run.alarmSeconds)) {
            outcome.fault = Fault::Hang;
            outcome.detail = "no end within " + std::to_string(run.alarmSeconds) + " s (last step: \"" +
                             LastLine(run.lines) + "\")";
        } else {
            outcome.fault = Fault::Crash;
            outcome.detail = std::string("ended by signal ") + std::to_string(signal) + " (" + strsignal(signal) +
                             ")" + notable;
        }
        return outcome;
    }
    const int code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    if (code != 0) {
        outcome.fault = Fault::ExitStatus;
        outcome.detail = "exit status " + std::to_string(code) + notable;
        return outcome;
    }
    if (!HasLine(run.lines, "opened")) {
        outcome.fault = Fault::NoPage;
        outcome.detail = "the demo's first page never opened" + notable;
        return outcome;
    }
    const std::string ran = LineStarting(run.lines, "ran ");
    // The "ran " prefix is skipped and the fields are read as code, guarded count and message. For
    // "ran 3 1 bad path" this gives 3, 1 and " bad path", whose leading space separates it from
    // "ERRORMSG" in the detail.
    std::istringstream fields(ran.substr(ran.empty() ? 0 : 4));
    int errorCode = 0;
    int guarded = 0;
    fields >> errorCode >> guarded;
    std::string message;
    std::getline(fields, message);
    // A child that exits 0 without both a ran line and a closed line never finished the list and
    // the close, so it is treated as a crash.
    if (ran.empty() || !HasLine(run.lines, "closed")) {
        outcome.fault = Fault::Crash;
        outcome.detail = "ended without closing the project (last step: \"" + LastLine(run.lines) + "\")" + notable;
        return outcome;
    }
    if (guarded > 0) {
        outcome.fault = Fault::Guarded;
        outcome.detail = "an exception left the routine: ERRORCODE " + std::to_string(errorCode) + ", ERRORMSG" +
                         message;
        return outcome;
    }
    if (std::string outside = FilesOutsideRoot(folders); !outside.empty()) {
        outcome.fault = Fault::OutsideFile;
        outcome.detail = "wrote outside the device root:" + outside;
        return outcome;
    }
    return outcome;
}

}  // namespace

// Gives the text used for a fault in the sweep's report; any value outside the enum gives "?".
const char* FaultName(Fault fault) {
    switch (fault) {
        case Fault::None: return "clean";
        case Fault::NoPage: return "no page";
        case Fault::Crash: return "crash";
        case Fault::Hang: return "hang";
        case Fault::ExitStatus: return "exit status";
        case Fault::Guarded: return "exception caught by the guard";
        case Fault::OutsideFile: return "file outside the device root";
    }
    return "?";
}

// A parallel count of zero or less is raised to 1, so at least one child always runs.
SweepRunner::SweepRunner(ChildSetting setting, fs::path work, int parallel)
    : setting_(std::move(setting)), work_(std::move(work)), parallel_(parallel < 1 ? 1 : parallel) {}

std::vector<PairOutcome> SweepRunner::Run(const std::vector<Pair>& pairs,
                                          const std::function<unsigned(const Pair&)>& alarmFor) {
    std::vector<PairOutcome> outcomes(pairs.size());
    std::map<pid_t, Running> running;
    std::size_t next = 0;
    // A pair's folder depends only on its index, so the child and the judge see the same folders.
    auto folderOf = [&](std::size_t index) { return RunFolders(work_ / std::to_string(index)); };

    while (next < pairs.size() || !running.empty()) {
        while (next < pairs.size() && static_cast<int>(running.size()) < parallel_) {
            const std::size_t index = next++;
            const RunFolders folders = folderOf(index);
            fs::create_directories(folders.run);
            int ends[2];
            // With O_CLOEXEC, neither end reaches a program that a child or the parent execs.
            if (::pipe2(ends, O_CLOEXEC) != 0) {
                outcomes[index] = {pairs[index], Fault::Crash, "no pipe for the child", 0};
                continue;
            }
            ChildSetting setting = setting_;
            setting.alarmSeconds = alarmFor(pairs[index]);
            const pid_t pid = ::fork();
            if (pid == 0) {
                ::close(ends[0]);
                // RunInChild never returns, so the child never reaches the parent's code below.
                RunInChild(setting, folders, pairs[index].number, *pairs[index].input, ends[1]);
            }
            ::close(ends[1]);
            if (pid < 0) {
                ::close(ends[0]);
                outcomes[index] = {pairs[index], Fault::Crash, "fork failed", 0};
                continue;
            }
            ::setpgid(pid, pid);
            ::fcntl(ends[0], F_SETFL, O_NONBLOCK);
            running[pid] = Running{index, ends[0], Clock::now(), setting.alarmSeconds, {}};
        }

        std::vector<pollfd> watched;
        for (auto& [pid, run] : running) watched.push_back({run.fd, POLLIN, 0});
        ::poll(watched.data(), watched.size(), 100);
        for (auto& [pid, run] : running) {
            char buffer[4096];
            for (ssize_t got; (got = ::read(run.fd, buffer, sizeof buffer)) > 0;) run.lines.append(buffer, got);
        }

        // Reaps every child that has ended, without blocking. wait4 also returns that child's
        // resource use, which feeds cpuSeconds.
        for (int status; true;) {
            rusage usage{};
            const pid_t ended = ::wait4(-1, &status, WNOHANG, &usage);
            if (ended <= 0) break;
            auto it = running.find(ended);
            if (it == running.end()) continue;
            Running& run = it->second;
            char buffer[4096];
            // The rest of the pipe is read before it is closed, so lines the child wrote just
            // before ending still reach the judge.
            for (ssize_t got; (got = ::read(run.fd, buffer, sizeof buffer)) > 0;) run.lines.append(buffer, got);
            ::close(run.fd);
            // What the child started goes with it.
            ::kill(-ended, SIGKILL);
            const RunFolders folders = folderOf(run.index);
            outcomes[run.index] = Judge(pairs[run.index], status, run, folders);
            // User plus system time; for example, 1 s 600000 µs user and 0 s 500000 µs system
            // gives 2.1 s.
            outcomes[run.index].cpuSeconds = static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
                                             static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
            std::error_code ec;
            // Only clean runs lose their folder; a faulty run's folder and output.txt stay for
            // inspection.
            if (outcomes[run.index].fault == Fault::None) fs::remove_all(folders.run, ec);
            running.erase(it);
        }

        const Clock::time_point now = Clock::now();
        for (auto& [pid, run] : running) {
            // The backstop is the alarm plus 30 s: with a 20 s alarm the group is killed after 50
            // s, and Judge then sees a SIGKILL past the alarm and calls it a hang.
            if (now - run.started > std::chrono::seconds(run.alarmSeconds) + kBackstop) ::kill(-pid, SIGKILL);
        }
    }
    return outcomes;
}

}  // namespace wc::sweep
