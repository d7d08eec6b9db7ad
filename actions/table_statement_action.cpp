// Action 22, the table statement the designer composes: an INSERT, UPDATE,
// SELECT-into-references or DELETE on a table of a local or remote database,
// built from column lists, value expressions and a filter. Local data
// tables keep the synchronisation flag (M_SYN = 'N' on every row written);
// an UPDATE or DELETE without a filter is refused when the project asks for
// it.
//
// Values are written as literals: numbers only when they read as numbers,
// texts between apostrophes with their apostrophes doubled; table, column
// and function names are quoted identifiers or checked names.
#include <vector>

#include "actions/action_families.h"
#include "data/bare_sql_values.h"
#include "data/data_source.h"
#include "data/sql_text.h"
#include "foundation/date_time_patterns.h"
#include "foundation/numbers.h"
#include "foundation/text_fields.h"
#include "foundation/tokenizers.h"
#include "interpreter/action_call_reader.h"
#include "interpreter/expression.h"
#include "interpreter/number_value.h"
#include "interpreter/sql_expansion.h"
#include "shell/application_of.h"

namespace wc {

namespace {

constexpr char16_t kSqlMarker[] = u"2.4";
constexpr char16_t kStatementFailed[] = u"Error executing an SQL query!\r\n";

enum StatementKind { kInsert = 1, kUpdate = 2, kSelect = 3, kDelete = 4 };

// The parameters split at U+0002 (a piece that begins with an apostrophe
// runs to its closing one); missing ones are "".
std::vector<Text> SplitParameters(const Text& parameters, std::size_t count) {
    std::vector<Text> pieces;
    QuotedTokenizer tokens(parameters);
    tokens.SetSeparator(Text(u"\x02"));
    while (tokens.HasMoreTokens()) pieces.push_back(tokens.NextToken());
    if (pieces.size() < count) pieces.resize(count);
    return pieces;
}

std::vector<Text> Split(const Text& text, char16_t separator) {
    std::vector<Text> parts;
    StringTokenizer tokens(text, separator);
    while (tokens.HasMoreTokens()) parts.push_back(tokens.NextToken());
    return parts;
}

Text At(const std::vector<Text>& parts, std::size_t index) { return index < parts.size() ? parts[index] : Text(); }

bool IsDateOrTimeType(const Text& type) { return type == u"3" || type == u"4" || type == u"8"; }

// How the data source names things, and what the statement found wrong.
class StatementBuilder {
public:
    StatementBuilder(ActionCallReader& action, const DataSource& source, bool internalForm)
        : action_(action),
          prefix_(source.profile.tablePrefix),
          quote_(source.profile.quoteIdentifiers),
          noLock_(source.profile.noLock),
          local_(source.profile.local),
          keepsSyncFlag_(source.profile.local && source.profile.profileType != 3),
          internalForm_(internalForm) {}

    bool local() const { return local_; }
    bool internalForm() const { return internalForm_; }
    const Text& problem() const { return problem_; }

    // A name as an identifier: quoted, or checked when the source does not
    // quote.
    Text Name(const Text& name) {
        if (quote_) return QuotedIdentifier(name);
        if (!IsSafeIdentifier(name)) problem_ = u"Invalid name: " + name;
        return name;
    }
    Text Table(const Text& table) { return prefix_ + Name(table); }
    Text FromEntry(const Text& table) { return Table(table) + (noLock_ ? Text(u"(nolock)") : Text()); }
    Text ColumnExpression(const Text& table, const Text& column, const Text& function) {
        Text qualified = Table(table) + u"." + Name(column);
        if (function.IsEmpty()) return qualified;
        if (!IsSafeIdentifier(function)) problem_ = u"Invalid function: " + function;
        return function + u"(" + qualified + u")";
    }

    // A value of a column item: a number, a formatted date or time, or a
    // text. A number column takes a number as it stands, and a date in a
    // server function its digits alone: anything else is refused, since
    // either stands in the statement as SQL.
    Text Value(const Text& column, const Text& type, const Text& format, const Text& expression) {
        if (type == u"2") {
            Text number;
            if (!EvaluateNumberValue(action_, expression.view(), number) || !IsSqlNumber(number)) {
                Refuse(column, u"is not a number!");
            }
            return number;
        }
        Text value = action_.EvaluateText(expression);
        if (!internalForm_ && IsDateOrTimeType(type) && !format.IsEmpty()) {
            bool wrapped = format.Find(u'(') >= 0 && format.Find(u')') >= 0;
            // An empty date in a server function is SQL's null.
            if (wrapped && value.IsEmpty()) return Text(u"null");
            if (wrapped && !IsPlainDateTimeValue(value)) {
                Refuse(column, type == u"3" ? u"is not a date!" : type == u"4" ? u"is not a time!" : u"is not a date and time!");
                return Text();
            }
            value = type == u"3" ? FormatDate(value, format)
                    : type == u"4" ? FormatTime(value, format)
                                   : FormatDateTime(value, format);
            // A format with parentheses wraps the value in a function of the
            // server's SQL.
            if (wrapped) return value.IsEmpty() ? Text(u"null") : value;
        }
        // Apostrophes are doubled whatever the doubling parameter says: a
        // value never ends its literal early.
        return u"'" + DoubleApostrophes(value) + u"'";
    }

