// Finding and starting helper programs, and the desktop's link opener, with
// posix_spawn.
#include "platform/helper_program.h"

#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <string>
#include <thread>
#include <utility>

#include "platform/device_fs.h"

extern char** environ;

namespace wc {

namespace fs = std::filesystem;

std::optional<fs::path> FindHelperProgram(const Text& deviceFolder, const Text& name) {
    Text folder = deviceFolder.EndsWith(u"\\") ? deviceFolder : deviceFolder + u"\\";
    Text candidates[2] = {name, name};
    if (name.Right(4).EqualsNoCase(u".exe")) candidates[1] = name.Left(name.GetLength() - 4);
    for (const Text& candidate : candidates) {
        fs::path host = ToHostPath(folder + candidate);
        std::error_code ec;
        if (fs::is_regular_file(host, ec) && access(host.c_str(), X_OK) == 0) return host;
    }
    return std::nullopt;
}

namespace {

// Collects a started child when it ends, so that it does not linger as an
// ended child until the client exits.
void CollectWhenEnded(pid_t child) {
    std::thread([child] {
        int status = 0;
        while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
        }
    }).detach();
}

}  // namespace

bool StartHelperProgram(const Text& deviceFolder, const Text& name, const Text& commandLine) {
    auto program = FindHelperProgram(deviceFolder, name);
    if (!program) {
        errno = ENOENT;
        return false;
    }
    std::string path = program->string();
    std::string argument = commandLine.ToUtf8();
    char* argv[] = {path.data(), argument.data(), nullptr};
    pid_t child = 0;
    int started = posix_spawn(&child, path.c_str(), nullptr, nullptr, argv, environ);
    if (started != 0) {
        errno = started;
        return false;
    }
    // The program runs on its own.
    CollectWhenEnded(child);
    return true;
}

namespace {

// The exit of a child that has ended.
HelperRun EndOf(int status) {
    HelperRun run;
    if (WIFEXITED(status)) {
        run.outcome = HelperRun::Outcome::Exited;
        run.exitCode = WEXITSTATUS(status);
    } else {
        run.outcome = HelperRun::Outcome::Killed;
    }
    return run;
}

}  // namespace

// Waits for the child until the deadline: on a descriptor of the process
// where the kernel has them, else by looking every few milliseconds.
bool AwaitChild(pid_t child, std::chrono::steady_clock::time_point deadline, int& status) {
    int descriptor = static_cast<int>(syscall(SYS_pidfd_open, child, 0));
    for (;;) {
        pid_t done = waitpid(child, &status, WNOHANG);
        if (done == child) break;
        if (done < 0 && errno != EINTR) {
            // Not ours to wait for any more: count it as ended by a signal.
            status = SIGKILL;
            break;
        }
        auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0) {
            if (descriptor >= 0) close(descriptor);
            return false;
        }
        if (descriptor >= 0) {
            pollfd ready{descriptor, POLLIN, 0};
            poll(&ready, 1, static_cast<int>(std::min<long long>(left.count(), 60000)));
        } else {
            std::this_thread::sleep_for(std::min(left, std::chrono::milliseconds(5)));
        }
    }
    if (descriptor >= 0) close(descriptor);
    return true;
}

HelperRun RunHelperProgram(const Text& deviceFolder, const Text& name, const std::vector<Text>& arguments,
                           std::chrono::milliseconds limit) {
    HelperRun run;
    auto program = FindHelperProgram(deviceFolder, name);
    if (!program) {
        run.error = ENOENT;
        return run;
    }
    std::string path = program->string();
    std::vector<std::string> texts;
    texts.reserve(arguments.size());
    for (const Text& argument : arguments) texts.push_back(argument.ToUtf8());
    std::vector<char*> argv{path.data()};
    for (std::string& text : texts) argv.push_back(text.data());
    argv.push_back(nullptr);
    std::string folder = ToHostPath(deviceFolder).string();
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addchdir_np(&actions, folder.c_str());
    pid_t child = 0;
    int started = posix_spawn(&child, path.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (started != 0) {
        run.error = started;
        return run;
    }
    int status = 0;
    if (!AwaitChild(child, std::chrono::steady_clock::now() + limit, status)) {
        kill(child, SIGKILL);
        waitpid(child, &status, 0);
        run.outcome = HelperRun::Outcome::TimedOut;
        return run;
    }
    return EndOf(status);
}

namespace {

std::vector<std::string> linkOpenerCommand = {"xdg-open"};

// How long the opener may take before the link counts as taken.
constexpr std::chrono::seconds kLinkOpenerWait{5};

// What the opener's documented exit codes mean, as system error numbers.
struct OpenerExit {
    int code;
    int error;
};
constexpr OpenerExit kOpenerExits[] = {
    {1, EINVAL},      // a wrong command line
    {2, ENOENT},      // a file the link names does not exist
    {3, EOPNOTSUPP},  // nothing on the machine opens such a link
    {4, EIO},         // the program it started failed
};

}  // namespace

void SetLinkOpenerCommand(std::vector<std::string> command) { linkOpenerCommand = std::move(command); }

bool OpenLinkWithDesktop(const Text& link) {
    std::vector<std::string> texts = linkOpenerCommand;
    texts.push_back(link.ToUtf8());
    std::vector<char*> argv;
    for (std::string& text : texts) argv.push_back(text.data());
    argv.push_back(nullptr);
    pid_t child = 0;
    int started = posix_spawnp(&child, argv[0], nullptr, nullptr, argv.data(), environ);
    if (started != 0) {
        errno = started;
        return false;
    }
    int status = 0;
    if (!AwaitChild(child, std::chrono::steady_clock::now() + kLinkOpenerWait, status)) {
        CollectWhenEnded(child);
        return true;
    }
    HelperRun run = EndOf(status);
    if (run.outcome == HelperRun::Outcome::Exited && run.exitCode == 0) return true;
    errno = EINTR;
    if (run.outcome == HelperRun::Outcome::Exited) {
        errno = EIO;
        for (const OpenerExit& exit : kOpenerExits) {
            if (exit.code == run.exitCode) errno = exit.error;
        }
    }
    return false;
}

}  // namespace wc
