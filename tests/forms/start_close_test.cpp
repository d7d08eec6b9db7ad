// The last steps of a form's start and close: the window icon from the
// project icon, the wait cursor while the page is built, the speech set-up of
// the first page, the link close of the first page and the automatic gestures
// of tables that draw their own rows.
#include <gtest/gtest.h>

#include "forms/form_speech.h"
#include "forms/control_families.h"
#include "forms/window_control.h"
#include "forms_fixture.h"
#include "platform/ui/cursor.h"

namespace wc {
namespace {

using test::Col;
using test::StepDriver;

// The action the tests use to look at the cursor from an action list.
constexpr int kCursorAction = 88;
// The routine number the link-close test registers to record which page closes the link.
constexpr int kCloseResourceAction = 85;

// A speech client that records what the start hands it.
class FakeSpeech final : public FormSpeechSetup {
public:
    // The arguments of SetupFormSpeechRecognition, kept as UTF-8 so they compare with the expected
    // literals.
    struct Recognition {
        std::string code;
        std::string model;
        std::string wct;
        std::string wtc;
        std::string wcu;
        int mode;
        std::string prefix;
    };
    // Set to false to make the recognition set-up fail.
    bool recognitionResult = true;
    std::vector<Recognition> recognitions;
    int textToSpeechCalls = 0;
    CMyFormDlg* textToSpeechForm = nullptr;

    bool SetupFormSpeechRecognition(const Text& code, const Text& model, const Text& wct, const Text& wtc,
                                    const Text& wcu, int mode, ApplicationState&, const Text& prefix) override {
        recognitions.push_back({code.ToUtf8(), model.ToUtf8(), wct.ToUtf8(), wtc.ToUtf8(), wcu.ToUtf8(), mode,
                                prefix.ToUtf8()});
        return recognitionResult;
    }
    void SetupFormTextToSpeech(CMyFormDlg& form, Text& error, int mode) override {
        // Clears error so the start sees the set-up as successful.
        EXPECT_EQ(mode, 1);
        error = Text();
        ++textToSpeechCalls;
        textToSpeechForm = &form;
    }
};

// A control whose creation sees the cursor of the page being built.
std::vector<ui::CursorShape> cursorsAtCreation;
class CursorWatchingControl final : public WindowControl {
public:
    bool Create(ui::Window* parent, int windowId) override {
        // Records the cursor shape at the moment of creation, before delegating to WindowControl.
        cursorsAtCreation.push_back(ui::CurrentCursorShape());
        return WindowControl::Create(parent, windowId);
    }
};

// A table whose style and background follow its control id: 1 advanced and
// opaque, 2 advanced and transparent, 3 plain.
std::vector<std::pair<int, bool>> autoGestures;
class FakeTable final : public WindowControl, public TableStyleControl {
public:
    bool UsesAdvancedStyle() const override { return id != 3; }
    bool HasTransparentBackground() const override { return id == 2; }
    // Each call is recorded with the table's id, so the test can see which tables were called and
    // with what value.
    void SetAutoGesture(bool enabled) override { autoGestures.push_back({id, enabled}); }
};

class StartCloseTest : public test::FormsTest {
protected:
    StartCloseTest() {
        // These vectors are file-level and outlive each test, so every fixture starts them empty.
        cursorsAtCreation.clear();
        autoGestures.clear();
        // The project folder and name make the stem of the speech files, e.g.
        // \Projects\Demo\Demo.ENU.
        app.ProjectFolder = u"\\Projects\\Demo";
        app.MainProjectName = u"Demo";
        Page(1, "P", 240, 320, {{"PAGEVN", test::Events({"X4", "X13"})}});
        Trace(1, -2, "X4", 1, "open");
    }
    ~StartCloseTest() override {
        // Undoes every global registration and the cursor shape, so a later test starts without
        // this fixture's speech client, routines or control classes.
        InstallFormSpeechSetup(nullptr);
        UnregisterActionRoutine(kCursorAction);
        UnregisterActionRoutine(kCloseResourceAction);
        RegisterControlClass(kControlLabel, nullptr);
        RegisterControlClass(kControlTable, nullptr);
        ui::SetCursorShape(ui::CursorShape::Arrow);
    }

