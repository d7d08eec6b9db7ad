// Registration of the control classes in the forms' factory registry.
#include "controls/control_classes.h"

#include <memory>

#include "controls/button_control.h"
#include "controls/check_box_control.h"
#include "controls/combo_box_control.h"
#include "controls/image_control.h"
#include "controls/input_control.h"
#include "controls/label_control.h"
#include "controls/list_box_control.h"
#include "forms/control_interface.h"

namespace wc {

void RegisterControlClasses() {
    RegisterControlClass(kControlButton, [] { return std::make_unique<CMyButton>(); });
    RegisterControlClass(kControlLabel, [] { return std::make_unique<CMyLabel>(); });
    RegisterControlClass(kControlDataLabel, [] { return std::make_unique<CMyLabel>(); });
    RegisterControlClass(kControlCheckBox, [] { return std::make_unique<CMyCheckBox>(); });
    RegisterControlClass(kControlImage, [] { return std::make_unique<CMyImage>(); });
    RegisterControlClass(kControlInput, [] { return std::make_unique<CMyEdit>(); });
    RegisterControlClass(kControlComboBox, [] { return std::make_unique<CMyCombo>(); });
    RegisterControlClass(kControlList, [] { return std::make_unique<CMyListBox>(); });
}

}  // namespace wc
