// Registration of the control classes in the forms' factory registry.
#include "controls/control_classes.h"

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
#include "forms/control_interface.h"

namespace wc {

// Each call ties a control type code to the class the forms build for it. All of them use their
// class's default builder except the last one.
void RegisterControlClasses() {
    RegisterControlClass<CMyLabel>(kControlLabel);
    RegisterControlClass<CMyEdit>(kControlInput);
    RegisterControlClass<CMyCheckBox>(kControlCheckBox);
    RegisterControlClass<RadioGroup>(kControlRadioGroup);
    RegisterControlClass<CMyButton>(kControlButton);
    RegisterControlClass<CMyCombo>(kControlComboBox);
    // The draw control type is built as CMySignature.
    RegisterControlClass<CMySignature>(kControlDraw);
    RegisterControlClass<CMyListBox>(kControlList);
    RegisterControlClass<ShapeControl>(kControlShape);
    RegisterControlClass<CMyImage>(kControlImage);
    RegisterControlClass<CMyListCtrl>(kControlTable);
    RegisterControlClass<CMyChart>(kControlChart);
    RegisterControlClass<CMyLooper>(kControlLooper);
    // The data label type reuses the label class, but it is built from its page row by
    // BuildDataLabelFromRow.
    RegisterControlClass<CMyLabel>(kControlDataLabel, &CMyLabel::BuildDataLabelFromRow);
}

}  // namespace wc
