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

class ProcessTable {
public:
    virtual ~ProcessTable() = default;
    // The running processes; nothing when no snapshot could be taken (errno).
    virtual std::optional<std::vector<ProcessEntry>> Snapshot() = 0;
    // Ends the process; 0 on success, else an errno value. A host process
    // ends by a signal, so its exit code cannot be chosen.
    virtual int Terminate(pid_t id, int exitCode) = 0;
};

class HostProcessTable final : public ProcessTable {
public:
    std::optional<std::vector<ProcessEntry>> Snapshot() override;
    int Terminate(pid_t id, int exitCode) override;
};

// The table in force: the host's unless a test installed another.
ProcessTable& GetProcessTable();
// Installs a table (null restores the host's). The caller keeps it alive.
void SetProcessTable(ProcessTable* table);

}  // namespace wc
