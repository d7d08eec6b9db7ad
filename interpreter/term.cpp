// Evaluation of one term: quoted literals, numbers, references to variables
// and controls, parenthesised sub-expressions, the system constants and the
// calls of built-in functions, recognised in that order on the term's key
// (its first 21 units in upper case).
#include <array>
#include <atomic>
#include <cmath>
#include <mutex>

#include "interpreter/builtin_call.h"
#include "interpreter/evaluation.h"
#include "interpreter/parsed_expression.h"
#include "interpreter/services.h"
#include "interpreter/table_hints.h"
#include "platform/device_fs.h"

namespace wc {

namespace {

using interp::Env;

// The built-ins in the order of the tests, with their numeric answer for the
// choice between numeric and text comparison.
const std::vector<BuiltinKeyword> kKeywords = {
    {u"FIELD(", false},          {u"COL_EXPORT(", false},     {u"LEFT(", false},
    {u"MID(", false},            {u"RIGHT(", false},          {u"REPLACE(", false},
    {u"UPPERCASE(", false},      {u"LOWERCASE(", false},      {u"EXTRACTSTRING(", false},
    {u"SETSTRING(", false},      {u"STRINGCOUNT(", true},     {u"COMPLETE(", false},
    {u"TRIM(", false},           {u"YEAR(", false},           {u"MONTH(", false},
    {u"DAY(", false},            {u"WDAY(", true},            {u"WNUMBER(", true},
    {u"ADDDAYS(", false},        {u"SUBDAYS(", false},        {u"DATEDIFF(", true},
    {u"JULIAN(", true},          {u"DATESYS()", false},       {u"DATETIMEDIFF(", false},
    {u"DATETIMEADD(", false},    {u"DATETIMESUB(", false},    {u"TIMEDIFF(", false},
    {u"HOUR(", false},           {u"MINUTE(", false},         {u"SECOND(", false},
    {u"TIMESYS()", false},       {u"UTCTOLOCALTIME(", false}, {u"LOCALTOUTCTIME(", false},
    {u"TICKCOUNT()", true},      {u"GETGUID()", false},       {u"ROUND(", true},
    {u"FLOOR(", true},           {u"CEILING(", true},         {u"DECPART(", true},
    {u"INTPART(", true},         {u"POWER(", true},           {u"NROOT(", true},
    {u"EXP(", true},             {u"LOG(", true},             {u"LOG10(", true},
    {u"COS(", true},             {u"SIN(", true},             {u"TAN(", true},
    {u"ACOS(", true},            {u"ASIN(", true},            {u"ATAN(", true},
    {u"ABS(", true},             {u"DEGREETORADIAN(", true},  {u"RADIANTODEGREE(", true},
    {u"RANDOM(", true},          {u"SUM(", true},             {u"LENGTH(", true},
    {u"FIND(", true},            {u"CHARACT(", false},        {u"ASCII(", true},
    {u"HEXTOSTRING(", false},    {u"STRINGTOHEX(", false},    {u"HEXTODECIMAL(", true},
    {u"DECIMALTOHEX(", false},   {u"BINTODECIMAL(", true},    {u"DECIMALTOBIN(", false},
    {u"BINTOHEX(", false},       {u"HEXTOBIN(", false},       {u"BITAND(", true},
    {u"BITOR(", true},           {u"BITXOR(", true},          {u"UTF8TOSTRING(", false},
    {u"STRINGTOUTF8(", false},   {u"UTF7TOSTRING(", false},   {u"STRINGTOUTF7(", false},
    {u"ANSITOSTRING(", false},   {u"STRINGTOANSI(", false},   {u"ENCODE(", false},
    {u"FULLENCODE(", false},     {u"DECODE(", false},         {u"BASE64ENCODE(", false},
    {u"BASE64DECODE(", false},   {u"NUMTOSTRING(", false},    {u"MASKNUMBER(", false},
    {u"VAL(", true},             {u"DATETOSTRING(", false},   {u"TIMETOSTRING(", false},
    {u"MLTEXT(", false},         {u"LOOKUP(", true},          {u"YESNO(", true},
    {u"FILEEXTRACTPART(", false}, {u"URLENCODE(", false},     {u"URLDECODE(", false},
    {u"XMLENCODE(", false},      {u"XMLDECODE(", false},      {u"JSONENCODE(", false},
    {u"JSONDECODE(", false},
};

// Each keyword's position in kKeywords indexes the two arrays below, so the keyword table has to
// stay within this many entries for a bound function or note to have a place.
constexpr std::size_t kKeywordCapacity = 128;

// The function bound to each keyword, by its position in kKeywords. Zeroed
// without code, so a call reaches its function without a guard.
constinit std::array<std::atomic<BuiltinFunction>, kKeywordCapacity> boundFunctions{};
// The designer's note of each keyword, in the same places; documents only.
constinit std::array<std::atomic<const BuiltinDoc*>, kKeywordCapacity> keywordDocs{};

// The notes for the two built-ins bound in this file. EnsureRegistered hands them over with their
// functions, and FindBuiltinDoc returns them.
constexpr BuiltinDoc kFieldDoc{u"table, column (both as written)",
                               u"The column of the table, written into the SQL statement being built, which reads the "
                               u"table too; for the SQL of queries and filters"};
constexpr BuiltinDoc kColExportDoc{u"level, column (numbers as written)",
                                   u"The cell of the current row of the export query at that nesting level, in the "
                                   u"entries of the structure exports"};

// Only the keywords that share the key's first letter are tested. Within each bucket the positions
// keep their kKeywords order, so FindKeyword returns the same first match that a scan of the whole
// table would.
struct KeywordIndex {
    // Positions in kKeywords by the keyword's first letter.
    std::array<std::vector<std::uint8_t>, 26> byLetter;

