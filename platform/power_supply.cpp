// Batteries and radios of a Linux host, read from sysfs.
#include "platform/power_supply.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <filesystem>
#include <fstream>

namespace wc {

namespace fs = std::filesystem;

namespace {

// Null means the host service, which GetDeviceRadioPower then returns.
std::atomic<DeviceRadioPower*> installedService{nullptr};

// An empty string when the file is missing or unreadable, so callers cannot tell a missing file
// from an empty one.
std::string ReadLine(const fs::path& file) {
    std::ifstream in(file);
    std::string line;
    std::getline(in, line);
    return line;
}

// stoll reads the leading number, so "42 extra" gives 42. No digits, or a value out of range,
// throws, and that becomes nullopt.
std::optional<long long> ReadNumber(const fs::path& file) {
    std::string line = ReadLine(file);
    if (line.empty()) return std::nullopt;
    try {
        return std::stoll(line);
    } catch (...) {
        return std::nullopt;
    }
}

struct ChemistryRow {
    const char* technology;
    std::uint8_t code;
};
// Any other technology text leaves batteryChemistry at 0.
constexpr ChemistryRow kChemistries[] = {{"NiCd", 2}, {"NiMH", 3}, {"Li-ion", 4}, {"Li-poly", 5}};

struct RadioKind {
    const char* sysfsType;
    int type;
};
// rfkill types outside this table are skipped by both Radios and SetRadioState.
constexpr RadioKind kRadioKinds[] = {{"wlan", 1}, {"wwan", 2}, {"bluetooth", 3}};

void ReadBattery(const fs::path& folder, PowerStatus& status) {
    std::string state = ReadLine(folder / "status");
    std::optional<long long> capacity = ReadNumber(folder / "capacity");
    // The percentage is clamped to 0 to 100, and it keeps 255 when no capacity is readable.
    if (capacity) status.batteryLifePercent = static_cast<std::uint8_t>(std::clamp<long long>(*capacity, 0, 100));
    std::string level = ReadLine(folder / "capacity_level");
    std::uint8_t flag = 0;
    // The kernel's level takes precedence. Only without it is the flag taken from the percentage:
    // 40 gives 1, 20 gives 2 and 3 gives 4. Charging adds 8, so 40% while charging is 9. With
    // neither level nor capacity, the flag is 0, so later batteries are no longer read.
    if (level == "Critical") {
        flag = 4;
    } else if (level == "Low") {
        flag = 2;
    } else if (capacity) {
        flag = *capacity >= 33 ? 1 : (*capacity >= 5 ? 2 : 4);
    }
    if (state == "Charging") flag |= 8;
    status.batteryFlag = flag;
    // Microvolts are divided down to millivolts: 12600000 gives 12600.
    if (auto microvolts = ReadNumber(folder / "voltage_now")) status.batteryVoltage = static_cast<std::int32_t>(*microvolts / 1000);
    if (auto microamperes = ReadNumber(folder / "current_now")) {
        auto milliamperes = static_cast<std::int32_t>(*microamperes / 1000);
        // Only a positive current while discharging is negated, so 1500000 microamperes gives
        // -1500. An already negative reading keeps its sign.
        status.batteryCurrent = state == "Discharging" && milliamperes > 0 ? -milliamperes : milliamperes;
        status.batteryAverageCurrent = status.batteryCurrent;
    }
    if (auto tenths = ReadNumber(folder / "temp")) status.batteryTemperature = static_cast<std::int32_t>(*tenths);
    if (auto seconds = ReadNumber(folder / "time_to_empty_now")) status.batteryLifeTime = static_cast<std::uint32_t>(*seconds);
    std::string technology = ReadLine(folder / "technology");
    for (const ChemistryRow& row : kChemistries) {
        if (technology == row.technology) status.batteryChemistry = row.code;
    }
}

// Sorting gives Radios and SetRadioState the same folder order, so a list index names the same
// radio in both. A missing /sys/class/rfkill yields an empty list.
std::vector<fs::path> RadioFolders() {
    std::vector<fs::path> folders;
    std::error_code ec;
    for (fs::directory_iterator it("/sys/class/rfkill", ec); !ec && it != fs::directory_iterator(); it.increment(ec)) {
        folders.push_back(it->path());
    }
    std::sort(folders.begin(), folders.end());
    return folders;
}

}  // namespace

// Always returns a status. Only the first battery met while batteryFlag is still 128 is read,
// because ReadBattery replaces that flag. The line counts as on once any mains supply is online,
// whatever supplies follow.
std::optional<PowerStatus> HostRadioPower::ReadPowerStatus() {
    PowerStatus status;
    bool mainsSeen = false;
    std::error_code ec;
    for (fs::directory_iterator it("/sys/class/power_supply", ec); !ec && it != fs::directory_iterator();
         it.increment(ec)) {
        std::string type = ReadLine(it->path() / "type");
        if (type == "Mains") {
            bool online = ReadNumber(it->path() / "online").value_or(0) != 0;
            status.acLineStatus = online || (mainsSeen && status.acLineStatus == 1) ? 1 : 0;
            mainsSeen = true;
        } else if (type == "Battery" && status.batteryFlag == 128) {
            ReadBattery(it->path(), status);
        }
    }
    // A machine without a battery runs from the mains.
    if (!mainsSeen && status.batteryFlag == 128) status.acLineStatus = 1;
    return status;
}

std::optional<std::vector<RadioDevice>> HostRadioPower::Radios() {
    std::vector<RadioDevice> radios;
    for (const fs::path& folder : RadioFolders()) {
        std::string type = ReadLine(folder / "type");
        for (const RadioKind& kind : kRadioKinds) {
            if (type != kind.sysfsType) continue;
            // The radio counts as on only when neither the soft nor the hard block is set, and an
            // unreadable block counts as set. The state is never 2.
            bool on = ReadNumber(folder / "soft").value_or(1) == 0 && ReadNumber(folder / "hard").value_or(1) == 0;
            radios.push_back({ReadLine(folder / "name"), kind.type, on ? 1 : 0});
        }
    }
    return radios;
}

// Only radios of a known kind are counted, so index matches the position in the list from Radios.
// Writing "0" to soft lifts the soft block. An index past the end gives ENODEV.
int HostRadioPower::SetRadioState(std::size_t index, bool on) {
    std::size_t seen = 0;
    for (const fs::path& folder : RadioFolders()) {
        std::string type = ReadLine(folder / "type");
        bool known = false;
        for (const RadioKind& kind : kRadioKinds) known = known || type == kind.sysfsType;
        if (!known || seen++ != index) continue;
        std::ofstream soft(folder / "soft");
        if (!soft) return errno ? errno : EACCES;
        soft << (on ? "0" : "1");
        soft.flush();
        return soft ? 0 : (errno ? errno : EIO);
    }
    return ENODEV;
}

// The host service is made on the first call and serves whenever nothing is installed.
DeviceRadioPower& GetDeviceRadioPower() {
    static HostRadioPower host;
    DeviceRadioPower* installed = installedService.load();
    return installed ? *installed : host;
}

void SetDeviceRadioPower(DeviceRadioPower* service) { installedService.store(service); }

}  // namespace wc
