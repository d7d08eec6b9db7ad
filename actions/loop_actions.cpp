// The sources of FOR EACH (action 70) that the table actions open: the rows
// of a table control (kind 1), the result rows of a stored procedure (2), a
// query assembled from table definitions (3) and an SQL text on a database
// profile (4). The texts, XML, counter and JSON sources (5 to 8) are the
// interpreter's own; this family's opener dispatches to them as well. A
// source's rows are read whole when it opens, so the body of the loop may
// change the tables it walks without changing the rows it visits.
#include <memory>

#include "actions/action_families.h"
#include "actions/database_actions.h"
#include "actions/procedure_call.h"
#include "actions/quoted_pieces.h"
#include "controls/table_control.h"
#include "data/data_source.h"
#include "data/result_table.h"
#include "data/sql_text.h"
#include "forms/form_dialog.h"
#include "foundation/date_time_patterns.h"
#include "foundation/numbers.h"
#include "foundation/text_fields.h"
#include "foundation/tokenizers.h"
#include "foundation/variable_store.h"
#include "interpreter/expression.h"
#include "interpreter/record_loop_sources.h"
#include "interpreter/sql_expansion.h"
#include "shell/application_of.h"

namespace wc {

namespace {

// The control character that separates the output references of kind 4 (the fifth piece), split by
// SplitItems. Kind 3 uses the same character between its table entries, but splits them with
// QuotedSplit.
constexpr char16_t kItemSeparator = u'\x0004';
// Every query failure text starts with this line; the specific reason or the data source's error
// text is appended after the CRLF.
constexpr char16_t kQueryFailed[] = u"Error executing an SQL query!\r\n";

// Kept at namespace scope so that the ActionCallReader built in OpenRecordSource refers to an
// object that outlives it. FOR EACH sources take no extra arguments.
const ActionArgs kNoArgs{};

// Plain tokenizing on kItemSeparator with no quote handling. The order of the items is kept,
// because ResultRowLoop pairs targets with result columns by position.
std::vector<Text> SplitItems(const Text& list) {
    std::vector<Text> items;
    StringTokenizer tokens(list, kItemSeparator);
    while (tokens.HasMoreTokens()) items.push_back(tokens.NextToken());
    return items;
}

// Writes the row count only when the call carries a context with a recordCount pointer. Kinds 3
// and 4 report it here; kinds 1 and 2 do not.
void SetRecordCount(const ActionCall& call, int rows) {
    if (call.context && call.context->recordCount) *call.context->recordCount = rows;
}

// Kind 1: selects each row of a table control in turn and stores its number
// (from 1). The control is looked up again at every fetch, so a page that
// lost it ends the loop instead of reaching a deleted control.
class TableControlLoop final : public RecordLoop {
public:
    // The row count is fixed when the loop opens, so rows added to the control while the loop runs
    // are not visited.
    TableControlLoop(int controlId, int rows, Text target)
        : controlId_(controlId), rows_(rows), target_(std::move(target)) {}

    // position_ is the zero-based row to select next, and the stored number is one higher. With
    // rows_ = 3 the fetches select rows 0, 1 and 2, store 1, 2 and 3, and the fourth fetch returns
    // false. When the control is gone, position_ is set to rows_ so that later fetches stop at
    // once without searching again.
    bool Fetch(FormHost& form, EventContext& context, const Text&, int) override {
        if (position_ >= rows_) return false;
        CMyListCtrl* table = FindTable(form, controlId_);
        if (!table) {
            position_ = rows_;
            return false;
        }
        table->SelectRow(position_);
        ++position_;
        AssignReference(form, target_.view(), IntToText(position_), true, VariableStore::kNumeric, &context);
        return true;
    }

