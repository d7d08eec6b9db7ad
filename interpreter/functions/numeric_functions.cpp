// Numeric functions of the expression language: rounding, parts of a number,
// powers and roots, logarithms, trigonometry, random numbers and the sum of a
// Table column. Reals are written with at most 15 significant digits, rounded
// half away from zero, without trailing zeros.
#include <cmath>
#include <vector>

#include "foundation/numbers.h"
#include "foundation/system_services.h"
#include "foundation/text_fields.h"
#include "interpreter/functions/builtin_adapters.h"
#include "interpreter/functions/builtin_functions.h"

namespace wc::builtins {

namespace {

// Real results are asked for with 25 significant digits; the writer keeps 15.
constexpr int kRealDigits = 25;
constexpr int kRealDecimals = 10;

Text Real(double value, int decimals = kRealDecimals) {
    return DoubleToText(value, kRealDigits, decimals, false);
}

// pi as the device computed it.
double Pi() { return std::atan2(0.0, -1.0); }

Text OfReal(const NumberReading& value, double (*function)(double)) { return Real(function(value.AsReal())); }

}  // namespace

Text Round(const NumberReading& value, const NumberReading& decimals) {
    int d = decimals.AsInt();
    return Real(value.AsReal(), d);
}

Text Floor(const NumberReading& value) { return Real(std::floor(value.AsReal()), 0); }

Text Ceiling(const NumberReading& value) { return Real(std::ceil(value.AsReal()), 0); }

Text DecimalPart(const Text& value) {
    int point = value.Find(u'.');
    if (point < 0 || point + 1 >= value.GetLength()) return Text(u"0");
    return value.Mid(point + 1);
}

Text IntegerPart(const Text& value) {
    int point = value.Find(u'.');
    if (point < 0) return value;
    if (point == 0) return Text(u"0");
    return value.Left(point);
}

Text Power(const NumberReading& base, const NumberReading& exponent) {
    return Real(std::pow(base.AsReal(), exponent.AsReal()));
}

// NthRoot answers not-a-number at once for n below 1 and for even roots of
// negative values, and bounds its iteration; the writer shows that as "NaN".
Text NRoot(const NumberReading& value, const NumberReading& n) { return Real(NthRoot(value.AsReal(), n.AsInt())); }

Text Exp(const NumberReading& value) { return OfReal(value, std::exp); }
Text Log(const NumberReading& value) { return OfReal(value, std::log); }
Text Log10(const NumberReading& value) { return OfReal(value, std::log10); }
Text Cos(const NumberReading& value) { return OfReal(value, std::cos); }
Text Sin(const NumberReading& value) { return OfReal(value, std::sin); }
Text Tan(const NumberReading& value) { return OfReal(value, std::tan); }
Text ACos(const NumberReading& value) { return OfReal(value, std::acos); }
Text ASin(const NumberReading& value) { return OfReal(value, std::asin); }
Text ATan(const NumberReading& value) { return OfReal(value, std::atan); }

Text Abs(const NumberReading& value) {
    double x = value.AsReal();
    return Real(x < 0 ? x * -1 : x);
}

// The order of operations is kept so results match the device to the last
// digit (180 degrees gives 3.1415926536).
Text DegreeToRadian(const NumberReading& value) {
    constexpr double kOneOver180 = 1.0 / 180.0;
    return Real(value.AsReal() * Pi() * kOneOver180);
}

Text RadianToDegree(const NumberReading& value) { return Real(value.AsReal() / Pi() * 180.0); }

Text Random(const NumberReading& low, const NumberReading& high) {
    return IntToText(RandomInRange(low.AsInt(), high.AsInt()));
}

Text SumTableColumn(const TableControlRows* const* tables, int tableCount, int column) {
    double sum = 0;
    for (int t = 0; t < tableCount; ++t) {
        const TableControlRows* table = tables[t];
        if (!table) continue;
        int rows = table->RowCount();
        for (int row = 0; row < rows; ++row) sum += TextToDouble(table->CellText(row, column - 1));
    }
    return Real(sum);
}

int SumControlId(const Text& rawReference) {
    return TextToInt(ExtractBetween(u"CTRL(", rawReference, u")", true));
}

Text SumColumnExpression(const Text& rawReference) {
    return ExtractBetween(u"COL_IND(", rawReference, u")", true);
}

namespace {

// Both arguments of SUM( are references written out, not values: the Table
// control's id and an expression for the column.
Text SumCall(BuiltinCall& call) {
    int id = SumControlId(Text(call.RawArgument(0)));
    Text column = EvaluateArithmetic(call.Form(), SumColumnExpression(Text(call.RawArgument(1))).view(),
                                     call.Context(), call.Level() + 1, ExpressionKind::Arithmetic,
                                     call.Export(), call.Report());
    std::vector<const TableControlRows*> tables = call.Form().TableControls(id);
    return SumTableColumn(tables.data(), static_cast<int>(tables.size()), TextToInt(column));
}

constexpr Arg N = Arg::Number;

// Every numeric function cuts its inner text, those of one argument too.
constexpr FunctionBinding kNumericFunctions[] = {
    {u"ROUND(", Cut<Round, N, N>,
     {u"number, decimals (number)", u"The number rounded half away from zero, with that many decimals"}},
    {u"FLOOR(", Cut<Floor, N>,
     {u"number", u"The largest whole number not above it"}},
    {u"CEILING(", Cut<Ceiling, N>,
     {u"number", u"The smallest whole number not below it"}},
    {u"DECPART(", Cut<DecimalPart, N>,
     {u"number", u"The digits after the decimal point"}},
    {u"INTPART(", Cut<IntegerPart, N>,
     {u"number", u"The part before the decimal point"}},
    {u"POWER(", Cut<Power, N, N>,
     {u"number, exponent (number)", u"The number raised to the exponent"}},
    {u"NROOT(", Cut<NRoot, N, N>,
     {u"number, n (number)", u"The n-th root of the number"}},
    {u"EXP(", Cut<Exp, N>,
     {u"number", u"e raised to the number"}},
    {u"LOG(", Cut<Log, N>,
     {u"number", u"The natural logarithm"}},
    {u"LOG10(", Cut<Log10, N>,
     {u"number", u"The decimal logarithm"}},
    {u"COS(", Cut<Cos, N>,
     {u"number (radians)", u"The cosine"}},
    {u"SIN(", Cut<Sin, N>,
     {u"number (radians)", u"The sine"}},
    {u"TAN(", Cut<Tan, N>,
     {u"number (radians)", u"The tangent"}},
    {u"ACOS(", Cut<ACos, N>,
     {u"number", u"The arc cosine, in radians"}},
    {u"ASIN(", Cut<ASin, N>,
     {u"number", u"The arc sine, in radians"}},
    {u"ATAN(", Cut<ATan, N>,
     {u"number", u"The arc tangent, in radians"}},
    {u"ABS(", Cut<Abs, N>,
     {u"number", u"The magnitude of the number"}},
    {u"DEGREETORADIAN(", Cut<DegreeToRadian, N>,
     {u"number", u"Degrees as radians"}},
    {u"RADIANTODEGREE(", Cut<RadianToDegree, N>,
     {u"number", u"Radians as degrees"}},
    {u"RANDOM(", Cut<Random, N, N>,
     {u"low, high (numbers)", u"A pseudo-random whole number from low to high"}},
    {u"SUM(", SumCall,
     {u"CTRL(id) of a table control, column", u"The sum of one column of the table control"}},
};

}  // namespace

void RegisterNumericFunctions() { RegisterFamily(kNumericFunctions); }

}  // namespace wc::builtins
