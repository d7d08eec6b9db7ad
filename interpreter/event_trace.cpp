// The sink slot of the event trace.
#include "interpreter/event_trace.h"

#include <cstdlib>
#include <mutex>
#include <string_view>
#include <utility>

#include "platform/log.h"

namespace wc {

namespace {

// With WCLIENT_EVENT_TRACE=1 the trace goes to the client's log until a
// program or test installs a sink of its own.
EventTraceSink DefaultSink() {
    const char* asked = std::getenv("WCLIENT_EVENT_TRACE");
    if (!asked || std::string_view(asked) != "1") return {};
    return [](const Text& line) { LogLine("trace", line); };
}

std::mutex sinkMutex;
EventTraceSink installedSink = DefaultSink();

}  // namespace

EventTraceSink SetEventTraceSink(EventTraceSink sink) {
    std::lock_guard<std::mutex> lock(sinkMutex);
    return std::exchange(installedSink, std::move(sink));
}

void WriteEventTrace(const Text& line) {
    if (line.IsEmpty()) return;
    EventTraceSink sink;
    {
        std::lock_guard<std::mutex> lock(sinkMutex);
        sink = installedSink;
    }
    if (sink) sink(line);
}

}  // namespace wc
