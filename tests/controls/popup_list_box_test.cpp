// The popup choice list inside a small popup window that stands in for its
// owner: separators that cannot be chosen, the selection kept off them, the
// widening of the window to the longest text, choosing and giving up, and
// the colours of selected rows and separator lines.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

#include "controls/popup_list_box.h"
#include "platform/ui/input.h"
#include "platform/ui/system.h"
#include "support/recording_window.h"
#include "support/ui_fixture.h"

namespace wc {
namespace {

using namespace ui;

// The list's colours. The colour test compares screen pixels with these values.
constexpr int kRowHeight = 20;
constexpr int kSeparatorHeight = 3;
constexpr ColorRef kBack = Rgb(255, 255, 224);
constexpr ColorRef kText = Rgb(0, 0, 0);
constexpr ColorRef kSelectedBack = Rgb(0, 0, 128);
constexpr ColorRef kSelectedText = Rgb(255, 255, 255);

class PopupListBoxTest : public test::UiTest {
protected:
    // The form stands for the page behind the popup; tapping it takes the focus away from the
    // list.
    void SetUp() override {
        form.paintColor = Rgb(255, 255, 255);
        ASSERT_TRUE(form.CreateTopLevel({0, 0, 240, 320}, WS_POPUP | WS_VISIBLE));
        Drain();
    }

    // Opens the host popup at `at` (its width is the list's first width)
    // with the list filled as the popup window does it.
    void Open(std::vector<const char16_t*> entries, Rect at = {20, 20, 80, 80}, int fixedWidth = 0,
              ColorRef back = kBack) {
        list = std::make_unique<CPopupListBox>();
        ASSERT_TRUE(host.CreateTopLevel(at, WS_POPUP | WS_BORDER | WS_VISIBLE, {}, nullptr, WS_EX_TOPMOST));
        list->popupWindow = &host;
        list->itemHeight = kRowHeight;
        list->separatorHeight = kSeparatorHeight;
        list->fixedWidth = fixedWidth;
        list->normalBackColor = back;
        list->normalBrush = Brush::Solid(back);
        list->normalTextColor = kText;
        list->selectedBackColor = kSelectedBack;
        list->selectedBrush = Brush::Solid(kSelectedBack);
        list->selectedTextColor = kSelectedText;
        list->chosenIndex = kUntouched;
        ASSERT_TRUE(list->CreateControl(&host, {0, 0, 10, 10},
                                       WS_VISIBLE | LBS_NOTIFY | LBS_OWNERDRAWVARIABLE | LBS_HASSTRINGS, 1));
        int contentHeight = 0;
        for (const char16_t* entry : entries) {
            list->InsertString(-1, entry);
            // An empty entry is a separator 3 pixels high, and every other entry is 20 pixels
            // high.
            contentHeight += Text(entry).IsEmpty() ? kSeparatorHeight : kRowHeight;
        }
        // The host is sized to the entries' total height plus 2 for its border, and the list fills
        // its client area.
        host.SetWindowPos(HWND_TOP, 0, 0, at.Width(), contentHeight + 2, SWP_NOMOVE | SWP_NOZORDER);
        Rect client = host.GetClientRect();
        list->MoveWindow({0, 0, client.right, client.bottom});
        // The host is brought to the front and the list takes the focus, so injected keys reach
        // the list.
        SetForegroundWindow(&host);
        list->SetFocus();
        Drain();
    }

    // The middle of a row, in the list's client coordinates.
    Point RowPoint(int row) {
        Rect r;
        // LB_GETITEMRECT writes the row's rectangle into r.
        list->SendMessage(LB_GETITEMRECT, static_cast<WParam>(row), reinterpret_cast<LParam>(&r));
        return {(r.left + r.right) / 2, (r.top + r.bottom) / 2};
    }
    ColorRef ListPixel(int x, int y) {
        Point s = list->ClientToScreen(Point{x, y});
        return ScreenPixel(s.x, s.y);
    }
    // The width the list measures a text at, in its font.
    int TextWidthInList(const Text& text) {
        Bitmap bitmap(1, 1);
        Canvas canvas(bitmap);
        canvas.SelectFont(list->GetFont());
        return canvas.GetTextExtent(text).cx;
    }

