// The device clock setter, and the system and memory figures of the host
// from uname, /proc/meminfo and the process's address-space limit.
#include "system/device_clock.h"

#include <sys/resource.h>
#include <sys/utsname.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

#include "platform/log.h"
#include "platform/text.h"

namespace wc {

namespace {

class HostLocalTimeSetter final : public LocalTimeSetter {
public:
    // Formats the requested time for the log only and reports 0, so callers see the request as
    // taken while the host clock stays unchanged.
    int SetLocalTime(const SystemTime& local) override {
        char text[64];
        std::snprintf(text, sizeof text, "%04d-%02d-%02d %02d:%02d:%02d", local.year, local.month, local.day,
                      local.hour, local.minute, local.second);
        LogLine("clock", u"Device clock set to " + Text::FromAscii(text) + u" requested; the host clock is left as it is.");
        return 0;
    }
};

// Null selects the host setter.
std::atomic<LocalTimeSetter*> installedSetter{nullptr};

// Month must already be 1 to 12, as it indexes the table; 2000 is leap (divisible by 400) while
// 1900 is not, so February 1900 has 28 days.
int DaysInMonth(int year, int month) {
    static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
    return month == 2 && leap ? 29 : kDays[month - 1];
}

std::uint32_t Clamp32(unsigned long long value) {
    // Saturates rather than wrapping: 8 GiB (8589934592) is reported as 4294967295.
    return static_cast<std::uint32_t>(std::min<unsigned long long>(value, 0xFFFFFFFFull));
}

struct ProcessorRow {
    const char* machinePrefix;
    int code;
};
// Machine names match by prefix, so "x86_64" gives 4 and "armv7l" gives 8; an unmatched name
// leaves the code 0.
constexpr ProcessorRow kProcessors[] = {{"x86", 4}, {"i386", 4}, {"i486", 4}, {"i586", 4}, {"i686", 4},
                                        {"mips", 5}, {"arm", 8},  {"aarch64", 8}};

}  // namespace

bool IsValidLocalTime(const SystemTime& t) {
    return t.year >= 1601 && t.year <= 30827 && t.month >= 1 && t.month <= 12 && t.day >= 1 &&
           t.day <= DaysInMonth(t.year, t.month) && t.hour >= 0 && t.hour < 24 && t.minute >= 0 && t.minute < 60 &&
           t.second >= 0 && t.second < 60;
}

int SetDeviceLocalTime(const SystemTime& local) {
    // Validation comes first, so no setter ever sees an impossible date; the host setter is built
    // once, on first use.
    if (!IsValidLocalTime(local)) return EINVAL;
    static HostLocalTimeSetter host;
    LocalTimeSetter* installed = installedSetter.load();
    return (installed ? *installed : static_cast<LocalTimeSetter&>(host)).SetLocalTime(local);
}

void SetLocalTimeSetter(LocalTimeSetter* setter) { installedSetter.store(setter); }

SystemFigures ReadSystemFigures() {
    SystemFigures figures;
    utsname names{};
    // If uname fails every figure stays 0; a release such as "6.1.0-13-amd64" gives 6, 1 and 0,
    // fields sscanf cannot read stay 0, and platformCode is never set here.
    if (uname(&names) != 0) return figures;
    std::sscanf(names.release, "%d.%d.%d", &figures.majorVersion, &figures.minorVersion, &figures.buildNumber);
    std::string machine = names.machine;
    for (const ProcessorRow& row : kProcessors) {
        if (machine.rfind(row.machinePrefix, 0) == 0) figures.processorCode = row.code;
    }
    return figures;
}

MemoryFigures ReadMemoryFigures() {
    unsigned long long total = 0, available = 0, swapTotal = 0, swapFree = 0;
    std::ifstream meminfo("/proc/meminfo");
    std::string name;
    unsigned long long kilobytes = 0;
    std::string unit;
    // Each line reads as name, number and the rest (the unit), which getline discards; values are
    // kilobytes, hence the factor 1024, and an unreadable file leaves every figure 0.
    while (meminfo >> name >> kilobytes) {
        std::getline(meminfo, unit);
        if (name == "MemTotal:") total = kilobytes * 1024;
        if (name == "MemAvailable:") available = kilobytes * 1024;
        if (name == "SwapTotal:") swapTotal = kilobytes * 1024;
        if (name == "SwapFree:") swapFree = kilobytes * 1024;
    }
    MemoryFigures figures;
    // Total 1000 and available 250 give (1000 - 250) * 100 / 1000 = 75; min keeps the subtraction
    // from wrapping if available exceeds total.
    figures.load = total ? static_cast<std::uint32_t>((total - std::min(available, total)) * 100 / total) : 0;
    figures.totalPhysical = Clamp32(total);
    figures.availablePhysical = Clamp32(available);
    figures.totalPageFile = Clamp32(total + swapTotal);
    figures.availablePageFile = Clamp32(available + swapFree);
    rlimit space{};
    // Without a finite address-space limit the figure is 0xFFFFFFFF; the available figure equals
    // the total since use is not measured.
    unsigned long long addressSpace =
        getrlimit(RLIMIT_AS, &space) == 0 && space.rlim_cur != RLIM_INFINITY ? space.rlim_cur : 0xFFFFFFFFull;
    figures.totalVirtual = Clamp32(addressSpace);
    figures.availableVirtual = Clamp32(addressSpace);
    return figures;
}

}  // namespace wc
