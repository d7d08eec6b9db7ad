// The input field: what typing leaves in each value type, the checks made
// when the field is left, dates through mask and value format, generated
// codes and defaults, read-only fields, tap-and-hold, and the key event with
// its key actions.
#include <gtest/gtest.h>

#include "controls/input_control.h"
#include "controls_fixture.h"
#include "foundation/date_time_texts.h"
#include "interpreter/expression.h"
#include "platform/log.h"
#include "platform/ui/clipboard.h"

namespace wc {
namespace {

using test::Col;
using test::Events;
using test::StepDriver;

// The action code the cases add after a trace to cancel what would run next.
constexpr int kExitWithCancel = 74;
// The control that takes the focus when a field is left.
constexpr int kOtherControl = 99;

// Every test uses page 1, whose button `kOtherControl` at y 290 is where the focus goes when a
// field is left.
class InputControlTest : public test::ControlsTest {
protected:
    InputControlTest() {
        Page(1, "P", 240, 320);
        Control(1, kOtherControl, kControlButton, 0, 290, 100, 25);
    }

    // A text input in row `id` of the page.
    void Input(int id, const std::vector<Col>& extra = {}) {
        std::vector<Col> row = {{"PGDIPT", 1}};
        row.insert(row.end(), extra.begin(), extra.end());
        // Rows repeat every 9 ids at 30 pixels each. For example, ids 1 and 10 both sit at y 0,
        // which is fine because these tests reach fields by focusing their windows, not by
        // position. Row 9 (y 240) ends above the button.
        Control(1, id, kControlInput, 0, ((id - 1) % 9) * 30, 200, 25, row);
    }
    CMyEdit& Edit(int id) { return dynamic_cast<CMyEdit&>(Control(id)); }
    void Focus(int id) { Current().Controls()->GetControlWindow(id)->SetFocus(); }
    Text WindowText(int id) { return Edit(id).GetWindowText(); }
    // The focus has to be set first, since the injected text goes to the focused window.
    void Type(int id, const Text& text) {
        Focus(id);
        ui::InjectText(text);
    }
    // Sends the Ctrl+V character as one Char input. The tests rely on it pasting the clipboard
    // text into the focused field.
    void PressCtrlV() { ui::InjectInput({ui::InputKind::Char, {}, 0, u'\x16', 0}); }
    void TypeCharacter(char16_t unit) { ui::InjectInput({ui::InputKind::Char, {}, 0, unit, 0}); }
};

// Each case is one field on its own page: typed text, then what the window
// shows and what the field reports as its value.
TEST_F(InputControlTest, TypingLeavesWhatTheValueTypeAllows) {
    struct Case {
        const char* name;
        std::vector<Col> row;
        std::u16string typed;
        std::u16string shown;
        std::u16string value;
    };
    // Some outcomes worth noting: "1.2.3" keeps only the first point; a date keeps only digits and
    // the mask's separators; a date is cut at the mask's length; the value takes the PGDMKV form;
    // the 0x1d separator stays in text; a field with PGDEDT "2" takes nothing.
    const Case cases[] = {
        {"text within its maximum length", {{"PGDIPT", 1}, {"PGDMXL", 5}}, u"abcdefg", u"abcde", u"abcde"},
        {"text without a limit", {{"PGDIPT", 1}}, u"abc def", u"abc def", u"abc def"},
        {"integer drops letters", {{"PGDIPT", 2}}, u"12a3", u"123", u"123"},
        {"two decimals", {{"PGDIPT", 2}, {"PGDDEC", 2}}, u"1.234", u"1.23", u"1.23"},
        {"no decimals", {{"PGDIPT", 2}, {"PGDDEC", 0}}, u"1.", u"1", u"1"},
        {"one decimal point only", {{"PGDIPT", 2}}, u"1.2.3", u"1.23", u"1.23"},
        {"minus first", {{"PGDIPT", 2}, {"PGDANE", 1}}, u"-12", u"-12", u"-12"},
        {"minus inside is dropped", {{"PGDIPT", 2}, {"PGDANE", 1}}, u"1-2", u"12", u"12"},
        {"no negatives", {{"PGDIPT", 2}, {"PGDANE", 0}}, u"-12", u"12", u"12"},
        {"date drops letters", {{"PGDIPT", 3}, {"PGDMSK", "DD/MM/YYYY"}, {"PGDMKV", "YYYYMMDD"}},
         u"05a/02b/2024", u"05/02/2024", u"20240205"},
        {"date cut to its mask", {{"PGDIPT", 3}, {"PGDMSK", "DD/MM/YYYY"}, {"PGDMKV", "YYYYMMDD"}},
         u"05/02/20241", u"05/02/2024", u"20240205"},
        {"time", {{"PGDIPT", 4}, {"PGDMSK", "HH:MM"}, {"PGDMKV", "HHMM"}}, u"09:30", u"09:30", u"0930"},
        {"date and time", {{"PGDIPT", 8}, {"PGDMSK", "DD/MM/YYYY HH:MI"}, {"PGDMKV", "YYYYMMDDHHMI"}},
         u"05/02/2024 09:30", u"05/02/2024 09:30", u"202402050930"},
        {"group separator appended", {{"PGDIPT", 1}}, u"AB\x1d" u"C", u"AB\x1d" u"C", u"AB\x1d" u"C"},
        {"read-only takes nothing", {{"PGDIPT", 1}, {"PGDEDT", "2"}}, u"AB\x1d", u"", u""},
        {"password", {{"PGDIPT", 7}}, u"s3cret", u"s3cret", u"s3cret"},
    };
    int id = 0;
    // One field per case, with ids 1 to 16 in the order of `cases`.
    for (const Case& c : cases) Input(++id, c.row);
    StepDriver steps;
    id = 0;
    for (const Case& c : cases) {
        ++id;
        // `id` is captured by value because the loop variable keeps changing. `c` refers to an
        // element of `cases`, which outlives `RunPage`.
        steps.Then([&, id] { Type(id, c.typed); });
        steps.Then([&, id] {
            EXPECT_EQ(WindowText(id), Text(c.shown)) << c.name;
            EXPECT_EQ(Edit(id).GetValue(), Text(c.value)) << c.name;
        });
    }
    RunPage(steps);
}

TEST_F(InputControlTest, MinusOnlyAtTheStartOfAnEmptySelection) {
    struct Case {
        const char* name;
        bool allowNegative;
        int selStart, selEnd;
        bool paste;
        std::u16string expected;
    };
    const Case cases[] = {
        {"typed at the start", true, 0, 0, false, u"-12"},
        {"typed at the end", true, 2, 2, false, u"12"},
        {"typed over a selection", true, 0, 2, false, u"12"},
        {"pasted where negatives are allowed", true, 0, 0, true, u"-512"},
        {"pasted where they are not", false, 0, 0, true, u"512"},
    };
    int id = 0;
    for (const Case& c : cases) Input(++id, {{"PGDIPT", 2}, {"PGDANE", c.allowNegative ? 1 : 0}});
    StepDriver steps;
    id = 0;
    for (const Case& c : cases) {
        ++id;
        steps.Then([&, id] {
            // Each case restarts from "12" with the chosen selection. A minus typed anywhere but
            // at an empty selection at position 0 is dropped, while a pasted "-5" keeps its minus
            // only where negatives are allowed.
            Edit(id).SetValue(u"12");
            Focus(id);
            Edit(id).SelectRange(c.selStart, c.selEnd, false);
            if (c.paste) {
                ui::SetClipboardText(u"-5");
                PressCtrlV();
            } else {
                TypeCharacter(u'-');
            }
        });
        steps.Then([&, id] { EXPECT_EQ(WindowText(id), Text(c.expected)) << c.name; });
    }
    RunPage(steps);
}

// Each case types into its field, then moves the focus away.
TEST_F(InputControlTest, LeavingTheFieldChecksItsText) {
    struct Case {
        const char* name;
        std::vector<Col> row;
        std::u16string typed;
        std::u16string left;
    };
    // Column sets shared by several cases. The time and date-time sets give no PGDMKV.
    const std::vector<Col> time = {{"PGDIPT", 4}, {"PGDMSK", "HH:MM"}};
    const std::vector<Col> date = {{"PGDIPT", 3}, {"PGDMSK", "DD/MM/YYYY"}, {"PGDMKV", "YYYYMMDD"}};
    const std::vector<Col> dateTime = {{"PGDIPT", 8}, {"PGDMSK", "DD/MM/YYYY HH:MI"}};
    const Case cases[] = {
        {"below the minimum", {{"PGDIPT", 2}, {"PGDMNV", "10"}}, u"5", u""},
        {"empty with a minimum", {{"PGDIPT", 2}, {"PGDMNV", "10"}}, u"", u""},
        {"within the limits", {{"PGDIPT", 2}, {"PGDMNV", "10"}, {"PGDMXV", "100"}}, u"15", u"15"},
        {"above the maximum", {{"PGDIPT", 2}, {"PGDMXV", "100"}}, u"150", u""},
        {"one-digit hour", time, u"9:30", u"09:30"},
        {"no such hour", time, u"25:00", u""},
        {"real date", date, u"05/02/2024", u"05/02/2024"},
        {"no such day", date, u"31/02/2024", u""},
        {"real date and time", dateTime, u"05/02/2024 23:59", u"05/02/2024 23:59"},
        {"no such minute", dateTime, u"05/02/2024 23:60", u""},
    };
    int id = 0;
    for (const Case& c : cases) {
        std::vector<Col> row = c.row;
        // PGDSVR is set to the field's own id, so each field saves into the project variable with
        // the same number, as the check after leaving reads.
        row.push_back({"PGDSVR", ++id});
        Input(id, row);
    }
    StepDriver steps;
    id = 0;
    for (const Case& c : cases) {
        ++id;
        steps.Then([&, id] { Type(id, c.typed); });
        // Moving the focus to the button is what leaves the field and runs its check.
        steps.Then([&] { Focus(kOtherControl); });
        steps.Then([&, id] {
            // A text that fails its check is cleared to empty. A one-digit hour "9:30" comes back
            // as "09:30".
            EXPECT_EQ(WindowText(id), Text(c.left)) << c.name;
            // The field's value goes into its variable as the focus leaves.
            EXPECT_EQ(GetProjectVariableStore(app, u"").Get(id), Edit(id).GetValue()) << c.name;
        });
    }
    RunPage(steps);
}

TEST_F(InputControlTest, DateShownByMaskKeptByValueFormat) {
    Input(1, {{"PGDIPT", 3}, {"PGDMSK", "DD/MM/YYYY"}, {"PGDMKV", "YYYYMMDD"}, {"PGDSVR", 4}, {"PGDSLV", 5}});
    Input(2, {{"PGDIPT", 4}, {"PGDMSK", "HH:MM"}, {"PGDMKV", "HHMMSS"}});
    StepDriver steps;
    steps.Then([&] {
        // `SetValue` takes the value in the PGDMKV form, and the window shows it through the mask.
        // PGDSVR 4 and PGDSLV 5 receive the value in the project and page variables.
        Edit(1).SetValue(u"20240205");
        EXPECT_EQ(WindowText(1), u"05/02/2024");
        EXPECT_EQ(Edit(1).GetValue(), u"20240205");
        EXPECT_EQ(GetProjectVariableStore(app, u"").Get(4), u"20240205");
        EXPECT_EQ(Current().LocalVariables().Get(5), u"20240205");
        // The value format HHMMSS holds seconds that the mask HH:MM does not show. The value keeps
        // "093000" while the window shows "09:30".
        Edit(2).SetValue(u"093000");
        EXPECT_EQ(WindowText(2), u"09:30");
        EXPECT_EQ(Edit(2).GetValue(), u"093000");
    });
    RunPage(steps);
}

TEST_F(InputControlTest, GeneratedCodeIsNewAtEveryReading) {
    Input(1, {{"PGDIPT", 5}, {"PGDFCE", "GC"}, {"PGDSVR", 7}, {"PGDSLV", 8}});
    StepDriver steps;
    steps.Then([&] {
        Text first = Edit(1).GetValue();
        // Advancing the clock by 1000 ms moves the time text on by a second, so a second reading
        // differs from the first.
        clock.Advance(1000);
        Text date;
        Text time;
        CurrentDateTimeText(&date, &time);
        Text second = Edit(1).GetValue();
        EXPECT_NE(first, second);
        // A generated code is the PGDFCE prefix followed by the current date text and time text,
        // and it is written to the window and both variables at each reading.
        EXPECT_EQ(second, u"GC" + date + time);
        EXPECT_EQ(WindowText(1), second);
        EXPECT_EQ(GetProjectVariableStore(app, u"").Get(7), second);
        EXPECT_EQ(Current().LocalVariables().Get(8), second);
        EXPECT_TRUE(Edit(1).RefreshDefaultValue());
    });
    RunPage(steps);
}

TEST_F(InputControlTest, DefaultsAtOpenAndOnRefresh) {
    app.TerminalNumber = Text(u"T42");
    // Type 6 takes the terminal number, "T42", and the PGDDFV "ignored" is not used. PGDSVR 3
    // receives that value.
    Input(1, {{"PGDIPT", 6}, {"PGDDFV", "ignored"}, {"PGDSVR", 3}});
    Input(2, {{"PGDIPT", 3}, {"PGDATF", 1}, {"PGDMSK", "DD/MM/YYYY"}, {"PGDMKV", "YYYYMMDD"}});
    Input(3, {{"PGDIPT", 1}, {"PGDDFV", "start"}, {"PGDEVN", Events({"X6"})}});
    Trace(1, 3, "X6", 1, "modified");
    StepDriver steps;
    steps.Then([&] {
        EXPECT_EQ(WindowText(1), u"T42");
        EXPECT_EQ(GetProjectVariableStore(app, u"").Get(3), u"T42");
        Text today;
        CurrentDateTimeText(&today, nullptr);
        EXPECT_EQ(Edit(2).GetValue(), today);
        // Filling the default while the page was built ran no X6.
        EXPECT_EQ(WindowText(3), u"start");
        EXPECT_TRUE(trace.empty());
        // 24 * 3600 * 1000 ms is one day, so the date default moves to the next day.
        clock.Advance(24LL * 3600 * 1000);
        EXPECT_TRUE(Edit(2).RefreshDefaultValue());
        Text tomorrow;
        CurrentDateTimeText(&tomorrow, nullptr);
        EXPECT_EQ(Edit(2).GetValue(), tomorrow);
        // The fixed text default "start" is not refreshed, and the call reports false.
        EXPECT_FALSE(Edit(3).RefreshDefaultValue());
    });
    RunPage(steps);
}

TEST_F(InputControlTest, ReadOnlyFieldIsPassedOverByTab) {
    Input(1, {{"PGDEDT", "2"}});
    Input(2, {{"PGDIPT", 7}});
    StepDriver steps;
    steps.Then([&] {
        CMyEdit& field = Edit(1);
        // PGDEDT "2" makes the field read-only but leaves its window enabled and without
        // `WS_TABSTOP`. Setting class property 2 to "1" undoes both.
        EXPECT_TRUE(field.IsReadOnly());
        EXPECT_TRUE(field.IsWindowEnabled());
        EXPECT_EQ(field.GetStyle() & ui::WS_TABSTOP, 0u);
        field.SetClassProperty(2, u"1");
        EXPECT_FALSE(field.IsReadOnly());
        EXPECT_NE(field.GetStyle() & ui::WS_TABSTOP, 0u);
        EXPECT_EQ(Edit(2).SendMessage(ui::EM_GETPASSWORDCHAR), u'*');
    });
    RunPage(steps);
}

TEST_F(InputControlTest, LimitsSetByTheProperties) {
    Input(1, {{"PGDIPT", 2}});
    Input(2, {{"PGDIPT", 1}});
    StepDriver steps;
    steps.Then([&] {
        // Judging by the outcomes: on a number, property 52 with "1" gives one decimal, so "1.27"
        // shows "1.2". Property 50 with "2" sets a minimum. On text, property 49 with "3" caps the
        // length.
        Edit(1).SetClassProperty(52, u"1");
        Edit(1).SetClassProperty(50, u"2");
        Edit(2).SetClassProperty(49, u"3");
        Edit(2).SetClassProperty(52, u"1");  // decimals are for numbers only
        EXPECT_FALSE(Edit(2).decimalsOn);
        Type(1, u"1.27");
    });
    steps.Then([&] {
        EXPECT_EQ(WindowText(1), u"1.2");
        Type(2, u"abcd");
    });
    steps.Then([&] {
        EXPECT_EQ(WindowText(2), u"abc");
        // Field 1 was left when `Type(2, ...)` moved the focus to field 2, so field 1's minimum
        // check has run by the next step.
        Focus(1);
    });
    steps.Then([&] {
        EXPECT_EQ(WindowText(1), u"") << "1.2 is below the minimum 2";
        Edit(2).SetClassProperty(49, u"");
        EXPECT_FALSE(Edit(2).maxLengthOn);
    });
    RunPage(steps);
}

TEST_F(InputControlTest, CorrectionsRunTheChangeEventAgain) {
    // PGDDEC 2 makes a third decimal a correction, which the step below counts in X6 runs.
    Input(1, {{"PGDIPT", 2}, {"PGDDEC", 2}, {"PGDEVN", Events({"X6"})}});
    Trace(1, 1, "X6", 1, "modified");
    StepDriver steps;
    steps.Then([&] { Type(1, u"1.234"); });
    steps.Then([&] {
        // "1", "1.", "1.2", "1.23"; then "1.234" is corrected: the correction
        // runs X6 for "1.23" inside the pass that saw "1.234", which runs it too.
        EXPECT_EQ(trace.size(), 6u);
        EXPECT_EQ(WindowText(1), u"1.23");
    });
    RunPage(steps);
}

TEST_F(InputControlTest, HoldRunsX18AndSwallowsItsClick) {
    Input(1, {{"PGDEVN", Events({"X1", "X18"})}});
    Trace(1, 1, "X1", 1, "tap");
    Trace(1, 1, "X18", 1, "hold");
    StepDriver steps;
    steps.Then([&] { ui::InjectHold(CentreOf(1), 1000); });
    steps.Wait(1500).Then([&] {
        EXPECT_EQ(trace, (std::vector<std::string>{"hold"}));
        ui::InjectTap(CentreOf(1));
    });
    // After a hold, a later tap on the same field still runs X1, so only the hold's own click is
    // swallowed.
    steps.Wait(1500).Then([&] { EXPECT_EQ(trace, (std::vector<std::string>{"hold", "tap"})); });
    RunPage(steps);
}

TEST_F(InputControlTest, EnterRunsTheKeyEventTheKeyActionsThenTheForm) {
    struct Case {
        const char* name;
        bool keyEventCancels;
        bool keyActionCancels;
        std::vector<std::string> expected;
    };
    // A cancel in the input's X15 or in its "13" key actions stops only the form's X15. The "13"
    // key actions still run after a cancelled key event.
    const Case cases[] = {
        {"nothing cancels", false, false, {"input key 13", "key action 13", "form key 13"}},
        {"the key event cancels", true, false, {"input key 13", "key action 13"}},
        {"a key action cancels", false, true, {"input key 13", "key action 13"}},
    };
    int id = 0;
    for (const Case& c : cases) {
        ++id;
        Input(id, {{"PGDEVN", Events({"X15"})}});
        Action(1, id, "X15", 1, test::kTraceAction, "\"input key \"" + test::kPlus + "KEYPRESSED");
        if (c.keyEventCancels) Action(1, id, "X15", 2, kExitWithCancel, "");
        Action(1, id, "13", 1, test::kTraceAction, "\"key action \"" + test::kPlus + "KEYPRESSED");
        // A key action for code 65 that Enter must not run. It shows that key actions are chosen
        // by the pressed key's code.
        Action(1, id, "65", 2, test::kTraceAction, "\"not this key\"");
        if (c.keyActionCancels) Action(1, id, "13", 3, kExitWithCancel, "");
    }
    // Gives page 1 its own X15 event. The actions on control -2 are the ones traced as "form key".
    Exec("Update MFPAG Set PAGEVN = 'X15' Where PAGIDJ = 1");
    Action(1, -2, "X15", 1, test::kTraceAction, "\"form key \"" + test::kPlus + "KEYPRESSED");
    StepDriver steps;
    id = 0;
    for (const Case& c : cases) {
        ++id;
        steps.Then([&, id] {
            trace.clear();
            Focus(id);
            ui::InjectKeyPress(ui::VK_RETURN);
        });
        steps.Then([&] { EXPECT_EQ(trace, c.expected) << c.name; });
    }
    RunPage(steps);
}

TEST_F(InputControlTest, KeyModeSaysWhenKeyActionsRun) {
    struct Case {
        int mode;
        std::size_t runs;
    };
    // In key modes 1 and 2 one press of 'A' runs the code-65 key action once, and in mode 3 it
    // runs twice.
    const Case cases[] = {{1, 1}, {2, 1}, {3, 2}};
    Input(1);
    Action(1, 1, "65", 1, test::kTraceAction, "\"A\"");
    StepDriver steps;
    for (const Case& c : cases) {
        steps.Then([&] {
            trace.clear();
            app.KeyEventMode = c.mode;
            Focus(1);
            ui::InjectKeyPress('A');
        });
        steps.Then([&] { EXPECT_EQ(trace.size(), c.runs) << "key mode " << c.mode; });
    }
    RunPage(steps);
}

TEST_F(InputControlTest, FailedKeyActionReadIsToldAndTriedAgain) {
    app.KeyEventMode = 1;
    Input(1);
    Action(1, 1, "65", 1, test::kTraceAction, "\"A\"");
    StepDriver steps;
    steps.Then([&] {
        // Renaming MFACT away makes the key actions' read fail. The next step checks the message,
        // a count of -1 and that no action ran.
        Exec("Alter Table MFACT Rename To MFACT_AWAY");
        Focus(1);
        ui::InjectKeyPress('A');
    });
    steps.Then([&] {
        EXPECT_EQ(messages, (std::vector<std::string>{"Error reading the actions of the page!"}));
        EXPECT_EQ(Edit(1).KeyActionCount(), -1);
        EXPECT_TRUE(trace.empty());
        Exec("Alter Table MFACT_AWAY Rename To MFACT");
        // After the table is back, the next key press reads the actions again, because a count of
        // -1 is not kept as final.
        ui::InjectKeyPress('A');
    });
    steps.Then([&] {
        EXPECT_EQ(Edit(1).KeyActionCount(), 1);
        EXPECT_EQ(trace, (std::vector<std::string>{"A"}));
    });
    RunPage(steps);
}

TEST_F(InputControlTest, PasswordKeysReachNoLog) {
    std::vector<std::string> logged;
    // `SetLogSink` returns the sink it replaces, and that sink is restored after `RunPage` so
    // later tests log as before.
    LogSink previous = SetLogSink([&](std::string_view area, const Text& line) {
        logged.push_back(std::string(area) + ": " + line.ToUtf8());
    });
    app.KeyEventMode = 3;
    Input(1, {{"PGDIPT", 7}, {"PGDEVN", Events({"X15", "X6"})}});
    Action(1, 1, "X15", 1, test::kAssignAction, test::Params({"VAR(1)", "KEYPRESSED"}));
    Action(1, 1, "83", 1, test::kAssignAction, test::Params({"VAR(2)", "KEYPRESSED"}));
    Trace(1, 1, "X6", 1, "changed");
    StepDriver steps;
    steps.Then([&] { Type(1, u"S3"); });
    steps.Then([&] {
        EXPECT_EQ(Edit(1).GetValue(), u"S3");
        // The project's own actions still read the key.
        EXPECT_EQ(GetProjectVariableStore(app, u"").Get(1), u"51");
        EXPECT_EQ(GetProjectVariableStore(app, u"").Get(2), u"83");
        // X6 runs once per typed character, two in all.
        EXPECT_EQ(trace.size(), 2u);
    });
    RunPage(steps);
    SetLogSink(previous);
    // No logged line may hold either key code or the typed text.
    for (const std::string& line : logged) {
        EXPECT_EQ(line.find("83"), std::string::npos) << line;
        EXPECT_EQ(line.find("51"), std::string::npos) << line;
        EXPECT_EQ(line.find("S3"), std::string::npos) << line;
    }
}

TEST_F(InputControlTest, ValueSurvivesANewWindow) {
    Input(1, {{"PGDIPT", 3}, {"PGDMSK", "DD/MM/YYYY"}, {"PGDMKV", "YYYYMMDD"}});
    StepDriver steps;
    steps.Then([&] {
        Edit(1).SetValue(u"20241231");
        // The value is kept by the control, so it survives `Destroy` and the new window created
        // with id 1000 shows it through the mask.
        Edit(1).Destroy();
        EXPECT_EQ(Edit(1).GetValue(), u"20241231");
        Edit(1).Create(&Current(), 1000);
        EXPECT_EQ(WindowText(1), u"31/12/2024");
    });
    RunPage(steps);
}

TEST_F(InputControlTest, FocusAndStylusEventsAreSilentWhileTheDialogIsOpen) {
    Input(1, {{"PGDEVN", Events({"X1", "X2", "X3", "X7"})}});
    for (const char* code : {"X1", "X2", "X3", "X7"}) Trace(1, 1, code, 1, code);
    StepDriver steps;
    steps.Then([&] { ui::InjectTap(CentreOf(1)); });
    steps.Wait(1000).Then([&] { Focus(kOtherControl); });
    steps.Then([&] {
        // A tap gives X2 then X1, and leaving the field gives X3.
        EXPECT_EQ(trace, (std::vector<std::string>{"X2", "X1", "X3"}));
        trace.clear();
        // While `dialogOpen` is set, the tap and the focus change that follows run none of the
        // four events.
        Edit(1).dialogOpen = true;
        ui::InjectTap(CentreOf(1));
    });
    steps.Wait(1000).Then([&] { Focus(kOtherControl); });
    steps.Then([&] {
        EXPECT_TRUE(trace.empty());
        Edit(1).dialogOpen = false;
        ui::InjectTap(CentreOf(1));
        ui::InjectTap(CentreOf(1));
    });
    // After `dialogOpen` is cleared, two taps give X2, X1, X7, X1. X2 does not come again because
    // the field already has the focus.
    steps.Wait(1000).Then([&] { EXPECT_EQ(trace, (std::vector<std::string>{"X2", "X1", "X7", "X1"})); });
    RunPage(steps);
}

TEST_F(InputControlTest, AScanGoesToTheFocusedInputThatWantsIt) {
    struct Case {
        const char* name;
        int focus;
        std::vector<std::string> expected;
    };
    const Case cases[] = {
        {"an input with a scan list", 1, {"input scanned"}},
        {"an input without one", 2, {"form scanned"}},
        {"another control", kOtherControl, {"form scanned"}},
    };
    // Gives page 1 the scan event S_(6), traced as "form scanned" through control -2.
    Exec("Update MFPAG Set PAGEVN = 'S_(6)' Where PAGIDJ = 1");
    Trace(1, -2, "S_(6)", 1, "form scanned");
    Input(1, {{"PGDEVN", Events({"S_(6)"})}});
    Trace(1, 1, "S_(6)", 1, "input scanned");
    Input(2, {{"PGDEVN", Events({"X1"})}});
    StepDriver steps;
    for (const Case& c : cases) {
        steps.Then([&] {
            trace.clear();
            Focus(c.focus);
            // Posting `kMsgScanStored` to the page window starts the scan handling. A focused
            // input with its own S_(6) takes the scan, and in every other case the page's S_(6)
            // runs.
            ui::PostMessage(Current().Handle(), kMsgScanStored);
        });
        steps.Then([&] { EXPECT_EQ(trace, c.expected) << c.name; });
    }
    RunPage(steps);
}

TEST_F(InputControlTest, WindowStylesFollowTheRow) {
    struct Case {
        const char* name;
        std::vector<Col> row;
        std::uint32_t present;
        std::uint32_t absent;
    };
    // PGDSTP "1" gives a multi-line field only for text, while a number (PGDIPT 2) stays
    // single-line with `ES_AUTOHSCROLL`. PGDJTF 3 and 2 give right and centred alignment, PGDHDD
    // "0" clears `WS_VISIBLE`, and PGDBDR 1 adds a border with a tab stop.
    const Case cases[] = {
        {"multi-line text", {{"PGDSTP", "1"}}, ui::ES_MULTILINE | ui::ES_WANTRETURN, ui::ES_AUTOHSCROLL},
        {"multi-line is for text only", {{"PGDSTP", "1"}, {"PGDIPT", 2}}, ui::ES_AUTOHSCROLL, ui::ES_MULTILINE},
        {"right aligned", {{"PGDJTF", 3}}, ui::ES_RIGHT, ui::ES_CENTER},
        {"centred", {{"PGDJTF", 2}}, ui::ES_CENTER, ui::ES_RIGHT},
        {"hidden", {{"PGDHDD", "0"}}, 0, ui::WS_VISIBLE},
        {"bordered", {{"PGDBDR", 1}}, ui::WS_BORDER | ui::WS_TABSTOP, 0},
    };
    int id = 0;
    for (const Case& c : cases) Input(++id, c.row);
    StepDriver steps;
    steps.Then([&] {
        int n = 0;
        for (const Case& c : cases) {
            std::uint32_t style = Edit(++n).GetStyle();
            EXPECT_EQ(style & c.present, c.present) << c.name;
            EXPECT_EQ(style & c.absent, 0u) << c.name;
        }
        // `SetAlignment(1)` clears both the right and centre styles of the right-aligned field 3.
        Edit(3).SetAlignment(1);
        EXPECT_EQ(Edit(3).GetStyle() & (ui::ES_RIGHT | ui::ES_CENTER), 0u);
    });
    RunPage(steps);
}

TEST_F(InputControlTest, AnInputOfTheTerminalCodeTypeStartsWithTheTerminalCode) {
    app.TerminalNumber = u"T042";
    // Type 6 takes `app.TerminalNumber` with no PGDDFV, while field 2, a plain text field, shows
    // its PGDDFV default.
    Input(1, {{"PGDIPT", 6}});
    Input(2, {{"PGDDFV", "given"}});
    StepDriver steps;
    steps.Then([&] {
        EXPECT_EQ(Control(1).GetValue(), u"T042");
        EXPECT_EQ(Control(2).GetValue(), u"given");
    });
    RunPage(steps);
}

}  // namespace
}  // namespace wc