    // A filter of UPDATE and DELETE, "" when there is none.
    Text WriteFilter(const Text& marker, const Text& filter) {
        if (filter.IsEmpty()) return Text();
        Text expanded = marker == kSqlMarker
                            ? ExpandSqlText(action_.Form(), filter, nullptr, quote_, noLock_, prefix_, action_.Context())
                            : EvaluateText(action_.Form(), filter.view(), action_.Context(), 1, ExpressionKind::Text,
                                           SqlBuildContext{nullptr, quote_, false, prefix_});
        expanded.TrimRight();
        return expanded;
    }

    Text Insert(const Text& table, const Text& columnList) {
        table_ = table;
        Text statement = u"Insert Into " + (keepsSyncFlag_ ? prefix_ + QuotedIdentifier(table) + u" (M_SYN, "
                                                           : Table(table) + u" (");
        Text values = keepsSyncFlag_ ? Text(u" Values('N', ") : Text(u" Values(");
        bool first = true;
        ForEachColumnItem(columnList, [&](const Text& column, const Text& value) {
            if (!first) {
                statement += u", ";
                values += u", ";
            }
            first = false;
            statement += Name(column);
            values += value;
        });
        return statement + u")" + values + u")";
    }

    Text Update(const Text& table, const Text& columnList, const Text& filter) {
        table_ = table;
        Text statement = u"Update  " + Table(table) + u"  Set " + (keepsSyncFlag_ ? Text(u"M_SYN  = 'N', ") : Text());
        bool first = true;
        ForEachColumnItem(columnList, [&](const Text& column, const Text& value) {
            if (!first) statement += u", ";
            first = false;
            statement += Name(column) + u" = " + value;
        });
        return filter.IsEmpty() ? statement : statement + u" Where " + filter;
    }

    Text Delete(const Text& table, const Text& filter) {
        Text statement = u"Delete From  " + Table(table) + u" ";
        return filter.IsEmpty() ? statement : statement + u" Where " + filter;
    }

    // The SELECT of kind 3; the targets, type codes and formats of its
    // items joined with ",".
    Text Select(const Text& selectList, const Text& marker, const Text& filter, Text& targets, Text& types,
                Text& formats) {
        Text columns;
        std::vector<Text> fromEntries;
        for (const Text& item : Split(selectList, u'\x04')) {
            std::vector<Text> fields = Split(item, u'\x05');
            Join(targets, At(fields, 5));
            Join(types, At(fields, 2));
            Join(formats, At(fields, 3));
            Text table = ExtractBetween(u"TBL(", At(fields, 0), u")", true);
            AddFromEntry(fromEntries, FromEntry(table));
            std::vector<Text> functions = Split(At(fields, 4), u',');
            std::vector<Text> references = Split(At(fields, 1), u',');
            for (std::size_t i = 0; i < references.size(); ++i) {
                Text column = ExtractBetween(u"COL(", references[i], u")", true);
                columns += (columns.IsEmpty() ? Text(u"Select ") : Text(u", ")) +
                           ColumnExpression(table, column, At(functions, i));
            }
        }
        if (filter.IsEmpty()) return columns + u" From " + JoinEntries(fromEntries);
        if (marker != kSqlMarker) {
            Text statement = columns + u" From " + JoinEntries(fromEntries);
            Text expanded = EvaluateText(action_.Form(), filter.view(), action_.Context(), 1, ExpressionKind::Text,
                                         SqlBuildContext{&statement, quote_, noLock_, prefix_});
            return expanded.IsEmpty() ? statement : statement + u" Where " + expanded;
        }
        // The tables of FIELD(table,column) references join the FROM list.
        QuotedTokenizer words(filter);
        words.SetSeparator(Text(u" "));
        while (words.HasMoreTokens()) {
            Text word = words.NextToken();
            if (!word.Left(5).EqualsNoCase(u"FIELD")) continue;
            Text rest = word.Mid(6);
            int comma = rest.Find(u',');
            AddFromEntry(fromEntries, FromEntry(comma < 0 ? rest : rest.Left(comma)));
        }
        Text statement = columns + u" From " + JoinEntries(fromEntries);
        Text kept = statement;
        Text expanded = ExpandSqlText(action_.Form(), filter, &statement, quote_, noLock_, prefix_, action_.Context());
        statement += u" Where " + expanded;
        Text trimmed = statement;
        trimmed.TrimRight();
        return trimmed.Right(6) == u" Where" ? kept : statement;
    }

private:
    // Each column item of a column list (U+0004 items of four U+0005
    // fields; an empty item ends the list): its column name and value.
    template <typename Use>
    void ForEachColumnItem(const Text& columnList, Use use) {
        for (const Text& item : Split(columnList, u'\x04')) {
            if (item.IsEmpty()) break;
            std::vector<Text> fields = Split(item, u'\x05');
            Text column = ExtractBetween(u"COL(", At(fields, 0), u")", true);
            use(column, Value(column, At(fields, 1), At(fields, 2), At(fields, 3)));
        }
    }

