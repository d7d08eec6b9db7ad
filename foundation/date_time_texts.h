// Dates and times as the client stores them: "YYYYMMDD", "HHMMSS" or
// "HHMMSSCCC", and the date followed by the time. This module reads the local
// clock into those texts, completes partial texts typed or stored by projects,
// and writes the ISO, colon and locale display forms. Patterns chosen by the
// project are in date_time_patterns.h; calendar arithmetic in date_arithmetic.h.
#pragma once

#include "platform/text.h"

namespace wc {

// A number and a text kept together; forms and input controls own one as the
// state of their time stamps (the sub-second counter and the last "HHMMSS").
class TaggedText {
public:
    virtual ~TaggedText() = default;
    int number = 0;
    Text text;
};

// The local date "YYYYMMDD" and time "HHMMSS"; a null output is skipped.
void CurrentDateTimeText(Text* date, Text* time);

// The local date and the time with milliseconds "HHMMSSCCC". On a clock that
// reports no milliseconds, stamps within one second count 000, 001, 002 ...
// through the stamp state so that they stay distinct.
void CurrentTimeStampTexts(TaggedText& stamp, Text& date, Text& time);
// The 17-character date and time of CurrentTimeStampTexts joined.
Text CurrentTimeStamp(TaggedText& stamp);

// A partial date brought to a valid "YYYYMMDD" ("2023" -> "20230101");
// anything that is no real date gives "20000101".
Text CompleteDateText(const Text& text);
// A partial time brought to a valid "HHMMSS" or "HHMMSSCCC"; anything that is
// no real time of day gives "000000".
Text CompleteTimeText(const Text& text);

// "YYYY-MM-DD" and "HH:MM:SS"; "" stays "".
Text DateToIsoText(const Text& date);
Text TimeToColonText(const Text& time);
// The date in the locale's short date format; "" when it cannot be written.
Text DateToLocaleShortText(const Text& date);

}  // namespace wc