    // Every keyword begins with a letter from A to Z, which keeps `first - u'A'` inside the 26
    // buckets. Positions are stored as bytes.
    KeywordIndex() {
        for (std::size_t i = 0; i < kKeywords.size(); ++i) {
            char16_t first = kKeywords[i].keyword[0];
            byLetter[static_cast<std::size_t>(first - u'A')].push_back(static_cast<std::uint8_t>(i));
        }
    }
};

// A function-local static, so the index is built on first use with the language's thread-safe
// initialisation, after kKeywords exists.
KeywordIndex& Index() {
    static KeywordIndex index;
    return index;
}

Text BuiltinField(BuiltinCall& call);
Text BuiltinColExport(BuiltinCall& call);

// Binds the default built-ins exactly once, even when several threads race here. Each lookup and
// each run of a built-in calls this first, so the functions are bound lazily on the first use
// rather than at start-up.
void EnsureRegistered() {
    static std::once_flag once;
    std::call_once(once, [] {
        RegisterBuiltinFunction(u"FIELD(", BuiltinField, &kFieldDoc);
        RegisterBuiltinFunction(u"COL_EXPORT(", BuiltinColExport, &kColExportDoc);
        RegisterStandardFunctions();
    });
}

// The keyword that a term key begins with, as its position, or -1.
int FindKeyword(const interp::TermKey& key) {
    // An empty key, or one not starting with an upper-case letter, matches no keyword. This covers
    // quotes, digits and "(", which never reach this point.
    std::u16string_view k = key.view();
    if (k.empty() || k[0] < u'A' || k[0] > u'Z') return -1;
    for (std::uint8_t i : Index().byLetter[static_cast<std::size_t>(k[0] - u'A')]) {
        if (key.StartsWith(kKeywords[i].keyword)) return i;
    }
    return -1;
}

// --- System constants

enum class Constant {
    // The system constants. Each enumerator is answered by ConstantValue and named in kConstants.
    True, False, Yes, No, ErrorCode, ErrorMsg, IErrorCode, ErrorActionId, Enter, Pi, Cr, Lf, Tab,
    DQuote, RecConfidence, RecExtraEvent, RecAccuracy, RecordCount, CurrentPlane, LastPlane,
    WFolder, PFolder, SdFolder, PsdFolder, DFolder, TFolder, TSeparator, DSeparator, CcyDPlaces,
    CcySymbol, CommandLine, KeyPressed, ClickedColumn, PrjVersion, PrjName, DbVersion, WVersion,
    WSimulator, Popup,
};

// numeric answers EvalIsNumeric for the constant, and meaning is only handed out through
// NamedValues.
struct ConstantName {
    std::u16string_view name;
    Constant id;
    bool numeric;
    std::u16string_view meaning;  // what the designer's reference says it holds
};

// In the order of comparison. POPUP is tested last, at its place among the
// built-ins; no built-in can match a key without "(".
constexpr ConstantName kConstants[] = {
    {u"TRUE", Constant::True, true, u"\"1\""},
    {u"FALSE", Constant::False, true, u"\"0\""},
    {u"YES", Constant::Yes, true, u"\"1\""},
    {u"NO", Constant::No, true, u"\"0\""},
    {u"ERRORCODE", Constant::ErrorCode, true,
     u"The code of the run's error record: negative after a failed action, 0 when no action failed or a "
     u"later one cleared it; \"0\" outside an action list"},
    {u"ERRORMSG", Constant::ErrorMsg, false, u"The message of the run's error record; empty when there is none"},
    {u"IERRORCODE", Constant::IErrorCode, false,
     u"The error id of the run's error record (such as 1.307), which names where the action failed; empty "
     u"when there is none"},
    {u"ERRORACTIONID", Constant::ErrorActionId, true,
     u"The row id (ACTIDA) of the action that set the error record; \"0\" when there is none"},
    {u"ENTER", Constant::Enter, false, u"A line break: carriage return and line feed"},
    {u"PI", Constant::Pi, true, u"\"3.14159265358979\""},
    {u"CR", Constant::Cr, false, u"A carriage return (U+000D)"},
    {u"LF", Constant::Lf, false, u"A line feed (U+000A)"},
    {u"TAB", Constant::Tab, false, u"A tab (U+0009)"},
    {u"DQUOTE", Constant::DQuote, false, u"A double quote"},
    {u"RECCONFIDENCE", Constant::RecConfidence, true,
     u"The confidence of the last recognised word, as the speech recognition gave it"},
    {u"RECEXTRAEVENT", Constant::RecExtraEvent, true,
     u"1 when the recogniser marked the last result as an extra event, else 0"},
    {u"RECACCURACY", Constant::RecAccuracy, true,
     u"The recognition accuracy that the speech set-up gave, as the recogniser adjusted it"},
    {u"RECORDCOUNT", Constant::RecordCount, true,
     u"The number of rows the run's last query read (the table and SQL actions, FOR EACH over a query); "
     u"\"0\" outside an action list"},
    {u"CURRENTPLANE", Constant::CurrentPlane, true, u"The plane the page shows"},
    {u"LASTPLANE", Constant::LastPlane, true, u"The highest plane a control of the page is on"},
    {u"WFOLDER", Constant::WFolder, false,
     u"The client's program folder, as a device path (the device root unless configured otherwise)"},
    {u"PFOLDER", Constant::PFolder, false,
     u"The open project's folder (the program folder, a backslash and the project's name)"},
    {u"SDFOLDER", Constant::SdFolder, false, u"The storage card's folder; empty when the device has none"},
    {u"PSDFOLDER", Constant::PsdFolder, false,
     u"The storage card's folder, a backslash and the main project's name; empty without a storage card"},
    {u"DFOLDER", Constant::DFolder, false, u"Always empty"},
    {u"TFOLDER", Constant::TFolder, false,
     u"The temporary folder, \\Temp, without a closing backslash (made when missing)"},
    {u"TSEPARATOR", Constant::TSeparator, false,
     u"The project's thousands separator (THOUSAND_SEPARATOR of MFTER, or as action 480 last set it)"},
    {u"DSEPARATOR", Constant::DSeparator, false,
     u"The project's decimal separator (DECIMAL_SEPARATOR of MFTER, or as action 480 last set it)"},
    {u"CCY_DPLACES", Constant::CcyDPlaces, true,
     u"The project's number of currency decimal places (CURRENCY_DECIMAL_PLACES of MFTER, or as action 480 "
     u"last set it; -1 when unset)"},
    {u"CCY_SYMBOL", Constant::CcySymbol, false,
     u"The project's currency symbol (CURRENCY_SYMBOL of MFTER, or as action 480 last set it)"},
    {u"COMMANDLINE", Constant::CommandLine, false, u"The command line the client was started with"},
    {u"KEYPRESSED", Constant::KeyPressed, true,
     u"The key code of the last key that raised a KeyPressed event (X15) of a page or an input"},
    {u"CLICKEDCOLUMN", Constant::ClickedColumn, true,
     u"The column, from 1, of the last header click on a table control (its event X16)"},
    {u"PRJ_VERSION", Constant::PrjVersion, false, u"The PRJ_VERSION row of the project's MFTER; empty when absent"},
    {u"PRJ_NAME", Constant::PrjName, false,
     u"The name of the open project (the main project when a linked one's page runs)"},
    {u"DB_VERSION", Constant::DbVersion, false, u"The DB_VERSION row of the project's MFTER; empty when absent"},
    {u"W_VERSION", Constant::WVersion, false, u"The client's version text, \"V4.0.0 2019-02-05\""},
    {u"W_SIMULATOR", Constant::WSimulator, true, u"\"0\": the client is no simulator"},
    {u"POPUP", Constant::Popup, true,
     u"The number, from 1, of the entry chosen in the run's last popup choice (action 35); 0 when none was "
     u"chosen"},
};

// Compares the whole key for equality, so "TRUEX" or "PI2" is no constant. A key holds at most 21
// units and every name here is shorter, so a match means the term is exactly that name.
const ConstantName* FindConstant(std::u16string_view key) {
    for (const ConstantName& c : kConstants) {
        if (c.name == key) return &c;
    }
    return nullptr;
}

// Enumerates the cards on every call. The first card is the starting choice; a later card with a
// name replaces it when the choice is still empty or the later card is not system-marked. Example:
// [A system, B plain] gives B, [A plain, B system] gives A, and [A plain, B plain] gives B, the
// last plain card.
Text StorageCardFolder() {
    std::vector<StorageCard> cards = EnumerateStorageCards();
    if (cards.empty()) return Text();
    Text result = cards.front().name;
    for (std::size_t i = 1; i < cards.size(); ++i) {
        if (cards[i].name.IsEmpty()) continue;
        if (result.IsEmpty() || !cards[i].systemAttribute) result = cards[i].name;
    }
    return result;
}

// TERVAL of a key of the project's MFTER; "" when absent or unreadable.
Text ReadProjectParameter(std::u16string_view key) {
    ProjectTableReader* reader = GetProjectTableReader();
    if (!reader) return Text();
    Text statement(u"Select TERVAL From Main.MFTER Where TERPAR='");
    statement += key;
    statement += u"'";
    std::vector<std::vector<Text>> rows;
    Text error;
    if (!reader->Select(statement, rows, error) || rows.empty() || rows[0].empty()) return Text();
    return rows[0][0];
}

// Computes each constant fresh on every read from the application state, the form or the event
// context. Nothing is cached between reads.
Text ConstantValue(const Env& env, Constant id) {
    InterpreterState& app = env.form.App();
    switch (id) {
        case Constant::True:
        case Constant::Yes: return Text(u"1");
        case Constant::False:
        case Constant::No: return Text(u"0");
        // These read the run's error record through the event context, which is null outside an
        // action list.
        case Constant::ErrorCode: return ErrorCodeText(env.context);
        case Constant::ErrorMsg: return ErrorMessageText(env.context);
        case Constant::IErrorCode: return ErrorIdText(env.context);
        case Constant::ErrorActionId: return ErrorActionIdText(env.context);
        case Constant::Enter: return Text(u"\r\n");
        // atan2(0, -1) is π, written out through DoubleToText.
        case Constant::Pi: return DoubleToText(std::atan2(0.0, -1.0), 20, 20, false);
        case Constant::Cr: return Text(u"\r");
        case Constant::Lf: return Text(u"\n");
        case Constant::Tab: return Text(u"\t");
        case Constant::DQuote: return Text(u"\"");
        case Constant::RecConfidence: return IntToText(app.RecognitionConfidence);
        case Constant::RecExtraEvent: return IntToText(app.RecognitionExtraEvent ? 1 : 0);
        case Constant::RecAccuracy: return IntToText(app.RecognitionAccuracy);
        case Constant::RecordCount: return RecordCountText(env.context);
        case Constant::CurrentPlane: return IntToText(env.form.CurrentPlane());
        case Constant::LastPlane: return IntToText(env.form.LastPlane());
        case Constant::WFolder: return app.ProgramFolder;
        case Constant::PFolder: return app.ProjectFolder;
        // Re-enumerates the cards each time, so a card inserted or removed between reads is seen.
        case Constant::SdFolder: return StorageCardFolder();
        // The project name is only appended when a card exists, so the result is "" rather than a
        // bare "\" plus the name.
        case Constant::PsdFolder: {
            Text card = StorageCardFolder();
            if (card.IsEmpty()) return card;
            return card + u"\\" + app.MainProjectName;
        }
        case Constant::DFolder: return Text();
        case Constant::TFolder: return TemporaryFolder();
        case Constant::TSeparator: return app.ThousandSeparator;
        case Constant::DSeparator: return app.DecimalSeparator;
        case Constant::CcyDPlaces: return IntToText(app.CurrencyDecimalPlaces);
        case Constant::CcySymbol: return app.CurrencySymbol;
        case Constant::CommandLine: return app.CommandLine;
        case Constant::KeyPressed: return IntToText(app.KeyPressed);
        case Constant::ClickedColumn: return IntToText(app.ClickedColumn);
        // Queried from the project tables on each read, so the result is "" whenever no project
        // reader is installed.
        case Constant::PrjVersion: return ReadProjectParameter(u"PRJ_VERSION");
        case Constant::PrjName: return app.MainProjectName;
        case Constant::DbVersion: return ReadProjectParameter(u"DB_VERSION");
        case Constant::WVersion: return Text(u"V4.0.0 2019-02-05");
        case Constant::WSimulator: return Text(u"0");
        // 0 both without an event context and when the context holds no last choice.
        case Constant::Popup:
            return IntToText(env.context && env.context->lastChoice ? *env.context->lastChoice : 0);
    }
    // Reached only by a value outside the enumerators, since every enumerator returns inside the
    // switch.
    return Text();
}

// --- References

// The index of a numbered reference read in an expression. The term must end
// with ")"; a reference without it reads nothing rather than entry 0.
bool ReferenceIndex(std::u16string_view term, std::u16string_view keyword, int& index) {
    // Unlike indexAfter in EvalIsNumeric, this refuses a term without its closing ")". The callers
    // then return "" instead of reading index 0.
    std::u16string_view inner;
    if (!interp::InnerText(term, keyword, inner)) return false;
    index = ViewToInt(inner);
    return true;
}

// The inside is itself a text expression, one level deeper, so DYN_VAR(VAR(3)) looks up the
// variable whose name variable 3 holds.
Text DynamicName(const Env& env, std::u16string_view term, std::u16string_view keyword, int level) {
    std::u16string_view inner;
    interp::InnerText(term, keyword, inner);
    return interp::EvalText(env, inner, level + 1, ExpressionKind::Text);
}

// The form's success flag is ignored, so an unknown control id reads like an empty control.
Text ReadControl(const Env& env, int id) {
    Text value;
    env.form.GetControlValue(id, value);
    return value;
}

// Between a keyword's "(" and the term's final ")"; "" for a keyword "...()"
// or a term that does not end with ")".
std::u16string_view InnerOfCall(std::u16string_view term, int position) {
    // Keywords ending in "()" (DATESYS(), TICKCOUNT() and others) take no arguments; their inner
    // text stays empty.
    std::u16string_view keyword = kKeywords[static_cast<std::size_t>(position)].keyword;
    std::u16string_view inner;
    if (keyword.back() == u'(') interp::InnerText(term, keyword, inner);
    return inner;
}

Text RunBuiltin(const Env& env, std::u16string_view term, std::u16string_view inner, const interp::ParsedTerm* node,
                int position, int level) {
    // Keywords in the table that no function is bound to are reported in a message box and yield
    // "". The BuiltinCall only holds views and references into this frame, so it lives only for
    // the call.
    std::u16string_view keyword = kKeywords[static_cast<std::size_t>(position)].keyword;
    BuiltinFunction function = boundFunctions[static_cast<std::size_t>(position)].load();
    if (!function) {
        interp::ShowEvaluatorMessage(Text(u"The function ") + Text(keyword) +
                                     u" is not available in this client yet!");
        return Text();
    }
    BuiltinCall call(env, term, inner, level, node);
    return function(call);
}

// Both arguments are taken as written, not evaluated. With prefix "m.", table Orders and column Id
// this gives m.Orders.Id, or m."Orders"."Id" when identifiers are quoted. AddNoLockHints does
// nothing when no statement is being built.
Text BuiltinField(BuiltinCall& call) {
    Text table(call.RawArgument(0));
    Text column(call.RawArgument(1));
    const SqlBuildContext& sql = call.Sql();
    AddNoLockHints(sql.sqlStatement, table, sql.quoteIdentifiers, sql.noLockHints, sql.tablePrefix);
    if (sql.quoteIdentifiers) {
        return sql.tablePrefix + u"\"" + table + u"\".\"" + column + u"\"";
    }
    return sql.tablePrefix + table + u"." + column;
}

// Level and column count from 1. Level 2, column 3 reads tables[1] at cell index 2. A level beyond
// depth, a column below 1 or a missing table gives "".
Text BuiltinColExport(BuiltinCall& call) {
    int level = TextToInt(Text(call.RawArgument(0)));
    int column = TextToInt(Text(call.RawArgument(1)));
    const ExportContext& exp = call.Export();
    if (!exp.tables || level < 1 || level > exp.depth || column < 1) return Text();
    const ExportTable* table = exp.tables[level - 1];
    return table ? table->CurrentCellText(column - 1) : Text();
}

}  // namespace

// --- The built-in frame

BuiltinCall::BuiltinCall(const interp::Env& env, std::u16string_view term,
                         std::u16string_view inner, int level, const interp::ParsedTerm* node)
    : env_(env), term_(term), inner_(inner), level_(level), node_(node) {}

// Views of the evaluation environment that the built-in functions read through the call.
FormHost& BuiltinCall::Form() const { return env_.form; }
EventContext* BuiltinCall::Context() const { return env_.context; }
const SqlBuildContext& BuiltinCall::Sql() const { return env_.sql; }
const ExportContext& BuiltinCall::Export() const { return env_.exportContext; }
const ReportContext& BuiltinCall::Report() const { return env_.reportContext; }

BuiltinCall::~BuiltinCall() = default;

// The fields are cut once per call and kept. With a parsed node, the node's own cut is reused and
// lives as long as the node. Without one, a cut is built into held_ and owned by this call, so the
// fields stay valid until the call ends.
const interp::ParsedCut& BuiltinCall::Arguments() {
    if (!arguments_) {
        if (node_) {
            arguments_ = &node_->PartCut(inner_, 2, level_);
        } else {
            held_.emplace(inner_, 2, level_, false);
            arguments_ = &**held_;
        }
    }
    return *arguments_;
}

// The field's text before evaluation; an empty view for a missing index. The view points into the
// cut, so it is valid only while the call lives.
std::u16string_view BuiltinCall::RawArgument(int index) {
    const interp::ParsedTerm* argument = Argument(index);
    return argument ? argument->text() : std::u16string_view();
}

// Index -1 or one past the last field gives null, which the argument readers treat as a missing
// argument.
const interp::ParsedTerm* BuiltinCall::Argument(int index) {
    const interp::ParsedCut& cut = Arguments();
    if (index < 0 || index >= static_cast<int>(cut.fields.size())) return nullptr;
    return &cut.fields[static_cast<std::size_t>(index)];
}

int BuiltinCall::ArgumentCount() { return static_cast<int>(Arguments().fields.size()); }

// A missing argument is "" with nothing evaluated. The number readers below evaluate an empty
// expression instead.
Text BuiltinCall::TextArgument(int index) {
    const interp::ParsedTerm* argument = Argument(index);
    if (!argument) return Text();
    return interp::EvalTextCut(env_, argument->CutAt(1), level_ + 1, ExpressionKind::Text);
}

Text BuiltinCall::NumberArgument(int index) {
    const interp::ParsedTerm* argument = Argument(index);
    // Evaluating the empty expression keeps a missing argument identical to an empty one written
    // in the call.
    if (!argument) return interp::EvalArithmetic(env_, {}, level_ + 1, ExpressionKind::Arithmetic);
    return interp::EvalArithmeticCut(env_, argument->CutAt(1), level_ + 1, ExpressionKind::Arithmetic);
}

interp::NumberReading BuiltinCall::NumberValue(int index) {
    const interp::ParsedTerm* argument = Argument(index);
    if (!argument) return interp::NumberReading(0, 0.0);  // the value of an empty expression, "0"
    return interp::EvalArithmeticReading(env_, argument->CutAt(1), level_ + 1, ExpressionKind::Arithmetic);
}

// Both go through NumberValue, so a missing argument reads as 0 here as well.
int BuiltinCall::IntArgument(int index) { return NumberValue(index).AsInt(); }
double BuiltinCall::DoubleArgument(int index) { return NumberValue(index).AsReal(); }

// The whole inner text as one expression, commas included, for built-ins that take a single
// argument.
Text BuiltinCall::WholeText() {
    if (!node_) return interp::EvalText(env_, inner_, level_ + 1, ExpressionKind::Text);
    return interp::EvalTextCut(env_, node_->PartCut(inner_, 1, level_ + 1), level_ + 1, ExpressionKind::Text);
}

Text BuiltinCall::WholeNumber() {
    if (!node_) return interp::EvalArithmetic(env_, inner_, level_ + 1, ExpressionKind::Arithmetic);
    return interp::EvalArithmeticCut(env_, node_->PartCut(inner_, 1, level_ + 1), level_ + 1,
                                     ExpressionKind::Arithmetic);
}

// Matching is exact and includes the "(", so "LEFT" does not bind "LEFT(". A second registration
// replaces the function; the note is only replaced when one is given. An unknown keyword stores
// nothing and gives false. Atomic stores let registration run alongside evaluation.
bool RegisterBuiltinFunction(std::u16string_view keyword, BuiltinFunction function, const BuiltinDoc* doc) {
    for (std::size_t i = 0; i < kKeywords.size(); ++i) {
        if (kKeywords[i].keyword == keyword) {
            boundFunctions[i].store(function);
            if (doc) keywordDocs[i].store(doc);
            return true;
        }
    }
    return false;
}

// Registers the defaults first, so an override registered before this point is replaced by the
// default binding. Null for a keyword outside the table or one still unbound.
BuiltinFunction FindBuiltinFunction(std::u16string_view keyword) {
    EnsureRegistered();
    for (std::size_t i = 0; i < kKeywords.size(); ++i) {
        if (kKeywords[i].keyword == keyword) return boundFunctions[i].load();
    }
    return nullptr;
}

const BuiltinDoc* FindBuiltinDoc(std::u16string_view keyword) {
    EnsureRegistered();
    for (std::size_t i = 0; i < kKeywords.size(); ++i) {
        if (kKeywords[i].keyword == keyword) return keywordDocs[i].load();
    }
    return nullptr;
}

const std::vector<BuiltinKeyword>& BuiltinKeywords() { return kKeywords; }

// Copied in comparison order, each with its numeric answer and meaning.
std::vector<NamedValue> NamedValues() {
    std::vector<NamedValue> values;
    for (const ConstantName& c : kConstants) values.push_back({c.name, c.numeric, c.meaning});
    return values;
}

bool IsBuiltinRegistered(std::u16string_view keyword) { return FindBuiltinFunction(keyword) != nullptr; }

namespace interp {

// Evaluates without a parsed node, so sub-expressions and built-in arguments are cut from the text
// on each call.
Text EvalTerm(const Env& env, std::u16string_view term, int level, ExpressionKind kind) {
    return EvalTermOf(env, term, nullptr, level, kind);
}

Text EvalTermOf(const Env& env, std::u16string_view term, const ParsedTerm* node, int level,
                ExpressionKind kind) {
    // Counts the nesting of term evaluations. Past the limit the term yields "", which stops
    // runaway recursion through nested parentheses or built-ins.
    DepthGuard depth;
    if (depth.TooDeep()) return Text();
    TermKey key(term);
    std::u16string_view k = key.view();
    // The first and last units are dropped without checking that the last one is a quote:
    // "\"abc\"" gives abc, and a lone quote gives "".
    if (!k.empty() && k[0] == u'"') {
        return term.size() < 2 ? Text() : Text(term.substr(1, term.size() - 2));
    }
    if (IsPlainNumber(term)) return Text(term);

    int index = 0;
    // Dispatching on the first letter means only the references that begin with that letter are
    // tested.
    switch (k[0]) {
        case u'T':
            if (key.StartsWith(u"TVAR(")) {
                // Temporaries belong to the event context, so without one the reference reads "".
                if (!env.context || !ReferenceIndex(term, u"TVAR(", index)) return Text();
                return TemporaryVariable(*env.context, index);
            }
            break;
        case u'C':
            if (key.StartsWith(u"CTRL(")) {
                if (!ReferenceIndex(term, u"CTRL(", index)) return Text();
                return ReadControl(env, index);
            }
            break;
        case u'D':
            // Dynamic references resolve their name at evaluation time. An unknown name is
            // reported in a message box and yields "" instead of reading some other entry.
            if (key.StartsWith(u"DYN_CTRL(")) {
                Text name = DynamicName(env, term, u"DYN_CTRL(", level);
                int id = env.form.FindControlIdByName(name);
                if (id < 0) {
                    ShowEvaluatorMessage(Text(u"Trying to dynamically access control with name \"") +
                                         name + u"\", but no control with that name was found!");
                    return Text();
                }
                return ReadControl(env, id);
            }
            if (key.StartsWith(u"DYN_VAR(")) {
                Text name = DynamicName(env, term, u"DYN_VAR(", level);
                // false selects the project variables and true (below) the form's local ones, both
                // looked up under the prefix of the current form and context.
                int id = LookupVariableId(env.form, name, false, PrefixOf(env.form, env.context));
                if (id < 0) {
                    ShowEvaluatorMessage(Text(u"Trying to dynamically access variable with name \"") +
                                         name + u"\", but no variable with that name was found!");
                    return Text();
                }
                return ProjectStoreOf(env.form, env.context).Get(id);
            }
            if (key.StartsWith(u"DYN_LVAR(")) {
                Text name = DynamicName(env, term, u"DYN_LVAR(", level);
                int id = LookupVariableId(env.form, name, true, PrefixOf(env.form, env.context));
                if (id < 0) {
                    ShowEvaluatorMessage(
                        Text(u"Trying to dynamically access local variable with name \"") + name +
                        u"\", but no local variable with that name was found!");
                    return Text();
                }
                return env.form.LocalVariables().Get(id);
            }
            break;
        case u'V':
            if (key.StartsWith(u"VAR(")) {
                if (!ReferenceIndex(term, u"VAR(", index)) return Text();
                return ProjectStoreOf(env.form, env.context).Get(index);
            }
            break;
        case u'L':
            if (key.StartsWith(u"LVAR(")) {
                if (!ReferenceIndex(term, u"LVAR(", index)) return Text();
                return env.form.LocalVariables().Get(index);
            }
            break;
        case u'R':
            // Report variables exist only inside a report. The index must fall within the report's
            // count, otherwise the result is "".
            if (key.StartsWith(u"RVAR(")) {
                const ReportContext& report = env.reportContext;
                if (!ReferenceIndex(term, u"RVAR(", index) || !report.variables || index < 0 ||
                    index >= report.count) {
                    return Text();
                }
                return report.variables[index];
            }
            break;
        // The text between the outer parentheses is evaluated according to the kind the caller
        // asked for. A condition gives "1" or "0". When the last unit is not ")", the inner text
        // stays empty.
        case u'(': {
            std::u16string_view inner;
            if (term.size() >= 2 && term.back() == u')') inner = term.substr(1, term.size() - 2);
            // A parsed node supplies cached cuts of the inner text, so repeated evaluation need
            // not cut it again.
            if (node) {
                switch (kind) {
                    case ExpressionKind::Condition:
                        return Text(EvalConditionCut(env, node->PartCut(inner, 4, level + 1), level + 1) ? u"1"
                                                                                                       : u"0");
                    case ExpressionKind::Arithmetic:
                        return EvalArithmeticCut(env, node->PartCut(inner, 1, level + 1), level + 1,
                                                 ExpressionKind::Arithmetic);
                    default:
                        return EvalTextCut(env, node->PartCut(inner, 1, level + 1), level + 1, ExpressionKind::Text);
                }
            }
            switch (kind) {
                case ExpressionKind::Condition:
                    return Text(EvalCondition(env, inner, level + 1) ? u"1" : u"0");
                case ExpressionKind::Arithmetic:
                    return EvalArithmetic(env, inner, level + 1, ExpressionKind::Arithmetic);
                default:
                    return EvalText(env, inner, level + 1, ExpressionKind::Text);
            }
        }
        default:
            break;
    }

    // Constants are only tried for keys without "(", after the references, so "PI" is the constant
    // while "PI(" goes on to the built-ins.
    if (!key.Contains(u'(')) {
        if (const ConstantName* c = FindConstant(k)) return ConstantValue(env, c->id);
    }
    int position = FindKeyword(key);
    if (position >= 0) {
        EnsureRegistered();
        return RunBuiltin(env, term, InnerOfCall(term, position), node, position, level);
    }
    // Anything unrecognised stands as written: an unknown word ABC evaluates to "ABC".
    return Text(term);
}

// Settles once what a parsed term is, so that EvalParsedTerm can skip scanning its text. Terms
// left unclassified keep the form they had, and EvalParsedTerm sends TermForm::Other to
// EvalTermOf.
void ClassifyTerm(ParsedTerm& parsed) {
    const std::u16string_view term = parsed.text();
    auto literal = [&](bool quoted) {
        parsed.form = TermForm::Literal;
        parsed.SetLiteral(quoted);
        Text text(parsed.literal());
        // Marks short plain integers. "1234" and "-12" qualify; "12345", "1.5" and "1E3" do not.
        // The int and real readings are computed here once instead of on each use.
        parsed.integerPath = text.GetLength() < 5 && text.Find(u'.') < 0 && text.Find(u'e') < 0 &&
                             text.Find(u'E') < 0;
        parsed.asInt = TextToInt(text);
        parsed.asReal = TextToDouble(text);
    };
    auto numbered = [&](std::u16string_view keyword, TermForm form) {
        // A reference without its closing ")" becomes Empty. EvalParsedTerm returns "" for that,
        // as EvalTermOf does.
        parsed.form = ReferenceIndex(term, keyword, parsed.index) ? form : TermForm::Empty;
    };
    TermKey key(term);
    std::u16string_view k = key.view();
    if (!k.empty() && k[0] == u'"') {
        return literal(true);
    }
    if (IsPlainNumber(term)) return literal(false);
    switch (k[0]) {
        case u'T':
            if (key.StartsWith(u"TVAR(")) return numbered(u"TVAR(", TermForm::TemporaryVariable);
            break;
        case u'C':
            if (key.StartsWith(u"CTRL(")) return numbered(u"CTRL(", TermForm::Control);
            break;
        case u'V':
            if (key.StartsWith(u"VAR(")) return numbered(u"VAR(", TermForm::ProjectVariable);
            break;
        case u'L':
            if (key.StartsWith(u"LVAR(")) return numbered(u"LVAR(", TermForm::LocalVariable);
            break;
        case u'D':
            // Dynamic references, report variables and parenthesised terms depend on names or
            // contexts known only at evaluation time, so they stay unclassified.
            if (key.StartsWith(u"DYN_CTRL(") || key.StartsWith(u"DYN_VAR(") || key.StartsWith(u"DYN_LVAR(")) return;
            break;
        case u'R':
            if (key.StartsWith(u"RVAR(")) return;
            break;
        case u'(':
            return;
        default:
            break;
    }
    // Constants stay unclassified because their values change between evaluations (error records,
    // planes, keys pressed).
    if (!key.Contains(u'(') && FindConstant(k)) return;
    const int position = FindKeyword(key);
    if (position >= 0) {
        parsed.form = TermForm::Builtin;
        parsed.index = position;
        parsed.SetInner(InnerOfCall(term, position));
        return;
    }
    // The fallback matches EvalTermOf, where an unrecognised term stands as written.
    literal(false);
}

// The cheap forms only check the depth without counting. A built-in counts one level, as
// EvalTermOf would.
Text EvalParsedTerm(const Env& env, const ParsedTerm& term, int level, ExpressionKind kind) {
    if (term.form == TermForm::Other) return EvalTermOf(env, term.text(), &term, level, kind);
    if (TermDepthReached()) return Text();
    switch (term.form) {
        case TermForm::Literal: return Text(term.literal());
        case TermForm::TemporaryVariable:
            return env.context ? TemporaryVariable(*env.context, term.index) : Text();
        case TermForm::Control: return ReadControl(env, term.index);
        case TermForm::ProjectVariable: return ProjectStoreOf(env.form, env.context).Get(term.index);
        case TermForm::LocalVariable: return env.form.LocalVariables().Get(term.index);
        case TermForm::Builtin: {
            DepthGuard depth;  // counted as the general term evaluator counts a call
            EnsureRegistered();
            return RunBuiltin(env, term.text(), term.inner(), &term, term.index, level);
        }
        default: return Text();
    }
}

// Answers from the classification when it can. Past the depth limit, or for unclassified forms, it
// scans the text like an unparsed term. A quoted literal is text and anything else literal is
// numeric.
int EvalIsNumericOf(const Env& env, const ParsedTerm& term, int level) {
    if (!TermDepthReached()) {
        switch (term.form) {
            case TermForm::Literal: return term.text().empty() || term.text()[0] != u'"' ? 1 : 0;
            case TermForm::TemporaryVariable:
                return env.context && TemporaryVariableFlag(*env.context, term.index) == VariableStore::kNumeric;
            case TermForm::Control: return env.form.GetValueType(term.index) == ControlValueType::Numeric;
            case TermForm::ProjectVariable:
                return ProjectStoreOf(env.form, env.context).Flag(term.index) == VariableStore::kNumeric;
            case TermForm::LocalVariable:
                return env.form.LocalVariables().Flag(term.index) == VariableStore::kNumeric;
            case TermForm::Builtin: return kKeywords[static_cast<std::size_t>(term.index)].numeric ? 1 : 0;
            default: break;
        }
    }
    return EvalIsNumeric(env, term.text(), level);
}

// An unrecognised term counts as numeric (1). Quoted literals and report variables count as text.
// Variables and controls answer by their stored flag or value type.
int EvalIsNumeric(const Env& env, std::u16string_view expression, int level) {
    DepthGuard depth;
    if (depth.TooDeep()) return 0;
    TermKey key(expression);
    std::u16string_view k = key.view();
    // Only the leading "(" is dropped: "(VAR(2)+1)" is judged by VAR(2)'s flag.
    if (!k.empty() && k[0] == u'(') return EvalIsNumeric(env, expression.substr(1), level + 1);
    if (!k.empty() && k[0] == u'"') return 0;
    if (IsPlainNumber(expression)) return 1;

    // The index of a numbered reference: up to the first ")" after the "(",
    // or the rest of the expression.
    auto indexAfter = [&](std::size_t keywordLength) {
        // "VAR(12)+3" gives rest "12)+3"; the first ")" is at 2, so the index is 12. Without any
        // ")" the rest of the expression is read.
        std::u16string_view rest = expression.substr(keywordLength);
        std::size_t close = rest.find(u')');
        return ViewToInt(close == std::u16string_view::npos ? rest : rest.substr(0, close));
    };
    // The name of a dynamic reference: the part before the first operator of
    // the level, when it is the whole reference.
    auto dynamicName = [&](std::u16string_view keyword) {
        // Cuts the expression before the first operator at this level, so the reference is judged
        // alone even when a longer expression follows it.
        OperatorMarker marker(1, level);
        std::u16string_view first = expression.substr(0, expression.find(marker.view()));
        std::u16string_view inner;
        if (!InnerText(first, keyword, inner)) return Text();
        return EvalText(env, inner, level + 1, ExpressionKind::Text);
    };

    if (key.StartsWith(u"TVAR(")) {
        if (!env.context) return 0;
        return TemporaryVariableFlag(*env.context, indexAfter(5)) == VariableStore::kNumeric;
    }
    if (key.StartsWith(u"CTRL(")) {
        return env.form.GetValueType(indexAfter(5)) == ControlValueType::Numeric;
    }
    if (key.StartsWith(u"DYN_CTRL(")) {
        int id = env.form.FindControlIdByName(dynamicName(u"DYN_CTRL("));
        if (id < 0) return 0;
        return env.form.GetValueType(id) == ControlValueType::Numeric;
    }
    if (key.StartsWith(u"VAR(")) {
        return ProjectStoreOf(env.form, env.context).Flag(indexAfter(4)) == VariableStore::kNumeric;
    }
    if (key.StartsWith(u"DYN_VAR(")) {
        int id = LookupVariableId(env.form, dynamicName(u"DYN_VAR("), false,
                                  PrefixOf(env.form, env.context));
        if (id < 0) return 0;
        return ProjectStoreOf(env.form, env.context).Flag(id) == VariableStore::kNumeric;
    }
    if (key.StartsWith(u"LVAR(")) {
        return env.form.LocalVariables().Flag(indexAfter(5)) == VariableStore::kNumeric;
    }
    if (key.StartsWith(u"DYN_LVAR(")) {
        int id = LookupVariableId(env.form, dynamicName(u"DYN_LVAR("), true,
                                  PrefixOf(env.form, env.context));
        if (id < 0) return 0;
        return env.form.LocalVariables().Flag(id) == VariableStore::kNumeric;
    }
    // Report variables have no flag and always count as text.
    if (key.StartsWith(u"RVAR(")) return 0;
    if (!key.Contains(u'(')) {
        if (const ConstantName* c = FindConstant(k)) return c->numeric ? 1 : 0;
    }
    int position = FindKeyword(key);
    // A built-in answers with the numeric flag in its kKeywords entry, not with its result.
    if (position >= 0) return kKeywords[static_cast<std::size_t>(position)].numeric ? 1 : 0;
    return 1;
}

}  // namespace interp
}  // namespace wc
