// The line state of the network capture: the capture action names the
// reference that receives each line and whether it reads the lines itself;
// the form collects the characters the capture driver posts (message 1029)
// into the buffer until a line is complete. One for the client, used on the
// user-interface thread only.
#pragma once

#include "platform/text.h"

namespace wc {

struct CaptureLineState {
    Text reference;                       // receives each line
    bool wait = false;                    // the capture action reads the lines itself
    int characterMode = 0;                // 2 UTF-16, 4 UTF-8, 5 UTF-7, other single bytes
    Text buffer;
    bool lineComplete = false;
};

CaptureLineState& CaptureLine();

}  // namespace wc
