// The name tables of task and contact properties and the conversions between
// the platform's value types and their texts.
#include "foundation/pim_property_maps.h"

#include <optional>
#include <string_view>

#include "foundation/numbers.h"

namespace wc {

namespace {

using pim::ContactProperty;
using pim::TaskProperty;
using pim::ValueType;

// settable false marks a read-only property. Setting it still reports 1 when the value equals the
// current one.
struct TaskEntry {
    std::u16string_view name;
    TaskProperty property;
    bool settable;
};

// Searched in order with case-insensitive comparison; the first entry whose name matches is used.
constexpr TaskEntry kTaskProperties[] = {
    {u"Body", TaskProperty::Body, true},
    {u"Categories", TaskProperty::Categories, true},
    {u"Complete", TaskProperty::Complete, true},
    {u"DateCompleted", TaskProperty::DateCompleted, false},
    {u"DueDate", TaskProperty::DueDate, true},
    {u"Importance", TaskProperty::Importance, true},
    {u"IsRecurring", TaskProperty::IsRecurring, false},
    {u"ReminderOptions", TaskProperty::ReminderOptions, true},
    {u"ReminderSet", TaskProperty::ReminderSet, true},
    {u"ReminderSoundFile", TaskProperty::ReminderSoundFile, true},
    {u"ReminderTime", TaskProperty::ReminderTime, true},
    {u"Sensitivity", TaskProperty::Sensitivity, true},
    {u"StartDate", TaskProperty::StartDate, true},
    {u"Subject", TaskProperty::Subject, true},
    {u"TeamTask", TaskProperty::TeamTask, true},
};

// In the order of the ContactProperty enumeration.
constexpr std::u16string_view kContactProperties[] = {
    u"BusinessFaxNumber", u"CompanyName", u"Department", u"Email1Address", u"MobileTelephoneNumber",
    u"OfficeLocation", u"PagerNumber", u"BusinessTelephoneNumber", u"JobTitle", u"HomeTelephoneNumber",
    u"Email2Address", u"Spouse", u"Email3Address", u"Home2TelephoneNumber", u"HomeFaxNumber",
    u"CarTelephoneNumber", u"AssistantName", u"AssistantTelephoneNumber", u"Children", u"Categories",
    u"WebPage", u"Business2TelephoneNumber", u"Title", u"FirstName", u"MiddleName", u"LastName", u"Suffix",
    u"HomeAddressStreet", u"HomeAddressCity", u"HomeAddressState", u"HomeAddressPostalCode",
    u"HomeAddressCountry", u"OtherAddressStreet", u"OtherAddressCity", u"OtherAddressState",
    u"OtherAddressPostalCode", u"OtherAddressCountry", u"BusinessAddressStreet", u"BusinessAddressCity",
    u"BusinessAddressState", u"BusinessAddressPostalCode", u"BusinessAddressCountry",
    u"RadioTelephoneNumber", u"FileAs", u"Body", u"YomiCompanyName", u"YomiFirstName", u"YomiLastName",
};
// Checks only the count. A new enumeration member without a name stops the build, but a wrong
// order would not be caught.
static_assert(std::size(kContactProperties) == pim::kContactPropertyCount);

// Points into the static table; null for an unknown name.
const TaskEntry* FindTaskProperty(const Text& name) {
    for (const TaskEntry& entry : kTaskProperties)
        if (name.EqualsNoCase(entry.name)) return &entry;
    return nullptr;
}

std::optional<ContactProperty> FindContactProperty(const Text& name) {
    for (std::size_t i = 0; i < std::size(kContactProperties); ++i)
        if (name.EqualsNoCase(kContactProperties[i])) return static_cast<ContactProperty>(i);
    return std::nullopt;
}

// Year, month and day as 4, 2 and 2 digits, then hour, minute and second as 2 digits each. A date
// the platform cannot convert gives the empty text.
Text DateText(pim::Date date, bool withTime) {
    std::optional<pim::CalendarTime> time = pim::DateToCalendar(date);
    if (!time) return Text();
    Text text = ZeroPadNumber(time->year, 4) + ZeroPadNumber(time->month, 2) + ZeroPadNumber(time->day, 2);
    if (withTime)
        text += ZeroPadNumber(time->hour, 2) + ZeroPadNumber(time->minute, 2) + ZeroPadNumber(time->second, 2);
    return text;
}

// A date from its text; a date alone is taken at noon. Nothing when the
// fields are no calendar date, so that no property receives a made-up value.
std::optional<pim::Date> ParseDateText(const Text& text, bool withTime) {
    // Fixed positions: year in 0–3, month 4–5, day 6–7, and time in 8–13. A short text reads its
    // missing fields as 0.
    pim::CalendarTime time;
    time.year = TextToInt(text.Mid(0, 4));
    time.month = TextToInt(text.Mid(4, 2));
    time.day = TextToInt(text.Mid(6, 2));
    if (withTime) {
        time.hour = TextToInt(text.Mid(8, 2));
        time.minute = TextToInt(text.Mid(10, 2));
        time.second = TextToInt(text.Mid(12, 2));
    } else {
        time.hour = 12;
    }
    // Whether the fields form a real date is left to CalendarToDate; nothing is checked here.
    return pim::CalendarToDate(time);
}

// A written boolean: a leading number other than 0, or the words true and
// yes (in any case), which the projects write as well; "true" reading as 0
// would clear a flag the project meant to set.
bool BooleanOfText(const Text& value) {
    // Only the copy is trimmed. TextToInt already skips leading white space. " Yes " gives true,
    // "2" gives true, and "no" reads as 0 and gives false.
    Text word = value;
    word.Trim();
    if (word.EqualsNoCase(u"true") || word.EqualsNoCase(u"yes")) return true;
    return TextToInt(value) != 0;
}

// The longest text a contact property takes; the body takes more.
constexpr int kContactTextLimit = 1023;
constexpr int kContactBodyLimit = 61440;

bool ReadTask(pim::TaskItem& task, TaskProperty property, Text& value) {
    // The value type picks the getter. Date and DateTime share a branch and differ only in whether
    // the time is written.
    switch (pim::TaskPropertyType(property)) {
    case ValueType::Text:
        return task.GetText(property, value) == pim::kOk;
    case ValueType::Boolean: {
        pim::Boolean flag = pim::kFalse;
        if (task.GetBoolean(property, flag) != pim::kOk) return false;
        // Written as "1" or "0", which BooleanOfText reads back as the same flag.
        value = Text(flag == pim::kTrue ? u"1" : u"0");
        return true;
    }
    case ValueType::Integer: {
        std::int32_t number = 0;
        if (task.GetInteger(property, number) != pim::kOk) return false;
        value = IntToText(number);
        return true;
    }
    case ValueType::Date:
    case ValueType::DateTime: {
        pim::Date date = 0;
        if (task.GetDate(property, date) != pim::kOk) return false;
        value = DateText(date, pim::TaskPropertyType(property) == ValueType::DateTime);
        return true;
    }
    }
    // Reached only for a value type the switch does not cover.
    return false;
}

bool WriteTask(pim::TaskItem& task, TaskProperty property, const Text& value) {
    switch (pim::TaskPropertyType(property)) {
    case ValueType::Text:
        return task.SetText(property, value) == pim::kOk;
    case ValueType::Boolean:
        return task.SetBoolean(property, BooleanOfText(value) ? pim::kTrue : pim::kFalse) == pim::kOk;
    case ValueType::Integer:
        // A text without a number stores 0.
        return task.SetInteger(property, TextToInt(value)) == pim::kOk;
    case ValueType::Date:
    case ValueType::DateTime: {
        std::optional<pim::Date> date =
            ParseDateText(value, pim::TaskPropertyType(property) == ValueType::DateTime);
        // An unparseable date refuses the write and returns false, leaving the property unchanged.
        return date && task.SetDate(property, *date) == pim::kOk;
    }
    }
    return false;
}

}  // namespace

// value is assigned only on success; on failure the caller's text keeps its old content.
int GetTaskProperty(pim::TaskItem& task, const Text& name, Text& value) {
    const TaskEntry* entry = FindTaskProperty(name);
    if (!entry) return 0;
    Text read;
    if (!ReadTask(task, entry->property, read)) return 0;
    value = read;
    return 1;
}

int SetTaskProperty(pim::TaskItem& task, const Text& name, const Text& value) {
    const TaskEntry* entry = FindTaskProperty(name);
    Text current;
    // Reading first means an unknown name or an unreadable property fails before any write is
    // tried.
    if (!entry || !GetTaskProperty(task, name, current)) return 0;
    if (current == value) return 1;
    // A read-only property with a different value gives 0.
    if (!entry->settable) return 0;
    return WriteTask(task, entry->property, value) ? 1 : 0;
}

std::optional<pim::ValueType> TaskPropertyValueType(const Text& name) {
    const TaskEntry* entry = FindTaskProperty(name);
    if (!entry) return std::nullopt;
    return pim::TaskPropertyType(entry->property);
}

bool IsContactPropertyName(const Text& name) { return FindContactProperty(name).has_value(); }

// Same contract as GetTaskProperty: value is assigned only on success.
int GetContactProperty(pim::ContactItem& contact, const Text& name, Text& value) {
    std::optional<ContactProperty> property = FindContactProperty(name);
    if (!property) return 0;
    Text read;
    if (contact.GetText(*property, read) != pim::kOk) return 0;
    value = read;
    return 1;
}

int SetContactProperty(pim::ContactItem& contact, const Text& name, const Text& value) {
    std::optional<ContactProperty> property = FindContactProperty(name);
    Text current;
    if (!property || !GetContactProperty(contact, name, current)) return 0;
    if (current == value) return 1;
    // The value is cut, not rejected. A 1500-character CompanyName is stored as its first 1023
    // characters, while the comparison above used the full text.
    const int limit = *property == ContactProperty::Body ? kContactBodyLimit : kContactTextLimit;
    return contact.SetText(*property, value.Left(limit)) == pim::kOk ? 1 : 0;
}

}  // namespace wc