    // Gives null for a host that is not a form, for id 0, for a missing control, and for any
    // control whose type is not kControlTable. The dynamic_cast can still give null if the object
    // is not a CMyListCtrl.
    static CMyListCtrl* FindTable(FormHost& host, int id) {
        CMyFormDlg* form = AsForm(host);
        ControlInterface* control = form && id != 0 ? form->FindControl(id) : nullptr;
        if (!control || control->controlType != kControlTable) return nullptr;
        return dynamic_cast<CMyListCtrl*>(control);
    }

private:
    int controlId_;
    int rows_;
    Text target_;
    int position_ = 0;
};

// Kinds 2, 3 and 4: the rows of a result, one per fetch, stored by the type
// code of each target.
class ResultRowLoop final : public RecordLoop {
public:
    // The three lists are parallel and indexed by output position. Types and patterns may be
    // shorter than the targets; Store supplies defaults for the missing entries.
    ResultRowLoop(std::vector<Text> targets, std::vector<Text> types, std::vector<Text> patterns)
        : targets_(std::move(targets)), types_(std::move(types)), patterns_(std::move(patterns)) {}

    // Public so that the openers can move a data source's result into it with DetachResult before
    // closing that source.
    ResultTable rows;

    // Target i always reads column i of the current row. Result columns beyond the last target are
    // not read.
    bool Fetch(FormHost& form, EventContext& context, const Text&, int) override {
        if (position_ >= rows.rowCount) return false;
        for (std::size_t i = 0; i < targets_.size(); ++i) {
            Text value = ResultTable::CellText(&rows, static_cast<int>(i), position_);
            Store(form, context, i, std::move(value));
        }
        ++position_;
        return true;
    }
    // Frees the rows held since the source opened.
    void Close() override { rows.Clear(); }

private:
    // A missing type counts as "1" and a missing pattern as none. A pattern is applied only to
    // types 3 (ParseDate), 4 (ParseTime) and 8 (ParseDateTime). Types 2 and 3 are stored as
    // numbers and the rest as text. Type "0" passes false as AssignReference's fourth argument,
    // where every other type passes true.
    void Store(FormHost& form, EventContext& context, std::size_t i, Text value) {
        const Text type = i < types_.size() ? types_[i] : Text(u"1");
        const Text pattern = i < patterns_.size() ? patterns_[i] : Text();
        // Anything after a \x0005 in a target is dropped, and only the part before it names the
        // variable.
        const Text target = TextBefore(targets_[i], Text(u"\x0005"));
        if (!pattern.IsEmpty()) {
            if (type == u"3") value = ParseDate(value, pattern);
            else if (type == u"4") value = ParseTime(value, pattern);
            else if (type == u"8") value = ParseDateTime(value, pattern);
        }
        bool number = type == u"2" || type == u"3";
        AssignReference(form, target.view(), value, type != u"0",
                        number ? VariableStore::kNumeric : VariableStore::kText, &context);
    }

