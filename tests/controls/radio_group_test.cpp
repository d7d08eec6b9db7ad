// The radio group: the grid its buttons lie in, the value rules of the
// checked item, the order of its focus and selection events, its fill with
// the failure text, a new set of windows that keeps items and check, and the
// blink sequence of its background.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "controls/radio_group_control.h"
#include "controls_fixture.h"
#include "data/query.h"
#include "interpreter/expression.h"
#include "platform/ui/message_loop.h"

namespace wc {
namespace {

using test::Events;
using test::StepDriver;

// Converts each Text to UTF-8 in the same order, so gtest can compare and print the lists as
// std::string vectors; an empty input gives an empty vector.
std::vector<std::string> Utf8(const std::vector<Text>& texts) {
    std::vector<std::string> out;
    for (const Text& t : texts) out.push_back(t.ToUtf8());
    return out;
}

// Each test gets page 1 (240 x 320) and an open data connection whose FRUIT table holds the rows
// C/Cherry and D/Date, which the SQL fill test reads back.
class RadioGroupTest : public test::ControlsTest {
protected:
    RadioGroupTest() {
        Page(1, "P", 240, 320);
        app.DataConnection = std::make_unique<DatabaseConnection>();
        // The connection must be open before Data runs, because the Create and Insert statements
        // below go through it.
        app.DataConnection->Open(Text(u"\\data.wdb"), Text(), 1000, false);
        Data("Create Table FRUIT (CODE Text, NAME Text)");
        Data("Insert Into FRUIT Values ('C', 'Cherry')");
        Data("Insert Into FRUIT Values ('D', 'Date')");
    }
    // Runs one statement on the data connection and fails the test with the query's lastError text
    // when it does not execute; ASSERT_TRUE returns only from this helper.
    void Data(const std::string& sql) {
        Query query(app.DataConnection.get());
        ASSERT_TRUE(query.Execute(Text::FromUtf8(sql))) << query.lastError.ToUtf8();
    }
    // Possible answers "A1".."An" with captions "Item 1".."Item n".
    void Answers(int id, int count) {
        // Each MFPGR row ties an answer to page 1 and the control id, with position i; for
        // example, a count of 3 writes A1/Item 1, A2/Item 2 and A3/Item 3.
        for (int i = 1; i <= count; ++i) {
            Insert("MFPGR", {{"PGRIDJ", 1}, {"PGRIDC", id}, {"PGRPOS", i}, {"PGRRSP", "A" + std::to_string(i)},
                             {"PGRSCR", "Item " + std::to_string(i)}});
        }
    }
    // A group filled from its answers when the page is built.
    void Group(int id, int count, int columns, std::vector<test::Col> extra = {}) {
        // The fixed columns come first and the caller's extra columns are appended after them;
        // PGDSTP carries the column count.
        std::vector<test::Col> cols = {{"PGDOPT", 2}, {"PGDTOS", 1}, {"PGDSTP", columns}};
        cols.insert(cols.end(), extra.begin(), extra.end());
        Control(1, id, kControlRadioGroup, 10, 10, 200, 90, cols);
        Answers(id, count);
    }
    // A reference dynamic_cast throws std::bad_cast when the control with this id is not a
    // RadioGroup, so a wrong id fails the test instead of giving a bad reference.
    RadioGroup& GroupOf(int id) { return dynamic_cast<RadioGroup&>(Control(id)); }
    // Gives the midpoint of a button's window rect, used as the tap point; a rect from (10, 10) to
    // (110, 40) gives (60, 25).
    ui::Point CentreOfButton(int id, int index) {
        ui::Rect r = GroupOf(id).Button(index)->GetWindowRect();
        return {(r.left + r.right) / 2, (r.top + r.bottom) / 2};
    }
};

TEST_F(RadioGroupTest, ItemsFillColumnsTopToBottomInsideTheGroup) {
    struct Case {
        const char* name;
        int items;
        int columns;
        int border;
        int rows;
    };
    // The expected rows equal items divided by max(columns, 1), rounded up: 5 items in 2 columns
    // give 3 rows, 4 in 3 give 2, and 3 with 0 columns are laid out in one column of 3.
    const Case cases[] = {
        {"five in two columns", 5, 2, 0, 3},
        {"four in three columns", 4, 3, 1, 2},
        {"columns below one give one", 3, 0, 0, 3},
        {"one item", 1, 1, 1, 1},
    };
    // Ids run 1 to 4 in case order, and the check loop below counts them the same way with ++n;
    // each group's plane is set to its id.
    int id = 0;
    for (const Case& c : cases) {
        ++id;
        Group(id, c.items, c.columns, {{"PGDPLN", id}, {"PGDBDR", c.border}});
    }
    // Lets the groups read their answers while the page is built, so the items and buttons exist
    // when the first step runs.
    app.FillListsAtBuild = true;
    StepDriver steps;
    steps.Then([&] {
        int n = 0;
        for (const Case& c : cases) {
            RadioGroup& group = GroupOf(++n);
            ASSERT_EQ(group.GetItemCount(), c.items) << c.name;
            EXPECT_EQ(group.Rows(), c.rows) << c.name;
            // The usable area is the group rect shrunk by the border on every side; for a 200 x 90
            // group with border 1 it is 198 x 88.
            ui::Rect area = group.ScreenRect().Inflate(-c.border, -c.border);
            // A column count below one counts as one, which also keeps the width check below from
            // dividing by zero.
            int columns = std::max(c.columns, 1);
            for (int i = 0; i < c.items; ++i) {
                ui::Rect cell = group.ButtonRect(i);
                // Integer division gives the lower bound: in the four-in-three case a cell must be
                // at least 198 / 3 = 66 wide and 88 / 2 = 44 high.
                EXPECT_GE(cell.Width(), area.Width() / columns) << c.name << " item " << i;
                EXPECT_GE(cell.Height(), area.Height() / c.rows) << c.name << " item " << i;
                EXPECT_TRUE(cell.left >= area.left && cell.right <= area.right && cell.top >= area.top &&
                            cell.bottom <= area.bottom)
                    << c.name << " item " << i << " lies outside the group";
                // i % rows places the item within its column: a non-zero result continues the
                // column under item i - 1, while zero past the first item starts a new column
                // beside item i - rows. With 5 items in 3 rows, item 3 opens column two next to
                // item 0.
                if (i % c.rows != 0) {
                    EXPECT_EQ(cell.left, group.ButtonRect(i - 1).left) << c.name << ": same column as the one above";
                    EXPECT_EQ(cell.top, group.ButtonRect(i - 1).bottom) << c.name << ": right below it";
                } else if (i > 0) {
                    EXPECT_EQ(cell.left, group.ButtonRect(i - c.rows).right) << c.name << ": next column";
                    EXPECT_EQ(cell.top, area.top) << c.name << ": from the top again";
                }
            }
        }
        // The five-item group: items 1-3 in the first column, 4-5 in the second.
        RadioGroup& five = GroupOf(1);
        // The real button windows must show the same split as ButtonRect.
        EXPECT_EQ(five.Button(2)->GetWindowRect().left, five.Button(0)->GetWindowRect().left);
        EXPECT_GT(five.Button(3)->GetWindowRect().left, five.Button(2)->GetWindowRect().left);
        EXPECT_EQ(five.Button(3)->GetWindowRect().top, five.Button(0)->GetWindowRect().top);
    });
    RunPage(steps);
}

TEST_F(RadioGroupTest, TheCheckedItemIsTheValueAndGoesIntoTheBoundVariables) {
    // PGDSVR and PGDSLV bind the group to project variable 7 and local variable 8, and each
    // SetValue below is read back from both.
    Group(1, 3, 1, {{"PGDSVR", 7}, {"PGDSLV", 8}});
    // This second group has no answer rows, so it is checked as the empty case.
    Control(1, 2, kControlRadioGroup, 10, 150, 200, 60, {{"PGDOPT", 2}});
    app.FillListsAtBuild = true;
    StepDriver steps;
    steps.Then([&] {
        RadioGroup& group = GroupOf(1);
        EXPECT_EQ(group.GetValue(), u"") << "nothing checked yet";
        // SetValue checks the item whose key matches; GetText then returns that item's caption.
        group.SetValue(u"A2");
        EXPECT_EQ(group.GetValue(), u"A2");
        EXPECT_EQ(group.GetText(), u"Item 2");
        EXPECT_EQ(GetProjectVariableStore(app, u"").Get(7), u"A2");
        EXPECT_EQ(Current().LocalVariables().Get(8), u"A2");

        group.SetValue(u"nobody");
        EXPECT_EQ(group.GetValue(), u"A2") << "an unknown value keeps the check";

        // Items are counted from 1: item 3 has the key A3, and index 0 clears the check.
        group.SelectItem(3);
        EXPECT_EQ(group.GetValue(), u"A3");
        // An index past the items empties the value field but leaves the buttons as they were, so
        // GetValue still returns A3 and does not simply return value.
        group.SelectItem(9);
        EXPECT_EQ(group.value, u"") << "beyond the items only the value text empties";
        EXPECT_EQ(group.GetValue(), u"A3");
        group.SelectItem(0);
        EXPECT_EQ(group.GetValue(), u"") << "item 0 unchecks";
        EXPECT_EQ(group.value, u"");
        EXPECT_EQ(group.GetText(), u"");

        EXPECT_EQ(GroupOf(2).GetItemCount(), 0);
        EXPECT_EQ(GroupOf(2).GetValue(), u"") << "a group without items";
    });
    RunPage(steps);
}

TEST_F(RadioGroupTest, FocusAndSelectionEventsRunInOrderAndOnlyForTheUser) {
    // The group answers the three events X2, X3 and X6, and control 2 is an input field that can
    // take the focus away.
    Group(1, 3, 1, {{"PGDEVN", Events({"X2", "X3", "X6"})}});
    Control(1, 2, kControlInput, 10, 200, 100, 20);
    // Makes each of the three events on control 1 append its code to trace, so the tests can see
    // the order.
    for (const char* code : {"X2", "X3", "X6"}) Trace(1, 1, code, 1, code);
    app.FillListsAtBuild = true;
    StepDriver steps;
    // Each step injects one tap, and the next step checks the trace after the message loop has
    // handled it.
    steps.Then([&] { ui::InjectTap(CentreOfButton(1, 0)); });
    steps.Then([&] {
        EXPECT_EQ(trace, (std::vector<std::string>{"X2", "X6"})) << "the first tap";
        EXPECT_EQ(GroupOf(1).GetValue(), u"A1");
        EXPECT_TRUE(GroupOf(1).HasFocus());
        trace.clear();
        // Tapping the item that is already checked must run none of the three events.
        ui::InjectTap(CentreOfButton(1, 0));
    });
    steps.Then([&] {
        EXPECT_EQ(trace, std::vector<std::string>{}) << "the checked item again";
        ui::InjectTap(CentreOfButton(1, 2));
    });
    steps.Then([&] {
        // Moving to another button of the same group runs X3, X2 and X6, in that order.
        EXPECT_EQ(trace, (std::vector<std::string>{"X3", "X2", "X6"})) << "another item of the group";
        EXPECT_EQ(GroupOf(1).GetValue(), u"A3");
        trace.clear();
        // Changing the check from code, through either setter, runs no event at all; only taps do.
        GroupOf(1).SetValue(u"A1");
        GroupOf(1).SelectItem(2);
        EXPECT_EQ(trace, std::vector<std::string>{}) << "setters run no X6";
        // A tap on the input field moves the focus out, and only X3 runs.
        ui::InjectTap(CentreOf(2));
    });
    steps.Then([&] {
        EXPECT_EQ(trace, std::vector<std::string>{"X3"}) << "the focus leaves the group";
        EXPECT_FALSE(GroupOf(1).HasFocus());
    });
    RunPage(steps);
}

TEST_F(RadioGroupTest, SqlRowsComeBeforeTheAnswersAndAFailureLeavesTheGroupEmpty) {
    // Group 1 reads its rows from the query in PGDSQA and also has two answers; group 2 gets
    // table, column and filter settings with which its fill fails.
    Control(1, 1, kControlRadioGroup, 10, 10, 200, 90,
            {{"PGDOPT", 3}, {"PGDTOS", 3}, {"PGDSQA", "\"Select NAME, CODE From FRUIT Order By NAME\""}});
    Answers(1, 2);
    Control(1, 2, kControlRadioGroup, 10, 110, 200, 90,
            {{"PGDOPT", 2}, {"PGDTOS", 2}, {"PGDCTB", "FRUIT"}, {"PGDCCL", "NAME"}, {"PGDFVR", "2.4"},
             {"PGDFLT", "CODE ="}});
    Answers(2, 2);
    StepDriver steps;
    steps.Then([&] {
        // FillButtons returns an error text, empty on success. The query's rows, in NAME order,
        // come before the answers, and texts and keys stay paired.
        EXPECT_EQ(GroupOf(1).FillButtons(), u"");
        ListItems items = GroupOf(1).CurrentItems();
        EXPECT_EQ(Utf8(items.texts), (std::vector<std::string>{"Cherry", "Date", "Item 1", "Item 2"}));
        EXPECT_EQ(Utf8(items.keys), (std::vector<std::string>{"C", "D", "A1", "A2"}));

        // Only the fixed heading and its CRLF, 39 characters, are compared; the detail after it is
        // not checked.
        Text error = GroupOf(2).FillButtons();
        EXPECT_EQ(error.Left(39), u"Error filling the radio button group!\r\n");
        EXPECT_EQ(GroupOf(2).GetItemCount(), 0) << "the answers read first are dropped too";
        // A second fill replaces the items rather than appending, so the count stays 4 and does
        // not become 8.
        EXPECT_EQ(GroupOf(1).FillButtons(), u"") << "a second fill starts afresh";
        EXPECT_EQ(GroupOf(1).GetItemCount(), 4);
    });
    RunPage(steps);
}

TEST_F(RadioGroupTest, NewWindowsKeepTheCaptionsAndTheCheck) {
    Group(1, 3, 2);
    app.FillListsAtBuild = true;
    StepDriver steps;
    steps.Then([&] {
        RadioGroup& group = GroupOf(1);
        group.SetValue(u"A3");
        // The parent is taken before Destroy, so Create can build the buttons again under the same
        // window.
        ui::Window* parent = Current().Controls()->parentWindow;
        group.Destroy();
        EXPECT_EQ(group.Button(0), nullptr) << "no windows";
        EXPECT_EQ(group.GetValue(), u"A3") << "the value is kept while there are no windows";
        // Create rebuilds the buttons from the stored captions and checks the third button again
        // for the kept value A3.
        EXPECT_TRUE(group.Create(parent, 1234));
        ASSERT_NE(group.Button(2), nullptr);
        EXPECT_EQ(group.Button(1)->GetWindowText(), u"Item 2");
        EXPECT_EQ(group.Button(2)->GetCheck(), ui::BST_CHECKED);
        EXPECT_EQ(group.GetValue(), u"A3");
    });
    RunPage(steps);
}

TEST_F(RadioGroupTest, ABlinkShowsBothColoursItsCountOfTimesThenTheColourBefore) {
    // PGDBCR sets the starting background, which the blink must return to at the end.
    Group(1, 2, 1, {{"PGDBCR", "000000255"}});
    app.FillListsAtBuild = true;
    std::vector<std::string> seen;
    StepDriver steps;
    steps.Then([&] {
        RadioGroup& group = GroupOf(1);
        // With a count of 4 the background alternates the two colours four times and then goes
        // back to the colour before, making five changes that the loop records.
        group.Animate(true, u"255000000", u"000255000", 20, 4);
        // Each step is one message; the thread waits until it is handled.
        Text last = group.backColor;
        // A bound on real time only so that a broken blink cannot hang the run.
        auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        // The loop runs until the blink reports that it has ended and five changes have been seen,
        // or until ten seconds pass. A change is recorded only when backColor differs from the
        // last value, so a colour held over several passes counts once.
        while ((group.IsBlinkRunning() || seen.size() < 5) && std::chrono::steady_clock::now() < deadline) {
            ui::PumpUntilIdle(1);
            std::this_thread::yield();
            if (group.backColor != last) {
                last = group.backColor;
                seen.push_back(last.ToUtf8());
            }
        }
        // An endless blink is stopped and its thread ended when the page closes.
        group.Animate(true, u"255000000", u"000255000", 20, 0);
    });
    RunPage(steps);
    // This is checked after RunPage, so the whole page, including the stop of the endless blink at
    // close, has run first.
    EXPECT_EQ(seen, (std::vector<std::string>{"255000000", "000255000", "255000000", "000255000", "000000255"}));
}

}  // namespace
}  // namespace wc
