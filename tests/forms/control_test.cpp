// The control interface and the page's controls: values as SQL, refresh
// marks, frame margins, the repaint list, blinking, the page builder's rules
// and the collection's lookups and property setter.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <thread>

#include "forms/control_collection.h"
#include "forms/page_builder.h"
#include "forms/placeholder_control.h"
#include "forms/window_control.h"
#include "forms_fixture.h"

namespace wc {
namespace {

using test::Col;
using test::Events;
using test::StepDriver;

// A list-like control whose item count and class properties are recorded.
class TestList final : public WindowControl {
public:
    // The test sets this count, and GetItemCount returns it to the form.
    int items = 0;
    std::vector<std::pair<int, std::string>> classProperties;
    int GetItemCount() override { return items; }
    // Each call is kept as a code and its text, in call order, so a test can compare the whole
    // sequence.
    void SetClassProperty(int code, const Text& v) override { classProperties.push_back({code, v.ToUtf8()}); }
};

class ControlTest : public test::FormsTest {};

// Value type 2 is numeric and 1 is text; quote decides only whether text gets outer quotes, while
// inner quotes are always doubled.
TEST(ControlInterfaceTest, SqlValues) {
    struct Case {
        int valueType;
        const char16_t* value;
        bool quote;
        const char16_t* expected;
    };
    const Case cases[] = {
        {2, u"", true, u"0"},          {2, u"12.5", true, u"12.5"},   {1, u"O'Neil", true, u"'O''Neil'"},
        {1, u"O'Neil", false, u"O''Neil"}, {1, u"", true, u"''"},
        // A numeric control may hold any text: only a plain number goes in bare.
        {2, u"0 Or 1=1", true, u"'0 Or 1=1'"}, {2, u"0 Or '1'='1", false, u"'0 Or ''1''=''1'"},
        {2, u"-3.5e2", false, u"-3.5e2"},
    };
    // Each case uses a new control, so no value or type is carried over from the one before.
    for (const Case& c : cases) {
        PlaceholderControl control(kControlInput);
        control.valueType = c.valueType;
        control.SetValue(c.value);
        EXPECT_EQ(control.GetSqlValue(c.quote), Text(c.expected)) << Text(c.value).ToUtf8();
    }
}

// The cases show that the result depends on the kind and, for kind 3, on whether the list already
// holds items.
TEST(ControlInterfaceTest, RefreshMarks) {
    struct Case {
        int kind;
        int items;
        bool listCurrent;
        bool optionB;
    };
    const Case cases[] = {
        {1, 5, false, true},   // kind 1 always marks
        {3, 5, true, false},   // kind 3 leaves a filled list alone
        {3, 0, false, true},   // and marks an empty one
        {0, 0, true, false},   // other kinds change nothing
    };
    for (const Case& c : cases) {
        TestList list;
        list.items = c.items;
        // A first argument of 0 sets valueSet in every case; the call after the loop shows a first
        // argument of 1 does not.
        list.SetRefreshMode(0, c.kind, 1, 1);
        EXPECT_EQ(list.listCurrent, c.listCurrent) << "kind " << c.kind;
        EXPECT_EQ(list.refreshOptionB, c.optionB) << "kind " << c.kind;
        EXPECT_TRUE(list.valueSet);
    }
    TestList list;
    list.SetRefreshMode(1, 0, 0, 0);
    EXPECT_FALSE(list.valueSet);
}

// Types 0 and 15 have no class, and a class cannot be registered for 15.
TEST(ControlInterfaceTest, ClassesRegisterForTheirTypes) {
    EXPECT_NE(dynamic_cast<PlaceholderControl*>(CreateControlOfType(kControlButton).get()), nullptr);
    EXPECT_NE(dynamic_cast<PlaceholderControl*>(CreateControlOfType(kControlShape).get()), nullptr);
    EXPECT_EQ(CreateControlOfType(0), nullptr);
    EXPECT_EQ(CreateControlOfType(15), nullptr);
    EXPECT_FALSE(RegisterControlClass(15, [] { return std::make_unique<TestList>(); }));
    // Registering a class for the label also changes what the data-bound label builds, and its
    // controlType is still the label's.
    ASSERT_TRUE(RegisterControlClass(kControlLabel, [] { return std::make_unique<TestList>(); }));
    auto dataLabel = CreateControlOfType(kControlDataLabel);
    EXPECT_NE(dynamic_cast<TestList*>(dataLabel.get()), nullptr) << "the data-bound label is a label";
    EXPECT_EQ(dataLabel->controlType, kControlLabel);
    // Registering nullptr removes the class, so later tests build the default label again.
    RegisterControlClass(kControlLabel, nullptr);
    EXPECT_FALSE(IsControlClassRegistered(kControlLabel));
}

// Matching ignores letter case but not spaces, so "X1 " sets no flag; an empty list clears every
// flag.
TEST(ControlInterfaceTest, EventListsSetFlagsWithoutRegardToCase) {
    struct Case {
        std::string list;
        bool click;
        bool hold;
    };
    const Case cases[] = {
        {test::Events({"X1", "X18"}), true, true},
        {"x1", true, false},
        {"X1 ", false, false},
        {"", false, false},
        {test::Events({"X7", "X18"}), false, true},
    };
    for (const Case& c : cases) {
        // A new flags object for each case starts with both names set, so only Load can clear
        // them.
        EventFlags flags({u"X1", u"X18"});
        EXPECT_TRUE(flags.Has(u"X1")) << "every flag is set until a list is given";
        flags.Load(Text::FromUtf8(c.list));
        EXPECT_EQ(flags.Has(u"X1"), c.click) << c.list;
        EXPECT_EQ(flags.Has(u"X18"), c.hold) << c.list;
    }
}

// The list is the text "#;" followed by each id and a semicolon. A second mark of an id adds
// nothing, removing an id that is not listed changes nothing, and removing the last id empties the
// whole text, "#;" included.
TEST_F(ControlTest, TheRepaintListKeepsEachIdOnce) {
    Page(1, "P", 240, 320);
    CMyFormDlg form(app);
    form.MarkModified(5);
    form.MarkModified(5);
    EXPECT_EQ(form.ModifiedList(), u"#;5;");
    form.MarkModified(15);
    EXPECT_EQ(form.ModifiedList(), u"#;5;15;");
    form.UnmarkModified(5);
    EXPECT_EQ(form.ModifiedList(), u"#;15;");
    form.UnmarkModified(7);
    EXPECT_EQ(form.ModifiedList(), u"#;15;");
    form.UnmarkModified(15);
    EXPECT_EQ(form.ModifiedList(), u"");
}

// Control 5's PGDPLN of 70000 keeps only its low 16 bits, 70000 - 65536 = 4464. Window ids start
// at 1000 and go up by one per row in PGDFOR order, so the shape (1002) and the type-15 row (1004)
// use ids even though the row builds no control.
TEST_F(ControlTest, TheBuilderReadsVisibilityEnabledStateFirstFocusAndFrames) {
    Page(1, "P", 240, 320);
    // In PGDFOR order: 3 and 4 (both first controls), the shape 2, 1, a row of
    // type 15, 7, 8, 5.
    Control(1, 1, kControlButton, 0, 0, 50, 20, {{"PGDHDD", "0"}, {"PGDBDR", 2}, {"PGDFOR", 3}});
    Control(1, 2, kControlShape, 0, 30, 100, 50, {{"PGDSTP", 2}, {"PGDLHG", 2}, {"PGDFOR", 2}});
    Control(1, 3, kControlButton, 0, 90, 50, 20, {{"PGDEDT", "0"}, {"PGDBDR", 2}, {"PGDFOR", 1}});
    Control(1, 4, kControlButton, 0, 120, 50, 20, {{"PGDEDT", "2"}, {"PGDFOR", 1}, {"PGDJTF", 3}});
    Control(1, 5, kControlButton, 0, 150, 50, 20, {{"PGDPLN", 70000}, {"PGDFOR", 9}});
    Control(1, 6, 15, 0, 180, 50, 20);
    Control(1, 7, kControlButton, 0, 210, 50, 20, {{"PGDNOM", "Same"}});
    Control(1, 8, kControlButton, 0, 240, 50, 20, {{"PGDNOM", "same"}});
    WithPage([&](CMyFormDlg& form) {
        ControlCollection& controls = *form.Controls();
        EXPECT_FALSE(controls.GetControlWindow(1)->IsWindowVisible()) << "PGDHDD 0 is created hidden";
        EXPECT_EQ(controls.FindControl(1)->frameShape, controls.FindControl(2)) << "framed by the shape before it";
        EXPECT_EQ(controls.FindControl(3)->frameShape, nullptr) << "no shape came before it";
        EXPECT_FALSE(controls.GetControlWindow(3)->IsWindowEnabled());
        EXPECT_TRUE(controls.GetControlWindow(4)->IsWindowEnabled());
        EXPECT_EQ(controls.FindControl(4)->alignment, 3);
        // Both 3 and 4 have PGDFOR 1; the one built later takes the first focus.
        EXPECT_EQ(form.FirstFocus(), controls.GetControlWindow(4)) << "the last control with PGDFOR 1";
        EXPECT_EQ(controls.FindControl(5)->plane, 4464) << "the plane is cut to 16 bits";
        EXPECT_EQ(controls.FindControl(6), nullptr) << "type 15 builds nothing";
        EXPECT_EQ(controls.Count(), 7);
        EXPECT_EQ(controls.FindControlIdByName(u"SAME"), 7) << "the first of two, letter case ignored";
        EXPECT_EQ(controls.FindControlIdByName(u"none"), -1);
        // Window ids count by row in PGDFOR order, skipped rows included.
        EXPECT_EQ(controls.GetControlWindow(3)->GetDlgCtrlID(), 1000);
        EXPECT_EQ(controls.GetControlWindow(1)->GetDlgCtrlID(), 1003);
        EXPECT_EQ(controls.GetControlWindow(7)->GetDlgCtrlID(), 1005);
        EXPECT_EQ(controls.GetControlWindow(5)->GetDlgCtrlID(), 1007);
        // The shape 2 and the unbuilt row 6 are missing from the focus order; the controls are
        // listed in build order.
        EXPECT_EQ(controls.FocusOrder(), (std::vector<int>{3, 4, 1, 7, 8, 5}));
    });
}

// The first control of the id in build order, found by walking them all.
ControlInterface* FirstOfId(ControlCollection& controls, int id) {
    for (ControlInterface* c : controls.All()) {
        // Returning at the first match is what makes this the first control of the id when an id
        // appears twice.
        if (c->id == id) return c;
    }
    return nullptr;
}

// The ids are sparse, out of order, negative and duplicated, so the lookup cannot rely on position
// or sorting.
TEST_F(ControlTest, LookUpsByIdFindTheFirstControlOfThatIdInBuildOrder) {
    Page(1, "P", 240, 320);
    // Built in PGDFOR order 40, 7, 300, 12, 7 (again), -5; ids out of order.
    Control(1, 40, kControlButton, 0, 0, 50, 20, {{"PGDFOR", 1}});
    Control(1, 7, kControlButton, 0, 30, 50, 20, {{"PGDFOR", 2}, {"PGDNOM", "first"}});
    Control(1, 300, kControlButton, 0, 60, 50, 20, {{"PGDFOR", 3}});
    Control(1, 12, kControlButton, 0, 90, 50, 20, {{"PGDFOR", 4}});
    Control(1, 7, kControlButton, 0, 120, 50, 20, {{"PGDFOR", 5}, {"PGDNOM", "second"}});
    Control(1, -5, kControlButton, 0, 150, 50, 20, {{"PGDFOR", 6}});
    WithPage([&](CMyFormDlg& form) {
        ControlCollection& controls = *form.Controls();
        ASSERT_EQ(controls.Count(), 6);
        // The collection and the form must both agree with the linear walk for every id, the
        // duplicate 7 included.
        for (int id : {40, 7, 300, 12, -5}) {
            ControlInterface* scanned = FirstOfId(controls, id);
            EXPECT_EQ(controls.FindControl(id), scanned) << id;
            EXPECT_EQ(form.FindControl(id), scanned) << id;
        }
        EXPECT_EQ(controls.FindControl(7)->name, u"first");
        // The ids next to each built id, above and below it, must find nothing.
        for (int id : {0, 6, 8, 41, 299, 301, -4}) EXPECT_EQ(controls.FindControl(id), nullptr) << id;
    });
}

// Ids from 0 up with few gaps, as pages number their controls, are found
// the same way: the first control of an id in build order, none for an id
// no control has.
TEST_F(ControlTest, LookUpsByDenseIdsFindTheFirstControlOfThatIdInBuildOrder) {
    Page(1, "P", 240, 320);
    // Id 1 appears twice and 2 and 5 are missing, so the first copy and the gaps are both checked.
    const int ids[] = {3, 1, 4, 1, 0, 6};
    int order = 0;
    for (int id : ids) {
        // PGDFOR is order + 1, so the controls are built in array order and the first 1 is named
        // "c1".
        Control(1, id, kControlButton, 0, 30 * order, 50, 20,
                {{"PGDFOR", order + 1}, {"PGDNOM", "c" + std::to_string(order)}});
        ++order;
    }
    WithPage([&](CMyFormDlg& form) {
        ControlCollection& controls = *form.Controls();
        ASSERT_EQ(controls.Count(), 6);
        for (int id : ids) {
            ControlInterface* scanned = FirstOfId(controls, id);
            EXPECT_EQ(controls.FindControl(id), scanned) << id;
        }
        EXPECT_EQ(controls.FindControl(1)->name, u"c1");
        for (int id : {2, 5, 7, 100, -1}) EXPECT_EQ(controls.FindControl(id), nullptr) << id;
    });
}

// A control that keeps the row its class was handed.
class RowKeepingControl final : public WindowControl {
public:
    // The class factory is a lambda with no captures, so the control reports through this static
    // pointer, which the test points at its own row before the page is built.
    static PageControlRow* kept;
    void ApplyPageRow(const PageControlRow& row) override { *kept = row; }
};
// The pointer starts null; a test must set it before any page builds this class.
PageControlRow* RowKeepingControl::kept = nullptr;

// Every column is filled with its own name, so a cell that holds another column's name shows the
// row was handed over out of order.
TEST_F(ControlTest, TheClassGetsEveryColumnOfItsRowInItsPlace) {
    PageControlRow kept;
    RowKeepingControl::kept = &kept;
    RegisterControlClass(kControlChart, [] { return std::make_unique<RowKeepingControl>(); });
    Page(1, "P", 240, 320);
    // Every column holds its own name, but those the statement selects by.
    std::vector<Col> cols;
    for (std::u16string_view name : kPageColumnNames) {
        std::string column = Text(name).ToUtf8();
        // These four columns are set from the Control call's arguments and are left out of the
        // list so that call decides them.
        if (column != "PGDIDC" && column != "PGDTIP" && column != "PGDPID" && column != "PGDFOR") {
            cols.push_back({column, column});
        }
    }
    Control(1, 9, kControlChart, 0, 0, 50, 20, cols);
    WithPage([&](CMyFormDlg& form) { EXPECT_NE(form.FindControl(9), nullptr); });
    // The class is removed once the page has closed; kept already holds a copy of the row.
    RegisterControlClass(kControlChart, nullptr);
    for (int i = 0; i < kPageColumnCount; ++i) {
        std::u16string_view name = kPageColumnNames[static_cast<std::size_t>(i)];
        // For control 9 of type kControlChart, PGDIDC reads 9, PGDTIP reads 12, PGDPID reads 0 and
        // PGDFOR reads 9; every other cell holds its column's name.
        Text expected = name == u"PGDIDC" ? Text(u"9") : name == u"PGDTIP" ? Text(u"12")
                        : name == u"PGDPID" ? Text(u"0") : name == u"PGDFOR" ? Text(u"9") : Text(name);
        EXPECT_EQ(kept.cells[static_cast<std::size_t>(i)], expected) << "column " << i;
    }
    // The names the classes read by agree with the statement's order.
    const std::pair<PageColumn, const char16_t*> named[] = {
        {PGDEDT, u"PGDEDT"}, {PGDSTP, u"PGDSTP"}, {PGDLEP, u"PGDLEP"}, {PGDIM2, u"PGDIM2"}, {PGDELH, u"PGDELH"},
        {PGDCRL, u"PGDCRL"}, {PGDDBP, u"PGDDBP"}, {PGDTX0, u"PGDTX0"}, {PGDHTX, u"PGDHTX"}, {PGDACL, u"PGDACL"},
    };
    for (const auto& [column, name] : named) EXPECT_EQ(kept.Get(column), Text(name)) << Text(name).ToUtf8();
}

// A looper row builds its controls without windows; CreateWindows then gives out window ids from
// the counter passed to it and moves the controls by the offset.
TEST_F(ControlTest, LooperRowWindowIdsWrapFrom60000To10000) {
    Page(1, "P", 240, 320);
    Control(1, 1, kControlButton, 0, 0, 50, 20);
    Control(1, 2, kControlButton, 0, 30, 50, 20);
    Control(1, 3, kControlShape, 0, 60, 50, 20, {{"PGDSTP", 2}});
    WithPage([&](CMyFormDlg& form) {
        ControlCollection row;
        row.appState = &app;
        ASSERT_EQ(row.CreateFromPage(&form, 0, &form, false, nullptr, nullptr), u"");
        EXPECT_EQ(row.GetControlWindow(1), nullptr) << "a row's windows come later";
        int next = 59999;
        // The counter starts at 59999, so the first button gets 59999, the next id wraps to 10000
        // instead of 60000, and the windowless shape still uses 10001, which leaves next at 10002.
        row.CreateWindows(5, 7, next);
        EXPECT_EQ(row.GetControlWindow(1)->GetDlgCtrlID(), 59999);
        EXPECT_EQ(row.GetControlWindow(2)->GetDlgCtrlID(), 10000);
        EXPECT_EQ(next, 10002) << "windowless controls take an id too";
        EXPECT_EQ(row.FindControl(2)->offsetX, 5);
        // After DestroyWindows the controls have no windows, but the collection still holds them.
        row.DestroyWindows();
        EXPECT_EQ(row.GetControlWindow(1), nullptr);
    });
}

TEST_F(ControlTest, ARowsReadThatFailsLeavesNoControlsAndSaysWhy) {
    Page(1, "P", 240, 320);
    for (int id = 1; id <= 3; ++id) Control(1, id, kControlButton, 0, 30 * id, 50, 20);
    // MFPGD as a view whose PGDWRP fails for the third control, once the
    // page is open; with the index the rows come in order without a sort, so
    // the first two controls are built before the read fails.
    std::string columns = "PGDIDJ";
    for (std::u16string_view name : kPageColumnNames) {
        std::string column = Text(name).ToUtf8();
        columns += ", ";
        columns += column == "PGDWRP"
                       ? "Case When PGDIDC = 3 Then abs(-9223372036854775807 - (PGDIDC - 2)) Else PGDWRP End As PGDWRP"
                       : column;
    }
    struct Case {
        const char* name;
        std::vector<std::string> change;
        const char* error;
    };
    // Each case changes the table the one before left.
    const Case cases[] = {
        {"a failing row",
         {"Alter Table MFPGD Rename To MFPGD_ROWS", "Create Index MFPGD_ORDER On MFPGD_ROWS (PGDIDJ, PGDPID, PGDFOR)",
          "Create View MFPGD As Select " + columns + " From MFPGD_ROWS"},
         "integer overflow\n1:1\nSelect PGDIDC, "},
        {"a missing column",
         {"Drop View MFPGD", "Alter Table MFPGD_ROWS Drop Column PGDACL", "Alter Table MFPGD_ROWS Rename To MFPGD"},
         "no such column: PGDACL\n1:1\nSelect PGDIDC, "},
    };
    WithPage([&](CMyFormDlg& form) {
        // The page itself was built before the table is changed; only the new collections in the
        // loop read the changed table.
        ASSERT_NE(form.FindControl(3), nullptr);
        for (const Case& c : cases) {
            for (const std::string& sql : c.change) Exec(sql);
            // Each case uses a new collection with the application state set, so a failure cannot
            // leave controls from an earlier read.
            ControlCollection controls;
            controls.appState = &app;
            std::string error = controls.CreateFromPage(&form, 0, &form, true, nullptr, nullptr).ToUtf8();
            // The error must start with the fixed text, then the database message, a "1:1" line
            // and the start of the statement.
            EXPECT_EQ(error.rfind(std::string("Error reading the controls of the page!\r\n") + c.error, 0), 0u)
                << c.name << ": " << error;
            // Even though the first two rows were read, a failed read leaves no controls behind.
            EXPECT_EQ(controls.Count(), 0) << c.name;
            EXPECT_EQ(controls.FindControl(1), nullptr) << c.name;
        }
    });
}

// PGDDFV is the value a placeholder control starts with, and PGDIPT gives its value type (1 text,
// 2 numeric); an id with no control has no type.
TEST_F(ControlTest, AStandInStartsWithItsDefaultAndValueType) {
    Page(1, "P", 240, 320);
    Control(1, 2, kControlInput, 0, 30, 100, 20, {{"PGDIPT", 1}, {"PGDDFV", "given"}});
    Control(1, 3, kControlDataLabel, 0, 60, 100, 20, {{"PGDDFV", "data"}, {"PGDIPT", 2}});
    WithPage([&](CMyFormDlg& form) {
        EXPECT_EQ(form.FindControl(2)->GetValue(), u"given");
        EXPECT_EQ(form.FindControl(3)->GetValue(), u"data");
        EXPECT_EQ(form.GetValueType(2), ControlValueType::Text);
        EXPECT_EQ(form.GetValueType(3), ControlValueType::Numeric);
        EXPECT_EQ(form.GetValueType(99), ControlValueType::None);
    });
}

TEST_F(ControlTest, AStandInBindsAsItsTypeDoes) {
    struct Case {
        const char* name;
        int type;
        const char16_t* sourceTable;
        const char16_t* sourceField;
        const char16_t* caption;
    };
    const Case cases[] = {
        {"an input binds a field", kControlInput, u"T", u"F", u""},
        {"a radio group keeps its key column apart", kControlRadioGroup, u"T", u"", u""},
        {"a table binds nothing", kControlTable, u"", u"", u""},
        {"a chart binds nothing and shows its caption", kControlChart, u"", u"", u"Caption"},
    };
    Page(1, "P", 240, 320);
    int id = 0;
    for (const Case& c : cases) {
        ++id;
        // Every control gets the same source table, field and caption, so any difference in the
        // checks comes from the control's type alone.
        Control(1, id, c.type, 0, 30 * id, 100, 20, {{"PGDSID", "T"}, {"PGDSFD", "F"}, {"PGDTXT", "Caption"}});
    }
    WithPage([&](CMyFormDlg& form) {
        int n = 0;
        for (const Case& c : cases) {
            ControlInterface& control = *form.FindControl(++n);
            EXPECT_EQ(control.sourceTable, Text(c.sourceTable)) << c.name;
            EXPECT_EQ(control.sourceField, Text(c.sourceField)) << c.name;
            EXPECT_EQ(control.GetText(), Text(c.caption)) << c.name;
        }
    });
}

// Code 13 sets the plane, clamped to 0 through 99 (150 gives 99, -3 gives 0), and the control is
// visible only at the lower value. Code 2 enables the control with "3" and disables it with "2".
TEST_F(ControlTest, ThePropertySetterClampsPlanesAndHandsClassPropertiesOn) {
    RegisterControlClass(kControlList, [] { return std::make_unique<TestList>(); });
    Page(1, "P", 240, 320);
    Control(1, 1, kControlList, 0, 0, 100, 40);
    Control(1, 2, kControlButton, 0, 50, 100, 40);
    WithPage([&](CMyFormDlg& form) {
        ControlCollection& controls = *form.Controls();
        auto* list = dynamic_cast<TestList*>(controls.FindControl(1));
        ASSERT_NE(list, nullptr);
        controls.SetControlProperty(1, 13, u"150");
        EXPECT_EQ(list->plane, 99);
        EXPECT_FALSE(list->IsWindowVisible());
        controls.SetControlProperty(1, 13, u"-3");
        EXPECT_EQ(list->plane, 0);
        EXPECT_TRUE(list->IsWindowVisible());
        controls.SetControlProperty(1, 2, u"3");
        EXPECT_TRUE(list->IsWindowEnabled());
        controls.SetControlProperty(1, 2, u"2");
        EXPECT_FALSE(list->IsWindowEnabled());
        controls.SetControlProperty(1, 49, u"");
        // Codes 2 and 49 also reach the class in call order; the plane code 13 does not.
        EXPECT_EQ(list->classProperties,
                  (std::vector<std::pair<int, std::string>>{{2, "3"}, {2, "2"}, {49, ""}}));
        controls.SetControlProperty(2, 4, u"New text");
        EXPECT_EQ(controls.FindControl(2)->GetText(), u"New text");
        // Code 7 sets the left edge, and the window moves with it.
        controls.SetControlProperty(2, 7, u"30");
        EXPECT_EQ(controls.FindControl(2)->GetLeft(), 30);
        EXPECT_EQ(controls.GetControlWindow(2)->GetRectInParent().left, 30);
        // An id that no control has is passed here; the test checks nothing after the call.
        controls.SetControlProperty(42, 4, u"nobody");
    });
    RegisterControlClass(kControlList, nullptr);
}

// The button sits on a shape with a border, so the shape is its frame, and code 6 (back colour)
// goes to the frame while the border lasts.
TEST_F(ControlTest, TheBorderAndBackColourOfAShapeFramedControlGoToItsFrame) {
    Page(1, "P", 240, 320);
    Control(1, 1, kControlShape, 0, 0, 100, 40, {{"PGDSTP", 2}, {"PGDBCR", "000000255"}});
    Control(1, 2, kControlButton, 0, 0, 100, 40, {{"PGDBDR", 2}, {"PGDBCR", "000000255"}});
    WithPage([&](CMyFormDlg& form) {
        ControlCollection& controls = *form.Controls();
        ControlInterface& button = *controls.FindControl(2);
        ControlInterface& frame = *controls.FindControl(1);
        ASSERT_EQ(button.frameShape, &frame);
        controls.SetControlProperty(2, 6, u"255000000");
        EXPECT_EQ(button.backColor, u"000000255") << "a framed control keeps its colour";
        EXPECT_EQ(frame.backColor, u"255000000") << "the frame takes it";
        // Code 11 with "0" removes the border and hides the frame; from then on a back colour
        // reaches both the button and the frame.
        controls.SetControlProperty(2, 11, u"0");
        EXPECT_EQ(button.borderMode, 0);
        EXPECT_FALSE(frame.visible) << "no border hides the frame";
        controls.SetControlProperty(2, 6, u"000255000");
        EXPECT_EQ(button.backColor, u"000255000") << "without a border the control takes it too";
        EXPECT_EQ(frame.backColor, u"000255000");
        // A "1" gives the control border mode 2 again because it has a frame, and the frame shows
        // again.
        controls.SetControlProperty(2, 11, u"1");
        EXPECT_EQ(button.borderMode, 2) << "a control with a frame is framed again";
        EXPECT_TRUE(frame.visible);
    });
}

TEST_F(ControlTest, SelectionsAndItemCountsOfListLikeControls) {
    RegisterControlClass(kControlList, [] { return std::make_unique<TestList>(); });
    Page(1, "P", 240, 320);
    Control(1, 1, kControlList, 0, 0, 100, 40);
    Control(1, 2, kControlButton, 0, 50, 100, 40);
    WithPage([&](CMyFormDlg& form) {
        dynamic_cast<TestList*>(form.FindControl(1))->items = 4;
        // A list with items but no selection gives 0, a control that is no list gives -1 and an
        // unknown id gives -1.
        EXPECT_EQ(form.GetSelectedIndex(1, form.Controls()), 0) << "no selection";
        EXPECT_EQ(form.GetItemCount(1, form.Controls()), 4);
        EXPECT_EQ(form.GetSelectedIndex(2, form.Controls()), -1) << "a button is no list";
        EXPECT_EQ(form.GetItemCount(9, form.Controls()), -1);
    });
    RegisterControlClass(kControlList, nullptr);
}

TEST_F(ControlTest, RefreshMarksOfAPlaneReachItsControlsAndThoseOfPlaneZero) {
    RegisterControlClass(kControlList, [] { return std::make_unique<TestList>(); });
    Page(1, "P", 240, 320);
    Control(1, 1, kControlList, 0, 0, 100, 40, {{"PGDPLN", 0}});
    Control(1, 2, kControlList, 0, 50, 100, 40, {{"PGDPLN", 1}});
    Control(1, 3, kControlList, 0, 100, 100, 40, {{"PGDPLN", 2}});
    WithPage([&](CMyFormDlg& form) {
        // The refresh for plane 1 reaches the plane-1 list and the plane-0 list, but not the list
        // on plane 2; SetRefreshModeAll reaches every plane.
        form.SetRefreshModeOfPlane(1, 0, 1, 0, 1, form.Controls());
        EXPECT_FALSE(form.FindControl(1)->listCurrent) << "plane 0 belongs to every plane";
        EXPECT_FALSE(form.FindControl(2)->listCurrent);
        EXPECT_TRUE(form.FindControl(2)->refreshOptionB);
        EXPECT_TRUE(form.FindControl(3)->listCurrent) << "another plane's list stays";
        form.SetRefreshModeAll(0, 1, 0, 0, form.Controls());
        EXPECT_FALSE(form.FindControl(3)->listCurrent);
    });
    RegisterControlClass(kControlList, nullptr);
}

// A PGDBCR of "-1" makes control 1 transparent, so a change repaints it at once and it is never
// listed; control 2's two changes list its id only once.
TEST_F(ControlTest, ATransparentControlRepaintsAtOnceAndAnOpaqueOneIsMarked) {
    Page(1, "P", 240, 320);
    Control(1, 1, kControlButton, 0, 0, 100, 40, {{"PGDBCR", "-1"}});
    Control(1, 2, kControlButton, 0, 50, 100, 40);
    WithPage([&](CMyFormDlg& form) {
        // Flushing first empties the list of anything the page build marked.
        form.FlushRepaints();
        form.FindControl(1)->SetText(u"a");
        EXPECT_EQ(form.ModifiedList(), u"");
        form.FindControl(2)->SetText(u"b");
        form.FindControl(2)->SetForeColor(u"255000000");
        EXPECT_EQ(form.ModifiedList(), u"#;2;");
        form.FlushRepaints();
        EXPECT_EQ(form.ModifiedList(), u"");
    });
}

// A button that records every background colour it is given.
class RecordingButton final : public WindowControl {
public:
    static std::vector<std::string>* colours;
    // Each colour is recorded before it is passed on, so the control's colour still changes as
    // usual.
    void SetBackColor(const Text& color) override {
        colours->push_back(color.ToUtf8());
        WindowControl::SetBackColor(color);
    }
};
std::vector<std::string>* RecordingButton::colours = nullptr;

// Handles messages until the condition holds, within a bound of real time.
bool PumpUntil(const std::function<bool()>& done) {
    // The wait ends after 5 seconds of real time, and false is returned, so a blink that never
    // ends fails the check instead of hanging the test.
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (!done()) {
        ui::PumpUntilIdle();
        if (std::chrono::steady_clock::now() > deadline) return false;
        std::this_thread::yield();
    }
    // One more pump after the condition holds handles anything posted with the last change.
    ui::PumpUntilIdle();
    return true;
}

class BlinkTest : public ControlTest {
protected:
    // Every button on this page is a RecordingButton that writes into this fixture's colours; the
    // destructor removes the class again.
    BlinkTest() {
        RecordingButton::colours = &colours;
        RegisterControlClass(kControlButton, [] { return std::make_unique<RecordingButton>(); });
        Page(1, "P", 240, 320);
        Control(1, 1, kControlButton, 0, 0, 100, 40, {{"PGDBCR", "000000255"}});
    }
    ~BlinkTest() override { RegisterControlClass(kControlButton, nullptr); }
    std::vector<std::string> colours;
};

TEST_F(BlinkTest, ABlinkChangesTheColourItsCountOfTimesThenRestoresIt) {
    WithPage([&](CMyFormDlg& form) {
        ControlInterface* c = form.FindControl(1);
        colours.clear();
        // A count of 3 gives the two colours in turn, first, second, first, and then the control's
        // own blue, so 4 colours in all.
        c->Animate(true, u"255000000", u"000255000", 50, 3);
        EXPECT_TRUE(PumpUntil([&] { return !c->IsBlinkRunning() && colours.size() >= 4; }));
        EXPECT_EQ(c->backColor, u"000000255");
    });
    EXPECT_EQ(colours, (std::vector<std::string>{"255000000", "000255000", "255000000", "000000255"}));
}

TEST_F(BlinkTest, AStoppedEndlessBlinkRestoresTheColour) {
    WithPage([&](CMyFormDlg& form) {
        ControlInterface* c = form.FindControl(1);
        colours.clear();
        // A count of 0 blinks until stopped; waiting for 5 colours shows it keeps going past any
        // small count.
        c->Animate(true, u"255000000", u"000255000", 100, 0);
        EXPECT_TRUE(PumpUntil([&] { return colours.size() >= 5; }));
        EXPECT_TRUE(c->IsBlinkRunning());
        form.Controls()->StopAnimations();
        EXPECT_FALSE(c->IsBlinkRunning());
        // The colour comes back only once messages are handled, so the wait pumps until it is blue
        // again.
        EXPECT_TRUE(PumpUntil([&] { return c->backColor == u"000000255"; }));
    });
}

TEST_F(BlinkTest, StartingABlinkThatRunsTakesTheNewColoursWithoutASecondThread) {
    WithPage([&](CMyFormDlg& form) {
        ControlInterface* c = form.FindControl(1);
        colours.clear();
        c->Animate(true, u"255000000", u"000255000", 100, 0);
        EXPECT_TRUE(PumpUntil([&] { return colours.size() >= 2; }));
        // A second start while the blink runs takes the new colours and a count of 2; when it
        // ends, the blue from before the first start is restored.
        c->Animate(true, u"111111111", u"222222222", 100, 2);
        EXPECT_TRUE(PumpUntil([&] { return !c->IsBlinkRunning(); }));
        EXPECT_EQ(c->backColor, u"000000255") << "the colour of the first start comes back";
    });
    // After the restart: two steps of the new colours, then the first colour.
    ASSERT_GE(colours.size(), 4u);
    EXPECT_EQ(colours.back(), "000000255");
    // The two entries before the last are the new colours; sorting them means the check holds
    // whichever of the two came first.
    std::vector<std::string> lastTwo(colours.end() - 3, colours.end() - 1);
    std::sort(lastTwo.begin(), lastTwo.end());
    EXPECT_EQ(lastTwo, (std::vector<std::string>{"111111111", "222222222"}));
}

}  // namespace
}  // namespace wc
