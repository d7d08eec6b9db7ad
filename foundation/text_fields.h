// Fields and searching in delimited texts: field by index, field iteration,
// the parts before and after a separator, the text between a prefix and a
// suffix, counting and finding, replacing one field of a list, joining a
// multi-string list, a stack of fields kept in one text, and padding.
//
// Everything compares exactly, unit by unit; only the exact mode of
// ExtractBetween ignores letter case. Positions are 0-based.
#pragma once

#include "platform/text.h"

namespace wc {

// Non-overlapping occurrences of part in text; 0 when either is empty.
int CountOccurrences(const Text& text, const Text& part);

// Field n of the text split at the separator; "" when there is no such field.
// Empty fields count, and a separator at the end gives an empty last field.
Text GetFieldByChar(const Text& text, int n, char16_t separator);
// The same with a separator text (never overlapping); an empty separator
// gives "" for every n.
Text GetFieldByText(const Text& text, int n, const Text& separator);

// Field iteration: set start to -1, call once, then call again while
// NotAtEndOfText(text, end) is 1. "a;" gives "a" and "".
Text NextFieldByChar(const Text& text, char16_t separator, int& start, int& end);
Text NextFieldByText(const Text& text, const Text& separator, int& start, int& end);
int NotAtEndOfText(const Text& text, int end);

// The part before the first occurrence of the separator; the whole text when
// it does not occur, "" when the separator is empty.
Text TextBefore(const Text& text, const Text& separator);
// The part after the first unit of the first occurrence (one unit is skipped
// whatever the separator's length); the whole text when it does not occur.
Text TextAfter(const Text& text, const Text& separator);
// exact: the inside of a text that begins with the prefix and ends with the
// suffix (both without regard to case), else "". Not exact: skips as many
// units as the prefix has, unchecked, and gives what comes before the first
// suffix after them ("" when there is none).
Text ExtractBetween(const Text& prefix, const Text& text, const Text& suffix, bool exact);
int StartsWith(const Text& text, std::u16string_view start);

int CountChar(const Text& text, char16_t unit);
// Position of occurrence n (0 is the first), or -1.
int FindNthChar(const Text& text, char16_t unit, int n);
// Position of the last occurrence, overlapping ones included; -1 when none;
// the text's length for an empty sub-text.
int FindLastOf(const Text& text, const Text& sub);

// The list with field n replaced by the value; a field beyond the last is
// reached by appending separators ("a;b", 3, ";", "X" gives "a;b;;X").
Text SetSubstring(const Text& text, int n, const Text& separator, const Text& value);
// A registry multi-string list (strings each ended by U+0000, the list ended
// by an empty string) joined by the separator; null gives "".
Text JoinMultiString(const char16_t* list, const Text& separator);

// A stack of fields in one text, each field followed by the separator.
void AppendField(Text& list, const Text& field, char16_t separator);
// Takes the last field off the stack; 0 (nothing changed) when the list does
// not end with the separator.
int TakeLastField(Text& list, Text& field, char16_t separator);

// The text cut or padded with spaces to the width.
Text PadRightToWidth(const Text& text, int width);
// The path with one backslash appended unless it ends in one.
Text AddTrailingBackslash(const Text& path);

}  // namespace wc
