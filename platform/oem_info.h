// The device's OEM information text: the maker's name for the device, which
// the client reads to recognise devices whose scanner it cannot find by
// library. On a Linux host it is the machine's product name from the
// firmware tables (DMI), empty when there is none; tests install a text.
#pragma once

#include <optional>

#include "platform/text.h"

namespace wc {

Text DeviceOemInfo();
// Installs a text that DeviceOemInfo gives instead (nullopt: the host's again).
void SetDeviceOemInfo(std::optional<Text> text);

}  // namespace wc
