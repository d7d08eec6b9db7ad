// Construction and release of the global state.
#include "shell/application_state.h"

#include "foundation/device_identity.h"

namespace wc {

ApplicationState::ApplicationState() {
    LoadDefaultTexts();
    // Without a device identity both texts stay empty: the terminal has no
    // identifier to give, rather than one that every such terminal shares.
    if (std::optional<Text> id = GetDeviceIdentifier(u"3.0.0")) {
        DeviceIdentifier = *id;
        IdentificationText = wc::IdentificationText(*id);
    }
}
ApplicationState::~ApplicationState() = default;

}  // namespace wc
