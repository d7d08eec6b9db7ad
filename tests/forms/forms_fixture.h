// Test fixtures of the form runtime: a headless screen on a fake clock, a
// project definition database of the demo's schema in a temporary device root
// with helpers that write its rows (MFPAG, MFPGD, MFPLN, MFACT ...), message
// boxes recorded instead of shown, tracing action routines, and a driver that
// runs test steps inside the forms' modal loops.
#pragma once

#include <deque>
#include <functional>
#include <initializer_list>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "actions/action_families.h"
#include "data/database_connection.h"
#include "data/query.h"
#include "demo/project_builder.h"
#include "forms/capture_line.h"
#include "forms/current_form.h"
#include "forms/device_driver_registry.h"
#include "forms/form_dialog.h"
#include "forms/page_row.h"
#include "forms/page_runner.h"
#include "interpreter/action_call_reader.h"
#include "interpreter/actions.h"
#include "interpreter/expression.h"
#include "interpreter/services.h"
#include "platform/message_box.h"
#include "platform/ui/input.h"
#include "shell/application_state.h"
#include "support/temp_root.h"
#include "support/ui_fixture.h"

namespace wc {

inline void PrintTo(const Text& text, std::ostream* os) { *os << '"' << text.ToUtf8() << '"'; }

}  // namespace wc

namespace wc::test {

// A column value of a row: a number, or a text that is quoted.
struct Col {
    std::string name;
    std::string sql;
    Col(std::string column, int number) : name(std::move(column)), sql(std::to_string(number)) {}
    Col(std::string column, const char* text) : name(std::move(column)), sql(Quote(text)) {}
    Col(std::string column, const std::string& text) : name(std::move(column)), sql(Quote(text)) {}
    static std::string Quote(const std::string& text) {
        std::string out = "'";
        for (char c : text) {
            out += c;
            if (c == '\'') out += '\'';
        }
        return out + "'";
    }
};

// Event codes separated by U+0002, as PGDEVN and PAGEVN hold them.
inline std::string Events(std::initializer_list<const char*> codes) {
    std::string out;
    for (const char* code : codes) {
        if (!out.empty()) out += '\x02';
        out += code;
    }
    return out;
}

// Pieces of action parameters, separated by U+0002.
inline std::string Params(std::initializer_list<std::string> pieces) {
    std::string out;
    bool first = true;
    for (const std::string& p : pieces) {
        if (!first) out += '\x02';
        out += p;
        first = false;
    }
    return out;
}

// The text operator "+" between two terms, with its level-1 markers.
inline const std::string kPlus = "\x11" "101+" "\x11" "101";

// Steps run inside the forms' modal loops, each when the loop has nothing
// else to do; a wait lets the fake clock run first. When the steps have run
// out and another minute of fake time has passed, every loop is ended, so a
// test whose pages do not end fails instead of hanging.
class StepDriver final : public ui::IdleSource {
public:
    StepDriver() { ui::SetIdleSource(this); }
    ~StepDriver() override { ui::SetIdleSource(nullptr); }

    StepDriver& Then(std::function<void()> step) {
        steps_.push_back({std::move(step), 0});
        return *this;
    }
    StepDriver& Wait(std::uint32_t milliseconds) {
        steps_.push_back({nullptr, milliseconds});
        return *this;
    }
    bool RanOut() const { return ranOut_; }

