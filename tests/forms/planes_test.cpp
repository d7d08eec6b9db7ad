// Planes and the idle event: the controls of the current plane and of plane
// 0 are shown, the caption follows the plane's title, the plane change runs
// S_(14); the idle event fires once after PRJ_IDLE_TIME without action runs.
#include <gtest/gtest.h>

#include "forms_fixture.h"

namespace wc {
namespace {

using test::Col;
using test::Events;
using test::StepDriver;

// Control 1 sits on plane 0 and always shows; 2 sits on plane 1; 3 and 4 on plane 2, with 4 set
// hidden through PGDHDD. Plane 2 has an empty title, and S_(14) traces "plane " followed by
// CURRENTPLANE.
class PlanesTest : public test::FormsTest {
protected:
    PlanesTest() {
        Page(1, "Page caption", 240, 320, {{"PAGEVN", Events({"S_(14)"})}});
        Control(1, 1, 5, 0, 0, 100, 20, {{"PGDPLN", 0}});
        Control(1, 2, 5, 0, 30, 100, 20, {{"PGDPLN", 1}});
        Control(1, 3, 5, 0, 60, 100, 20, {{"PGDPLN", 2}});
        Control(1, 4, 5, 0, 90, 100, 20, {{"PGDPLN", 2}, {"PGDHDD", "0"}});
        Plane(1, 1, "Plane one");
        Plane(1, 2, "");
        Action(1, -2, "S_(14)", 1, test::kTraceAction, "\"plane \"" + test::kPlus + "CURRENTPLANE");
    }
    // Which of the four controls show, as "1234" with "-" for a hidden one.
    std::string Shown() {
        std::string out;
        for (int id = 1; id <= 4; ++id) {
            // Reads the window's visibility, not the control's visible property, so the string
            // shows what the plane switch actually hid.
            out += Current().Controls()->GetControlWindow(id)->IsWindowVisible() ? char('0' + id) : '-';
        }
        return out;
    }
};

TEST_F(PlanesTest, SwitchingPlanesShowsTheirControlsCaptionsAndRunsThePlaneChange) {
    StepDriver steps;
    steps.Then([&] {
        EXPECT_EQ(Shown(), "1---") << "plane 0 at the start";
        EXPECT_EQ(Current().GetWindowText(), u"Page caption");
        // The start of the page shows plane 0 without any trace line.
        EXPECT_TRUE(trace.empty()) << "the start's plane change of plane 0 runs no event";
        Current().SwitchPlane(1);
        EXPECT_EQ(Shown(), "12--");
        EXPECT_EQ(Current().GetWindowText(), u"Plane one");
        Current().SwitchPlane(2);
        EXPECT_EQ(Shown(), "1-3-") << "a hidden control of the new plane stays hidden";
        EXPECT_EQ(Current().GetWindowText(), u"Page caption") << "an empty title gives the page caption";
        // Switching again to the current plane adds no trace line; plane 7 has no row and no
        // controls, so only control 1 shows.
        Current().SwitchPlane(2);
        Current().SwitchPlane(7);
        EXPECT_EQ(Shown(), "1---");
        Current().EndPage(5, ActionCall());
    });
    EXPECT_EQ(RunMain(1), 5);
    EXPECT_EQ(trace, (std::vector<std::string>{"plane 1", "plane 2", "plane 7"}));
}

TEST_F(PlanesTest, ControlsBuiltForAPlaneOtherThanTheCurrentOneAreCreatedHidden) {
    StepDriver steps;
    steps.Then([&] {
        ControlInterface* c = Current().FindControl(2);
        ASSERT_NE(c, nullptr);
        // The visible property stays true while the window is hidden, because plane 1 is not the
        // current plane.
        EXPECT_TRUE(c->visible);
        EXPECT_FALSE(c->GetWindow()->IsWindowVisible());
        c->SetVisibleProperty(true);
        EXPECT_FALSE(c->GetWindow()->IsWindowVisible()) << "plane 1 is not shown";
        // Hiding a plane-0 control through its property does hide its window.
        Current().FindControl(1)->SetVisibleProperty(false);
        EXPECT_FALSE(Current().FindControl(1)->GetWindow()->IsWindowVisible());
        Current().EndPage(5, ActionCall());
    });
    EXPECT_EQ(RunMain(1), 5);
}

// The plane actions are not the form's; this one switches to the plane of its parameter.
constexpr int kSwitchPlaneAction = 30;

// Page 1's open event switches to plane 2 through action 30, which traces "plane 2", and the
// start's own plane change does not run; page 2 opens on plane 1, keeps it, and traces "second on
// 1".
TEST_F(PlanesTest, ThePlaneChangeOfTheStartRunsOnlyWhenTheOpenEventKeptThePlane) {
    RegisterActionRoutine(kSwitchPlaneAction, [](ActionCallReader& action) {
        AsForm(action.Form())->SwitchPlane(TextToInt(action.Parameters()));
        return 0;
    });
    // Replaces page 1's event list, which the fixture set to S_(14) alone.
    Exec("Update MFPAG Set PAGEVN = '" + Events({"X4", "X13", "S_(14)"}) + "'");
    Action(1, -2, "X4", 1, kSwitchPlaneAction, "2");
    // The second page opens on plane 1 and keeps it.
    Page(2, "Second", 240, 320, {{"PAGEVN", Events({"X13", "S_(14)"})}});
    Action(2, -2, "S_(14)", 1, test::kTraceAction, "\"second on \"" + test::kPlus + "CURRENTPLANE");
    Action(2, -2, "X13", 1, 23, "");
    Action(1, -2, "X13", 1, 1, test::Params({"FORM(2)", "", "", "PLANE(1)"}));
    Action(1, -2, "X13", 2, 16, "");
    StepDriver steps;
    // No step is queued, so the run has to end by its own actions.
    EXPECT_EQ(RunMain(1), 5);
    UnregisterActionRoutine(kSwitchPlaneAction);
    EXPECT_EQ(trace, (std::vector<std::string>{"plane 2", "second on 1"}));
}

class IdleTest : public test::FormsTest {
protected:
    IdleTest() {
        // Each trace line gets "@" and the clock ticks since start, so the tests can check when an
        // action ran.
        RegisterActionRoutine(test::kTraceAction, [this](ActionCallReader& action) {
            trace.push_back(action.EvaluateText(action.Parameters()).ToUtf8() + "@" +
                            std::to_string(GetClock().TickCount() - start));
            return 0;
        });
    }
    std::uint32_t start = 0;
};

TEST_F(IdleTest, TheIdleEventFiresOnceAfterTheIdleTimeWithoutActionRuns) {
    // With an idle time of 5000 the idle event fires at 5000 and not again by 12000; the tap at
    // 12000 restarts the count, so it fires next at 12000 + 5000 = 17000, before the end at 19000.
    app.IdleTime = 5000;
    Page(1, "P", 240, 320, {{"PAGEVN", Events({"S_(8)"})}});
    Control(1, 1, 5, 0, 0, 100, 40, {{"PGDEVN", Events({"X1"})}});
    Trace(1, -2, "S_(8)", 1, "idle");
    Trace(1, 1, "X1", 1, "tap");
    start = GetClock().TickCount();
    StepDriver steps;
    steps.Wait(12000)
        .Then([&] {
            EXPECT_EQ(trace, std::vector<std::string>{"idle@5000"}) << "once, not again";
            EXPECT_FALSE(Current().IdleTimerRunning());
            ui::InjectTap(CentreOf(1));
        })
        .Wait(7000)
        .Then([&] { Current().EndPage(5, ActionCall()); });
    EXPECT_EQ(RunMain(1), 5);
    ASSERT_EQ(trace.size(), 3u);
    EXPECT_EQ(trace[1], "tap@12000");
    EXPECT_EQ(trace[2], "idle@17000") << "an action run starts the idle time again";
}

// An S_(8) row exists, but the page's event list does not name S_(8), so the timer never starts.
TEST_F(IdleTest, APageWithoutIdleActionsNeverStartsTheIdleTimer) {
    app.IdleTime = 1000;
    Page(1, "P", 240, 320);
    Trace(1, -2, "S_(8)", 1, "idle");
    StepDriver steps;
    steps.Wait(3000).Then([&] {
        EXPECT_FALSE(Current().IdleTimerRunning());
        Current().EndPage(5, ActionCall());
    });
    EXPECT_EQ(RunMain(1), 5);
    EXPECT_TRUE(trace.empty());
}

}  // namespace
}  // namespace wc