    void Tap(Window& w, Point client) {
        InjectTap(w.ClientToScreen(client));
        Drain();
    }
    void Tap(Point listClient) { Tap(*list, listClient); }
    void Key(int key) {
        InjectKeyPress(key);
        Drain();
    }

    static constexpr int kUntouched = 7;  // a chosen index the popup set before
    test::RecordingWindow form;
    test::RecordingWindow host;
    std::unique_ptr<CPopupListBox> list;
};

TEST_F(PopupListBoxTest, SeparatorsAreMeasuredApartAndNeverChosen) {
    // Three separators: taps on them and a Down followed by Enter select nothing, end nothing and
    // leave chosenIndex as it was.
    Open({u"", u"", u""});
    EXPECT_EQ(list->SendMessage(LB_GETITEMHEIGHT, 1), kSeparatorHeight);
    for (int row = 0; row < 3; ++row) {
        Tap(RowPoint(row));
        EXPECT_EQ(list->GetCurSel(), -1) << "a tap on separator " << row << " clears the selection";
    }
    Key(VK_DOWN);
    Key(VK_RETURN);
    EXPECT_FALSE(list->done);
    EXPECT_EQ(list->chosenIndex, kUntouched);
}

TEST_F(PopupListBoxTest, KeyMovesSkipSeparatorsInTheirDirection) {
    struct Step {
        int key;
        int selection;
    };
    struct Case {
        const char* name;
        std::vector<const char16_t*> entries;
        std::vector<Step> steps;
    };
    const Case cases[] = {
        {"separators first, between and last",
         {u"", u"A", u"", u"B", u""},
         {{VK_DOWN, 1}, {VK_DOWN, 3}, {VK_DOWN, 4}, {VK_UP, 3}, {VK_UP, 1}, {VK_UP, 0}, {VK_DOWN, 1},
          {VK_END, 4}, {VK_HOME, 0}}},
        {"a run of separators", {u"A", u"", u"", u"B"}, {{VK_DOWN, 3}, {VK_UP, 0}, {VK_END, 3}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Open(c.entries);
        for (const Step& step : c.steps) {
            Key(step.key);
            EXPECT_EQ(list->GetCurSel(), step.selection) << "after key " << step.key;
        }
        EXPECT_FALSE(list->done);
        host.DestroyWindow();
    }
}

TEST_F(PopupListBoxTest, ChoosingAndGivingUp) {
    struct Case {
        const char* name;
        std::function<void()> act;
        bool done;
        int chosen;
    };
    // The stylus goes down on row 0 but is lifted at (200, 300), outside the list.
    auto dragOut = [this] {
        InjectInput({InputKind::StylusDown, list->ClientToScreen(RowPoint(0))});
        InjectInput({InputKind::StylusMove, {200, 300}});
        InjectInput({InputKind::StylusUp, {200, 300}});
        Drain();
    };
    const Case cases[] = {
        {"tap on a row", [this] { Tap(RowPoint(2)); }, true, 2},
        {"tap on a separator", [this] { Tap(RowPoint(1)); }, false, kUntouched},
        {"Enter on a row reached by a key", [this] { Key(VK_DOWN); Key(VK_RETURN); }, true, 2},
        {"Enter with no row selected", [this] { Key(VK_RETURN); }, false, kUntouched},
        {"Esc", [this] { Key(VK_DOWN); Key(VK_ESCAPE); }, true, kUntouched},
        {"stylus up outside the list", dragOut, true, kUntouched},
        {"a tap on the page behind takes the focus", [this] { Tap(form, {200, 300}); }, true, kUntouched},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Open({u"Alpha", u"", u"Beta"});
        c.act();
        EXPECT_EQ(list->done, c.done);
        EXPECT_EQ(list->chosenIndex, c.chosen);
        host.DestroyWindow();
    }
}

TEST_F(PopupListBoxTest, ALongTextWidensThePopupOnceAndShorterOnesNeverShrinkIt) {
    const char16_t* longText = u"A rather long entry text";
    Open({u"Short", u"", longText});
    // The widened width is the text's width in the list's font plus 32.
    int widened = TextWidthInList(longText) + 32;
    EXPECT_EQ(list->WidestText(), widened);
    // The height is two rows and one separator plus 2 for the border: 20 + 20 + 3 + 2 = 45.
    EXPECT_EQ(host.GetWindowRect(), (Rect{20, 20, 20 + widened, 20 + 2 * kRowHeight + kSeparatorHeight + 2}));
    EXPECT_EQ(list->GetWindowRect().Width(), widened);
    int sizes = host.Count(WM_SIZE);
    // A shorter text added and painted twice must cause no further WM_SIZE.
    list->InsertString(-1, u"Mid");
    list->Invalidate();
    Drain();
    list->Invalidate();
    Drain();
    EXPECT_EQ(host.Count(WM_SIZE), sizes) << "no further resize";
    EXPECT_EQ(host.GetWindowRect().Width(), widened);
}

TEST_F(PopupListBoxTest, WidthsBelowTheMinimumAndFixedWidths) {
    struct Case {
        const char* name;
        int fixedWidth;
        int width;
    };
    // The host opens 60 wide. A short text widens it to 80, while a fixed width of 60 keeps it at
    // 60.
    const Case cases[] = {{"a short text widens to the minimum", 0, 80}, {"a fixed width stays", 60, 60}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Open({u"A", u"B"}, {20, 20, 80, 80}, c.fixedWidth);
        EXPECT_EQ(host.GetWindowRect().Width(), c.width);
        host.DestroyWindow();
    }
}

TEST_F(PopupListBoxTest, AWidenedPopupIsMovedBackOnTheScreen) {
    const char16_t* wide = u"An entry text far too wide for this small screen of ours";
    struct Case {
        const char* name;
        Rect at;
        const char16_t* text;
        int left;  // -1: ends at the right edge of the screen
        int top;   // -1: ends at the bottom edge of the screen
    };
    const Case cases[] = {
        {"near the right edge", {200, 20, 230, 80}, u"A longer entry", -1, 20},
        {"below the bottom edge", {20, 300, 50, 360}, u"A longer entry", 20, -1},
        {"both", {230, 310, 260, 370}, u"A longer entry", -1, -1},
        {"wider than the screen", {100, 20, 130, 80}, wide, 0, 20},
        {"on the screen", {20, 20, 50, 80}, u"A longer entry", 20, 20},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Open({c.text, u"B"}, c.at);
        Rect r = host.GetWindowRect();
        EXPECT_EQ(r.Width(), TextWidthInList(c.text) + 32);
        // A case value of -1 stands for an edge: the left is then 240 less the width, and the top
        // 320 less the height.
        EXPECT_EQ(r.left, c.left < 0 ? 240 - r.Width() : c.left);
        EXPECT_EQ(r.top, c.top < 0 ? 320 - r.Height() : c.top);
        host.DestroyWindow();
    }
    Open({u"A", u"B"}, {20, 10, 50, 70});
    // The host is made 400 high, taller than the 320 pixel screen, before a wide text widens it.
    host.SetWindowPos(HWND_TOP, 20, 10, 30, 400, SWP_NOZORDER);
    list->MoveWindow(host.GetClientRect());
    list->AddString(wide);
    Drain();
    EXPECT_EQ(host.GetWindowRect().top, 0) << "a popup taller than the screen stops at its top";
}

TEST_F(PopupListBoxTest, RowAndSeparatorColours) {
    struct Case {
        ColorRef back;
        ColorRef darker;
        ColorRef lighter;
    };
    // Each darker value takes 32 from every channel, stopping at 0, and each lighter value adds
    // 32, stopping at 255. For example, 31, 32, 223 gives 0, 0, 191 and 63, 64, 255.
    const Case cases[] = {
        {Rgb(255, 255, 224), Rgb(223, 223, 192), Rgb(255, 255, 255)},
        {Rgb(31, 32, 223), Rgb(0, 0, 191), Rgb(63, 64, 255)},
        {Rgb(0, 128, 224), Rgb(0, 96, 192), Rgb(32, 160, 255)},
        {Rgb(10, 250, 100), Rgb(0, 218, 68), Rgb(42, 255, 132)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "back " << std::hex << c.back);
        Open({u"Alpha", u"", u"Beta"}, {20, 20, 120, 80}, 0, c.back);
        list->SetCurSel(0);
        Drain();
        int right = list->GetClientRect().right;
        // The selected row: its back colour beside the text, its text colour in the text.
        EXPECT_EQ(ListPixel(right - 6, kRowHeight / 2), kSelectedBack);
        EXPECT_EQ(ListPixel(right / 2, 2), kSelectedBack);
        bool textPixel = false;
        for (int x = 0; x < right / 2 && !textPixel; ++x)
            for (int y = 0; y < kRowHeight && !textPixel; ++y) textPixel = ListPixel(x, y) == kSelectedText;
        EXPECT_TRUE(textPixel) << "the selected text colour";
        // 2 x 20 + 3 - 2 = 41 lies in row 2, which runs from 23 to 43 and is not selected.
        EXPECT_EQ(ListPixel(right - 6, 2 * kRowHeight + kSeparatorHeight - 2), c.back) << "a normal row";
        // The separator: a sunken line over its row.
        int top = kRowHeight;
        EXPECT_EQ(ListPixel(right / 2, top), c.darker);
        EXPECT_EQ(ListPixel(right / 2, top + 1), c.back);
        EXPECT_EQ(ListPixel(right / 2, top + 2), c.lighter);
        // Selected by the program, a separator looks the same.
        list->SetCurSel(1);
        Drain();
        EXPECT_EQ(ListPixel(right / 2, top), c.darker);
        EXPECT_EQ(ListPixel(right / 2, top + 1), c.back);
        host.DestroyWindow();
    }
}

TEST_F(PopupListBoxTest, ListsWithoutStringsOrderAndMeasureTheirTextsByCodeUnits) {
    // Without LBS_HASSTRINGS, the list keeps the address passed for each entry, which
    // LB_GETITEMDATA gives back. The texts array therefore outlives every read below.
    ASSERT_TRUE(host.CreateTopLevel({20, 20, 120, 120}, WS_POPUP | WS_VISIBLE));
    list = std::make_unique<CPopupListBox>();
    list->itemHeight = kRowHeight;
    ASSERT_TRUE(list->CreateControl(&host, {0, 0, 100, 100}, WS_VISIBLE | LBS_OWNERDRAWVARIABLE | LBS_SORT, 1));
    const Text texts[] = {Text(u"b"), Text(u"B"), Text(u"\u00e9"), Text(u""), Text(u"a"), Text(u"b")};
    for (const Text& t : texts) list->SendMessage(LB_ADDSTRING, 0, reinterpret_cast<LParam>(&t));
    std::vector<Text> order;
    std::vector<int> heights;
    for (int i = 0; i < list->GetCount(); ++i) {
        order.push_back(*reinterpret_cast<const Text*>(list->SendMessage(LB_GETITEMDATA, static_cast<WParam>(i))));
        heights.push_back(static_cast<int>(list->SendMessage(LB_GETITEMHEIGHT, static_cast<WParam>(i))));
    }
    // Sorting compares code units: "" comes first, then "B" (0x42) before "a" and "b" (0x61 and
    // 0x62), and the e with an accent (0xE9) comes last. The two "b" entries are both kept.
    EXPECT_EQ(order, (std::vector<Text>{u"", u"B", u"a", u"b", u"b", u"\u00e9"}));
    // The empty text takes the separator height 3, and each other text takes the row height.
    EXPECT_EQ(heights, (std::vector<int>{3, kRowHeight, kRowHeight, kRowHeight, kRowHeight, kRowHeight}));
}

}  // namespace
}  // namespace wc
