// The combo box and the list: items from possible answers, tables and SQL in
// every answers mode, the statements of table sources, failure texts, the
// value rules and bound variables, lines kept over a new window, drawn rows,
// taps and holds, and the copy from the previous looper row.
#include <gtest/gtest.h>

#include "controls/combo_box_control.h"
#include "controls/list_box_control.h"
#include "controls/list_source.h"
#include "controls/looper_control.h"
#include "controls/refresh_controls.h"
#include "controls_fixture.h"
#include "foundation/action_records.h"
#include "platform/ui/input.h"
#include "platform/ui/widgets/combo_box.h"
#include "support/fake_remote_database_pool.h"

namespace wc {
namespace {

using test::Events;
using test::StepDriver;

// Turns each Text into a UTF-8 std::string, keeping the order, so gtest can compare item lists as
// plain string vectors and print readable values when a check fails.
std::vector<std::string> Utf8(const std::vector<Text>& texts) {
    std::vector<std::string> out;
    for (const Text& t : texts) out.push_back(t.ToUtf8());
    return out;
}

// Each case fixes the shape of the statement. The text column comes first and the key column
// second. The key is dropped when it is empty. Quoting wraps each name and the table in double
// quotes and doubles any quote inside them. noLock appends " (nolock)" after the table.
TEST(ListSourceStatementTest, TableSelectQuotesNamesAndAddsNoLock) {
    struct Case {
        const char* name;
        const char16_t* keyColumn;
        const char16_t* textColumn;
        bool quote;
        bool noLock;
        const char16_t* expected;
    };
    const Case cases[] = {
        {"quoted with key", u"CODE", u"NAME", true, false, u"Select \"NAME\", \"CODE\" From P.\"FRUIT\""},
        {"quoted without key", u"", u"NAME", true, false, u"Select \"NAME\" From P.\"FRUIT\""},
        {"plain with key", u"CODE", u"NAME", false, false, u"Select NAME, CODE From P.FRUIT"},
        {"plain, no lock", u"", u"NAME", false, true, u"Select NAME From P.FRUIT (nolock)"},
        {"quoted, no lock", u"CODE", u"NAME", true, true, u"Select \"NAME\", \"CODE\" From P.\"FRUIT\" (nolock)"},
        {"no text column", u"CODE", u"''", false, false, u"Select '', CODE From P.FRUIT"},
        {"a quote inside a name is doubled", u"CO\"DE", u"NAME", true, false,
         u"Select \"NAME\", \"CO\"\"DE\" From P.\"FRUIT\""},
    };
    // Every case uses the table FRUIT with the prefix "P.", so the cases differ only in columns,
    // quoting and the lock option.
    for (const Case& c : cases) {
        ListSourceSettings settings;
        settings.keyColumn = c.keyColumn;
        settings.textColumn = c.textColumn;
        settings.table = Text(u"FRUIT");
        // The prefix is placed in front of the table unquoted, even when quoting is on, as in
        // P."FRUIT".
        EXPECT_EQ(TableSourceSelect(settings, Text(u"P."), c.quote, c.noLock), c.expected) << c.name;
    }
}

// Leading spaces are trimmed from the filter and the order. A filter that starts with upper-case
// "ORDER BY" or "GROUP" plus "BY" follows the statement without a Where, and its own spacing is
// kept. Lower-case "order by" and "ORDERBY" are treated as conditions, so they get "Where".
TEST(ListSourceStatementTest, FiltersThatAreClausesFollowWithoutWhere) {
    struct Case {
        const char16_t* filter;
        const char16_t* order;
        const char16_t* expected;
    };
    const Case cases[] = {
        {u"", u"", u"S"},
        {u"A = 1", u"", u"S Where A = 1"},
        {u"  ORDER BY NAME", u"", u"S ORDER BY NAME"},
        {u"GROUP  BY NAME", u"", u"S GROUP  BY NAME"},
        {u"order by NAME", u"", u"S Where order by NAME"},
        {u"ORDERBY NAME", u"", u"S Where ORDERBY NAME"},
        {u" A = 1", u"  NAME", u"S Where A = 1 Order By NAME"},
        {u"", u"NAME DESC", u"S Order By NAME DESC"},
    };
    // Each case starts from the same one-word statement "S", so the expected text shows exactly
    // what was appended.
    for (const Case& c : cases) {
        Text sql(u"S");
        AppendExpandedFilterAndOrder(sql, Text(c.filter), Text(c.order));
        EXPECT_EQ(sql, c.expected) << Text(c.filter).ToUtf8();
    }
}

// The fixture holds page 1 of 240 by 320 pixels, a data connection that holds FRUIT, and helpers
// that find a control's lines and window by control id.
class ListControlsTest : public test::ControlsTest {
protected:
    // A looper of three rows (its template is the controls whose PGDPID is
    // its id), rows 20 pixels high.
    void LooperRows(int looperId) {
        // The looper's SQL returns three rows, and that is where the three rows come from. PGDCWP
        // and PGDCHP set each row to 240 by 20 pixels.
        Control(1, looperId, kControlLooper, 0, 100, 240, 100,
                {{"PGDTOS", 3},
                 {"PGDSQA", "\"Select 1 Union All Select 2 Union All Select 3\""},
                 {"PGDCWP", 240},
                 {"PGDCHP", 20}});
    }

