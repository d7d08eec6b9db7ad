// The host power service: requests are logged and refused.
#include "platform/power.h"

#include <atomic>
#include <cerrno>

#include "platform/log.h"

namespace wc {

namespace {
std::atomic<PowerService*> installedPower{nullptr};

const char* StateName(PowerState state) {
    switch (state) {
        case PowerState::On: return "on";
        case PowerState::Off: return "off";
        case PowerState::Idle: return "idle";
    }
    return "?";
}
}  // namespace

bool HostPowerService::Reboot() {
    LogLine("power", u"Device restart requested; not supported on this host.");
    errno = ENOTSUP;
    return false;
}

int HostPowerService::SetPowerState(PowerState state) {
    LogLine("power", u"Power state " + Text::FromAscii(StateName(state)) +
                         u" requested; not supported on this host.");
    errno = ENOTSUP;
    return ENOTSUP;
}

// The host has no idle timer that an application may hold off; nothing to do.
void HostPowerService::ResetIdleTimer() {}

PowerService& GetPowerService() {
    static HostPowerService host;
    PowerService* s = installedPower.load();
    return s ? *s : host;
}

void SetPowerService(PowerService* service) { installedPower.store(service); }

}  // namespace wc
