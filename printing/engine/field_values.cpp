// Field values: how a template names a value (record set, column,
// value type, decimals) and how the value becomes printed
// text. A calculation is a row of columns and bracketed terms joined by
// + - * / from left to right, without precedence.
//
// Nothing here reports an error: an unknown reference is the empty text.
#include <algorithm>
#include <string_view>

#include "data/result_table.h"
#include "foundation/date_time_patterns.h"
#include "foundation/numbers.h"
#include "foundation/text_fields.h"
#include "interpreter/expression.h"
#include "printing/engine/print_job.h"

namespace wc {

namespace {

// Separator between the sub-fields of one cell; the number after the point in a column spec picks
// one of them through GetFieldByChar.
constexpr char16_t kSubFieldSeparator = u'\x0007';
// kSignificantDigits and kCalculationDecimals are handed to DoubleToText; a calculation result
// always keeps 5 decimals before any decimals the field asks for.
constexpr int kSignificantDigits = 12;
constexpr int kCalculationDecimals = 5;
// Larger than any position Find returns for ordinary texts, so std::min over the four operator
// searches picks the nearest operator that was found.
constexpr int kNotFound = 100000;

// Maps Find's negative not-found result to kNotFound, so that a missing operator never wins the
// std::min comparison.
int FindOr(const Text& text, char16_t unit, int start) {
    const int at = text.Find(unit, start);
    return at < 0 ? kNotFound : at;
}

// How a field names its value: an optional format letter, the column (or
// the calculation) and an optional sub-field, read in place from the column
// text, which is the same at every row.
struct FieldReference {
    // The first unit of the spec, upper-cased, kept even when it is not one of the format letters;
    // only hasLetter says whether it was taken off the column.
    char16_t letter = 0;
    bool hasLetter = false;
    bool calculation = false;
    // column and sub are views into the caller's columnSpec, so that Text must outlive the
    // reference.
    std::u16string_view column;
    std::u16string_view sub;
    int columnNumber = 0;
};

// Example with a value type other than "C": "D3.2" gives letter D, column "3", sub "2" and
// columnNumber 3; "12.1.5" gives column "12" and sub "1", the text after the second point being
// dropped. A calculation keeps its points, because CalculationTerm splits each term itself. The
// letter is taken off calculations too.
FieldReference ReadFieldReference(const Text& columnSpec, const Text& valueType) {
    FieldReference field;
    field.column = columnSpec.view();
    field.letter = ToUpperUnit(columnSpec.GetAt(0));
    const char16_t letter = field.letter;
    field.hasLetter = letter == u'D' || letter == u'H' || letter == u'M' || letter == u'Y' || letter == u'A';
    if (field.hasLetter) field.column.remove_prefix(1);
    field.calculation = valueType == u"C";
    if (!field.calculation) {
        const std::size_t point = field.column.find(u'.');
        if (point != std::u16string_view::npos && point > 0) {
            field.sub = field.column.substr(point + 1);
            field.sub = field.sub.substr(0, field.sub.find(u'.'));
            field.column = field.column.substr(0, point);
        }
    }
    field.columnNumber = ViewToInt(field.column);
    return field;
}

}  // namespace

Text PrintJob::FormatFieldValue(const Text& recordSet, const Text& columnSpec, const Text& valueType,
                                const Text& decimals) {
    return FormatFieldValue(TextToInt(recordSet), columnSpec, valueType, TextToInt(decimals));
}

// The raw UTF-8 cell, but only when FormatFieldValue would return that cell untouched: a record
// set rather than memory variables, negative decimals, no letter, no calculation, no sub-field and
// a non-negative column; in every other case null, so the caller formats the value itself.
const char* PrintJob::UnchangedFieldCell(int setNumber, const Text& columnSpec, const Text& valueType, int decimals) {
    if (setNumber == 0 || decimals >= 0) return nullptr;
    const FieldReference field = ReadFieldReference(columnSpec, valueType);
    if (field.hasLetter || field.calculation || !field.sub.empty() || field.columnNumber < 0) return nullptr;
    const ResultTable* table = RecordSet(EnsureRecordSlot(setNumber - 1));
    return ResultTable::CellUtf8(table, field.columnNumber, table->currentRow < 0 ? 0 : table->currentRow);
}

// Set 0 reads the memory variables by column number, and a number out of range gives the empty
// text. The value then goes through the sub-field, then decimals, then the letter format. Decimals
// example with d 2, decimal separator "," and thousands separator ".": "1234.5" becomes "1234.50",
// then "1234,50", then "1.234,50".
Text PrintJob::FormatFieldValue(int setNumber, const Text& columnSpec, const Text& valueType, int d) {
    const FieldReference field = ReadFieldReference(columnSpec, valueType);
    Text value;
    if (setNumber == 0) {
        if (field.columnNumber >= 0 && field.columnNumber < kMemoryVariableCount) value = mmValues[field.columnNumber];
    } else {
        // Templates number record sets from 1; slots count from 0.
        const int slot = EnsureRecordSlot(setNumber - 1);
        // A negative column names no cell.
        if (field.calculation) {
            value = EvaluateCalculation(slot, Text(field.column));
        } else if (field.columnNumber >= 0) {
            const ResultTable* table = RecordSet(slot);
            // A table whose current row is negative is read at row 0.
            value = ResultTable::CellText(table, field.columnNumber, table->currentRow < 0 ? 0 : table->currentRow);
        }
    }
    if (!field.sub.empty()) value = GetFieldByChar(value, ViewToInt(field.sub), kSubFieldSeparator);
    if (d >= 0) {
        // Rounding, padding and grouping work on the text with '.' as the point; the decimal
        // separator is put in before grouping because GroupThousands splits at decimalSeparator,
        // not at '.'.
        value = DoubleToText(RoundDouble(TextToDouble(value), d), kSignificantDigits, d, false);
        value = PadDecimals(value, d);
        value.Replace(u".", decimalSeparator);
        value = GroupThousands(value);
    }
    if (!field.hasLetter) return value;
    switch (field.letter) {
    // An empty value stays empty instead of being handed to the date or time formatter.
    case u'D': return value.IsEmpty() ? value : FormatDate(value, dateMask);
    case u'H': return value.IsEmpty() ? value : FormatTime(value, timeMask);
    // Expects the value to begin with a four-digit year and a two-digit month, giving "YYYY-MM".
    case u'M': return value.Left(4) + u"-" + value.Mid(4, 2);
    case u'Y': return value.Left(4);
    // Only 'A' reaches here: the units at positions 0, 10, 20 and 30, as many as the value is
    // long; for a 25-unit value, 3 units.
    default: {
        Text picked;
        for (int position = 0; position < 40 && position < value.GetLength(); position += 10) {
            picked += value.GetAt(position);
        }
        return picked;
    }
    }
}

// n <= 0 leaves the text as it is; "7" with n 2 gives "7.00"; "1.5" with n 3 gives "1.500"; extra
// digits are never cut.
Text PrintJob::PadDecimals(const Text& text, int n) {
    if (n <= 0) return text;
    Text result = text;
    const int point = result.Find(u'.');
    if (point < 0) return result + u"." + Text(static_cast<std::size_t>(n), u'0');
    const int have = result.GetLength() - point - 1;
    if (have < n) result += Text(static_cast<std::size_t>(n - have), u'0');
    return result;
}

// Groups the integer part in threes from the right and leaves everything from the first decimal
// separator on untouched. Example with ",": "-123456" gives ",456", then ",123,456", and then "-"
// is prefixed, so the result starts "-,"; the fix-up below turns that into "-123,456".
Text PrintJob::GroupThousands(const Text& text) const {
    if (thousandsSeparator.IsEmpty()) return text;
    Text integer = text;
    Text rest;
    if (const int at = decimalSeparator.IsEmpty() ? -1 : text.Find(decimalSeparator.view()); at >= 0) {
        integer = text.Left(at);
        rest = text.Mid(at);
    }
    Text grouped;
    while (!integer.IsEmpty()) {
        if (integer.GetLength() <= 3) {
            grouped = integer + grouped;
            break;
        }
        grouped = thousandsSeparator + integer.Right(3) + grouped;
        integer = integer.Left(integer.GetLength() - 3);
    }
    if (grouped.StartsWith((u"-" + thousandsSeparator).view())) {
        grouped = u"-" + grouped.Mid(1 + thousandsSeparator.GetLength());
    }
    return grouped + rest;
}

// A term is "[RC]" (row count), a plain column "n" or "n.s" read at the current row, a bracketed
// memory variable, or any other bracketed text read as a number. A negative column gives 0; a
// memory variable number out of range gives 1.0.
double PrintJob::CalculationTerm(int slot, const Text& term) const {
    const ResultTable* table = recordSets_[slot].get();
    if (term.StartsWith(u"[RC]")) return ResultTable::RowCount(table);
    if (!term.StartsWith(u"[")) {
        Text column = term;
        Text sub;
        const int point = term.Find(u'.');
        if (point > 0) {
            column = term.Left(point);
            sub = term.Mid(point + 1);
        }
        const int columnNumber = TextToInt(column);
        if (columnNumber < 0) return 0;
        Text cell = ResultTable::CellText(table, columnNumber, table->currentRow < 0 ? 0 : table->currentRow);
        if (!sub.IsEmpty()) cell = GetFieldByChar(cell, TextToInt(sub), kSubFieldSeparator);
        return TextToDouble(cell);
    }
    // Drops the first and the last unit, so the closing bracket has to end the term.
    const Text inner = term.Mid(1, term.GetLength() - 2);
    // The number between a prefix and a closing text; empty (0) when the
    // closing text is missing.
    auto between = [&inner](int start, std::u16string_view close) {
        const int end = inner.Find(close, start);
        return end < 0 ? Text() : inner.Mid(start, end - start);
    };
    int n = 0;
    // "<RVAR(" is tested before "<RVAR" because the shorter prefix matches both; "[<RVAR(3)>]"
    // gives inner "<RVAR(3)>" and reads "3" between position 6 and ")>".
    if (inner.StartsWith(u"MM")) {
        n = TextToInt(inner.Mid(2));
    } else if (inner.StartsWith(u"<MM")) {
        n = TextToInt(between(3, u">"));
    } else if (inner.StartsWith(u"<RVAR(")) {
        n = TextToInt(between(6, u")>"));
    } else if (inner.StartsWith(u"<RVAR")) {
        n = TextToInt(between(5, u">"));
    } else {
        return TextToDouble(inner);
    }
    if (n < 0 || n >= kMemoryVariableCount) return 1.0;
    return TextToDouble(mmValues[n]);
}

// Left to right with no precedence: "1+2*3" gives 1+2 = 3, then 3*3 = 9. Every '-' is an operator,
// and so is a '.'-free '/'. Each term between operators goes through CalculationTerm, and the
// first term seeds the accumulator.
Text PrintJob::EvaluateCalculation(int slot, const Text& text) const {
    int start = 0;
    double accumulator = 0;
    bool first = true;
    char16_t pending = 0;
    for (;;) {
        const int plus = FindOr(text, u'+', start);
        const int minus = FindOr(text, u'-', start);
        const int times = FindOr(text, u'*', start);
        const int divide = FindOr(text, u'/', start);
        const int nearest = std::min(std::min(plus, minus), std::min(times, divide));
        const bool last = nearest == kNotFound;
        const Text term = last ? text.Mid(start) : text.Mid(start, nearest - start);
        const double v = CalculationTerm(slot, term);
        if (first) {
            accumulator = v;
            first = false;
        } else if (pending == u'+') {
            accumulator += v;
        } else if (pending == u'-') {
            accumulator -= v;
        } else if (pending == u'*') {
            accumulator *= v;
        } else if (v == 0) {
            // The error value of the expression language, never an
            // infinite or undefined number.
            return Text(kDivisionByZeroText);
        } else {
            accumulator /= v;
        }
        if (last) break;
        // The operator found at nearest applies to the next term; start moves past it.
        pending = text.GetAt(nearest);
        start = nearest + 1;
    }
    return DoubleToText(accumulator, kSignificantDigits, kCalculationDecimals, false);
}

}  // namespace wc
