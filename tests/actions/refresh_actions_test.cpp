// The refresh of data-bound controls: which lists the refresh actions refill
// by their list mode, the values taken from table slots, lookups, input
// defaults and expressions, the one error text of failed fills, and refresh
// actions called from another thread.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "actions/action_families.h"
#include "controls/controls_fixture.h"
#include "controls/refresh_controls.h"
#include "data/result_table.h"
#include "forms/form_commands.h"
#include "forms/control_families.h"
#include "forms/window_control.h"
#include "foundation/action_records.h"
#include "interpreter/action_call_reader.h"
#include "platform/ui/message_loop.h"

namespace wc {
namespace {

using test::Params;
using test::StepDriver;

// A list-like control that counts its refills, notes the thread they ran on
// and fails with a two-line message when told to.
class CountingList final : public WindowControl, public ListLikeControl {
public:
    static inline std::vector<int>* refilled = nullptr;
    int items = 0;
    bool fails = false;
    std::thread::id filledOn;
    int GetItemCount() override { return items; }
    void FillAtBuild() override {}
    int GetSelection() override { return -1; }
    bool RefillList(int fillMode, Text& error) override {
        (void)fillMode;
        filledOn = std::this_thread::get_id();
        if (refilled) refilled->push_back(id);
        if (fails) error = u"no table " + IntText(id) + u"\r\nat all";
        return !fails;
    }
};

// An input that makes its default anew on refresh when it has one.
class DefaultingInput final : public WindowControl, public DefaultValueControl {
public:
    bool hasMomentDefault = false;
    int asked = 0;
    bool RefreshDefaultValue() override {
        ++asked;
        if (hasMomentDefault) value = u"20260101";
        return hasMomentDefault;
    }
};

class RefreshTest : public test::ControlsTest {
protected:
    RefreshTest() {
        CountingList::refilled = &refilled;
        for (int type : {kControlComboBox, kControlList}) {
            RegisterControlClass(type, [] { return std::make_unique<CountingList>(); });
        }
        RegisterControlClass(kControlInput, [] { return std::make_unique<DefaultingInput>(); });
        RegisterRefreshActions();
        Page(1, "P", 240, 320);
        // The list box comes first in control order; the walk still fills
        // combo boxes before list boxes.
        Control(1, 4, kControlList, 120, 0, 100, 60, {{"PGDFOR", 0}});
        Control(1, 1, kControlComboBox, 0, 0, 100, 20);
        Control(1, 2, kControlComboBox, 0, 30, 100, 20, {{"PGDPLN", 3}});
        Control(1, 3, kControlDataLabel, 0, 60, 100, 20, {{"PGDLEP", "\"computed\""}});
        for (int id : {5, 6, 7, 8}) Control(1, id, kControlDataLabel, 0, 80 + 20 * (id - 5), 100, 18);
        for (int id : {10, 11}) Control(1, id, kControlInput, 120, 80 + 20 * (id - 10), 100, 18);
        Control(1, 9, kControlButton, 0, 200, 100, 20);
    }
    ~RefreshTest() override {
        CountingList::refilled = nullptr;
        for (int type : {kControlComboBox, kControlList, kControlInput}) RegisterControlClass(type, nullptr);
        for (int n : {21, 24, 43}) UnregisterActionRoutine(n);
        for (int command : {kCmdRefreshForm, kCmdRefreshPlane, kCmdRefreshControl}) {
            SetFormCommandRoutine(command, nullptr);
        }
    }
    CountingList& List(int id) { return dynamic_cast<CountingList&>(Control(id)); }
    DefaultingInput& Input(int id) { return dynamic_cast<DefaultingInput&>(Control(id)); }

    // Runs one action of the form as an event's list would.
    void RunAction(int number, const std::string& params, int actionId = 1) {
        ActionCall call;
        call.actionId = actionId;
        call.parameters = Text::FromUtf8(params);
        ExecuteActions(Current(), std::span<ActionCall>(&call, 1), std::span<const int>(&number, 1), 9, 0, {},
                       nullptr, nullptr, nullptr, false);
    }

