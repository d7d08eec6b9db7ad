// Serial devices that a script feeds: a pseudo-terminal pair whose slave
// side is linked under the device root as a COM port ("COM5:"), so that the
// client opens it as a real port, and whose master side the script writes
// into as the device on the other end of the cable would. The pairs stay
// open until the process ends. Used by the script driver (the demo's tour).
#pragma once

#include <string>

#include "platform/text.h"

namespace wc {

// Makes the device `name` a pseudo-terminal under the device root when it is
// not one yet (a link there that names something else is replaced; a file or
// folder of that name is left alone and reported), then writes the bytes.
// False with the reason in *why.
bool FeedSerialDevice(const Text& name, const std::string& bytes, std::string* why);

}  // namespace wc
