// The device's batteries and radios. The host reads its batteries from
// /sys/class/power_supply and its radios from /sys/class/rfkill (switching a
// radio needs the right to write there); tests install fakes.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace wc {

// The extended power status as the device's power service gives it; 255
// and 0xFFFFFFFF mean unknown.
struct PowerStatus {
    std::uint8_t acLineStatus = 255;          // 0 off line, 1 on line, 2 backup, 255 unknown
    std::uint8_t batteryFlag = 128;           // 1 high, 2 low, 4 critical, 8 charging, 128 no battery
    std::uint8_t batteryLifePercent = 255;
    std::uint32_t batteryLifeTime = 0xFFFFFFFFu;       // seconds
    std::uint32_t batteryFullLifeTime = 0xFFFFFFFFu;   // seconds
    std::int32_t batteryVoltage = 0;          // millivolts
    std::int32_t batteryCurrent = 0;          // milliamperes, negative while discharging
    std::int32_t batteryAverageCurrent = 0;
    std::int32_t averageInterval = 0;         // milliseconds
    std::int32_t batterymAHourConsumed = 0;
    std::int32_t batteryTemperature = 0;      // tenths of a degree Celsius
    std::uint8_t batteryChemistry = 0;        // 1 alkaline ... 5 lithium polymer
    std::uint8_t backupBatteryFlag = 128;
    std::uint8_t backupBatteryLifePercent = 255;
    std::uint32_t backupBatteryLifeTime = 0xFFFFFFFFu;
    std::uint32_t backupBatteryFullLifeTime = 0xFFFFFFFFu;
    std::int32_t backupBatteryVoltage = 0;
};

// Radio device types: 1 Wi-Fi, 2 phone, 3 Bluetooth.
struct RadioDevice {
    std::string name;
    int type = 0;
    int state = 0;   // 0 off, 1 on, 2 on and discoverable
};

class DeviceRadioPower {
public:
    virtual ~DeviceRadioPower() = default;
    // Nothing when the status cannot be read.
    virtual std::optional<PowerStatus> ReadPowerStatus() = 0;
    // Nothing (errno set) when the radios cannot be listed.
    virtual std::optional<std::vector<RadioDevice>> Radios() = 0;
    // 0 when radio `index` of the list took the state, else an errno value.
    virtual int SetRadioState(std::size_t index, bool on) = 0;
};

class HostRadioPower final : public DeviceRadioPower {
public:
    std::optional<PowerStatus> ReadPowerStatus() override;
    std::optional<std::vector<RadioDevice>> Radios() override;
    int SetRadioState(std::size_t index, bool on) override;
};

DeviceRadioPower& GetDeviceRadioPower();
void SetDeviceRadioPower(DeviceRadioPower* service);

}  // namespace wc
