// The project's look of the input dialogs: fonts from a face, a scaled size
// and a style code; borders on the field and the keys; key pictures that
// hide their keys, click them when tapped, show a bevel that sinks while
// pressed and let go of a press dragged off the key.
#include <gtest/gtest.h>

#include "actions/action_families.h"
#include "controls/controls_fixture.h"
#include "controls/date_time_dialog.h"
#include "controls/numeric_keypad.h"
#include "controls/soft_keyboard.h"
#include "foundation/graphics.h"
#include "platform/ui/input.h"
#include "platform/ui/messages.h"
#include "platform/ui/widgets/button.h"
#include "platform/ui/widgets/date_time_picker.h"

namespace wc {
namespace {

using test::Params;
using test::StepDriver;

// Halves with integer division, so odd spans round toward zero; for example, left 0 and right 101
// give 50.
ui::Point Centre(const ui::Rect& r) { return {(r.left + r.right) / 2, (r.top + r.bottom) / 2}; }

// Each test gets a fixture that registers the input actions and builds page 1 at 240 by 320. It
// sets the shared keyboard look's colours to blue, green and yellow, with a key size of 9 and an
// input size of 12. The tests below change only the look fields they care about.
class InputDialogLookTest : public test::ControlsTest {
protected:
    InputDialogLookTest() {
        RegisterInputActions();
        Page(1, "P", 240, 320);
        SoftKeyboardLook& look = app.KeyboardLook;
        look.backColour = ui::Rgb(0, 0, 128);
        look.keyBackColour = ui::Rgb(0, 128, 0);
        look.keyForeColour = ui::Rgb(255, 255, 0);
        look.keyFontSize = 9;
        look.inputFontSize = 12;
    }
    // Unregistering routine 39 keeps the action that RegisterInputActions added from reaching the
    // next test's registry.
    ~InputDialogLookTest() override { UnregisterActionRoutine(39); }

