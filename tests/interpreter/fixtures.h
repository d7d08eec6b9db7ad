// Test fixtures of the interpreter: a fake form with controls and local
// variables, a presenter that records message boxes, and a small project
// definition database (MFACT, MFVAR, MFLVR, MFTER) that the interpreter reads
// through the client's table reader.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <ostream>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "data/database_connection.h"
#include "data/query.h"
#include "interpreter/actions.h"
#include "interpreter/expression.h"
#include "interpreter/interpreter_state.h"
#include "interpreter/services.h"
#include "platform/message_box.h"
#include "tests/support/temp_root.h"

namespace wc {

// Texts show as UTF-8 in test failures.
inline void PrintTo(const Text& text, std::ostream* os) { *os << '"' << text.ToUtf8() << '"'; }

}  // namespace wc

namespace wc::test {

// The interpreter's part of the application state, standing on its own for
// tests of the interpreter (in the client it is a base of the whole state).
struct TestInterpreterState final : InterpreterState {};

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
    explicit FakeForm(InterpreterState& app, Text pageId = Text(u"7"), Text prefix = Text())
        : app_(app), pageId_(std::move(pageId)), prefix_(std::move(prefix)) {}

    InterpreterState& App() override { return app_; }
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
    InterpreterState& app_;
    Text pageId_;
    Text prefix_;
    VariableStore locals_{kLocalVariables};
};

// Records the message boxes of the shared message-box service instead of
// showing them (each answered OK); installed for its lifetime.
class RecordingPresenter {
public:
    RecordingPresenter() {
        previous_ = SetMessageBoxHandler([this](const Text& text, const Text& caption, unsigned type) {
            messages.push_back(text.ToUtf8());
            captions.push_back(caption.ToUtf8());
            types.push_back(type);
            threads.push_back(std::this_thread::get_id());
            return kIdOk;
        });
    }
    ~RecordingPresenter() { SetMessageBoxHandler(std::move(previous_)); }
    RecordingPresenter(const RecordingPresenter&) = delete;
    RecordingPresenter& operator=(const RecordingPresenter&) = delete;

    std::vector<std::string> messages;
    std::vector<std::string> captions;
    std::vector<unsigned> types;
    std::vector<std::thread::id> threads;

private:
    MessageBoxHandler previous_;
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

// A project definition database file in a temporary device root, opened
// keyed as the project connection of an application state, with the client's
// reader installed on that state. The fixture stands in front of the reader
// for its lifetime, so tests can count the statements and make the next one
// fail. A linked sub-project's tables are reachable through their alias.
class ProjectDb : public ProjectTableReader {
public:
    // On a state of its own, for tests whose form state does not matter.
    ProjectDb() : ownState_(std::make_unique<TestInterpreterState>()), app_(*ownState_) { Open(); }
    explicit ProjectDb(InterpreterState& app) : app_(app) { Open(); }
    ~ProjectDb() override {
        InstallProjectConnectionReader(nullptr);
        app_.ProjectConnection.reset();
    }
    ProjectDb(const ProjectDb&) = delete;
    ProjectDb& operator=(const ProjectDb&) = delete;

    void Exec(const std::string& sql) {
        Query query(app_.ProjectConnection.get());
        if (!query.Execute(Text::FromUtf8(sql))) {
            throw std::runtime_error(query.lastError.ToUtf8() + " in " + sql);
        }
    }
    void AddAction(const ActionRow& row) {
        Exec("Insert Into MFACT Values (" + std::to_string(row.page) + ", " + std::to_string(row.control) +
             ", " + Literal(Text::FromUtf8(row.event)) + ", " + std::to_string(row.order) + ", " +
             std::to_string(row.number) + ", " + Literal(Text(row.parameters)) + ", " +
             std::to_string(row.actionId) + ")");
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
        rows.clear();
        return Record(statement, error) && reader_->Select(statement, rows, error);
    }
    bool SelectRows(const Text& statement, const std::function<void(const ProjectRow&)>& row,
                    Text& error) override {
        return Record(statement, error) && reader_->SelectRows(statement, row, error);
    }
    std::optional<DefinitionStamp> Stamp() override {
        return stamped ? reader_->Stamp() : std::nullopt;
    }

    std::vector<std::string> statements;
    bool failNext = false;
    // Off: the reader cannot tell whether the definition changed, so every
    // list is read again.
    bool stamped = true;

private:
    // Counts the statement; false when it is the one made to fail.
    bool Record(const Text& statement, Text& error) {
        statements.push_back(statement.ToUtf8());
        if (!failNext) return true;
        failNext = false;
        error = Text(u"made to fail");
        return false;
    }
    static std::string Literal(Text value) {
        value.Replace(u"'", u"''");
        return "'" + value.ToUtf8() + "'";
    }

    void Open() {
        app_.ProjectConnection = std::make_unique<DatabaseConnection>();
        if (!app_.ProjectConnection->Open(Text(u"\\Project.wdb"), Text(u"project key"), 1000, false)) {
            throw std::runtime_error("cannot open the project database");
        }
        // A test's file need not survive a power cut: no waiting for the disk.
        Exec("PRAGMA synchronous = OFF");
        Exec("Create Table MFACT (ACTIDJ Integer, ACTIDC Integer, ACTEVN Text, ACTORD Integer, "
             "ACTACT Integer, ACTPAR Text, ACTIDA Integer)");
        Exec("Create Table MFVAR (VARIDV Integer, VARNOM Text)");
        Exec("Create Table MFLVR (LVRIDJ Integer, LVRIDV Integer, LVRNOM Text)");
        Exec("Create Table MFTER (TERPAR Text, TERVAL Text)");
        InstallProjectConnectionReader(&app_);
        reader_ = GetProjectTableReader();
        SetProjectTableReader(this);
    }

    TempRoot root_;
    std::unique_ptr<TestInterpreterState> ownState_;
    InterpreterState& app_;
    ProjectTableReader* reader_ = nullptr;
};

}  // namespace wc::test
