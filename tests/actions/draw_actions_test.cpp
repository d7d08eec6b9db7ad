// The draw actions: each piece evaluated and scaled into the draw control's
// pixels, line styles by width and code, text alignment codes, fills, the
// drawn flag, pictures that do not load, and colours that are no colours.
#include <gtest/gtest.h>

#include "actions/action_families.h"
#include "controls/controls_fixture.h"
#include "controls/draw_control.h"
#include "interpreter/expression.h"

namespace wc {
namespace {

using test::Params;
using test::StepDriver;

constexpr ui::ColorRef kWhite = ui::Rgb(255, 255, 255);
constexpr ui::ColorRef kBlack = ui::Rgb(0, 0, 0);
constexpr ui::ColorRef kBlue = ui::Rgb(0, 0, 255);

class DrawActionsTest : public test::ControlsTest {
protected:
    DrawActionsTest() {
        RegisterDrawActions();
        Page(1, "P", 240, 320);
        Control(1, 1, kControlDraw, 0, 0, 200, 200);
    }
    ~DrawActionsTest() override {
        for (int n : {14, 177, 179, 180, 181, 251, 252, 334}) UnregisterActionRoutine(n);
    }
    // Runs one action on the draw control (its pieces after the reference),
    // then traces the error code.
    std::string Run(int number, std::initializer_list<std::string> pieces, const std::string& reference = "CTRL(1)") {
        std::vector<std::string> all = {reference};
        all.insert(all.end(), pieces);
        std::string joined;
        for (std::size_t i = 0; i < all.size(); ++i) joined += (i ? "\x02" : "") + all[i];
        Exec("Delete From MFACT");
        Action(1, 9, "X1", 1, number, joined);
        Action(1, 9, "X1", 2, test::kTraceAction, "ERRORCODE");
        trace.clear();
        Current().RunEvent(9, u"X1");
        return trace.empty() ? std::string("<no trace>") : trace.back();
    }
    CMySignature& Draw() { return dynamic_cast<CMySignature&>(Control(1)); }
    ui::ColorRef At(int x, int y) { return Draw().Picture().GetPixel(x, y); }
    // Dark pixels of a row from x0 to x1.
    int DarkInRow(int y, int x0, int x1) {
        int n = 0;
        for (int x = x0; x < x1; ++x) n += At(x, y) != kWhite ? 1 : 0;
        return n;
    }
};

TEST_F(DrawActionsTest, LineStylesFollowTheWidthAndTheCode) {
    struct Case {
        const char* name;
        std::string width;
        std::string code;
        bool gaps;
    };
    const Case cases[] = {
        {"wide lines are solid whatever the code", "3", "2", false},
        {"code 2 dashes a thin line", "1", "2", true},
        {"code 3 dots it", "1", "3", true},
        {"other codes are solid", "1", "7", false},
    };
    StepDriver steps;
    steps.Then([&] {
        for (const Case& c : cases) {
            Draw().RefreshArea(0, 0, 0, 0);
            EXPECT_EQ(Run(334, {"10", "50", "190", "50", "\"000000000\"", c.width, c.code}), "0") << c.name;
            int dark = DarkInRow(50, 10, 190);
            EXPECT_EQ(dark < 180, c.gaps) << c.name << ": " << dark << " dark pixels of 180";
            EXPECT_GT(dark, 0) << c.name;
        }
    });
    RunPage(steps);
}

TEST_F(DrawActionsTest, CoordinatesAreScaledFromDesignUnits) {
    struct Case {
        const char* name;
        int resizeMode;
        double factor;
        int expectedLeft;
    };
    const Case cases[] = {
        {"mode 2 keeps the value", 2, 1.5, 11},
        {"a factor of 1.5 makes 11 into 17", 1, 1.5, 17},
    };
    for (const Case& c : cases) {
        app.ResizeMode = c.resizeMode;
        app.UniformScale = c.factor;
        StepDriver steps;
        steps.Then([&] {
            Run(251, {"11", "11", "20", "20", "\"000000000\"", "1", "0", "\"\""});
            EXPECT_EQ(At(c.expectedLeft, c.expectedLeft + 5), kBlack) << c.name;
            EXPECT_EQ(At(c.expectedLeft - 1, c.expectedLeft + 5), kWhite) << c.name;
        });
        RunPage(steps);
    }
}

// The largest numbers as a box's size, a line count, a pen width or a font
// size reach past the picture's edge: a filled frame from just left of the
// picture as wide as the largest number covers the whole picture, and a clear
// of such a box clears it. The smallest ones draw nothing. No corner
// overflows on the way (the sanitizer build would stop at it).
TEST_F(DrawActionsTest, BoxesOfTheExtremeNumbersReachPastThePicture) {
    const std::string most = "2147483647";
    const std::string least = "-2147483648";
    app.ResizeMode = 1;
    app.UniformScale = 1.5;
    StepDriver steps;
    steps.Then([&] {
        EXPECT_EQ(Run(251, {"-10", "-10", most, most, "\"000000000\"", "1", "1", "\"000000255\""}), "0");
        EXPECT_EQ(At(0, 0), kBlue);
        EXPECT_EQ(At(199, 199), kBlue);
        EXPECT_EQ(Run(14, {"-10", "-10", most, most}), "0");
        EXPECT_EQ(At(100, 100), kWhite);
        for (int number : {251, 252, 334}) {
            EXPECT_EQ(Run(number, {most, least, most, least, "\"000000000\"", most, "1", "\"\""}), "0") << number;
            EXPECT_EQ(Run(number, {least, most, least, most, "\"000000000\"", least, "1", "\"\""}), "0") << number;
        }
        EXPECT_EQ(Run(177, {"2", "\"Tahoma\"", most, most, most, "\"000000000\""}), "0");
        EXPECT_EQ(Run(181, {"-10", "-10", most, most, "\"text\""}), "0");
        EXPECT_EQ(Run(177, {"2", "\"Tahoma\"", least, least, least, "\"000000000\""}), "0");
        EXPECT_EQ(Run(181, {least, least, least, least, "\"text\""}), "0");
    });
    RunPage(steps);
}

TEST_F(DrawActionsTest, FiguresFillTextsAlignAndTheDrawnFlagFollowsTheUser) {
    Control(1, 2, kControlButton, 0, 250, 50, 20);
    StepDriver steps;
    steps.Then([&] {
        EXPECT_EQ(Run(251, {"10", "10", "40", "40", "\"000000000\"", "2", "1", "\"000000255\""}), "0");
        EXPECT_EQ(At(10, 30), kBlack);
        EXPECT_EQ(At(11, 30), kBlack) << "two lines";
        EXPECT_EQ(At(12, 30), kBlue) << "filled inside";

        Run(252, {"60", "10", "60", "40", "\"000000000\"", "1", "1", "\"000000255\""});
        EXPECT_EQ(At(90, 30), kBlue) << "the ellipse's inside";
        Run(252, {"130", "10", "60", "40", "\"000000000\"", "1", "0", "\"000000255\""});
        EXPECT_EQ(At(160, 30), kWhite) << "no fill";

        // Alignment codes: 2 centres, 3 aligns right, others left.
        int left = -1;
        int centre = -1;
        int right = -1;
        for (auto [code, slot] : {std::pair{std::string("1"), &left}, {"2", &centre}, {"3", &right}}) {
            Draw().RefreshArea(0, 0, 0, 0);
            Run(177, {"2", "\"Tahoma\"", "10", "0", code, "\"000000000\""});
            Run(181, {"0", "100", "200", "40", "\"ii\""});
            for (int x = 0; x < 200 && *slot < 0; ++x) {
                for (int y = 100; y < 140; ++y) {
                    if (At(x, y) != kWhite) {
                        *slot = x;
                        break;
                    }
                }
            }
        }
        EXPECT_LT(left, 20);
        EXPECT_GT(centre, 80);
        EXPECT_LT(centre, 120);
        EXPECT_GT(right, 170);

        Run(14, {"0", "0", "0", "0"});
        Run(180, {"VAR(3)"});
        EXPECT_EQ(GetProjectVariableStore(app, u"").Get(3), u"0");
        EXPECT_EQ(At(12, 30), kWhite) << "all cleared";
        ui::Rect r = Draw().GetWindowRect();
        ui::InjectTap({r.left + 50, r.top + 50});
    });
    steps.Then([&] {
        Run(180, {"VAR(3)"});
        EXPECT_EQ(GetProjectVariableStore(app, u"").Get(3), u"1") << "after the user drew";
    });
    RunPage(steps);
}

TEST_F(DrawActionsTest, PenSettingsBadColoursPicturesAndMissingControls) {
    StepDriver steps;
    steps.Then([&] {
        Run(177, {"3", "4"});
        Run(177, {"1", "\"000000255\""});
        EXPECT_EQ(Draw().PenWidth(), 4);
        EXPECT_EQ(Draw().PenColour(), kBlue);
        Run(177, {"1", "\"abc\""});
        EXPECT_EQ(Draw().PenColour(), kWhite) << "an invalid colour is white";

        Run(251, {"10", "10", "20", "20", "\"000000000\"", "1", "1", "\"\""});
        EXPECT_EQ(At(15, 15), kWhite) << "an empty fill colour fills white";

        EXPECT_EQ(Run(179, {"0", "0", "0", "0", "1", "0", "\"\\none.png\"", "0", "\"\""}), "-14");
        // A failed load, then the same for a control that does not exist:
        // that one clears the error.
        std::string load = Params({"CTRL(1)", "0", "0", "0", "0", "1", "0", "\"\\none.png\"", "0", "\"\""});
        Exec("Delete From MFACT");
        Action(1, 9, "X1", 1, 179, load);
        Action(1, 9, "X1", 2, test::kTraceAction, "ERRORCODE");
        Action(1, 9, "X1", 3, 179, "CTRL(5)" + load.substr(7));
        Action(1, 9, "X1", 4, test::kTraceAction, "ERRORCODE");
        trace.clear();
        Current().RunEvent(9, u"X1");
        EXPECT_EQ(trace, (std::vector<std::string>{"-14", "0"}));
        GetProjectVariableStore(app, u"").Set(4, u"kept", true, 0);
        Run(180, {"VAR(4)"}, "CTRL(5)");
        EXPECT_EQ(GetProjectVariableStore(app, u"").Get(4), u"kept") << "nothing stored without the control";
    });
    RunPage(steps);
}

}  // namespace
}  // namespace wc
