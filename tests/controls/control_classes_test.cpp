// The registration of this folder's classes: which class each control type
// makes, and that each comes with a builder of its own.
#include <gtest/gtest.h>

#include <functional>

#include "controls/button_control.h"
#include "controls/chart_control.h"
#include "controls/check_box_control.h"
#include "controls/combo_box_control.h"
#include "controls/draw_control.h"
#include "controls/image_control.h"
#include "controls/input_control.h"
#include "controls/label_control.h"
#include "controls/list_box_control.h"
#include "controls/radio_group_control.h"
#include "controls/looper_control.h"
#include "controls/shape_control.h"
#include "controls/table_control.h"
#include "controls_fixture.h"
#include "forms/placeholder_control.h"

namespace wc {
namespace {

class ControlClassesTest : public test::ControlsTest {};

template <class Control>
bool Is(ControlInterface* c) {
    // The answer is whether dynamic_cast to the requested class succeeds, so derived classes also
    // count. The template is stored as a std::function in the case table.
    return dynamic_cast<Control*>(c) != nullptr;
}

TEST_F(ControlClassesTest, EachTypeMakesItsClassAndTheRestStandIn) {
    struct Case {
        int type;
        std::function<bool(ControlInterface*)> isClass;
        bool ownBuilder;
    };
    // Both kControlLabel and kControlDataLabel make a CMyLabel, but their builders must differ.
    // Every type listed here expects a builder other than PlaceholderControl::BuildFromRow.
    const Case cases[] = {
        {kControlLabel, Is<CMyLabel>, true},          {kControlInput, Is<CMyEdit>, true},
        {kControlCheckBox, Is<CMyCheckBox>, true},    {kControlRadioGroup, Is<RadioGroup>, true},
        {kControlButton, Is<CMyButton>, true},        {kControlComboBox, Is<CMyCombo>, true},
        {kControlDraw, Is<CMySignature>, true}, {kControlList, Is<CMyListBox>, true},
        {kControlTable, Is<CMyListCtrl>, true},       {kControlShape, Is<ShapeControl>, true},
        {kControlImage, Is<CMyImage>, true},          {kControlChart, Is<CMyChart>, true},
        {kControlLooper, Is<CMyLooper>, true}, {kControlDataLabel, Is<CMyLabel>, true},
    };
    for (const Case& c : cases) {
        // CreateControlOfType returns an owning pointer, and the check only borrows it through
        // get.
        auto control = CreateControlOfType(c.type);
        EXPECT_TRUE(c.isClass(control.get())) << "type " << c.type;
        bool ownBuilder = ControlBuilderOfType(c.type) != &PlaceholderControl::BuildFromRow;
        EXPECT_EQ(ownBuilder, c.ownBuilder) << "type " << c.type;
    }
    EXPECT_NE(ControlBuilderOfType(kControlDataLabel), ControlBuilderOfType(kControlLabel))
        << "the data-bound label reads its row as a bound field";
}

TEST_F(ControlClassesTest, ShapesFrameTheControlsAfterThemWithBorderModeTwo) {
    Page(1, "P", 240, 320);
    // The shape comes first on the page, so it can frame the labels added after it.
    Control(1, 1, kControlShape, 0, 0, 100, 40, {{"PGDSTP", 2}, {"PGDLHG", 3}});
    Control(1, 2, kControlLabel, 0, 0, 100, 40, {{"PGDBDR", 2}});
    Control(1, 3, kControlLabel, 0, 50, 100, 40, {{"PGDBDR", 1}});
    WithPage([&](CMyFormDlg& form) {
        auto* shape = dynamic_cast<ShapeControl*>(form.FindControl(1));
        ASSERT_NE(shape, nullptr);
        EXPECT_TRUE(shape->framesControl);
        // Label 2, whose border setting is 2, points to the shape. Label 3, with border setting 1,
        // gets no frame shape.
        EXPECT_EQ(form.FindControl(2)->frameShape, shape);
        EXPECT_EQ(form.FindControl(3)->frameShape, nullptr);
        int mx = 0;
        int my = 0;
        // GetInnerRect writes the horizontal and vertical margins into mx and my. Both come out as
        // 3, the shape's PGDLHG value.
        form.FindControl(2)->GetInnerRect(mx, my);
        EXPECT_EQ(mx, 3);
        EXPECT_EQ(my, 3);
    });
}

}  // namespace
}  // namespace wc
