// The client's diagnostic log: short lines about conditions that a user
// message does not cover but an operator should see. Lines go to stderr
// unless a sink is installed (tests capture them). Never log secrets.
#pragma once

#include <functional>
#include <string_view>

#include "platform/text.h"

namespace wc {

using LogSink = std::function<void(std::string_view area, const Text& line)>;

void LogLine(std::string_view area, const Text& line);

// Installs a sink (an empty one restores stderr) and returns the previous one.
LogSink SetLogSink(LogSink sink);

}  // namespace wc
