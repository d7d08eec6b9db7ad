// Text functions of the expression language: cutting, searching, changing
// and padding texts. Lengths and positions count UTF-16 units; positions that
// projects give and get count from 1, and 0 means "not found".
#include <algorithm>

#include "foundation/numbers.h"
#include "foundation/system_services.h"
#include "foundation/text_fields.h"
#include "interpreter/functions/builtin_adapters.h"
#include "interpreter/functions/builtin_functions.h"

namespace wc::builtins {

// TRUE and YES match in any letter case, but among digits only the exact text 1 counts, so 2, 01
// or " 1" read as no. TRIM and the YESNO preselection both use this test.
bool IsYesFlag(const Text& flag) {
    return flag.EqualsNoCase(u"TRUE") || flag.EqualsNoCase(u"YES") || flag == u"1";
}

Text Left(const Text& text, const NumberReading& count) { return text.Left(count.AsInt()); }

Text Right(const Text& text, const NumberReading& count) { return text.Right(count.AsInt()); }

// Project positions count from 1, so any start below 1 is raised to 1 and then turned into a
// 0-based index. MID("abcdef", 2, 3) cuts 3 units from index 1, giving "bcd"; a negative count, as
// in MID("abcdef", 0, -1), takes everything from index 0.
Text Mid(const Text& text, const NumberReading& start, const NumberReading& count) {
    int from = start.AsInt();
    if (from < 1) from = 1;
    int n = count.AsInt();
    if (n < 0) return text.Mid(from - 1);
    return text.Mid(from - 1, n);
}

Text Replace(const Text& text, const Text& oldText, const Text& newText) {
    Text result(text);
    result.Replace(oldText.view(), newText.view());
    return result;
}

Text UpperCase(const Text& text) { return text.Upper(); }

Text LowerCase(const Text& text) { return text.Lower(); }

namespace {

// An empty separator means a single blank, for both EXTRACTSTRING and SETSTRING.
Text SeparatorOrSpace(const Text& separator) { return separator.IsEmpty() ? Text(u" ") : separator; }

}  // namespace

// A field number below 1 gives an empty text without cutting; otherwise field 2 asks
// GetFieldByText for index 1.
Text ExtractString(const Text& list, const NumberReading& field, const Text& separator) {
    int n = field.AsInt();
    if (n < 1) return Text();
    return GetFieldByText(list, n - 1, SeparatorOrSpace(separator));
}

// A field number below 1 returns the list untouched; otherwise the field is passed on as a 0-based
// index.
Text SetString(const Text& list, const NumberReading& field, const Text& value, const Text& separator) {
    int n = field.AsInt();
    if (n < 1) return list;
    return SetSubstring(list, n - 1, SeparatorOrSpace(separator), value);
}

Text StringCount(const Text& text, const Text& separator) {
    return IntToText(CountOccurrences(text, separator));
}

// The padding grows alternately or on one side until the text is long
// enough. With a fill of several units the last piece may overshoot; the
// excess is taken off the padding (the right padding first), never off the
// text itself, so "7" padded on the left with "ab" to 4 is "aba7".
Text Complete(const Text& text, const Text& fill, const Text& length, const Text& left,
              const Text& right, bool sidesGiven) {
    // An empty fill pads with a blank. A length that is not a number reads as 0, which any text
    // already meets, so the text comes back as it is.
    Text piece = fill.IsEmpty() ? Text(u" ") : fill;
    int target = TextToInt(length);
    // Without the fourth argument only the right side pads; with it, each side is on when its
    // number is not 0.
    bool padLeft = false;
    bool padRight = true;
    if (sidesGiven) {
        padLeft = TextToInt(left) != 0;
        padRight = TextToInt(right) != 0;
    }
    if (text.GetLength() >= target || (!padLeft && !padRight)) return text;

    Text before;
    Text after;
    // When both sides are on, the first piece goes before and the sides then take turns: "x"
    // padded with "-" to 4 grows as "-x", "-x-", "--x-".
    bool nextBefore = padLeft;
    while (before.GetLength() + text.GetLength() + after.GetLength() < target) {
        if (nextBefore) {
            before += piece;
        } else {
            after += piece;
        }
        if (padLeft && padRight) nextBefore = !nextBefore;
    }
    int excess = before.GetLength() + text.GetLength() + after.GetLength() - target;
    // With both sides on, "x" padded with "ab" to 4 ends as "ab" + "x" + "ab", one unit over, so
    // the right side loses its last unit and the result is "abxa".
    int fromAfter = std::min(excess, after.GetLength());
    after = after.Left(after.GetLength() - fromAfter);
    before = before.Left(before.GetLength() - (excess - fromAfter));
    return before + text + after;
}

// Each side is trimmed only when its flag passes IsYesFlag; an empty, 0 or NO flag leaves that
// side alone.
Text Trim(const Text& text, const Text& left, const Text& right) {
    Text result(text);
    if (IsYesFlag(left)) result.TrimLeft();
    if (IsYesFlag(right)) result.TrimRight();
    return result;
}

Text Length(const Text& text) { return IntToText(text.GetLength()); }

// An empty text or search, or a start outside 1 to the text's length, gives 0 without searching.
// Otherwise the search starts at the 0-based index and the found index is shifted back by one, so
// FIND("abcabc", "c", 4) starts at index 3, finds index 5 and gives 6.
Text Find(const Text& text, const Text& what, const NumberReading& start) {
    int from = start.AsInt();
    if (text.IsEmpty() || what.IsEmpty() || from < 1 || from > text.GetLength()) return Text(u"0");
    return IntToText(text.Find(what.view(), from - 1) + 1);
}

Text GetGuid() { return NewGuidText(); }

namespace {

// The sides of COMPLETE( come from its fourth and fifth arguments only when
// the fourth is written at all; an empty one pads on the right.
Text CompleteCall(BuiltinCall& call) {
    Text text = call.TextArgument(0);
    Text fill = call.TextArgument(1);
    // The length is evaluated as a number but handed on as text, which Complete reads with
    // TextToInt.
    Text length = call.NumberArgument(2);
    bool sidesGiven = !call.RawArgument(3).empty();
    Text left = sidesGiven ? call.NumberArgument(3) : Text();
    Text right = sidesGiven ? call.NumberArgument(4) : Text();
    return Complete(text, fill, length, left, right, sidesGiven);
}

constexpr Arg T = Arg::Text;
constexpr Arg N = Arg::Number;

// Each entry gives the name as written up to its opening parenthesis (GETGUID() with both), then
// the handler and two help texts. The kinds listed after a Cut handler follow its parameters in
// order: T for text, N for number.
constexpr FunctionBinding kTextFunctions[] = {
    {u"LEFT(", Cut<Left, T, N>,
     {u"text, count (number)", u"The first count characters of the text"}},
    {u"MID(", Cut<Mid, T, N, N>,
     {u"text, start (number, from 1), count (number)", u"count characters of the text from start; a negative count takes the rest"}},
    {u"RIGHT(", Cut<Right, T, N>,
     {u"text, count (number)", u"The last count characters of the text"}},
    {u"REPLACE(", Cut<Replace, T, T, T>,
     {u"text, old, new", u"The text with every occurrence of old replaced by new"}},
    {u"UPPERCASE(", WholeText<UpperCase>,
     {u"text", u"The text in upper case"}},
    {u"LOWERCASE(", WholeText<LowerCase>,
     {u"text", u"The text in lower case"}},
    {u"EXTRACTSTRING(", Cut<ExtractString, T, N, T>,
     {u"list, n (number, from 1), separator", u"Field n of the list cut at the separator (at spaces when it is empty)"}},
    {u"SETSTRING(", Cut<SetString, T, N, T, T>,
     {u"list, n (number, from 1), value, separator", u"The list with field n set to the value, with empty fields added as needed"}},
    {u"STRINGCOUNT(", Cut<StringCount, T, T>,
     {u"text, separator", u"How often the separator occurs in the text"}},
    {u"COMPLETE(", CompleteCall,
     {u"text, fill (a blank when empty), length (number), before, after (numbers: each side is on when it is not 0)",
      u"The text padded with the fill to the length, the padding cut to fit: after it when neither before nor after "
      u"is written, else on each side that is on, alternately when both are (before first); the text as it is when "
      u"it is long enough or neither side is on"}},
    {u"TRIM(", Cut<Trim, T, T, T>,
     {u"text, left, right (each TRUE, YES or 1 to trim)", u"The text without leading and/or trailing white space"}},
    {u"LENGTH(", WholeText<Length>,
     {u"text", u"The number of characters of the text"}},
    {u"FIND(", Cut<Find, T, T, N>,
     {u"text, what, start (number, from 1)", u"The position of what in the text at or after start, from 1; 0 when it is not there"}},
    {u"GETGUID()", NoArguments<GetGuid>,
     {u"(none)", u"A new globally unique identifier"}},
};

}  // namespace

void RegisterTextFunctions() { RegisterFamily(kTextFunctions); }

}  // namespace wc::builtins
