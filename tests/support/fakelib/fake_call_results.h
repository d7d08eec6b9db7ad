// A helper of this folder's fake vendor libraries: the result of the n-th
// call of an entry point. The test sets "<name>@<n>" (counted from 1 since
// the fake was last reset) for one call, or "<name>" for every call.
#pragma once

#include <map>
#include <mutex>
#include <string>

#include "fake_vendor.h"

extern "C" void FakeVendorSetResult(const char* entryPoint, int result);

namespace fake {

inline int NumberedResult(const std::string& name) {
    static std::mutex mutex;
    static std::map<std::string, int> counts;
    int n = 0;
    {
        std::lock_guard<std::mutex> lock(mutex);
        // A reset clears every result, this mark too: the counts start again.
        if (Result("fake.counting") == 0) {
            counts.clear();
            FakeVendorSetResult("fake.counting", 1);
        }
        n = ++counts[name];
    }
    int one = Result((name + "@" + std::to_string(n)).c_str());
    return one != 0 ? one : Result(name.c_str());
}

}  // namespace fake
