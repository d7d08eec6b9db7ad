// The personal-information items held in memory, and the day-count dates of
// the platform.
#include "platform/pim_items.h"

#include <cmath>

namespace wc::pim {

namespace {

// Days from 1 January 1970 of a proleptic Gregorian date.
std::int64_t DaysFromCivil(std::int64_t year, int month, int day) {
    // Shifts the year to begin in March, so that a leap day falls last in its year. For example, 1
    // January 1970 becomes year 1969, which gives era 4, year of era 369, day of year 306 and day
    // of era 135080. Then 4 * 146097 + 135080 - 719468 is 0.
    year -= month <= 2 ? 1 : 0;
    // The 400-year cycle of 146097 days is rounded toward minus infinity for negative years, so
    // that yearOfEra stays in 0 to 399.
    const std::int64_t era = (year >= 0 ? year : year - 399) / 400;
    const std::int64_t yearOfEra = year - era * 400;
    const std::int64_t dayOfYear = (153 * (month + (month > 2 ? -3 : 9)) + 2) / 5 + day - 1;
    const std::int64_t dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
    return era * 146097 + dayOfEra - 719468;
}

// Reverses DaysFromCivil with the same March-based years and 400-year eras. The month is mapped
// back from March-based indices, and January and February are moved into the next civil year.
void CivilFromDays(std::int64_t days, int& year, int& month, int& day) {
    days += 719468;
    const std::int64_t era = (days >= 0 ? days : days - 146096) / 146097;
    const std::int64_t dayOfEra = days - era * 146097;
    const std::int64_t yearOfEra = (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
    const std::int64_t dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
    const std::int64_t monthIndex = (5 * dayOfYear + 2) / 153;
    day = static_cast<int>(dayOfYear - (153 * monthIndex + 2) / 5 + 1);
    month = static_cast<int>(monthIndex < 10 ? monthIndex + 3 : monthIndex - 9);
    year = static_cast<int>(yearOfEra + era * 400 + (month <= 2 ? 1 : 0));
}

bool IsLeapYear(int year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }

int DaysInMonth(int year, int month) {
    constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    // The month must already be checked as 1 to 12, because it indexes kDays unchecked. Only a
    // leap year gives February 29 days: 2000 does, 1900 does not.
    return month == 2 && IsLeapYear(year) ? 29 : kDays[month - 1];
}

// The day count of 30 December 1899 from 1 January 1970.
const std::int64_t kEpochDays = DaysFromCivil(1899, 12, 30);
constexpr int kSecondsPerDay = 86400;
constexpr int kFirstYear = 100;
constexpr int kLastYear = 9999;

}  // namespace

// The month is checked before DaysInMonth is called, because that call indexes its table by month.
std::optional<Date> CalendarToDate(const CalendarTime& time) {
    if (time.year < kFirstYear || time.year > kLastYear || time.month < 1 || time.month > 12) return std::nullopt;
    if (time.day < 1 || time.day > DaysInMonth(time.year, time.month)) return std::nullopt;
    if (time.hour < 0 || time.hour > 23 || time.minute < 0 || time.minute > 59 || time.second < 0 ||
        time.second > 59)
        return std::nullopt;
    // For example, 29 December 1899 at 06:00 gives days -1 and fraction 21600 / 86400 = 0.25. The
    // negative branch then gives -1.25. 30 December 1899 gives day 0, so it takes the forward
    // branch.
    const double days = static_cast<double>(DaysFromCivil(time.year, time.month, time.day) - kEpochDays);
    const double fraction = (time.hour * 3600 + time.minute * 60 + time.second) / double(kSecondsPerDay);
    // Before the epoch the fraction still runs forward from midnight, so it
    // is taken away from a negative day number.
    return days >= 0 ? days + fraction : days - fraction;
}

std::optional<CalendarTime> DateToCalendar(Date date) {
    if (!std::isfinite(date)) return std::nullopt;
    // Truncating toward zero keeps the whole day that the fraction counts forward from. For -1.25,
    // whole is -1 and seconds is llround(0.25 * 86400) = 21600, which is 29 December 1899 at
    // 06:00.
    double whole = std::trunc(date);
    std::int64_t days = static_cast<std::int64_t>(whole);
    std::int64_t seconds = std::llround(std::fabs(date - whole) * kSecondsPerDay);
    // A fraction within half a second of 1 rounds to 86400 seconds. It is carried into the
    // following day, which for a negative date is the day nearer zero.
    if (seconds >= kSecondsPerDay) {   // rounded up to the next midnight
        seconds -= kSecondsPerDay;
        days += 1;
    }
    CalendarTime time;
    CivilFromDays(days + kEpochDays, time.year, time.month, time.day);
    // The year range is checked after conversion, because only the calendar fields show whether
    // the count lies within 100 to 9999.
    if (time.year < kFirstYear || time.year > kLastYear) return std::nullopt;
    time.hour = static_cast<int>(seconds / 3600);
    time.minute = static_cast<int>(seconds / 60 % 60);
    time.second = static_cast<int>(seconds % 60);
    return time;
}

// Body, Categories, ReminderSoundFile and Subject fall to the default and are texts.
ValueType TaskPropertyType(TaskProperty property) {
    switch (property) {
    case TaskProperty::Complete:
    case TaskProperty::IsRecurring:
    case TaskProperty::ReminderSet:
    case TaskProperty::TeamTask:
        return ValueType::Boolean;
    case TaskProperty::Importance:
    case TaskProperty::ReminderOptions:
    case TaskProperty::Sensitivity:
        return ValueType::Integer;
    case TaskProperty::DateCompleted:
    case TaskProperty::DueDate:
    case TaskProperty::StartDate:
        return ValueType::Date;
    case TaskProperty::ReminderTime:
        return ValueType::DateTime;
    default:
        return ValueType::Text;
    }
}

// ReminderTime, a DateTime, is served by the Date accessors, so GetDate and SetDate accept it.
bool MemoryTaskItem::Is(TaskProperty property, ValueType type) const {
    ValueType actual = TaskPropertyType(property);
    if (actual == ValueType::DateTime) actual = ValueType::Date;
    return actual == type;
}

// Each array is indexed by the property's enum value, so every property has its own slot in each
// array.
Result MemoryTaskItem::GetText(TaskProperty property, Text& value) {
    if (!Is(property, ValueType::Text)) return kFail;
    value = texts_[static_cast<int>(property)];
    return kOk;
}

Result MemoryTaskItem::SetText(TaskProperty property, const Text& value) {
    if (!Is(property, ValueType::Text)) return kFail;
    texts_[static_cast<int>(property)] = value;
    return kOk;
}

Result MemoryTaskItem::GetBoolean(TaskProperty property, Boolean& value) {
    if (!Is(property, ValueType::Boolean)) return kFail;
    // Booleans share integers_ with the integer properties. SetBoolean stores the 16-bit value
    // widened, so the cast back returns what was set.
    value = static_cast<Boolean>(integers_[static_cast<int>(property)]);
    return kOk;
}

Result MemoryTaskItem::SetBoolean(TaskProperty property, Boolean value) {
    if (!Is(property, ValueType::Boolean)) return kFail;
    integers_[static_cast<int>(property)] = value;
    return kOk;
}

Result MemoryTaskItem::GetInteger(TaskProperty property, std::int32_t& value) {
    if (!Is(property, ValueType::Integer)) return kFail;
    value = integers_[static_cast<int>(property)];
    return kOk;
}

Result MemoryTaskItem::SetInteger(TaskProperty property, std::int32_t value) {
    if (!Is(property, ValueType::Integer)) return kFail;
    integers_[static_cast<int>(property)] = value;
    return kOk;
}

Result MemoryTaskItem::GetDate(TaskProperty property, Date& value) {
    if (!Is(property, ValueType::Date)) return kFail;
    value = dates_[static_cast<int>(property)];
    return kOk;
}

Result MemoryTaskItem::SetDate(TaskProperty property, Date value) {
    if (!Is(property, ValueType::Date)) return kFail;
    dates_[static_cast<int>(property)] = value;
    return kOk;
}

// No type check is needed, since every contact property is a text and every enum value indexes
// texts_ directly.
Result MemoryContactItem::GetText(ContactProperty property, Text& value) {
    value = texts_[static_cast<int>(property)];
    return kOk;
}

Result MemoryContactItem::SetText(ContactProperty property, const Text& value) {
    texts_[static_cast<int>(property)] = value;
    return kOk;
}

}  // namespace wc::pim
