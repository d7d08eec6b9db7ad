// Runs of action sets on threads of their own: an exception a run lets out
// ends that run alone, with a line in the log, and never the client.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <stdexcept>
#include <string>
#include <vector>

#include "forms/own_thread_runs.h"
#include "platform/log.h"
#include "platform/ui/interpreter_lock.h"

namespace wc {
namespace {

TEST(OwnThreadRuns, ARunThatThrowsEndsAloneWithALogLine) {
    std::vector<std::string> lines;
    LogSink previous = SetLogSink([&lines](std::string_view area, const Text& line) {
        lines.push_back(std::string(area) + ": " + line.ToUtf8());
    });
    bool laterRan = false;
    {
        OwnThreadRuns runs;
        runs.Start([] { throw std::runtime_error("the set's rows could not be read"); });
        runs.Start([] { throw 7; });
        runs.Start([&laterRan] { laterRan = true; });
        const auto bound = std::chrono::steady_clock::now() + std::chrono::minutes(1);
        while (runs.Running() > 0 && std::chrono::steady_clock::now() < bound) {
            ui::LetInterpreterWorkersRun(std::chrono::milliseconds(100));
        }
        EXPECT_EQ(runs.Running(), 0);
    }
    EXPECT_TRUE(laterRan) << "the runs after one that threw still run";
    SetLogSink(previous);
    std::sort(lines.begin(), lines.end());
    EXPECT_EQ(lines, (std::vector<std::string>{
                         "forms: An action set running on its own thread ended by an exception: the set's rows could "
                         "not be read",
                         "forms: An action set running on its own thread ended by an unknown exception."}));
}

}  // namespace
}  // namespace wc