    bool OnIdle(std::optional<std::uint32_t>& askAgainAtTick) override {
        std::uint32_t now = GetClock().TickCount();
        if (resumeAt_) {
            if (static_cast<std::int32_t>(now - *resumeAt_) < 0) {
                askAgainAtTick = *resumeAt_;
                return false;
            }
            resumeAt_.reset();
        }
        if (steps_.empty()) {
            if (ranOut_) return false;
            if (!graceEnd_) {
                graceEnd_ = now + kGraceMs;
                askAgainAtTick = *graceEnd_;
                return false;
            }
            if (static_cast<std::int32_t>(now - *graceEnd_) < 0) {
                askAgainAtTick = *graceEnd_;
                return false;
            }
            ranOut_ = true;
            ui::PostQuitMessage(-99);
            return true;
        }
        graceEnd_.reset();
        Step step = std::move(steps_.front());
        steps_.pop_front();
        if (!step.action) {
            resumeAt_ = now + step.waitMs;
            askAgainAtTick = *resumeAt_;
            return false;
        }
        step.action();
        return true;
    }

private:
    struct Step {
        std::function<void()> action;
        std::uint32_t waitMs;
    };
    static constexpr std::uint32_t kGraceMs = 60000;
    std::deque<Step> steps_;
    std::optional<std::uint32_t> resumeAt_;
    std::optional<std::uint32_t> graceEnd_;
    bool ranOut_ = false;
};

// The action numbers the tests register: 5 appends the text value of its
// parameter to the trace; 33 assigns (reference U+0002 expression, as text).
constexpr int kTraceAction = 5;
constexpr int kAssignAction = 33;

class FormsTest : public UiTest {
protected:
    explicit FormsTest(ui::Size screen = {240, 320}) : UiTest(screen) {
        app.ScreenWidth = screen.cx;
        app.ScreenHeight = screen.cy;
        // Drivers and the capture line are the client's own; each test starts
        // without any.
        DeviceDrivers().Clear();
        CaptureLine() = CaptureLineState();
        app.ProjectConnection = std::make_unique<DatabaseConnection>();
        app.ProjectConnection->Open(Text(u"\\project.wpr"), Text(), 1000, false);
        CreateSchema();
        InstallProjectConnectionReader(&app);
        SetMessageBoxHandler([this](const Text& text, const Text&, unsigned type) {
            messages.push_back(text.ToUtf8());
            return DefaultMessageBoxAnswer(type);
        });
        RegisterPageActions();
        RegisterTestActions();
    }
    // The test's own trace (5) and plain assignment (33), registered again by
    // a test that installed the real action families over them.
    void RegisterTestActions() {
        RegisterActionRoutine(kTraceAction, [this](ActionCallReader& action) {
            trace.push_back(action.EvaluateText(action.Parameters()).ToUtf8());
            return 0;
        });
        RegisterActionRoutine(kAssignAction, [](ActionCallReader& action) {
            int cut = action.Parameters().Find(u'\x02');
            Text value = action.EvaluateText(action.Parameters().Mid(cut + 1));
            action.Assign(action.Parameters().Left(cut), value, VariableStore::kText);
            return 0;
        });
    }
    ~FormsTest() override {
        Drain();
        InstallProjectConnectionReader(nullptr);
        SetCurrentForm(app, nullptr);
        DeviceDrivers().Clear();
        for (int n : {1, 16, 23, 253, 491, kTraceAction, kAssignAction}) UnregisterActionRoutine(n);
    }

    void Exec(const std::string& sql) {
        Query query(app.ProjectConnection.get());
        ASSERT_TRUE(query.Execute(Text::FromUtf8(sql))) << query.lastError.ToUtf8() << " in " << sql;
    }

    void Insert(const std::string& table, const std::vector<Col>& cols) {
        std::string names;
        std::string values;
        for (const Col& c : cols) {
            names += (names.empty() ? "" : ", ") + c.name;
            values += (values.empty() ? "" : ", ") + c.sql;
        }
        Exec("Insert Into " + table + " (" + names + ") Values (" + values + ")");
    }

    // A page with the usual defaults: full screen, shown, white, no bars.
    void Page(int id, const std::string& title, int width, int height, std::vector<Col> extra = {}) {
        std::vector<Col> cols = {{"PAGIDJ", id}, {"PAGTIT", title}, {"PAGWDT", width}, {"PAGHGT", height},
                                 {"PAGFSC", 1},  {"PAGHDD", 1},     {"PAGBCR", "255255255"},
                                 {"PAGXPS", 0},  {"PAGYPS", 0},     {"PAGTBR", 0}, {"PAGSBR", 0}};
        Merge(cols, extra);
        Insert("MFPAG", cols);
    }

