// The numeric keypad's field edits and range check, the soft keyboard's
// edits and latches, and the input value action (39) run with a scripted
// keypad and keyboard: typed values come back into
// variables and inputs, a cancel gives its code, out-of-range values are
// refused with the keypad's message, malformed targets store nothing.
#include <gtest/gtest.h>

#include "actions/action_families.h"
#include "controls/controls_fixture.h"
#include "controls/date_time_dialog.h"
#include "controls/input_control.h"
#include "controls/numeric_keypad.h"
#include "controls/soft_keyboard.h"
#include "platform/ui/input.h"
#include "platform/ui/widgets/month_calendar.h"
#include "platform/ui/window.h"

namespace wc {
namespace {

using test::Params;
using test::StepDriver;

// KeypadField is built from the text, the selection start and the selection end. InsertText's
// second argument is the decimal limit, -1 for none. InsertPoint takes that limit and an
// integers-only flag.
TEST(KeypadFieldTest, KeysEditTheFieldAndKeepTheDecimalLimit) {
    struct Case {
        const char* name;
        const char16_t* text;
        int start;
        int end;
        std::function<void(KeypadField&)> key;
        const char16_t* expected;
        int caret;
    };
    // When the text already holds the two allowed decimals, a digit is refused wherever the caret
    // is, even before the point. A selection is replaced by the digit. Backspace removes a
    // selection or the character before the caret: in "123" with the caret at 2 the "2" goes and
    // the caret ends at 1. The sign toggle moves the caret by one along with the minus.
    const Case cases[] = {
        {"digit at the caret", u"12", 1, 1, [](KeypadField& f) { f.InsertText(Text(u"5"), 2); }, u"152", 2},
        {"digit replaces the selection", u"12", 0, 2, [](KeypadField& f) { f.InsertText(Text(u"7"), 2); }, u"7", 1},
        {"decimals full", u"3.14", 4, 4, [](KeypadField& f) { f.InsertText(Text(u"1"), 2); }, u"3.14", 4},
        {"decimals full, caret before the point", u"3.14", 0, 0,
         [](KeypadField& f) { f.InsertText(Text(u"1"), 2); }, u"3.14", 0},
        {"no limit", u"3.14", 4, 4, [](KeypadField& f) { f.InsertText(Text(u"1"), -1); }, u"3.141", 5},
        {"second point", u"3.1", 3, 3, [](KeypadField& f) { f.InsertPoint(-1, false); }, u"3.1", 3},
        {"point when integers only", u"3", 1, 1, [](KeypadField& f) { f.InsertPoint(-1, true); }, u"3", 1},
        {"point", u"3", 1, 1, [](KeypadField& f) { f.InsertPoint(2, false); }, u"3.", 2},
        {"backspace", u"123", 2, 2, [](KeypadField& f) { f.Backspace(); }, u"13", 1},
        {"backspace at the start", u"123", 0, 0, [](KeypadField& f) { f.Backspace(); }, u"123", 0},
        {"backspace a selection", u"123", 0, 2, [](KeypadField& f) { f.Backspace(); }, u"3", 0},
        {"sign on", u"5", 1, 1, [](KeypadField& f) { f.ToggleSign(); }, u"-5", 2},
        {"sign off", u"-5", 2, 2, [](KeypadField& f) { f.ToggleSign(); }, u"5", 1},
        {"clear", u"42", 1, 1, [](KeypadField& f) { f.Clear(); }, u"", 0},
    };
    for (const Case& c : cases) {
        KeypadField field{Text(c.text), c.start, c.end};
        c.key(field);
        EXPECT_EQ(field.text, c.expected) << c.name;
        // Only the selection start is checked; it is the caret after each key.
        EXPECT_EQ(field.selectionStart, c.caret) << c.name;
    }
}

TEST(KeypadFieldTest, AcceptedValuesAndTheirLimits) {
    struct Case {
        const char16_t* typed;
        const char16_t* minimum;
        const char16_t* maximum;
        const char16_t* value;
        const char16_t* message;
    };
    // KeypadValue drops leading zeros from a positive value, keeping one zero before the point
    // ("00.5" gives "0.5"), but leaves a negative value as typed. The range message quotes the
    // limit as given. An empty value breaks a minimum, and "-0" passes a minimum of 0.
    const Case cases[] = {
        {u"007", u"", u"", u"7", u""},
        {u"00.5", u"", u"", u"0.5", u""},
        {u"0", u"", u"", u"0", u""},
        {u"-007", u"", u"", u"-007", u""},
        {u"-0", u"0", u"", u"-0", u""},
        {u"5", u"10", u"", u"5", u"Invalid value!\r\nMinimum value is 10!"},
        {u"50", u"", u"20", u"50", u"Invalid value!\r\nMaximum value is 20!"},
        {u"", u"1", u"", u"", u"Invalid value!\r\nMinimum value is 1!"},
        {u"", u"", u"", u"", u""},
    };
    for (const Case& c : cases) {
        Text value = KeypadValue(Text(c.typed));
        EXPECT_EQ(value, c.value) << Text(c.typed).ToUtf8();
        EXPECT_EQ(KeypadRangeMessage(value, Text(c.minimum), Text(c.maximum)), c.message) << Text(c.typed).ToUtf8();
    }
}

TEST(SoftKeyboardFieldTest, KeysLatchesAndTheLengthLimit) {
    struct Case {
        const char* name;
        SoftKeyboardField field;
        std::function<bool(SoftKeyboardField&)> key;
        const char16_t* expected;
        int caret;
        bool shiftAfter;
    };
    // Builds a key that types one character; InsertText's result becomes the case's return value.
    auto type = [](char16_t c) {
        return [c](SoftKeyboardField& f) { return f.InsertText(Text(std::u16string(1, c))); };
    };
    // In the limit cases the last field, 3, is the maximum length. The selected "b" of "abcd" is
    // removed even though the x, which would make four characters, is refused. Enter inserts
    // "\r\n", which is two characters, so the caret moves from 1 to 3.
    const Case cases[] = {
        {"a key at the caret", {Text(u"ac"), 1, 1}, type(u'b'), u"abc", 2, false},
        {"a key replaces the selection", {Text(u"abcd"), 1, 3}, type(u'x'), u"axd", 2, false},
        {"a key past the limit is refused, the selection still goes",
         {Text(u"abcd"), 1, 2, false, true, false, 3}, type(u'x'), u"acd", 1, false},
        {"Enter at the limit inserts nothing and Shift goes off",
         {Text(u"abc"), 3, 3, false, true, false, 3}, [](SoftKeyboardField& f) { return f.Enter(); }, u"abc", 3,
         false},
        {"Enter makes a line break", {Text(u"ab"), 1, 1}, [](SoftKeyboardField& f) { return f.Enter(); },
         u"a\r\nb", 3, false},
        {"Backspace removes a selection",
         {Text(u"abcd"), 1, 3}, [](SoftKeyboardField& f) { f.Backspace(); return false; }, u"ad", 1, false},
        {"Backspace at the start changes nothing",
         {Text(u"abcd"), 0, 0}, [](SoftKeyboardField& f) { f.Backspace(); return false; }, u"abcd", 0, false},
        {"Backspace before the caret",
         {Text(u"abcd"), 2, 2}, [](SoftKeyboardField& f) { f.Backspace(); return false; }, u"acd", 1, false},
        {"Clear", {Text(u"abcd"), 2, 2}, [](SoftKeyboardField& f) { f.Clear(); return false; }, u"", 0, false},
    };
    for (const Case& c : cases) {
        SoftKeyboardField field = c.field;
        c.key(field);
        EXPECT_EQ(field.text, c.expected) << c.name;
        EXPECT_EQ(field.selectionStart, c.caret) << c.name;
        // The selection end is checked against the same caret, so each edit must leave no
        // selection; Shift must be off after every key.
        EXPECT_EQ(field.selectionEnd, c.caret) << c.name;
        EXPECT_EQ(field.shift, c.shiftAfter) << c.name;
    }
}

TEST(SoftKeyboardFieldTest, TheLayerFollowsTheLatches) {
    // These are key ids of the soft keyboard, not characters; an id with no character, such as
    // 4242, maps to 0.
    constexpr int kW = 1256, kAmpersand = 1274, kEuro = 1288;
    SoftKeyboardField field;
    field.capsLock = field.shift = true;
    EXPECT_EQ(SoftKeyCharacter(kW, field.Layer()), u'w') << "Caps Lock with Shift is lower case";
    // True means the character went in; the next check shows the one-key Shift dropped while Caps
    // Lock stays.
    EXPECT_TRUE(field.InsertText(Text(u"w")));
    EXPECT_EQ(SoftKeyCharacter(kW, field.Layer()), u'W') << "Shift acts on one key";
    field = SoftKeyboardField{};
    field.accents = field.shift = true;
    EXPECT_EQ(SoftKeyCharacter(kW, field.Layer()), u'Á');
    field.InsertText(Text(u"Á"));
    EXPECT_EQ(SoftKeyCharacter(kW, field.Layer()), u'á') << "the accents stay, Shift goes";
    EXPECT_EQ(SoftKeyCharacter(kAmpersand, SoftKeyLayer::Lower), u'&');
    EXPECT_EQ(SoftKeyCharacter(kEuro, SoftKeyLayer::Upper), u'€');
    EXPECT_EQ(SoftKeyCharacter(4242, SoftKeyLayer::Lower), 0);
    // The keyboard has 54 character keys in all.
    EXPECT_EQ(SoftCharacterKeys().size(), 54u);
}

class InputValueActionTest : public test::ControlsTest {
protected:
    // Each test starts with page 1 and the input actions registered; the destructor removes action
    // 39 so that it does not outlive the test.
    InputValueActionTest() {
        RegisterInputActions();
        Page(1, "P", 240, 320);
    }
    ~InputValueActionTest() override { UnregisterActionRoutine(39); }

