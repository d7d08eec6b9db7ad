// Test fixtures of the interpreter: a fake form with controls and local
// variables, a presenter that records message boxes, and a small project
// definition database (MFACT, MFVAR, MFLVR, MFTER) in SQLite that the
// interpreter reads through its table reader.
#pragma once

#include <sqlite3.h>

#include <map>
#include <ostream>
#include <stdexcept>
#include <string>
#include <vector>

#include "interpreter/actions.h"
#include "interpreter/expression.h"
#include "interpreter/services.h"
#include "shell/application_state.h"

namespace wc {

// Texts show as UTF-8 in test failures.
inline void PrintTo(const Text& text, std::ostream* os) { *os << '"' << text.ToUtf8() << '"'; }

}  // namespace wc

namespace wc::test {

// Marker of a class and level: U+0011, the class digit, the level in two digits.
inline Text Mark(int markerClass, int level = 1) {
    Text t(u'\x11');
    t += static_cast<char16_t>(u'0' + markerClass);
    if (level < 10) t += u'0';
    t += IntText(level);
    return t;
}

// An operator between two terms: marker, token, marker.
inline Text Op(const char16_t* token, int markerClass = 1, int level = 1) {
    return Mark(markerClass, level) + Text(token) + Mark(markerClass, level);
}

inline Text Expr(std::initializer_list<Text> pieces) {
    Text out;
    for (const Text& p : pieces) out += p;
    return out;
}

struct FakeControl {
    Text name;
    Text value;
    ControlValueType type = ControlValueType::Text;
};

class FakeForm : public FormHost {
public:
    explicit FakeForm(ApplicationState& app, Text pageId = Text(u"7"), Text prefix = Text())
        : app_(app), pageId_(std::move(pageId)), prefix_(std::move(prefix)) {}

    ApplicationState& App() override { return app_; }
    const Text& PageId() const override { return pageId_; }
    const Text& TablePrefix() const override { return prefix_; }
    VariableStore& LocalVariables() override { return locals_; }
    bool IsReady() const override { return ready; }
    int CurrentPlane() const override { return 3; }
    int LastPlane() const override { return 5; }

    int FindControlIdByName(const Text& name) override {
        for (auto& [id, c] : controls) {
            if (c.name.EqualsNoCase(name.view())) return id;
        }
        return -1;
    }
    bool GetControlValue(int id, Text& value) override {
        auto it = controls.find(id);
        if (it == controls.end()) {
            value.Empty();
            return false;
        }
        value = it->second.value;
        return true;
    }
    ControlValueType GetValueType(int id) override {
        auto it = controls.find(id);
        return it == controls.end() ? ControlValueType::None : it->second.type;
    }
    bool SetControlValue(int id, const Text& value) override {
        auto it = controls.find(id);
        if (it == controls.end()) return false;
        it->second.value = value;
        return true;
    }
    bool HasIdleActions() const override { return idleActions; }
    void SuspendIdleTimer() override { ++suspended; }
    void RestartIdleTimer() override { ++restarted; }
    void FlushRepaints() override { ++flushed; }
    void EndPage(int resultCode) override { endedWith = resultCode; }
    void CloseForm(int mode) override { closedWith = mode; }

    std::map<int, FakeControl> controls;
    bool ready = true;
    bool idleActions = false;
    int suspended = 0;
    int restarted = 0;
    int flushed = 0;
    int endedWith = -1;
    int closedWith = -1;

private:
    ApplicationState& app_;
    Text pageId_;
    Text prefix_;
    VariableStore locals_{kLocalVariables};
};

// Records message boxes instead of showing them; installed for its lifetime.
class RecordingPresenter : public MessagePresenter {
public:
    RecordingPresenter() { SetMessagePresenter(this); }
    ~RecordingPresenter() override { SetMessagePresenter(nullptr); }
    void ShowOk(const Text& message) override { messages.push_back(message.ToUtf8()); }
    std::vector<std::string> messages;
};

// One MFACT row.
struct ActionRow {
    int page;
    int control;
    std::string event;
    int order;
    int number;
    std::u16string parameters;
    int actionId;
};

// A project definition database in memory, installed as the interpreter's
// table reader for its lifetime. The main schema is also reachable as "Main."
// and attached copies as "<alias>.".
class ProjectDb : public ProjectTableReader {
public:
    ProjectDb() {
        sqlite3_open(":memory:", &db_);
        Exec("Create Table MFACT (ACTIDJ Integer, ACTIDC Integer, ACTEVN Text, ACTORD Integer, "
             "ACTACT Integer, ACTPAR Text, ACTIDA Integer)");
        Exec("Create Table MFVAR (VARIDV Integer, VARNOM Text)");
        Exec("Create Table MFLVR (LVRIDJ Integer, LVRIDV Integer, LVRNOM Text)");
        Exec("Create Table MFTER (TERPAR Text, TERVAL Text)");
        SetProjectTableReader(this);
    }
    ~ProjectDb() override {
        SetProjectTableReader(nullptr);
        sqlite3_close(db_);
    }

