// The month calendar and the date and time picker driven by taps and keys:
// which changes are reported and in what order, the months and fields they
// move through, and the calendar arithmetic under them.
#include <gtest/gtest.h>

#include "platform/locale.h"
#include "platform/ui/widgets/date_time_picker.h"
#include "platform/ui/widgets/month_calendar.h"
#include "support/scoped_tz.h"
#include "widget_fixture.h"

namespace wc::ui {
namespace {

// One recorded notification; hour and minute default to zero so calendar notifications, which
// carry only a date, compare with four fields.
struct Change {
    int code;
    int year;
    int month;
    int day;
    int hour = 0;
    int minute = 0;
    friend bool operator==(const Change&, const Change&) = default;
};

// Lets gtest print the recorded and expected changes when a comparison fails.
std::ostream& operator<<(std::ostream& out, const Change& c) {
    return out << c.code << " " << c.year << "-" << c.month << "-" << c.day << " " << c.hour << ":" << c.minute;
}

// Sets only the date and time fields; any other SystemTime field keeps its default.
SystemTime Date(int year, int month, int day, int hour = 0, int minute = 0, int second = 0) {
    SystemTime t;
    t.year = year;
    t.month = month;
    t.day = day;
    t.hour = hour;
    t.minute = minute;
    t.second = second;
    return t;
}

class DateWidgetTest : public test::WidgetTest {
protected:
    void SetUp() override {
        WidgetTest::SetUp();
        // Records selection notifications with the start of the selection and picker changes with
        // their date and time; every other message falls through to the default handling.
        form.onMessage = [this](MessageId m, WParam, LParam l) -> std::optional<LResult> {
            if (m != WM_NOTIFY) return std::nullopt;
            // The header is read first, and its code decides which larger notification structure
            // the same pointer is read as.
            const auto* h = reinterpret_cast<const NotifyHeader*>(l);
            if (h->code == MCN_SELCHANGE || h->code == MCN_SELECT) {
                const auto* s = reinterpret_cast<const NmSelChange*>(l);
                changes.push_back({h->code, s->stSelStart.year, s->stSelStart.month, s->stSelStart.day});
            } else if (h->code == DTN_DATETIMECHANGE) {
                const auto* d = reinterpret_cast<const NmDateTimeChange*>(l);
                changes.push_back({h->code, d->st.year, d->st.month, d->st.day, d->st.hour, d->st.minute});
            }
            return std::nullopt;
        };
    }
    Point Middle(const Rect& r) { return {(r.left + r.right) / 2, (r.top + r.bottom) / 2}; }

