// The device's personal-information items (tasks and contacts) as the client
// sees them: one typed accessor per property, each answering a success code,
// with the platform's value types (text, 32-bit integer, a boolean that is -1
// when true, and dates as a day count since 30 December 1899 with the time of
// day as the fraction).
//
// Linux has no such object store. The items here are the stand-in: an
// interface the property maps of the foundation call, and a plain in-memory
// item that a store (or a test) fills. Creating, saving and deleting items is
// the business of the store, not of this file.
#pragma once

#include <array>
#include <cstdint>
#include <optional>

#include "platform/text.h"

namespace wc::pim {

// Success codes of the accessors: 0 is success, anything else a failure.
using Result = std::int32_t;
constexpr Result kOk = 0;
constexpr Result kFail = static_cast<Result>(0x80004005u);

// The platform's boolean: -1 true, 0 false.
using Boolean = std::int16_t;
constexpr Boolean kTrue = -1;
constexpr Boolean kFalse = 0;

// A date as a day count: 0.0 is 30 December 1899 at midnight, the fraction is
// the time of day. Before that day the fraction still counts forward from
// midnight (-1.25 is 29 December 1899 at 06:00).
using Date = double;

struct CalendarTime {
    int year = 0;
    int month = 0;
    int day = 0;
    int hour = 0;
    int minute = 0;
    int second = 0;
};

// Calendar fields to a day count; nothing when the fields are not a date
// (month 13, 30 February, a year outside 100 to 9999, a time past 23:59:59).
std::optional<Date> CalendarToDate(const CalendarTime& time);
// A day count to calendar fields, rounded to the second; nothing outside the
// years 100 to 9999.
std::optional<CalendarTime> DateToCalendar(Date date);

enum class TaskProperty : std::uint8_t {
    Body, Categories, Complete, DateCompleted, DueDate, Importance, IsRecurring, ReminderOptions,
    ReminderSet, ReminderSoundFile, ReminderTime, Sensitivity, StartDate, Subject, TeamTask,
};
constexpr int kTaskPropertyCount = 15;

enum class ContactProperty : std::uint8_t {
    BusinessFaxNumber, CompanyName, Department, Email1Address, MobileTelephoneNumber, OfficeLocation,
    PagerNumber, BusinessTelephoneNumber, JobTitle, HomeTelephoneNumber, Email2Address, Spouse,
    Email3Address, Home2TelephoneNumber, HomeFaxNumber, CarTelephoneNumber, AssistantName,
    AssistantTelephoneNumber, Children, Categories, WebPage, Business2TelephoneNumber, Title, FirstName,
    MiddleName, LastName, Suffix, HomeAddressStreet, HomeAddressCity, HomeAddressState,
    HomeAddressPostalCode, HomeAddressCountry, OtherAddressStreet, OtherAddressCity, OtherAddressState,
    OtherAddressPostalCode, OtherAddressCountry, BusinessAddressStreet, BusinessAddressCity,
    BusinessAddressState, BusinessAddressPostalCode, BusinessAddressCountry, RadioTelephoneNumber, FileAs,
    Body, YomiCompanyName, YomiFirstName, YomiLastName,
};
constexpr int kContactPropertyCount = 48;

// A task. Each accessor serves the properties of its type; asked for a
// property of another type it fails. The read-only properties (DateCompleted,
// IsRecurring) have no setter on the device; an item may still refuse any set.
class TaskItem {
public:
    virtual ~TaskItem() = default;
    virtual Result GetText(TaskProperty property, Text& value) = 0;
    virtual Result SetText(TaskProperty property, const Text& value) = 0;
    virtual Result GetBoolean(TaskProperty property, Boolean& value) = 0;
    virtual Result SetBoolean(TaskProperty property, Boolean value) = 0;
    virtual Result GetInteger(TaskProperty property, std::int32_t& value) = 0;
    virtual Result SetInteger(TaskProperty property, std::int32_t value) = 0;
    virtual Result GetDate(TaskProperty property, Date& value) = 0;
    virtual Result SetDate(TaskProperty property, Date value) = 0;
};

// A contact: every property is a text.
class ContactItem {
public:
    virtual ~ContactItem() = default;
    virtual Result GetText(ContactProperty property, Text& value) = 0;
    virtual Result SetText(ContactProperty property, const Text& value) = 0;
};

// The value type of each task property.
enum class ValueType : std::uint8_t { Text, Boolean, Integer, Date, DateTime };
ValueType TaskPropertyType(TaskProperty property);

// Items held in memory: every property starts empty, false, 0 or day 0.
class MemoryTaskItem : public TaskItem {
public:
    Result GetText(TaskProperty property, Text& value) override;
    Result SetText(TaskProperty property, const Text& value) override;
    Result GetBoolean(TaskProperty property, Boolean& value) override;
    Result SetBoolean(TaskProperty property, Boolean value) override;
    Result GetInteger(TaskProperty property, std::int32_t& value) override;
    Result SetInteger(TaskProperty property, std::int32_t value) override;
    Result GetDate(TaskProperty property, Date& value) override;
    Result SetDate(TaskProperty property, Date value) override;

private:
    bool Is(TaskProperty property, ValueType type) const;
    std::array<Text, kTaskPropertyCount> texts_;
    std::array<std::int32_t, kTaskPropertyCount> integers_{};   // booleans and integers
    std::array<Date, kTaskPropertyCount> dates_{};
};

class MemoryContactItem : public ContactItem {
public:
    Result GetText(ContactProperty property, Text& value) override;
    Result SetText(ContactProperty property, const Text& value) override;

private:
    std::array<Text, kContactPropertyCount> texts_;
};

}  // namespace wc::pim
