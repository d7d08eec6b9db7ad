// The local clock as date and time texts, completion of partial texts and the
// display forms.
#include "foundation/date_time_texts.h"

#include "foundation/date_time_patterns.h"
#include "foundation/numbers.h"
#include "platform/clock.h"
#include "platform/locale.h"

namespace wc {

namespace {

// Pads only single digits: 7 gives "07" and 12 stays "12", which is enough for month, day, hour,
// minute and second.
Text TwoDigits(int value) { return value < 10 ? u"0" + IntToText(value) : IntToText(value); }

void LocalDateAndTime(const SystemTime& now, Text& date, Text& time) {
    date = IntToText(now.year) + TwoDigits(now.month) + TwoDigits(now.day);
    time = TwoDigits(now.hour) + TwoDigits(now.minute) + TwoDigits(now.second);
}

}  // namespace

// One clock reading feeds both texts, so a call near midnight cannot pair one day's date with the
// next day's time.
void CurrentDateTimeText(Text* date, Text* time) {
    Text d, t;
    LocalDateAndTime(CurrentLocalTime(), d, t);
    if (date) *date = d;
    if (time) *time = t;
}

void CurrentTimeStampTexts(TaggedText& stamp, Text& date, Text& time) {
    SystemTime now = CurrentLocalTime();
    Text hhmmss;
    LocalDateAndTime(now, date, hhmmss);
    int millis = now.milliseconds;
    // A clock without milliseconds reports 0, and the counter is used instead. Three stamps in
    // second 120304 give 120304000, 120304001 and 120304002. A new second restarts at 000, and the
    // count wraps from 999 back to 000.
    if (millis == 0) {
        if (hhmmss == stamp.text) {
            if (++stamp.number > 999) stamp.number = 0;
        } else {
            stamp.number = 0;
        }
        millis = stamp.number;
    }
    // Updated on every call, including calls with real milliseconds, so the next zero-millisecond
    // stamp is compared with the latest second.
    stamp.text = hhmmss;
    time = hhmmss + ZeroPadNumber(millis, 3);
}

Text CurrentTimeStamp(TaggedText& stamp) {
    Text date, time;
    CurrentTimeStampTexts(stamp, date, time);
    return date + time;
}

// Pads by length: "20233" and "2023031" both become "20230301", and "202" becomes "20200101".
// Eight or more characters keep the first eight. An empty text gives year 0000, which fails the
// check and ends as "20000101".
Text CompleteDateText(const Text& text) {
    const int n = text.GetLength();
    Text full;
    switch (n) {
        case 0: full = u"00000101"; break;
        case 1: full = text + u"0000101"; break;
        case 2: full = text + u"000101"; break;
        case 3: full = text + u"00101"; break;
        case 4: full = text + u"0101"; break;
        case 5: full = text.Left(4) + u"0" + text.Right(1) + u"01"; break;
        case 6: full = text + u"01"; break;
        case 7: full = text.Left(6) + u"0" + text.Right(1); break;
        default: full = text.Left(8); break;
    }
    return IsValidDate(full, Text()) ? full : Text(u"20000101");
}

Text CompleteTimeText(const Text& text) {
    const int n = text.GetLength();
    Text full;
    // Shorter texts pad to six ("12" -> "120000"). Seven or eight characters pad to nine
    // ("1230451" -> "123045100"). Longer texts keep their first nine characters.
    if (n == 6 || n == 9) full = text;
    else if (n < 6) full = (text + u"000000").Left(6);
    else full = (text + u"000000000").Left(9);
    return IsValidTime(full, Text()) ? full : Text(u"000000");
}

Text DateToIsoText(const Text& date) {
    if (date.IsEmpty()) return Text();
    return date.Mid(0, 4) + u"-" + date.Mid(4, 2) + u"-" + date.Mid(6, 2);
}

Text TimeToColonText(const Text& time) {
    if (time.IsEmpty()) return Text();
    return time.Mid(0, 2) + u":" + time.Mid(2, 2) + u":" + time.Mid(4, 2);
}

Text DateToLocaleShortText(const Text& date) {
    int year = TextToInt(date.Mid(0, 4));
    int month = TextToInt(date.Mid(4, 2));
    int day = TextToInt(date.Mid(6, 2));
    return FormatDateWithPicture(year, month, day, ShortDateFormat()).value_or(Text());
}

}  // namespace wc