    // The first value refused names its column and its table.
    void Refuse(const Text& column, const char16_t* what) {
        if (problem_.IsEmpty()) problem_ = u"The value written to the field " + column + u" of the table " + table_ + u" " + what;
    }

    static void Join(Text& list, const Text& part) { list += (list.IsEmpty() ? Text() : Text(u",")) + part; }
    // A table named by two items is named once: the same table twice would
    // make every column reference ambiguous.
    static void AddFromEntry(std::vector<Text>& entries, const Text& entry) {
        for (const Text& e : entries) {
            if (e.EqualsNoCase(entry.view())) return;
        }
        entries.push_back(entry);
    }
    static Text JoinEntries(const std::vector<Text>& entries) {
        Text joined;
        for (const Text& e : entries) joined += (joined.IsEmpty() ? Text() : Text(u", ")) + e;
        return joined;
    }

    ActionCallReader& action_;
    Text prefix_;
    bool quote_;
    bool noLock_;
    bool local_;
    bool keepsSyncFlag_;
    bool internalForm_;
    Text table_;
    Text problem_;
};

// The refusal of an UPDATE or DELETE without a filter, by where the table
// lives.
struct WhereGuard {
    int code;
    const char16_t* errorId;
    const char16_t* message;
};

constexpr char16_t kGuardHead[] = u"Error executing an SQL query!\r\nThis is a safety feature from Wendrel to prevent ";
constexpr char16_t kGuardTail[] = u"\r\nPlease contact your software vendor.";
constexpr WhereGuard kUpdateOffline{-104, u"1.129", u"an update statment offline without a filter!"};
constexpr WhereGuard kUpdateOnline{-204, u"1.130", u"an update statment online without a filter!"};
constexpr WhereGuard kDeleteOffline{-104, u"1.131", u"a delete statment offline without a filter!"};
constexpr WhereGuard kDeleteOnline{-204, u"1.132", u"a delete statment online without a filter!"};

// Stores the first row (or empty texts) into the targets of kind 3.
void WriteSelectResults(ActionCallReader& action, DataSource& source, const StatementBuilder& builder,
                        const Text& targetList, const Text& typeList, const Text& formatList, bool emptyResult) {
    if (action.Context() && action.Context()->recordCount) *action.Context()->recordCount = source.RowCount();
    bool row = source.MoveFirst();
    if (!row && !emptyResult) return;
    std::vector<Text> targets = Split(targetList, u',');
    std::vector<Text> types = Split(typeList, u',');
    std::vector<Text> formats = Split(formatList, u',');
    for (std::size_t i = 0; i < targets.size(); ++i) {
        Text value = row ? source.GetFieldText(static_cast<int>(i)) : Text();
        Text type = At(types, i);
        Text format = At(formats, i);
        if (!builder.internalForm() && IsDateOrTimeType(type) && !format.IsEmpty()) {
            value = type == u"3" ? ParseDate(value, format)
                    : type == u"4" ? ParseTime(value, format)
                                   : ParseDateTime(value, format);
        }
        AssignReference(action.Form(), targets[i].view(), value, type != u"0",
                        type == u"2" ? VariableStore::kNumeric : VariableStore::kText, action.Context());
    }
}

int ExecuteTableStatementAction(ActionCallReader& action) {
    std::vector<Text> p = SplitParameters(action.Parameters(), 7);
    const Text& marker = p[0];
    int kind = TextToInt(p[1]);
    Text table = ExtractBetween(u"TBL(", kind == kSelect ? GetFieldByChar(p[2], 0, u'\x05') : p[2], u")", true);
    DataSource source(ApplicationOf(action.Form()));
    if (!source.Open(action.TablePrefix(), Text(), table, true)) {
        action.Fail(source.errorCode, source.errorText, u"1.125");
        return 0;
    }
    const Text& internalPiece = kind == kInsert ? p[4] : kind == kUpdate ? p[5] : p[4];
    bool internalForm = TextToInt(internalPiece) == 1 || source.profile.local;
    StatementBuilder builder(action, source, internalForm);
    ApplicationState& app = ApplicationOf(action.Form());
    Text statement;
    Text targets, types, formats;
    const WhereGuard* guard = nullptr;
    switch (kind) {
        case kInsert: statement = builder.Insert(table, p[3]); break;
        case kUpdate: {
            Text filter = builder.WriteFilter(marker, p[4]);
            statement = builder.Update(table, p[3], filter);
            if (filter.IsEmpty()) guard = builder.local() ? (app.AllowUnfilteredWrites ? &kUpdateOffline : nullptr)
                                                           : (app.BlockUnfilteredWrites ? &kUpdateOnline : nullptr);
            break;
        }
        case kDelete: {
            Text filter = builder.WriteFilter(marker, p[3]);
            statement = builder.Delete(table, filter);
            if (filter.IsEmpty()) guard = builder.local() ? (app.AllowUnfilteredWrites ? &kDeleteOffline : nullptr)
                                                           : (app.BlockUnfilteredWrites ? &kDeleteOnline : nullptr);
            break;
        }
        case kSelect: statement = builder.Select(p[2], marker, p[3], targets, types, formats); break;
        default:
            // An unknown kind builds nothing to run: say so rather than send
            // an empty statement.
            action.Fail(-103, kStatementFailed + (u"Unknown statement kind " + p[1] + u"!"), u"1.133");
            return 0;
    }
    if (guard) {
        action.Fail(guard->code, kGuardHead + Text(guard->message) + kGuardTail, guard->errorId);
        return 0;
    }
    if (!builder.problem().IsEmpty()) {
        action.Fail(-103, kStatementFailed + builder.problem(), u"1.133");
        return 0;
    }
    if (!source.Execute(statement)) {
        action.Fail(-103, kStatementFailed + source.errorText, u"1.133");
        return 0;
    }
    if (kind == kSelect) WriteSelectResults(action, source, builder, targets, types, formats, TextToInt(p[5]) == 1);
    source.Close();
    action.Succeed();
    return 0;
}

constexpr ActionRoutineEntry kTableStatementActions[] = {
    {22, ExecuteTableStatementAction,
     {u"Run a statement built on a table (insert, update, select, delete)",
      u"filter syntax (as written: 2.4 for SQL text with references, else an expression) · kind (as "
      u"written: 1 insert, 2 update, 3 select into references, 4 delete) · then by kind. 1: TBL(table) · "
      u"columns (items separated by U+0004, each COL(column), type (2 number, 3 date, 4 time, 8 date and "
      u"time, else text), format pattern and value expression, separated by U+0005) · internal form (flag) "
      u"· double apostrophes (flag). 2: TBL(table) · columns (as 1) · filter (a WHERE condition without the "
      u"keyword) · internal form (flag) · double apostrophes (flag). 3: select list (items separated by "
      u"U+0004, each TBL(table), COL(column) list, type codes, patterns, SQL functions and references "
      u"separated by U+0005) · filter · internal form (flag) · empty result clears the references (flag). "
      u"4: TBL(table) · filter",
      u"runs the statement on the table (local or remote); inserts and updates of local data tables set "
      u"M_SYN 'N'; a select writes the first row's columns into the references; RECORDCOUNT the number of "
      u"rows",
      u"<the data source's code> \"<error>\" 1.125; -104 \"Error executing an SQL query!\\r\\nThis is a "
      u"safety feature from Wendrel to prevent an update statment offline without a filter!\\r\\nPlease "
      u"contact your software vendor.\" 1.129 (BLOCK_DEL_UP_NO_WHERE_OFF, a delete: 1.131, \"a delete "
      u"statment\"); -204 \"Error executing an SQL query!\\r\\nThis is a safety feature from Wendrel to "
      u"prevent an update statment online without a filter!\\r\\nPlease contact your software vendor.\" "
      u"1.130 (BLOCK_DEL_UP_NO_WHERE_ON, a delete: 1.132); -103 \"Error executing an SQL "
      u"query!\\r\\n<error>\" 1.133; -103 \"Error executing an SQL query!\\r\\nUnknown statement kind <kind>!\" 1.133; "
      u"-103 \"Error executing an SQL query!\\r\\nInvalid name: <name>\" 1.133 (also \"Invalid function: <name>\" and a value "
      u"that cannot be written)"}},
};

}  // namespace

void RegisterTableStatementActions() { RegisterActionFamily(kTableStatementActions); }

}  // namespace wc
