// The diagnostic log's sink slot and its stderr default.
#include "platform/log.h"

#include <cstdio>
#include <mutex>
#include <utility>

namespace wc {

namespace {

std::mutex sinkMutex;
LogSink installedSink;

}  // namespace

void LogLine(std::string_view area, const Text& line) {
    // The sink is copied under the lock and called outside it, so a sink may log or call
    // SetLogSink itself, and a concurrent replacement does not destroy it mid-call.
    LogSink sink;
    {
        std::lock_guard<std::mutex> lock(sinkMutex);
        sink = installedSink;
    }
    if (sink) {
        sink(area, line);
        return;
    }
    // The precision is needed because area need not end in a null.
    std::fprintf(stderr, "wclient %.*s: %s\n", static_cast<int>(area.size()), area.data(),
                 line.ToUtf8().c_str());
}

LogSink SetLogSink(LogSink sink) {
    std::lock_guard<std::mutex> lock(sinkMutex);
    return std::exchange(installedSink, std::move(sink));
}

}  // namespace wc
