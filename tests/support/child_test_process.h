// One test of the running test program run in a child process of its own,
// with one more environment setting: the parent reads what the child prints
// line by line and can kill it at any line (the tests of work that must
// survive a killed client).
#pragma once

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <string>
#include <vector>

extern char** environ;

namespace wc::test {

class ChildTestProcess {
public:
    ChildTestProcess() = default;
    ChildTestProcess(const ChildTestProcess&) = delete;
    ChildTestProcess& operator=(const ChildTestProcess&) = delete;
    ~ChildTestProcess() {
        if (out_) std::fclose(out_);
        if (pid_ > 0 && !waited_) {
            kill(pid_, SIGKILL);
            waitpid(pid_, nullptr, 0);
        }
    }

    // Starts the test named by the filter (Suite.Name) with the setting
    // ("NAME=value") added to this process's environment.
    bool Start(const std::string& test, const std::string& setting) {
        int ends[2];
        if (pipe(ends) != 0) return false;
        posix_spawn_file_actions_t files;
        posix_spawn_file_actions_init(&files);
        posix_spawn_file_actions_adddup2(&files, ends[1], STDOUT_FILENO);
        posix_spawn_file_actions_addclose(&files, ends[0]);
        std::vector<std::string> environment = {setting};
        for (char** e = environ; *e; ++e) environment.emplace_back(*e);
        std::vector<char*> envp;
        for (std::string& e : environment) envp.push_back(e.data());
        envp.push_back(nullptr);
        std::string self = "/proc/self/exe", filter = "--gtest_filter=" + test;
        char* argv[] = {self.data(), filter.data(), nullptr};
        const bool started = posix_spawn(&pid_, self.c_str(), &files, nullptr, argv, envp.data()) == 0;
        posix_spawn_file_actions_destroy(&files);
        close(ends[1]);
        if (!started) {
            close(ends[0]);
            return false;
        }
        out_ = fdopen(ends[0], "r");
        return out_ != nullptr;
    }

    // The next line the child printed (without its line end); false at the
    // end of its output.
    bool NextLine(std::string& line) {
        char buffer[256];
        if (!out_ || !std::fgets(buffer, sizeof buffer, out_)) return false;
        line = buffer;
        while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) line.pop_back();
        return true;
    }

    void Kill() {
        if (pid_ > 0) kill(pid_, SIGKILL);
    }

    // Waits for the child to end; true when a SIGKILL ended it.
    bool EndedByKill() {
        int status = 0;
        if (pid_ <= 0 || waitpid(pid_, &status, 0) != pid_) return false;
        waited_ = true;
        return WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
    }

private:
    pid_t pid_ = 0;
    FILE* out_ = nullptr;
    bool waited_ = false;
};

}  // namespace wc::test
