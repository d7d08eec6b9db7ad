// Task and contact properties by name: the text forms of each value type,
// the write-nothing rule for unchanged values, read-only and unknown names,
// and the day-count dates underneath.
#include "foundation/pim_property_maps.h"

#include <gtest/gtest.h>

namespace wc {
namespace {

using pim::TaskProperty;

// A task that counts the sets reaching it and can be told to fail.
class CountingTask : public pim::MemoryTaskItem {
public:
    // Counts every setter call that reaches the item; the tests use it to see whether a set was
    // skipped.
    int sets = 0;
    // Affects only GetText, so text properties cannot be read and a compare-then-write set stops
    // early.
    bool failReads = false;

    // Returns kFail without touching v.
    pim::Result GetText(TaskProperty p, Text& v) override {
        return failReads ? pim::kFail : MemoryTaskItem::GetText(p, v);
    }
    pim::Result SetText(TaskProperty p, const Text& v) override { ++sets; return MemoryTaskItem::SetText(p, v); }
    pim::Result SetBoolean(TaskProperty p, pim::Boolean v) override {
        ++sets;
        return MemoryTaskItem::SetBoolean(p, v);
    }
    pim::Result SetInteger(TaskProperty p, std::int32_t v) override {
        ++sets;
        return MemoryTaskItem::SetInteger(p, v);
    }
    pim::Result SetDate(TaskProperty p, pim::Date v) override { ++sets; return MemoryTaskItem::SetDate(p, v); }
};

// Only SetText is counted, because the contact tests write text properties only.
class CountingContact : public pim::MemoryContactItem {
public:
    int sets = 0;
    pim::Result SetText(pim::ContactProperty p, const Text& v) override {
        ++sets;
        return MemoryContactItem::SetText(p, v);
    }
};

// Dereferences the optional without a check, so callers must pass a valid calendar time.
pim::Date DateOf(int year, int month, int day, int hour = 0, int minute = 0, int second = 0) {
    return *pim::CalendarToDate({year, month, day, hour, minute, second});
}

// Starts from "unchanged", so a read that fails or an unknown name shows up as that word instead
// of an empty text.
Text Get(pim::TaskItem& task, const char16_t* name) {
    Text value(u"unchanged");
    GetTaskProperty(task, Text(name), value);
    return value;
}

// Only kTrue reads as "1": TeamTask holding 1 and ReminderSet never set both read "0". DueDate
// reads as a date alone even though it holds 12:00, while ReminderTime reads with its time.
TEST(TaskProperties, ReadEachValueTypeAsText) {
    CountingTask task;
    task.MemoryTaskItem::SetBoolean(TaskProperty::Complete, pim::kTrue);
    task.MemoryTaskItem::SetBoolean(TaskProperty::TeamTask, 1);   // not -1: not true
    task.MemoryTaskItem::SetInteger(TaskProperty::Importance, -2);
    task.MemoryTaskItem::SetText(TaskProperty::Subject, Text(u"Call Ann"));
    task.MemoryTaskItem::SetDate(TaskProperty::DueDate, DateOf(2024, 3, 5, 12));
    task.MemoryTaskItem::SetDate(TaskProperty::ReminderTime, DateOf(2024, 3, 5, 9, 30));

    EXPECT_EQ(Get(task, u"Complete"), Text(u"1"));
    EXPECT_EQ(Get(task, u"ReminderSet"), Text(u"0"));
    EXPECT_EQ(Get(task, u"TeamTask"), Text(u"0"));
    EXPECT_EQ(Get(task, u"importance"), Text(u"-2"));
    EXPECT_EQ(Get(task, u"SUBJECT"), Text(u"Call Ann"));
    EXPECT_EQ(Get(task, u"DueDate"), Text(u"20240305"));
    EXPECT_EQ(Get(task, u"ReminderTime"), Text(u"20240305093000"));
}

TEST(TaskProperties, UnknownNameOrFailedReadAnswersZeroAndKeepsTheText) {
    CountingTask task;
    Text value(u"kept");
    // Location is not a task property here.
    EXPECT_EQ(GetTaskProperty(task, Text(u"Location"), value), 0);
    EXPECT_EQ(value, Text(u"kept"));
    task.failReads = true;
    EXPECT_EQ(GetTaskProperty(task, Text(u"Subject"), value), 0);
    EXPECT_EQ(value, Text(u"kept"));
    // The set answers 0 without writing anything, because the current value could not be read
    // first.
    EXPECT_EQ(SetTaskProperty(task, Text(u"Subject"), Text(u"x")), 0);
    EXPECT_EQ(task.sets, 0);
}

TEST(TaskProperties, SetConvertsTheTextToThePropertyType) {
    struct Case {
        const char16_t* name;
        const char16_t* value;
        const char16_t* readBack;
        int answer;
    };
    // Every failed write leaves StartDate at day 0, which reads back as 18991230, the epoch.
    const Case cases[] = {
        {u"Complete", u"2", u"1", 1},                          // any non-zero number is true
        {u"Complete", u"abc", u"0", 1},                        // reads as 0: false
        {u"ReminderSet", u"true", u"1", 1},                    // the words true and yes set it too
        {u"TeamTask", u" YES", u"1", 1},
        {u"Complete", u"no", u"0", 1},
        {u"subject", u"x", u"x", 1},                           // names ignore case
        {u"Sensitivity", u"3", u"3", 1},
        {u"DueDate", u"20240305", u"20240305", 1},
        {u"ReminderTime", u"20240229235959", u"20240229235959", 1},
        {u"StartDate", u"20241340", u"18991230", 0},           // no such month: nothing written
        {u"StartDate", u"", u"18991230", 0},
        {u"StartDate", u"20230229", u"18991230", 0},           // no 29 February in 2023
        {u"IsRecurring", u"1", u"0", 0},                       // read-only
        {u"DateCompleted", u"20240101", u"18991230", 0},
        {u"Location", u"x", u"unchanged", 0},
    };
    for (const Case& c : cases) {
        // A new task for each case, so neither values nor set counts carry over between cases.
        CountingTask task;
        EXPECT_EQ(SetTaskProperty(task, Text(c.name), Text(c.value)), c.answer) << Text(c.name).ToUtf8();
        EXPECT_EQ(Get(task, c.name), Text(c.readBack)) << Text(c.name).ToUtf8();
    }
}

// A date written without a time is stored at 12:00, as the exact DateOf comparison shows.
TEST(TaskProperties, ADateAloneIsStoredAtNoon) {
    CountingTask task;
    ASSERT_EQ(SetTaskProperty(task, Text(u"DueDate"), Text(u"20240305")), 1);
    pim::Date stored = 0;
    ASSERT_EQ(task.GetDate(TaskProperty::DueDate, stored), pim::kOk);
    EXPECT_DOUBLE_EQ(stored, DateOf(2024, 3, 5, 12));
}

// A value equal to the current one is not written but still answers 1. The comparison is
// case-sensitive, so "ann" after "Ann" is a real write.
TEST(TaskProperties, AnUnchangedValueWritesNothing) {
    CountingTask task;
    task.MemoryTaskItem::SetText(TaskProperty::Subject, Text(u"Ann"));
    EXPECT_EQ(SetTaskProperty(task, Text(u"Subject"), Text(u"Ann")), 1);
    EXPECT_EQ(task.sets, 0);
    EXPECT_EQ(SetTaskProperty(task, Text(u"Subject"), Text(u"ann")), 1);   // letter case counts
    EXPECT_EQ(task.sets, 1);
    // The equality rule comes first: a read-only property already holding
    // the value answers 1.
    EXPECT_EQ(SetTaskProperty(task, Text(u"IsRecurring"), Text(u"0")), 1);
}

// Property names ignore case. An empty YomiLastName still reads successfully as an empty text,
// while Birthday is not handled by name and answers 0 both ways, keeping the text.
TEST(ContactProperties, ReadAndWriteByNameInAnyCase) {
    CountingContact contact;
    EXPECT_EQ(SetContactProperty(contact, Text(u"FirstName"), Text(u"Ann")), 1);
    EXPECT_EQ(contact.sets, 1);
    EXPECT_EQ(SetContactProperty(contact, Text(u"FirstName"), Text(u"Ann")), 1);
    EXPECT_EQ(contact.sets, 1);
    Text value;
    EXPECT_EQ(GetContactProperty(contact, Text(u"firstname"), value), 1);
    EXPECT_EQ(value, Text(u"Ann"));
    EXPECT_EQ(GetContactProperty(contact, Text(u"YomiLastName"), value), 1);
    EXPECT_EQ(value, Text());
    value = Text(u"kept");
    EXPECT_EQ(GetContactProperty(contact, Text(u"Birthday"), value), 0);
    EXPECT_EQ(value, Text(u"kept"));
    EXPECT_EQ(SetContactProperty(contact, Text(u"Birthday"), Text(u"x")), 0);
}

TEST(ContactProperties, LongTextsAreCutWhereTheStoreCutsThem) {
    struct Case {
        const char16_t* name;
        int written;
        int kept;
    };
    const Case cases[] = {
        {u"FirstName", 2000, 1023},
        {u"JobTitle", 1023, 1023},
        {u"Body", 2000, 2000},
        {u"Body", 70000, 61440},
    };
    for (const Case& c : cases) {
        CountingContact contact;
        // Text(count, char) builds a run of that many 'a' characters.
        ASSERT_EQ(SetContactProperty(contact, Text(c.name), Text(static_cast<std::size_t>(c.written), u'a')), 1);
        Text value;
        ASSERT_EQ(GetContactProperty(contact, Text(c.name), value), 1);
        EXPECT_EQ(value.GetLength(), c.kept) << Text(c.name).ToUtf8() << " " << c.written;
    }
}

// Day 0 is 30 December 1899, and a fraction of a day is the time of day. The value -1.25 is day -1
// (29 December) plus 0.25 of a day (06:00) after its midnight, not before it.
TEST(PimDates, DayCountsAroundTheEpoch) {
    struct Case {
        pim::CalendarTime time;
        double days;
    };
    const Case cases[] = {
        {{1899, 12, 30, 0, 0, 0}, 0.0},
        {{1899, 12, 31, 12, 0, 0}, 1.5},
        {{1899, 12, 29, 6, 0, 0}, -1.25},   // the fraction runs forward before the epoch too
        {{1900, 1, 1, 0, 0, 0}, 2.0},
        {{2024, 3, 5, 0, 0, 0}, 45356.0},
    };
    for (const Case& c : cases) {
        ASSERT_DOUBLE_EQ(*pim::CalendarToDate(c.time), c.days) << c.days;
        pim::CalendarTime back = *pim::DateToCalendar(c.days);
        EXPECT_EQ(back.year, c.time.year);
        EXPECT_EQ(back.month, c.time.month);
        EXPECT_EQ(back.day, c.time.day);
        EXPECT_EQ(back.hour, c.time.hour);
    }
    // 23:59:59.9 rounds to the next midnight.
    pim::CalendarTime next = *pim::DateToCalendar(0.99999999);
    EXPECT_EQ(next.day, 31);
    EXPECT_EQ(next.hour, 0);
    // A day count far out of range has no calendar form, and 30 February or hour 24 has no day
    // count.
    EXPECT_FALSE(pim::DateToCalendar(1e12));
    EXPECT_FALSE(pim::CalendarToDate({2024, 2, 30, 0, 0, 0}));
    EXPECT_FALSE(pim::CalendarToDate({2024, 1, 1, 24, 0, 0}));
}

}  // namespace
}  // namespace wc
