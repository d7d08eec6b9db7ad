/*
 * Checks that current date and time texts follow the local zone, that stamps within one second
 * count up, that partial texts are completed to valid ones, and the display forms. The fixture
 * installs a FakeClock counting milliseconds since the epoch before each test and clears it
 * afterwards, so tests set the time through clock_. The completion and display tests use no clock.
 */
#include <gtest/gtest.h>

#include "foundation/date_time_texts.h"
#include "platform/clock.h"
#include "platform/locale.h"
#include "support/scoped_tz.h"

namespace wc {
namespace {

// 2023-03-15 10:30:00 UTC.
constexpr std::int64_t kMarch15 = 1678876200000LL;
// 2023-07-01 23:30:00 UTC: already July 2 in Lisbon summer time.
constexpr std::int64_t kJuly1Late = 1688254200000LL;

class DateTimeTexts : public ::testing::Test {
protected:
    void SetUp() override { SetClock(&clock_); }
    // Cleared because clock_ is destroyed with the fixture and must not stay installed.
    void TearDown() override { SetClock(nullptr); }
    FakeClock clock_{kMarch15};
};

// Lisbon is on standard time in March, matching UTC, and on summer time in July, one hour ahead,
// which moves 23:30 into the next day. A null time pointer asks for the date alone.
TEST_F(DateTimeTexts, CurrentDateAndTimeFollowTheLocalZone) {
    struct Case {
        const char* zone;
        std::int64_t now;
        const char16_t* date;
        const char16_t* time;
    } cases[] = {
        {"UTC0", kMarch15, u"20230315", u"103000"},
        {"Europe/Lisbon", kMarch15, u"20230315", u"103000"},
        {"UTC0", kJuly1Late, u"20230701", u"233000"},
        {"Europe/Lisbon", kJuly1Late, u"20230702", u"003000"},
    };
    for (const Case& c : cases) {
        test::ScopedTz tz(c.zone);
        clock_.SetNow(c.now);
        Text date, time;
        CurrentDateTimeText(&date, &time);
        EXPECT_EQ(date, Text(c.date)) << c.zone;
        EXPECT_EQ(time, Text(c.time)) << c.zone;
        Text onlyDate;
        CurrentDateTimeText(&onlyDate, nullptr);
        EXPECT_EQ(onlyDate, Text(c.date));
    }
}

// The fake time sits exactly on a second, so stamps within it count 000, 001, 002, and a new
// second starts again at 000. With 42 milliseconds on the clock those digits are used, the counter
// keeps 5, and stamp.text holds the six-digit time.
TEST_F(DateTimeTexts, StampsWithinOneSecondCountUpWhenTheClockHasNoMilliseconds) {
    test::ScopedTz tz("UTC0");
    TaggedText stamp;
    EXPECT_EQ(CurrentTimeStamp(stamp), Text(u"20230315103000000"));
    EXPECT_EQ(CurrentTimeStamp(stamp), Text(u"20230315103000001"));
    EXPECT_EQ(CurrentTimeStamp(stamp), Text(u"20230315103000002"));
    clock_.Advance(1000);
    EXPECT_EQ(CurrentTimeStamp(stamp), Text(u"20230315103001000"));

    // After 999 the counter starts again at 000.
    stamp.number = 999;
    Text date, time;
    CurrentTimeStampTexts(stamp, date, time);
    EXPECT_EQ(time, Text(u"103001000"));

    // A clock with milliseconds gives them and leaves the counter alone.
    stamp.number = 5;
    clock_.Advance(42);
    CurrentTimeStampTexts(stamp, date, time);
    EXPECT_EQ(date, Text(u"20230315"));
    EXPECT_EQ(time, Text(u"103001042"));
    EXPECT_EQ(stamp.number, 5);
    EXPECT_EQ(stamp.text, Text(u"103001"));
}

// Bad or empty dates fall back to 20000101 and bad times to 000000. The year cases fit
// zero-filling on the right, so 202 becomes 2020. A single month digit is the month, and the
// seventh digit 1 still yields day 01. A seventh time digit is hundreds of milliseconds, and
// anything past nine digits is cut.
TEST(Completion, PartialTextsBecomeValidDatesAndTimes) {
    struct Case {
        Text (*complete)(const Text&);
        const char16_t* input;
        const char16_t* expected;
    } cases[] = {
        {CompleteDateText, u"2023", u"20230101"},
        {CompleteDateText, u"20233", u"20230301"},
        {CompleteDateText, u"202303", u"20230301"},
        {CompleteDateText, u"2023031", u"20230301"},
        {CompleteDateText, u"20230315", u"20230315"},
        {CompleteDateText, u"20230315103000000", u"20230315"},
        {CompleteDateText, u"20230231", u"20000101"},
        {CompleteDateText, u"", u"20000101"},
        {CompleteDateText, u"2", u"20000101"},
        {CompleteDateText, u"202", u"20200101"},
        {CompleteDateText, u"00991231", u"20000101"},
        {CompleteDateText, u"abcdefgh", u"20000101"},
        {CompleteTimeText, u"1030", u"103000"},
        {CompleteTimeText, u"", u"000000"},
        {CompleteTimeText, u"1030001", u"103000100"},
        {CompleteTimeText, u"2500", u"000000"},
        {CompleteTimeText, u"103075", u"000000"},
        {CompleteTimeText, u"103000999", u"103000999"},
        {CompleteTimeText, u"10300099912", u"103000999"},
        {CompleteTimeText, u"235959", u"235959"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.complete(c.input), Text(c.expected)) << Text(c.input).ToUtf8();
    }
}

// Missing fields still get their dashes, and the colon form drops milliseconds. The short date
// format is shared state, so the test ends by restoring the empty one, which gives a two-digit day
// and month and a four-digit year. dddd and MMMM give names, and quoted text is literal.
TEST(DateDisplay, IsoColonAndLocaleForms) {
    EXPECT_EQ(DateToIsoText(u"20230315"), Text(u"2023-03-15"));
    EXPECT_EQ(DateToIsoText(u"2023"), Text(u"2023--"));
    EXPECT_EQ(DateToIsoText(u""), Text(u""));
    EXPECT_EQ(TimeToColonText(u"103000123"), Text(u"10:30:00"));
    EXPECT_EQ(TimeToColonText(u""), Text(u""));

    SetShortDateFormat(u"");
    EXPECT_EQ(DateToLocaleShortText(u"20230305"), Text(u"05/03/2023"));
    SetShortDateFormat(u"M/d/yy");
    EXPECT_EQ(DateToLocaleShortText(u"20230305"), Text(u"3/5/23"));
    SetShortDateFormat(u"dddd', 'd MMMM yyyy");
    EXPECT_EQ(DateToLocaleShortText(u"20230305"), Text(u"Sunday, 5 March 2023"));
    // Days the calendar does not have are refused.
    EXPECT_EQ(DateToLocaleShortText(u"20230229"), Text(u""));
    EXPECT_EQ(DateToLocaleShortText(u""), Text(u""));
    SetShortDateFormat(u"");
}

}  // namespace
}  // namespace wc
