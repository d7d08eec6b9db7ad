// The tests over the real speech engines, under the leak check of
// AddressSanitizer: the client keeps the engines it loads until the process
// ends (WCLIENT_KEEP_LIBRARIES), so that the leak report still sees the
// memory they hold and names the functions it came from. A no-op otherwise.
#pragma once

#include <cstdlib>

namespace wc::test {

class KeepEnginesLoadedUnderLeakCheck {
public:
#if defined(__SANITIZE_ADDRESS__)
    static constexpr bool kKeeps = true;
#else
    static constexpr bool kKeeps = false;
#endif

    KeepEnginesLoadedUnderLeakCheck() {
        if (kKeeps) ::setenv("WCLIENT_KEEP_LIBRARIES", "1", 1);
    }
    ~KeepEnginesLoadedUnderLeakCheck() {
        if (kKeeps) ::unsetenv("WCLIENT_KEEP_LIBRARIES");
    }
    KeepEnginesLoadedUnderLeakCheck(const KeepEnginesLoadedUnderLeakCheck&) = delete;
    KeepEnginesLoadedUnderLeakCheck& operator=(const KeepEnginesLoadedUnderLeakCheck&) = delete;
};

}  // namespace wc::test
