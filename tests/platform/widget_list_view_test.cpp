// The virtual report list view and its header, with a parent that keeps the
// rows: selection by taps, holds, double taps, keys and type-ahead with the
// notifications in order, scrolling, hit tests, column widths and order,
// header taps and drags, owner drawing and the header's custom draw.
#include <gtest/gtest.h>

#include "platform/ui/widgets/control_support.h"
#include "platform/ui/widgets/list_view.h"
#include "widget_fixture.h"

namespace wc::ui {
namespace {

constexpr int kId = 12;

// One logged notification. Fields that a code does not carry are left at 0, and the defaulted ==
// compares all five fields.
struct Event {
    int code;
    int item;
    int subItem;
    unsigned newState;
    unsigned oldState;
    friend bool operator==(const Event&, const Event&) = default;
};

class ListViewTest : public test::WidgetTest {
protected:
    void SetUp() override {
        WidgetTest::SetUp();
        // Thirty rows. The name cycles through the six fruits with the row number appended, so row
        // 8 is "Cherry8". The value is ten times the row number, and the flag is "x".
        for (int i = 0; i < 30; ++i) {
            rows.push_back({Text(kFruit[i % 6]) + Text::FromAscii(std::to_string(i)), Text::FromAscii(std::to_string(i * 10)),
                            Text(u"x")});
        }
        // Every WM_NOTIFY goes to Answer; other messages get the default handling.
        form.onMessage = [this](MessageId m, WParam, LParam l) -> std::optional<LResult> {
            if (m == WM_NOTIFY) return Answer(*reinterpret_cast<NotifyHeader*>(l));
            return std::nullopt;
        };
    }

    void Make(std::uint32_t style, std::uint32_t exStyle = LVS_EX_FULLROWSELECT, Rect rect = {10, 10, 230, 150}) {
        // LVS_OWNERDATA keeps no texts, so each cell is asked of Answer through LVN_GETDISPINFO.
        // LVS_SINGLESEL allows one selected row.
        ASSERT_TRUE(list.CreateControl(&form, rect, WS_VISIBLE | LVS_REPORT | LVS_OWNERDATA | LVS_SINGLESEL | style, kId));
        list.SetExtendedStyle(exStyle);
        list.InsertColumn(0, u"Name", 90);
        list.InsertColumn(1, u"Value", 60, LVCFMT_RIGHT);
        list.InsertColumn(2, u"Flag", 40);
        list.SetItemCount(static_cast<int>(rows.size()));
        Drain();
        // Creating the columns and setting the count may notify, so the log is cleared so that
        // each test starts empty.
        events.clear();
    }

    // The parent's side: cell texts, type-ahead searches, and a log.
    std::optional<LResult> Answer(NotifyHeader& h) {
        switch (h.code) {
        case LVN_GETDISPINFO: {
            auto& info = reinterpret_cast<NmLvDispInfo&>(h);
            const Text& t = rows[static_cast<std::size_t>(info.item.iItem)][static_cast<std::size_t>(info.item.iSubItem)];
            // Copies at most cchTextMax - 1 characters and ends them with 0. For example, a
            // 4-character buffer given "Banana1" receives "Ban".
            int n = std::min(t.GetLength(), info.item.cchTextMax - 1);
            std::copy(t.c_str(), t.c_str() + n, info.item.pszText);
            info.item.pszText[n] = 0;
            return 0;
        }
        case LVN_ODFINDITEM: {
            auto& find = reinterpret_cast<NmLvFindItem&>(h);
            Text wanted(find.lvfi.psz);
            searches.push_back({find.iStart, wanted});
            int count = static_cast<int>(rows.size());
            for (int n = 0; n < count; ++n) {
                // Searches from iStart and wraps around, comparing name prefixes regardless of
                // case. Starting at 3 with "c", it tries rows 3 to 7 and stops at row 8,
                // "Cherry8".
                int r = (find.iStart + n) % count;
                if (rows[static_cast<std::size_t>(r)][0].Left(wanted.GetLength()).EqualsNoCase(wanted)) return r;
            }
            return -1;
        }
        case LVN_ITEMCHANGED:
        case LVN_COLUMNCLICK: {
            auto& lv = reinterpret_cast<NmListView&>(h);
            events.push_back({h.code, lv.iItem, lv.iSubItem, lv.uNewState, lv.uOldState});
            return 0;
        }
        case NM_CLICK:
        case NM_DBLCLK:
        case NM_RCLICK: {
            auto& act = reinterpret_cast<NmItemActivate&>(h);
            events.push_back({h.code, act.iItem, act.iSubItem, 0, 0});
            return 0;
        }
        case HDN_BEGINTRACK:
        case HDN_ITEMCHANGED:
        case HDN_ENDTRACK: {
            auto& nm = reinterpret_cast<NmHeader&>(h);
            events.push_back({h.code, nm.iItem, 0, 0, 0});
            // Answering 1 to HDN_BEGINTRACK refuses the drag, so the column keeps its width.
            return h.code == HDN_BEGINTRACK && refuseTracking ? 1 : 0;
        }
        case LVN_KEYDOWN:
        case NM_SETFOCUS:
        case NM_KILLFOCUS:
        // These carry no row, so they are logged with item -1.
        case NM_RETURN: events.push_back({h.code, -1, 0, 0, 0}); return 0;
        default: return std::nullopt;
        }
    }

