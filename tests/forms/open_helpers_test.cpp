// What a page prepares besides its controls: key actions, table slots, the
// capture drivers of the first page; and scrolling of its client area.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "forms/capture_drivers.h"
#include "forms_fixture.h"

namespace wc {
namespace {

using test::Events;
using test::StepDriver;

// Stream drivers that record every call and fail where told.
class RecordingDrivers final : public StreamDrivers {
public:
    // The constructor hands this object to SetStreamDrivers and the destructor hands over nullptr,
    // so each instance is in force only for its own lifetime and two instances must not overlap.
    RecordingDrivers() { SetStreamDrivers(this); }
    ~RecordingDrivers() override { SetStreamDrivers(nullptr); }
    // Fails only for the prefix held in failPrefix, so a case can refuse one driver's registration
    // while every other call succeeds.
    bool RegisterDevice(const Text& prefix, int, const Text& library) override {
        calls.push_back("register " + prefix.ToUtf8() + " " + library.ToUtf8());
        return prefix.ToUtf8() != failPrefix;
    }
    bool OpenDevice(const Text& device) override {
        calls.push_back("open " + device.ToUtf8());
        return true;
    }
    // Records the size of the input, not its bytes, so the expected lists can tell an empty
    // request from a 4-byte one; lastError is always set to 0.
    bool DeviceControl(int code, std::span<const std::uint8_t> input, std::uint32_t& lastError) override {
        calls.push_back("code " + std::to_string(code) + " input " + std::to_string(input.size()));
        lastError = 0;
        return true;
    }
    void CloseDevice() override { calls.push_back("close"); }
    void DeregisterDevice() override { calls.push_back("deregister"); }
    // Text the code under test may read after a refused call.
    Text LastErrorText() override { return u"refused"; }
    std::vector<std::string> calls;
    std::string failPrefix;
};

// Adds nothing of its own; Page, Control, Action, Trace, RunMain, trace and messages come from
// FormsTest.
class OpenHelpersTest : public test::FormsTest {};

// Only page rows (control -2) whose event is a number count as key actions, kept in sequence order
// with duplicates: 13, 65, 13. "X4", "s_(6)" and the row on control 5 are left out.
TEST_F(OpenHelpersTest, KeyActionsAreThePagesRowsWhoseEventIsAKeyCode) {
    Page(1, "P", 240, 320, {{"PAGEVN", Events({"X15"})}});
    Trace(1, -2, "X4", 1, "not a key");
    Trace(1, -2, "13", 1, "enter 1");
    Trace(1, -2, "65", 2, "letter A");
    Trace(1, -2, "13", 3, "enter 2");
    Trace(1, -2, "s_(6)", 4, "a system event");
    Trace(1, 5, "13", 1, "a control's key");
    StepDriver steps;
    steps.Then([&] {
        EXPECT_EQ(Current().KeyActionKeys(), (std::vector<int>{13, 65, 13}));
        // Pressing 13 runs both rows with that key in sequence order, so trace gets "enter 1" then
        // "enter 2", but neither "letter A" nor control 5's row.
        Current().KeyPressed(13);
        Current().EndPage(5, ActionCall());
    });
    EXPECT_EQ(RunMain(1), 5);
    EXPECT_EQ(trace, (std::vector<std::string>{"enter 1", "enter 2"}));
}

// Controls 1 and 2 share ORDERS and so one slot; control 3 names a table with no MFTAB row and
// gets none; control 4 has PGDSFD "KEY" and is left out of the select.
TEST_F(OpenHelpersTest, OneTableSlotPerTableOfTheBoundControls) {
    Insert("MFTAB", {{"TABIDO", 1}, {"TABTAB", "ORDERS"}, {"TABIDP", 0}});
    Page(1, "P", 240, 320);
    Control(1, 1, kControlInput, 0, 0, 100, 20, {{"PGDSID", "ORDERS"}, {"PGDSFD", ""}, {"PGDDFD", "ORDNUM"}});
    Control(1, 2, kControlCheckBox, 0, 30, 100, 20, {{"PGDSID", "ORDERS"}, {"PGDSFD", ""}, {"PGDDFD", "ORDPAID"}});
    Control(1, 3, kControlChart, 0, 60, 100, 20, {{"PGDSID", "UNDEFINED"}, {"PGDDFD", "X"}});
    Control(1, 4, kControlInput, 0, 90, 100, 20, {{"PGDSID", "ORDERS"}, {"PGDSFD", "KEY"}, {"PGDDFD", "ORDLOOK"}});
    StepDriver steps;
    steps.Then([&] {
        std::vector<TableSlot>& slots = Current().TableSlots();
        ASSERT_EQ(slots.size(), 1u) << "two controls on one table; a table without MFTAB row has none";
        EXPECT_EQ(slots[0].tableName, u"ORDERS");
        // Bound columns follow control order, each qualified by the quoted table name, and the
        // From clause quotes the table too.
        EXPECT_EQ(slots[0].selectText, u"Select \"ORDERS\".\"ORDNUM\", \"ORDERS\".\"ORDPAID\" From \"ORDERS\"");
        // No row has been fetched yet when the page opens.
        EXPECT_EQ(slots[0].result->currentRow, -1);
        EXPECT_EQ(slots[0].filterMarker, u"3.0");
        EXPECT_FALSE(slots[0].remote || slots[0].queried);
        // Positions count from 0 within the select list: ORDNUM is 0 and ORDPAID 1.
        EXPECT_EQ(Current().FindBoundColumnPosition(u"ORDERS", u"ORDPAID"), 1);
        EXPECT_EQ(Current().FindBoundColumnPosition(u"ORDERS", u"ORDLOOK"), -1) << "a looked-up control is no slot's";
        EXPECT_TRUE(messages.empty());
        Current().EndPage(5, ActionCall());
    });
    EXPECT_EQ(RunMain(1), 5);
}

TEST_F(OpenHelpersTest, ATableNameWithADoubleQuoteIsQuotedWithItDoubled) {
    Insert("MFTAB", {{"TABIDO", 1}, {"TABTAB", "OR\"DERS"}, {"TABIDP", 0}});
    Page(1, "P", 240, 320);
    Control(1, 1, kControlInput, 0, 0, 100, 20, {{"PGDSID", "OR\"DERS"}, {"PGDSFD", ""}, {"PGDDFD", "ORDNUM"}});
    StepDriver steps;
    steps.Then([&] {
        std::vector<TableSlot>& slots = Current().TableSlots();
        ASSERT_EQ(slots.size(), 1u);
        // A double quote inside the name is written twice, both in the column qualifier and in the
        // From clause.
        EXPECT_EQ(slots[0].selectText, u"Select \"OR\"\"DERS\".\"ORDNUM\" From \"OR\"\"DERS\"");
        Current().EndPage(5, ActionCall());
    });
    EXPECT_EQ(RunMain(1), 5);
}

// A matching MFTBC row gives its type and mask; a missing column, an empty table name or a table
// name holding a single quote gives type 1 and an empty mask.
TEST_F(OpenHelpersTest, ColumnTypesAndMasksOfBoundControls) {
    Insert("MFTAB", {{"TABIDO", 7}, {"TABTAB", "ITEMS"}, {"TABIDP", 0}});
    Insert("MFTBC", {{"TBCIDO", 7}, {"TBCCOL", "PRICE"}, {"TBCTYP", 3}, {"TBCMSK", "#0.00"}});
    // The lookup is called on a form that is constructed but never run.
    CMyFormDlg form(app);
    struct Case {
        const char16_t* table;
        const char16_t* column;
        int type;
        const char16_t* mask;
    };
    for (Case c : {Case{u"ITEMS", u"PRICE", 3, u"#0.00"}, Case{u"ITEMS", u"NONE", 1, u""}, Case{u"", u"PRICE", 1, u""},
                   Case{u"IT'EMS", u"PRICE", 1, u""}}) {
        // Seeded with values no case expects, so a call that left its outputs untouched would
        // fail.
        int type = -5;
        Text mask = u"x";
        form.GetColumnTypeAndMask(c.table, c.column, type, mask);
        EXPECT_EQ(type, c.type) << Text(c.table).ToUtf8();
        EXPECT_EQ(mask, Text(c.mask)) << Text(c.table).ToUtf8();
    }
}

// The action 97 row belongs to page 2, which never opens, yet page 1 still starts the drivers, so
// the check covers action rows of any page.
TEST_F(OpenHelpersTest, TheFirstPageOfAProjectThatCapturesStartsAndStopsTheDrivers) {
    RecordingDrivers drivers;
    app.ProgramFolder = u"\\Program";
    std::filesystem::create_directories(root.path() / "Program");
    // The driver file in the program folder is expected to show up under the root as
    // Windows/netlog.dll (line below the call list).
    std::ofstream(root.path() / "Program" / "netlog.dl_") << "driver";
    Page(1, "P", 240, 320);
    Action(2, 9, "X1", 1, 97, "");
    StepDriver steps;
    steps.Then([&] { Current().EndPage(5, ActionCall()); });
    EXPECT_EQ(RunMain(1), 5);
    // Every driver call is a full register, open, control, close and deregister cycle; cxport
    // comes first and last, and only netlog's code 101 carries an input of 4 bytes.
    EXPECT_EQ(drivers.calls, (std::vector<std::string>{
                                 "register CTE cxport.dll", "open CTE0:", "code 1000 input 0", "close", "deregister",
                                 "register NLG netlog.dll", "open NLG0:", "code 1 input 0", "close", "deregister",
                                 "register NLG netlog.dll", "open NLG0:", "code 101 input 4", "close", "deregister",
                                 "register NLG netlog.dll", "open NLG0:", "code 2 input 0", "close", "deregister",
                                 "register CTE cxport.dll", "open CTE0:", "code 1001 input 0", "close", "deregister"}));
    EXPECT_TRUE(std::filesystem::exists(root.path() / "Windows" / "netlog.dll"));
}

TEST_F(OpenHelpersTest, CaptureDriversFollowTheirOrderAndStayUntouchedWithoutCapture) {
    struct Case {
        const char* name;
        bool captures;
        std::string failPrefix;
        std::vector<std::string> registered;
    };
    // With cxport's registration refused there are only three registrations: the failed cxport
    // one, one of netlog, and a last one of cxport.
    const Case cases[] = {
        {"no action 97", false, "", {}},
        {"cxport refuses: netlog is not started", true, "CTE",
         {"register CTE cxport.dll", "register NLG netlog.dll", "register CTE cxport.dll"}},
    };
    for (const Case& c : cases) {
        // Page and Action insert rows, so the previous case's rows are deleted first; otherwise
        // the first case would still see an action 97.
        Exec("Delete From MFACT");
        Exec("Delete From MFPAG");
        // Declared inside the loop so its destructor clears the installed drivers before the next
        // case installs its own.
        RecordingDrivers drivers;
        drivers.failPrefix = c.failPrefix;
        Page(1, "P", 240, 320);
        if (c.captures) Action(1, -2, "X99", 1, 97, "");
        StepDriver steps;
        steps.Then([&] { Current().EndPage(5, ActionCall()); });
        EXPECT_EQ(RunMain(1), 5);
        std::vector<std::string> registered;
        for (const std::string& call : drivers.calls) {
            // rfind with position 0 is a starts-with test.
            if (call.rfind("register", 0) == 0) registered.push_back(call);
        }
        EXPECT_EQ(registered, c.registered) << c.name;
        EXPECT_EQ(std::filesystem::exists(root.path() / "Windows" / "netlog.dll"), false) << c.name;
    }
}

class ScrollTest : public test::FormsTest {};

TEST_F(ScrollTest, ScrollingMovesByLinesPagesAndTheThumbWithinTheRange) {
    // A page 700 high on a 320 screen scrolls 380 pixels; the page step is 160.
    Page(1, "P", 240, 700, {{"PAGVSC", 1}});
    struct Case {
        int code;
        int pos;
        int expected;
    };
    // From 0 with a maximum of 380: LINEUP stays 0, LINEDOWN gives 1, three PAGEDOWNs give 161,
    // 321 and 481 clamped to 380, LINEDOWN stays 380, PAGEUP gives 220, THUMBTRACK 100, PAGEUP
    // gives -60 clamped to 0, THUMBPOSITION 379.
    const Case cases[] = {
        {ui::SB_LINEUP, 0, 0},          {ui::SB_LINEDOWN, 0, 1},    {ui::SB_PAGEDOWN, 0, 161},
        {ui::SB_PAGEDOWN, 0, 321},      {ui::SB_PAGEDOWN, 0, 380},  {ui::SB_LINEDOWN, 0, 380},
        {ui::SB_PAGEUP, 0, 220},        {ui::SB_THUMBTRACK, 100, 100}, {ui::SB_PAGEUP, 0, 0},
        {ui::SB_THUMBPOSITION, 379, 379},
    };
    StepDriver steps;
    steps.Then([&] {
        CMyFormDlg& form = Current();
        EXPECT_EQ(form.MaxScrollY(), 380);
        EXPECT_TRUE(form.GetStyle() & ui::WS_VSCROLL);
        for (const Case& c : cases) {
            // The code and the thumb position are packed into one parameter; the position matters
            // only for the thumb codes.
            form.SendMessage(ui::WM_VSCROLL, ui::MakeWParam(c.code, c.pos), 0);
            EXPECT_EQ(form.ScrollY(), c.expected) << "code " << c.code;
            // The scroll bar's own position must follow ScrollY at every step.
            EXPECT_EQ(form.GetScrollPos(ui::SB_VERT), c.expected);
        }
        form.EndPage(5, ActionCall());
    });
    EXPECT_EQ(RunMain(1), 5);
}

TEST_F(ScrollTest, APageThatFitsGetsNoScrollBar) {
    // A 320-high page on a 320 screen has a range of 320 - 320 = 0, so PAGVSC asks for a bar that
    // is then not given.
    Page(1, "P", 240, 320, {{"PAGVSC", 1}});
    StepDriver steps;
    steps.Then([&] {
        EXPECT_EQ(Current().MaxScrollY(), 0);
        EXPECT_FALSE(Current().GetStyle() & ui::WS_VSCROLL) << "a range of 0 removes the bar";
        Current().EndPage(5, ActionCall());
    });
    EXPECT_EQ(RunMain(1), 5);
}

}  // namespace
}  // namespace wc
