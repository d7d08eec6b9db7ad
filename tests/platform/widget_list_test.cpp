// The list box and the drop-down-list combo box driven by taps and keys:
// which selections are reported and in what order, scrolling, owner drawing
// and measuring, the combo box's dropped list and its heights.
#include <gtest/gtest.h>

#include "platform/ui/widgets/combo_box.h"
#include "platform/ui/widgets/control_support.h"
#include "platform/ui/widgets/list_box.h"
#include "widget_fixture.h"

namespace wc::ui {
namespace {

class ListTest : public test::WidgetTest {
protected:
    void Fill(ListBox& list, int count) {
        for (int i = 0; i < count; ++i) list.AddString(Text(u"Line ") + Text::FromAscii(std::to_string(i)));
    }
    void Fill(ComboBox& combo, std::initializer_list<const char16_t*> texts) {
        for (const char16_t* t : texts) combo.AddString(t);
    }
    // The middle of line `index` of a list box, in its client coordinates.
    Point LinePoint(ListBox& list, int index) {
        Rect r;
        list.SendMessage(LB_GETITEMRECT, static_cast<WParam>(index), reinterpret_cast<LParam>(&r));
        return {r.left + 10, (r.top + r.bottom) / 2};
    }
};

// Each tap, arrow key or typed letter that moves the selection is reported, and the program's own
// SetCurSel calls are never reported.
TEST_F(ListTest, TheUsersSelectionsAreReportedAndTheProgramsAreNot) {
    ListBox list;
    ASSERT_TRUE(list.CreateControl(&form, {10, 10, 200, 200}, WS_VISIBLE | WS_VSCROLL | LBS_NOTIFY, 4));
    Fill(list, 5);
    // Clear the log so that messages from creating and filling the list are not counted.
    Forget();
    Tap(list, LinePoint(list, 2));
    EXPECT_EQ(list.GetCurSel(), 2);
    // Wait a second so that the repeat tap is not paired with the first one as a double tap.
    clock.Advance(1000);
    Tap(list, LinePoint(list, 2));  // the same line again
    Key(VK_DOWN);
    EXPECT_EQ(list.GetCurSel(), 3);
    Type(u"l");  // the next line beginning with an l
    EXPECT_EQ(list.GetCurSel(), 4);
    EXPECT_EQ(Commands(4), (std::vector<int>{LBN_SETFOCUS, LBN_SELCHANGE, LBN_SELCHANGE, LBN_SELCHANGE}));
    Forget();
    EXPECT_EQ(list.SetCurSel(0), 0);
    // Index 9 is past the five lines, so the call fails and the selection is cleared.
    EXPECT_EQ(list.SetCurSel(9), LB_ERR);
    EXPECT_EQ(list.GetCurSel(), -1) << "a line that is not there leaves none selected";
    EXPECT_TRUE(Commands(4).empty());
    // Wait again so that the double tap's first tap is not paired with the earlier taps.
    clock.Advance(1000);
    DoubleTap(list, LinePoint(list, 1));
    EXPECT_EQ(Commands(4), (std::vector<int>{LBN_SELCHANGE, LBN_DBLCLK}));
    EXPECT_EQ(list.GetText(1), Text(u"Line 1"));
}

// Without LBS_NOTIFY, a tap still moves the selection, but the parent only hears when the list
// gains or loses the focus.
TEST_F(ListTest, WithoutNotifyTheParentHearsOnlyOfTheFocus) {
    ListBox list;
    ASSERT_TRUE(list.CreateControl(&form, {10, 10, 200, 200}, WS_VISIBLE, 4));
    Fill(list, 3);
    Tap(list, LinePoint(list, 1));
    // A tap on the form's far corner, outside the list's 10..200 square, before the form takes the
    // focus.
    Tap(form, {230, 310});
    form.SetFocus();
    EXPECT_EQ(Commands(4), (std::vector<int>{LBN_SETFOCUS, LBN_KILLFOCUS}));
    EXPECT_EQ(list.GetCurSel(), 1);
}

TEST_F(ListTest, KeysAndTheScrollBarMoveTheTopLine) {
    ListBox list;
    ASSERT_TRUE(list.CreateControl(&form, {10, 10, 200, 110}, WS_VISIBLE | WS_VSCROLL | LBS_NOTIFY, 4));
    Fill(list, 40);
    int lineHeight = static_cast<int>(list.SendMessage(LB_GETITEMHEIGHT));
    int perPage = list.GetClientRect().Height() / lineHeight;
    list.SetFocus();
    Key(VK_END);
    EXPECT_EQ(list.GetCurSel(), 39);
    EXPECT_EQ(list.GetTopIndex(), 40 - perPage);
    EXPECT_NE(list.GetStyle() & WS_VSCROLL, 0u);
    Key(VK_HOME);
    EXPECT_EQ(list.GetTopIndex(), 0);
    // A tap on the scroll bar's lower arrow moves one line down.
    Rect window = list.GetWindowRect();
    // The window rectangle includes the scroll bar, so a point 3 pixels inside its lower right
    // corner lands on the lower arrow.
    InjectTap({window.right - 3, window.bottom - 3});
    Drain();
    EXPECT_EQ(list.GetTopIndex(), 1);
    EXPECT_EQ(list.GetCurSel(), 0) << "scrolling leaves the selection";
}

// A fixed owner-drawn list asks the parent for one height, with id 0, while a variable one asks
// for each line's height. Each line is then drawn by the parent, stacked at the heights it gave.
TEST_F(ListTest, OwnerDrawnListsAreMeasuredAndDrawnByTheParent) {
    struct Case {
        std::uint32_t style;
        std::vector<int> measuredIds;
        std::vector<int> heights;
    };
    const Case cases[] = {
        {LBS_OWNERDRAWFIXED | LBS_HASSTRINGS, {0}, {20, 20, 20}},
        {LBS_OWNERDRAWVARIABLE | LBS_HASSTRINGS, {0, 1, 2}, {10, 20, 30}},
    };
    for (const Case& c : cases) {
        std::vector<int> measured;
        std::vector<DrawItemStruct> drawn;
        form.onMessage = [&](MessageId m, WParam, LParam l) -> std::optional<LResult> {
            if (m == WM_MEASUREITEM) {
                auto* mi = reinterpret_cast<MeasureItemStruct*>(l);
                measured.push_back(mi->itemId);
                mi->itemHeight = (c.style & LBS_OWNERDRAWVARIABLE) ? 10 * (mi->itemId + 1) : 20;
                return 1;
            }
            if (m == WM_DRAWITEM) {
                drawn.push_back(*reinterpret_cast<DrawItemStruct*>(l));
                return 1;
            }
            return std::nullopt;
        };
        ListBox list;
        ASSERT_TRUE(list.CreateControl(&form, {10, 10, 200, 200}, WS_VISIBLE | LBS_NOTIFY | c.style, 6));
        Fill(list, 3);
        // Drain after the selection so that painting runs and sends the WM_DRAWITEM messages
        // counted below.
        list.SetCurSel(1);
        Drain();
        EXPECT_EQ(measured, c.measuredIds);
        ASSERT_EQ(drawn.size(), 3u);
        int top = 0;
        for (int i = 0; i < 3; ++i) {
            const DrawItemStruct& d = drawn[static_cast<std::size_t>(i)];
            EXPECT_EQ(d.ctlType, ODT_LISTBOX);
            EXPECT_EQ(d.itemId, i);
            // 190 is the full width of the 10..200 window, because this list has no scroll bar.
            EXPECT_EQ(d.rcItem, (Rect{0, top, 190, top + c.heights[static_cast<std::size_t>(i)]}));
            EXPECT_EQ((d.itemState & ODS_SELECTED) != 0, i == 1);
            top += c.heights[static_cast<std::size_t>(i)];
        }
        // The handler refers to measured, drawn and c, which end with this loop pass. It is
        // removed first so that nothing later calls it with those references left dangling.
        form.onMessage = nullptr;
        list.DestroyWindow();
    }
}

TEST_F(ListTest, OwnerDrawnListsShowTheParentNewTextsAndLetItOrderTheirData) {
    std::vector<Text> measured;
    std::vector<std::pair<int, int>> compared;  // the new line's data against a line's
    form.onMessage = [&](MessageId m, WParam, LParam l) -> std::optional<LResult> {
        if (m == WM_MEASUREITEM) {
            auto* mi = reinterpret_cast<MeasureItemStruct*>(l);
            // With LBS_HASSTRINGS, itemData points at the new line's text, which is copied before
            // the call returns.
            if (mi->itemData) measured.push_back(*reinterpret_cast<const Text*>(mi->itemData));
            mi->itemHeight = 12;
            return 1;
        }
        if (m == WM_COMPAREITEM) {
            const auto* c = reinterpret_cast<const CompareItemStruct*>(l);
            // itemId1 of -1 marks the line being added, which is not yet in the list.
            EXPECT_EQ(c->itemId1, -1);
            compared.emplace_back(static_cast<int>(c->itemData1), static_cast<int>(c->itemData2));
            return c->itemData1 < c->itemData2 ? -1 : (c->itemData1 > c->itemData2 ? 1 : 0);
        }
        return std::nullopt;
    };
    ListBox strings;
    ASSERT_TRUE(
        strings.CreateControl(&form, {10, 10, 200, 100}, WS_VISIBLE | LBS_OWNERDRAWVARIABLE | LBS_HASSTRINGS, 6));
    strings.AddString(u"First");
    strings.InsertString(0, u"");
    EXPECT_EQ(measured, (std::vector<Text>{u"First", u""}));

    ListBox sorted;
    // Without LBS_HASSTRINGS, LB_ADDSTRING keeps its lParam as the line's data, and LBS_SORT
    // places it by asking the parent.
    ASSERT_TRUE(sorted.CreateControl(&form, {10, 110, 200, 200}, WS_VISIBLE | LBS_OWNERDRAWFIXED | LBS_SORT, 7));
    std::vector<int> places;
    for (int data : {30, 10, 20, 10})
        places.push_back(static_cast<int>(sorted.SendMessage(LB_ADDSTRING, 0, static_cast<LParam>(data))));
    // 30 goes to 0. 10 comes before 30, so it goes to 0. 20 falls between 10 and 30, so it goes to
    // 1. The second 10 equals the first and goes after it, so it also goes to 1.
    EXPECT_EQ(places, (std::vector<int>{0, 0, 1, 1})) << "an equal goes after its equals";
    std::vector<int> order;
    for (int i = 0; i < sorted.GetCount(); ++i)
        order.push_back(static_cast<int>(sorted.SendMessage(LB_GETITEMDATA, static_cast<WParam>(i))));
    EXPECT_EQ(order, (std::vector<int>{10, 10, 20, 30}));
    // The last comparison made was the second 10 against the 20 that followed it.
    EXPECT_EQ(compared.back(), (std::pair<int, int>{10, 20}));
    form.onMessage = nullptr;
}

// Each test starts with a drop-down-list combo box with id 5 and four fruits, and with the log
// empty.
class ComboTest : public ListTest {
protected:
    void SetUp() override {
        ListTest::SetUp();
        // The 120-pixel rectangle sets the height of the dropped list, not of the window.
        ASSERT_TRUE(combo.CreateControl(&form, {10, 10, 150, 130}, WS_VISIBLE | WS_VSCROLL | CBS_DROPDOWNLIST, 5));
        Fill(combo, {u"Apple", u"Banana", u"Cherry", u"Damson"});
        Drain();
        Forget();
    }
    ComboBox combo;
};

TEST_F(ComboTest, TheWindowKeepsTheFieldHeightAndRemembersTheDroppedOne) {
    // Index -1 asks for the height of the field rather than of a line.
    int field = static_cast<int>(combo.SendMessage(CB_GETITEMHEIGHT, static_cast<WParam>(-1)));
    EXPECT_EQ(combo.GetWindowRect().Height(), field + 2 * GetSystemMetrics(SM_CYEDGE));
    Rect dropped;
    combo.SendMessage(CB_GETDROPPEDCONTROLRECT, 0, reinterpret_cast<LParam>(&dropped));
    EXPECT_EQ(dropped.Height(), 120);
    combo.SendMessage(CB_SETITEMHEIGHT, static_cast<WParam>(-1), 30);
    EXPECT_EQ(combo.GetWindowRect().Height(), 30 + 2 * GetSystemMetrics(SM_CYEDGE));
    // Moving the window to a 200-pixel rectangle changes only the remembered height of the dropped
    // list; the window keeps the 30-pixel field.
    combo.MoveWindow({10, 10, 150, 210});
    combo.SendMessage(CB_GETDROPPEDCONTROLRECT, 0, reinterpret_cast<LParam>(&dropped));
    EXPECT_EQ(dropped.Height(), 200);
    EXPECT_EQ(combo.GetWindowRect().Height(), 30 + 2 * GetSystemMetrics(SM_CYEDGE));
}

TEST_F(ComboTest, ChoosingALineInTheDroppedListReportsInOrder) {
    // A tap on the field opens the list.
    Tap(combo, {10, 5});
    ListBox* list = combo.DroppedList();
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->GetWindowRect().top, combo.GetWindowRect().bottom) << "below the field";
    EXPECT_EQ(list->GetCount(), 4);
    Tap(*list, LinePoint(*list, 2));
    EXPECT_EQ(combo.DroppedList(), nullptr);
    EXPECT_EQ(combo.GetCurSel(), 2);
    EXPECT_EQ(combo.GetWindowText(), Text(u"Cherry"));
    EXPECT_EQ(Commands(5), (std::vector<int>{CBN_SETFOCUS, CBN_DROPDOWN, CBN_SELCHANGE, CBN_SELENDOK, CBN_CLOSEUP}));
}

TEST_F(ComboTest, TheScrollBarBelongsToTheDroppedListAndOnlyWhenLinesOverflow) {
    EXPECT_EQ(combo.GetStyle() & WS_VSCROLL, 0u) << "the field draws no scroll bar";
    // The client and window widths match, so no border or bar takes room from the field.
    EXPECT_EQ(combo.GetClientRect().Width(), combo.GetWindowRect().Width()) << "no room kept for a bar";
    combo.ShowDropDown(true);
    ASSERT_NE(combo.DroppedList(), nullptr);
    EXPECT_EQ(combo.DroppedList()->GetStyle() & WS_VSCROLL, 0u) << "four lines fit";
    combo.ShowDropDown(false);
    // Twenty more lines make 24, more than the 120-pixel list can show, whereas the first four
    // fit.
    for (int i = 0; i < 20; ++i) combo.AddString(u"More");
    combo.ShowDropDown(true);
    ASSERT_NE(combo.DroppedList(), nullptr);
    EXPECT_NE(combo.DroppedList()->GetStyle() & WS_VSCROLL, 0u);
    combo.ShowDropDown(false);
}

TEST_F(ComboTest, ATapOutsideOrEscapeClosesTheListWithoutChoosing) {
    combo.SetCurSel(0);
    Tap(combo, {10, 5});
    ASSERT_NE(combo.DroppedList(), nullptr);
    Tap(form, {200, 300});
    EXPECT_EQ(combo.DroppedList(), nullptr);
    EXPECT_EQ(combo.GetCurSel(), 0);
    EXPECT_TRUE(combo.HasFocus());
    Forget();
    combo.ShowDropDown(true);
    Key(VK_DOWN);  // moves the highlight in the list only
    Key(VK_ESCAPE);
    EXPECT_EQ(combo.GetCurSel(), 0);
    EXPECT_EQ(Commands(5), (std::vector<int>{CBN_DROPDOWN, CBN_SELENDCANCEL, CBN_CLOSEUP}));
    Forget();
    combo.ShowDropDown(true);
    Key(VK_DOWN);
    Key(VK_RETURN);
    EXPECT_EQ(combo.GetCurSel(), 1);
    EXPECT_EQ(Commands(5), (std::vector<int>{CBN_DROPDOWN, CBN_SELCHANGE, CBN_SELENDOK, CBN_CLOSEUP}));
}

TEST_F(ComboTest, WithTheListClosedKeysAndLettersSelectAtOnce) {
    combo.SetFocus();
    Forget();
    // Starting from no selection: the first VK_DOWN selects 0, the second selects 1, "d" jumps to
    // Damson at 3, and VK_UP goes back to 2. That is four changes, each reported at once.
    Key(VK_DOWN);
    Key(VK_DOWN);
    Type(u"d");
    Key(VK_UP);
    EXPECT_EQ(combo.GetCurSel(), 2);
    EXPECT_EQ(Commands(5), (std::vector<int>{CBN_SELCHANGE, CBN_SELCHANGE, CBN_SELCHANGE, CBN_SELCHANGE}));
    Forget();
    // Index 7 does not exist, so the call fails, clears the selection and empties the field
    // without a notice.
    EXPECT_EQ(combo.SetCurSel(7), CB_ERR);
    EXPECT_EQ(combo.GetCurSel(), -1);
    EXPECT_EQ(combo.GetWindowText(), Text());
    EXPECT_TRUE(Commands(5).empty());
}

TEST_F(ComboTest, ColourRequestsOfTheFieldReachTheParentAsTheComboBoxs) {
    std::vector<LParam> askers;
    Brush pink = Brush::Solid(Rgb(255, 200, 200));
    form.onMessage = [&](MessageId m, WParam, LParam l) -> std::optional<LResult> {
        if (m != WM_CTLCOLORLISTBOX) return std::nullopt;
        askers.push_back(l);
        // The handler returns the address of pink, which lives until the end of the test.
        return reinterpret_cast<LResult>(&pink);
    };
    combo.Invalidate();
    Drain();
    ASSERT_FALSE(askers.empty());
    // The request names the combo box itself, not an inner window.
    EXPECT_EQ(askers.back(), HandleToLParam(combo.Handle()));
    Point inField = combo.ClientToScreen(Point{4, 4});
    EXPECT_EQ(ScreenPixel(inField.x, inField.y), Rgb(255, 200, 200));
    askers.clear();
    combo.ShowDropDown(true);
    Drain();
    ASSERT_FALSE(askers.empty()) << "the dropped list asks too";
    // The dropped list's request also reaches the parent under the combo box's handle.
    EXPECT_EQ(askers.back(), HandleToLParam(combo.Handle()));
}

TEST_F(ComboTest, AnOwnerDrawnComboMeasuresBothHeightsAndDrawsTheFieldAsEdit) {
    std::vector<int> measured;
    std::vector<DrawItemStruct> drawn;
    form.onMessage = [&](MessageId m, WParam, LParam l) -> std::optional<LResult> {
        if (m == WM_MEASUREITEM) {
            auto* mi = reinterpret_cast<MeasureItemStruct*>(l);
            measured.push_back(mi->itemId);
            // itemId -1 is the field, so it gets 24; every line gets 18.
            mi->itemHeight = mi->itemId < 0 ? 24 : 18;
            return 1;
        }
        if (m == WM_DRAWITEM) drawn.push_back(*reinterpret_cast<DrawItemStruct*>(l));
        return std::nullopt;
    };
    ComboBox owner;
    ASSERT_TRUE(owner.CreateControl(&form, {10, 150, 150, 300},
                                    WS_VISIBLE | CBS_DROPDOWNLIST | CBS_OWNERDRAWFIXED | CBS_HASSTRINGS, 6));
    owner.AddString(u"One");
    owner.AddString(u"Two");
    owner.SetCurSel(1);
    Drain();
    // A fixed owner-drawn combo box measures the field once, then one line with id 0.
    EXPECT_EQ(measured, (std::vector<int>{-1, 0}));
    EXPECT_EQ(owner.GetWindowRect().Height(), 24 + 2 * GetSystemMetrics(SM_CYEDGE));
    ASSERT_FALSE(drawn.empty());
    EXPECT_EQ(drawn.back().ctlType, ODT_COMBOBOX);
    EXPECT_EQ(drawn.back().itemId, 1);
    // The field is drawn by the parent as item 1, the current selection, and is marked with
    // ODS_COMBOBOXEDIT.
    EXPECT_NE(drawn.back().itemState & ODS_COMBOBOXEDIT, 0u);
    drawn.clear();
    owner.SetFocus();
    owner.ShowDropDown(true);
    Drain();
    std::vector<int> lines;
    for (const DrawItemStruct& d : drawn)
        if (!(d.itemState & ODS_COMBOBOXEDIT)) {
            lines.push_back(d.itemId);
            EXPECT_EQ(d.rcItem.Height(), 18);
            // Draws of the dropped lines name the combo box's handle, not the list's.
            EXPECT_EQ(d.item, owner.Handle());
            EXPECT_EQ((d.itemState & (ODS_SELECTED | ODS_FOCUS)) != 0, d.itemId == 1);
        }
    EXPECT_EQ(lines, (std::vector<int>{0, 1}));
}

}  // namespace
}  // namespace wc::ui