    std::vector<int> refilled;
};

TEST_F(RefreshTest, ListModesChooseWhichListsAreFetchedAgain) {
    struct Case {
        const char* name;
        int action;
        std::string params;
        std::vector<int> staleBefore;  // lists marked before the action
        std::vector<int> expected;     // lists refilled, in walk order
        bool valueRecomputed;          // the expression label (plane 0)
    };
    const std::vector<Case> cases = {
        {"form, mode 1: every list", 21, Params({"1", "0", "0"}), {}, {1, 2, 4}, false},
        {"form, mode 3: the empty lists", 21, Params({"3", "0", "0"}), {}, {1}, false},
        {"form, mode 0: values only", 21, Params({"0", "1", "0"}), {}, {}, true},
        {"plane 3 with plane 0", 43, Params({"PLANE(3)", "1", "0", "0"}), {}, {1, 2, 4}, false},
        {"plane 5: plane 0 only", 43, Params({"5", "1", "1", "0"}), {}, {1, 4}, true},
        {"unclosed PLANE( is plane 0", 43, Params({"PLANE(3", "1", "0", "0"}), {}, {1, 4}, false},
        {"one control", 24, Params({"CTRL(2)", "1", "0", "0", "0", "1"}), {}, {2}, false},
        {"one control's value", 24, Params({"CTRL(3)", "0", "1", "0", "0", "0"}), {}, {}, true},
        {"an unknown control still walks", 24, Params({"CTRL(77)", "1", "1", "0", "0", "0"}), {4}, {4}, false},
    };
    StepDriver run;
    run.Then([&] {
        for (const Case& c : cases) {
            List(1).items = 0;
            List(2).items = 4;
            List(4).items = 2;
            for (int id : {1, 2, 4}) List(id).listCurrent = true;
            for (int id : c.staleBefore) List(id).listCurrent = false;
            Control(3).SetValue(u"old");
            Control(3).valueSet = true;
            refilled.clear();
            RunAction(c.action, c.params);
            EXPECT_EQ(refilled, c.expected) << c.name;
            EXPECT_EQ(Control(3).GetValue(), c.valueRecomputed ? u"computed" : u"old") << c.name;
        }
    });
    RunPage(run);
}

TEST_F(RefreshTest, ValuesComeFromExpressionsAndFailedFillsAreReportedTogether) {
    StepDriver steps;
    steps.Then([&] {
        ControlCollection& controls = *Current().Controls();
        Control(3).SetValue(u"old");
        Control(3).valueSet = false;
        List(1).fails = true;
        List(4).fails = true;
        for (int id : {1, 2, 4}) List(id).listCurrent = false;
        ActionError error;
        RefreshControls(Current(), &error, 0, 7, controls);
        EXPECT_EQ(Control(3).GetValue(), u"computed");
        EXPECT_TRUE(Control(3).valueSet);
        EXPECT_TRUE(List(1).listCurrent && List(4).listCurrent) << "a failed fill still counts as filled";
        EXPECT_EQ(refilled, (std::vector<int>{1, 2, 4}));
        EXPECT_EQ(error.code, -2);
        EXPECT_EQ(error.errorId, u"1.1");
        EXPECT_EQ(error.actionId, 7);
        EXPECT_EQ(error.message,
                  u"Error refreshing controls!"
                  u"\r\nError refreshing ComboBox(c1)!\r\n\tno table 1\r\n\tat all"
                  u"\r\nError refreshing ListBox(c4)!\r\n\tno table 4\r\n\tat all");
        RefreshControls(Current(), &error, 0, 7, controls);
        EXPECT_EQ(error.code, 0) << "a walk with nothing failing clears the error";
        EXPECT_EQ(error.message, u"");
    });
    RunPage(steps);
}

TEST_F(RefreshTest, BoundControlsShowTheColumnsOfTheirSlotsCurrentRow) {
    StepDriver steps;
    steps.Then([&] {
        std::vector<TableSlot>& slots = Current().TableSlots();
        slots.clear();
        slots.resize(3);
        slots[0].tableName = u"ORD";
        slots[0].queried = true;
        slots[0].result->TakeRemote({Text(u"a\x05" u"b\x05" u"31/01/2024"), Text(u"x\x05" u"y\x05" u"01/02/2024")}, 3);
        ResultTable::MoveTo(slots[0].result.get(), 1);
        slots[1].tableName = u"CUST";  // never queried
        // slots[2] has no name: its profile could not be read.

        struct Binding {
            int id;
            const char16_t* table;
            bool valueSet;
            int columnType;
            const char16_t* expected;
        };
        // In control order: c3, c5, c6, c7, c8.
        const Binding bindings[] = {
            {3, u"ORD", true, -1, u"kept"},               // column 0, already set: still counts
            {5, u"CUST", false, -1, u""},                 // an unqueried slot gives ""
            {6, u"ORD", false, -1, u"y"},                 // column 1
            {7, u"ORD", false, 4, u"20240201"},           // column 2, read through its date pattern
            {8, u"", false, -1, u"unbound"},              // no slot, no expression: untouched
        };
        for (const Binding& b : bindings) {
            ControlInterface& c = Control(b.id);
            c.sourceTable = b.table;
            c.sourceField.Empty();
            c.valueExpression.Empty();
            c.columnType = b.columnType;
            c.columnMask = u"DD/MM/YYYY";
            c.SetValue(b.id == 3 ? u"kept" : u"unbound");
            c.valueSet = b.valueSet;
        }
        RefreshControls(Current(), nullptr, 0, 1, *Current().Controls());
        for (const Binding& b : bindings) {
            EXPECT_EQ(Control(b.id).GetValue(), b.expected) << "c" << b.id;
        }
        EXPECT_TRUE(Control(5).valueSet);
        EXPECT_FALSE(Control(8).valueSet);
    });
    RunPage(steps);
}

TEST_F(RefreshTest, InputsMakeTheirDefaultsAnewAndOnlyThoseCountAsSet) {
    StepDriver steps;
    steps.Then([&] {
        Input(10).hasMomentDefault = true;
        Input(11).hasMomentDefault = false;
        for (int id : {10, 11}) Input(id).valueSet = false;
        Control(8).valueSet = false;
        RefreshControls(Current(), nullptr, 0, 1, *Current().Controls());
        EXPECT_EQ(Input(10).GetValue(), u"20260101");
        EXPECT_TRUE(Input(10).valueSet);
        EXPECT_EQ(Input(11).asked, 1);
        EXPECT_FALSE(Input(11).valueSet) << "an input without such a default stays unmarked";
        EXPECT_FALSE(Control(8).valueSet) << "only inputs are asked";

        RefreshControls(Current(), nullptr, 0, 1, *Current().Controls());
        EXPECT_EQ(Input(10).asked, 1) << "a set value is not made again";
        EXPECT_EQ(Input(11).asked, 2);
    });
    RunPage(steps);
}

// Actions called on a worker thread: each runs on the form's thread while
// the worker waits, and reports into the worker's own error record.
TEST_F(RefreshTest, ACallFromAnotherThreadRunsOnTheFormsThreadWhileTheCallerWaits) {
    struct Case {
        const char* name;
        int number;
        std::string params;
        std::vector<int> expected;
    };
    const std::vector<Case> cases = {
        {"21 (1125)", kRefreshFormAction, Params({"1", "0", "0"}), {1, 2, 4}},
        {"43 (1126)", kRefreshPlaneAction, Params({"PLANE(3)", "1", "0", "0"}), {1, 2, 4}},
        {"24 (1127)", kRefreshControlAction, Params({"CTRL(1)", "1", "0", "0", "0", "0"}), {1}},
    };
    StepDriver steps;
    steps.Then([&] {
        CMyFormDlg& form = Current();
        const std::thread::id formThread = std::this_thread::get_id();
        List(1).fails = true;
        for (const Case& c : cases) {
            for (int id : {1, 2, 4}) {
                List(id).listCurrent = true;
                List(id).filledOn = {};
            }
            refilled.clear();
            ActionError error;
            EventContext context;
            context.error = &error;
            std::vector<int> seenWhenReturned;
            std::atomic<bool> finished{false};
            std::thread worker([&] {
                ActionCall call;
                call.actionId = 42;
                call.parameters = Text::FromUtf8(c.params);
                call.context = &context;
                RunActionRoutine(RoutineOf(c.number), form, call);
                seenWhenReturned = refilled;
                finished = true;
                ui::PostMessage(form.Handle(), ui::WM_NULL);
            });
            // The form's thread serves the worker's send while it waits.
            while (!finished) {
                ui::Message message;
                ui::PeekMessage(message, ui::WindowHandle::None, 0, 0, ui::PM_NOREMOVE);
                ui::WaitMessage();
            }
            worker.join();
            EXPECT_EQ(seenWhenReturned, c.expected) << c.name << ": the caller returned before the refresh ended";
            EXPECT_EQ(List(1).filledOn, formThread) << c.name;
            EXPECT_EQ(error.code, -2) << c.name;
            EXPECT_EQ(error.actionId, 42) << c.name;
        }
    });
    RunPage(steps);
}

// The command's parameter is a token of a parked call, never an address: a
// command that carries anything else runs nothing, and a token runs once.
TEST_F(RefreshTest, ARefreshCommandRunsOnlyACallParkedForIt) {
    StepDriver steps;
    steps.Then([&] {
        CMyFormDlg& form = Current();
        ActionCall call;
        call.parameters = Text::FromUtf8(Params({"1", "0", "0"}));
        for (ui::LParam forged : {ui::LParam(0), ui::LParam(12345), reinterpret_cast<ui::LParam>(&call)}) {
            ui::SendMessage(form.Handle(), ui::WM_COMMAND, ui::MakeWParam(kCmdRefreshForm, 0), forged);
        }
        EXPECT_TRUE(refilled.empty());
        EXPECT_TRUE(SendActionCommand(form, kCmdRefreshForm, call)) << "on the form's own thread it runs at once";
        EXPECT_EQ(refilled, (std::vector<int>{1, 2, 4}));
    });
    RunPage(steps);
}

TEST_F(RefreshTest, ALookupTakesOnlyPlainNames) {
    StepDriver steps;
    steps.Then([&] {
        EXPECT_EQ(FillInputFromQuery(Current(), u"CUST; Drop Table MFPGD", u"CITY", u"NAME", u"\"x\""), u"");
        EXPECT_EQ(messages.size(), 1u);
        EXPECT_NE(Current().FindControl(1), nullptr);
    });
    RunPage(steps);
    Query query(app.ProjectConnection.get());
    EXPECT_TRUE(query.Execute(Text(u"Select Count(*) From MFPGD")));
}

// Lookups against a data database: the key column's type decides whether the
// key goes into the statement as a number or as a quoted text. CODE and NUM
// have no column affinity, so a quoted key would not find their numbers;
// NAME is text, so an unquoted 007 would find "7" instead of "007".
class LookupTest : public RefreshTest {
protected:
    LookupTest() {
        app.DataConnection = std::make_unique<DatabaseConnection>();
        EXPECT_TRUE(app.DataConnection->Open(Text(u"\\data.wdb"), Text(), 1000, false));
        Data("Create Table CUST (NAME Text, CODE, NUM, CITY Text)");
        Data("Insert Into CUST Values ('O''Neil', 7, 70, 'Cork'), ('007', 8, 80, 'London'), ('7', 9, 90, 'Seven')");
        Insert("MFTAB", {{"TABIDO", 1}, {"TABTAB", "CUST"}, {"TABIDP", 0}});
        Insert("MFTBC", {{"TBCIDO", 1}, {"TBCCOL", "NAME"}, {"TBCTYP", 1}});
        Insert("MFTBC", {{"TBCIDO", 1}, {"TBCCOL", "CODE"}, {"TBCTYP", 2}});
        Insert("MFTBC", {{"TBCIDO", 1}, {"TBCCOL", "NUM"}, {"TBCTYP", 3}});
    }
    void Data(const std::string& sql) {
        Query query(app.DataConnection.get());
        ASSERT_TRUE(query.Execute(Text::FromUtf8(sql))) << query.lastError.ToUtf8();
    }
};

TEST_F(LookupTest, TheKeyIsANumberOrAQuotedText) {
    struct Case {
        const char* name;
        const char16_t* table;
        const char16_t* display;
        const char16_t* key;
        const char16_t* expression;
        const char16_t* expected;
        std::vector<const char*> messageStarts;   // the message boxes shown, in order
    };
    const char* noTable = "The table doesn\u2019t exist in the Data Base!";
    const Case cases[] = {
        {"text key with an apostrophe", u"CUST", u"CITY", u"NAME", u"\"O'Neil\"", u"Cork", {}},
        {"text key stays text", u"CUST", u"CITY", u"NAME", u"\"007\"", u"London", {}},
        {"type 2 key unquoted", u"CUST", u"CITY", u"CODE", u"7", u"Cork", {}},
        {"type 3 key unquoted", u"CUST", u"CITY", u"NUM", u"80", u"London", {}},
        {"no row", u"CUST", u"CITY", u"NAME", u"\"nobody\"", u"", {}},
        // A key column the project does not describe is reported and quoted.
        {"undescribed key column", u"CUST", u"NAME", u"CITY", u"\"Cork\"", u"O'Neil", {noTable}},
        {"a failing statement", u"GONE", u"CITY", u"NAME", u"\"007\"", u"",
         {noTable, "Error filling an input box!\r\n"}},
    };
    StepDriver steps;
    steps.Then([&] {
        for (const Case& c : cases) {
            messages.clear();
            EXPECT_EQ(FillInputFromQuery(Current(), c.table, c.display, c.key, c.expression), c.expected) << c.name;
            ASSERT_EQ(messages.size(), c.messageStarts.size()) << c.name;
            for (std::size_t i = 0; i < messages.size(); ++i)
                EXPECT_EQ(messages[i].rfind(c.messageStarts[i], 0), 0u) << c.name << ": " << messages[i];
        }
        // The walk looks the value up for a control with a source field.
        ControlInterface& label = Control(5);
        label.sourceTable = u"CUST";
        label.sourceField = u"NAME";
        label.displayField = u"CITY";
        label.valueExpression = u"\"O'Neil\"";
        label.valueSet = false;
        RefreshControls(Current(), nullptr, 0, 1, *Current().Controls());
        EXPECT_EQ(label.GetValue(), u"Cork");
        EXPECT_TRUE(label.valueSet);
    });
    RunPage(steps);
    Data("Select Count(*) From CUST");
}

}  // namespace
}  // namespace wc
