// The setting commands every generator shares: SQ opens a record set, DM,
// HM, DS, TS and NL set print formats, MM fills a memory variable, SP
// pauses, CR adds a character replacement and PI names the sub-project.
//
// An SQL text is expanded before it runs: bracket tokens become document
// texts, memory variables, the date or time, or what the user enters at a
// prompt. Inserted values have their apostrophes doubled, so a value framed
// between apostrophes in the template stays one SQL literal whatever the
// user typed.
#include <string_view>

#include "data/data_source.h"
#include "data/result_table.h"
#include "data/sql_text.h"
#include "foundation/date_time_texts.h"
#include "foundation/numbers.h"
#include "foundation/text_fields.h"
#include "platform/clock.h"
#include "platform/message_box.h"
#include "printing/engine/print_job.h"
#include "shell/application_state.h"

namespace wc {

namespace {

// Indices passed to PrintText for the texts of reported errors.
constexpr int kWrongArgumentsText = 5;
constexpr int kInvalidSqlText = 7;
constexpr int kSqlFailedText = 8;
constexpr int kTablesUnreadableText = 18;
// The maximum length of an answer typed at a keyboard prompt. Date and time prompts pass 0.
constexpr int kKeyboardPromptLength = 200;
constexpr unsigned kOkButton = 0;

// A setting command, the error code it reports on a wrong count, and its allowed counts. Because
// the loop below keeps the last match, each name must appear only once.
struct CountRule {
    std::u16string_view name;
    int errorCode;
    int first;   // an allowed parameter count
    int second;  // another one, or -1
};

constexpr CountRule kCountRules[] = {
    {u"SQ", 43, 1, 2}, {u"DM", 35, 1, -1}, {u"HM", 36, 1, -1}, {u"DS", 37, 1, -1}, {u"TS", 37, 1, -1},
    {u"NL", 37, 2, -1}, {u"MM", 42, 3, 5},  {u"SP", 61, 1, -1}, {u"CR", 34, 2, -1}, {u"PI", 936, 1, -1},
};

// Keeps only the low eight bits of the number, so "269" gives 269 & 0xFF = 13.
char16_t CodeCharacter(const Text& number) { return static_cast<char16_t>(TextToInt(number) & 0xFF); }

// The memory-variable number of a token such as <MM3>, <RVAR4> or
// <RVAR(4)>; nullopt when the token is not a memory reference.
std::optional<int> MemoryTokenIndex(const Text& token) {
    // "<MM3>" has length 5, so Mid(3, 1) gives 3. The parenthesised "<RVAR(4)>" form is tested
    // before the plain one, because the plain extraction Mid(5, length - 6) would otherwise
    // include the parenthesis.
    if (token.StartsWith(u"<MM") && token.EndsWith(u">")) return TextToInt(token.Mid(3, token.GetLength() - 4));
    if (!token.StartsWith(u"<RVAR") || !token.EndsWith(u">")) return std::nullopt;
    if (token.StartsWith(u"<RVAR(") && token.EndsWith(u")>")) return TextToInt(token.Mid(6, token.GetLength() - 8));
    return TextToInt(token.Mid(5, token.GetLength() - 6));
}

}  // namespace

// Returns 1 for names not in kCountRules and after a successful setting. It returns 0 only after
// reporting an error.
int PrintJob::ExecuteSettingCommand(const TemplateCommand& command) {
    const CountRule* rule = nullptr;
    for (const CountRule& entry : kCountRules) {
        if (command.name.EqualsNoCase(entry.name)) rule = &entry;
    }
    if (rule == nullptr) return 1;
    const Text name = command.name.Upper();
    if (command.count != rule->first && command.count != rule->second) {
        ReportError(rule->errorCode, PrintText(kWrongArgumentsText) + name);
        return 0;
    }
    const auto& p = command.parameters;
    if (name == u"SQ") {
        // The first SQ parameter is a 1-based record-set number. With only one parameter, the
        // database id is 0.
        const int slot = EnsureRecordSlot(TextToInt(p[0]) - 1);
        const int databaseId = command.count == 2 ? TextToInt(p[1]) : 0;
        Text sql = command.body;
        // The expansion fails, and nothing is opened, when the text has neither SELECT nor "{",
        // when a bracket is not closed, or when a prompt gets no answer.
        if (!ExpandSql(sql)) {
            ReportError(44, PrintText(kInvalidSqlText));
            return 0;
        }
        Text reason;
        OpenRecordSet(reason, slot, databaseId, sql);
        if (!reason.IsEmpty()) {
            ReportError(46, PrintText(kSqlFailedText) + u"\r\n" + sql + u"\r\n" + reason);
            return 0;
        }
        // Places the cursor on the first row once the set is filled.
        ResultTable::MoveFirst(RecordSet(slot));
    } else if (name == u"DM") {
        dateMask = p[0];
    } else if (name == u"HM") {
        timeMask = p[0];
    } else if (name == u"DS") {
        decimalSeparator = p[0];
    } else if (name == u"TS") {
        thousandsSeparator = p[0];
    } else if (name == u"NL") {
        // Each parameter is a character code, and codes that reduce to 0 are skipped. So NL 13 10
        // gives "\r\n" and NL 10 0 gives "\n".
        lineTerminator.Empty();
        for (int i = 0; i < 2; ++i) {
            if (const char16_t code = CodeCharacter(p[i]); code != 0) lineTerminator += code;
        }
    } else if (name == u"MM") {
        // A variable number out of range is ignored and the command still succeeds. A nonzero
        // record set reads a cell; record set 0 copies the memory variable named by the column
        // parameter.
        const int v = TextToInt(p[0]);
        if (v < 0 || v >= kMemoryVariableCount) return 1;
        Text value;
        const int rs = TextToInt(p[1]);
        const int column = TextToInt(p[2]);
        if (rs != 0) {
            const ResultTable* table = RecordSet(EnsureRecordSlot(rs - 1));
            // A negative current row, as left by OpenRecordSet, reads row 0.
            value = ResultTable::CellText(table, column, table->currentRow < 0 ? 0 : table->currentRow);
        } else if (column >= 0 && column < kMemoryVariableCount) {
            value = mmValues[column];
        }
        // With five parameters, only field p[3] of the value is kept, using the character coded by
        // p[4] as the separator.
        if (command.count == 5) value = GetFieldByText(value, TextToInt(p[3]), Text(CodeCharacter(p[4])));
        mmValues[v] = value;
    } else if (name == u"SP") {
        const int milliseconds = TextToInt(p[0]);
        // Zero or negative durations skip the pause.
        if (milliseconds > 0) GetClock().Sleep(static_cast<std::uint32_t>(milliseconds));
    } else if (name == u"CR") {
        // The table holds 260 pairs; a further pair is refused, never written
        // past the end.
        if (replaceCount >= kCharReplacementLimit) {
            ReportError(rule->errorCode, PrintText(kWrongArgumentsText) + name);
            return 0;
        }
        // Only the first character of each parameter is used.
        replaceFrom[replaceCount] = p[0].GetAt(0);
        replaceTo[replaceCount] = p[1].GetAt(0);
        ++replaceCount;
    } else if (name == u"PI") {
        // The main project's own name gives an empty prefix. Any other name gets a trailing dot,
        // so "Sales" becomes "Sales.". OpenRecordSet passes this prefix to DataSource::Open.
        projectPrefix = p[0];
        if (!projectPrefix.IsEmpty()) {
            const bool openProject = appState != nullptr && projectPrefix == appState->MainProjectName;
            projectPrefix = openProject ? Text() : projectPrefix + u".";
        }
    }
    return 1;
}

// Each "[...]" is replaced whole by its value. For example, "[<MM2>]" uses the token "<MM2>" and
// inserts mmValues[2], with any apostrophe doubled, so O'Brien becomes O''Brien. A "]" with no "["
// before it is copied unchanged.
int PrintJob::ExpandSql(Text& sql) {
    const Text upper = sql.Upper();
    if (upper.Find(u"SELECT") < 0 && upper.Find(u"{") < 0) return 0;
    Text result;
    for (int i = 0; i < sql.GetLength(); ++i) {
        const char16_t c = sql.GetAt(i);
        if (c != u'[') {
            result += c;
            continue;
        }
        const int close = sql.Find(u']', i + 1);
        if (close < 0) return 0;
        const Text token = sql.Mid(i + 1, close - i - 1);
        i = close;
        std::optional<Text> value = TokenValue(token);
        if (!value) value = AskPrompt(token);
        if (!value) return 0;
        result += DoubleApostrophes(*value);
    }
    sql = result;
    return 1;
}

// The <DP> and <TP> prompts and unknown tokens give nullopt so that AskPrompt asks for them. An
// unknown token becomes a keyboard prompt whose message is the token itself. A memory index out of
// range gives an empty value, not a prompt.
std::optional<Text> PrintJob::TokenValue(const Text& token) const {
    Text value;
    if (token == u"<DA>") {
        CurrentDateTimeText(&value, nullptr);
    } else if (token.StartsWith(u"<DP>") || token.StartsWith(u"<TP>")) {
        return std::nullopt;
    } else if (token == u"<HA>") {
        CurrentDateTimeText(nullptr, &value);
    } else if (token == u"<EXR>") {
        value = docExr;
    } else if (token == u"<TIP>" || token == u"<TPD>") {
        value = docType;
    } else if (token == u"<SER>") {
        value = docSeries;
    } else if (token == u"<NUM>") {
        value = docNumber;
    } else if (token == u"<PRINTER_TYPE>") {
        value = IntText(printerTypeCode);
    } else if (const std::optional<int> index = MemoryTokenIndex(token)) {
        if (*index >= 0 && *index < kMemoryVariableCount) value = mmValues[*index];
    } else {
        return std::nullopt;
    }
    return value;
}

// The four-character <DP> or <TP> prefix picks the dialog, and the rest is shown as the message.
// When answers are recorded, they are consumed in order through answerCount, and no dialog is
// shown. Otherwise each answer is passed to AddAnswer.
std::optional<Text> PrintJob::AskPrompt(const Text& token) {
    TemplatePrompts::Kind kind = TemplatePrompts::Kind::Keyboard;
    Text message = token;
    if (token.StartsWith(u"<DP>") || token.StartsWith(u"<TP>")) {
        kind = token.StartsWith(u"<DP>") ? TemplatePrompts::Kind::Date : TemplatePrompts::Kind::Time;
        message = token.Mid(4);
    }
    if (answersRecorded) {
        // A replay takes recorded answers only; one missing fails the
        // expansion instead of reading past the list.
        if (answerCount >= static_cast<int>(answers.size())) return std::nullopt;
        return answers[answerCount++];
    }
    if (!message.IsEmpty()) ShowMessageBox(message, u"", kOkButton);
    // Without a prompts object, every prompt fails the expansion.
    if (prompts == nullptr) return std::nullopt;
    std::optional<Text> answer =
        prompts->Ask(kind, kind == TemplatePrompts::Kind::Keyboard ? kKeyboardPromptLength : 0);
    if (answer) AddAnswer(*answer);
    return answer;
}

// The table is cleared first, so any failure leaves it empty, with reason set. On success the row
// and column counts are stored even for zero rows, the current row is -1, and reason is empty.
void PrintJob::OpenRecordSet(Text& reason, int slot, int databaseId, const Text& sql) {
    ResultTable* table = RecordSet(slot);
    table->Clear();
    if (appState == nullptr) {
        reason = PrintText(kTablesUnreadableText);
        return;
    }
    DataSource source(*appState);
    if (!source.Open(projectPrefix, IntText(databaseId), u"", true)) {
        reason = PrintText(kTablesUnreadableText);
        return;
    }
    if (!source.Execute(sql)) {
        reason = source.errorText;
        return;
    }
    const int rows = source.RowCount();
    const int columns = source.ColumnCount();
    if (rows > 0) source.DetachResult(*table);
    table->rowCount = rows;
    table->columnCount = columns;
    table->currentRow = -1;
    source.Close();
    reason.Empty();
}

}  // namespace wc
