// The host's processes from /proc, those of this user only, and their end
// through a pidfd.
#include "platform/process_table.h"

#include <poll.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace wc {

namespace fs = std::filesystem;

namespace {

std::atomic<ProcessTable*> installedTable{nullptr};

// The executable's name: the file /proc/<id>/exe links to, else the first
// word of the command line, else the short name the kernel keeps.
std::string ExecutableOf(const fs::path& folder) {
    std::error_code ec;
    fs::path exe = fs::read_symlink(folder / "exe", ec);
    if (!ec && !exe.empty()) {
        std::string name = exe.filename().string();
        const std::string deleted = " (deleted)";
        if (name.size() > deleted.size() && name.compare(name.size() - deleted.size(), deleted.size(), deleted) == 0) {
            name.resize(name.size() - deleted.size());
        }
        return name;
    }
    std::ifstream cmdline(folder / "cmdline", std::ios::binary);
    std::string first;
    std::getline(cmdline, first, '\0');
    if (!first.empty()) return fs::path(first).filename().string();
    std::ifstream comm(folder / "comm");
    std::string name;
    std::getline(comm, name);
    return name;
}

// A process that has ended and waits to be reaped runs no more.
bool HasEnded(const fs::path& folder) {
    std::ifstream stat(folder / "stat");
    std::string line;
    std::getline(stat, line);
    std::size_t close = line.rfind(')');
    return close == std::string::npos || close + 2 >= line.size() || line[close + 2] == 'Z' || line[close + 2] == 'X';
}

bool OwnedByThisUser(pid_t id) {
    struct stat info {};
    return ::stat(("/proc/" + std::to_string(id)).c_str(), &info) == 0 && info.st_uid == ::getuid();
}

// Waits up to the grace time for the process held by the pidfd to end.
bool EndedWithin(int handle, int milliseconds) {
    pollfd ended{handle, POLLIN, 0};
    for (;;) {
        int ready = ::poll(&ended, 1, milliseconds);
        if (ready >= 0 || errno != EINTR) return ready > 0;
    }
}

int SendSignal(int handle, int signal, siginfo_t* info) {
    return ::syscall(SYS_pidfd_send_signal, handle, signal, info, 0) == 0 ? 0 : errno;
}

}  // namespace

std::optional<std::vector<ProcessEntry>> HostProcessTable::Snapshot() {
    std::error_code ec;
    fs::directory_iterator it("/proc", ec);
    if (ec) {
        errno = ec.value();
        return std::nullopt;
    }
    std::vector<ProcessEntry> entries;
    for (; it != fs::directory_iterator(); it.increment(ec)) {
        const std::string name = it->path().filename().string();
        char* end = nullptr;
        long id = std::strtol(name.c_str(), &end, 10);
        if (name.empty() || *end != '\0' || id <= 0) continue;
        if (!OwnedByThisUser(static_cast<pid_t>(id)) || HasEnded(it->path())) continue;
        std::string executable = ExecutableOf(it->path());
        if (!executable.empty()) entries.push_back({static_cast<pid_t>(id), executable});
    }
    if (ec) {
        errno = ec.value();
        return std::nullopt;
    }
    return entries;
}

TerminateOutcome HostProcessTable::Terminate(pid_t id, int exitCode) {
    using Step = TerminateOutcome::Step;
    const int handle = static_cast<int>(::syscall(SYS_pidfd_open, id, 0));
    if (handle < 0) return {Step::Open, errno};
    TerminateOutcome outcome;
    // Checked again now that the process is held: the id may have been
    // taken by another user's process since the snapshot. The process still
    // running after the check is the one the check saw.
    if (!OwnedByThisUser(id)) {
        outcome = {Step::Open, EPERM};
    } else if (int gone = SendSignal(handle, 0, nullptr)) {
        outcome = {Step::Open, gone};
    } else {
        siginfo_t ask{};
        ask.si_signo = SIGTERM;
        ask.si_code = SI_QUEUE;
        ask.si_pid = ::getpid();
        ask.si_uid = ::getuid();
        ask.si_value.sival_int = exitCode;
        int refused = SendSignal(handle, SIGTERM, &ask);
        if (refused == 0 && !EndedWithin(handle, kTerminateGrace)) {
            refused = SendSignal(handle, SIGKILL, nullptr);
            if (refused == 0 && !EndedWithin(handle, kTerminateGrace)) refused = ETIMEDOUT;
        }
        // A process that ended meanwhile has ended as asked.
        if (refused != 0 && refused != ESRCH) outcome = {Step::End, refused};
    }
    ::close(handle);
    return outcome;
}

ProcessTable& GetProcessTable() {
    static HostProcessTable host;
    ProcessTable* installed = installedTable.load();
    return installed ? *installed : host;
}

void SetProcessTable(ProcessTable* table) { installedTable.store(table); }

}  // namespace wc