    // A control of a page with the usual defaults: shown, enabled, its id as
    // its PGDFOR order and "c<id>" as its name.
    void Control(int page, int id, int type, int x, int y, int w, int h, std::vector<Col> extra = {}) {
        std::vector<Col> cols = {{"PGDIDJ", page}, {"PGDPID", 0},       {"PGDIDC", id},       {"PGDTIP", type},
                                 {"PGDXPS", x},    {"PGDYPS", y},       {"PGDWDT", w},        {"PGDHGT", h},
                                 {"PGDHDD", "1"},  {"PGDEDT", "1"},     {"PGDFOR", id},       {"PGDPLN", 0},
                                 {"PGDNOM", "c" + std::to_string(id)},  {"PGDBCR", "255255255"},
                                 {"PGDFNT", "Tahoma"}, {"PGDFNS", 8},   {"PGDEVN", ""}};
        Merge(cols, extra);
        Insert("MFPGD", cols);
    }

    void Action(int page, int control, const std::string& event, int order, int number, const std::string& params,
                int id = 0) {
        Insert("MFACT", {{"ACTIDJ", page}, {"ACTIDC", control}, {"ACTEVN", event}, {"ACTORD", order},
                         {"ACTACT", number}, {"ACTPAR", params}, {"ACTIDA", id == 0 ? ++nextActionId_ : id}});
    }
    // A trace entry: the text literal.
    void Trace(int page, int control, const std::string& event, int order, const std::string& text) {
        Action(page, control, event, order, kTraceAction, "\"" + text + "\"");
    }

    void Plane(int page, int plane, const std::string& title) {
        Insert("MFPLN", {{"PLNIDJ", page}, {"PLNIDV", plane}, {"PLNTIT", title}});
    }

    PageLayout SettingsOf(int pageId) {
        Query query(app.ProjectConnection.get());
        PageRow row;
        EXPECT_TRUE(query.Execute(Text(kPageRowSelect) + u"MFPAG Where PAGIDJ = " + IntText(pageId)));
        EXPECT_TRUE(query.MoveFirst()) << "no page " << pageId;
        for (int i = 0; i < kPageRowColumns; ++i) row[static_cast<std::size_t>(i)] = query.GetFieldText(i);
        return PageLayoutOfRow(app, row, Text());
    }

    // Runs a page as the project's first page and gives its result code.
    int RunMain(int pageId) { return RunMainForm(app, SettingsOf(pageId)); }

    // Runs page 1 as the first page and one step inside it, then ends it.
    void WithPage(const std::function<void(CMyFormDlg&)>& check) {
        StepDriver steps;
        steps.Then([&] {
            check(Current());
            Current().EndPage(5, ActionCall());
        });
        EXPECT_EQ(RunMain(1), 5);
    }

    CMyFormDlg& Current() { return *app.CurrentForm; }
    // The screen centre of a control's window.
    ui::Point CentreOf(int controlId) {
        ui::Window* window = Current().Controls()->GetControlWindow(controlId);
        EXPECT_NE(window, nullptr) << "control " << controlId << " has no window";
        if (!window) return {};
        ui::Rect r = window->GetWindowRect();
        return {(r.left + r.right) / 2, (r.top + r.bottom) / 2};
    }

    TempRoot root;
    ApplicationState app;
    std::vector<std::string> trace;
    std::vector<std::string> messages;

private:
    static void Merge(std::vector<Col>& cols, const std::vector<Col>& extra) {
        for (const Col& e : extra) {
            bool replaced = false;
            for (Col& c : cols) {
                if (c.name == e.name) {
                    c = e;
                    replaced = true;
                }
            }
            if (!replaced) cols.push_back(e);
        }
    }

    // The project schema of the demo, which the client's project tables follow.
    void CreateSchema() {
        // The file is the test's own: no need to wait for the disk.
        Exec("PRAGMA synchronous = OFF");
        Exec("PRAGMA journal_mode = MEMORY");
        std::string schema;
        ASSERT_TRUE(demo::ReadSqlFile(WC_PROJECT_SCHEMA, schema));
        app.ProjectConnection->injectionGuard = false;
        Exec(schema);
        app.ProjectConnection->injectionGuard = true;
    }

    int nextActionId_ = 1000;
};

}  // namespace wc::test