    // A button whose tap runs action 39 with the pieces, then traces the
    // reference and the error code.
    void AskButton(int id, const std::string& reference, const std::string& minimum, const std::string& maximum,
                   const std::string& decimals = "2", const std::string& negatives = "1") {
        // Buttons stack 30 pixels apart by id, with id 1 at the top, and a tap raises event X1.
        Control(1, id, kControlButton, 0, (id - 1) * 30, 100, 25, {{"PGDEVN", test::Events({"X1"})}});
        // Action 39's pieces, as these helpers use them: 0 the kind (1 text, 2 number, 3 to 5 date
        // and time kinds), 1 and 2 the minimum and maximum (the maximum length for text), 3 the
        // decimals, 4 the target, 5 password, 6 letter case, 8 and 9 the scales, 10 negatives, 11
        // the pattern, 12 the quoted title and 13 multi-line.
        Action(1, id, "X1", 1, 39,
               Params({"2", minimum, maximum, decimals, reference, "", "", "", "100", "100", negatives, "",
                       "\"Amount\"", ""}));
        // Step 2 traces the error code, so once the dialog has closed the trace starts with that
        // code; tests add a step 3 to trace the target.
        Action(1, id, "X1", 2, test::kTraceAction, "ERRORCODE");
    }
    // Taps a key of the open keypad.
    static void Key(int keyId) {
        // Taps the centre of a key of the open keypad in screen coordinates; a fatal assertion
        // here ends only this helper.
        NumericKeypadDlg* keypad = NumericKeypadDlg::Running();
        ASSERT_NE(keypad, nullptr) << "no keypad open";
        ui::Window* key = keypad->GetDlgItem(keyId);
        ASSERT_NE(key, nullptr) << keyId;
        ui::Rect r = key->GetWindowRect();
        ui::InjectTap({(r.left + r.right) / 2, (r.top + r.bottom) / 2});
    }
    // A button whose tap runs action 39 for a date kind into the variable.
    void AskDateButton(int id, int kind, const std::string& reference, const std::string& pattern) {
        Control(1, id, kControlButton, 0, (id - 1) * 30, 100, 25, {{"PGDEVN", test::Events({"X1"})}});
        Action(1, id, "X1", 1, 39,
               Params({std::to_string(kind), "", "", "", reference, "", "", "", "", "", "", pattern, "\"When\"", ""}));
        Action(1, id, "X1", 2, test::kTraceAction, "ERRORCODE");
        Action(1, id, "X1", 3, test::kTraceAction, reference);
    }
    static void TapIn(ui::Window* window, const ui::Rect& client) {
        ASSERT_NE(window, nullptr);
        ui::Rect r = window->GetWindowRect();
        // Adds the window's screen top-left to the centre of a rectangle given in the window's
        // client coordinates, such as a calendar day.
        ui::InjectTap({r.left + (client.left + client.right) / 2, r.top + (client.top + client.bottom) / 2});
    }
    static void DateKey(int keyId) {
        DateTimeDlg* dialog = DateTimeDlg::Running();
        ASSERT_NE(dialog, nullptr) << "no date dialog open";
        ui::Window* key = dialog->GetDlgItem(keyId);
        ASSERT_NE(key, nullptr);
        TapIn(key, key->GetClientRect());
    }
    void Type(StepDriver& steps, std::initializer_list<int> keys) {
        // Each key is its own step with 100 ms after it, so the dialog handles one tap before the
        // next.
        for (int k : keys) steps.Then([k] { Key(k); }).Wait(100);
    }
};

TEST_F(InputValueActionTest, ATypedNumberComesBackIntoTheVariable) {
    AskButton(1, "VAR(5)", "", "");
    Action(1, 1, "X1", 3, test::kTraceAction, "VAR(5)");
    StepDriver steps;
    steps.Then([&] { ui::InjectTap(CentreOf(1)); }).Wait(200);
    // With two decimals, the 9 after 4.25 is refused, and the sign key turns the value into -4.25
    // before OK.
    Type(steps, {NumericKeypadDlg::kClearKey, NumericKeypadDlg::DigitKey(4), NumericKeypadDlg::kPointKey,
                 NumericKeypadDlg::DigitKey(2), NumericKeypadDlg::DigitKey(5), NumericKeypadDlg::DigitKey(9),
                 NumericKeypadDlg::kSignKey, NumericKeypadDlg::kOkKey});
    // The trace holds the error code 0, then the variable.
    steps.Wait(200).Then([&] { EXPECT_EQ(trace, (std::vector<std::string>{"0", "-4.25"})); });
    RunPage(steps);
}

TEST_F(InputValueActionTest, HardwareKeysTypeAndEnterAccepts) {
    AskButton(1, "VAR(12)", "", "");
    Action(1, 1, "X1", 3, test::kTraceAction, "VAR(12)");
    StepDriver steps;
    steps.Then([&] { ui::InjectTap(CentreOf(1)); }).Wait(200);
    // A second minus does nothing; plus takes the sign away, minus puts it back.
    // A key tap puts the focus in the field first.
    Type(steps, {NumericKeypadDlg::kClearKey});
    steps.Then([] { ui::InjectText(Text(u"12--+-")); }).Wait(200);
    steps.Then([] {
        ASSERT_NE(NumericKeypadDlg::Running(), nullptr);
        // The field is checked while the keypad is still open, before Enter accepts it.
        EXPECT_EQ(NumericKeypadDlg::Running()->Field().text, u"-12");
        ui::InjectKeyPress(ui::VK_RETURN);
    }).Wait(200);
    steps.Then([&] { EXPECT_EQ(trace, (std::vector<std::string>{"0", "-12"})); });
    RunPage(steps);
}

TEST_F(InputValueActionTest, CancelGivesItsCodeAndLeavesTheTarget) {
    AskButton(1, "VAR(6)", "", "");
    Action(1, 1, "X1", 3, test::kTraceAction, "VAR(6)");
    Action(1, 1, "X1", 4, test::kTraceAction, "ERRORMSG");
    StepDriver steps;
    steps.Then([&] { ui::InjectTap(CentreOf(1)); }).Wait(200);
    Type(steps, {NumericKeypadDlg::DigitKey(7), NumericKeypadDlg::kCancelKey});
    // -8 and "User canceled!" come back and the variable stays empty; the typed 7 is dropped.
    steps.Wait(200).Then([&] { EXPECT_EQ(trace, (std::vector<std::string>{"-8", "", "User canceled!"})); });
    RunPage(steps);
}

// Scales a typo gives are held to 0 to 1,000 %: the keypad opens as wide
// as at 1,000 % (or at 0 %), laid out inside a window's coordinates.
TEST_F(InputValueActionTest, ExtremeScalesAreHeldToWhatADialogTakes) {
    // The first two scales are the bounds; the others are far past them, negative, or beyond 32
    // bits.
    const std::vector<std::string> scales = {"1000", "0", "2147483647", "-2147483648", "-1", "4294967296"};
    for (std::size_t i = 0; i < scales.size(); ++i) {
        const int id = static_cast<int>(i) + 1;
        Control(1, id, kControlButton, 0, static_cast<int>(i) * 30, 100, 25, {{"PGDEVN", test::Events({"X1"})}});
        // Each button passes its scale as both piece 8 and piece 9.
        Action(1, id, "X1", 1, 39,
               Params({"2", "", "", "2", "VAR(1)", "", "", "", scales[i], scales[i], "1", "", "\"Amount\"", ""}));
    }
    std::vector<ui::Rect> rects;
    StepDriver steps;
    for (std::size_t i = 0; i < scales.size(); ++i) {
        steps.Then([&, i] { ui::InjectTap(CentreOf(static_cast<int>(i) + 1)); })
            .Wait(200)
            .Then([&] {
                NumericKeypadDlg* keypad = NumericKeypadDlg::Running();
                ASSERT_NE(keypad, nullptr);
                rects.push_back(keypad->GetWindowRect());
                // Closing with 0 ends each keypad without a value, so the next tap can open a new
                // one.
                keypad->EndDialog(0);
            })
            .Wait(100);
    }
    steps.Then([&] {
        ASSERT_EQ(rects.size(), scales.size());
        for (std::size_t i = 0; i < rects.size(); ++i) {
            // Negative scales and "0" must give the 0 % size, rects[1]; the large positive ones
            // must give the 1,000 % size, rects[0].
            const ui::Rect& held = scales[i].front() == '-' || scales[i] == "0" ? rects[1] : rects[0];
            EXPECT_EQ(rects[i].right - rects[i].left, held.right - held.left) << scales[i];
            EXPECT_EQ(rects[i].bottom - rects[i].top, held.bottom - held.top) << scales[i];
        }
        // The two bounds must differ, or the matches above would prove nothing.
        EXPECT_GT(rects[0].right - rects[0].left, rects[1].right - rects[1].left);
    });
    RunPage(steps);
}

TEST_F(InputValueActionTest, OutOfRangeValuesAreRefusedUntilTheyFit) {
    AskButton(1, "VAR(7)", "10", "20");
    Action(1, 1, "X1", 3, test::kTraceAction, "VAR(7)");
    StepDriver steps;
    steps.Then([&] { ui::InjectTap(CentreOf(1)); }).Wait(200);
    // 5 is below the minimum and 50 above the maximum. Each OK is refused with its message while
    // the keypad stays open, so the next Clear works in the same field, until 15 is accepted.
    Type(steps, {NumericKeypadDlg::kClearKey, NumericKeypadDlg::DigitKey(5), NumericKeypadDlg::kOkKey,
                 NumericKeypadDlg::kClearKey, NumericKeypadDlg::DigitKey(5), NumericKeypadDlg::DigitKey(0),
                 NumericKeypadDlg::kOkKey, NumericKeypadDlg::kClearKey, NumericKeypadDlg::DigitKey(1),
                 NumericKeypadDlg::DigitKey(5), NumericKeypadDlg::kOkKey});
    steps.Wait(200).Then([&] {
        EXPECT_EQ(messages, (std::vector<std::string>{"Invalid value!\r\nMinimum value is 10!",
                                                      "Invalid value!\r\nMaximum value is 20!"}));
        // Only the accepted 15 reaches the variable, and the code is 0.
        EXPECT_EQ(trace, (std::vector<std::string>{"0", "15"}));
    });
    RunPage(steps);
}

TEST_F(InputValueActionTest, AMalformedOrOutOfRangeTargetStoresNothing) {
    struct Case {
        const char* reference;
    };
    // A name that is not a number, two out-of-range numbers and an empty one.
    const Case cases[] = {{"VAR(x)"}, {"VAR(1000)"}, {"LVAR(100)"}, {"VAR()"}};
    int id = 0;
    for (const Case& c : cases) {
        ++id;
        AskButton(id, c.reference, "", "");
        // Step 3 traces VAR(0), to show that a bad reference does not fall back on variable 0.
        Action(1, id, "X1", 3, test::kTraceAction, "VAR(0)");
    }
    StepDriver steps;
    for (id = 1; id <= 4; ++id) {
        steps.Then([&, id] {
            trace.clear();
            ui::InjectTap(CentreOf(id));
        }).Wait(200);
        Type(steps, {NumericKeypadDlg::DigitKey(3), NumericKeypadDlg::kOkKey});
        steps.Wait(200).Then([&, id] {
            // The typed 3 is lost, while the error code stays 0.
            EXPECT_EQ(trace, (std::vector<std::string>{"0", ""})) << cases[id - 1].reference;
        });
    }
    RunPage(steps);
}

TEST_F(InputValueActionTest, AnInputTakesTheValueAndAReadOnlyOneOpensNothing) {
    AskButton(1, "CTRL(10)", "", "");
    AskButton(2, "CTRL(11)", "", "");
    // PGDIPT 2 makes both inputs numeric, the same value type the last test gives its numeric
    // input.
    Control(1, 10, kControlInput, 120, 0, 100, 25, {{"PGDIPT", 2}});
    Control(1, 11, kControlInput, 120, 30, 100, 25, {{"PGDIPT", 2}});
    StepDriver steps;
    steps.Then([&] {
        Control(10).SetValue(Text(u"12"));
        // Input 11 is made read-only after the page is built, just before the tap.
        dynamic_cast<CMyEdit&>(Control(11)).readOnly = true;
        ui::InjectTap(CentreOf(1));
    }).Wait(200);
    Type(steps, {NumericKeypadDlg::DigitKey(8), NumericKeypadDlg::kOkKey});
    steps.Wait(200).Then([&] {
        EXPECT_EQ(Control(10).GetValue(), u"8") << "the whole start value was selected";
        // The input's dialogOpen flag is cleared once the keypad has closed.
        EXPECT_FALSE(dynamic_cast<CMyEdit&>(Control(10)).dialogOpen);
        trace.clear();
        ui::InjectTap(CentreOf(2));
    });
    // Only the error code is traced: no dialog blocks the action, so its step 2 runs at once.
    steps.Wait(200).Then([&] {
        EXPECT_EQ(trace, (std::vector<std::string>{"0"})) << "no dialog; the error code untouched";
    });
    RunPage(steps);
}

TEST_F(InputValueActionTest, ADateOpensOnTheTargetAndComesBackInThePattern) {
    AskDateButton(1, 3, "VAR(8)", "\"DD/MM/YYYY\"");
    // Step 0 runs before step 1, so the variable holds the start date when the dialog opens; the
    // assign action's target and value are joined by the \x02 byte.
    Action(1, 1, "X1", 0, test::kAssignAction, std::string("VAR(8)") + "\x02" + "\"24/12/2021\"");
    StepDriver steps;
    steps.Then([&] { ui::InjectTap(CentreOf(1)); }).Wait(200);
    steps.Then([&] {
        DateTimeDlg* dialog = DateTimeDlg::Running();
        ASSERT_NE(dialog, nullptr);
        auto* calendar = dynamic_cast<ui::MonthCalendar*>(dialog->GetDlgItem(DateTimeDlg::kCalendar));
        ASSERT_NE(calendar, nullptr);
        SystemTime shown = calendar->GetCurSel();
        // Year, month and day are packed into one number, so one comparison checks all three.
        EXPECT_EQ(shown.year * 10000 + shown.month * 100 + shown.day, 20211224);
        EXPECT_EQ(dialog->GetDlgItem(DateTimeDlg::kPicker), nullptr) << "no time part";
        // Tapping the 31st and then OK must bring the value back in the DD/MM/YYYY pattern.
        TapIn(calendar, calendar->DayRect(2021, 12, 31));
    }).Wait(100);
    steps.Then([] { DateKey(DateTimeDlg::kOkKey); }).Wait(200);
    steps.Then([&] { EXPECT_EQ(trace, (std::vector<std::string>{"0", "31/12/2021"})); });
    RunPage(steps);
}

TEST_F(InputValueActionTest, TimesAndMomentsWithoutAPatternComeBackAsDigits) {
    // Kind 4 opens a dialog with no calendar; neither button gives a pattern.
    AskDateButton(1, 4, "VAR(9)", "");
    AskDateButton(2, 5, "VAR(10)", "");
    StepDriver steps;
    steps.Then([&] { ui::InjectTap(CentreOf(1)); }).Wait(200);
    steps.Then([&] {
        DateTimeDlg* dialog = DateTimeDlg::Running();
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(dialog->GetDlgItem(DateTimeDlg::kCalendar), nullptr) << "no date part";
        ui::Window* picker = dialog->GetDlgItem(DateTimeDlg::kPicker);
        ASSERT_NE(picker, nullptr);
        // With no calendar, the picker sits 5 pixels below the top of the dialog's client area.
        EXPECT_EQ(picker->GetWindowRect().top - dialog->ClientToScreen(ui::Point{0, 0}).y, 5) << "moved to the top";
        DateKey(DateTimeDlg::kOkKey);
    }).Wait(200);
    steps.Then([&] {
        ASSERT_EQ(trace.size(), 2u);
        EXPECT_EQ(trace[0], "0");
        // Without a pattern the time comes back as six characters; the test does not fix the
        // value, so only the length is checked.
        EXPECT_EQ(trace[1].size(), 6u) << trace[1];
        trace.clear();
        ui::InjectTap(CentreOf(2));
    }).Wait(200);
    steps.Then([] { DateKey(DateTimeDlg::kOkKey); }).Wait(200);
    steps.Then([&] {
        ASSERT_EQ(trace.size(), 2u);
        // Kind 5 gives 17 characters, the last three of them 000.
        EXPECT_EQ(trace[1].size(), 17u) << trace[1];
        EXPECT_EQ(trace[1].substr(14), "000");
    });
    RunPage(steps);
}

TEST_F(InputValueActionTest, CancellingTheDateDialogGivesTheCancelCode) {
    AskDateButton(1, 3, "VAR(11)", "");
    StepDriver steps;
    steps.Then([&] { ui::InjectTap(CentreOf(1)); }).Wait(200);
    steps.Then([] { DateKey(DateTimeDlg::kCancelKey); }).Wait(200);
    // Cancel gives -8 and leaves the variable empty.
    steps.Then([&] { EXPECT_EQ(trace, (std::vector<std::string>{"-8", ""})); });
    RunPage(steps);
}

// A button whose tap runs action 39 for a text into the reference: the
// maximum length, the letter case, password and multi-line pieces given.
class SoftKeyboardActionTest : public InputValueActionTest {
protected:
    void AskTextButton(int id, const std::string& reference, const std::string& maximum,
                       const std::string& letterCase, const std::string& password, const std::string& multiLine) {
        Control(1, id, kControlButton, 0, (id - 1) * 30, 100, 25, {{"PGDEVN", test::Events({"X1"})}});
        // Text kind 1 puts the maximum length in piece 2, password in piece 5, letter case in
        // piece 6 and multi-line in piece 13.
        Action(1, id, "X1", 1, 39,
               Params({"1", "", maximum, "", reference, password, letterCase, "", "", "", "", "", "\"Name\"",
                       multiLine}));
        Action(1, id, "X1", 2, test::kTraceAction, "ERRORCODE");
        Action(1, id, "X1", 3, test::kTraceAction, reference);
    }
};

void SoftKey(int keyId) {
    // Works like Key, but for the soft keyboard, and the key must be visible: a hidden key, such
    // as Enter on a single-line text, cannot be tapped.
    SoftKeyboardDlg* keyboard = SoftKeyboardDlg::Running();
    ASSERT_NE(keyboard, nullptr) << "no soft keyboard open";
    ui::Window* key = keyboard->GetDlgItem(keyId);
    ASSERT_NE(key, nullptr) << keyId;
    ASSERT_TRUE(key->IsWindowVisible()) << keyId;
    ui::Rect r = key->GetWindowRect();
    ui::InjectTap({(r.left + r.right) / 2, (r.top + r.bottom) / 2});
}

// Ids of the letter and digit keys these tests tap.
constexpr int kKeyA = 1322, kKeyN = 1245, kKeyE = 1235, kKey1 = 1267;

TEST_F(SoftKeyboardActionTest, TheSoftKeyboardTypesATextIntoTheVariable) {
    // Letter case "3" starts the keyboard with Shift on.
    AskTextButton(1, "VAR(20)", "", "3", "", "");
    // VAR(20) holds "old" when the keyboard opens; the text comes in selected, so the first key
    // replaces it.
    Action(1, 1, "X1", 0, test::kAssignAction, std::string("VAR(20)") + "\x02" + "\"old\"");
    StepDriver steps;
    steps.Then([&] { ui::InjectTap(CentreOf(1)); }).Wait(200);
    steps.Then([] {
        SoftKeyboardDlg* keyboard = SoftKeyboardDlg::Running();
        ASSERT_NE(keyboard, nullptr);
        EXPECT_EQ(keyboard->Field().text, u"old");
        EXPECT_EQ(ui::GetFocusWindow(), keyboard->GetDlgItem(SoftKeyboardDlg::kField)) << "the field has the focus";
        EXPECT_EQ(keyboard->Field().selectionEnd, 3) << "the whole start text is selected";
        EXPECT_FALSE(keyboard->GetDlgItem(SoftKeyboardDlg::kEnterKey)->IsWindowVisible()) << "single line";
        EXPECT_EQ(keyboard->GetDlgItem(kKeyA)->GetWindowText(), u"A") << "Shift on from the letter case piece";
    });
    // Shift types the A and then goes off, so N comes out lower case; the E typed between the two
    // accent taps comes out accented.
    for (int key : {kKeyA, kKeyN, SoftKeyboardDlg::kAccentKey, kKeyE, SoftKeyboardDlg::kAccentKey,
                    SoftKeyboardDlg::kSpaceKey, kKey1})
        steps.Then([key] { SoftKey(key); }).Wait(100);
    // A hardware apostrophe is ignored; other characters go in as they are.
    steps.Then([] { ui::InjectText(Text(u"'\u0141")); }).Wait(100);
    steps.Then([] { SoftKey(SoftKeyboardDlg::kOkKey); }).Wait(200);
    steps.Then([&] { EXPECT_EQ(trace, (std::vector<std::string>{"0", "Anâ 1\u0141"})); });
    RunPage(steps);
}

TEST_F(SoftKeyboardActionTest, TheSoftKeyboardKeepsItsLimitAndItsCancel) {
    // Button 1 allows two characters with password on; button 2 is multi-line with no limit.
    AskTextButton(1, "VAR(21)", "2", "", "1", "");
    AskTextButton(2, "VAR(22)", "", "", "", "1");
    StepDriver steps;
    steps.Then([&] { ui::InjectTap(CentreOf(1)); }).Wait(200);
    // Hardware typing keeps the same limit, so the c of "abc" is dropped.
    steps.Then([] { ui::InjectText(Text(u"abc")); }).Wait(100);
    steps.Then([] {
        SoftKeyboardDlg* keyboard = SoftKeyboardDlg::Running();
        ASSERT_NE(keyboard, nullptr);
        EXPECT_EQ(keyboard->Field().text, u"ab") << "two characters at most";
        EXPECT_EQ(keyboard->GetDlgItem(SoftKeyboardDlg::kField)->GetWindowText(), u"ab");
        // Enter on the hardware keyboard accepts a single-line text.
        ui::InjectKeyPress(ui::VK_RETURN);
    }).Wait(200);
    steps.Then([&] {
        EXPECT_EQ(trace, (std::vector<std::string>{"0", "ab"}));
        trace.clear();
        ui::InjectTap(CentreOf(2));
    }).Wait(200);
    steps.Then([] { ui::InjectText(Text(u"x")); }).Wait(100);
    // In a multi-line text Enter adds "\r\n" and the keyboard stays open.
    steps.Then([] { ui::InjectKeyPress(ui::VK_RETURN); }).Wait(100);
    steps.Then([] {
        ASSERT_NE(SoftKeyboardDlg::Running(), nullptr) << "Enter is a line break in a multi-line text";
        EXPECT_EQ(SoftKeyboardDlg::Running()->Field().text, u"x\r\n");
        SoftKey(SoftKeyboardDlg::kCancelKey);
    }).Wait(200);
    // Cancel gives -8 and the variable is left empty.
    steps.Then([&] { EXPECT_EQ(trace, (std::vector<std::string>{"-8", ""})); });
    RunPage(steps);
}

}  // namespace
}  // namespace wc

