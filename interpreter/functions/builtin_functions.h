// The bodies of the expression language's built-in functions, one family per
// file (text, date and time, numeric, conversion, encoding, formatting,
// lookup). Each body works on argument texts that the evaluator has already
// produced: a number arrives as what TextToInt and TextToDouble read from the
// text the arithmetic evaluator writes (a NumberReading), or as that text
// where the body works on it, so a body sees exactly what a project would
// see. Missing arguments are empty texts (a missing number reads as 0).
//
// Private to the interpreter: the evaluator binds these bodies to their
// keywords; nothing outside the interpreter calls them.
#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "interpreter/form_host.h"
#include "interpreter/number_reading.h"
#include "platform/text.h"

namespace wc::builtins {

using interp::NumberReading;

// The registration of each family's keywords with the evaluator.
void RegisterTextFunctions();
void RegisterDateFunctions();
void RegisterNumericFunctions();
void RegisterConversionFunctions();
void RegisterEncodingFunctions();
void RegisterFormattingFunctions();
void RegisterLookupFunctions();

// "TRUE" or "YES" in any letter case, or exactly "1": the yes flags of TRIM(
// and the default answer of YESNO(.
bool IsYesFlag(const Text& flag);

// --- Text functions

Text Left(const Text& text, const NumberReading& count);
Text Mid(const Text& text, const NumberReading& start, const NumberReading& count);
Text Right(const Text& text, const NumberReading& count);
Text Replace(const Text& text, const Text& oldText, const Text& newText);
Text UpperCase(const Text& text);
Text LowerCase(const Text& text);
Text ExtractString(const Text& list, const NumberReading& field, const Text& separator);
Text SetString(const Text& list, const NumberReading& field, const Text& value, const Text& separator);
Text StringCount(const Text& text, const Text& separator);
// sidesGiven is false when the fourth argument was empty before evaluation;
// the text is then padded on the right.
Text Complete(const Text& text, const Text& fill, const Text& length, const Text& left,
              const Text& right, bool sidesGiven);
Text Trim(const Text& text, const Text& left, const Text& right);
Text Length(const Text& text);
Text Find(const Text& text, const Text& what, const NumberReading& start);
Text GetGuid();

// --- Date and time functions

Text Year(const Text& date, const Text& count);
Text Month(const Text& date);
Text Day(const Text& date);
Text WDay(const Text& date);
Text WNumber(const Text& date);
Text AddDays(const Text& date, const Text& days);
Text SubDays(const Text& date, const Text& days);
Text DateDiff(const Text& date1, const Text& date2);
Text Julian(const Text& date);
Text DateSys();
Text DateTimeDiff(const Text& dateTime1, const Text& dateTime2, const Text& unit);
Text DateTimeAdd(const Text& dateTime, const Text& amount, const Text& unit);
Text DateTimeSub(const Text& dateTime, const Text& amount, const Text& unit);
Text TimeDiff(const Text& time1, const Text& time2);
Text Hour(const Text& time);
Text Minute(const Text& time);
Text Second(const Text& time);
// The form's stamp state tells readings within one second apart.
Text TimeSys(TaggedText& stamp);
Text UtcToLocalTime(const Text& dateTime);
Text LocalToUtcTime(const Text& dateTime);
Text TickCount();
Text DateToString(const Text& date, const Text& pattern);
Text TimeToString(const Text& time, const Text& pattern);

// --- Numeric functions

Text Round(const NumberReading& value, const NumberReading& decimals);
Text Floor(const NumberReading& value);
Text Ceiling(const NumberReading& value);
// These two work on the text of the value as the arithmetic evaluator wrote
// it, not on a converted number.
Text DecimalPart(const Text& value);
Text IntegerPart(const Text& value);
Text Power(const NumberReading& base, const NumberReading& exponent);
Text NRoot(const NumberReading& value, const NumberReading& n);
Text Exp(const NumberReading& value);
Text Log(const NumberReading& value);
Text Log10(const NumberReading& value);
Text Cos(const NumberReading& value);
Text Sin(const NumberReading& value);
Text Tan(const NumberReading& value);
Text ACos(const NumberReading& value);
Text ASin(const NumberReading& value);
Text ATan(const NumberReading& value);
Text Abs(const NumberReading& value);
Text DegreeToRadian(const NumberReading& value);
Text RadianToDegree(const NumberReading& value);
Text Random(const NumberReading& low, const NumberReading& high);

// The sum of column (from 1) over every row of the tables, as SUM( writes it.
Text SumTableColumn(const TableControlRows* const* tables, int tableCount, int column);
// The control id inside "CTRL(" ... ")", and the expression inside
// "COL_IND(" ... ")" (letter case ignored; another form gives id 0 and an
// empty column expression).
int SumControlId(const Text& rawReference);
Text SumColumnExpression(const Text& rawReference);

// --- Formatting functions

Text NumToString(const Text& arithmeticResult);
Text Val(const Text& text);
Text MaskNumber(const Text& value, const Text& signRule, const Text& grouping,
                const Text& thousandsSeparator, const Text& rounding, const Text& decimals,
                const Text& decimalSeparator, const Text& padding);

// --- Conversion functions

Text CharCode(const Text& code);
Text Ascii(const Text& text);
Text HexToString(const Text& hex);
Text StringToHex(const Text& text);
Text HexToDecimal(const Text& hex);
Text DecimalToHex(const Text& value);
Text BinToDecimal(const Text& binary);
Text DecimalToBin(const Text& value);
Text BinToHex(const Text& binary);
Text HexToBin(const Text& hex);
Text BitAnd(const Text& a, const Text& b);
Text BitOr(const Text& a, const Text& b);
Text BitXor(const Text& a, const Text& b);
// Texts of bytes hold one byte per character.
Text Utf8ToString(const Text& bytes);
Text StringToUtf8(const Text& text);
Text Utf7ToString(const Text& bytes);
Text StringToUtf7(const Text& text);
Text AnsiToString(const Text& bytes);
Text StringToAnsi(const Text& text);

// --- Encoding functions

Text Encode(const Text& text);
Text FullEncode(const Text& text);
Text Decode(const Text& text);
Text Base64Encode(const Text& text);
Text Base64Decode(const Text& text);
Text UrlEncode(const Text& text);
Text UrlDecode(const Text& text);
Text XmlEncode(const Text& text);
Text XmlDecode(const Text& text);
Text JsonEncode(const Text& text);
Text JsonDecode(const Text& text);

// --- Lookup and project functions

Text FileExtractPart(const Text& path, const Text& part);

// One condition of a table value test: the value is written bare when
// numeric, else between apostrophes.
struct TableCondition {
    Text column;
    Text comparison;   // written into the SQL as the project gives it
    bool numeric = false;
    Text value;
};
// How the table's data source wants names written.
struct TableSqlForm {
    bool quoteIdentifiers = true;
    bool noLockHint = false;
    Text schemaPrefix;
};
// The statement that selects the first column of the rows meeting every
// condition. A text value has its apostrophes doubled so that it stays one
// SQL literal whatever it holds; an empty numeric value is written as 0.
Text BuildValueExistsStatement(const Text& table, const std::vector<TableCondition>& conditions,
                               const TableSqlForm& form);

// The data source of a table as the value test uses it: where the table
// lives, how names are written there, and whether a statement finds a row.
class TableLookupSource {
public:
    virtual ~TableLookupSource() = default;
    // Finds where the table lives; the table prefix names the project that
    // describes it ("" or alias + "."). False with the reason.
    virtual bool Open(const Text& tablePrefix, const Text& table, Text& error) = 0;
    virtual TableSqlForm SqlForm() const = 0;
    // Runs a select; false with the reason, else whether it gave a row.
    virtual bool FindsRow(const Text& statement, bool& found, Text& error) = 0;
};
using TableLookupSourceFactory = std::function<std::unique_ptr<TableLookupSource>(InterpreterState&)>;
// Installs the factory of table data sources (an empty one restores the
// default: the tables of the project's data database, names quoted, no hint).
void SetTableLookupSourceFactory(TableLookupSourceFactory factory);

// Whether the table holds a row meeting every condition. A source that does
// not open or a statement that fails is reported in a message box and
// answers false.
bool ValueExistsInTable(InterpreterState& app, const Text& table,
                        const std::vector<TableCondition>& conditions, const Text& tablePrefix);

// The label's text in the application's language, read from the project's
// label table: "" when there is none, the placeholder when the label id is
// no number or the table cannot be read.
Text MultiLanguageText(InterpreterState& app, const Text& tablePrefix, const Text& labelId);

// Asks a yes-or-no question in a modal box on the user-interface thread,
// whatever thread asks; true for Yes.
bool AskYesNo(const Text& caption, const Text& message, bool yesPreselected);

// The statement that reads a label in a language; the table prefix names the
// project ("" or alias + "."). Both ids must be numbers (`IsSqlNumber` of the data layer).
Text MultiLanguageStatement(const Text& tablePrefix, const Text& languageId, const Text& labelId);
// The visible placeholder of a label that could not be read.
Text MultiLanguagePlaceholder(const Text& labelId);

}  // namespace wc::builtins
