// Bringing the window of another program to the front, found by the
// program's process id, as the device does when two programs hand work to
// each other. The client's own window layer holds only the client's windows,
// so without a handler nothing happens; a desktop backend that reaches other
// programs' windows, or a test, installs one.
#pragma once

#include <functional>

namespace wc {

// Answers true when a window of the process was brought to the front.
using ProcessWindowActivator = std::function<bool(int processId)>;

// Installs the handler (an empty one restores doing nothing) and returns the
// previous one.
ProcessWindowActivator SetProcessWindowActivator(ProcessWindowActivator activator);

// Brings the first top-level window of the process to the front.
bool BringProcessWindowToFront(int processId);

}  // namespace wc