    std::vector<Text> targets_;
    std::vector<Text> types_;
    std::vector<Text> patterns_;
    int position_ = 0;
};

// The third piece holds CTRL(n) and the fourth the target. A missing table gives a loop of 0 rows,
// which OpenRecordSource still reports as a success.
std::unique_ptr<RecordLoop> OpenTableControl(ActionCallReader& action, const std::vector<Text>& pieces) {
    int id = TextToInt(ExtractBetween(u"CTRL(", pieces[2], u")", true));
    CMyListCtrl* table = TableControlLoop::FindTable(action.Form(), id);
    int rows = 0;
    if (table) {
        rows = table->GetRowCount();
        // The empty row and the totals row after the data are not visited.
        if (rows > 0 && table->TotalsRow() >= 0) rows = std::max(0, rows - 2);
    }
    return std::make_unique<TableControlLoop>(id, rows, pieces[3]);
}

// A failed RunProcedure returns null, leaving the report of the failure to RunProcedure. The
// outputs come from the sixth piece, and patterns are turned off when the seventh piece is 1. The
// result is detached before Close so that the rows outlive the source. This kind sets no record
// count.
std::unique_ptr<RecordLoop> OpenProcedure(ActionCallReader& action, const std::vector<Text>& pieces) {
    bool patternsOff = TextToInt(pieces[6]) == 1;
    ProcedureRun run{pieces[2], pieces[4], patternsOff, pieces[9], true, u"1.299", u"1.302", false};
    DataSource source(ApplicationOf(action.Form()));
    if (!RunProcedure(action, run, source)) return nullptr;
    ProcedureOutputs outputs = SplitProcedureOutputs(pieces[5], patternsOff);
    auto loop = std::make_unique<ResultRowLoop>(std::move(outputs.targets), std::move(outputs.types),
                                                std::move(outputs.patterns));
    source.DetachResult(loop->rows);
    source.Close();
    return loop;
}

// What a table-set query reads with: the data source's side and its naming.
struct QueryNaming {
    // True for local profiles and for profiles that ask for quoted identifiers.
    bool quote;
    // True only for non-local profiles that ask for it.
    bool noLock;
    Text prefix;
};

// A table as a FROM item; "" when its name cannot be written safely.
Text FromItem(const QueryNaming& naming, const Text& table) {
    if (!IsSafeIdentifier(naming.prefix)) return Text();
    if (naming.quote) return naming.prefix + QuotedIdentifier(table) + (naming.noLock ? u"(nolock)" : u"");
    if (table.IsEmpty() || !IsSafeIdentifier(table)) return Text();
    return naming.prefix + table + (naming.noLock ? u"(nolock)" : u"");
}

// Only the column is checked on the unquoted path. OpenTableSet has already passed the same table
// through FromItem, and returned on failure, before it calls this.
Text ColumnItem(const QueryNaming& naming, const Text& table, const Text& column) {
    if (naming.quote) return naming.prefix + QuotedIdentifier(table) + u"." + QuotedIdentifier(column);
    if (!IsSafeIdentifier(column) || column.IsEmpty()) return Text();
    return naming.prefix + table + u"." + column;
}

// An exact text comparison. It keeps a table named in a FIELD( word from being added to the FROM
// list a second time.
bool FromListHolds(const std::vector<Text>& fromItems, const Text& item) {
    for (const Text& existing : fromItems) {
        if (existing == item) return true;
    }
    return false;
}

Text JoinFrom(const std::vector<Text>& fromItems) {
    Text joined;
    for (std::size_t i = 0; i < fromItems.size(); ++i) joined += (i ? Text(u", ") : Text()) + fromItems[i];
    return joined;
}

std::vector<Text> QuotedSplit(const Text& text, const Text& separator) {
    std::vector<Text> parts;
    QuotedTokenizer tokens(text);
    tokens.SetSeparator(separator);
    while (tokens.HasMoreTokens()) parts.push_back(tokens.NextToken());
    return parts;
}

std::vector<Text> SplitAtComma(const Text& text) {
    std::vector<Text> parts;
    StringTokenizer tokens(text, u',');
    while (tokens.HasMoreTokens()) parts.push_back(tokens.NextToken());
    return parts;
}

// Reports code -103 under location 1.307 with the given reason, and returns null so that callers
// can write return FailQuery(...).
std::unique_ptr<RecordLoop> FailQuery(ActionCallReader& action, const Text& reason) {
    action.Fail(-103, kQueryFailed + reason, Text(u"1.307"));
    return nullptr;
}

// The third piece holds entries separated by \x0004, and each entry holds fields separated by
// \x0005: TBL(name), COL list, types, patterns, functions and targets. The source is opened for
// the first entry's table, and its profile decides quoting, nolock and prefix. The result is
// "Select items From tables", plus an optional Where built from the fourth piece.
std::unique_ptr<RecordLoop> OpenTableSet(ActionCallReader& action, const std::vector<Text>& pieces) {
    std::vector<Text> entries = QuotedSplit(pieces[2], Text(u"\x0004"));
    Text firstTable = entries.empty() ? Text()
                                      : ExtractBetween(u"TBL(", QuotedSplit(entries[0], Text(u"\x0005")).at(0), u")", true);
    DataSource source(ApplicationOf(action.Form()));
    if (!source.Open(action.TablePrefix(), Text(), firstTable, true)) {
        action.Fail(source.errorCode, source.errorText, Text(u"1.303"));
        return nullptr;
    }
    const QueryNaming naming{source.profile.local || source.profile.quoteIdentifiers,
                             !source.profile.local && source.profile.noLock, source.profile.tablePrefix};
    // A local profile turns patterns off whatever the fifth piece says.
    const bool patternsOff = TextToInt(pieces[4]) == 1 || source.profile.local;

    std::vector<Text> types, patterns, targets, fromItems;
    Text select;
    for (const Text& entry : entries) {
        std::vector<Text> fields = QuotedSplit(entry, Text(u"\x0005"));
        // Short entries are padded with empty fields, so the indexes below always exist.
        fields.resize(6);
        Text table = ExtractBetween(u"TBL(", fields[0], u")", true);
        // Types, patterns and targets are appended entry after entry, in the order the columns
        // enter the select. This is what lets ResultRowLoop pair them by position.
        for (const Text& t : SplitAtComma(fields[2])) types.push_back(t);
        for (const Text& p : SplitAtComma(fields[3])) patterns.push_back(patternsOff ? Text() : p);
        for (const Text& t : SplitAtComma(fields[5])) targets.push_back(t);
        Text from = FromItem(naming, table);
        if (from.IsEmpty()) return FailQuery(action, u"Invalid table name: " + table);
        fromItems.push_back(from);
        std::vector<Text> columns = SplitAtComma(fields[1]);
        std::vector<Text> functions = SplitAtComma(fields[4]);
        for (std::size_t c = 0; c < columns.size(); ++c) {
            Text column = ExtractBetween(u"COL(", columns[c], u")", true);
            Text item = ColumnItem(naming, table, column);
            if (item.IsEmpty()) return FailQuery(action, u"Invalid column name: " + columns[c]);
            // Functions pair with columns by position, and a missing one means none. For example,
            // COL(Qty) with function SUM on table T, unquoted, gives SUM(prefix + "T.Qty").
            Text function = c < functions.size() ? functions[c] : Text();
            if (!function.IsEmpty()) {
                if (!IsSafeIdentifier(function)) return FailQuery(action, u"Invalid function name: " + function);
                item = function + u"(" + item + u")";
            }
            select += (select.IsEmpty() ? Text(u"Select ") : Text(u", ")) + item;
        }
    }
    Text statement = select + u" From " + JoinFrom(fromItems);
    const Text& condition = pieces[3];
    if (!condition.IsEmpty()) {
        // In this form, each FIELD(table,column) word of the condition adds its table to the FROM
        // list when it is not there yet. Mid(6) skips "FIELD(". Without a comma, the closing
        // parenthesis is cut, so FIELD(Orders) yields Orders.
        if (pieces[0] == u"2.4") {
            QuotedTokenizer words(condition);
            words.openMarker = u"FIELD(";
            words.closeMarker = u")";
            words.SetSeparator(Text(u" "));
            while (words.HasMoreTokens()) {
                Text word = words.NextToken();
                if (!word.Left(5).EqualsNoCase(u"FIELD")) continue;
                Text inner = word.Mid(6);
                int comma = inner.Find(u',');
                Text table = comma >= 0 ? inner.Left(comma) : inner.Left(inner.GetLength() - 1);
                Text from = FromItem(naming, table);
                if (from.IsEmpty()) return FailQuery(action, u"Invalid table name in " + word);
                if (!FromListHolds(fromItems, from)) fromItems.push_back(from);
            }
            // Rebuilt because the FROM list may have grown. ExpandSqlText receives the statement
            // itself as it stands.
            statement = select + u" From " + JoinFrom(fromItems) + u" Where ";
            Text expanded = ExpandSqlText(action.Form(), condition, &statement, naming.quote, naming.noLock,
                                          naming.prefix, action.Context());
            statement += expanded;
            Text trimmed = statement;
            trimmed.TrimRight();
            // When the expansion is empty, the statement ends in " Where ". It is trimmed and the
            // six characters of " Where" are removed, so no bare Where reaches the database.
            if (trimmed.EndsWith(u" Where")) statement = trimmed.Left(trimmed.GetLength() - 6);
        } else {
            SqlBuildContext sql{&statement, naming.quote, naming.noLock, naming.prefix};
            // The other form evaluates the condition as a text expression in an SQL build context,
            // and adds a Where only when the result is not empty.
            Text expanded = EvaluateText(action.Form(), condition.view(), action.Context(), 1, ExpressionKind::Text, sql);
            if (!expanded.IsEmpty()) statement += u" Where " + expanded;
        }
    }
    if (!source.Execute(statement)) {
        // Here the data source's own error code is reported, not -103.
        action.Fail(source.errorCode, kQueryFailed + source.errorText, Text(u"1.307"));
        return nullptr;
    }
    auto loop = std::make_unique<ResultRowLoop>(std::move(targets), std::move(types), std::move(patterns));
    // Read before DetachResult, because the source gives up its result there. The detached table's
    // column count is then capped at this value.
    int columns = source.ColumnCount();
    source.DetachResult(loop->rows);
    loop->rows.columnCount = std::min(loop->rows.columnCount, columns);
    SetRecordCount(action.Call(), loop->rows.rowCount);
    source.Close();
    return loop;
}

// The third piece holds DBPRF(name), the fourth the SQL, the fifth the targets and the seventh the
// project selector. The SQL is evaluated and its leading blanks are trimmed. With no types, every
// value is stored as text, and no patterns apply.
std::unique_ptr<RecordLoop> OpenProfileSql(ActionCallReader& action, const std::vector<Text>& pieces) {
    Text profile = ExtractBetween(u"DBPRF(", pieces[2], u")", true);
    DataSource source(ApplicationOf(action.Form()));
    if (!source.Open(ProjectSelectorPrefix(action, pieces[6]), profile, Text(), true)) {
        action.Fail(source.errorCode, source.errorText, Text(u"1.310"));
        return nullptr;
    }
    Text sql = action.EvaluateText(pieces[3]);
    sql.TrimLeft();
    if (!source.Execute(sql)) {
        // Unlike kind 3, this path always reports -103 rather than the source's code.
        action.Fail(-103, kQueryFailed + source.errorText, Text(u"1.314"));
        return nullptr;
    }
    auto loop = std::make_unique<ResultRowLoop>(SplitItems(pieces[4]), std::vector<Text>(), std::vector<Text>());
    source.DetachResult(loop->rows);
    SetRecordCount(action.Call(), loop->rows.rowCount);
    source.Close();
    return loop;
}

// The opener FOR EACH calls; the parameters are read as ten quoted pieces. Succeed is called only
// when a loop came back, because every opener that returns null has already reported its own
// failure.
std::unique_ptr<RecordLoop> OpenRecordSource(FormHost& form, const ActionCall& call) {
    ActionCallReader action(form, call, kNoArgs);
    std::vector<Text> pieces = QuotedPieces(call.parameters, 10);
    const int kind = static_cast<std::int16_t>(TextToInt(pieces[1]));
    std::unique_ptr<RecordLoop> loop;
    switch (kind) {
        case kLoopTableControl: loop = OpenTableControl(action, pieces); break;
        case kLoopProcedure: loop = OpenProcedure(action, pieces); break;
        case kLoopTableSet: loop = OpenTableSet(action, pieces); break;
        case kLoopProfileSql: loop = OpenProfileSql(action, pieces); break;
        case kLoopDelimitedText:
        case kLoopXmlElements:
        case kLoopCounter:
        case kLoopJsonArray: loop = OpenTextRecordLoop(form, call, kind, pieces); break;
        default:
            // A kind this client does not know opens nothing: say so, as the
            // statement action does for its unknown kind, rather than report
            // a loop that ran without rows.
            action.Fail(-1, u"Unknown FOR EACH source kind " + pieces[1] + u"!", Text());
            break;
    }
    if (loop) action.Succeed();
    return loop;
}

}  // namespace

// Installs OpenRecordSource as the hook through which FOR EACH opens its sources.
void RegisterLoopActions() { SetRecordLoopOpener(OpenRecordSource); }

}  // namespace wc
