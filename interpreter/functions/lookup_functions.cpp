// Lookup and project functions of the expression language: whether a table
// holds a matching row, label texts in the current language, the yes-or-no
// question and the parts of a path. (POPUP, the answer of the last popup
// message, is a constant of the evaluator.)
#include <atomic>
#include <chrono>
#include <future>
#include <memory>
#include <mutex>
#include <utility>

#include "data/query.h"
#include "foundation/numbers.h"
#include "foundation/text_fields.h"
#include "interpreter/functions/builtin_adapters.h"
#include "data/sql_text.h"
#include "interpreter/functions/builtin_functions.h"
#include "interpreter/services.h"
#include "platform/message_box.h"
#include "platform/ui/interpreter_lock.h"

namespace wc::builtins {

// The separator is the backslash, or the slash for a path that has slashes
// and no backslash; dots count in the file name only.
Text FileExtractPart(const Text& path, const Text& part) {
    char16_t separator = u'\\';
    if (path.Find(u'\\') < 0 && path.Find(u'/') >= 0) separator = u'/';
    int lastSeparator = path.ReverseFind(separator);
    Text name(part);
    name.Trim();
    if (name.EqualsNoCase(u"PARENT_FOLDER")) return lastSeparator < 0 ? Text() : path.Left(lastSeparator);

    Text fileName = path.Mid(lastSeparator + 1);
    int dot = fileName.ReverseFind(u'.');
    if (name.EqualsNoCase(u"FILE_NAME")) return dot < 0 ? fileName : fileName.Left(dot);
    if (name.EqualsNoCase(u"FILE_EXTENSION")) return dot < 0 ? Text() : fileName.Mid(dot + 1);
    return fileName;
}

namespace {

Text SqlLiteral(const Text& value) {
    Text doubled(value);
    doubled.Replace(u"'", u"''");
    return u"'" + doubled + u"'";
}

}  // namespace

Text BuildValueExistsStatement(const Text& table, const std::vector<TableCondition>& conditions,
                               const TableSqlForm& form) {
    Text where(u" Where ");
    bool first = true;
    for (const TableCondition& condition : conditions) {
        where += first ? u" " : u" And ";
        first = false;
        where += form.quoteIdentifiers ? u"\"" + condition.column + u"\"" : condition.column;
        where += u" " + condition.comparison + u" ";
        if (condition.numeric && condition.value.IsEmpty()) {
            where += u"0";
        } else if (condition.numeric && IsSqlNumber(condition.value)) {
            where += condition.value;
        } else {
            where += SqlLiteral(condition.value);
        }
        where += u" ";
    }
    Text firstColumn = conditions.empty() ? Text() : conditions.front().column;
    Text statement(u"Select ");
    if (form.quoteIdentifiers) {
        statement += u"\"" + firstColumn + u"\" From " + form.schemaPrefix + u"\"" + table + u"\"";
    } else {
        statement += firstColumn + u" From " + form.schemaPrefix + table;
    }
    statement += form.noLockHint ? u"(nolock) " : u" ";
    return statement + where;
}

Text MultiLanguageStatement(const Text& tablePrefix, const Text& languageId, const Text& labelId) {
    return u"Select LBLVAL From " + tablePrefix + u"MFLBL Where LBLIDL=" + languageId +
           u" And LBLIDR=" + labelId;
}

Text MultiLanguagePlaceholder(const Text& labelId) {
    return u"#MultiLanguageText(" + labelId + u")#";
}

namespace {

// The tables of the project's data database: quoted names, no hints.
class DataDatabaseSource final : public TableLookupSource {
public:
    explicit DataDatabaseSource(InterpreterState& app) : app_(app) {}

