// Form events of the device and the window: the tray icon, a rotated screen,
// the title-bar close button, scans and monitored lines that the focused
// control takes first.
#include <gtest/gtest.h>

#include "forms/window_control.h"
#include "forms_fixture.h"
#include "platform/ui/desktop.h"

namespace wc {
namespace {

using test::Events;
using test::StepDriver;

// An Input whose S_(6) and S_(1) flags come from its event list.
class ScanInput final : public WindowControl {
public:
    // Gives the base class the two event codes, so which of them this input handles follows the
    // codes listed in its row's PGDEVN.
    ScanInput() : WindowControl({u"S_(6)", u"S_(1)"}) {}

protected:
    // Adds WS_TABSTOP to the control window's style.
    std::uint32_t ExtraStyle() const override { return ui::WS_TABSTOP; }
};

// No pages of its own: each test writes the rows it needs.
class FormEventsTest : public test::FormsTest {};

TEST_F(FormEventsTest, ATapOnTheTrayIconRunsTheTrayEventOnce) {
    // The project name becomes the tip of the tray icon the first page adds.
    app.MainProjectName = u"DEMO";
    Page(1, "P", 240, 320, {{"PAGEVN", Events({"S_(2)"})}});
    Trace(1, -2, "S_(2)", 1, "tray");
    StepDriver steps;
    steps.Then([&] {
        ASSERT_EQ(ui::Shell::State().trayIcons.size(), 1u);
        EXPECT_EQ(ui::Shell::State().trayIcons[0].tip, u"DEMO");
        // Sends a tap on icon 1 of the form's window; the trace checked after the run shows its
        // event ran once.
        ui::Shell::TapTrayIcon(Current().Handle(), 1);
    }).Then([&] { Current().EndPage(5, ActionCall()); });
    EXPECT_EQ(RunMain(1), 5);
    EXPECT_EQ(trace, std::vector<std::string>{"tray"}) << "the press runs it, the release does not";
    EXPECT_TRUE(ui::Shell::State().trayIcons.empty()) << "the first page's close removes its icon";
}

TEST_F(FormEventsTest, APageOtherThanTheFirstHasNoTrayIcon) {
    Page(1, "P", 240, 320, {{"PAGEVN", Events({"X13"})}});
    Action(1, -2, "X13", 1, 1, "FORM(2)");
    Page(2, "Second", 240, 320, {{"PAGEVN", Events({"S_(2)"})}});
    StepDriver steps;
    // A second of fake time passes before the check, by which time page 2 is current.
    steps.Wait(1000).Then([&] {
        EXPECT_EQ(Current().PageId(), u"2");
        EXPECT_TRUE(ui::Shell::State().trayIcons.empty());
        // Ended through app.MainForm, the first page, since Current() is page 2; RunMain of page 1
        // then returns its 5.
        app.MainForm->EndPage(5, ActionCall());
    });
    EXPECT_EQ(RunMain(1), 5);
}

TEST_F(FormEventsTest, ARotatedScreenSwitchesToTheOtherLayout) {
    app.DesignWidth = 240;
    app.DesignHeight = 320;
    app.RotationMode = 2;
    // PAGFSC 0 overrides the fixture's full-screen default.
    Page(1, "P", 240, 320, {{"PAGEVN", Events({"X14"})}, {"PAGFSC", 0}});
    Control(1, 1, kControlButton, 30, 40, 60, 20);
    Action(1, -2, "X14", 1, test::kTraceAction, "\"rotated \"" + test::kPlus + "LASTPLANE");
    StepDriver steps;
    steps.Then([&] {
        // The page starts in layout 0, before any rotation.
        EXPECT_EQ(Current().Layout(), 0);
        ui::RotateScreen();
    }).Then([&] {
        CMyFormDlg& form = Current();
        EXPECT_EQ(form.Layout(), 1);
        ControlInterface* c = form.FindControl(1);
        // Layout 1 of a derived second layout: x by 320/240, y by 240/320.
        EXPECT_EQ(c->rect[1], (ui::Rect{40, 30, 120, 45}));
        EXPECT_EQ(c->GetWindow()->GetRectInParent(), (ui::Rect{40, 30, 120, 45}));
        // The form itself also takes the rotated 320 width.
        EXPECT_EQ(form.GetWindowRect().Width(), 320);
        // A position set now is given in layout-0 units and stored for layout 1.
        c->SetLeft(15);
        c->SetTop(80);
        c->SetWidth(30);
        EXPECT_EQ(c->rect[1], (ui::Rect{20, 60, 60, 75}));
        EXPECT_EQ(c->GetWindow()->GetRectInParent(), (ui::Rect{20, 60, 60, 75}));
        EXPECT_EQ(c->rect[0], (ui::Rect{30, 40, 90, 60})) << "layout 0 stays";
        form.EndPage(5, ActionCall());
    });
    EXPECT_EQ(RunMain(1), 5);
    // Rotating again after the page has ended runs no event: the trace keeps only the entry from
    // the rotation during the page.
    ui::RotateScreen();
    EXPECT_EQ(trace, std::vector<std::string>{"rotated 0"});
}

TEST_F(FormEventsTest, TheCloseButtonRunsItsEventInsteadOfClosing) {
    Page(1, "P", 240, 320, {{"PAGEVN", Events({"X19"})}});
    Trace(1, -2, "X19", 1, "close button");
    StepDriver steps;
    // WM_CLOSE runs X19, and the page is still created afterwards.
    steps.Then([&] { Current().SendMessage(ui::WM_CLOSE); })
        .Then([&] {
            EXPECT_TRUE(Current().IsCreated());
            Exec("Update MFPAG Set PAGEVN = ''");
            Current().SendMessage(ui::WM_COMMAND, ui::MakeWParam(ui::IDOK, 0), 0);
            Current().SendMessage(ui::WM_COMMAND, ui::MakeWParam(ui::IDCANCEL, 0), 0);
            EXPECT_TRUE(Current().IsCreated()) << "OK and Cancel never end a page";
            Current().EndPage(5, ActionCall());
        });
    EXPECT_EQ(RunMain(1), 5);
    EXPECT_EQ(trace, std::vector<std::string>{"close button"});
}

class FocusedControlEventsTest : public test::FormsTest {
protected:
    FocusedControlEventsTest() {
        // Inputs of this test are ScanInputs; the destructor puts back the default, so later tests
        // don't get this class.
        RegisterControlClass(kControlInput, [] { return std::make_unique<ScanInput>(); });
        CaptureLine().reference = u"VAR(5)";
        Page(1, "P", 240, 320, {{"PAGEVN", Events({"S_(6)", "S_(1)"})}});
        // Input 1 lists both events, input 2 none and button 3 its defaults; only input 1 and the
        // form have scan actions.
        Control(1, 1, kControlInput, 0, 0, 100, 20, {{"PGDEVN", Events({"S_(6)", "S_(1)"})}});
        Control(1, 2, kControlInput, 0, 30, 100, 20, {{"PGDEVN", ""}});
        Control(1, 3, kControlButton, 0, 60, 100, 20);
        Trace(1, -2, "S_(6)", 1, "form scan");
        Trace(1, 1, "S_(6)", 1, "input scan");
        Trace(1, -2, "S_(1)", 1, "form line");
        Trace(1, 1, "S_(1)", 1, "input line");
        Trace(1, 3, "S_(1)", 1, "button line");
    }
    ~FocusedControlEventsTest() override { RegisterControlClass(kControlInput, nullptr); }
};

TEST_F(FocusedControlEventsTest, AScanGoesToTheFocusedInputWithActionsElseToTheForm) {
    struct Case {
        int focus;
        std::vector<std::string> expected;
    };
    const Case cases[] = {
        {1, {"input scan"}},
        {2, {"form scan"}},
        {3, {"form scan"}},
    };
    StepDriver steps;
    for (const Case& c : cases) {
        steps.Then([&] {
            trace.clear();
            Current().Controls()->GetControlWindow(c.focus)->SetFocus();
            // Input 1 takes the scan alone; input 2 lists no events and button 3 has no scan
            // action, so the form takes it.
            Current().OnScanned();
            EXPECT_EQ(trace, c.expected) << "focus on " << c.focus;
        });
    }
    steps.Then([&] { Current().EndPage(5, ActionCall()); });
    EXPECT_EQ(RunMain(1), 5);
}

TEST_F(FocusedControlEventsTest, AMonitoredLineGoesToTheFocusedInputThenToTheForm) {
    struct Case {
        int focus;
        bool wait;
        std::vector<std::string> expected;
    };
    // The focused input runs its line event before the form does, while the button's own line
    // action never runs; with wait set neither event runs.
    const Case cases[] = {
        {1, false, {"input line", "form line"}},
        {3, false, {"form line"}},
        {1, true, {}},
    };
    StepDriver steps;
    for (const Case& c : cases) {
        steps.Then([&] {
            trace.clear();
            CaptureLine().wait = c.wait;
            Current().Controls()->GetControlWindow(c.focus)->SetFocus();
            Current().Monitor(u"a line");
            EXPECT_EQ(trace, c.expected) << "focus on " << c.focus;
            // The line is stored in the capture line's reference, VAR(5), in every case, even when
            // no event runs.
            EXPECT_EQ(app.ProjectVariables.Get(5), u"a line");
        });
    }
    steps.Then([&] { Current().EndPage(5, ActionCall()); });
    EXPECT_EQ(RunMain(1), 5);
}

}  // namespace
}  // namespace wc
