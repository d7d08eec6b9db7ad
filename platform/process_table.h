// The processes of the device as the process actions see them: a snapshot of
// running processes (id and executable file name) and ending one of them.
// The host service reads /proc and lists only processes of the user the
// client runs as, so the actions can never touch another user's programs;
// tests install a fake.
#pragma once

#include <sys/types.h>

#include <optional>
#include <string>
#include <vector>

namespace wc {

struct ProcessEntry {
    pid_t id = 0;
    std::string executable;   // the executable's file name, as the system gives it
};

struct TerminateOutcome {
    enum class Step { None, Open, End };
    Step failed = Step::None;   // Open: the process could not be reached; End: it did not end
    int error = 0;              // the errno value of the failed step
};

class ProcessTable {
public:
    virtual ~ProcessTable() = default;
    // The running processes; nothing when no snapshot could be taken (errno).
    virtual std::optional<std::vector<ProcessEntry>> Snapshot() = 0;
    // Ends the process with the exit code, as far as the process takes it
    // (see HostProcessTable); what failed and its errno value when it could
    // not be reached or not be ended.
    virtual TerminateOutcome Terminate(pid_t id, int exitCode) = 0;
};

// A process of this user is asked to end first: SIGTERM, with the exit code
// as the signal's value (a program that reads it with SA_SIGINFO can end with
// that code; any other ends by the signal). One still running after
// kTerminateGrace is killed with SIGKILL, and the end is waited for up to
// kTerminateGrace again. The process is held by a pidfd from the check of
// its owner on, so a process id taken by another program since the
// snapshot is never signalled.
class HostProcessTable final : public ProcessTable {
public:
    static constexpr int kTerminateGrace = 2000;   // milliseconds

    std::optional<std::vector<ProcessEntry>> Snapshot() override;
    TerminateOutcome Terminate(pid_t id, int exitCode) override;
};

// The table in force: the host's unless a test installed another.
ProcessTable& GetProcessTable();
// Installs a table (null restores the host's). The caller keeps it alive.
void SetProcessTable(ProcessTable* table);

}  // namespace wc