namespace wc {
namespace {

// A project makes an input open its dialog itself: its click runs action 39
// on the input. The value typed lands in the input, once: the dialog's own
// taps and the focus coming back open nothing more.
TEST_F(SoftKeyboardActionTest, AnInputsOwnClickOpensItsDialogOnceAndKeepsTheValue) {
    struct Case {
        int valueType;
        std::function<void()> type;
        const char16_t* expected;
    };
    // A numeric input emptied with the keypad's Clear key, a number typed on the hardware
    // keyboard, and a text for value type 1.
    const Case cases[] = {
        {2, [] { Key(NumericKeypadDlg::kClearKey); }, u""},
        {2, [] { ui::InjectText(Text(u"75")); }, u"75"},
        {1, [] { ui::InjectText(Text(u"Porto")); }, u"Porto"},
    };
    int id = 10;
    for (const Case& c : cases) {
        // Inputs from id 10 stack 30 pixels apart; PGDIPT picks the value type, and X2 is the
        // event whose step traces "focus".
        Control(1, id, kControlInput, 0, (id - 10) * 30, 100, 25,
                {{"PGDIPT", c.valueType}, {"PGDEVN", test::Events({"X1", "X2"})}});
        Action(1, id, "X1", 1, 39,
               Params({std::to_string(c.valueType), "", "", "", "CTRL(" + std::to_string(id) + ")", "", "", "",
                       "", "", "", "", "\"Ask\"", ""}));
        Action(1, id, "X1", 2, test::kTraceAction, "ERRORCODE");
        Action(1, id, "X2", 1, test::kTraceAction, "\"focus\"");
        ++id;
    }
    StepDriver steps;
    id = 10;
    for (const Case& c : cases) {
        steps.Then([&, id] {
            trace.clear();
            ui::InjectTap(CentreOf(id));
        }).Wait(200);
        steps.Then([&] {
            // Either dialog may be open, depending on the value type.
            ASSERT_TRUE(NumericKeypadDlg::Running() || SoftKeyboardDlg::Running());
            c.type();
        }).Wait(100);
        // Enter accepts the value on both dialogs.
        steps.Then([] { ui::InjectKeyPress(ui::VK_RETURN); }).Wait(200);
        steps.Then([&, id] {
            EXPECT_EQ(NumericKeypadDlg::Running(), nullptr);
            EXPECT_EQ(SoftKeyboardDlg::Running(), nullptr);
            EXPECT_EQ(Control(id).GetValue(), c.expected) << id;
            // A tap may give the input the focus first (the page's first
            // input has it already); the dialog's return gives no event.
            std::vector<std::string> events = trace;
            if (!events.empty() && events.front() == "focus") events.erase(events.begin());
            EXPECT_EQ(events, (std::vector<std::string>{"0"})) << id;
        });
        ++id;
    }
    RunPage(steps);
}

}  // namespace
}  // namespace wc