    test::ScopedTz tz{"UTC"};
    std::vector<Change> changes;
};

// Day numbers count from 1970-01-01 as day 0 and weekdays from Sunday as 0; for example 2000-01-01
// is 30 * 365 + 7 leap days = 10957, a Saturday (6), and every case must convert back to the same
// date.
TEST(CalendarArithmetic, DayNumbersWeekdaysAndMonthLengths) {
    struct Case {
        int year, month, day;
        long number;
        int weekday;
    };
    const Case cases[] = {
        {1970, 1, 1, 0, 4},         {2000, 1, 1, 10957, 6},   {2024, 2, 29, 19782, 4},
        {1899, 12, 30, -25569, 6},  {2100, 3, 1, 47541, 1},   {1600, 2, 29, -135081, 2},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(DayNumber(c.year, c.month, c.day), c.number) << c.year << "-" << c.month;
        EXPECT_EQ(DayOfWeek(c.year, c.month, c.day), c.weekday) << c.year << "-" << c.month;
        SystemTime back = DateOfDayNumber(c.number);
        EXPECT_EQ(std::make_tuple(back.year, back.month, back.day), std::make_tuple(c.year, c.month, c.day));
    }
    EXPECT_EQ(DaysInMonth(2024, 2), 29);
    // 1900 is a century year not divisible by 400, so February has 28 days; 2000 is divisible by
    // 400 and has 29.
    EXPECT_EQ(DaysInMonth(1900, 2), 28);
    EXPECT_EQ(DaysInMonth(2000, 2), 29);
    EXPECT_FALSE(IsCalendarDate(2023, 2, 29));
    EXPECT_FALSE(IsCalendarDate(2023, 13, 1));
}

TEST_F(DateWidgetTest, TappingADayReportsTheChangeThenTheSelection) {
    MonthCalendar calendar;
    ASSERT_TRUE(calendar.CreateControl(&form, {10, 10, 230, 200}, WS_VISIBLE, 20));
    ASSERT_TRUE(calendar.SetCurSel(Date(2024, 2, 10)));
    Drain();
    // SetCurSel changes the selection without any notification to the parent.
    EXPECT_TRUE(changes.empty()) << "dates the program sets are not reported";
    Tap(calendar, Middle(calendar.DayRect(2024, 2, 20)));
    clock.Advance(1000);
    Tap(calendar, Middle(calendar.DayRect(2024, 2, 20)));
    // The first tap changes the selection and so sends MCN_SELCHANGE before MCN_SELECT; the second
    // tap on the day already selected sends only MCN_SELECT.
    EXPECT_EQ(changes, (std::vector<Change>{{MCN_SELCHANGE, 2024, 2, 20}, {MCN_SELECT, 2024, 2, 20},
                                            {MCN_SELECT, 2024, 2, 20}}));
    // A day of the next month shown in the grid takes the calendar there.
    changes.clear();
    clock.Advance(1000);
    Tap(calendar, Middle(calendar.DayRect(2024, 3, 2)));
    EXPECT_EQ(calendar.ShownMonth().month, 3);
    EXPECT_EQ(calendar.GetCurSel().day, 2);
    // 2024-03-02 is a Saturday, weekday 6 in the numbering above.
    EXPECT_EQ(calendar.GetCurSel().dayOfWeek, 6);
    // February 30 is no calendar date, so SetCurSel refuses it and the March selection stays.
    EXPECT_FALSE(calendar.SetCurSel(Date(2023, 2, 30)));
    EXPECT_EQ(calendar.GetCurSel().month, 3);
}

TEST_F(DateWidgetTest, ArrowsAndKeysMoveTheSelectionByMonthsAndDays) {
    MonthCalendar calendar;
    ASSERT_TRUE(calendar.CreateControl(&form, {10, 10, 230, 200}, WS_VISIBLE, 20));
    calendar.SetCurSel(Date(2024, 1, 31));
    // The next arrow moves from 31 January to February, where the day is cut to 29; the previous
    // arrow then keeps day 29 in January rather than going back to 31.
    Tap(calendar, Middle(calendar.NextArrowRect()));
    clock.Advance(1000);
    Tap(calendar, Middle(calendar.PreviousArrowRect()));
    struct Step {
        int key;
        Change after;
    };
    const Step keys[] = {
        {VK_RIGHT, {MCN_SELCHANGE, 2024, 1, 30}},
        {VK_DOWN, {MCN_SELCHANGE, 2024, 2, 6}},
        {VK_NEXT, {MCN_SELCHANGE, 2024, 3, 6}},
        {VK_END, {MCN_SELCHANGE, 2024, 3, 31}},
        {VK_HOME, {MCN_SELCHANGE, 2024, 3, 1}},
        {VK_LEFT, {MCN_SELCHANGE, 2024, 2, 29}},
    };
    // The two arrow taps come first: 2024-02-29, then 2024-01-29; from 29 January, Right moves to
    // the 30th and Down adds seven days across the month end to 6 February.
    std::vector<Change> expected = {{MCN_SELCHANGE, 2024, 2, 29}, {MCN_SELCHANGE, 2024, 1, 29}};
    for (const Step& s : keys) {
        Key(s.key);
        expected.push_back(s.after);
    }
    EXPECT_EQ(changes, expected) << "moves report the change, never a selection";
}

TEST_F(DateWidgetTest, TheRangeTodayAndTheFirstDayOfTheWeek) {
    MonthCalendar calendar;
    ASSERT_TRUE(calendar.CreateControl(&form, {10, 10, 230, 200}, WS_VISIBLE, 20));
    SystemTime today = Date(2024, 5, 15);
    calendar.SendMessage(MCM_SETTODAY, 0, reinterpret_cast<LParam>(&today));
    calendar.SetCurSel(Date(2024, 5, 3));
    SystemTime range[2] = {Date(2024, 5, 2), Date(2024, 5, 20)};
    calendar.SendMessage(MCM_SETRANGE, GDTR_MIN | GDTR_MAX, reinterpret_cast<LParam>(range));
    Tap(calendar, Middle(calendar.DayRect(2024, 5, 1)));
    // The tap on 1 May lies before the minimum of the range, so the selection stops at 2 May.
    EXPECT_EQ(calendar.GetCurSel().day, 2) << "kept inside the range";
    clock.Advance(1000);
    Tap(calendar, Middle(calendar.TodayRect()));
    EXPECT_EQ(calendar.GetCurSel().day, 15);
    // 1 June lies after the maximum of 20 May, so SetCurSel refuses it.
    EXPECT_FALSE(calendar.SetCurSel(Date(2024, 6, 1)));
    // 2024-05-01 was a Wednesday: fourth column from Sunday, third from Monday.
    Rect sunday = calendar.DayRect(2024, 5, 1);
    // After this message, 1 May moves exactly one column to the left, so wParam 0 here puts Monday
    // in the first column.
    calendar.SendMessage(MCM_SETFIRSTDAYOFWEEK, 0, 0);
    Rect monday = calendar.DayRect(2024, 5, 1);
    EXPECT_EQ(sunday.left - monday.left, sunday.Width());
}

class PickerTest : public DateWidgetTest {
protected:
    void Make(std::uint32_t style) {
        // Every picker in these tests gets id 21 and a border; the pending drawing is drained
        // before the test begins.
        ASSERT_TRUE(picker.CreateControl(&form, {10, 10, 150, 34}, WS_VISIBLE | WS_BORDER | style, 21));
        Drain();
    }
    DateTimePicker picker;
};

TEST_F(PickerTest, TheButtonsAndKeysStepTheActiveFieldAndWrapWithoutCarrying) {
    Make(DTS_TIMEFORMAT);
    ASSERT_TRUE(picker.SetTime(Date(2000, 1, 1, 23, 30, 15)));
    EXPECT_EQ(picker.ShownText(), Text(u"23:30:15"));
    // The hour is the active field at first; stepping 23 up gives 00, and the date stays
    // 2000-01-01 with no carry.
    Tap(picker, Middle(picker.UpButtonRect()));
    EXPECT_EQ(picker.ShownText(), Text(u"00:30:15")) << "the hour wraps, the day stays";
    Tap(picker, Middle(picker.FieldRect(1)));
    EXPECT_EQ(picker.ActiveField(), 1);
    Key(VK_DOWN);
    Key(VK_RIGHT);
    // Down takes the minutes from 30 to 29, Right makes the seconds active, and Up takes them from
    // 15 to 16; that third change repeats 0:29 in the record because Change holds no seconds.
    Key(VK_UP);
    EXPECT_EQ(picker.ShownText(), Text(u"00:29:16"));
    EXPECT_EQ(changes, (std::vector<Change>{{DTN_DATETIMECHANGE, 2000, 1, 1, 0, 30},
                                            {DTN_DATETIMECHANGE, 2000, 1, 1, 0, 29},
                                            {DTN_DATETIMECHANGE, 2000, 1, 1, 0, 29}}));
    EXPECT_EQ(picker.GetTime().second, 16);
}

TEST_F(PickerTest, TypedDigitsFillAFieldAndMoveOn) {
    Make(DTS_TIMEFORMAT);
    picker.SetTime(Date(2000, 1, 1, 8, 0, 0));
    picker.SetFocus();
    Type(u"17");
    EXPECT_EQ(picker.ActiveField(), 1);
    // After "17" the hour is full and the minutes are active; "9" gives minute 9, and since 95 is
    // above 59 the 5 starts the field again as 05, which stays active.
    Type(u"95");  // 95 is no minute: the 5 starts again
    EXPECT_EQ(picker.ShownText(), Text(u"17:05:00"));
    EXPECT_EQ(picker.ActiveField(), 1);
    Type(u"9");
    EXPECT_EQ(picker.ShownText(), Text(u"17:59:00"));
    EXPECT_EQ(picker.ActiveField(), 2);
    // Five changes are reported: 1, then 17, then 9, then 5, then 59.
    EXPECT_EQ(changes.size(), 5u) << "1, 17, 9, 5 and 59 each reported";
    changes.clear();
    // Hour 24 is out of range, so SetTime refuses it.
    EXPECT_FALSE(picker.SetTime(Date(2000, 1, 1, 24, 0, 0)));
    EXPECT_TRUE(picker.SetTime(Date(2001, 2, 3, 4, 5, 6)));
    // Times the program sets are not reported, whether or not SetTime accepts them.
    EXPECT_TRUE(changes.empty());
}

TEST_F(PickerTest, ADatePickerFollowsTheShortDateFormatAndKeepsTheDayInTheMonth) {
    SetShortDateFormat(u"dd/MM/yyyy");
    Make(DTS_SHORTDATEFORMAT | DTS_UPDOWN);
    picker.SetTime(Date(2024, 1, 31));
    EXPECT_EQ(picker.ShownText(), Text(u"31/01/2024"));
    Tap(picker, Middle(picker.FieldRect(1)));
    // Stepping January 31 up by one month keeps the day inside February, which in 2024 has 29
    // days.
    Key(VK_UP);
    EXPECT_EQ(picker.ShownText(), Text(u"29/02/2024"));
    Tap(picker, Middle(picker.FieldRect(2)));
    Key(VK_UP);
    // Stepping the year to 2025 cuts 29 February to 28.
    EXPECT_EQ(picker.ShownText(), Text(u"28/02/2025"));
    SetShortDateFormat(u"");
}

}  // namespace
}  // namespace wc::ui