    void Setting(const std::string& name, const std::string& value) {
        // Deletes any earlier row of the same name first, so the loops keep a single value per
        // setting.
        Exec("Delete From MFTER Where TERPAR = " + Col::Quote(name));
        Insert("MFTER", {{"TERPAR", name}, {"TERVAL", value}});
    }

    // Runs page 1 as the first page until it ends itself or a step ends it with 5.
    int RunAndEnd() {
        StepDriver steps;
        steps.Then([&] { Current().EndPage(5, ActionCall()); });
        return RunMain(1);
    }

    FakeSpeech speech;
};

TEST_F(StartCloseTest, TheProjectIconBecomesTheSmallOrBigIconOfTheWindowByItsKind) {
    struct Case {
        int kind;
        bool small;
        bool big;
    };
    const Case cases[] = {{0, false, false}, {1, true, false}, {2, false, true}, {3, false, false}};
    for (const Case& c : cases) {
        // A fresh headless display for each case, so ShownIconSize reflects only this run.
        ui::InstallDisplay(std::make_unique<ui::HeadlessDisplay>(), {240, 320});
        app.ProjectIcon = std::make_unique<Image>();
        ASSERT_TRUE(app.ProjectIcon->Create(32, 32, 32));
        app.ProjectIconSize = c.kind;
        bool small = false;
        bool big = false;
        StepDriver steps;
        steps.Then([&] {
            small = Current().GetIcon(ui::IconKind::Small) != nullptr;
            big = Current().GetIcon(ui::IconKind::Big) != nullptr;
            Current().EndPage(5, ActionCall());
        });
        EXPECT_EQ(RunMain(1), 5);
        EXPECT_EQ(small, c.small) << "kind " << c.kind;
        EXPECT_EQ(big, c.big) << "kind " << c.kind;
        auto& display = dynamic_cast<ui::HeadlessDisplay&>(ui::CurrentDisplay());
        // Kinds 1 and 2 show the 32 by 32 icon; kinds 0 and 3 show none.
        ui::Size expected = c.small || c.big ? ui::Size{32, 32} : ui::Size{0, 0};
        EXPECT_EQ(display.ShownIconSize(), expected) << "the display shows the active page's icon, kind " << c.kind;
    }
    app.ProjectIcon.reset();
    // Kind 2 with no icon at all must still open the page.
    app.ProjectIconSize = 2;
    EXPECT_EQ(RunAndEnd(), 5) << "a project without an icon opens its pages all the same";
}

TEST_F(StartCloseTest, TheWaitCursorShowsWhileThePageIsBuiltAndTheArrowFromTheOpenEventOn) {
    RegisterControlClass(kControlLabel, [] { return std::make_unique<CursorWatchingControl>(); });
    Control(1, 10, kControlLabel, 0, 0, 50, 20);
    std::vector<ui::CursorShape> inOpenEvent;
    RegisterActionRoutine(kCursorAction, [&](ActionCallReader&) {
        inOpenEvent.push_back(ui::CurrentCursorShape());
        return 0;
    });
    // Sequence 2 runs right after the "open" trace in the open event.
    Action(1, -2, "X4", 2, kCursorAction, "");
    EXPECT_EQ(RunAndEnd(), 5);
    // The label is created once, while the page is built, and sees the wait cursor.
    EXPECT_EQ(cursorsAtCreation, std::vector<ui::CursorShape>{ui::CursorShape::Wait});
    EXPECT_EQ(inOpenEvent, std::vector<ui::CursorShape>{ui::CursorShape::Arrow});
    EXPECT_EQ(ui::CurrentCursorShape(), ui::CursorShape::Arrow);
}

TEST_F(StartCloseTest, RecognitionGetsTheLanguageCodeModelAndVoiceProfilesOfTheSettings) {
    struct Case {
        const char* language;
        const char* model;
        const char* code;
        const char* modelText;
    };
    // Languages 1 to 6 give the codes shown, and anything else gives an empty code; model "1"
    // gives Full and anything else, including "", gives Compact. With an empty code the stem ends
    // in "Demo." and the file becomes Demo..WCT.
    const Case cases[] = {
        {"1", "1", "ENU", "Full"},    {"2", "0", "FRF", "Compact"}, {"3", "2", "GED", "Compact"},
        {"4", "", "JPJ", "Compact"},  {"5", "1", "PTP", "Full"},    {"6", "1", "SPE", "Full"},
        {"0", "1", "", "Full"},       {"7", "1", "", "Full"},       {"x", "1", "", "Full"},
    };
    InstallFormSpeechSetup(&speech);
    app.SpeechRecognitionEnabled = true;
    for (const Case& c : cases) {
        Setting("VOICE_LANG_ASR", c.language);
        Setting("VOICE_ACOUSTIC_MODEL", c.model);
        speech.recognitions.clear();
        EXPECT_EQ(RunAndEnd(), 5) << c.language;
        ASSERT_EQ(speech.recognitions.size(), 1u) << c.language;
        const FakeSpeech::Recognition& r = speech.recognitions[0];
        std::string stem = std::string("\\Projects\\Demo\\Demo.") + c.code;
        EXPECT_EQ(r.code, c.code) << c.language;
        EXPECT_EQ(r.model, c.modelText) << c.model;
        EXPECT_EQ(r.wct, stem + ".WCT");
        EXPECT_EQ(r.wtc, stem + ".WTC");
        EXPECT_EQ(r.wcu, stem + ".WCU");
        EXPECT_EQ(r.mode, 1);
        EXPECT_EQ(r.prefix, "");
    }
    EXPECT_EQ(speech.textToSpeechCalls, 0) << "text to speech is off";
    EXPECT_TRUE(messages.empty());
}

// Both speech features are on, but the failed recognition stops the start: RunMain returns 0, text
// to speech is never set up, and the cursor is back to the arrow.
TEST_F(StartCloseTest, AFailedRecognitionSetUpEndsTheFirstPageWithZeroBeforeItsOpenEvent) {
    InstallFormSpeechSetup(&speech);
    speech.recognitionResult = false;
    app.SpeechRecognitionEnabled = true;
    app.SpeechOutputEnabled = true;
    Trace(1, -2, "X13", 1, "after open");
    StepDriver steps;
    EXPECT_EQ(RunMain(1), 0);
    EXPECT_FALSE(steps.RanOut()) << "the page ends by itself";
    EXPECT_EQ(speech.recognitions.size(), 1u);
    EXPECT_EQ(speech.textToSpeechCalls, 0);
    EXPECT_TRUE(trace.empty()) << "neither the open event nor the after-open timer ran";
    EXPECT_EQ(ui::CurrentCursorShape(), ui::CursorShape::Arrow);
}

TEST_F(StartCloseTest, TextToSpeechIsSetUpForTheFirstPageAlone) {
    InstallFormSpeechSetup(&speech);
    app.SpeechOutputEnabled = true;
    CMyFormDlg* first = nullptr;
    StepDriver steps;
    steps.Then([&] {
        first = &Current();
        Current().EndPage(5, ActionCall());
    });
    EXPECT_EQ(RunMain(1), 5);
    EXPECT_EQ(speech.textToSpeechCalls, 1);
    EXPECT_EQ(speech.textToSpeechForm, first);
    EXPECT_TRUE(speech.recognitions.empty()) << "recognition is off";

    // A page opened by action 1 is no first page.
    Page(2, "Second", 240, 320, {{"PAGEVN", "X4"}});
    // Sequence 2 of page 1's open event opens page 2, after the "open" trace of sequence 1.
    Action(1, -2, "X4", 2, 1, "FORM(2)");
    Trace(2, -2, "X4", 1, "second");
    StepDriver second;
    second.Then([&] { Current().EndPage(5, ActionCall()); });
    EXPECT_EQ(RunMain(1), 5);
    EXPECT_EQ(trace, (std::vector<std::string>{"open", "open", "second"}));
    // Of the two calls, the first comes from the earlier run and the second from page 1 of this
    // run; page 2 adds none.
    EXPECT_EQ(speech.textToSpeechCalls, 2) << "once more for the first page, not for the second";
}

// No speech client is installed, so each case expects exactly one message: the one for
// recognition, for text to speech, or for both together.
TEST_F(StartCloseTest, WithoutASpeechClientTheUserIsToldOnceAndThePageRuns) {
    struct Case {
        bool recognition;
        bool textToSpeech;
        std::u16string_view message;
    };
    const Case cases[] = {
        {true, false, kSpeechRecognitionUnavailable},
        {false, true, kTextToSpeechUnavailable},
        {true, true, kSpeechUnavailable},
    };
    for (const Case& c : cases) {
        app.SpeechRecognitionEnabled = c.recognition;
        app.SpeechOutputEnabled = c.textToSpeech;
        messages.clear();
        trace.clear();
        EXPECT_EQ(RunAndEnd(), 5);
        EXPECT_EQ(messages, std::vector<std::string>{Text(c.message).ToUtf8()});
        EXPECT_EQ(trace, std::vector<std::string>{"open"}) << "the page opened";
    }
}

TEST_F(StartCloseTest, ClosingTheFirstPageClosesTheLinkThroughItsRoutineWhenOneIsBuilt) {
    // Routine 85 is not registered yet, and the close must report nothing.
    EXPECT_EQ(RunAndEnd(), 5);
    EXPECT_TRUE(messages.empty()) << "no routine: nothing is reported";

    std::vector<std::string> closes;
    RegisterActionRoutine(kCloseResourceAction, [&](ActionCallReader& action) {
        closes.push_back(action.Form().PageId().ToUtf8() + ":" + action.Parameters().ToUtf8());
        return 0;
    });
    Page(2, "Second", 240, 320, {{"PAGEVN", "X4"}});
    Action(1, -2, "X4", 2, 1, "FORM(2)");
    // Action 23 runs in page 2's open event; the only recorded close is still page 1's.
    Action(2, -2, "X4", 1, 23, "");
    EXPECT_EQ(RunAndEnd(), 5);
    // "1:" is page id 1 with empty parameters.
    EXPECT_EQ(closes, std::vector<std::string>{"1:"}) << "once, by the first page, not by the page it opened";
    EXPECT_TRUE(messages.empty());
}

TEST_F(StartCloseTest, TablesThatDrawTheirRowsGetAutomaticGesturesUnlessTransparent) {
    RegisterControlClass(kControlTable, [] { return std::make_unique<FakeTable>(); });
    // Three tables: 1 advanced and opaque, 2 advanced and transparent, 3 plain.
    for (int id : {1, 2, 3}) Control(1, id, kControlTable, 0, 30 * id, 100, 25);
    StepDriver steps;
    steps.Then([&] { EXPECT_TRUE(autoGestures.empty()) << "not before the after-open timer"; })
        .Wait(250)
        .Then([&] { Current().EndPage(5, ActionCall()); });
    EXPECT_EQ(RunMain(1), 5);
    // Only the advanced tables are called: 1 gets true, 2 gets false because it is transparent,
    // and plain table 3 gets no call.
    EXPECT_EQ(autoGestures, (std::vector<std::pair<int, bool>>{{1, true}, {2, false}}));
}

}  // namespace
}  // namespace wc