    bool Open(const Text&, const Text&, Text& error) override {
        if (app_.DataConnection) return true;
        error = u"No connected to database!";
        return false;
    }
    TableSqlForm SqlForm() const override { return TableSqlForm{true, false, Text()}; }
    bool FindsRow(const Text& statement, bool& found, Text& error) override {
        Query query(app_.DataConnection.get());
        if (!query.Execute(statement)) {
            error = query.lastError;
            return false;
        }
        found = query.MoveFirst();
        return true;
    }

private:
    InterpreterState& app_;
};

std::mutex sourceMutex;
TableLookupSourceFactory sourceFactory;

std::unique_ptr<TableLookupSource> MakeTableLookupSource(InterpreterState& app) {
    {
        std::lock_guard<std::mutex> lock(sourceMutex);
        if (sourceFactory) return sourceFactory(app);
    }
    return std::make_unique<DataDatabaseSource>(app);
}

}  // namespace

void SetTableLookupSourceFactory(TableLookupSourceFactory factory) {
    std::lock_guard<std::mutex> lock(sourceMutex);
    sourceFactory = std::move(factory);
}

bool ValueExistsInTable(InterpreterState& app, const Text& table,
                        const std::vector<TableCondition>& conditions, const Text& tablePrefix) {
    std::unique_ptr<TableLookupSource> source = MakeTableLookupSource(app);
    Text error;
    if (!source || !source->Open(tablePrefix, table, error)) {
        ShowInterpreterMessage(error);
        return false;
    }
    bool found = false;
    if (!source->FindsRow(BuildValueExistsStatement(table, conditions, source->SqlForm()), found,
                          error)) {
        ShowInterpreterMessage(u"Error verifying if the value exists on a table!\r\n" + error);
        return false;
    }
    return found;
}

Text MultiLanguageText(InterpreterState& app, const Text& tablePrefix, const Text& labelId) {
    ProjectTableReader* reader = GetProjectTableReader();
    Text language = IntToText(app.DefaultLanguage < 1 ? 1 : app.DefaultLanguage);
    // The label id goes into the statement bare, so it must be a number.
    if (!reader || !IsSqlNumber(labelId)) return MultiLanguagePlaceholder(labelId);
    std::vector<std::vector<Text>> rows;
    Text error;
    if (!reader->Select(MultiLanguageStatement(tablePrefix, language, labelId), rows, error)) {
        return MultiLanguagePlaceholder(labelId);
    }
    if (rows.empty() || rows.front().empty()) return Text();
    return rows.front().front();
}

namespace {

int ShowQuestion(const Text& caption, const Text& message, bool yesPreselected) {
    unsigned type = kMbYesNo | kMbIconQuestion | (yesPreselected ? 0u : kMbDefaultButton2);
    return ShowMessageBox(message, caption, type);
}

}  // namespace

// Another thread hands the question to the user-interface thread and waits
// for the answer, letting the interpreter lock go meanwhile (the
// user-interface thread needs it to ask). Should the posted question be
// dropped unasked (the user-interface thread shutting down), the broken
// promise ends the wait and the answer is No; so it is when the waiting run
// is asked to stop before the question was asked, which then never is.
bool AskYesNo(const Text& caption, const Text& message, bool yesPreselected) {
    UiThread& ui = GetUiThread();
    if (ui.IsCurrent()) return ShowQuestion(caption, message, yesPreselected) == kIdYes;
    auto answer = std::make_shared<std::promise<int>>();
    auto takenBack = std::make_shared<std::atomic<bool>>(false);
    std::future<int> answered = answer->get_future();
    ui.Post([answer, takenBack, caption, message, yesPreselected] {
        if (takenBack->exchange(true)) return;
        answer->set_value(ShowQuestion(caption, message, yesPreselected));
    });
    answer.reset();
    ui::InterpreterLockWait letGo;
    while (answered.wait_for(std::chrono::milliseconds(100)) != std::future_status::ready) {
        // Taken back only while unasked: once asked, the answer comes.
        if (ui::InterpreterStopAsked() && !takenBack->exchange(true)) return false;
    }
    try {
        return answered.get() == kIdYes;
    } catch (const std::future_error&) {
        return false;
    }
}

namespace {

// The table-name prefix of the running list, else the form's.
const Text& TablePrefixOf(BuiltinCall& call) {
    return call.Context() ? call.Context()->tablePrefix : call.Form().TablePrefix();
}

Text MultiLanguageCall(BuiltinCall& call) {
    Text labelId = call.WholeNumber();
    if (labelId.IsEmpty()) labelId = u"0";
    return MultiLanguageText(call.Form().App(), TablePrefixOf(call), labelId);
}

// LOOKUP(TBL(table), COL(column), operator, value [, COL(...), operator,
// value ...]): the table, columns and operators are taken as written; each
// value is evaluated as a number or as a text as it reads.
Text LookupCall(BuiltinCall& call) {
    int pieces = call.ArgumentCount();
    if (pieces < 4 || (pieces - 1) % 3 != 0) return Text();
    Text table = ExtractBetween(u"TBL(", Text(call.RawArgument(0)), u")", true);
    std::vector<TableCondition> conditions;
    for (int i = 1; i + 2 < pieces; i += 3) {
        TableCondition condition;
        condition.column = ExtractBetween(u"COL(", Text(call.RawArgument(i)), u")", true);
        condition.comparison = Text(call.RawArgument(i + 1));
        condition.numeric = IsNumericExpression(call.Form(), call.RawArgument(i + 2), call.Context(),
                                                call.Level() + 1) == 1;
        condition.value = condition.numeric ? call.NumberArgument(i + 2) : call.TextArgument(i + 2);
        conditions.push_back(std::move(condition));
    }
    bool found = ValueExistsInTable(call.Form().App(), table, conditions, TablePrefixOf(call));
    return Text(found ? u"1" : u"0");
}

Text YesNoCall(BuiltinCall& call) {
    Text preselect = call.TextArgument(0);
    Text caption = call.TextArgument(1);
    Text message = call.TextArgument(2);
    return Text(AskYesNo(caption, message, IsYesFlag(preselect)) ? u"1" : u"0");
}

constexpr Arg T = Arg::Text;

constexpr FunctionBinding kLookupFunctions[] = {
    {u"MLTEXT(", MultiLanguageCall,
     {u"label id (number)", u"The project label's text in the current language"}},
    {u"LOOKUP(", LookupCall,
     {u"TBL(table), then triples COL(column), operator, value", u"1 when the table has a row that meets every condition, else 0"}},
    {u"YESNO(", YesNoCall,
     {u"default, caption, message", u"Asks the user; 1 for Yes, else 0"}},
    {u"FILEEXTRACTPART(", Cut<FileExtractPart, T, T>,
     {u"path, part (PARENT_FOLDER, FILE_FULL_NAME, FILE_NAME, FILE_EXTENSION)", u"That part of the path"}},
};

}  // namespace

void RegisterLookupFunctions() { RegisterFamily(kLookupFunctions); }

}  // namespace wc::builtins