    // FRUIT gets Date before Cherry, so a result of Cherry, Date can only come from an Order By,
    // not from the insertion order.
    ListControlsTest() {
        Page(1, "P", 240, 320);
        app.DataConnection = std::make_unique<DatabaseConnection>();
        app.DataConnection->Open(Text(u"\\data.wdb"), Text(), 1000, false);
        Data("Create Table FRUIT (CODE Text, NAME Text)");
        Data("Insert Into FRUIT Values ('D', 'Date')");
        Data("Insert Into FRUIT Values ('C', 'Cherry')");
    }

    // SQL goes to the app's data connection, not to the project tables. The ASSERT leaves only
    // this helper on failure, while the calling test goes on with the error already recorded.
    void Data(const std::string& sql) {
        Query query(app.DataConnection.get());
        ASSERT_TRUE(query.Execute(Text::FromUtf8(sql))) << query.lastError.ToUtf8();
    }
    // Two possible answers of a control, written out of order.
    void Answers(int id) {
        // Position 2 is written before position 1, so a list reading Apple then Banana proves the
        // answers are sorted by PGRPOS. PGRRSP becomes the key and PGRSCR the shown text.
        Insert("MFPGR", {{"PGRIDJ", 1}, {"PGRIDC", id}, {"PGRPOS", 2}, {"PGRRSP", "B"}, {"PGRSCR", "Banana"}});
        Insert("MFPGR", {{"PGRIDJ", 1}, {"PGRIDC", id}, {"PGRPOS", 1}, {"PGRRSP", "A"}, {"PGRSCR", "Apple"}});
    }
    // The list box is tried first. Anything else must be a combo box: the reference dynamic_cast
    // throws std::bad_cast for any other control.
    static ListLines& LinesOf(ControlInterface& c) {
        if (auto* list = dynamic_cast<CMyListBox*>(&c)) return list->Lines();
        return dynamic_cast<CMyCombo&>(c).Lines();
    }
    ListLines& Lines(int id) { return LinesOf(Control(id)); }
    ui::Window& WindowOf(int id) { return *Control(id).GetWindow(); }
};

// Each case builds a combo box and then a list, which gives ids 1 to 18 in case order. The check
// loop counts n the same way to find them again. PGDOPT picks where the possible answers go: 1
// none, 2 before the rows, 3 after. PGDTOS picks the row source: 2 a table, 3 the SQL.
TEST_F(ListControlsTest, ItemsComeFromAnswersTablesAndSqlInEveryMode) {
    const std::string sql = "\"Select NAME, CODE From FRUIT Order By NAME\"";
    struct Case {
        const char* name;
        int answersMode;
        int sourceKind;
        const char* keyColumn;
        std::vector<std::string> keys;
        std::vector<std::string> texts;
    };
    const Case cases[] = {
        {"answers only", 2, 1, "", {"A", "B"}, {"Apple", "Banana"}},
        {"answers after, no query", 3, 0, "", {"A", "B"}, {"Apple", "Banana"}},
        {"no answers, no query", 1, 1, "", {}, {}},
        {"table with key", 0, 2, "CODE", {"C", "D"}, {"Cherry", "Date"}},
        {"answers before a table", 2, 2, "CODE", {"A", "B", "C", "D"}, {"Apple", "Banana", "Cherry", "Date"}},
        {"answers after a table without key", 3, 2, "", {"Cherry", "Date", "A", "B"},
         {"Cherry", "Date", "Apple", "Banana"}},
        {"sql", 0, 3, "", {"C", "D"}, {"Cherry", "Date"}},
        {"answers before sql", 2, 3, "", {"A", "B", "C", "D"}, {"Apple", "Banana", "Cherry", "Date"}},
        {"answers after sql", 3, 3, "", {"C", "D", "A", "B"}, {"Cherry", "Date", "Apple", "Banana"}},
    };
    // PGDPLN is set to the id, so every control gets its own value.
    int id = 0;
    for (const Case& c : cases) {
        for (int type : {kControlComboBox, kControlList}) {
            ++id;
            Control(1, id, type, 0, 0, 100, 20,
                    {{"PGDOPT", c.answersMode}, {"PGDTOS", c.sourceKind}, {"PGDCTB", "FRUIT"}, {"PGDCCL", "NAME"},
                     {"PGDSFD", c.keyColumn}, {"PGDORB", "\"NAME\""}, {"PGDSQA", sql}, {"PGDPLN", id}});
            Answers(id);
        }
    }
    StepDriver steps;
    // The checks run inside the page's step, after the page and its controls exist.
    steps.Then([&] {
        int n = 0;
        for (const Case& c : cases) {
            for (int type : {kControlComboBox, kControlList}) {
                ++n;
                // FillList returns an empty text on success. In the case "answers after a table
                // without key", the texts themselves become the keys, which is why the keys read
                // Cherry, Date, A, B.
                EXPECT_EQ(Lines(n).FillList(), u"") << c.name;
                ListItems items = Lines(n).CurrentItems();
                EXPECT_EQ(Utf8(items.keys), c.keys) << c.name << " type " << type;
                EXPECT_EQ(Utf8(items.texts), c.texts) << c.name << " type " << type;
                // GetItemCount must agree with the lines' own item list, so the window holds
                // exactly the items that were read.
                EXPECT_EQ(Control(n).GetItemCount(), static_cast<int>(c.keys.size())) << c.name;
            }
        }
    });
    RunPage(steps);
}

// Combo box i gets id 2i-1 and list i gets id 2i. That puts the lower-case order by case at c5 and
// c6, and the unreadable answers case at c7 and c8.
TEST_F(ListControlsTest, FormatTwoFourFiltersAndFailureTexts) {
    struct Case {
        const char* name;
        int answersMode;
        const char* filter;
        std::string error;  // the start of the failure text, "" for none
        std::vector<std::string> texts;
    };
    const Case cases[] = {
        {"ORDER BY filter", 0, "  ORDER BY NAME DESC", "", {"Date", "Cherry"}},
        {"condition filter", 0, "CODE = 'C'", "", {"Cherry"}},
        {"lower-case order by is a condition", 0, "order by NAME", "Error filling a combo box!\r\n", {}},
        {"answers unreadable", 2, "", "Error reading possible answers from the Data Base!\r\n", {}},
    };
    int id = 0;
    for (const Case& c : cases) {
        for (int type : {kControlComboBox, kControlList}) {
            ++id;
            Control(1, id, type, 0, 0, 100, 20,
                    {{"PGDOPT", c.answersMode}, {"PGDTOS", 2}, {"PGDCTB", "FRUIT"}, {"PGDCCL", "NAME"},
                     {"PGDSFD", "CODE"}, {"PGDFVR", "2.4"}, {"PGDFLT", c.filter}, {"PGDPLN", id}});
        }
    }
    StepDriver steps;
    steps.Then([&] {
        // The answers table is renamed once the page is up. Only the answersMode 2 controls read
        // it, so only they fail there, while the mode 0 cases still succeed.
        Exec("Alter Table MFPGR Rename To MFPGR_GONE");
        int n = 0;
        for (const Case& c : cases) {
            for (int type : {kControlComboBox, kControlList}) {
                ++n;
                Text error;
                // RefillList returns false on failure and puts the failure text into error. The
                // text begins with the expected prefix and is then followed by the details.
                bool filled = Control(n).As<ListLikeControl>()->RefillList(0, error);
                EXPECT_EQ(filled, c.error.empty()) << c.name;
                EXPECT_EQ(error.Left(static_cast<int>(c.error.size())).ToUtf8(), c.error) << c.name;
                if (!c.error.empty()) {
                    // The failure text is longer than the expected prefix, which shows that
                    // details follow the prefix.
                    EXPECT_GT(error.GetLength(), static_cast<int>(c.error.size())) << c.name;
                }
                EXPECT_EQ(Utf8(Lines(n).CurrentItems().texts), c.texts) << c.name << " type " << type;
                EXPECT_EQ(Control(n).GetItemCount(), static_cast<int>(c.texts.size())) << c.name;
            }
        }
        // The refresh walk gathers the failures under the controls' names.
        for (ControlInterface* c : Current().Controls()->All()) c->SetRefreshMode(0, 1, 0, 0);
        ActionError error;
        // With failures the walk sets code -2. Each failing control adds "Error refreshing" with
        // its kind and id, then its own text after a tab. Control c1 succeeded, so it must not
        // appear in the message.
        RefreshControls(Current(), &error, 0, 77, *Current().Controls());
        EXPECT_EQ(error.code, -2);
        EXPECT_NE(error.message.Find(u"Error refreshing ComboBox(c5)!\r\n\tError filling a combo box!"), -1);
        EXPECT_NE(error.message.Find(u"Error refreshing ListBox(c8)!\r\n\tError reading possible answers"), -1);
        EXPECT_EQ(error.message.Find(u"(c1)"), -1);
    });
    RunPage(steps);
}

TEST_F(ListControlsTest, AnswersReadBeforeAFailingQueryStayInTheList) {
    // Answers first (mode 2) are in the list when the query fails; answers
    // after the rows (mode 3) never get there.
    Answers(1);
    // Both lists get the two possible answers, and both read SQL from a table that does not exist.
    // Control 1 puts the answers before the rows and control 2 after them.
    Answers(2);
    Control(1, 1, kControlList, 0, 0, 100, 20,
            {{"PGDOPT", 2}, {"PGDTOS", 3}, {"PGDSQA", "\"Select NAME From NO_SUCH_TABLE\""}});
    Control(1, 2, kControlList, 0, 30, 100, 20,
            {{"PGDOPT", 3}, {"PGDTOS", 3}, {"PGDSQA", "\"Select NAME From NO_SUCH_TABLE\""}});
    StepDriver steps;
    steps.Then([&] {
        Text error;
        EXPECT_FALSE(Control(1).As<ListLikeControl>()->RefillList(0, error));
        // 27 characters are "Error filling a combo box!" plus the "\r". This same text is reported
        // by a list box too.
        EXPECT_EQ(error.Left(27), u"Error filling a combo box!\r");
        EXPECT_EQ(Utf8(Lines(1).CurrentItems().texts), (std::vector<std::string>{"Apple", "Banana"}));
        EXPECT_EQ(Control(1).GetItemCount(), 2);
        // The same error text is passed again. Only the result and the items of control 2 are
        // checked.
        EXPECT_FALSE(Control(2).As<ListLikeControl>()->RefillList(0, error));
        EXPECT_TRUE(Lines(2).CurrentItems().texts.empty());
    });
    RunPage(steps);
}

// Controls 1 and 2 are combo boxes and 3 and 4 are lists. PGDIPT 1 gives a text value and 2 a
// numeric one, so an even id is numeric. Each control stores to project variable 10+id and local
// variable 20+id.
TEST_F(ListControlsTest, ValueRulesAndBoundVariables) {
    app.FillListsAtBuild = true;
    int id = 0;
    for (int type : {kControlComboBox, kControlList}) {
        for (int valueType : {1, 2}) {
            ++id;
            Control(1, id, type, 0, (id - 1) * 60, 100, 50,
                    {{"PGDOPT", 2}, {"PGDTOS", 1}, {"PGDIPT", valueType}, {"PGDSVR", 10 + id}, {"PGDSLV", 20 + id},
                     {"PGDEVN", Events({"X6"})}});
            Trace(1, id, "X6", 1, "changed");
            Answers(id);
        }
    }
    struct Step {
        const char* name;
        std::function<void(ControlInterface&, ListLines&)> act;
        const char* valueText;  // value for a text control ("" when none)
        bool noneSelected;      // the numeric control then shows "0"
        const char* shown;
    };
    // The steps run in order on every control, so each starts from the selection the previous step
    // left. SelectItem counts from 1: 0 clears, and 3 is past the two answers, so it clears as
    // well. An unknown key leaves the selection as it was.
    const Step script[] = {
        {"filled at build, nothing chosen", [](ControlInterface&, ListLines&) {}, "", true, ""},
        {"a known key", [](ControlInterface& c, ListLines&) { c.SetValue(Text(u"B")); }, "B", false, "Banana"},
        {"an unknown key keeps the selection", [](ControlInterface& c, ListLines&) { c.SetValue(Text(u"C")); }, "B", false,
         "Banana"},
        {"the first item", [](ControlInterface&, ListLines& l) { l.SelectItem(1); }, "A", false, "Apple"},
        {"item 0 clears", [](ControlInterface&, ListLines& l) { l.SelectItem(0); }, "", true, ""},
        {"item 2", [](ControlInterface&, ListLines& l) { l.SelectItem(2); }, "B", false, "Banana"},
        {"item 3 is out of range", [](ControlInterface&, ListLines& l) { l.SelectItem(3); }, "", true, ""},
    };
    StepDriver steps;
    steps.Then([&] {
        for (const Step& s : script) {
            for (int n = 1; n <= id; ++n) {
                ControlInterface& list = Control(n);
                s.act(list, Lines(n));
                // A numeric control with nothing chosen reports "0", while a text control reports
                // "".
                bool numeric = n % 2 == 0;
                std::string expected = numeric && s.noneSelected ? "0" : s.valueText;
                EXPECT_EQ(list.GetValue().ToUtf8(), expected) << s.name << " control " << n;
                EXPECT_EQ(list.GetText().ToUtf8(), s.shown) << s.name << " control " << n;
                // The variables are not checked after the build step, only after a step that sets
                // or selects something.
                if (std::string(s.name) == "filled at build, nothing chosen") continue;
                EXPECT_EQ(GetProjectVariableStore(app, u"").Get(10 + n).ToUtf8(), expected) << s.name << " " << n;
                EXPECT_EQ(Current().LocalVariables().Get(20 + n).ToUtf8(), expected) << s.name << " " << n;
                // The local variable's flag is 0 for a numeric control and 1 for a text one.
                EXPECT_EQ(Current().LocalVariables().Flag(20 + n), numeric ? 0 : 1) << s.name;
            }
        }
        // Every selection here comes from the program, so no X6 may have been traced.
        EXPECT_TRUE(trace.empty()) << "selections by the program fire no X6";
    });
    RunPage(steps);
}

// With PGDELH 0, the combo's list height defaults to 100 and listHeightDefaulted is set. The
// layout then covers 20 + 100 = 120 pixels, while the closed window stays near the field's 20.
TEST_F(ListControlsTest, ANewWindowKeepsTheLinesAndTheValue) {
    Control(1, 1, kControlComboBox, 0, 0, 100, 20, {{"PGDOPT", 2}, {"PGDELH", 0}});
    Control(1, 2, kControlList, 0, 150, 100, 60, {{"PGDOPT", 3}, {"PGDELH", 0}});
    Answers(1);
    Answers(2);
    StepDriver steps;
    steps.Then([&] {
        auto& combo = dynamic_cast<CMyCombo&>(Control(1));
        EXPECT_EQ(combo.listHeight, 100);
        EXPECT_TRUE(combo.listHeightDefaulted);
        EXPECT_EQ(combo.GetHeight(), 20);
        EXPECT_EQ(combo.LayoutRect().Height(), 120) << "the dropped list below the field";
        EXPECT_LT(ScreenRectOf(1).Height(), 40) << "closed, the window is the field's height";
        for (int n : {1, 2}) {
            ControlInterface& list = Control(n);
            Lines(n).FillList();
            list.SetValue(Text(u"B"));
            // The parent and the dialog id are kept so the window can be created again in the same
            // place.
            ui::Window* parent = WindowOf(n).Parent();
            int windowId = WindowOf(n).GetDlgCtrlID();
            // After Destroy the control has no window, but its value and its lines are kept.
            // Create must restore both.
            list.Destroy();
            EXPECT_EQ(list.GetWindow(), nullptr);
            EXPECT_EQ(list.GetValue(), u"B") << n;
            EXPECT_EQ(Utf8(Lines(n).CurrentItems().texts), (std::vector<std::string>{"Apple", "Banana"})) << n;
            ASSERT_TRUE(list.Create(parent, windowId));
            // GetCurSel counts from 0, so Banana, the second item, is 1, while SelectItem counts
            // from 1.
            EXPECT_EQ(Lines(n).GetCurSel(), 1) << n;
            EXPECT_EQ(list.GetText(), u"Banana") << n;
            EXPECT_EQ(list.GetItemCount(), 2) << n;
        }
    });
    RunPage(steps);
}

// The list, id 1, is 100 pixels high, and the combo, id 2, is 20 pixels high. Both draw 20-pixel
// rows: red for row 1, green for row 2, a blue background with white text for the selection. Each
// nine-digit colour is three three-digit channel values, red first.
TEST_F(ListControlsTest, DrawnRowsAlternateAndShowTheSelection) {
    for (int type : {kControlList, kControlComboBox}) {
        int id = type == kControlList ? 1 : 2;
        Control(1, id, type, 0, type == kControlList ? 0 : 150, 120, type == kControlList ? 100 : 20,
                {{"PGDOPT", 2}, {"PGDADS", 1}, {"PGDRHT", 20}, {"PGDORC", "255000000"}, {"PGDERC", "000255000"},
                 {"PGDSRB", "000000255"}, {"PGDSTC", "255255255"}});
        Answers(id);
        Insert("MFPGR", {{"PGRIDJ", 1}, {"PGRIDC", id}, {"PGRPOS", 3}, {"PGRRSP", "K"}, {"PGRSCR", "Kiwi"}});
    }
    // Without a row height the lines are measured from the font.
    Control(1, 3, kControlList, 130, 0, 100, 100, {{"PGDOPT", 2}, {"PGDADS", 1}, {"PGDRHT", 0}, {"PGDFNS", 14}});
    Answers(3);
    StepDriver steps;
    steps.Then([&] {
        Lines(3).FillList();
        const ui::TextMetrics& metrics = WindowOf(3).GetFont()->Metrics();
        auto* lines = dynamic_cast<ui::ListBox*>(&WindowOf(3));
        ASSERT_NE(lines, nullptr);
        // A measured row is the font height plus its external leading plus 1 pixel.
        EXPECT_EQ(lines->ItemRect(1).Height(), metrics.height + metrics.externalLeading + 1);
        EXPECT_GT(metrics.height, 14);
        Lines(1).FillList();
        // Kiwi, the third item, is selected, so row 3 must show the selection colour.
        Lines(1).SelectItem(3);
        Lines(2).FillList();
        // The window is updated and then drained, so the rows are painted before the next step
        // reads pixels.
        Current().UpdateWindow();
        Drain();
    });
    steps.Then([&] {
        // With 20-pixel rows, y = 10, 30 and 50 fall in the middle of rows 1, 2 and 3.
        EXPECT_EQ(PixelOf(1, 80, 10), ui::Rgb(255, 0, 0)) << "line 1";
        EXPECT_EQ(PixelOf(1, 80, 30), ui::Rgb(0, 255, 0)) << "line 2";
        EXPECT_EQ(PixelOf(1, 80, 50), ui::Rgb(0, 0, 255)) << "line 3, selected";
        // The combo box's dropped list draws its rows the same way.
        auto* field = dynamic_cast<ui::ComboBox*>(&WindowOf(2));
        ASSERT_NE(field, nullptr);
        field->ShowDropDown(true);
        Drain();
        ui::ListBox* dropped = field->DroppedList();
        ASSERT_NE(dropped, nullptr);
        ui::Rect r = dropped->GetWindowRect();
        // The rows of the dropped list are measured from one pixel below its top edge.
        EXPECT_EQ(ScreenPixel(r.left + 80, r.top + 1 + 10), ui::Rgb(255, 0, 0));
        EXPECT_EQ(ScreenPixel(r.left + 80, r.top + 1 + 30), ui::Rgb(0, 255, 0));
        field->ShowDropDown(false);
    });
    RunPage(steps);
}

// Each case gets its own list, 100 pixels apart. Every list traces X1, X6 and X18, but only the
// events in PGDEVN fire.
TEST_F(ListControlsTest, TapsSelectAndHoldsRunX18WithoutAClick) {
    struct Case {
        const char* name;
        std::string events;
        bool hold;
        std::vector<std::string> expected;
        const char* value;
    };
    // A tap on the second line picks B and traces X6 and then X1. A hold runs only X18 and picks
    // nothing. When X18 is not among the events, a hold behaves like a tap.
    const Case cases[] = {
        {"tap", Events({"X1", "X6", "X18"}), false, {"changed", "click"}, "B"},
        {"hold", Events({"X1", "X6", "X18"}), true, {"hold"}, ""},
        {"hold without X18", Events({"X1", "X6"}), true, {"changed", "click"}, "B"},
    };
    int id = 0;
    for (const Case& c : cases) {
        ++id;
        Control(1, id, kControlList, 0, (id - 1) * 100, 120, 90,
                {{"PGDOPT", 2}, {"PGDADS", 1}, {"PGDRHT", 20}, {"PGDEVN", c.events}, {"PGDSVR", id}});
        Answers(id);
        Trace(1, id, "X1", 1, "click");
        Trace(1, id, "X6", 1, "changed");
        Trace(1, id, "X18", 1, "hold");
    }
    StepDriver steps;
    steps.Then([&] {
        for (int n = 1; n <= id; ++n) Lines(n).FillList();
    });
    for (int n = 1; n <= id; ++n) {
        const Case& c = cases[n - 1];
        // Each case gets its own step and its own later check, so the traces of one case never mix
        // with another's.
        steps.Then([&, n] {
            trace.clear();
            ui::Rect r = ScreenRectOf(n);
            // With 20-pixel rows, 30 pixels down is the middle of the second line, which is
            // Banana.
            ui::Point secondLine{r.left + 30, r.top + 30};
            if (c.hold) {
                ui::InjectHold(secondLine, 1000);
            } else {
                ui::InjectTap(secondLine);
            }
        });
        // The 1500 ms wait outlasts the 1000 ms hold, so the hold has ended before the checks run.
        steps.Wait(1500).Then([&, n] {
            EXPECT_EQ(trace, c.expected) << c.name;
            EXPECT_EQ(Control(n).GetValue().ToUtf8(), c.value) << c.name;
            // PGDSVR is the control id, so project variable n holds the value the tap chose.
            EXPECT_EQ(GetProjectVariableStore(app, u"").Get(n).ToUtf8(), c.value) << c.name;
        });
    }
    RunPage(steps);
}

// The list traces X1, X2, X3 and X7, while the combo box fires only X2 and X3. Each traced entry
// reads as the event followed by the control id.
TEST_F(ListControlsTest, FocusDoubleTapsAndKeys) {
    Control(1, 1, kControlList, 0, 0, 120, 90,
            {{"PGDOPT", 2}, {"PGDADS", 1}, {"PGDRHT", 20}, {"PGDSVR", 1}, {"PGDEVN", Events({"X1", "X2", "X3", "X7"})}});
    Control(1, 2, kControlComboBox, 0, 100, 120, 20, {{"PGDOPT", 2}, {"PGDSVR", 2}, {"PGDEVN", Events({"X2", "X3"})}});
    for (int id : {1, 2}) {
        Answers(id);
        for (const char* event : {"X1", "X2", "X3", "X7"}) {
            Trace(1, id, event, 1, std::string(event) + " " + std::to_string(id));
        }
    }
    // The page itself handles X15. Its trace action prints "key " followed by the key code.
    Exec("Update MFPAG Set PAGEVN = 'X15' Where PAGIDJ = 1");
    Action(1, -2, "X15", 1, test::kTraceAction, "\"key \"" + test::kPlus + "KEYPRESSED");
    StepDriver steps;
    steps.Then([&] {
        Lines(1).FillList();
        Lines(2).FillList();
        Lines(1).SelectItem(2);
        trace.clear();
        WindowOf(1).SetFocus();
        WindowOf(2).SetFocus();
        // The list already has the focus, so the first SetFocus fires nothing. After that X3 is
        // traced on losing the focus and X2 on gaining it.
        WindowOf(1).SetFocus();
        // The list has the first focus: focusing it again changes nothing.
        EXPECT_EQ(trace, (std::vector<std::string>{"X3 1", "X2 2", "X3 2", "X2 1"}));
        EXPECT_EQ(GetProjectVariableStore(app, u"").Get(1), u"B") << "losing the focus stores the value";
        trace.clear();
        ui::Rect r = ScreenRectOf(1);
        ui::InjectTap({r.left + 30, r.top + 10});
        // Two taps on the first line give X1, X7 and X1, so the double tap's X7 comes between the
        // two clicks.
        ui::InjectTap({r.left + 30, r.top + 10});
    });
    steps.Then([&] {
        EXPECT_EQ(trace, (std::vector<std::string>{"X1 1", "X7 1", "X1 1"}));
    });
    struct Case {
        int mode;
        int key;
        std::vector<std::string> expected;
    };
    // KeyEventMode decides how many times the page's X15 sees a key. Modes 1 and 2 run it once and
    // mode 3 runs it twice. In mode 2, Return also runs it once.
    const Case cases[] = {
        {1, 'A', {"key 65"}},
        {2, 'A', {"key 65"}},
        {3, 'A', {"key 65", "key 65"}},
        {2, ui::VK_RETURN, {"key 13"}},  // once, through the form's own routing
    };
    // Every key case runs on both controls. The focus is set before the key is injected, so the
    // key reaches that control.
    for (int id : {1, 2}) {
        for (const Case& c : cases) {
            steps.Then([&, id] {
                app.KeyEventMode = c.mode;
                WindowOf(id).SetFocus();
                trace.clear();
                ui::InjectKeyPress(c.key);
            });
            steps.Then([&, id] { EXPECT_EQ(trace, c.expected) << "control " << id << " mode " << c.mode; });
        }
    }
    RunPage(steps);
}

// The MFODB row has ODBNLO set to 1 and the prefix 'dbo'. STOCK is mapped to that database through
// MFTAB. The expected statement shows the unquoted prefix, the " (nolock)" suffix, the filter
// after Where, and the Order By.
TEST_F(ListControlsTest, ARemoteTableThatAsksForItIsReadWithNoLock) {
    auto pool = std::make_unique<test::FakeRemoteDatabasePool>();
    test::FakeRemoteDatabasePool& remote = *pool;
    app.RemoteDatabasePool = std::move(pool);
    Exec("Insert Into MFODB (ODBIDP, ODBTYP, ODBODB, ODBPRT, ODBNUM, ODBUAQ, ODBNLO, ODBPRF) "
         "Values (5, 2, 'sql.example', '1433', 4, 0, 1, 'dbo')");
    Exec("Insert Into MFTAB (TABIDO, TABTAB, TABIDP) Values (1, 'STOCK', 5)");
    Exec("Insert Into MFSYN (SYNNUM, SYNSRV) Values (4, 'link.example')");
    const Text statement(u"Select NAME, CODE From dbo.STOCK (nolock) Where QTY > 0 Order By NAME");
    // Each reply row holds the text and then the key, joined by a separator character. That gives
    // the keys F and L.
    remote.replies[statement] = {0, Text(), 2, {Text(u"Fig\x05" u"F"), Text(u"Lime\x05" u"L")}};
    for (int type : {kControlComboBox, kControlList}) {
        // The control id equals the control type, so Lines(type) finds each one.
        Control(1, type, type, 0, type * 20, 100, 20,
                {{"PGDTOS", 2}, {"PGDCTB", "STOCK"}, {"PGDCCL", "NAME"}, {"PGDSFD", "CODE"},
                 {"PGDFLT", "\"QTY > 0\""}, {"PGDORB", "\"NAME\""}});
    }
    StepDriver steps;
    steps.Then([&] {
        for (int type : {kControlComboBox, kControlList}) {
            EXPECT_EQ(Lines(type).FillList(), u"");
            EXPECT_EQ(Utf8(Lines(type).Keys()), (std::vector<std::string>{"F", "L"}));
        }
        // Each of the two controls sends exactly one statement to the remote pool, and the first
        // must match the expected text exactly.
        ASSERT_EQ(remote.executed.size(), 2u);
        EXPECT_EQ(remote.executed[0].second, statement);
    });
    RunPage(steps);
}

// Ids 51 and 52 have PGDPID 50, so they are the template controls that each looper row repeats.
TEST_F(ListControlsTest, ALooperRowTakesThePreviousRowsLinesWhenAsked) {
    const int looperId = 50;
    for (int type : {kControlComboBox, kControlList}) {
        int id = type == kControlComboBox ? 51 : 52;
        Control(1, id, type, 0, 0, 100, 20,
                {{"PGDPID", looperId}, {"PGDTOS", 3}, {"PGDSQA", "\"Select NAME, CODE From FRUIT Order By NAME\""}});
    }
    LooperRows(looperId);
    StepDriver steps;
    steps.Then([&] {
        auto& looper = dynamic_cast<CMyLooper&>(Control(looperId));
        ASSERT_EQ(looper.FillRows(0), u"");
        ASSERT_EQ(looper.GetRowCount(), 3);
        struct RowCase {
            int row;
            int reuse;  // the refresh's list-reuse option
            std::vector<std::string> keys;
        };
        // Between the rows the table loses its rows: a copied list shows what
        // the previous row read, a list that runs its SQL shows nothing.
        const RowCase rowCases[] = {{0, 1, {"C", "D"}}, {1, 1, {"C", "D"}}, {2, 0, {}}};
        for (const RowCase& rc : rowCases) {
            looper.SelectionChanged(rc.row);
            for (int id : {51, 52}) {
                ControlInterface* c = looper.GetRowControls(rc.row)->FindControl(id);
                ASSERT_NE(c, nullptr);
                // The fourth argument is the reuse option. Only rows 0 and 1 ask to take the
                // previous row's lines.
                c->SetRefreshMode(0, 1, 0, rc.reuse);
                Text error;
                EXPECT_TRUE(c->As<ListLikeControl>()->RefillList(0, error)) << error.ToUtf8();
                EXPECT_EQ(Utf8(LinesOf(*c).Keys()), rc.keys) << "row " << rc.row << " id " << id;
            }
            Data("Delete From FRUIT");
        }
    });
    RunPage(steps);
}


// With PGDELH 60 the list height is not defaulted, so the layout is 20 + 60 = 80. It becomes 30 +
// 60 = 90 after SetHeight(30).
TEST_F(ListControlsTest, ComboGeometryAndTheLooperRowsItSitsIn) {
    const int looperId = 50;
    Control(1, 1, kControlComboBox, 0, 0, 100, 20, {{"PGDELH", 60}});
    Control(1, 51, kControlComboBox, 0, 0, 100, 20, {{"PGDPID", looperId}});
    LooperRows(looperId);
    StepDriver steps;
    steps.Then([&] {
        auto& combo = dynamic_cast<CMyCombo&>(Control(1));
        EXPECT_FALSE(combo.listHeightDefaulted);
        EXPECT_EQ(combo.LayoutRect().Height(), 80);
        combo.SetHeight(30);
        EXPECT_EQ(combo.GetHeight(), 30);
        EXPECT_EQ(combo.LayoutRect().Height(), 90) << "the list stays below the field";
        EXPECT_EQ(ScreenRectOf(1).Height(), 30);
        combo.SetWidth(150);
        combo.SetLeft(10);
        EXPECT_EQ(ScreenRectOf(1).Width(), 150);
        EXPECT_EQ(ScreenRectOf(1).left, 10);
        // Changing the geometry adds "1;" to the page's modified list.
        EXPECT_NE(Current().ModifiedList().Find(u"1;"), -1);

        // In a looper row the combo leaves its window to the looper.
        auto& looper = dynamic_cast<CMyLooper&>(Control(looperId));
        ASSERT_EQ(looper.FillRows(0), u"");
        ASSERT_TRUE(looper.RowHasWindows(1));
        // A combo box in a looper row has no window of its own to move. SetLeft and SetHeight
        // change its stored values, leave its window rect as it was, and mark the looper, "50;",
        // as modified instead.
        auto& inRow = dynamic_cast<CMyCombo&>(*looper.GetRowControls(1)->FindControl(51));
        ui::Rect before = inRow.GetWindowRect();
        inRow.SetLeft(40);
        inRow.SetHeight(40);
        EXPECT_EQ(inRow.GetWindowRect(), before);
        EXPECT_EQ(inRow.GetLeft(), 40);
        EXPECT_EQ(inRow.GetHeight(), 40);
        EXPECT_NE(Current().ModifiedList().Find(u"50;"), -1);
    });
    RunPage(steps);
}


TEST_F(ListControlsTest, ChoosingInTheDroppedListStoresTheValueAndRunsX6) {
    // The combo box stores its value into local variable 3, and its X6 action prints "chose "
    // followed by LVAR(3).
    Control(1, 1, kControlComboBox, 0, 0, 100, 20, {{"PGDOPT", 2}, {"PGDSLV", 3}, {"PGDEVN", Events({"X6"})}});
    Answers(1);
    Action(1, 1, "X6", 1, test::kTraceAction, "\"chose \"" + test::kPlus + "LVAR(3)");
    StepDriver steps;
    steps.Then([&] {
        Lines(1).FillList();
        auto* field = dynamic_cast<ui::ComboBox*>(&WindowOf(1));
        ASSERT_NE(field, nullptr);
        field->ShowDropDown(true);
        ui::ListBox* dropped = field->DroppedList();
        ASSERT_NE(dropped, nullptr);
        // ItemRect counts from 0, so item 1 is the second item, Banana.
        ui::Rect second = dropped->ItemRect(1);
        ui::Point at = dropped->ClientToScreen(ui::Point{second.left + 5, (second.top + second.bottom) / 2});
        ui::InjectTap(at);
    });
    steps.Then([&] {
        // The trace shows "chose B", so the local variable was already set when X6 ran.
        EXPECT_EQ(trace, (std::vector<std::string>{"chose B"}));
        EXPECT_EQ(Control(1).GetValue(), u"B");
        EXPECT_EQ(Control(1).GetText(), u"Banana");
    });
    RunPage(steps);
}

TEST_F(ListControlsTest, BackColoursOnScreen) {
    // The page background is blue. A control whose colour is "-1" shows that blue at its corner
    // pixel.
    Exec("Update MFPAG Set PAGBCR = '000000255' Where PAGIDJ = 1");
    struct Case {
        int type;
        const char* colour;
        ui::ColorRef expected;
    };
    const Case cases[] = {
        {kControlList, "000255000", ui::Rgb(0, 255, 0)},
        {kControlList, "-1", ui::Rgb(0, 0, 255)},  // the page shows through
        {kControlComboBox, "255000000", ui::Rgb(255, 0, 0)},
        {kControlComboBox, "-1", ui::Rgb(0, 0, 255)},
    };
    int id = 0;
    for (const Case& c : cases) {
        ++id;
        // The controls are 40 pixels high and placed 50 pixels apart, so each pixel at (6, 6)
        // falls inside its own control.
        Control(1, id, c.type, 0, (id - 1) * 50, 100, 40, {{"PGDBCR", c.colour}});
    }
    StepDriver steps;
    steps.Then([&] {
        Current().UpdateWindow();
        Drain();
    });
    steps.Then([&] {
        int n = 0;
        for (const Case& c : cases) {
            ++n;
            EXPECT_EQ(PixelOf(n, 6, 6), c.expected) << "control " << n << " colour " << c.colour;
        }
    });
    RunPage(steps);
}

// The form is filled from a page whose table prefix is "SUB.", and the main project is DEMO. An
// empty PGDDBP gives the page's prefix, DEMO gives no prefix, and any other name gives that name
// followed by ".".
TEST_F(ListControlsTest, ListsTakeTheirTablePrefixFromTheDatabaseColumn) {
    app.MainProjectName = u"DEMO";
    CMyFormDlg form(app);
    PageLayout page;
    page.tablePrefix = u"SUB.";
    form.FillFromPage(page);
    struct Case {
        const char* database;
        const char16_t* prefix;
    };
    for (Case c : {Case{"", u"SUB."}, Case{"DEMO", u""}, Case{"OTHER", u"OTHER."}}) {
        PageControlRow row;
        row.cells[PGDDBP] = Text::FromUtf8(c.database);
        EXPECT_EQ(ListTablePrefix(form, row), Text(c.prefix)) << c.database;
    }
}

}  // namespace
}  // namespace wc
