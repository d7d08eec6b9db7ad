// Restart, power states and the idle timer of the device, behind one service.
// A Linux host cannot be switched off or rebooted by an application, so the
// host service only records the request in the log and answers "not
// supported"; tests install a recording fake.
#pragma once

namespace wc {

enum class PowerState { On, Off, Idle };

class PowerService {
public:
    virtual ~PowerService() = default;
    // True when the restart was started (a real device does not come back).
    virtual bool Reboot() = 0;
    // 0 when the state was entered, otherwise an error code (errno values).
    virtual int SetPowerState(PowerState state) = 0;
    // Keeps the device from going idle for another idle period.
    virtual void ResetIdleTimer() = 0;
};

class HostPowerService final : public PowerService {
public:
    bool Reboot() override;
    int SetPowerState(PowerState state) override;
    void ResetIdleTimer() override;
};

// The service in force: the host service unless a test installed another.
PowerService& GetPowerService();
// Installs a service (null restores the host service). The caller keeps it alive.
void SetPowerService(PowerService* service);

}  // namespace wc
