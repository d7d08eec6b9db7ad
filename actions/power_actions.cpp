// Power and radios of the device: 199 reads the main and backup battery
// into seventeen references, 295 asks for a reboot or a system power state
// (the platform only logs such requests), 297 switches the radios of one
// kind on or off, 298 tells whether the radio of one kind is on.
#include <cerrno>

#include "actions/action_families.h"
#include "foundation/numbers.h"
#include "foundation/system_services.h"
#include "interpreter/action_call_reader.h"
#include "platform/power.h"
#include "platform/power_supply.h"

namespace wc {

namespace {

// Bits of a battery flag byte. One flag can carry several of them, and the tables below test them
// in a fixed order, so the earlier row wins when bits combine.
constexpr std::uint8_t kHigh = 1, kLow = 2, kCritical = 4, kCharging = 8, kNoBattery = 128;

struct FlagText {
    std::uint8_t bit;
    const char16_t* text;
};
// Used only when the charging bit is set: high, low, critical and no battery give 5, 6, 7 and 128.
// A charging flag with none of these, such as 8 alone, falls back to "4". A flag of 9 (charging
// plus high) gives "5".
constexpr FlagText kChargingFlags[] = {{kHigh, u"5"}, {kLow, u"6"}, {kCritical, u"7"}, {kNoBattery, u"128"}};
// Without the charging bit, high, low and critical give 1, 2 and 3. A flag of 6 (low plus
// critical) gives "2" because low is tested first. No matching bit, including flag 0, gives "-1".
constexpr FlagText kFlags[] = {{kHigh, u"1"}, {kLow, u"2"}, {kCritical, u"3"}, {kNoBattery, u"128"}};
// For the backup battery, charging is one more row after critical, not a separate table. So 12
// (critical plus charging) gives "3", and 8 alone gives "4".
constexpr FlagText kBackupFlags[] = {
    {kHigh, u"1"}, {kLow, u"2"}, {kCritical, u"3"}, {kCharging, u"4"}, {kNoBattery, u"128"}};

// Returns the text of the first row, in table order, whose bit is set in the flag, and the given
// fallback when no row matches.
template <std::size_t N>
Text FirstFlag(std::uint8_t flag, const FlagText (&table)[N], const char16_t* none) {
    for (const FlagText& row : table) {
        if (flag & row.bit) return Text(row.text);
    }
    return Text(none);
}

Text BatteryFlagText(std::uint8_t flag) {
    // Picks the table by the charging bit before looking at the other bits.
    return flag & kCharging ? FirstFlag(flag, kChargingFlags, u"4") : FirstFlag(flag, kFlags, u"-1");
}

// A byte value of 255 stands for unknown and is reported as -1. Every other value is printed as it
// is.
Text ByteOrUnknown(std::uint8_t value) { return value == 255 ? Text(u"-1") : IntToText(value); }
// The all-ones value stands for an unknown time and is reported as -1. Other times are converted
// to a signed 32-bit number before printing.
Text TimeOrUnknown(std::uint32_t value) {
    return value == 0xFFFFFFFFu ? Text(u"-1") : IntToText(static_cast<std::int32_t>(value));
}

// 199
int BatteryStatusAction(ActionCallReader& action) {
    // The seventeen reference pieces are read before the status is asked for. They pair by
    // position with the texts below.
    std::vector<Text> targets = action.Pieces(17);
    std::optional<PowerStatus> read = GetDeviceRadioPower().ReadPowerStatus();
    // The comma expression records the failure and still returns 0. No reference is assigned in
    // this case.
    if (!read) return action.Fail(-1, u"Error retrieving battery status information!", u"1.587"), 0;
    const PowerStatus& s = *read;
    // The order here must match the reference order documented for 199. The temperature is divided
    // by 10 in integer arithmetic, so 253 becomes 25. A chemistry code outside 1 to 5 becomes -1.
    Text texts[17] = {
        ByteOrUnknown(s.acLineStatus),
        BatteryFlagText(s.batteryFlag),
        ByteOrUnknown(s.batteryLifePercent),
        TimeOrUnknown(s.batteryLifeTime),
        TimeOrUnknown(s.batteryFullLifeTime),
        IntToText(s.batteryVoltage),
        IntToText(s.batteryCurrent),
        IntToText(s.batteryAverageCurrent),
        IntToText(s.averageInterval),
        IntToText(s.batterymAHourConsumed),
        IntToText(s.batteryTemperature / 10),
        s.batteryChemistry >= 1 && s.batteryChemistry <= 5 ? IntToText(s.batteryChemistry) : Text(u"-1"),
        FirstFlag(s.backupBatteryFlag, kBackupFlags, u"-1"),
        ByteOrUnknown(s.backupBatteryLifePercent),
        TimeOrUnknown(s.backupBatteryLifeTime),
        TimeOrUnknown(s.backupBatteryFullLifeTime),
        IntToText(s.backupBatteryVoltage),
    };
    // All seventeen values are stored as numeric variables, including the -1 markers.
    for (std::size_t i = 0; i < 17; ++i) action.Assign(targets[i], texts[i], VariableStore::kNumeric);
    action.Succeed();
    return 0;
}

// 295: the outcome is not looked at and the error record stays as it was.
int PowerStateAction(ActionCallReader& action) {
    PowerService& power = GetPowerService();
    // The whole parameter is one expression. Code 3 and any code not listed fall to default and do
    // nothing.
    switch (action.EvaluateInt(action.Parameters())) {
        case 1: power.Reboot(); break;
        case 2: power.SetPowerState(PowerState::Off); break;
        case 4: power.SetPowerState(PowerState::Idle); break;
        case 5: power.SetPowerState(PowerState::On); break;
        default: break;
    }
    return 0;
}

// The radio device type a kind of actions 297 and 298 names; 297 takes any
// other kind as Wi-Fi, 298 as none.
int RadioType(int kind, bool anyIsWifi) {
    // Maps the kind to the type number held by each radio device. Kind 3 and, for 297, every
    // unlisted kind give type 1. For 298 an unlisted kind gives 0, which matches only a device
    // that reports type 0.
    switch (kind) {
        case 1: return 2;
        case 2: return 3;
        case 3: return 1;
        default: return anyIsWifi ? 1 : 0;
    }
}

constexpr char16_t kListFailed[] = u"Error retrieving wireless devices!";

// 297: every radio of the type whose state differs is switched; the last
// switch's outcome counts.
int SetRadioStateAction(ActionCallReader& action) {
    int type = RadioType(action.NextInt(), true);
    bool on = action.NextInt() == 1;
    DeviceRadioPower& radios = GetDeviceRadioPower();
    // A missing list, not an empty one, is the failure case. An empty list switches nothing and
    // succeeds.
    auto devices = radios.Radios();
    if (!devices) return action.Fail(-1, kListFailed, u"1.1067"), 0;
    // Starts at 0, so a type with no radios, or with all of them already in the wanted state,
    // counts as success.
    int result = 0;
    for (std::size_t i = 0; i < devices->size(); ++i) {
        const RadioDevice& device = (*devices)[i];
        // The state is compared with 1 for on and 0 for off. A radio reporting any other state,
        // such as 2, is switched either way.
        if (device.type != type || device.state == (on ? 1 : 0)) continue;
        // The index passed is the radio's position in the list just read.
        result = radios.SetRadioState(i, on);
    }
    if (result != 0) return action.Fail(-1, u"Error setting wireless device state!", u"1.1068"), 0;
    action.Succeed();
    return 0;
}

// 298: the last radio of the type counts; "1" on, "2" off or none.
int GetRadioStateAction(ActionCallReader& action) {
    int type = RadioType(action.NextInt(), false);
    Text target = action.NextPiece();
    auto devices = GetDeviceRadioPower().Radios();
    if (!devices) return action.Fail(-1, kListFailed, u"1.1073"), 0;
    // Stays 0 when no radio has the type. A later radio of the type overwrites an earlier one.
    int state = 0;
    for (const RadioDevice& device : *devices) {
        if (device.type == type) state = device.state;
    }
    // States 1 and 2 both count as on. Every other state, including 0 for no radio, gives "2".
    action.Assign(target, state == 1 || state == 2 ? Text(u"1") : Text(u"2"), VariableStore::kNumeric);
    action.Succeed();
    return 0;
}

constexpr ActionRoutineEntry kPowerActions[] = {
    {199, BatteryStatusAction,
     {u"Read the battery status",
      u"seventeen references: AC line (0 off, 1 on, 2 backup, -1 unknown) · battery flag (1 high, 2 low, 3 "
      u"critical, 4 to 7 charging, 128 none, -1 unknown) · life percent · life time in s · full life time "
      u"in s · voltage in mV · current in mA · average current · averaging interval in ms · mAh consumed · "
      u"temperature in degrees · chemistry (1 alkaline, 2 NiCd, 3 NiMH, 4 Li-ion, 5 Li-polymer, -1) · "
      u"backup battery flag · backup life percent · backup life time · backup full life time · backup "
      u"voltage",
      u"the battery figures into the references (-1 for unknown)",
      u"-1 \"Error retrieving battery status information!\" 1.587"}},
    {295, PowerStateAction,
     {u"Reboot the device or change its power state",
      u"power code (number: 1 reboot, 2 off, 4 idle, 5 on; else nothing): the whole parameter",
      u"reboots the device or sets its power state; ERRORCODE unchanged",
      u"none"}},
    {297, SetRadioStateAction,
     {u"Switch a radio on or off",
      u"radio kind (number: 1 phone, 2 Bluetooth, else Wi-Fi) · state (number: 1 on, else off)",
      u"switches every radio of that kind whose state differs",
      u"-1 \"Error retrieving wireless devices!\" 1.1067; -1 \"Error setting wireless device state!\" 1.1068"}},
    {298, GetRadioStateAction,
     {u"Test whether a radio is on",
      u"radio kind (number: 1 phone, 2 Bluetooth, 3 Wi-Fi, else none) · reference",
      u"1 into the reference when the radio of that kind is on, else 2",
      u"-1 \"Error retrieving wireless devices!\" 1.1073"}},
};

}  // namespace

void RegisterPowerActions() { RegisterActionFamily(kPowerActions); }

}  // namespace wc
