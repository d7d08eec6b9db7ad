// The edit control driven by taps and keys: typing with the selection and
// the maximum length, the change notifications (also for text the program
// sets), the clipboard keys, password and read-only modes, double taps,
// multi-line text, margins and colours.
#include <gtest/gtest.h>

#include "platform/ui/clipboard.h"
#include "platform/ui/widgets/control_support.h"
#include "platform/ui/widgets/edit.h"
#include "widget_fixture.h"

namespace wc::ui {
namespace {

// The control id of every edit made by Make, which Commands filters on.
constexpr int kId = 7;

class EditTest : public test::WidgetTest {
protected:
    void Make(std::uint32_t style, const Rect& rect = {10, 10, 230, 34}) {
        ASSERT_TRUE(edit.CreateControl(&form, rect, WS_VISIBLE | WS_BORDER | style, kId));
        edit.SetFocus();
        Drain();
        // Clears what was recorded during creation, so each test's command checks start empty.
        Forget();
    }
    Text Content() { return edit.GetWindowText(); }
    // Wraps GetSel's two output parameters as a start and end pair.
    std::pair<int, int> Selection() {
        int s = 0;
        int e = 0;
        edit.GetSel(s, e);
        return {s, e};
    }
    Edit edit;
};

TEST_F(EditTest, TypingReportsEachChangeAndReplacesTheSelection) {
    Make(ES_AUTOHSCROLL);
    Type(u"abcd");
    EXPECT_EQ(Content(), Text(u"abcd"));
    EXPECT_EQ(Selection(), std::make_pair(4, 4));
    // Each of the four typed characters sends EN_UPDATE and then EN_CHANGE, eight codes in all.
    EXPECT_EQ(Commands(kId), (std::vector<int>{EN_UPDATE, EN_CHANGE, EN_UPDATE, EN_CHANGE, EN_UPDATE, EN_CHANGE,
                                               EN_UPDATE, EN_CHANGE}));
    // Shift+Left twice selects "cd"; typing replaces it.
    KeyWith(VK_SHIFT, VK_LEFT);
    KeyWith(VK_SHIFT, VK_LEFT);
    EXPECT_EQ(Selection(), std::make_pair(2, 4));
    Type(u"X");
    EXPECT_EQ(Content(), Text(u"abX"));
    // Selecting 0..1 before Delete removes the 'a' of "abX".
    edit.SetSel(0, 1);
    Key(VK_DELETE);
    EXPECT_EQ(Content(), Text(u"bX"));
    Key(VK_END);
    Key(VK_BACK);
    EXPECT_EQ(Content(), Text(u"b"));
    // EM_GETMODIFY returns 1 after the user's own edits.
    EXPECT_EQ(edit.SendMessage(EM_GETMODIFY), 1);
}

TEST_F(EditTest, TheMaximumLengthRefusesTypingAndPastingBeyondIt) {
    Make(ES_AUTOHSCROLL);
    edit.LimitText(5);
    Type(u"hello world");
    EXPECT_EQ(Content(), Text(u"hello"));
    std::vector<int> codes = Commands(kId);
    EXPECT_EQ(std::count(codes.begin(), codes.end(), EN_CHANGE), 5);
    // Of the 11 characters of "hello world", 5 are taken, each with an EN_CHANGE, and each of the
    // 6 refused ones sends EN_MAXTEXT.
    EXPECT_EQ(std::count(codes.begin(), codes.end(), EN_MAXTEXT), 6) << "one per refused character";
    // A paste takes what fits; over a selection the selection makes room.
    SetClipboardText(u"XYZ");
    edit.SetSel(1, 3);
    KeyWith(VK_CONTROL, 'V');
    // Replacing the selection 1..3 ("el") leaves 3 characters and room for 2 more, so only "XY" of
    // the clipboard text goes in.
    EXPECT_EQ(Content(), Text(u"hXYlo"));
    // Text the program sets is not limited.
    edit.SetWindowText(u"much longer");
    EXPECT_EQ(Content(), Text(u"much longer"));
    // SetWindowText ignores the limit but does not change it.
    EXPECT_EQ(edit.SendMessage(EM_GETLIMITTEXT), 5);
}

TEST_F(EditTest, TextSetByTheProgramIsReportedAndMayBeCorrectedInsideTheReport) {
    Make(ES_AUTOHSCROLL);
    // A parent that keeps at most three characters, as an input with a
    // maximum length does: it removes the character just typed.
    int changes = 0;
    form.onMessage = [&](MessageId m, WParam w, LParam) -> std::optional<LResult> {
        if (m != WM_COMMAND || HighWord(w) != EN_CHANGE) return std::nullopt;
        ++changes;
        Text t = edit.GetWindowText();
        // For "abcd" with the caret at 4, this deletes index 3, keeps the first three characters,
        // and puts the caret back at 3; the selection is set again after SetWindowText because
        // SetWindowText sends the caret to the start.
        if (t.GetLength() > 3) {
            auto [s, e] = Selection();
            t.Delete(s - 1);
            edit.SetWindowText(t.Left(3));
            edit.SetSel(s - 1, e - 1);
        }
        return std::nullopt;
    };
    edit.SetWindowText(u"ab");
    EXPECT_EQ(changes, 1) << "program text is reported like typed text";
    EXPECT_EQ(Selection(), std::make_pair(0, 0)) << "the caret goes to the start";
    Key(VK_END);
    Type(u"cd");
    EXPECT_EQ(Content(), Text(u"abc"));
    EXPECT_EQ(Selection(), std::make_pair(3, 3));
    // c and d give two changes and the nested SetWindowText a third that sees three characters and
    // corrects nothing; with the change for "ab" that makes four.
    EXPECT_EQ(changes, 4) << "c, d, and the nested correction";
}

TEST_F(EditTest, ClipboardKeysCutCopyPasteAndUndo) {
    Make(ES_AUTOHSCROLL);
    EmptyClipboard();
    Type(u"one two");
    struct Step {
        const char* name;
        int modifier;
        int key;
        std::pair<int, int> selectFirst;
        const char16_t* text;
        const char16_t* clipboard;
    };
    // Each step selects first, then presses; for example cutting 3..7 of "one twoone" removes "
    // two", and undoing that cut restores the text while the clipboard keeps " two".
    const Step steps[] = {
        {"copy", VK_CONTROL, 'C', {0, 3}, u"one two", u"one"},
        {"paste at the end", VK_CONTROL, 'V', {7, 7}, u"one twoone", u"one"},
        {"cut", VK_CONTROL, 'X', {3, 7}, u"oneone", u" two"},
        {"undo the cut", VK_CONTROL, 'Z', {0, 0}, u"one twoone", u" two"},
        {"copy with Ctrl+Insert", VK_CONTROL, VK_INSERT, {4, 7}, u"one twoone", u"two"},
        {"paste with Shift+Insert", VK_SHIFT, VK_INSERT, {0, 3}, u"two twoone", u"two"},
        {"cut with Shift+Delete", VK_SHIFT, VK_DELETE, {3, 10}, u"two", u" twoone"},
    };
    for (const Step& s : steps) {
        edit.SetSel(s.selectFirst.first, s.selectFirst.second);
        KeyWith(s.modifier, s.key);
        EXPECT_EQ(Content(), Text(s.text)) << s.name;
        EXPECT_EQ(GetClipboardText().value_or(Text()), Text(s.clipboard)) << s.name;
    }
}

TEST_F(EditTest, ReadOnlyAndPasswordEditsKeepTheirLetters) {
    Make(ES_AUTOHSCROLL | ES_PASSWORD);
    EXPECT_EQ(edit.SendMessage(EM_GETPASSWORDCHAR), u'*');
    Type(u"secret");
    EXPECT_EQ(Content(), Text(u"secret"));
    SetClipboardText(u"before");
    // An end of -1 selects all the text.
    edit.SetSel(0, -1);
    KeyWith(VK_CONTROL, 'C');
    KeyWith(VK_CONTROL, 'X');
    // Neither copying nor cutting writes to the clipboard in password mode, and cut also leaves
    // the text unchanged.
    EXPECT_EQ(GetClipboardText().value_or(Text()), Text(u"before")) << "password letters never leave the edit";
    EXPECT_EQ(Content(), Text(u"secret"));
    // The screen shows asterisks: as wide as six of them, not as the word.
    edit.SendMessage(EM_SETPASSWORDCHAR, 0);
    EXPECT_EQ(edit.GetStyle() & ES_PASSWORD, 0u);

    edit.SendMessage(EM_SETREADONLY, 1);
    // Cleared so the empty command check below covers only the edits attempted while read-only.
    Forget();
    edit.SetSel(0, -1);
    Type(u"x");
    Key(VK_DELETE);
    KeyWith(VK_CONTROL, 'V');
    EXPECT_EQ(Content(), Text(u"secret"));
    // Typing, Delete and paste change nothing in a read-only edit, so no change is reported.
    EXPECT_TRUE(Commands(kId).empty());
    KeyWith(VK_CONTROL, 'C');
    // The password mode was removed above, so copying is allowed again and puts the whole text on
    // the clipboard.
    EXPECT_EQ(GetClipboardText().value_or(Text()), Text(u"secret")) << "read-only text may still be copied";
}

TEST_F(EditTest, APasswordEditDrawsOneMarkPerLetter) {
    Make(ES_AUTOHSCROLL | ES_PASSWORD);
    edit.SetWindowText(u"WWWWWWWW");
    Drain();
    Rect c = edit.GetClientRect();
    // Asterisks are far narrower than W: the right half stays empty.
    EXPECT_EQ(FirstPixelNot(edit, {c.right / 2, 0, c.right, c.bottom}, Rgb(255, 255, 255)), (Point{-1, -1}));
    // The marks are drawn in the left half.
    EXPECT_NE(FirstPixelNot(edit, {0, 0, c.right / 2, c.bottom}, Rgb(255, 255, 255)), (Point{-1, -1}));
}

TEST_F(EditTest, TapsPlaceTheCaretAndADoubleTapSelectsAWord) {
    Make(ES_AUTOHSCROLL);
    edit.SetWindowText(u"alpha beta gamma");
    Forget();
    // EM_POSFROMCHAR packs the x coordinate of character 8, the 't' of "beta", into the low word.
    int midBeta = LowWord(static_cast<std::uintptr_t>(edit.SendMessage(EM_POSFROMCHAR, 8)));
    Tap(edit, {midBeta, 5});
    EXPECT_EQ(Selection(), std::make_pair(8, 8));
    clock.Advance(1000);
    DoubleTap(edit, {midBeta, 5});
    // The double tap selects "beta", 6..10, without the blank after it.
    EXPECT_EQ(Selection(), std::make_pair(6, 10));
    Type(u"B");
    EXPECT_EQ(Content(), Text(u"alpha B gamma"));
    // A tap far right of the text puts the caret at the end.
    clock.Advance(1000);
    Tap(edit, {200, 5});
    // "alpha B gamma" has 13 characters, so the caret goes to 13.
    EXPECT_EQ(Selection(), std::make_pair(13, 13));
}

TEST_F(EditTest, CharactersGoThroughOnCharSoAFilterCanDropThem) {
    // Digits only, with at most one point: a numeric input's filter.
    class NumberEdit : public Edit {
    protected:
        void OnChar(char16_t unit, LParam flags) override {
            bool digit = unit >= u'0' && unit <= u'9';
            // Digits, backspace and a first point reach the base handler; everything else is
            // dropped, so "1a2.3.4b" keeps "12.34".
            if (digit || unit == u'\b' || (unit == u'.' && GetWindowText().Find(u'.') < 0)) Edit::OnChar(unit, flags);
        }
    } number;
    ASSERT_TRUE(number.CreateControl(&form, {10, 40, 230, 64}, WS_VISIBLE | ES_AUTOHSCROLL, 8));
    number.SetFocus();
    Type(u"1a2.3.4b");
    EXPECT_EQ(number.GetWindowText(), Text(u"12.34"));

    // The fixture's edit is made while the filtering edit still exists, and Make gives the focus
    // to the new one.
    Make(ES_AUTOHSCROLL | ES_NUMBER | ES_UPPERCASE);
    Type(u"x9y8");
    // The letters are refused under ES_NUMBER, so ES_UPPERCASE has nothing to change.
    EXPECT_EQ(Content(), Text(u"98"));
}

TEST_F(EditTest, MultiLineEditsBreakWrapAndScrollToTheCaret) {
    Make(ES_MULTILINE | ES_WANTRETURN | ES_AUTOVSCROLL | WS_VSCROLL, {10, 10, 130, 60});
    Type(u"one");
    Key(VK_RETURN);
    Type(u"two");
    EXPECT_EQ(Content(), Text(u"one\r\ntwo"));
    EXPECT_EQ(edit.GetLineCount(), 2);
    // Return inserts "\r\n", so the second line starts at index 3 + 2 = 5.
    EXPECT_EQ(edit.SendMessage(EM_LINEINDEX, 1), 5);
    // A long paragraph wraps after blanks; the lines together are the text.
    const Text paragraph(u"aaaa bbbb cccc dddd eeee ffff gggg hhhh iiii jjjj kkkk llll mmmm nnnn oooo pppp");
    edit.SetWindowText(paragraph);
    int lines = edit.GetLineCount();
    EXPECT_GT(lines, 4);
    Text joined;
    for (int i = 0; i < lines; ++i) {
        Text line;
        edit.SendMessage(EM_GETLINE, static_cast<WParam>(i), reinterpret_cast<LParam>(&line));
        if (i + 1 < lines) {
            // Every line but the last ends with a blank, as the wrap keeps the blank on the line
            // it ends.
            EXPECT_TRUE(line.EndsWith(u" ")) << line.ToUtf8();
        }
        joined += line;
    }
    EXPECT_EQ(joined, paragraph);
    EXPECT_EQ(edit.SendMessage(EM_GETFIRSTVISIBLELINE), 0);
    // Moving to the end scrolls the last line into view, and the scroll bar shows.
    KeyWith(VK_CONTROL, VK_END);
    int visible = edit.GetClientRect().Height() / LineHeight(edit.GetFont());
    // After Ctrl+End the last line is at the bottom, so the first visible line is the line count
    // less the lines that fit in the client height.
    EXPECT_EQ(edit.SendMessage(EM_GETFIRSTVISIBLELINE), lines - visible);
    EXPECT_NE(edit.GetStyle() & WS_VSCROLL, 0u);
    EXPECT_EQ(edit.GetScrollPos(SB_VERT), lines - visible);
    Key(VK_UP);
    // A character index of -1 asks for the caret's line, one above the last after Up.
    EXPECT_EQ(edit.SendMessage(EM_LINEFROMCHAR, static_cast<WParam>(-1)), lines - 2);
}

TEST_F(EditTest, WithoutScrollingTheTextStaysInsideTheWindow) {
    Make(0, {10, 10, 60, 34});  // single line, no ES_AUTOHSCROLL
    Type(u"WWWWWWWWWWWW");
    int kept = Content().GetLength();
    EXPECT_GT(kept, 0);
    EXPECT_LT(kept, 12);
    std::vector<int> codes = Commands(kId);
    // Without ES_AUTOHSCROLL the edit takes characters only while they fit in its 50-pixel width,
    // and each W it refuses sends EN_MAXTEXT.
    EXPECT_EQ(std::count(codes.begin(), codes.end(), EN_MAXTEXT), 12 - kept);
}

TEST_F(EditTest, ShortTextsTakeTheAlignmentOfTheStyle) {
    struct Case {
        std::uint32_t align;
        bool left, middle, right;  // ink in each third
    };
    // "ii" is narrow enough to sit inside a single third of the 210-pixel width, 70 pixels each.
    const Case cases[] = {{ES_LEFT, true, false, false}, {ES_CENTER, false, true, false}, {ES_RIGHT, false, false, true}};
    for (const Case& c : cases) {
        Edit e;
        ASSERT_TRUE(e.CreateControl(&form, {10, 40, 220, 60}, WS_VISIBLE | ES_AUTOHSCROLL | c.align, 9, u"ii"));
        e.UpdateWindow();
        int third = e.GetClientRect().Width() / 3;
        int h = e.GetClientRect().Height();
        auto inked = [&](int from) { return FirstPixelNot(e, {from, 0, from + third, h}, GetSysColor(COLOR_WINDOW)) != Point{-1, -1}; };
        EXPECT_EQ(inked(0), c.left) << c.align;
        EXPECT_EQ(inked(third), c.middle) << c.align;
        EXPECT_EQ(inked(2 * third), c.right) << c.align;
        e.DestroyWindow();
    }
}

TEST_F(EditTest, MarginsMoveTheTextAndTheColoursComeFromTheParent) {
    Make(ES_AUTOHSCROLL);
    Brush green = Brush::Solid(Rgb(0, 160, 0));
    form.onMessage = [&](MessageId m, WParam w, LParam) -> std::optional<LResult> {
        if (m == WM_CTLCOLOREDIT) {
            reinterpret_cast<Canvas*>(w)->SetTextColor(Rgb(255, 255, 0));
            return reinterpret_cast<LResult>(&green);
        }
        return std::nullopt;
    };
    // MakeLParam packs the left margin, 20, and the right margin, 4, and EM_GETMARGINS returns
    // them packed the same way.
    edit.SendMessage(EM_SETMARGINS, EC_LEFTMARGIN | EC_RIGHTMARGIN, MakeLParam(20, 4));
    EXPECT_EQ(edit.SendMessage(EM_GETMARGINS), MakeLParam(20, 4));
    edit.SetWindowText(u"Hi");
    edit.UpdateWindow();
    Point shown = FirstPixelNot(edit, edit.GetClientRect(), Rgb(0, 160, 0));
    ASSERT_NE(shown, (Point{-1, -1}));
    EXPECT_GE(edit.ScreenToClient(shown).x, 20) << "nothing drawn inside the left margin";
    // The first character starts exactly at the left margin.
    EXPECT_EQ(LowWord(static_cast<std::uintptr_t>(edit.SendMessage(EM_POSFROMCHAR, 0))), 20);
    // Read-only edits ask with WM_CTLCOLORSTATIC, which this parent leaves alone.
    edit.SendMessage(EM_SETREADONLY, 1);
    edit.UpdateWindow();
    Point corner = edit.ClientToScreen(Point{1, 1});
    // Left unanswered, the read-only edit falls back to the system static colour.
    EXPECT_EQ(ScreenPixel(corner.x, corner.y), GetSysColor(COLOR_STATIC));
}

}  // namespace
}  // namespace wc::ui
