// Programs started with posix_spawn and waited for on a process descriptor.
#include "system/program_launch.h"

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <filesystem>
#include <string>
#include <thread>

#include "platform/device_fs.h"
#include "platform/helper_program.h"

// The process's own environment, handed unchanged to every spawned child.
extern char** environ;

namespace wc {

namespace fs = std::filesystem;

namespace {

// Tries the path as given, then, when it ends in ".exe" (any case), without that ending:
// "C:\tools\run.exe" tries run.exe, then run. A candidate counts only as a regular file this
// process may execute. Without the ending, both candidates are the same path.
std::optional<fs::path> ProgramFile(const Text& programPath) {
    Text candidates[2] = {programPath, programPath};
    if (programPath.Right(4).EqualsNoCase(u".exe")) candidates[1] = programPath.Left(programPath.GetLength() - 4);
    for (const Text& candidate : candidates) {
        fs::path host = ToHostPath(candidate);
        std::error_code ec;
        if (fs::is_regular_file(host, ec) && access(host.c_str(), X_OK) == 0) return host;
    }
    return std::nullopt;
}

std::optional<pid_t> Spawn(const std::string& file, const std::vector<std::string>& arguments, bool searchPath) {
    // argv needs non-const char pointers, so the arguments are copied; `texts` must outlive the
    // spawn call that reads them.
    std::vector<std::string> texts = arguments;
    std::vector<char*> argv;
    for (std::string& text : texts) argv.push_back(text.data());
    argv.push_back(nullptr);
    pid_t child = 0;
    int started = searchPath ? posix_spawnp(&child, file.c_str(), nullptr, nullptr, argv.data(), environ)
                             : posix_spawn(&child, file.c_str(), nullptr, nullptr, argv.data(), environ);
    if (started != 0) {
        // posix_spawn returns its error number instead of setting errno; it is moved into errno
        // for the caller.
        errno = started;
        return std::nullopt;
    }
    return child;
}

ProgramEnd EndOf(int status) {
    ProgramEnd end{true, 0};
    // A child killed by signal 9 gives 137; a status that is neither an exit nor a signal gives
    // 128.
    end.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + (WIFSIGNALED(status) ? WTERMSIG(status) : 0);
    return end;
}

}  // namespace

std::vector<Text> SplitCommandLine(const Text& commandLine) {
    std::vector<Text> arguments;
    const std::u16string& line = commandLine.str();
    std::size_t i = 0;
    while (i < line.size()) {
        while (i < line.size() && (line[i] == u' ' || line[i] == u'\t')) ++i;
        if (i >= line.size()) break;
        Text argument;
        bool quoted = false;
        while (i < line.size()) {
            char16_t unit = line[i];
            if (unit == u'\\') {
                std::size_t slashes = 0;
                while (i < line.size() && line[i] == u'\\') ++slashes, ++i;
                if (i < line.size() && line[i] == u'"') {
                    argument += Text(slashes / 2, u'\\');
                    if (slashes % 2 == 1) {
                        argument += u'"';
                        ++i;
                    }
                } else {
                    argument += Text(slashes, u'\\');
                }
                continue;
            }
            if (unit == u'"') {
                // Inside quotes, "" gives one literal quote and quoting goes on.
                if (quoted && i + 1 < line.size() && line[i + 1] == u'"') {
                    argument += u'"';
                    i += 2;
                } else {
                    quoted = !quoted;
                    ++i;
                }
                continue;
            }
            if (!quoted && (unit == u' ' || unit == u'\t')) break;
            argument += unit;
            ++i;
        }
        // An empty quoted argument ("") is still kept as an argument.
        arguments.push_back(argument);
    }
    return arguments;
}

std::optional<pid_t> StartProgram(const Text& programPath, const Text& commandLine) {
    std::optional<fs::path> file = ProgramFile(programPath);
    if (!file) {
        errno = ENOENT;
        return std::nullopt;
    }
    // argv[0] is the found host path, not the text the caller gave.
    std::vector<std::string> arguments{file->string()};
    for (const Text& argument : SplitCommandLine(commandLine)) arguments.push_back(argument.ToUtf8());
    return Spawn(file->string(), arguments, false);
}

bool OpenWithShell(const Text& file, const Text& parameters) {
    std::optional<pid_t> started;
    // An executable is started directly with the parameters; any other existing file goes to
    // xdg-open, looked up on PATH, and the parameters are dropped.
    if (ProgramFile(file)) {
        started = StartProgram(file, parameters);
    } else {
        fs::path host = ToHostPath(file);
        std::error_code ec;
        if (!fs::exists(host, ec)) {
            errno = ENOENT;
            return false;
        }
        started = Spawn("xdg-open", {"xdg-open", host.string()}, true);
    }
    if (!started) return false;
    // The caller does not wait; the child is reaped in the background.
    ReapWhenEnded(*started);
    return true;
}

ProgramEnd WaitForProgram(pid_t program, std::uint32_t milliseconds) {
    int status = 0;
    if (AwaitChild(program, std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds), status)) {
        return EndOf(status);
    }
    // A program still running at the limit is left running; ProgramEnd{} reports ended false.
    ReapWhenEnded(program);
    return ProgramEnd{};
}

void ReapWhenEnded(pid_t program) {
    std::thread([program] {
        int status = 0;
        // Retries only after an interruption; any other failure of waitpid ends the thread.
        while (waitpid(program, &status, 0) < 0 && errno == EINTR) {
        }
    }).detach();
}

}  // namespace wc
