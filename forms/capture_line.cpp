// The client's one network-capture line; see capture_line.h.
#include "forms/capture_line.h"

namespace wc {

CaptureLineState& CaptureLine() {
    static CaptureLineState line;
    return line;
}

}  // namespace wc
