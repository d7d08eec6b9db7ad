// The identifier by which the terminal names itself to the server, the
// document security module and the projects (action 133): a form marker,
// the device's id in hexadecimal and a CRC-32 check value of both.
//
//   version "2.4..."       H(preset id) "-" H(platform id) "-" C
//   other versions         "01-" U "-" C, U the unique id for this application
//                          "02-" H(platform id) "-" C when there is no unique id
//
// A failed device query gives no identifier at all (nullopt), never "", so
// that a terminal without identity cannot pass for another one.
#pragma once

#include <optional>

#include "platform/text.h"

namespace wc {

// The identifier of the form the version selects; nullopt when the device
// query it needs fails.
std::optional<Text> GetDeviceIdentifier(const Text& version);
// The device's unique id for this application as upper-case hexadecimal;
// "" when the service is missing or fails.
Text DeviceUniqueId();

// The client's version text that follows the identifier when the terminal
// identifies itself to the server.
inline constexpr char16_t kClientVersionText[] = u"V4.0.0 2019-02-05";
// U+0006, the identifier's length as three digits, the identifier and the
// client's version text.
Text IdentificationText(const Text& deviceIdentifier);

}  // namespace wc
