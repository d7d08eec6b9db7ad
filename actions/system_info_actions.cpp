// What the device is and what time it is: 310 reports the platform, the
// system version and the processor, 200 the memory figures, 116 and 117 set
// the local date and the local time of day (the host clock itself is never
// changed: see system/device_clock.h).
#include <cerrno>

#include "actions/action_families.h"
#include "foundation/numbers.h"
#include "foundation/system_services.h"
#include "interpreter/action_call_reader.h"
#include "platform/clock.h"
#include "system/device_clock.h"

namespace wc {

namespace {

// 310
int SystemInfoAction(ActionCallReader& action) {
    std::vector<Text> targets = action.Pieces(8);
    SystemFigures figures = ReadSystemFigures();
    action.Assign(targets[0], IntToText(figures.platformCode), VariableStore::kNumeric);
    action.Assign(targets[1], IntToText(figures.majorVersion), VariableStore::kNumeric);
    action.Assign(targets[2], IntToText(figures.minorVersion), VariableStore::kNumeric);
    action.Assign(targets[3], IntToText(figures.buildNumber), VariableStore::kNumeric);
    action.Assign(targets[4], IntToText(figures.processorCode), VariableStore::kNumeric);
    for (int i = 5; i < 8; ++i) action.Assign(targets[static_cast<std::size_t>(i)], Text(), VariableStore::kText);
    action.Succeed();
    return 0;
}

// 200: the error record is left as it was.
int MemoryStatusAction(ActionCallReader& action) {
    std::vector<Text> targets = action.Pieces(7);
    MemoryFigures m = ReadMemoryFigures();
    const std::uint32_t figures[7] = {m.load,          m.totalPhysical, m.availablePhysical, m.totalPageFile,
                                      m.availablePageFile, m.totalVirtual, m.availableVirtual};
    for (std::size_t i = 0; i < 7; ++i) action.Assign(targets[i], UIntToText(figures[i]), VariableStore::kNumeric);
    return 0;
}

// Characters `start` (from 1) to start + count - 1 of the text as a number.
int PartOf(const Text& text, int start, int count) { return TextToInt(text.Mid(start - 1, count)); }

int SetLocalTime(ActionCallReader& action, const SystemTime& local, const char16_t* errorId) {
    if (int failed = SetDeviceLocalTime(local)) return action.Fail(-1, ErrorCodeText(failed), errorId), 0;
    action.Succeed();
    return 0;
}

// 116: the new date "YYYYMMDD" at the current time of day.
int SetDateAction(ActionCallReader& action) {
    Text date = action.EvaluateText(action.Parameters());
    SystemTime local = LocalTimeFromMillis(GetClock().NowUnixMillis());
    local.year = PartOf(date, 1, 4);
    local.month = PartOf(date, 5, 2);
    local.day = PartOf(date, 7, 2);
    local.milliseconds = 0;
    return SetLocalTime(action, local, u"1.433");
}

// 117: the new time of day "HHMMSS" (short texts padded with zeros) on the
// current date.
int SetTimeAction(ActionCallReader& action) {
    Text time = (action.EvaluateText(action.Parameters()) + u"000000").Left(6);
    SystemTime local = LocalTimeFromMillis(GetClock().NowUnixMillis());
    local.hour = PartOf(time, 1, 2);
    local.minute = PartOf(time, 3, 2);
    local.second = PartOf(time, 5, 2);
    local.milliseconds = 0;
    return SetLocalTime(action, local, u"1.434");
}

constexpr ActionRoutineEntry kSystemInfoActions[] = {
    {310, SystemInfoAction,
     {u"Read system information",
      u"references for the platform code (1, 2, 3 Pocket PC, 4 CE 4, 5 CE 5.1, 6 CE 5.2, else 0) · major "
      u"version · minor version · build number · processor code (4 Intel, 5 MIPS, 6 and 7 SHx, 8 ARM, else "
      u"0) · three references that receive empty texts",
      u"the figures into the references",
      u"none"}},
    {200, MemoryStatusAction,
     {u"Read the memory status",
      u"references for the memory load in percent · total physical memory · available physical memory · "
      u"total page file · available page file · total virtual space · available virtual space",
      u"the memory figures into the references; ERRORCODE unchanged",
      u"none"}},
    {116, SetDateAction,
     {u"Set the system date",
      u"date YYYYMMDD (text): the whole parameter",
      u"the device's local date, keeping the time of day",
      u"-1 \"<system text>\" 1.433"}},
    {117, SetTimeAction,
     {u"Set the system time",
      u"time HHMMSS (text; shorter is padded with zeros): the whole parameter",
      u"the device's local time of day, keeping the date",
      u"-1 \"<system text>\" 1.434"}},
};

}  // namespace

void RegisterSystemInfoActions() { RegisterActionFamily(kSystemInfoActions); }

}  // namespace wc
