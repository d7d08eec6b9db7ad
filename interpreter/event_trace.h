// The trace of the events that run action lists: every event hands the
// interpreter an entry text ("Button::Click (OK) <<") and an exit text
// ("Button::Click (OK) >>"); the interpreter writes the entry before the
// event's list runs and the exit after it. Where the texts go is up to the
// program: nowhere unless a sink is installed or WCLIENT_EVENT_TRACE=1 sends
// them to the client's log.
#pragma once

#include <functional>

#include "platform/text.h"

namespace wc {

struct EventTraces {
    Text entry;
    Text exit;
};

using EventTraceSink = std::function<void(const Text& line)>;

// Installs the sink (an empty one turns the trace off) and returns the
// previous one.
EventTraceSink SetEventTraceSink(EventTraceSink sink);
// Writes one trace text to the sink; an empty text writes nothing.
void WriteEventTrace(const Text& line);

}  // namespace wc
