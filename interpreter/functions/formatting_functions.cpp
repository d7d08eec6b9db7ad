// Formatting functions of the expression language: a value forced into its
// number text, the number at the start of a text, and a number laid out for
// display with a sign rule, rounding, decimals, grouping and separators. Only
// MASKNUMBER( writes other separators than "."; its result is for showing,
// never read back as a number.
#include "foundation/numbers.h"
#include "interpreter/functions/builtin_adapters.h"
#include "interpreter/functions/builtin_functions.h"

namespace wc::builtins {

Text NumToString(const Text& arithmeticResult) {
    return arithmeticResult.IsEmpty() ? Text(u"0") : arithmeticResult;
}

Text Val(const Text& text) { return NumericValueText(text); }

namespace {

// The integer digits consumed from the right in groups of three, the
// separator between groups.
Text GroupThousands(const Text& digits, const Text& separator) {
    Text grouped;
    int end = digits.GetLength();
    while (end > 0) {
        int start = end > 3 ? end - 3 : 0;
        Text group = digits.Mid(start, end - start);
        grouped = grouped.IsEmpty() ? group : group + separator + grouped;
        end = start;
    }
    return grouped;
}

}  // namespace

Text MaskNumber(const Text& value, const Text& signRule, const Text& grouping,
                const Text& thousandsSeparator, const Text& rounding, const Text& decimals,
                const Text& decimalSeparator, const Text& padding) {
    double number = TextToDouble(value);
    Text rule(signRule);
    rule.Trim();
    int decimalCount = TextToInt(decimals);
    if (TextToInt(rounding) != 0) number = RoundDouble(number, decimalCount);

    // The layout always keeps up to 10 decimals, whatever the count asked.
    Text text = DoubleToText(number, 15, 10, false);
    if (rule.EqualsNoCase(u"Allways") && number > 0) {
        text = u"+" + text;
    } else if (rule.EqualsNoCase(u"Never") && text.StartsWith(u"-")) {
        text = text.Mid(1);
    }

    if (TextToInt(padding) != 0 && decimalCount > 0) {
        int point = text.Find(u'.');
        Text integerPart = point < 0 ? text : text.Left(point);
        Text fraction = point < 0 ? Text() : text.Mid(point + 1);
        if (fraction.GetLength() < decimalCount)
            fraction += Text(static_cast<std::size_t>(decimalCount - fraction.GetLength()), u'0');
        text = integerPart + u"." + fraction;
    }

    if (TextToInt(grouping) == 0) {
        text.Replace(u".", decimalSeparator.view());
        return text;
    }
    Text sign;
    if (text.StartsWith(u"-") || text.StartsWith(u"+")) {
        sign = text.Left(1);
        text = text.Mid(1);
    }
    int point = text.Find(u'.');
    Text integerPart = point < 0 ? text : text.Left(point);
    Text fraction = point < 0 ? Text() : text.Mid(point + 1);
    Text result = sign + GroupThousands(integerPart, thousandsSeparator);
    if (!fraction.IsEmpty()) result += decimalSeparator + fraction;
    return result;
}

namespace {

constexpr Arg T = Arg::Text;
constexpr Arg N = Arg::Number;

constexpr FunctionBinding kFormattingFunctions[] = {
    {u"NUMTOSTRING(", WholeNumber<NumToString>,
     {u"number (the whole inner text)", u"The number as text; 0 when empty"}},
    {u"MASKNUMBER(", Cut<MaskNumber, N, T, N, T, N, N, T, N>,
     {u"number, sign (Allways, Never or other), group (flag), thousands separator, round (flag), decimals (number), decimal separator, pad (flag)", u"The number laid out with separators, sign and decimals"}},
    {u"VAL(", WholeText<Val>,
     {u"text (the whole inner text)", u"The number the text begins with, 15 significant digits"}},
};

}  // namespace

void RegisterFormattingFunctions() { RegisterFamily(kFormattingFunctions); }

}  // namespace wc::builtins