    void Exec(const std::string& sql) {
        char* error = nullptr;
        if (sqlite3_exec(db_, sql.c_str(), nullptr, nullptr, &error) != SQLITE_OK) {
            std::string what = error ? error : "?";
            sqlite3_free(error);
            throw std::runtime_error(what + " in " + sql);
        }
    }
    void AddAction(const ActionRow& row) {
        sqlite3_stmt* st = nullptr;
        sqlite3_prepare_v2(db_, "Insert Into MFACT Values (?,?,?,?,?,?,?)", -1, &st, nullptr);
        sqlite3_bind_int(st, 1, row.page);
        sqlite3_bind_int(st, 2, row.control);
        sqlite3_bind_text(st, 3, row.event.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_int(st, 4, row.order);
        sqlite3_bind_int(st, 5, row.number);
        sqlite3_bind_text16(st, 6, row.parameters.data(),
                            static_cast<int>(row.parameters.size() * 2), SQLITE_TRANSIENT);
        sqlite3_bind_int(st, 7, row.actionId);
        sqlite3_step(st);
        sqlite3_finalize(st);
    }
    void AddVariable(int id, const std::string& name) {
        Exec("Insert Into MFVAR Values (" + std::to_string(id) + ", '" + name + "')");
    }
    void AddLocalVariable(int page, int id, const std::string& name) {
        Exec("Insert Into MFLVR Values (" + std::to_string(page) + ", " + std::to_string(id) + ", '" +
             name + "')");
    }
    void SetParameter(const std::string& key, const std::string& value) {
        Exec("Insert Into MFTER Values ('" + key + "', '" + value + "')");
    }
    // A linked sub-project's tables under an alias.
    void AttachEmpty(const std::string& alias) {
        Exec("Attach Database ':memory:' As " + alias);
        Exec("Create Table " + alias +
             ".MFACT (ACTIDJ Integer, ACTIDC Integer, ACTEVN Text, ACTORD Integer, ACTACT Integer, "
             "ACTPAR Text, ACTIDA Integer)");
        Exec("Create Table " + alias + ".MFVAR (VARIDV Integer, VARNOM Text)");
    }

    bool Select(const Text& statement, std::vector<std::vector<Text>>& rows, Text& error) override {
        statements.push_back(statement.ToUtf8());
        rows.clear();
        sqlite3_stmt* st = nullptr;
        if (failNext || sqlite3_prepare16_v2(db_, statement.c_str(),
                                             static_cast<int>(statement.size() * 2), &st,
                                             nullptr) != SQLITE_OK) {
            failNext = false;
            error = Text::FromUtf8(sqlite3_errmsg(db_));
            sqlite3_finalize(st);
            return false;
        }
        while (sqlite3_step(st) == SQLITE_ROW) {
            std::vector<Text> row;
            for (int c = 0; c < sqlite3_column_count(st); ++c) {
                const void* text = sqlite3_column_text16(st, c);
                int bytes = sqlite3_column_bytes16(st, c);
                row.emplace_back(text ? Text(static_cast<const char16_t*>(text),
                                             static_cast<std::size_t>(bytes / 2))
                                      : Text());
            }
            rows.push_back(std::move(row));
        }
        sqlite3_finalize(st);
        return true;
    }

    std::vector<std::string> statements;
    bool failNext = false;

private:
    sqlite3* db_ = nullptr;
};

}  // namespace wc::test
