// Dates and times through the patterns that projects give (input masks,
// import and export formats, print templates, DATETOSTRING and TIMETOSTRING).
// A pattern is a text in which the upper-case letter groups YYYY, YYY, YY, Y,
// MM, M, DD, D, HH, H, MI, SS, S, CCC, CC, C and AM/PM stand for parts of the
// value; every other character is literal. A pattern describes a fixed
// layout: when reading, a token at position p reads the characters at p.
#pragma once

#include "platform/text.h"

namespace wc {

// The stored value written through a pattern; an empty pattern gives the
// value unchanged.
Text FormatDate(const Text& date, const Text& pattern);
// Takes a time text, or a date-time text (14 characters or more).
Text FormatTime(const Text& value, const Text& pattern);
Text FormatDateTime(const Text& value, const Text& pattern);

// A displayed text read back through a pattern into "YYYYMMDD", "HHMMSS" or
// the 17-character date-time; fields the pattern lacks take their defaults
// (2000, 01, 01, 00, 00, 00, 000). An empty text or pattern gives the text.
Text ParseDate(const Text& text, const Text& pattern);
Text ParseTime(const Text& text, const Text& pattern);
Text ParseDateTime(const Text& text, const Text& pattern);

// True when the text, read through the pattern, is a real calendar date with
// a year from 100 to 9999 (or a real time of day, or both).
bool IsValidDate(const Text& text, const Text& pattern);
bool IsValidTime(const Text& text, const Text& pattern);
bool IsValidDateTime(const Text& text, const Text& pattern);

}  // namespace wc