    Point RowPoint(int row, int x = 20) {
        Rect r;
        // Putting LVIR_BOUNDS in left before the call selects which part of the row
        // LVM_GETITEMRECT returns.
        r.left = LVIR_BOUNDS;
        list.SendMessage(LVM_GETITEMRECT, static_cast<WParam>(row), reinterpret_cast<LParam>(&r));
        return {x, (r.top + r.bottom) / 2};
    }
    // Keeps the logged events whose code is listed, in the order they were logged.
    std::vector<Event> Only(std::initializer_list<int> codes) const {
        std::vector<Event> out;
        for (const Event& e : events)
            if (std::find(codes.begin(), codes.end(), e.code) != codes.end()) out.push_back(e);
        return out;
    }

    static constexpr const char16_t* kFruit[6] = {u"Apple", u"Banana", u"Cherry", u"Date", u"Elder", u"Fig"};
    std::vector<std::vector<Text>> rows;
    std::vector<Event> events;
    std::vector<std::pair<int, Text>> searches;
    bool refuseTracking = false;
    ListView list;
};

constexpr unsigned kBoth = LVIS_SELECTED | LVIS_FOCUSED;

TEST_F(ListViewTest, TapsSelectOneRowAndReportInOrder) {
    Make(LVS_SHOWSELALWAYS);
    Tap(list, RowPoint(2));
    clock.Advance(1000);
    // x 150 is where the Flag column starts, after Name 0..90 and Value 90..150, so the click
    // reports subitem 2. Row 2 is deselected before row 4 is selected.
    Tap(list, RowPoint(4, 150));  // on another column: full-row select takes the row
    EXPECT_EQ(events, (std::vector<Event>{
                          {NM_SETFOCUS, -1, 0, 0, 0},
                          {LVN_ITEMCHANGED, 2, 0, kBoth, 0},
                          {NM_CLICK, 2, 0, 0, 0},
                          {LVN_ITEMCHANGED, 2, 0, 0, kBoth},
                          {LVN_ITEMCHANGED, 4, 0, kBoth, 0},
                          {NM_CLICK, 4, 2, 0, 0},
                      }));
    EXPECT_EQ(list.GetSelectionMark(), 4);
    EXPECT_EQ(list.GetNextItem(-1, LVNI_SELECTED), 4);
    EXPECT_EQ(list.GetItemState(4, kBoth), kBoth);
}

TEST_F(ListViewTest, AHoldReportsARightClickAndADoubleTapADoubleClick) {
    Make(0);
    // An 800 ms hold on row 1 reports only a right click, with no plain click.
    InjectHold(list.ClientToScreen(RowPoint(1)), 800);
    Drain();
    EXPECT_EQ(Only({NM_CLICK, NM_RCLICK, NM_DBLCLK}), (std::vector<Event>{{NM_RCLICK, 1, 0, 0, 0}}));
    events.clear();
    clock.Advance(1000);
    DoubleTap(list, RowPoint(3));
    EXPECT_EQ(Only({NM_CLICK, NM_RCLICK, NM_DBLCLK}),
              (std::vector<Event>{{NM_CLICK, 3, 0, 0, 0}, {NM_DBLCLK, 3, 0, 0, 0}}));
}

TEST_F(ListViewTest, KeysMoveTheSelectionAndScrollItIntoView) {
    Make(0);
    list.SetFocus();
    // Drain and clear so that the focus notices are not compared.
    Drain();
    events.clear();
    int perPage = list.GetCountPerPage();
    Key(VK_DOWN);
    // With no row focused, the first VK_DOWN takes row 0, after the key is reported to the parent.
    EXPECT_EQ(Only({LVN_KEYDOWN, LVN_ITEMCHANGED}),
              (std::vector<Event>{{LVN_KEYDOWN, -1, 0, 0, 0}, {LVN_ITEMCHANGED, 0, 0, kBoth, 0}}));
    Key(VK_END);
    EXPECT_EQ(list.GetNextItem(-1, LVNI_FOCUSED), 29);
    // Row 29 becomes the last full row of the page.
    EXPECT_EQ(list.GetTopIndex(), 30 - perPage);
    EXPECT_NE(list.GetStyle() & WS_VSCROLL, 0u);
    EXPECT_EQ(list.GetScrollPos(SB_VERT), 30 - perPage);
    Key(VK_HOME);
    EXPECT_EQ(list.GetTopIndex(), 0);
    events.clear();
    Key(VK_RETURN);
    EXPECT_EQ(Only({NM_RETURN}).size(), 1u);
}

TEST_F(ListViewTest, TypedLettersFindARowThroughTheParent) {
    Make(0);
    list.SetFocus();
    // Each letter runs a search: "c" from row 0, then "ch". Row 2, "Cherry2", is the first name
    // that begins with "ch".
    Type(u"ch");
    ASSERT_EQ(searches.size(), 2u);
    EXPECT_EQ(searches[0], std::make_pair(0, Text(u"c")));
    EXPECT_EQ(searches[1].second, Text(u"ch"));
    EXPECT_EQ(list.GetNextItem(-1, LVNI_SELECTED), 2);  // Cherry2
    clock.Advance(2000);  // a pause starts a new search after the focused row
    Type(u"c");
    // The new search starts at row 3, the row after the focused row 2, and lands on row 8.
    EXPECT_EQ(searches.back(), std::make_pair(3, Text(u"c")));
    EXPECT_EQ(list.GetNextItem(-1, LVNI_SELECTED), 8);  // Cherry8
}

TEST_F(ListViewTest, EnsureVisibleAndScrollMoveTheTopRow) {
    Make(0);
    int perPage = list.GetCountPerPage();
    struct Case {
        const char* name;
        int row;
        bool partialOk;
        int top;
    };
    // Each case starts from the top left by the one before, so the order matters. Row 20 below the
    // page becomes its last row, row 5 above it becomes the top, and row 29 puts the top at 30 -
    // perPage.
    const Case cases[] = {
        {"already shown", 1, false, 0},
        {"below: last on the page", 20, false, 20 - perPage + 1},
        {"above: first on the page", 5, false, 5},
        {"past the end", 29, true, 30 - perPage},
    };
    for (const Case& c : cases) {
        EXPECT_TRUE(list.EnsureVisible(c.row, c.partialOk)) << c.name;
        EXPECT_EQ(list.GetTopIndex(), c.top) << c.name;
    }
    // Row 30 is past the last row.
    EXPECT_FALSE(list.EnsureVisible(30, false));
    // Row spacing is taken from the centres of two adjacent rows.
    int rowHeight = RowPoint(1).y - RowPoint(0).y;
    list.SendMessage(LVM_SCROLL, 0, -2 * rowHeight - 1);  // rounds up to three rows
    EXPECT_EQ(list.GetTopIndex(), 30 - perPage - 3);
    // A scroll past the first row stops at row 0.
    list.SendMessage(LVM_SCROLL, 0, -10000);
    EXPECT_EQ(list.GetTopIndex(), 0);
}

TEST_F(ListViewTest, HitTestsNameRowAndColumnInDisplayOrder) {
    Make(0, 0);  // without full-row select only the first column takes the row
    unsigned flags = 0;
    int column = -1;
    // x 100 falls in Value, 90..150. HitTest names the row and the column.
    EXPECT_EQ(list.HitTest(RowPoint(1, 100), &flags, &column), 1);
    EXPECT_EQ(column, 1);
    LvHitTestInfo info;
    info.pt = RowPoint(1, 100);
    // At the same point, LVM_HITTEST finds no row, because only the first column takes the row.
    EXPECT_EQ(list.SendMessage(LVM_HITTEST, 0, reinterpret_cast<LParam>(&info)), -1);
    info.pt = RowPoint(1, 10);
    EXPECT_EQ(list.SendMessage(LVM_HITTEST, 0, reinterpret_cast<LParam>(&info)), 1);
    EXPECT_EQ(info.flags, LVHT_ONITEMLABEL);
    info.pt = {10, 5};  // the header
    EXPECT_EQ(list.SendMessage(LVM_HITTEST, 0, reinterpret_cast<LParam>(&info)), -1);
    EXPECT_EQ(info.flags, LVHT_ABOVE);
    // Flag first, then Name, then Value.
    ASSERT_TRUE(list.SetColumnOrderArray({2, 0, 1}));
    EXPECT_EQ(list.GetColumnOrderArray(), (std::vector<int>{2, 0, 1}));
    // With the new order, Flag spans 0..40, so x 10 is in column 2.
    EXPECT_EQ(list.HitTest(RowPoint(1, 10), &flags, &column), 1);
    EXPECT_EQ(column, 2);
    Rect cell;
    cell.top = 0;
    cell.left = LVIR_LABEL;
    // wParam 1 is row 1, top 0 asks for column 0, and LVIR_LABEL asks for its label. Name now
    // starts after Flag's 40 pixels.
    list.SendMessage(LVM_GETSUBITEMRECT, 1, reinterpret_cast<LParam>(&cell));
    EXPECT_EQ(cell.left, 40);
    // A column appears twice, so the order is refused.
    EXPECT_FALSE(list.SetColumnOrderArray({2, 2, 1})) << "not a permutation";
}

TEST_F(ListViewTest, ColumnWidthsFitTheirContentOrFillTheWindow) {
    Make(0);
    int widest = 0;
    for (const auto& r : rows) widest = std::max(widest, TextWidth(list.GetFont(), r[0]));
    list.SetColumnWidth(0, LVSCW_AUTOSIZE);
    // Auto-sizing fits the widest name with a margin under 20 pixels.
    EXPECT_GT(list.GetColumnWidth(0), widest);
    EXPECT_LT(list.GetColumnWidth(0), widest + 20);
    list.SetColumnWidth(2, LVSCW_AUTOSIZE_USEHEADER);
    // Sizing the last column to use the header stretches it to fill the rest of the client width.
    EXPECT_EQ(list.GetColumnWidth(0) + list.GetColumnWidth(1) + list.GetColumnWidth(2), list.GetClientRect().Width());
    // Wider columns than the window: a horizontal scroll bar, and the header moves with the columns.
    list.SetColumnWidth(1, 300);
    EXPECT_NE(list.GetStyle() & WS_HSCROLL, 0u);
    Key(VK_RIGHT);  // nothing focused: scrolls across
    list.SetFocus();
    Key(VK_RIGHT);
    // After the horizontal scroll, the header's left edge is moved left of the list's.
    EXPECT_LT(list.Header()->GetRectInParent().left, 0);
}

TEST_F(ListViewTest, HeaderTapsAndDividerDragsGoThroughTheParent) {
    Make(0);
    HeaderControl& header = *list.Header();
    // x 100 is on the Value header. The column click carries no row and names column 1.
    Tap(header, {100, 5});
    EXPECT_EQ(Only({LVN_COLUMNCLICK}), (std::vector<Event>{{LVN_COLUMNCLICK, -1, 1, 0, 0}}));
    events.clear();
    // Drag the divider between Name and Value 20 pixels right.
    auto drag = [&](int from, int to) {
        InjectInput({InputKind::StylusDown, header.ClientToScreen(Point{from, 5})});
        InjectInput({InputKind::StylusMove, header.ClientToScreen(Point{to, 5})});
        InjectInput({InputKind::StylusUp, header.ClientToScreen(Point{to, 5})});
        Drain();
    };
    refuseTracking = true;
    // The drag starts on the Name/Value divider at x 90, but the parent refuses it, so Name stays
    // 90 wide and only HDN_BEGINTRACK is reported.
    drag(90, 110);
    EXPECT_EQ(list.GetColumnWidth(0), 90);
    EXPECT_EQ(Only({HDN_BEGINTRACK, HDN_ITEMCHANGED, HDN_ENDTRACK}), (std::vector<Event>{{HDN_BEGINTRACK, 0, 0, 0, 0}}));
    events.clear();
    refuseTracking = false;
    // Wait a second so that the second press is not paired with the first.
    clock.Advance(1000);
    drag(90, 110);
    EXPECT_EQ(list.GetColumnWidth(0), 110);
    EXPECT_EQ(Only({HDN_BEGINTRACK, HDN_ITEMCHANGED, HDN_ENDTRACK}),
              (std::vector<Event>{{HDN_BEGINTRACK, 0, 0, 0, 0}, {HDN_ITEMCHANGED, 0, 0, 0, 0}, {HDN_ENDTRACK, 0, 0, 0, 0}}));
    // With Name now 0..110, x 100 and x 105 fall in column 0.
    EXPECT_EQ(list.HitTest(RowPoint(0, 100)), 0);
    unsigned flags = 0;
    int column = -1;
    list.HitTest(RowPoint(0, 105), &flags, &column);
    EXPECT_EQ(column, 0) << "the rows follow the new width";
}

TEST_F(ListViewTest, SelectionStatesSetByTheProgramAreReported) {
    Make(0);
    list.SetItemState(5, kBoth, kBoth);
    // In a single-select list, selecting row 7 first deselects row 5, which keeps the focus.
    list.SetItemState(7, LVIS_SELECTED, LVIS_SELECTED);
    // Item -1 stands for every row. The clearing is reported once, with item -1.
    list.SetItemState(-1, 0, LVIS_SELECTED);
    EXPECT_EQ(Only({LVN_ITEMCHANGED}), (std::vector<Event>{
                                           {LVN_ITEMCHANGED, 5, 0, kBoth, 0},
                                           {LVN_ITEMCHANGED, 5, 0, LVIS_FOCUSED, kBoth},
                                           {LVN_ITEMCHANGED, 7, 0, LVIS_SELECTED, 0},
                                           {LVN_ITEMCHANGED, -1, 0, 0, LVIS_SELECTED},
                                       }));
    EXPECT_EQ(list.GetNextItem(-1, LVNI_FOCUSED), 5);
    EXPECT_EQ(list.GetNextItem(-1, LVNI_SELECTED), -1);
    // Shrinking to three rows drops row 5, the focused row.
    list.SetItemCount(3, LVSICF_NOSCROLL);
    EXPECT_EQ(list.GetNextItem(-1, LVNI_FOCUSED), -1) << "the focused row went with the count";
    // Row 1's value comes from the parent as 1 * 10.
    EXPECT_EQ(list.GetItemText(1, 1), Text(u"10"));
}

TEST_F(ListViewTest, FullRowSelectAndGridLinesShowOnTheScreen) {
    Make(LVS_SHOWSELALWAYS, LVS_EX_FULLROWSELECT | LVS_EX_GRIDLINES);
    list.SetItemState(1, kBoth, kBoth);
    list.UpdateWindow();
    Point row = list.ClientToScreen(RowPoint(1, 170));
    // x 170 is in the Flag column. With full-row select and no focus, the selected row shows in
    // COLOR_BTNFACE.
    EXPECT_EQ(ScreenPixel(row.x, row.y), GetSysColor(COLOR_BTNFACE)) << "selected, without the focus";
    // x 89 is the last pixel of the 90-wide Name column, where the grid line is drawn.
    Point edge = list.ClientToScreen(Point{89, RowPoint(5).y});
    EXPECT_EQ(ScreenPixel(edge.x, edge.y), GetSysColor(COLOR_BTNFACE)) << "a vertical grid line";
    list.SetExtendedStyle(0);
    list.SetFocus();
    list.UpdateWindow();
    // Without full-row select, the Flag cell of the selected row shows the window colour while the
    // first column is highlighted.
    EXPECT_EQ(ScreenPixel(row.x, row.y), GetSysColor(COLOR_WINDOW)) << "only the first column is marked";
    Point first = list.ClientToScreen(RowPoint(1, 2));
    EXPECT_EQ(ScreenPixel(first.x, first.y), GetSysColor(COLOR_HIGHLIGHT));
}

TEST_F(ListViewTest, OwnerDrawnRowsTakeTheParentsHeightAndDrawing) {
    int measured = 0;
    std::vector<DrawItemStruct> drawn;
    // Keeps the logging handler so that notifications still reach Answer through the new handler.
    auto answer = form.onMessage;
    form.onMessage = [&](MessageId m, WParam w, LParam l) -> std::optional<LResult> {
        if (m == WM_MEASUREITEM) {
            ++measured;
            reinterpret_cast<MeasureItemStruct*>(l)->itemHeight = 25;
            return 1;
        }
        if (m == WM_DRAWITEM) {
            drawn.push_back(*reinterpret_cast<DrawItemStruct*>(l));
            return 1;
        }
        return answer(m, w, l);
    };
    Make(LVS_OWNERDRAWFIXED);
    EXPECT_GE(measured, 1);
    // Rows are spaced at the 25 pixels the parent gave.
    EXPECT_EQ(RowPoint(1).y - RowPoint(0).y, 25);
    int perPage = list.GetCountPerPage();
    drawn.clear();
    list.SetItemState(1, kBoth, kBoth);
    list.Invalidate();
    Drain();
    ASSERT_GE(static_cast<int>(drawn.size()), perPage);
    // Rows are expected to be drawn from the top row in order, so drawn[1] is row 1.
    EXPECT_EQ(drawn[1].ctlType, ODT_LISTVIEW);
    EXPECT_EQ(drawn[1].itemId, 1);
    EXPECT_EQ(drawn[1].itemState & ODS_SELECTED, ODS_SELECTED);
    EXPECT_EQ(drawn[0].itemState & ODS_SELECTED, 0u);
    EXPECT_EQ(drawn[1].rcItem.Height(), 25);
    // A new font, then WM_WINDOWPOSCHANGED, measures again.
    int before = measured;
    list.SendMessage(WM_WINDOWPOSCHANGED);
    EXPECT_EQ(measured, before + 1);
}

TEST_F(ListViewTest, ADerivedListViewDrawsItsHeaderThroughCustomDraw) {
    class PaintedHeader : public HeaderControl {
    public:
        std::vector<unsigned> stages;

    protected:
        // On the prepaint stage, asks for one notification per item. Each item is then filled, red
        // for item 1 and blue for others, and default drawing is skipped.
        bool OnChildNotify(MessageId m, WParam, LParam l, LResult* result) override {
            auto* draw = reinterpret_cast<NmCustomDraw*>(l);
            // Only WM_NOTIFY with NM_CUSTOMDRAW is handled here; anything else gets the header's
            // own handling.
            if (m != WM_NOTIFY || draw->hdr.code != NM_CUSTOMDRAW) return false;
            stages.push_back(draw->drawStage);
            if (draw->drawStage == CDDS_PREPAINT) {
                *result = CDRF_NOTIFYITEMDRAW;
            } else {
                draw->canvas->FillSolidRect(draw->rc, draw->itemSpec == 1 ? Rgb(200, 0, 0) : Rgb(0, 0, 200));
                *result = CDRF_SKIPDEFAULT;
            }
            return true;
        }
    };
    class Table : public ListView {
    public:
        PaintedHeader* painted = nullptr;

    protected:
        // Keeps a plain pointer to the header while the list takes ownership of it, so painted
        // stays usable while table exists.
        std::unique_ptr<HeaderControl> MakeHeader() override {
            auto header = std::make_unique<PaintedHeader>();
            painted = header.get();
            return header;
        }
    } table;
    ASSERT_TRUE(table.CreateControl(&form, {10, 10, 230, 150}, WS_VISIBLE | LVS_REPORT | LVS_OWNERDATA, 13));
    table.InsertColumn(0, u"A", 50);
    table.InsertColumn(1, u"B", 50);
    Drain();
    ASSERT_NE(table.painted, nullptr);
    EXPECT_EQ(table.painted->stages.front(), CDDS_PREPAINT);
    EXPECT_NE(std::find(table.painted->stages.begin(), table.painted->stages.end(), CDDS_ITEMPREPAINT),
              table.painted->stages.end());
    // x 10 is in column A (0..50) and x 60 is in column B, item 1, so they show blue and red.
    Point a = table.Header()->ClientToScreen(Point{10, 3});
    Point b = table.Header()->ClientToScreen(Point{60, 3});
    EXPECT_EQ(ScreenPixel(a.x, a.y), Rgb(0, 0, 200));
    EXPECT_EQ(ScreenPixel(b.x, b.y), Rgb(200, 0, 0));
}

}  // namespace
}  // namespace wc::ui
