// The number of threads the test process runs now, from /proc.
#pragma once

#include <filesystem>

namespace wc::test {

inline int ProcessThreadCount() {
    int count = 0;
    for (const auto& task : std::filesystem::directory_iterator("/proc/self/task")) {
        (void)task;
        ++count;
    }
    return count;
}

}  // namespace wc::test
