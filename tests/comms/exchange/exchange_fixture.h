// The structure imports and exports on a running project: a form over the
// interpreter's part of the state with the project's data database, calls
// whose error record the tests read, and builders for the marked
// expressions, pieces, records and lists of a structure definition.
#pragma once

#include <sqlite3.h>

#include <fstream>
#include <initializer_list>
#include <string>
#include <vector>

#include "comms/exchange/structure_exchange.h"
#include "data/project_fixture.h"
#include "interpreter/action_call_reader.h"
#include "interpreter/interpreter_state.h"

namespace wc::test {

// Adds nothing to InterpreterState; it is the state type the exchange tests run on.
struct ExchangeState final : InterpreterState {};

// Serves the tests as the form a structure call acts on, with page id "1" and its own local
// variable store.
class ExchangeForm : public FormHost {
public:
    ExchangeForm(InterpreterState& app, const Text& prefix) : app_(app), prefix_(prefix) {}
    InterpreterState& App() override { return app_; }
    const Text& PageId() const override { return page_; }
    const Text& TablePrefix() const override { return prefix_; }
    VariableStore& LocalVariables() override { return locals_; }

private:
    InterpreterState& app_;
    // Held by reference, so the referenced text must outlive the form.
    const Text& prefix_;
    Text page_{u"1"};
    VariableStore locals_{kLocalVariables};
};

// Joins texts with one separator.
inline Text Joined(std::initializer_list<Text> parts, char16_t separator) {
    Text out;
    bool first = true;
    for (const Text& part : parts) {
        // The separator goes only between parts, so Joined({a, b, c}, ',') gives "a,b,c" and an
        // empty list gives empty text.
        if (!first) out += separator;
        out += part;
        first = false;
    }
    return out;
}
// Each builder joins with its own control character, so records, pieces, items and fields nest
// without clashing.
inline Text Records(std::initializer_list<Text> records) { return Joined(records, u'\x0001'); }
inline Text Pieces(std::initializer_list<Text> pieces) { return Joined(pieces, u'\x0002'); }
inline Text Items(std::initializer_list<Text> items) { return Joined(items, u'\x0004'); }
inline Text Fields(std::initializer_list<Text> fields) { return Joined(fields, u'\x0005'); }

// A text literal of the expression language.
inline Text Quoted(const char16_t* text) { return u"\"" + Text(text) + u"\""; }
// A marked "+" between two terms.
inline Text Plus() { return Text(u"\x11" u"101+\x11" u"101"); }
// COL_EXPORT(level, column) with its marked argument separator.
inline Text ColExport(int level, int column) {
    // ColExport(2, 3) gives "COL_EXPORT(2", the marked separator, then "3)".
    return u"COL_EXPORT(" + IntText(level) + u"\x11" u"201" + IntText(column) + u")";
}

class ExchangeTest : public ProjectTestOn<ExchangeState> {
protected:
    using Entry = void (*)(FormHost&, const ActionCall&);

    // Points the call context's error and record count at the fixture's fields before the call, so
    // a test reads them afterwards; recordCount_ stays -1 unless the call writes it.
    void Act(Entry entry, const Text& definition, int actionId) {
        ActionCall call{actionId, definition, &context_};
        context_.error = &error_;
        context_.recordCount = &recordCount_;
        entry(form_, call);
    }
    void ActReader(void (*routine)(ActionCallReader&), const Text& parameters, int actionId) {
        ActionCall call{actionId, parameters, &context_};
        context_.error = &error_;
        context_.recordCount = &recordCount_;
        // One default ActionArgs, built once and shared by every ActReader call.
        static const ActionArgs args;
        ActionCallReader reader(form_, call, args);
        routine(reader);
    }
    // LVAR(n) of the form.
    Text Local(int n) { return form_.LocalVariables().Get(n); }
    void SetLocal(int n, const Text& value) { form_.LocalVariables().Set(n, value, true, 1); }

    // Runs sql on the data connection and turns each row into its fields as UTF-8 joined by "|",
    // so columns 1 and "a" give "1|a"; a failing query is reported without stopping the test.
    std::vector<std::string> Rows(const Text& sql) {
        std::vector<std::string> rows;
        Query query(state_.DataConnection.get());
        EXPECT_TRUE(query.Execute(sql)) << query.lastError.ToUtf8();
        for (bool more = query.MoveFirst(); more; more = query.MoveNext()) {
            std::string row;
            for (int c = 0; c < query.ColumnCount(); ++c) row += (c ? "|" : "") + query.GetFieldText(c).ToUtf8();
            rows.push_back(row);
        }
        return rows;
    }

    void WriteFile(const Text& path, const std::string& bytes) {
        // Written in binary so the bytes land unchanged; the temporary stream closes at the end of
        // the statement, flushing the file first.
        std::ofstream(Host(path), std::ios::binary) << bytes;
    }
    std::string ReadFile(const Text& path) {
        std::ifstream in(Host(path), std::ios::binary);
        // Reads the whole file as bytes; a file that cannot be opened gives an empty string.
        return std::string(std::istreambuf_iterator<char>(in), {});
    }

    // Records every statement the data connection runs.
    void TraceStatements() {
        // Passes traced_ as the callback's context, so each statement the connection starts is
        // appended there.
        sqlite3_trace_v2(*state_.DataConnection->HandleRef(), SQLITE_TRACE_STMT, &ExchangeTest::Traced, &traced_);
    }
    static int Traced(unsigned, void* list, void* statement, void*) {
        // The expanded SQL has bound values substituted; a null result is stored as an empty
        // string, and the text must be released with sqlite3_free.
        char* sql = sqlite3_expanded_sql(static_cast<sqlite3_stmt*>(statement));
        static_cast<std::vector<std::string>*>(list)->push_back(sql ? sql : "");
        sqlite3_free(sql);
        return 0;
    }

    // Declared before form_ because members are built in declaration order, and form_ keeps a
    // reference to it.
    Text formPrefix_;
    ExchangeForm form_{state_, formPrefix_};
    int recordCount_ = -1;
    std::vector<std::string> traced_;
};

}  // namespace wc::test