    // A button whose tap runs action 39 of a kind into VAR(1) at a size in
    // percent, then traces the error code and the variable.
    void AskButton(int kind, const std::string& sizePercent) {
        // Control 1 sits at 0,0 with a size of 100 by 25, and its PGDEVN event names X1.
        // CentreOf(1) taps it, and the three actions below run in their sequence order 1, 2, 3
        // under that event.
        Control(1, 1, kControlButton, 0, 0, 100, 25, {{"PGDEVN", test::Events({"X1"})}});
        // The kind is the first parameter, and the size in percent fills both size slots. An empty
        // size leaves the dialog at its designed size.
        Action(1, 1, "X1", 1, 39,
               Params({std::to_string(kind), "", "", "", "VAR(1)", "", "", "", sizePercent, sizePercent, "1", "",
                       "\"Ask\"", ""}));
        // Tracing the error code before the variable gives each trace the shape {code, value},
        // such as {"0", "4"}.
        Action(1, 1, "X1", 2, test::kTraceAction, "ERRORCODE");
        Action(1, 1, "X1", 3, test::kTraceAction, "VAR(1)");
    }
    // The picture that stands for a key of the open dialog.
    static CTeclImage* PictureOf(const InputDialogLook& look, int keyId) {
        // Walks the pictures in order and skips any picture that has no hidden button. It gives
        // null when no picture covers the key.
        for (const auto& picture : look.Pictures())
            if (picture->HiddenButton() && picture->HiddenButton()->GetDlgCtrlID() == keyId) return picture.get();
        return nullptr;
    }
    static void TapPicture(const InputDialogLook& look, int keyId) {
        CTeclImage* picture = PictureOf(look, keyId);
        // This ASSERT returns only from this helper, so the step goes on. The key id is streamed
        // so a failure shows which key had no picture.
        ASSERT_NE(picture, nullptr) << keyId;
        ui::InjectTap(Centre(picture->GetWindowRect()));
    }
};

// Sizes are floored after scaling. The third case gives 9 × 0.5 = 4.5, which becomes 4, and the
// look's input size 12 × 0.5 = 6. The fourth case gives 11 × 1.5 = 16.5, which becomes 16, and the
// dialog's own input size of 10 overrides the look's 12, so 10 × 1.5 = 15.
TEST_F(InputDialogLookTest, FontsTakeTheStyleCodeAndTheScaledSizeRoundedDown) {
    struct Case {
        int styleCode;
        int points;
        double scaleY;
        int inputPoints;  // the dialog's own input size, 0 for the look's
        int expectedKeyPoints;
        int expectedInputPoints;
        int weight;
        bool italic;
        bool underline;
    };
    const Case cases[] = {
        {7, 9, 1.0, 0, 9, 12, ui::FW_BOLD, true, true},
        {9, 9, 1.0, 0, 9, 12, ui::FW_NORMAL, false, false},
        {2, 9, 0.5, 0, 4, 6, ui::FW_BOLD, false, false},
        {8, 11, 1.5, 10, 16, 15, ui::FW_NORMAL, true, true},
    };
    for (const Case& c : cases) {
        // The look lives in the fixture's app, so each case rewrites every field it reads.
        // Otherwise a case would inherit the last one's values.
        app.KeyboardLook.keyFontProperties = c.styleCode;
        app.KeyboardLook.inputFontProperties = c.styleCode;
        app.KeyboardLook.keyFontSize = c.points;
        app.KeyboardLook.keyFont = u"Sans";
        // A fresh look per case keeps fonts made for an earlier case from being compared.
        InputDialogLook look;
        look.MakeFonts(&app, c.scaleY, c.inputPoints);
        // Stops this case before the null fonts would be dereferenced below.
        ASSERT_TRUE(look.KeyFont() && look.InputFont()) << c.styleCode;
        const ui::LogFont& key = look.KeyFont()->Description();
        // The expected height goes through the same points-to-height conversion at the app's DPI,
        // so the check holds at any screen density.
        EXPECT_EQ(key.height, FontHeightFromPoints(c.expectedKeyPoints, app.ScreenDpi)) << c.styleCode;
        EXPECT_EQ(look.InputFont()->Description().height, FontHeightFromPoints(c.expectedInputPoints, app.ScreenDpi))
            << c.styleCode;
        EXPECT_EQ(key.weight, c.weight) << c.styleCode;
        EXPECT_EQ(key.italic, c.italic) << c.styleCode;
        EXPECT_EQ(key.underline, c.underline) << c.styleCode;
        EXPECT_EQ(key.faceName, u"Sans");
    }
}

// Input borders are off and key borders are on, so the field and the keys must differ in
// WS_BORDER. The size of 50 percent also halves the dialog.
TEST_F(InputDialogLookTest, TheFieldAndTheKeysTakeTheirFontsAndBorders) {
    app.KeyboardLook.inputBorder = false;
    app.KeyboardLook.keyBorder = true;
    AskButton(2, "50");
    StepDriver steps;
    // The 200 ms wait gives the tap time to run the action and open the keypad before the next
    // step looks for it.
    steps.Then([&] { ui::InjectTap(CentreOf(1)); }).Wait(200);
    steps.Then([] {
        NumericKeypadDlg* keypad = NumericKeypadDlg::Running();
        ASSERT_NE(keypad, nullptr);
        // Half the designed height plus half the fixed caption part.
        EXPECT_EQ(keypad->GetWindowRect().Height(), 115);
        ui::Window* field = keypad->GetDlgItem(NumericKeypadDlg::kField);
        ui::Window* ok = keypad->GetDlgItem(NumericKeypadDlg::kOkKey);
        EXPECT_EQ(field->GetStyle() & ui::WS_BORDER, 0u);
        EXPECT_NE(ok->GetStyle() & ui::WS_BORDER, 0u);
        // Font pointers are compared, so the controls must hold the very fonts the look made, not
        // copies.
        EXPECT_EQ(field->GetFont(), keypad->Look().InputFont());
        EXPECT_EQ(ok->GetFont(), keypad->Look().KeyFont());
        EXPECT_TRUE(keypad->Look().Pictures().empty()) << "plain keys ask for no pictures";
        EXPECT_TRUE(ok->IsWindowVisible());
        // Cancelling through WM_COMMAND closes the modal keypad so the action list can finish and
        // RunPage can return.
        keypad->SendMessage(ui::WM_COMMAND, NumericKeypadDlg::kCancelKey);
    }).Wait(200);
    RunPage(steps);
}

TEST_F(InputDialogLookTest, KeypadPicturesClickTheirKeysAndLetGoWhenDraggedOff) {
    app.KeyboardLook.keyType = 3;  // bevelled, pressed feedback
    AskButton(2, "");
    StepDriver steps;
    steps.Then([&] { ui::InjectTap(CentreOf(1)); }).Wait(200);
    steps.Then([] {
        NumericKeypadDlg* keypad = NumericKeypadDlg::Running();
        ASSERT_NE(keypad, nullptr);
        const auto& pictures = keypad->Look().Pictures();
        // Sixteen pictures come in the order of the array below. That order is checked pairwise
        // against each hidden button's control id.
        ASSERT_EQ(pictures.size(), 16u);
        const int order[] = {1170, 1171, 1172, 1173, 1174, 1175, 1179, 1180,
                             1181, 1182, 1183, 1184, 1320, 1321, 1326, 1185};
        for (std::size_t i = 0; i < pictures.size(); ++i) {
            ui::Button* key = pictures[i]->HiddenButton();
            EXPECT_EQ(key->GetDlgCtrlID(), order[i]);
            EXPECT_FALSE(key->IsWindowVisible()) << "the picture hides its key";
            // Equal window rectangles mean a tap on the picture lands where the hidden key would
            // have been.
            EXPECT_EQ(pictures[i]->GetWindowRect(), key->GetWindowRect()) << "and lies over it";
        }
        // Clear comes first so the field holds only what the later taps type.
        TapPicture(keypad->Look(), NumericKeypadDlg::kClearKey);
    }).Wait(100);
    steps.Then([] { TapPicture(NumericKeypadDlg::Running()->Look(), NumericKeypadDlg::DigitKey(4)); }).Wait(100);
    // Pressed: the bevel sinks (grey on the top-left corner instead of white).
    ui::Rect five;
    steps.Then([&] {
        CTeclImage* picture = PictureOf(NumericKeypadDlg::Running()->Look(), NumericKeypadDlg::DigitKey(5));
        five = picture->GetWindowRect();
        // Before any press, the top-left pixel of the bevel is white.
        EXPECT_EQ(ScreenPixel(five.left, five.top), ui::Rgb(255, 255, 255));
        // Only a stylus-down is sent, so the picture stays pressed until the move below.
        ui::InjectInput({ui::InputKind::StylusDown, Centre(five)});
    }).Wait(50);
    steps.Then([&] {
        EXPECT_TRUE(PictureOf(NumericKeypadDlg::Running()->Look(), NumericKeypadDlg::DigitKey(5))->Pressed());
        EXPECT_EQ(ScreenPixel(five.left, five.top), ui::Rgb(127, 127, 127));
        // The move goes 40 pixels past the bottom-right corner, outside the key. The 300 ms wait
        // covers the poll that notices the drag.
        ui::InjectInput({ui::InputKind::StylusMove, {five.right + 40, five.bottom + 40}});
    }).Wait(300);
    steps.Then([&] {
        EXPECT_FALSE(PictureOf(NumericKeypadDlg::Running()->Look(), NumericKeypadDlg::DigitKey(5))->Pressed())
            << "let go within the poll";
        EXPECT_EQ(ScreenPixel(five.left, five.top), ui::Rgb(255, 255, 255));
        // Lifting outside the key must not click it, so 5 is never typed.
        ui::InjectInput({ui::InputKind::StylusUp, {five.right + 40, five.bottom + 40}});
    }).Wait(100);
    steps.Then([] {
        EXPECT_EQ(NumericKeypadDlg::Running()->Field().text, u"4") << "lifted elsewhere: no 5";
        TapPicture(NumericKeypadDlg::Running()->Look(), NumericKeypadDlg::kOkKey);
    }).Wait(200);
    // "0" is the error code after OK, and "4" is VAR(1).
    steps.Then([&] { EXPECT_EQ(trace, (std::vector<std::string>{"0", "4"})); });
    RunPage(steps);
}

TEST_F(InputDialogLookTest, FlatKeyboardPicturesTypeLatchAndKeepHiddenKeysHidden) {
    app.KeyboardLook.keyType = 2;  // flat: no pressed look
    // Kind 1 opens the soft keyboard rather than the keypad.
    AskButton(1, "");
    StepDriver steps;
    steps.Then([&] { ui::InjectTap(CentreOf(1)); }).Wait(200);
    steps.Then([] {
        SoftKeyboardDlg* keyboard = SoftKeyboardDlg::Running();
        ASSERT_NE(keyboard, nullptr);
        EXPECT_EQ(keyboard->Look().Pictures().size(), 63u);
        EXPECT_FALSE(PictureOf(keyboard->Look(), SoftKeyboardDlg::kEnterKey)->IsWindowVisible())
            << "a single-line text has no line-break key";
        // Clear is sent as a message so the field starts empty. The Shift key is tapped through
        // its picture so the latch goes through the picture path.
        keyboard->SendMessage(ui::WM_COMMAND, SoftKeyboardDlg::kClearKey);
        TapPicture(keyboard->Look(), SoftKeyboardDlg::kShiftKey);
    }).Wait(100);
    // Key 1322 is tapped twice and then OK. The result "Aa" shows Shift applies only to the next
    // key and then releases.
    for (int key : {1322, 1322, SoftKeyboardDlg::kOkKey}) {  // a, a, OK
        steps.Then([key] { TapPicture(SoftKeyboardDlg::Running()->Look(), key); }).Wait(100);
    }
    steps.Then([&] { EXPECT_EQ(trace, (std::vector<std::string>{"0", "Aa"})) << "Shift through its picture"; });
    RunPage(steps);
}

TEST_F(InputDialogLookTest, DatePicturesStandForOkAndCancel) {
    app.KeyboardLook.keyType = 4;  // pressed image style, no images loaded
    // Kind 3 opens the date and time dialog, which has two pictures even though no images are
    // loaded.
    AskButton(3, "");
    StepDriver steps;
    steps.Then([&] { ui::InjectTap(CentreOf(1)); }).Wait(200);
    steps.Then([] {
        DateTimeDlg* dialog = DateTimeDlg::Running();
        ASSERT_NE(dialog, nullptr);
        ASSERT_EQ(dialog->Look().Pictures().size(), 2u);
        EXPECT_EQ(dialog->Look().Pictures()[0]->HiddenButton()->GetDlgCtrlID(), DateTimeDlg::kOkKey);
        TapPicture(dialog->Look(), DateTimeDlg::kCancelKey);
    }).Wait(200);
    // Cancel leaves -8 as the error code and VAR(1) empty.
    steps.Then([&] { EXPECT_EQ(trace, (std::vector<std::string>{"-8", ""})); });
    RunPage(steps);
}

// The time picker shows its seconds whole beside its buttons in the bold
// input font, on a screen of 96 dpi and on one of 192, where the dialog
// grows with its fonts.
TEST_F(InputDialogLookTest, TheTimePickerShowsItsWholeTextAtEveryScreenDensity) {
    app.KeyboardLook.inputFontProperties = 2;  // bold
    AskButton(4, "");
    StepDriver steps;
    // Each pass opens the dialog anew, so it is built at that pass's density. The first lambda
    // captures dpi by value because the loop variable is gone when the step runs.
    for (int dpi : {96, 192}) {
        steps.Then([&, dpi] {
            // Both the platform and the app's copy of the DPI are set, so the fonts are sized for
            // the same density the picker draws at.
            ui::SetScreenDpi(dpi);
            app.ScreenDpi = dpi;
            ui::InjectTap(CentreOf(1));
        }).Wait(200);
        steps.Then([dpi] {
            DateTimeDlg* dialog = DateTimeDlg::Running();
            ASSERT_NE(dialog, nullptr) << dpi;
            auto* picker = dynamic_cast<ui::DateTimePicker*>(dialog->GetDlgItem(DateTimeDlg::kPicker));
            ASSERT_NE(picker, nullptr) << dpi;
            // A time of 08:58:58 fills every field with two digits. The test checks field 2, the
            // seconds, at that width.
            SystemTime time;
            time.year = 2000;
            time.hour = 8;
            time.minute = 58;
            time.second = 58;
            picker->SetTime(time);
            ui::Rect seconds = picker->FieldRect(2);
            EXPECT_LE(seconds.right, picker->UpButtonRect().left) << dpi << " dpi: the seconds end before the buttons";
            EXPECT_GE(seconds.top, 0) << dpi;
            EXPECT_LE(seconds.bottom, picker->GetClientRect().bottom) << dpi << " dpi: the text's height fits";
            // The picker's rectangle is turned into the dialog's client coordinates to check that
            // it lies within the dialog's width.
            ui::Rect inDialog = dialog->ScreenToClient(picker->GetWindowRect());
            EXPECT_GE(inDialog.left, 0) << dpi;
            EXPECT_LE(inDialog.right, dialog->GetClientRect().right) << dpi;
            // Cancelling closes this dialog so the next pass can open a new one with a fresh tap.
            dialog->SendMessage(ui::WM_COMMAND, DateTimeDlg::kCancelKey);
        }).Wait(200);
    }
    RunPage(steps);
    // Restores 96 DPI after the run so later tests see the default density.
    ui::SetScreenDpi(96);
}

}  // namespace
}  // namespace wc
