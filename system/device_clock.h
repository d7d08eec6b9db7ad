// Setting the device's local date and time. The client never sets the host's
// clock: the host setter checks the time and records the request in the log;
// tests install a setter that records what it was given.
#pragma once

#include "platform/clock.h"

namespace wc {

class LocalTimeSetter {
public:
    virtual ~LocalTimeSetter() = default;
    // 0 when the time was taken, else an errno value.
    virtual int SetLocalTime(const SystemTime& local) = 0;
};

// Whether the fields form a real calendar date and time of day.
bool IsValidLocalTime(const SystemTime& local);

// Checks the time (EINVAL for one that is no real date and time), then hands
// it to the setter in force.
int SetDeviceLocalTime(const SystemTime& local);
// Installs a setter (null restores the host's). The caller keeps it alive.
void SetLocalTimeSetter(LocalTimeSetter* setter);

// The figures of the system information action.
struct SystemFigures {
    int platformCode = 0;       // the device's platform code; 0 for a system that is no Windows CE
    int majorVersion = 0;
    int minorVersion = 0;
    int buildNumber = 0;
    int processorCode = 0;      // 4 Intel, 5 MIPS, 8 ARM, 0 other
};
SystemFigures ReadSystemFigures();

// The memory status: load in percent, then total and available physical
// memory, page file and virtual address space, in bytes (each cut to 32 bits).
struct MemoryFigures {
    std::uint32_t load = 0;
    std::uint32_t totalPhysical = 0, availablePhysical = 0;
    std::uint32_t totalPageFile = 0, availablePageFile = 0;
    std::uint32_t totalVirtual = 0, availableVirtual = 0;
};
MemoryFigures ReadMemoryFigures();

}  // namespace wc
